"""The main canvas and its seven menus, laid out on the 1248 x 2688 portrait reference screen.

Every menu starts hidden: the game hides them all and shows the one of its state. Node names
are the names of the menu fields they fill, so the code's references read like the scene.
"""

import chest
import codes
import teaching
from model import AssetRef, NodeRef, comp, node
from ui import (BODY, BOTTOM, BOTTOM_LEFT, BOTTOM_RIGHT, CENTER, CREAM, DIM, GOLD, GOLD_LIGHT, GREEN, HEADER,
                INDIGO, INDIGO_DEEP, INDIGO_LIGHT, INDIGO_SOFT, LABEL, LEFT, RED, RED_DARK, SMALL, TITLE, TOP,
                TOP_LEFT, TOP_RIGHT, WHITE, ad_tag, badge, button, canvas, card, image, label, label_button, panel,
                picture, plain_text, rect, round_button, shadowed_label, stretch)

# Where the top bar's controls sit, clear of a phone's notch.
TOP_MARGIN = 70
SIDE_MARGIN = 48

BONUS_SKILLS = ("Meteor", "IceBall", "Gift", "EdoTensei", "Chains")
SIGN_SIZE = 300
TILE_SIZE = (540, 340)
TILE_SPACING = (36, 15)  # a row of tiles is 355 units tall, as the screen sizes its grid


def coin_counter(layout, name="CoinCounter"):
    """The pill with a coin and the count; its CoinDisplay writes the count into tCoin."""
    count = plain_text("tCoin", "0", rect(LEFT, (150, 0), (220, 110), pivot=(0, 0.5)), LABEL, GOLD_LIGHT,
                       bold=True, align="MiddleLeft")
    return node(name, layout, image("Pictures/Panel", "#0E0A2AD0", False), comp("CoinDisplay", tCoin=NodeRef(count)),
                children=[picture("Coin", "Pictures/Coin", rect(LEFT, (18, 0), (116, 116), pivot=(0, 0.5))), count])


def top_coin_counter():
    return coin_counter(rect(TOP_RIGHT, (-SIDE_MARGIN, -TOP_MARGIN), (400, 136)))


def square_button(name, key, strings, icon, color, layout, children=None):
    """A big square shortcut: a picture over its label."""
    return node(name, layout, image("Pictures/Button", color, True), comp("Button"), children=[
        picture("Icon", icon, rect(CENTER, (0, 44), (176, 176))),
        label("Label", key, strings, rect(BOTTOM, (0, 34), (300, 80)), BODY, WHITE, bold=True),
    ] + (children or []))


def screen_header(title_key, strings, back, height=400, title_y=34, children=None):
    """The title bar of a full-screen menu: back button and coin counter, the title below them."""
    return panel("Header", rect((0, 1), (0, 0), (0, height), pivot=(0.5, 1), anchor_max=(1, 1)), INDIGO, "",
                 children=[
                     picture("Trim", "", rect((0, 0), (0, 0), (0, 10), pivot=(0.5, 0), anchor_max=(1, 0)), GOLD),
                     back,
                     top_coin_counter(),
                     shadowed_label("Title", title_key, strings, rect(BOTTOM, (0, title_y), (1100, 140),
                                                                      pivot=(0.5, 0)), HEADER, GOLD_LIGHT),
                 ] + (children or []))


def close_button():
    return round_button("bBack", rect(TOP_LEFT, (SIDE_MARGIN, -TOP_MARGIN), (150, 150)), "Pictures/Cross", RED)


def menu(name, type_name, children, **fields):
    return node(name, stretch(), comp(type_name, **fields), children=children, active=False)


def find(tree, name):
    """The first node called `name` in `tree`, depth first."""
    if tree.get("name") == name:
        return tree
    for child in tree.get("children", []):
        found = find(child, name)
        if found is not None:
            return found
    return None


def ref(tree, name):
    found = find(tree, name)
    if found is None:
        raise KeyError("no node %r under %r" % (name, tree["name"]))
    return NodeRef(found)


# ---- home ----------------------------------------------------------------------------------

