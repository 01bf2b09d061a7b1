"""UI building blocks in the 1248 x 2688 portrait reference layout (y up, units of the
reference screen). Colours fit a ninja game: deep indigo grounds, red actions, gold rewards."""

from model import comp, node

REFERENCE = (1248, 2688)

# Palette.
INDIGO_DEEP = "#140E33"
INDIGO = "#231A57"
INDIGO_LIGHT = "#3A2D85"
INDIGO_SOFT = "#5B4BB5"
RED = "#D7263D"
RED_DARK = "#9E1B2C"
GOLD = "#F5B820"
GOLD_LIGHT = "#FFD95A"
GREEN = "#3FB765"
CREAM = "#FFF4DC"
WHITE = "#FFFFFF"
SHADOW = "#0A0720"
DIM = "#0B0824E0"  # full-screen dimmer behind overlays

# Text sizes.
TITLE = 132
HEADER = 96
LABEL = 72
BODY = 56
SMALL = 44

# Anchors.
CENTER = (0.5, 0.5)
TOP = (0.5, 1.0)
BOTTOM = (0.5, 0.0)
TOP_LEFT = (0.0, 1.0)
TOP_RIGHT = (1.0, 1.0)
LEFT = (0.0, 0.5)
RIGHT = (1.0, 0.5)
BOTTOM_LEFT = (0.0, 0.0)
BOTTOM_RIGHT = (1.0, 0.0)


def rect(anchor=CENTER, pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    """A UiRect: fixed size at an anchor, or stretched between anchor and anchor_max."""
    return comp("UiRect", anchorMin=list(anchor), anchorMax=list(anchor_max or anchor),
                pivot=list(pivot if pivot is not None else anchor if anchor_max is None else CENTER),
                anchoredPosition=list(pos), sizeDelta=list(size))


def stretch(inset=(0, 0, 0, 0)):
    """Fills the parent, less `inset` (left, bottom, right, top)."""
    left, bottom, right, top = inset
    return comp("UiRect", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                anchoredPosition=[(left - right) / 2, (bottom - top) / 2],
                sizeDelta=[-(left + right), -(bottom + top)])


def image(sprite="", color=WHITE, raycast=None, **extra):
    return comp("Image", sprite=sprite, color=color, raycastTarget=raycast, **extra)


def text(value, size=BODY, color=CREAM, bold=False, align=None, fit=None):
    """A text; `fit` "Shrink" keeps it on its lines and shrinks it to its box, the default wraps."""
    return comp("Text", text=value, fontSize=size, color=color, bold=bold or None, alignment=align, fit=fit)


def localized(key):
    return comp("LocalizedText", key=key)


def label(name, key, strings, layout, size=BODY, color=CREAM, bold=False, align=None, active=None, fit=None):
    """A text node showing the localised string of `key` (English until the services start)."""
    return node(name, layout, text(strings.english(key), size, color, bold, align, fit), localized(key),
                active=active)


def plain_text(name, value, layout, size=BODY, color=CREAM, bold=False, align=None, active=None, fit=None):
    return node(name, layout, text(value, size, color, bold, align, fit), active=active)


def picture(name, sprite, layout, color=WHITE, raycast=False, active=None, children=None, **extra):
    return node(name, layout, image(sprite, color, raycast, **extra), children=children, active=active)


def panel(name, layout, color=INDIGO, sprite="Pictures/Panel", children=None, active=None, raycast=None):
    return node(name, layout, image(sprite, color, raycast), children=children, active=active)


def card(name, layout, children, color=INDIGO, rim=GOLD, active=None):
    """A framed panel: a thin rim behind the panel, then the contents."""
    return node(name, layout, active=active, children=[
        picture("Rim", "Pictures/Panel", stretch((-10, -10, -10, -10)), rim, raycast=True),
        picture("Fill", "Pictures/Panel", stretch(), color),
    ] + children)


def shadowed_label(name, key, strings, layout, size, color, shadow=SHADOW, offset=8, bold=True, outline=None,
                   outline_width=0, wrap=False):
    """A title: the text over a dark copy of itself, a little lower; with `outline`, ringed by
    copies in that colour too, so that it reads over any scenery behind it. It stays on one line
    and shrinks to fit, unless `wrap`."""
    english = strings.english(key)
    fit = None if wrap else "Shrink"
    ring = []
    if outline:
        w = outline_width
        for i, (dx, dy) in enumerate(((-w, 0), (w, 0), (0, -w), (0, w), (-w, -w), (w, -w), (-w, w), (w, w))):
            ring.append(node("Outline%d" % i, stretch((dx, offset + dy, -dx, -offset - dy)),
                             text(english, size, outline, bold, fit=fit), localized(key)))
    return node(name, layout, children=ring + [
        node("Shadow", stretch((0, 0, 0, 0)), text(english, size, shadow, bold, fit=fit), localized(key)),
        node("Text", stretch((0, offset, 0, -offset)), text(english, size, color, bold, fit=fit),
             localized(key)),
    ])


def button(name, layout, color=RED, sprite="Pictures/Button", children=None, active=None, interactable=None):
    """A button whose own image is its background (tinted when pressed)."""
    return node(name, layout, image(sprite, color, True), comp("Button", interactable=interactable),
                children=children, active=active)


def round_button(name, layout, icon, color=INDIGO_LIGHT, icon_color=WHITE, icon_scale=0.56, active=None,
                 children=None, mirrored=False):
    width, height = layout["sizeDelta"]
    kids = [node("Icon", rect(CENTER, (0, 4), (width * icon_scale, height * icon_scale)),
                 image(icon, icon_color, False), scale=(-1, 1, 1) if mirrored else None)]
    return node(name, layout, image("Pictures/Circle", color, True), comp("Button"),
                children=kids + (children or []), active=active)


def label_button(name, key, strings, layout, color=RED, text_color=WHITE, size=LABEL, icon=None,
                 icon_color=WHITE, active=None, sprite="Pictures/Button"):
    """A wide button with a label, and an icon on its left when given."""
    width, height = layout["sizeDelta"]
    kids = []
    if icon:
        side = height * 0.62
        kids.append(picture("Icon", icon, rect(LEFT, (height * 0.3, 6), (side, side), pivot=(0, 0.5)), icon_color))
        kids.append(label("Label", key, strings, stretch((height * 0.3 + side, 0, height * 0.2, 0)), size,
                          text_color, bold=True, fit="Shrink"))
    else:
        kids.append(label("Label", key, strings, stretch((24, 0, 24, 0)), size, text_color, bold=True, fit="Shrink"))
    return button(name, layout, color, sprite, kids, active)


def badge(name, layout, value, color=RED, text_name="Count", active=None):
    """A small round counter (the upgrade bubble)."""
    return node(name, layout, image("Pictures/Circle", color, False), active=active, children=[
        plain_text(text_name, value, stretch(), SMALL, WHITE, bold=True),
    ])


def ad_tag(layout):
    """The small "watch an advertisement" mark on rewarded buttons."""
    return picture("AdTag", "Pictures/Ad", layout)


def canvas(name, sort_order, children, active=None):
    return node(name, comp("Canvas", sortOrder=sort_order, referenceResolution=list(REFERENCE)), stretch(),
                children=children, active=active)
