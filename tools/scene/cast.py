"""Level pieces that the level data places and no other module builds.

  Enemies/MountedEnemy.json, Animators/MountedEnemy.json   a fighter riding a boar (its controller
                                                           is the enemy's, raised to the saddle)
  Animators/Mount.json                                     the boar: standing, then galloping on "Walk"
  Props/BossDoor.json                                      the barred gate in front of a boss
  Props/Storehouse.json                                    a shed whose doors a floor button opens
  Props/Banner.json                                        a clan banner that unfurls when the level is built
"""

import copy

import enemies
import props
from levels import mesh
from model import AssetRef, NodeRef, comp, node, set_layer

MOUNTED = "MountedEnemy"
MOUNTED_CONTROLLER = "Animators/MountedEnemy"
MOUNT_CONTROLLER = "Animators/Mount"
SADDLE = 0.75  # the rider's hips sit this much higher than a fighter's on foot

MOUNTED_KIND = enemies.Kind(MOUNTED, "#3A2A44", "#D7263D", "#E2B894", speed=2.6, coins=4)
BOAR_HIDE = "#5A3E2A"
BOAR_TUSK = "#F4EFE4"


# ---- the mounted fighter -------------------------------------------------------------------

BOAR_LEGS = (("LegFL", (-0.22, 0.3, 0.45)), ("LegFR", (0.22, 0.3, 0.45)),
             ("LegBL", (-0.22, 0.3, -0.45)), ("LegBR", (0.22, 0.3, -0.45)))


def boar():
    legs = [mesh(name, "Capsule", (0.16, 0.6, 0.16), BOAR_HIDE, position) for name, position in BOAR_LEGS]
    return node("Mount", comp("Animator", controller=AssetRef(MOUNT_CONTROLLER)), children=[
        mesh("Body", "Capsule", (0.7, 1.5, 0.7), BOAR_HIDE, (0, 0.8, 0), rotation=(90, 0, 0)),
        mesh("Head", "Sphere", (0.5, 0.45, 0.55), BOAR_HIDE, (0, 0.85, 0.85)),
        mesh("Snout", "Cylinder", (0.22, 0.12, 0.22), "#3A2818", (0, 0.8, 1.12), rotation=(90, 0, 0)),
        mesh("TuskL", "Cone", (0.06, 0.22, 0.06), BOAR_TUSK, (-0.12, 0.72, 1.05), rotation=(-60, 0, 0)),
        mesh("TuskR", "Cone", (0.06, 0.22, 0.06), BOAR_TUSK, (0.12, 0.72, 1.05), rotation=(-60, 0, 0)),
        mesh("Saddle", "Box", (0.6, 0.12, 0.6), "#D7263D", (0, 1.18, -0.05)),
    ] + legs)


def gallop_clip():
    stride = 35
    def leg(name, phase):
        keys = [(0, stride * phase), (0.2, -stride * phase), (0.4, stride * phase)]
        return {"path": name, "rotation": [[t, a, 0, 0] for t, a in keys]}
    return {"length": 0.4, "tracks": [leg("LegFL", 1), leg("LegBR", 1), leg("LegFR", -1), leg("LegBL", -1),
                                      {"path": "Body", "position": [[0, 0, 0.8, 0], [0.2, 0, 0.9, 0], [0.4, 0, 0.8, 0]]}]}


def mount_controller():
    stand = {"length": 1.0, "tracks": [{"path": "Head", "rotation": [[0, 0, 0, 0], [0.5, 8, 0, 0], [1.0, 0, 0, 0]]}]}
    return {"name": "Mount", "parameters": [{"name": "Walk", "type": "trigger"}], "defaultState": "Stand",
            "states": [{"name": "Stand", "clip": stand, "loop": True,
                        "transitions": [{"to": "Gallop", "conditions": [{"parameter": "Walk"}], "duration": 0.1}]},
                       {"name": "Gallop", "clip": gallop_clip(), "loop": True}]}


def raised(track):
    if track.get("path") == enemies.HIPS and "position" in track:
        track["position"] = [[t, x, round(y + SADDLE, 3), z] for t, x, y, z in track["position"]]
    return track


def mounted_controller():
    """The fighter's own clips, with the hips kept in the saddle."""
    tree = copy.deepcopy(enemies.controller())
    tree["name"] = MOUNTED
    for state in tree["states"]:
        state["clip"]["tracks"] = [raised(track) for track in state["clip"]["tracks"]]
    return tree


def mounted_enemy():
    root = enemies.enemy(MOUNTED_KIND)
    hips = bosses_find(root, enemies.HIPS)
    hips["position"][1] = round(hips["position"][1] + SADDLE, 3)
    mount = set_layer(boar(), enemies.ENEMY_LAYER)
    root["children"].insert(0, mount)
    for component in root["components"]:
        if component["type"] == "Enemy":
            component["mount"] = NodeRef(mount)
            component["objectsToDisappear"] = [NodeRef(mount)]
        elif component["type"] == "Animator":
            component["controller"] = AssetRef(MOUNTED_CONTROLLER)
        elif component["type"] == "CapsuleCollider":
            component.update(height=2.2, center=[0, 1.4, 0], radius=0.55)
        elif component["type"] == "NavMeshAgent":
            component["radius"] = 0.6
    return root