# Offer tiles of the home screen's bonus panel: every bonus with its weight in the draw.
BONUS_TILES = (("Meteor", 10), ("IceBall", 10), ("Dog", 8), ("Bear", 8), ("Gift", 10), ("EdoTensei", 6),
               ("TnTurkey", 8), ("MonkeyGang", 6), ("Moskito", 8), ("Chains", 10))


def bonus_tile(bonus, chance, strings):
    """A tile: its label (child 0), the bonus icon (child 1, which the reward chest shows too), the
    advertisement mark and the marker shown once the bonus is taken."""
    marker = picture("Taken", "Pictures/Check", rect(TOP_RIGHT, (-20, -20), (110, 110)), GREEN, active=False)
    tile = button("Tile" + bonus, rect(CENTER, (0, 0), (470, 470)), INDIGO_LIGHT, children=[
        # The tile's own colour is white until taken (then green): dark text reads on both.
        label("Label", "BONUS_" + bonus.upper(), strings, rect(BOTTOM, (0, 40), (440, 90), pivot=(0.5, 0)), BODY,
              INDIGO_DEEP, bold=True),
        picture("Icon", "Pictures/Bonus/" + bonus, rect(CENTER, (0, 40), (260, 260))),
        ad_tag(rect(TOP_LEFT, (20, -20), (110, 80))),
        marker,
    ])
    tile["components"].append(comp("BonusActivation", bonus=bonus, chance=chance, active=NodeRef(marker)))
    return tile


def bonus_panel(strings):
    """Two tiles drawn from BONUS_TILES, each taken for a rewarded advertisement; "no thanks"
    fades in after a moment; the panel's own play button starts the level once a bonus is taken."""
    tiles = node("Tiles", rect(CENTER, (0, -30), (1040, 480)),
                 comp("HorizontalLayout", spacing=60, childAlignment="MiddleCenter"),
                 children=[bonus_tile(bonus, chance, strings) for bonus, chance in BONUS_TILES])
    # Named apart from the home screen's own bPlay, which the menu's fields find by name.
    no = label_button("BonusNo", "NO_THANKS", strings, rect(BOTTOM, (0, -180), (560, 150), pivot=(0.5, 0.5)),
                      INDIGO_SOFT, size=BODY, active=False)
    play = label_button("BonusPlay", "HOME_PLAY", strings, rect(BOTTOM, (0, -180), (700, 200), pivot=(0.5, 0.5)), RED,
                        WHITE, 96, icon="Pictures/Play", active=False)
    panel_node = node("Bonuses", rect(CENTER, (0, 60), (1100, 760)), active=False, children=[
        panel("Frame", stretch(), "#140E33C0"),
        label("Title", "BONUS_TITLE", strings, rect(TOP, (0, -40), (1000, 110), pivot=(0.5, 1)), LABEL, GOLD,
              bold=True),
        tiles, no, play,
    ])
    panel_node["components"].append(comp("Bonuses", bNo=NodeRef(no), bPlay=NodeRef(play), bParent=NodeRef(tiles)))
    return panel_node


