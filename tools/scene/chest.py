"""The reward chest's 3D part: the scrolls that unroll in front of the character's view, and the
backdrop the chest copies into the level's trash while it is shown.

Both hang from a frame placed exactly at the character's camera (the chest puts the character at
its origin first), so positions below are in camera space: x right, y up, z the distance ahead.
The menu's tap targets are placed over the scrolls with the same numbers.
"""

import math

from levels import VIEW_ANGLES, VIEW_FOV, VIEW_POSITION, mesh
from model import NodeRef, comp, node
from ui import BOTTOM, CENTER, RED_DARK, WHITE, picture, plain_text, rect

BACKGROUND_PATH = "Scenery/ChestBackground"
REFERENCE_HALF_HEIGHT = 1344  # half the reference screen, in UI units

# The frame the scrolls move in: an opened scroll comes to (0.22, 1.65, -5) of it, so it sits
# 10 ahead and is shifted to centre the opened scroll on screen and clear of the preview.
SCROLLS_FRAME = (-0.22, -0.9, 10.0)
REST_CENTRES = (-1.5, 0.0, 1.5)  # camera-space x of the three rolled scrolls
UNROLL_OFFSET = 0.25  # a rolled scroll lying on its side has its middle this far right of its roller

ROLLER_LENGTH = 1.9
ROLLER_DIAMETER = 0.17
PAPER_WIDTH = 1.6
PAPER_FULL_LENGTH = 5.0  # at local Z scale 1; the widget unrolls it to a scale of 0.5
GIFT_CANVAS_SCALE = 0.004  # canvas units to scene units on the paper

LACQUER = "#7A1424"
KNOB = "#B8861A"
GOLD = "#F5B820"
PARCHMENT = "#C9AE78"
PARCHMENT_LIGHT = "#DCC696"


def units_per_metre(distance):
    """UI reference units per scene unit, at `distance` ahead of the view (the UI keeps the
    screen's height, as the perspective does, so this holds on every screen shape)."""
    return REFERENCE_HALF_HEIGHT / (math.tan(math.radians(VIEW_FOV / 2)) * distance)


def rest_screen_positions():
    """UI positions (from the screen's centre) of the rolled scrolls' middles."""
    scale = units_per_metre(SCROLLS_FRAME[2])
    return [(round(x * scale), round(SCROLLS_FRAME[1] * scale)) for x in REST_CENTRES]


def roller(name, position):
    """A lacquered roller along x with gold knobs."""
    half = ROLLER_LENGTH / 2
    return node(name, position=position, children=[
        mesh("Rod", "Cylinder", (ROLLER_DIAMETER, ROLLER_LENGTH, ROLLER_DIAMETER), LACQUER, rotation=(0, 0, 90)),
        mesh("KnobL", "Sphere", (0.24, 0.24, 0.24), KNOB, (-half, 0, 0)),
        mesh("KnobR", "Sphere", (0.24, 0.24, 0.24), KNOB, (half, 0, 0)),
    ])


def gift_canvas():
    """The prize on the paper: a world-space panel just in front of it."""
    gift = picture("iGift", "Pictures/Coin", rect(CENTER, (0, 60), (300, 300)), WHITE, fillMethod="Vertical",
                   fillOrigin=1, fillAmount=0.0, preserveAspect=True)
    count = plain_text("tGift", "x0", rect(BOTTOM, (0, 28), (380, 110), pivot=(0.5, 0)), 80, RED_DARK, bold=True,
                       active=False)
    width, height = PAPER_WIDTH / GIFT_CANVAS_SCALE, 2.3 / GIFT_CANVAS_SCALE
    panel = node("Gift", comp("Canvas", renderMode="WorldSpace"),
                 comp("UiRect", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5],
                      anchoredPosition=[0, 0], sizeDelta=[width, height]),
                 position=(0, -1.25, -0.06), scale=(GIFT_CANVAS_SCALE,) * 3, children=[gift, count])
    return panel, gift, count


