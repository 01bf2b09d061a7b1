"""Content templates: the level maps, the playable characters, the sign buttons and the skill
upgrade row. The 3D parts are simple shapes drawn by the engine's procedural meshes."""

from model import NodeRef, comp, node, set_layer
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


# ---- maps ----------------------------------------------------------------------------------

class Theme:
    def __init__(self, ground, path, wall, accent, leaf, trunk, stone):
        self.ground, self.path, self.wall, self.accent = ground, path, wall, accent
        self.leaf, self.trunk, self.stone = leaf, trunk, stone


THEMES = (
    Theme("#3E6B3A", "#B89A6A", "#6E5A44", "#D7263D", "#4F8A3C", "#6B4A2A", "#8A8F99"),  # bamboo village
    Theme("#6B6F7A", "#C9C2B0", "#8A4A3A", "#D7263D", "#6A8A4A", "#5A3E2A", "#A0A4AE"),  # temple court
    Theme("#2C2A4A", "#4A4670", "#1F1B3A", "#F5B820", "#3A5A6A", "#2A2030", "#5A5A7A"),  # castle at night
)

# Stage positions (x, z) and facing (yaw) of each map; every map starts where the ninja stands.
LAYOUTS = (
    ((0, 0, 0), (0, 14, 0), (0, 28, 0)),
    ((0, 0, 0), (4, 13, 20), (-2, 27, -10), (3, 40, 10)),
    ((0, 0, 0), (-5, 12, -25), (0, 25, 0), (6, 37, 25)),
)


def lantern(name, position, theme):
    x, y, z = position
    return node(name, position=(x, y, z), children=[
        mesh("Post", "Cylinder", (0.18, 1.6, 0.18), theme.trunk, (0, 0.8, 0)),
        mesh("Light", "Sphere", (0.5, 0.6, 0.5), "#FFD95A", (0, 1.8, 0), emission="#F5B820"),
        mesh("Cap", "Cone", (0.7, 0.3, 0.7), theme.accent, (0, 2.2, 0)),
    ])


def tree(name, position, theme, height=3.0):
    x, y, z = position
    return node(name, position=(x, y, z), children=[
        mesh("Trunk", "Cylinder", (0.35, height * 0.45, 0.35), theme.trunk, (0, height * 0.22, 0)),
        mesh("Crown", "Cone", (2.0, height * 0.7, 2.0), theme.leaf, (0, height * 0.7, 0)),
    ])


def gate(name, position, yaw, theme):
    x, y, z = position
    return node(name, position=(x, y, z), rotation=(0, yaw, 0), children=[
        mesh("PillarL", "Cylinder", (0.4, 4.0, 0.4), theme.accent, (-2.2, 2.0, 0)),
        mesh("PillarR", "Cylinder", (0.4, 4.0, 0.4), theme.accent, (2.2, 2.0, 0)),
        mesh("Beam", "Box", (6.0, 0.35, 0.5), theme.accent, (0, 4.1, 0)),
        mesh("Lintel", "Box", (5.0, 0.25, 0.35), theme.accent, (0, 3.4, 0)),
    ])


def solid(tree, size, center=(0, 0, 0)):
    """Gives a scenery node a box collider: the floor enemies walk on, or a wall they go round."""
    tree["components"].append(comp("BoxCollider", size=list(size), center=list(center)))
    return tree


def map_template(index, layout, theme):
    steps, pads, decor = [], [], []
    for k, (x, z, yaw) in enumerate(layout):
        start = node("startPos", position=(0, 0.5, 0), rotation=(0, yaw, 0))
        steps.append(node("Step%d" % k, comp("Step", startPos=NodeRef(start), jumpDuration=2.0, jumpPower=4.0),
                          position=(x, 0, z), children=[start]))
        pads.append(solid(mesh("Pad%d" % k, "Cylinder", (3.4, 0.2, 3.4), theme.stone, (x, 0.1, z)), (3.4, 0.2, 3.4)))
        decor.append(lantern("LanternL%d" % k, (x - 3.2, 0, z + 1.5), theme))
        decor.append(lantern("LanternR%d" % k, (x + 3.2, 0, z + 1.5), theme))
        if k > 0:
            # Two fifths of the way from the last pad: a frame ahead of the ninja before the jump,
            # and well behind the camera after the landing.
            px, pz, _ = layout[k - 1]
            gx, gz = px + (x - px) * 0.4, pz + (z - pz) * 0.4
            decor.append(gate("Gate%d" % k, (round(gx, 2), 0, round(gz, 2)), yaw, theme))
    length = layout[-1][1] + 30
    ground = [
        solid(mesh("Ground", "Plane", (60, 1, length + 30), theme.ground, (0, 0, length / 2 - 15)),
              (60, 0.2, length + 30), (0, -0.1, 0)),
        solid(mesh("Path", "Box", (3.0, 0.06, length), theme.path, (0, 0.03, length / 2 - 10)), (3.0, 0.06, length)),
    ] + pads
    decor += [
        solid(mesh("WallL", "Box", (1.0, 2.4, length), theme.wall, (-13, 1.2, length / 2 - 10)), (1.0, 2.4, length)),
        solid(mesh("WallR", "Box", (1.0, 2.4, length), theme.wall, (13, 1.2, length / 2 - 10)), (1.0, 2.4, length)),
        solid(mesh("BackWall", "Box", (27, 5, 1.0), theme.wall, (0, 2.5, length - 6)), (27, 5, 1.0)),
    ]
    for t in range(0, int(length), 9):
        decor.append(tree("TreeL%d" % t, (-9.5, 0, t), theme, 3.0 + (t % 4) * 0.4))
        decor.append(tree("TreeR%d" % t, (9.5, 0, t + 4), theme, 3.4 - (t % 3) * 0.3))
    decor.append(mesh("Rock0", "Sphere", (1.6, 1.0, 1.3), theme.stone, (-5.5, 0.3, 8)))
    decor.append(mesh("Rock1", "Sphere", (1.2, 0.8, 1.0), theme.stone, (6, 0.25, 19)))
    scenery = [set_layer(node("Ground", children=ground), "Ground"), set_layer(node("Decor", children=decor), "Decors")]
    # The stages must be the map's first child: the map counts and plays them in sibling order.
    # Enemies walk the floor colliders and go round the walls.
    return node("Map%d" % index, comp("Map"),
                comp("NavMeshSurface", walkableLayer="Ground", obstacleLayers=["Decors"]),
                children=[node("Steps", children=steps)] + scenery)


def maps():
    return [map_template(i, layout, THEMES[i % len(THEMES)]) for i, layout in enumerate(LAYOUTS)]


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