def menu_home(strings, first_skin_sprite):
    bubble = badge("iBubble", rect(TOP_RIGHT, (-14, -14), (120, 120), pivot=(0.5, 0.5)), "0", RED,
                   text_name="tBubble", active=False)
    home = menu("MenuHome", "MenuHome", [
        picture("Glow", "Pictures/SoftCircle", rect(TOP, (0, -280), (1500, 900), pivot=(0.5, 0.5)), "#3A2D8560"),
        # Ringed in deep indigo: the gold letters stand out even against a gold gate of the map.
        shadowed_label("Title", "TITLE", strings, rect(TOP, (0, -360), (1100, 300), pivot=(0.5, 1)), 230, GOLD,
                       RED_DARK, 12, outline=INDIGO_DEEP, outline_width=7),
        # On a dark band of its own, like the title, to read over any map.
        panel("SubtitleBand", rect(TOP, (0, -640), (1060, 110), pivot=(0.5, 1)), "#140E33A0"),
        label("Subtitle", "SUBTITLE", strings, rect(TOP, (0, -650), (1000, 90), pivot=(0.5, 1)), BODY, CREAM,
              fit="Shrink"),
        round_button("bSetting", rect(TOP_LEFT, (SIDE_MARGIN, -TOP_MARGIN), (150, 150)), "Pictures/Gear",
                     INDIGO_LIGHT),
        top_coin_counter(),
        node("BonusStrip", rect(TOP, (0, -800), (1000, 110), pivot=(0.5, 1)), comp("UIBonus", levelBeforeBonus=5),
             active=False),
        bonus_panel(strings),
        square_button("bSkins", "HOME_SKINS", strings, first_skin_sprite, INDIGO_LIGHT,
                      rect(BOTTOM_LEFT, (80, 150), (330, 330))),
        square_button("bUpgrade", "HOME_UPGRADE", strings, "Pictures/Star", INDIGO_LIGHT,
                      rect(BOTTOM_RIGHT, (-80, 150), (330, 330)), [bubble]),
        picture("PlayGlow", "Pictures/SoftCircle", rect(BOTTOM, (0, 700), (1200, 560), pivot=(0.5, 0.5)),
                "#F5B82055"),
        label_button("bPlay", "HOME_PLAY", strings, rect(BOTTOM, (0, 700), (820, 270), pivot=(0.5, 0.5)), RED,
                     WHITE, 116, icon="Pictures/Play"),
    ])
    # The bonus panel's play button starts the level as the home screen's own does.
    panel_play = find(home, "BonusPlay")
    next(c for c in panel_play["components"] if c["type"] == "Button")["onClick"] = [
        {"target": NodeRef(home), "component": "MenuHome", "operation": "OnPlay"}]
    fields = home["components"][1]
    fields.update(bPlay=ref(home, "bPlay"), bSetting=ref(home, "bSetting"), bSkins=ref(home, "bSkins"),
                  bUpgrade=ref(home, "bUpgrade"), coinDisplay=ref(home, "CoinCounter"),
                  tBubble=ref(home, "tBubble"), iBubble=ref(home, "iBubble"), bonuses=ref(home, "Bonuses"))
    return home


# ---- in-game -------------------------------------------------------------------------------

ULTIMATE_SIGN_KEYS = {"E": "e", "F": "f", "G": "g"}


def ultimate_sign(letter):
    """A sign of the ultimate panel: a sign button like the normal ones, with its own key."""
    return node("Sign" + letter, rect(CENTER, (0, 0), (SIGN_SIZE, SIGN_SIZE)),
                image("Pictures/Signs/" + letter, WHITE, True), comp("Button", transition="None"),
                comp("ActionHands", actionName=letter, keyCode=ULTIMATE_SIGN_KEYS[letter]))


def sign_row(name, letters, color, active=None):
    """A panel of sign buttons laid out in a row (the ultimate panel's three signs)."""
    signs = [ultimate_sign(letter) for letter in letters]
    return panel(name, rect((0, 0), (0, 0), (0, 560), pivot=(0.5, 0), anchor_max=(1, 0)), color, "Pictures/Panel",
                 active=active, children=[
                     node("Signs", stretch((40, 60, 40, 60)),
                          comp("HorizontalLayout", spacing=48, childAlignment="MiddleCenter", shrinkToFit=True),
                          children=signs),
                 ])


# The ki gauge: a ring that fills with ki; full, it glows and its button pulses.
KI_POINTS_MAX = 4.0  # ten orbs
KI_FILL_PICTURES = ["Pictures/Circle", "Pictures/SoftCircle"]
KI_STROKE_PICTURES = ["Pictures/Gauge", "Pictures/GaugeFull"]


