"""The services root: configuration, player settings, sound, haptics, strings, advertisements,
the no-network overlay, the settings panel and the cross-promotion box, each overlay on a canvas
of its own so it draws above (or, for the promotion box, below) the game's menus."""

from model import NodeRef, comp, node
from ui import (BODY, BOTTOM, CENTER, CREAM, DIM, GOLD, GOLD_LIGHT, HEADER, INDIGO, INDIGO_DEEP, INDIGO_LIGHT,
                LABEL, LEFT, RED, RED_DARK, RIGHT, SMALL, TOP, TOP_RIGHT, WHITE, button, canvas, card, label,
                panel, picture, plain_text, rect, round_button, shadowed_label, stretch)

# Canvas orders: the promotion box sits with the menus (under the full-screen ones), the
# settings panel above them, the no-network overlay above that, advertisements above all.
PROMO_ORDER = 0
SETTINGS_ORDER = 50
NO_INTERNET_ORDER = 90
ADS_ORDER = 100


def ads_manager(strings, house_sprite):
    title = plain_text("tTitle", strings.english("AD_TITLE"), rect(TOP, (0, -120), (900, 110), pivot=(0.5, 1)),
                       LABEL, CREAM, bold=True)
    countdown = plain_text("tCountdown", "", rect(BOTTOM, (0, 380), (1000, 110), pivot=(0.5, 0.5)), LABEL,
                           GOLD_LIGHT, bold=True)
    close = round_button("bClose", rect(TOP_RIGHT, (-48, -70), (150, 150)), "Pictures/Cross", RED)
    cover = picture("Cover", "", stretch(), INDIGO_DEEP, raycast=True, active=False, children=[
        picture("Spinner", "Pictures/Ring", rect(CENTER, (0, 80), (200, 200)), GOLD),
        label("Loading", "AD_LOADING", strings, rect(CENTER, (0, -110), (800, 100)), BODY, CREAM),
    ])
    overlay = picture("Overlay", "", stretch(), "#05030FF2", raycast=True, active=False, children=[
        title,
        panel("House", rect(CENTER, (0, 140), (1000, 1500)), INDIGO, children=[
            picture("Glow", "Pictures/SoftCircle", rect(CENTER, (0, 160), (1000, 1000)), "#F5B82050"),
            picture("Hero", house_sprite, rect(CENTER, (0, 180), (620, 620)), preserveAspect=True),
            shadowed_label("Tagline", "AD_HOUSE", strings, rect(BOTTOM, (0, 160), (920, 300), pivot=(0.5, 0)),
                           LABEL, GOLD_LIGHT, RED_DARK, 6, wrap=True),
            picture("Mark", "Pictures/Ad", rect(TOP, (0, -40), (140, 140), pivot=(0.5, 1))),
        ]),
        countdown,
        close,
    ])
    return node("AdsManager", comp("AdsManager", overlay=NodeRef(overlay), tTitle=NodeRef(title),
                                   tCountdown=NodeRef(countdown), bClose=NodeRef(close), cover=NodeRef(cover),
                                   rewardedDuration=5.0, interstitialDuration=3.0),
                children=[canvas("AdCanvas", ADS_ORDER, [cover, overlay])])


def no_internet_manager(strings):
    overlay = picture("Overlay", "", stretch(), DIM, raycast=True, active=False, children=[
        panel("Card", rect(CENTER, (0, 80), (1000, 980)), INDIGO, children=[
            picture("Emblem", "Pictures/Circle", rect(TOP, (0, -90), (260, 260), pivot=(0.5, 1)), RED_DARK,
                    children=[picture("Cross", "Pictures/Cross", rect(CENTER, (0, 0), (150, 150)), CREAM)]),
            label("Title", "NO_INTERNET_TITLE", strings, rect(TOP, (0, -400), (920, 130), pivot=(0.5, 1)), HEADER,
                  GOLD_LIGHT, bold=True),
            label("Message", "NO_INTERNET_MESSAGE", strings, rect(TOP, (0, -560), (880, 170), pivot=(0.5, 1)),
                  BODY, CREAM),
            label("Waiting", "NO_INTERNET_WAITING", strings, rect(BOTTOM, (0, 80), (880, 90), pivot=(0.5, 0)),
                  SMALL, "#FFF4DC99"),
        ]),
    ])
    return node("NoInternetManager", comp("NoInternetManager", overlay=NodeRef(overlay)),
                children=[canvas("NoInternetCanvas", NO_INTERNET_ORDER, [overlay])])


def setting_row(name, key, strings, icon, y):
    """One switch: icon, label and the switch picture that the panel tints on or off."""
    switch = picture("i" + name[1:], "Pictures/Button", rect(RIGHT, (-40, 0), (190, 100), pivot=(1, 0.5)), WHITE,
                     children=[picture("Knob", "Pictures/Circle", rect(RIGHT, (-10, 0), (80, 80), pivot=(1, 0.5)))])
    row = button(name, rect(TOP, (0, y), (860, 190), pivot=(0.5, 1)), INDIGO_LIGHT, children=[
        picture("Icon", icon, rect(LEFT, (36, 0), (110, 110), pivot=(0, 0.5))),
        label("Label", key, strings, rect(LEFT, (176, 0), (460, 110), pivot=(0, 0.5)), BODY, WHITE, bold=True,
              align="MiddleLeft"),
        switch,
    ])
    return row, switch