def scroll(index):
    """One scroll, upright: the top roller at its origin, the paper hanging down from it (its
    local z, turned to point down, is the length), the lower roller at the paper's end."""
    paper = node("Paper", rotation=(-90, 0, 0), scale=(1, 1, 0.1), children=[
        mesh("Sheet", "Box", (PAPER_WIDTH, 0.02, PAPER_FULL_LENGTH), PARCHMENT, (0, 0, -PAPER_FULL_LENGTH / 2)),
        mesh("Inner", "Box", (PAPER_WIDTH - 0.2, 0.02, PAPER_FULL_LENGTH - 0.3), PARCHMENT_LIGHT,
             (0, 0.012, -PAPER_FULL_LENGTH / 2)),
    ])
    bottom = roller("Bottom", (0, -0.5, 0))
    panel, gift, count = gift_canvas()
    base = (REST_CENTRES[index] - SCROLLS_FRAME[0] - UNROLL_OFFSET, 0, 0)
    widget = comp("UIScroll", _bottom=NodeRef(bottom), _paper=NodeRef(paper), iGift=NodeRef(gift),
                  tGift=NodeRef(count))
    # Authored active, so that it takes its rest position when the scene loads; the first home
    # screen hides it with the chest.
    return node("Scroll%d" % index, widget, position=base, rotation=(0, 0, 90), children=[
        roller("Top", (0, 0, 0)), paper, bottom, panel,
    ])


def chest_stage():
    """The frame at the character's view and the scrolls in it; returns it and the scrolls."""
    scrolls = [scroll(i) for i in range(len(REST_CENTRES))]
    stage = node("ChestStage", position=VIEW_POSITION, rotation=VIEW_ANGLES, children=[
        node("Scrolls", position=SCROLLS_FRAME, children=scrolls),
    ])
    return stage, scrolls


def lantern(name, position):
    x, y, z = position
    return node(name, position=(x, y, z), children=[
        mesh("Cord", "Box", (0.03, 3.0, 0.03), "#2A1F1A", (0, 1.9, 0)),
        mesh("CapTop", "Cylinder", (0.5, 0.12, 0.5), KNOB, (0, 0.5, 0)),
        mesh("Paper", "Sphere", (0.8, 1.0, 0.8), "#B8321E", emission="#5A1E08"),
        mesh("CapBottom", "Cylinder", (0.5, 0.12, 0.5), KNOB, (0, -0.5, 0)),
        mesh("Tassel", "Cone", (0.16, 0.4, 0.16), KNOB, (0, -0.75, 0), rotation=(180, 0, 0)),
    ])


def mountain(name, x, height, width, depth, color):
    return mesh(name, "Cone", (width, height, 1.0), color, (x, -11 + height / 2, depth), segments=4,
                rotation=(0, 45, 0))


def chest_background():
    """The scene behind the scrolls: a night sky with a red sun over far mountains, clouds, and
    two lanterns that frame the best-prize preview."""
    return node("ChestBackground", position=VIEW_POSITION, rotation=VIEW_ANGLES, children=[
        mesh("Sky", "Box", (16, 24, 0.4), "#161040", (0, 0, 22)),
        mesh("Halo", "Cylinder", (8.4, 0.1, 8.4), "#6E4A14", (0, 3.6, 21.6), rotation=(90, 0, 0), segments=48),
        mesh("Sun", "Cylinder", (7.8, 0.1, 7.8), "#8E1B2E", (0, 3.6, 21.4), rotation=(90, 0, 0), segments=48),
        mesh("CloudL", "Sphere", (5.5, 0.9, 0.4), "#3A2D7A", (-3.6, 1.2, 20.5)),
        mesh("CloudR", "Sphere", (6.5, 1.0, 0.4), "#3A2D7A", (3.4, 6.2, 20.5)),
        mesh("CloudLow", "Sphere", (8.0, 0.8, 0.4), "#2E2468", (1.0, -1.6, 20.0)),
        mountain("PeakFarL", -4.5, 9.5, 8.0, 19.5, "#2C2466"),
        mountain("PeakFarR", 4.8, 10.5, 8.5, 19.5, "#2C2466"),
        mountain("PeakNear", 0.5, 7.5, 10.0, 19.0, "#231A57"),
        lantern("LanternL", (-2.35, 2.2, 11)),
        lantern("LanternR", (2.35, 2.2, 11)),
    ])