def ki_gauge(strings):
    back = picture("Back", KI_FILL_PICTURES[0], rect(CENTER, (0, 0), (200, 200)), "#140E33C0")
    fill = picture("iFill", "Pictures/Circle", rect(CENTER, (0, 0), (190, 190)), "#F2A230E6",
                   fillMethod="Radial360", fillOrigin=2, fillAmount=0.0)
    stroke = picture("Frame", KI_STROKE_PICTURES[0], stretch())
    power = node("bKiPower", rect(CENTER, (0, 0), (220, 220)), image("Pictures/Circle", "#FF6A1AF0", True),
                 comp("Button"), children=[
                     label("Label", "GAME_ULTIMATE", strings, rect(CENTER, (0, 0), (200, 60)), 34, WHITE, bold=True),
                 ])
    return node("KiBar", rect(BOTTOM_RIGHT, (-SIDE_MARGIN, 800), (240, 240), pivot=(1, 0)),
                comp("KiBar", Bar=NodeRef(fill), bKiPower=NodeRef(power), ifillBar=NodeRef(back),
                     iStroke=NodeRef(stroke), sFillBar=KI_FILL_PICTURES, sStroke=KI_STROKE_PICTURES,
                     nbKiMax=KI_POINTS_MAX),
                children=[back, fill, stroke, power])


def rewarded_sign_button():
    """The fourth sign for an advertisement: an experiment that is off, so it hides itself."""
    extra = button("bRewardedSign", rect(TOP_RIGHT, (-SIDE_MARGIN, -390), (196, 196)), WHITE, "Pictures/Signs/D",
                   children=[ad_tag(rect(TOP_LEFT, (0, 0), (90, 66)))])
    extra["components"].append(comp("RewardedButton"))
    return extra


def menu_game(strings):
    bonus_buttons = [
        button("b" + name, rect(BOTTOM_LEFT, (SIDE_MARGIN, 640 + 215 * i), (196, 196), pivot=(0, 0)), WHITE,
               "Pictures/Bonus/" + name, active=False)
        for i, name in enumerate(BONUS_SKILLS)]
    ki_bar = ki_gauge(strings)
    game = menu("MenuGame", "MenuGame", [
        round_button("bBack", rect(TOP_LEFT, (SIDE_MARGIN, -TOP_MARGIN), (150, 150)), "Pictures/Arrow",
                     INDIGO_LIGHT, mirrored=True),
        # Beside the back button, clear of the coin pill on the narrowest phone shapes.
        plain_text("tLevel", "", rect(TOP_LEFT, (SIDE_MARGIN + 180, -TOP_MARGIN), (360, 150)), LABEL, CREAM,
                   bold=True, align="MiddleLeft", fit="Shrink"),
        top_coin_counter(),
        label_button("bSkip", "GAME_SKIP", strings, rect(TOP_RIGHT, (-SIDE_MARGIN, -236), (420, 130)), INDIGO_SOFT,
                     WHITE, SMALL, icon="Pictures/Ad"),
        rewarded_sign_button(),
    ] + bonus_buttons + [
        ki_bar,
        picture("ultimateFlame", "Pictures/SoftCircle", rect((0, 0), (0, 200), (200, 900), pivot=(0.5, 0),
                                                             anchor_max=(1, 0)), "#FF6A1AA0", active=False),
        panel("iPanel", rect((0, 0), (0, 0), (0, 560), pivot=(0.5, 0), anchor_max=(1, 0)), "#140E33E0",
              "Pictures/Panel", children=[
                  picture("Trim", "", rect((0, 1), (0, 0), (0, 8), pivot=(0.5, 1), anchor_max=(1, 1)), GOLD),
                  # Four signs fit from 9:16 to 9:21: the row scales down where it must.
                  node("ActionsPanel", stretch((40, 60, 40, 60)),
                       comp("HorizontalLayout", spacing=48, childAlignment="MiddleCenter", shrinkToFit=True)),
              ]),
        sign_row("iPanelUltimate", "EFG", "#5A1E10E8", active=False),
        node("fingerTuto", stretch(), active=False, children=[
            panel("Hint", rect(BOTTOM, (0, 610), (1100, 120), pivot=(0.5, 0)), "#140E33D0", children=[
                label("Label", "GAME_TUTO", strings, stretch((24, 0, 24, 0)), SMALL, GOLD_LIGHT, bold=True),
            ]),
            picture("Hand", "Pictures/Hand", rect(BOTTOM, (-300, 150), (200, 200), pivot=(0.5, 0.5))),
        ]),
        teaching.first_level_hint(strings),
    ])
    fields = game["components"][1]
    names = ["ActionsPanel", "bBack", "bSkip", "bKiPower"] + ["b" + n for n in BONUS_SKILLS] + [
        "fingerTuto", "iPanel", "iPanelUltimate", "ultimateFlame"]
    for name in names:
        fields[name] = ref(game, name)
    fields["coinDisplay"] = ref(game, "CoinCounter")
    fields["kiBar"] = ref(game, "KiBar")
    fields["tLevel"] = ref(game, "tLevel")
    return game


