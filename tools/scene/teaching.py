"""What teaches a new player: the first level's drag-then-tap lesson on the in-game screen, the
aim marker that shows where a cast will go, and the red fizzle of a wrong code.

  Fx/WrongCode.json   a wrong code's red cross and grey puff at the ninja's hands
"""

from levels import mesh
from model import NodeRef, comp, node
from skills import particles
from ui import BOTTOM, BOTTOM_LEFT, GOLD_LIGHT, SMALL, label, panel, picture, rect, stretch

AIM_DOTS = 6
WRONG = "#FF3B3B"


def first_level_hint(strings):
    """The lesson's hand and its two captions; the component moves the hand and swaps them."""
    drag = label("DragLabel", "GAME_TUTO_DRAG", strings, stretch((24, 0, 24, 0)), SMALL, GOLD_LIGHT, bold=True)
    taps = label("TapLabel", "GAME_TUTO", strings, stretch((24, 0, 24, 0)), SMALL, GOLD_LIGHT, bold=True,
                 active=False)
    hand = picture("Hand", "Pictures/Hand", rect(BOTTOM_LEFT, (624, 1344), (220, 220), pivot=(0.5, 0.5)))
    shown = node("Shown", stretch(), active=False, children=[
        panel("Caption", rect(BOTTOM, (0, 610), (1100, 120), pivot=(0.5, 0)), "#140E33D0", children=[drag, taps]),
        hand,
    ])
    return node("FirstLevelHint", stretch(),
                comp("FirstLevelHint", shown=NodeRef(shown), hand=NodeRef(hand), dragLabel=NodeRef(drag),
                     tapLabel=NodeRef(taps)),
                children=[shown])


def aim_marker():
    """A gold ring on the ground where a thrown power's path ends, red at its heart when the path
    meets an enemy, and gold dots along the path."""
    core = mesh("OnTarget", "Cylinder", (0.9, 0.05, 0.9), "#FF3B3BD0", emission="#FF2020", active=False)
    ring = mesh("Ring", "Cylinder", (1.6, 0.03, 1.6), "#FFD95A90", emission="#F5B820", active=False, children=[core])
    dots = [mesh("Dot%d" % i, "Sphere", (0.14, 0.14, 0.14), "#FFD95AC0", emission="#F5B820", active=False)
            for i in range(AIM_DOTS)]
    return node("AimMarker", comp("AimMarker", marker=NodeRef(ring), onTarget=NodeRef(core),
                                  dots=[NodeRef(d) for d in dots]),
                children=[ring] + dots)


def wrong_code_effect():
    """Facing the camera from the ninja's hands: a red cross that reads as "no", red sparks and a
    grey puff, all gone within a second and a half."""
    return node("WrongCode", children=[
        mesh("CrossA", "Box", (0.9, 0.13, 0.05), WRONG, rotation=(0, 0, 45), emission=WRONG),
        mesh("CrossB", "Box", (0.9, 0.13, 0.05), WRONG, rotation=(0, 0, -45), emission=WRONG),
        particles("Sparks", "#FF5A3A", rate=0.0, looping=False, duration=0.5, lifetime=(0.3, 0.6), speed=(1.5, 3.0),
                  size=(0.06, 0.14), radius=0.2, bursts=[{"time": 0, "count": 24}]),
        particles("Puff", "#8A8F99", rate=0.0, looping=False, duration=0.8, lifetime=(0.6, 1.0), speed=(0.2, 0.6),
                  size=(0.4, 0.8), radius=0.3, bursts=[{"time": 0, "count": 10}], gravity=-0.05),
    ])


def files():
    return {"Fx/WrongCode.json": ("prefab", wrong_code_effect())}