def bosses_find(tree, name):
    if tree.get("name") == name:
        return tree
    for child in tree.get("children", []):
        found = bosses_find(child, name)
        if found:
            return found
    return None


# ---- doors ---------------------------------------------------------------------------------

IRON = "#3A3F4A"
LACQUER = "#8A1B1B"
GOLD = "#F5B820"


def wing(name, side, color, height):
    """A door wing hinged at its outer edge: the node is the hinge, the panel hangs inward."""
    return node(name, position=(side * 1.6, 0, 0), children=[
        mesh("Panel", "Box", (1.55, height, 0.18), color, (-side * 0.8, height / 2, 0)),
        mesh("Stud", "Sphere", (0.16, 0.16, 0.1), GOLD, (-side * 1.3, height * 0.55, -0.12)),
    ])


def boss_door():
    """A tall gate with a padlock across its middle; the stage's boss waits behind it. No
    collider: it holds the stage until it has opened, it does not stop anyone."""
    left, right = wing("DoorLeft", -1, LACQUER, 3.6), wing("DoorRight", 1, LACQUER, 3.6)
    lock = node("Lock", position=(0, 1.9, -0.25), children=[
        mesh("Body", "Box", (0.6, 0.5, 0.2), GOLD, emission="#5A4010"),
        mesh("Shackle", "Cylinder", (0.36, 0.1, 0.36), IRON, (0, 0.3, 0), rotation=(90, 0, 0)),
    ])
    frame = [mesh("PostL", "Box", (0.4, 4.4, 0.4), IRON, (-3.4, 2.2, 0)),
             mesh("PostR", "Box", (0.4, 4.4, 0.4), IRON, (3.4, 2.2, 0)),
             mesh("Roof", "Box", (8.0, 0.4, 0.9), LACQUER, (0, 4.5, 0)),
             mesh("Skull", "Sphere", (0.5, 0.5, 0.4), BOAR_TUSK, (0, 4.5, -0.45))]
    return props.prop(node("BossDoor", comp("BossDoor", lockModel=NodeRef(lock), doorLeft=NodeRef(left),
                                            doorRight=NodeRef(right)),
                           children=[left, right, lock] + frame))


def storehouse():
    """A shed beside the path. Its doors (the Door's first two children) open when a power
    presses the floor button in front of it; a coin crate waits inside."""
    left, right = wing("WingLeft", -1, "#6B4424", 2.2), wing("WingRight", 1, "#6B4424", 2.2)
    door = node("Doors", comp("Door"), position=(0, 0, 1.6), children=[left, right])
    shed = [mesh("Back", "Box", (3.6, 2.6, 0.2), props.WOOD_DARK, (0, 1.3, -1.6)),
            mesh("SideL", "Box", (0.2, 2.6, 3.2), props.WOOD_DARK, (-1.8, 1.3, 0)),
            mesh("SideR", "Box", (0.2, 2.6, 3.2), props.WOOD_DARK, (1.8, 1.3, 0)),
            mesh("Roof", "Box", (4.2, 0.25, 3.8), LACQUER, (0, 2.7, 0))]
    inside = props.instance(props.path_of("CoinCrate"), "CoinCrate", position=(0, 0, -0.3))
    button = props.instance(props.path_of("FloorButton"), "FloorButton", position=(0, 0, 3.4))
    button["overrides"] = [{"path": "", "component": "Btn",
                            "fields": {"onInteract": [{"target": NodeRef(door), "component": "Door",
                                                       "operation": "Open", "argument": None}]}}]
    return props.prop(node("Storehouse", children=[door] + shed + [inside, button]))


def banner(color=LACQUER):
    """A clan banner on a pole; the cloth unrolls to full length once the level is built."""
    cloth = mesh("Cloth", "Box", (0.9, 1.8, 0.05), color, (0, 3.0, 0.1), scale=(1, 0.05, 1))
    cloth["components"].append(comp("RunTimeScale", finalScale=[1, 1, 1], delay=0.3, duration=1.2))
    return props.prop(node("Banner", children=[
        mesh("Pole", "Cylinder", (0.1, 4.2, 0.1), "#2A2030", (0, 2.1, 0)),
        mesh("Knob", "Sphere", (0.2, 0.2, 0.2), GOLD, (0, 4.25, 0)),
        cloth,
    ]))


def files():
    return {
        enemies.template_path(MOUNTED) + ".json": ("prefab", mounted_enemy()),
        MOUNTED_CONTROLLER + ".json": ("json", mounted_controller()),
        MOUNT_CONTROLLER + ".json": ("json", mount_controller()),
        props.path_of("BossDoor") + ".json": ("prefab", boss_door()),
        props.path_of("Storehouse") + ".json": ("prefab", storehouse()),
        props.path_of("Banner") + ".json": ("prefab", banner()),
    }