# ---- lose and win --------------------------------------------------------------------------

def result_card(name, layout, children):
    return card(name, layout, children)


def menu_lose(strings):
    lose = menu("MenuLose", "MenuLose", [
        picture("Dim", "", stretch(), DIM, raycast=True),
        result_card("Card", rect(CENTER, (0, 400), (1040, 1080)), [
            shadowed_label("Title", "LOSE_TITLE", strings, rect(TOP, (0, -90), (960, 200), pivot=(0.5, 1)), TITLE,
                           RED),
            picture("Emblem", "Pictures/Circle", rect(CENTER, (0, -20), (360, 360)), RED_DARK, children=[
                picture("Cross", "Pictures/Cross", rect(CENTER, (0, 0), (220, 220)), CREAM),
            ]),
            label("Message", "LOSE_MESSAGE", strings, rect(BOTTOM, (0, 90), (940, 110), pivot=(0.5, 0)), BODY,
                  CREAM),
        ]),
        # The buttons stay above where the sign panel was: a tap meant for a sign starts nothing.
        label_button("bRetry", "LOSE_RETRY", strings, rect(BOTTOM, (0, 1010), (780, 240), pivot=(0.5, 0.5)), GOLD,
                     INDIGO_DEEP, 96, icon="Pictures/Play", icon_color=INDIGO_DEEP),
        label_button("bSkip", "LOSE_SKIP", strings, rect(BOTTOM, (0, 750), (660, 180), pivot=(0.5, 0.5)),
                     INDIGO_SOFT, WHITE, BODY, icon="Pictures/Ad"),
    ])
    fields = lose["components"][1]
    fields.update(bRetry=ref(lose, "bRetry"), bSkip=ref(lose, "bSkip"))
    return lose


def win_summary():
    """The coins the level brought, on a pill over the top of the skin card."""
    count = plain_text("tCoins", "", rect(LEFT, (124, 0), (420, 100), pivot=(0, 0.5)), LABEL, GOLD_LIGHT, bold=True,
                       align="MiddleLeft", fit="Shrink")
    return node("Earned", rect(TOP, (0, -800), (570, 120), pivot=(0.5, 0.5)), image("Pictures/Panel", "#0E0A2AE0"),
                children=[picture("Coin", "Pictures/Coin", rect(LEFT, (16, 0), (100, 100), pivot=(0, 0.5))), count])