# The language list of the settings panel: each language under its own name.
LANGUAGE_NAMES = (("en", "English"), ("fr", "Français"), ("es", "Español"), ("de", "Deutsch"), ("ja", "日本語"),
                  ("zh", "中文"))


def language_choices(strings, top):
    """The language label and a 3 x 2 grid of language buttons below it."""
    choices = []
    for i, (code, name) in enumerate(LANGUAGE_NAMES):
        column, row = i % 3, i // 3
        choice = button("Language_" + code, rect(TOP, ((column - 1) * 300, top - 110 - row * 140), (280, 120),
                                                 pivot=(0.5, 1)), INDIGO_LIGHT, children=[
            plain_text("Label", name, stretch((12, 0, 12, 0)), BODY, WHITE, bold=True, fit="Shrink"),
        ])
        choice["components"].append(comp("LanguageButton", language=code, colorSelected=GOLD,
                                         colorNormal=INDIGO_LIGHT))
        choices.append(choice)
    title = label("Language", "SETTINGS_LANGUAGE", strings, rect(TOP, (0, top), (860, 90), pivot=(0.5, 1)), BODY,
                  GOLD_LIGHT, bold=True, fit="Shrink")
    return [title] + choices


def setting_manager(strings):
    sound, i_sound = setting_row("bSound", "SETTINGS_SOUND", strings, "Pictures/Sound", -300)
    music, i_music = setting_row("bMusic", "SETTINGS_MUSIC", strings, "Pictures/Music", -520)
    vibration, i_vibration = setting_row("bVibration", "SETTINGS_VIBRATION", strings, "Pictures/Vibration", -740)
    close = round_button("bClose", rect(TOP_RIGHT, (-24, -24), (140, 140), pivot=(1, 1)), "Pictures/Cross", RED)
    # The title keeps clear of the close button on its right, and of the same width on its left.
    frame = card("Card", rect(CENTER, (0, 60), (1000, 1380)), [
        shadowed_label("Title", "SETTINGS_TITLE", strings, rect(TOP, (0, -70), (620, 150), pivot=(0.5, 1)), HEADER,
                       GOLD_LIGHT, RED_DARK, 6),
        sound, music, vibration,
    ] + language_choices(strings, -970) + [close])
    settings_panel = picture("Panel", "", stretch(), DIM, raycast=True, active=False, children=[frame])
    return node("SettingManager", comp("SettingManager", panel=NodeRef(settings_panel), bSound=NodeRef(sound),
                                       bMusic=NodeRef(music), bVibration=NodeRef(vibration), bClose=NodeRef(close),
                                       iSound=NodeRef(i_sound), iMusic=NodeRef(i_music),
                                       iVibration=NodeRef(i_vibration)),
                children=[canvas("SettingsCanvas", SETTINGS_ORDER, [settings_panel])])


def cross_promo(strings, promo_sprite):
    promo = button("bPromo", stretch(), INDIGO_LIGHT, children=[
        picture("Picture", promo_sprite, rect(CENTER, (0, 20), (220, 220)), preserveAspect=True),
        panel("New", rect(BOTTOM, (0, 14), (230, 70), pivot=(0.5, 0)), RED, children=[
            label("Label", "PROMO_NEW", strings, stretch(), SMALL, WHITE, bold=True),
        ]),
    ])
    box = node("Box", rect(LEFT, (48, 180), (270, 330), pivot=(0, 0.5)), active=False, children=[promo])
    return node("CrossPromo", comp("Ads", box=NodeRef(box), bPromo=NodeRef(promo)),
                children=[canvas("PromoCanvas", PROMO_ORDER, [box])])


def services_root(strings, house_sprite, promo_sprite):
    sound = node("SoundManager", comp("SoundManager", musicVolume=0.6, defaultMusic="Home"))
    vibration = node("VibrationManager", comp("VibrationManager"))
    i18n = node("I18nManager", comp("I18nManager", defaultLanguage="en"))
    ads = ads_manager(strings, house_sprite)
    no_internet = no_internet_manager(strings)
    settings = setting_manager(strings)
    promo = cross_promo(strings, promo_sprite)
    # The root's own components wake first: the manager finds its sub-managers, the data manager
    # answers the language and the switches before the others read them.
    root = {"name": "VDManager"}
    root["components"] = [
        comp("VDManager", soundManager=NodeRef(sound), vibrationManager=NodeRef(vibration), adsManager=NodeRef(ads),
             i18nManager=NodeRef(i18n), noInternetManager=NodeRef(no_internet), settingManager=NodeRef(settings),
             dataManager=NodeRef(root), vdConfig=NodeRef(root)),
        comp("VDConfig", Vibration=True, SoundEffect=True, SoundMusic=True, Interstitials=True, Rewardeds=True,
             InterstitialInterval=20.0, RewardedRetryDelay=2.0),
        comp("VDDataManager"),
    ]
    root["children"] = [sound, vibration, i18n, ads, no_internet, settings, promo]
    return root
