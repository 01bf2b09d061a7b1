"""Content templates: the playable characters, the sign buttons and the skill upgrade row (the
level maps are built by level_maps.py). The 3D parts are simple shapes drawn by the engine's procedural meshes."""

from model import NodeRef, comp, node
from ui import (BODY, BOTTOM, CENTER, GOLD, INDIGO_DEEP, TOP, TOP_RIGHT, WHITE, button, image, picture, plain_text,
                rect)


def pending(component):
    """A component of a type that may not exist yet: written only once the type is registered,
    and then only with the fields the type has."""
    component["__pending__"] = True
    return component


def material(color, emission=None):
    colors = {"_Color": color}
    if emission:
        colors["_EmissionColor"] = emission
    return {"shader": "Standard", "colors": colors}


def mesh(name, kind, size, color, position=(0, 0, 0), rotation=None, scale=None, children=None, emission=None,
         active=None, segments=None):
    renderer = comp("MeshRenderer", mesh=kind, size=list(size), segments=segments,
                    materials=[material(color, emission)])
    return node(name, renderer, position=position, rotation=rotation, scale=scale, children=children, active=active)


def camera(name, position, rotation, depth, background, tag=None, listener=True):
    return node(name, pending(comp("Camera", fieldOfView=VIEW_FOV, nearClipPlane=0.1, farClipPlane=300.0,
                                   backgroundColor=background, depth=depth)),
                comp("AudioListener") if listener else None, position=position, rotation=rotation, tag=tag)


# ---- characters ----------------------------------------------------------------------------

# label, cost, body, trim (belt and scarf), headband, mask
SKINS = (
    ("skin0", 0, "#2A2350", "#D7263D", "#D7263D", "#15112B"),
    ("skin1", 300, "#9E1B2C", "#F5B820", "#15112B", "#2A0C12"),
    ("skin2", 600, "#E9E2D0", "#F5B820", "#D7263D", "#3A3450"),
    ("skin3", 1000, "#2F6B45", "#C08A50", "#F5B820", "#14261B"),
    ("skin4", 1500, "#3B7BE8", "#FFFFFF", "#FFD95A", "#112244"),
)

# The aiming placeholders the combo table can show (hidden while the experiment is off).
PLACEHOLDERS = ("FireBall", "LaserPlaceHolder", "MutationPlaceHolder", "Tornado", "FirePunch", "BubbleBlast",
                "CharmPlaceHolder", "KunaisPlaceHolder", "Hydrocanon")

SKIN_TONE = "#F1CDA8"

# Where every character's camera sits on the character, and its vertical field of view: the
# reward chest stages its scrolls in front of this view.
VIEW_POSITION = (0, 3.4, -4.6)
VIEW_ANGLES = (20, 0, 0)
VIEW_FOV = 55.0


# The character templates themselves (model, animations, power objects) are in characters.py.


def skin_summaries():
    return [{"label": s[0], "sprite": "Pictures/Skins/" + s[0], "cost": s[1]} for s in SKINS]


# ---- UI templates instantiated by the code -------------------------------------------------

SIGN_KEYS = {"A": "a", "B": "b", "C": "c", "D": "d"}


def sign_button(letter, size=300):
    """A sign button: its picture is its state (white available, grey used)."""
    return node("Sign" + letter, rect(CENTER, (0, 0), (size, size)), image("Pictures/Signs/" + letter, WHITE, True),
                comp("Button", transition="None"),
                comp("ActionHands", actionName=letter, keyCode=SIGN_KEYS.get(letter, "p")))


def skill_level(index, skill):
    """One level of a skill row: its picture, the owned check, and for the next level the buy
    button with its price and the advertisement badge."""
    buy_ring = picture("iBuy", "Pictures/Ring", rect(TOP, (0, 0), (206, 206), pivot=(0.5, 1)), GOLD, active=False)
    art = picture("iSkill", "Pictures/Skills/%s/%d" % (skill, index), rect(TOP, (0, -10), (186, 186), pivot=(0.5, 1)))
    owned = picture("iLock", "Pictures/Circle", rect(TOP, (0, -10), (186, 186), pivot=(0.5, 1)), "#0B0824A0",
                    active=False, children=[picture("Check", "Pictures/Check", rect(CENTER, (0, 0), (110, 110)))])
    price = plain_text("tPrice", "0", rect((0, 0.5), (84, 0), (170, 70), pivot=(0, 0.5)), BODY, INDIGO_DEEP,
                       bold=True, align="MiddleLeft")
    buy = button("bBuy", rect(BOTTOM, (0, 0), (270, 84), pivot=(0.5, 0)), GOLD, active=False, children=[
        picture("Coin", "Pictures/Coin", rect((0, 0.5), (12, 0), (62, 62), pivot=(0, 0.5))),
        price,
    ])
    badge = picture("iReward", "Pictures/Ad", rect(TOP_RIGHT, (-20, 4), (92, 92), pivot=(1, 1)), active=False)
    # Between two levels, an arrow in the gap on the left shows the way up.
    arrow = picture("Arrow", "Pictures/Arrow", rect((0, 0.5), (-12, 40), (52, 52), pivot=(0.5, 0.5)),
                    "#FFF4DC90") if index > 0 else None
    return node("Level%d" % index, rect(CENTER, (0, 0), (340, 290)),
                comp("UISkillLevel", iSkill=NodeRef(art), iReward=NodeRef(badge), iBuy=NodeRef(buy_ring),
                     iLock=NodeRef(owned), bBuy=NodeRef(buy), tPrice=NodeRef(price)),
                children=[buy_ring, art, owned, buy, badge, arrow])


def skill_upgrader(first_skill):
    """One row of the upgrade screen: a level entry per skill level, in child order. Its own image
    is the background that every second row drops."""
    row = node("SkillUpgrader", rect(CENTER, (0, 0), (1160, 300)), image("Pictures/Panel", "#3A2D85A0", False),
               comp("HorizontalLayout", spacing=24, childAlignment="MiddleCenter"),
               children=[skill_level(i, first_skill) for i in range(3)])
    row["components"].append(comp("UISkillUpgrade", iBg=NodeRef(row)))
    return row