def menu_win(strings, locked_skin_sprite):
    stars = [picture("Star%d" % i, "Pictures/Star", rect(TOP, (x, y), (size, size), pivot=(0.5, 0.5)))
             for i, (x, y, size) in enumerate(((-290, -700, 220), (0, -640, 280), (290, -700, 220)))]
    progress = result_card("SkinProgress", rect(CENTER, (0, 170), (900, 740)), [
        label("Label", "WIN_SKIN_PROGRESS", strings, rect(TOP, (0, -50), (820, 100), pivot=(0.5, 1)), LABEL,
              GOLD_LIGHT, bold=True),
        picture("iFillBack", locked_skin_sprite, rect(CENTER, (0, 10), (420, 420)), "#FFFFFF40", preserveAspect=True),
        picture("iFill", locked_skin_sprite, rect(CENTER, (0, 10), (420, 420)), WHITE, fillMethod="Vertical",
                fillAmount=0.0, preserveAspect=True),
        plain_text("tFill", "0%", rect(BOTTOM, (0, 50), (600, 120), pivot=(0.5, 0)), 100, GOLD_LIGHT, bold=True),
    ])
    win = menu("MenuWin", "MenuWin", [
        picture("Dim", "", stretch(), DIM, raycast=True),
        node("menuClassicWin", stretch(), children=[
            picture("Glow", "Pictures/SoftCircle", rect(TOP, (0, -500), (1400, 1000), pivot=(0.5, 0.5)),
                    "#F5B82050"),
            shadowed_label("Title", "WIN_TITLE", strings, rect(TOP, (0, -230), (1100, 240), pivot=(0.5, 1)), 160,
                           GOLD, RED_DARK, 10),
        ] + stars + [progress, win_summary()]),
        node("menuSkinWin", stretch(), active=False, children=[
            picture("Glow", "Pictures/SoftCircle", rect(CENTER, (0, 300), (1400, 1400)), "#FFD95A60"),
            shadowed_label("Title", "WIN_SKIN_TITLE", strings, rect(TOP, (0, -230), (1100, 240), pivot=(0.5, 1)),
                           TITLE, GOLD, RED_DARK, 10),
        ]),
        # The buttons stay above where the sign panel was: a tap meant for a sign starts nothing.
        label_button("bReward", "WIN_REWARD", strings, rect(BOTTOM, (0, 1015), (780, 190), pivot=(0.5, 0.5)), GREEN,
                     WHITE, LABEL, icon="Pictures/Ad"),
        label_button("bNext", "NEXT", strings, rect(BOTTOM, (0, 800), (660, 190), pivot=(0.5, 0.5)), GOLD,
                     INDIGO_DEEP, LABEL),
        # The screen switches its label's key between "No thanks" and "Next".
        button("bNoThanks", rect(BOTTOM, (0, 640), (560, 120), pivot=(0.5, 0.5)), "#00000000", "", children=[
            label("Label", "NO_THANKS", strings, stretch(), BODY, "#FFF4DCB0"),
        ]),
    ])
    win["children"].insert(1, plain_text("tLevel", "", rect(TOP, (0, -100), (1100, 110), pivot=(0.5, 1)), LABEL,
                                         CREAM, bold=True))
    fields = win["components"][1]
    for name in ("menuClassicWin", "menuSkinWin", "bReward", "bNext", "bNoThanks", "iFillBack", "iFill", "tFill",
                 "tLevel", "tCoins"):
        fields[name] = ref(win, name)
    return win


# ---- reward chest --------------------------------------------------------------------------

def chest_tap(index, strings, position):
    """The tap target over a rolled scroll (the scroll itself is in the scene, behind the UI),
    with its label below: child 0 while the opening is free, child 1 once it needs an
    advertisement."""
    x, y = position
    pill = rect(BOTTOM, (0, 0), (300, 110), pivot=(0.5, 0))
    free = panel("Free", pill, RED, "Pictures/Button", children=[
        label("Label", "CHEST_FREE", strings, stretch((16, 0, 16, 0)), BODY, WHITE, bold=True),
    ])
    paid = panel("Ad", dict(pill), GREEN, "Pictures/Button", active=False, children=[
        ad_tag(rect(LEFT, (18, 0), (76, 76), pivot=(0, 0.5))),
        label("Label", "CHEST_OPEN", strings, stretch((100, 0, 16, 0)), BODY, WHITE, bold=True),
    ])
    # From above the bobbing scroll down to the label.
    top, bottom = y + 340, y - 430
    return node("Open%d" % index, rect(CENTER, (x, (top + bottom) / 2), (330, top - bottom)),
                image("", "#00000000", True), comp("Button", transition="None"), children=[free, paid])


def menu_chest(strings, preview_sprite, scroll_nodes):
    taps = [chest_tap(i, strings, position) for i, position in enumerate(chest.rest_screen_positions())]
    # No backdrop of its own: the scene behind shows the chest's scenery and scrolls.
    menu_node = menu("MenuChest", "MenuChest", [
        shadowed_label("Title", "CHEST_TITLE", strings, rect(TOP, (0, -110), (1150, 190), pivot=(0.5, 1)), 112,
                       GOLD, RED_DARK, 8),
        label("Hint", "CHEST_HINT", strings, rect(TOP, (0, -310), (1000, 90), pivot=(0.5, 1)), LABEL, CREAM, bold=True),
        card("Preview", rect(TOP, (0, -440), (470, 440), pivot=(0.5, 1)), [
            label("Label", "CHEST_PREVIEW", strings, rect(TOP, (0, -20), (440, 80), pivot=(0.5, 1)), BODY, GOLD_LIGHT,
                  bold=True),
            picture("Glow", "Pictures/SoftCircle", rect(CENTER, (0, -36), (400, 400)), "#F5B82060"),
            picture("iPreview", preview_sprite, rect(CENTER, (0, -36), (300, 300)), preserveAspect=True),
        ]),
        node("Scrolls", stretch(), children=taps),
        # The screen switches this button's label between "No thanks" (faint) and "Next".
        button("bNext", rect(BOTTOM, (0, 230), (640, 180), pivot=(0.5, 0.5)), "#F5B82000", children=[
            label("Label", "NO_THANKS", strings, stretch(), LABEL, "#FFF4DC67", bold=True),
        ]),
    ], sCoin="Pictures/Coin", _background=AssetRef(chest.BACKGROUND_PATH))
    fields = menu_node["components"][1]
    fields.update(scrolls=[{"button": NodeRef(tap), "ui": NodeRef(scroll)} for tap, scroll in zip(taps, scroll_nodes)],
                  iPreview=ref(menu_node, "iPreview"), bNext=ref(menu_node, "bNext"))
    return menu_node


# ---- skins ---------------------------------------------------------------------------------

def skin_tile(first_skin_sprite):
    """The tile template: select button over the whole tile (its panel turns gold for the skin in
    use), the skin's picture, the lock (kept hidden) and the buy button with the price."""
    select = node("bt", stretch(), image("Pictures/Panel", WHITE, True), comp("Button"), children=[
        picture("Shade", "Pictures/Panel", stretch((14, 14, 14, 14)), "#2A1F5CFF"),
        picture("Glow", "Pictures/SoftCircle", rect(CENTER, (0, 50), (330, 260)), "#5B4BB560"),
        picture("iIcon", first_skin_sprite, rect(CENTER, (0, 50), (210, 210)), preserveAspect=True),
        picture("iLock", "Pictures/Lock", rect(TOP_RIGHT, (-24, -24), (90, 90)), active=False),
    ])
    buy = button("iCost", rect(BOTTOM, (0, 18), (280, 86), pivot=(0.5, 0)), GOLD, children=[
        picture("Coin", "Pictures/Coin", rect(LEFT, (14, 0), (66, 66), pivot=(0, 0.5))),
        plain_text("tPrice", "0", rect(LEFT, (92, 0), (176, 76), pivot=(0, 0.5)), BODY, INDIGO_DEEP, bold=True,
                   align="MiddleLeft"),
    ])
    tile = node("pfButton", rect(CENTER, (0, 0), TILE_SIZE), children=[select, buy])
    tile["components"].append(comp("MenuSkinsButton", bt=NodeRef(select), iCost=NodeRef(buy), iButton=NodeRef(select),
                                   iIcon=ref(select, "iIcon"), iLock=ref(select, "iLock"), colorActive=GOLD))
    return tile


def menu_skins(strings, skin_count, first_skin_sprite):
    rows = (skin_count + 1) // 2
    height = rows * (TILE_SIZE[1] + TILE_SPACING[1])
    # As wide as the screen (the screen sizes only its height): the two columns sit in the middle.
    grid = node("Grid", rect((0, 1), (0, -height / 2), (0, height), pivot=(0.5, 0.5), anchor_max=(1, 1)),
                comp("GridLayout", cellSize=list(TILE_SIZE), spacing=list(TILE_SPACING),
                     constraint="FixedColumnCount", constraintCount=2, childAlignment="UpperCenter"),
                children=[skin_tile(first_skin_sprite)])
    skins = menu("MenuSkins", "MenuSkins", [
        picture("Background", "", stretch(), INDIGO_DEEP, raycast=True),
        screen_header("SKINS_TITLE", strings, close_button()),
        node("Content", stretch((0, 400, 0, 450)), children=[grid]),
        label_button("bUnlock", "SKINS_UNLOCK", strings, rect(BOTTOM, (0, 200), (780, 210), pivot=(0.5, 0.5)),
                     GREEN, WHITE, LABEL, icon="Pictures/Ad"),
        # Said for a moment when a tap asks for a skin that costs more than the coins.
        panel("iNotEnough", rect(BOTTOM, (0, 370), (1000, 120), pivot=(0.5, 0.5)), RED_DARK, active=False, children=[
            picture("Coin", "Pictures/Coin", rect(LEFT, (24, 0), (84, 84), pivot=(0, 0.5))),
            label("Label", "SKINS_NOT_ENOUGH", strings, stretch((120, 0, 30, 0)), LABEL, WHITE, bold=True,
                  fit="Shrink"),
        ]),
    ], money=0)
    fields = skins["components"][1]
    fields.update(bBack=ref(skins, "bBack"), bUnlock=ref(skins, "bUnlock"), pfButton=ref(skins, "pfButton"),
                  coinDisplay=ref(skins, "CoinCounter"), _tGrid=ref(skins, "Grid"),
                  iNotEnough=ref(skins, "iNotEnough"))
    return skins


# ---- upgrades ------------------------------------------------------------------------------

def menu_upgrade(strings):
    # The header comes after the list so that rows dragged up pass under it.
    header = screen_header("UPGRADE_TITLE", strings, close_button(), height=520, title_y=150, children=[
        label("Hint", "UPGRADE_HINT", strings, rect(BOTTOM, (0, 40), (1100, 90), pivot=(0.5, 0)), BODY, CREAM),
    ])
    upgrade = menu("MenuUpgrade", "MenuUpgrade", [
        picture("Background", "", stretch(), INDIGO_DEEP, raycast=True),
        node("content", stretch((30, 250, 30, 540)),
             comp("VerticalLayout", spacing=16, childAlignment="UpperCenter")),
        header,
        # Opens the list of every code the signs can form.
        panel("Footer", rect((0, 0), (0, 0), (0, 240), pivot=(0.5, 0), anchor_max=(1, 0)), INDIGO, "", children=[
            label_button("bCodes", "CODES_OPEN", strings, rect(CENTER, (0, 0), (720, 170)), INDIGO_SOFT, WHITE,
                         LABEL, icon="Pictures/Signs/A"),
        ]),
    ])
    fields = upgrade["components"][1]
    fields.update(bBack=ref(upgrade, "bBack"), coinDisplay=ref(upgrade, "CoinCounter"),
                  content=ref(upgrade, "content"), bCodes=ref(upgrade, "bCodes"))
    return upgrade


def main_canvas(strings, skins, chest_scrolls):
    """The game's canvas with its menus; later siblings draw over earlier ones. `chest_scrolls`
    are the reward chest's scroll nodes, which live in the scene, not on the canvas."""
    first, locked = skins[0]["sprite"], skins[1]["sprite"] if len(skins) > 1 else skins[0]["sprite"]
    menus = [
        menu_game(strings),
        menu_home(strings, first),
        menu_lose(strings),
        menu_win(strings, locked),
        menu_chest(strings, skins[-1]["sprite"], chest_scrolls),
        menu_skins(strings, len(skins), first),
        menu_upgrade(strings),
        codes.menu_codes(strings, SIDE_MARGIN, TOP_MARGIN),
    ]
    # The chest sets its cadence when its component is created: created with the scene (and
    # hidden at once by the first home screen) it applies from the first win.
    menus[4]["active"] = True
    return canvas("Canvas", 0, menus)
