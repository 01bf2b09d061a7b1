"""Captives: the hostage a stage's guards hold, the cage of allied fighters, and where the
shipped maps put them.

  Props/Hostage.json, Animators/Hostage.json   a villager in a straw hat who calls for help
  Props/Cage.json                              a barred cage with a door, a padlock and a "help" sign
  Enemies/Ally.json, Animators/Ally.json       a fighter in white who joins the ninja once freed
  Sounds/Effects/HostageHelp.json              the hostage's cry

Neither a hostage nor a cage goes under a stage node: a stage is cleared when only its landing
point is left, and a freed hostage or an open cage stays where it is. They stand in a
"Captives" node beside the map's stages; the hostage's guards are ordinary enemies of the stage.

CAPTIVE_STAGES says which stage of which map holds what; add_captives() puts them into a map
template. Both are kept apart from the map layouts so that they can move with the level data.
"""

import math

import enemies
from levels import mesh
from model import AssetRef, NodeRef, comp, node, set_layer
from skills import particles
from ui import CENTER, rect

HOSTAGE = "Props/Hostage"
CAGE = "Props/Cage"
ALLY = "Enemies/Ally"
HOSTAGE_CONTROLLER = "Animators/Hostage"
ALLY_CONTROLLER = "Animators/Ally"
HELP_KEY = "HOSTAGE_HELP"

# A villager, not a fighter: light kimono, sash, bare face under a wide straw hat, no sword.
KIMONO = "#4FB3A9"
SASH = "#F28CB1"
SKIN = "#F1CDA8"
STRAW = "#E3C06A"
HAIR = "#2A1E16"
BLEND = 0.12

ALLY_KIND = enemies.Kind("Ally", "#E9E2D0", "#3B7BE8", "#E8C29E", speed=2.0)

# Sign bubbles: canvas units and their size in the world.
BUBBLE_SIZE = (260, 110)
BUBBLE_SCALE = 0.006


# ---- the hostage ---------------------------------------------------------------------------

# name, mesh kind, size, position under the hips, colour
HOSTAGE_PARTS = (
    ("Robe", "Cylinder", (0.56, 0.95, 0.46), (0, -0.15, 0), KIMONO),
    ("Sash", "Cylinder", (0.6, 0.12, 0.5), (0, 0.08, 0), SASH),
    ("Chest", "Capsule", (0.46, 0.6, 0.36), (0, 0.35, 0), KIMONO),
    ("ArmL", "Capsule", (0.14, 0.55, 0.14), (-0.32, 0.3, 0.02), KIMONO),
    ("ArmR", "Capsule", (0.14, 0.55, 0.14), (0.32, 0.3, 0.02), KIMONO),
)
HEAD_PARTS = (
    ("Face", "Sphere", (0.38, 0.4, 0.38), (0, 0, 0), SKIN),
    ("Hair", "Sphere", (0.4, 0.22, 0.4), (0, 0.1, -0.04), HAIR),
    ("Hat", "Cone", (0.95, 0.25, 0.95), (0, 0.26, 0), STRAW),
    ("EyeL", "Sphere", (0.06, 0.06, 0.03), (-0.08, 0.03, 0.18), HAIR),
    ("EyeR", "Sphere", (0.06, 0.06, 0.03), (0.08, 0.03, 0.18), HAIR),
)
HIPS_HEIGHT = 0.9
HEAD_HEIGHT = 0.78  # above the hips


def hostage_body():
    head = node("Head", comp("LookAtConstraint", sources=[]), position=(0, HEAD_HEIGHT, 0), children=[
        mesh(name, shape, size, color, position) for name, shape, size, position, color in HEAD_PARTS])
    parts = [mesh(name, shape, size, color, position) for name, shape, size, position, color in HOSTAGE_PARTS]
    return node("Model", children=[node("Hips", position=(0, HIPS_HEIGHT, 0), children=parts + [head])])


def hostage_pieces():
    """The pre-cut pieces the hostage's breakable prop throws when a power hurts it."""
    pieces = [mesh("Piece" + name, shape, size, color, (x, y + HIPS_HEIGHT, z))
              for name, shape, size, (x, y, z), color in HOSTAGE_PARTS]
    pieces += [mesh("Piece" + name, shape, size, color, (x, y + HIPS_HEIGHT + HEAD_HEIGHT, z))
               for name, shape, size, (x, y, z), color in HEAD_PARTS[:3]]
    return node("Pieces", active=False, children=pieces)


def sign_bubble(name, key, strings, height, color="#FFFFFF", text_color="#D7263D", active=None):
    """A small world-space board with a localised word that keeps facing the camera (the holder
    turns to the camera; the board inside is turned round, so that its text reads the right way)."""
    board = node("Board", comp("Canvas", renderMode="WorldSpace"),
                 comp("UiRect", anchorMin=list(CENTER), anchorMax=list(CENTER), pivot=list(CENTER),
                      anchoredPosition=[0, 0], sizeDelta=list(BUBBLE_SIZE)),
                 comp("Image", sprite="Pictures/Panel", color=color),
                 rotation=(0, 180, 0), scale=(BUBBLE_SCALE,) * 3, children=[
                     node("Text", rect(CENTER, (0, 0), BUBBLE_SIZE),
                          comp("Text", text=strings.english(key), fontSize=64, color=text_color, bold=True),
                          comp("LocalizedText", key=key)),
                 ])
    return set_layer(node(name, comp("LookAtCam"), position=(0, height, 0), active=active, children=[board]),
                     "Default")


def hostage(strings):
    model = hostage_body()
    bubble = sign_bubble("Bubble", HELP_KEY, strings, 2.35)
    mutation = enemies.mutated_form()
    run_spot = node("RunSpot", position=(0, 0, 0))
    root = node("Hostage",
                comp("DestructibleObjet", objectsToHide=[NodeRef(model)]),
                comp("Hostage", runSpot=NodeRef(run_spot), Bubble=NodeRef(bubble), enemies=[],
                     Mutation=NodeRef(mutation)),
                comp("NavMeshAgent", enabled=False, speed=3.0, acceleration=16.0, angularSpeed=540.0,
                     stoppingDistance=0.0, radius=0.35, height=1.7),
                comp("Animator", controller=AssetRef(HOSTAGE_CONTROLLER)),
                comp("Rigidbody", isKinematic=True, useGravity=False, mass=60.0),
                comp("CapsuleCollider", isTrigger=True, radius=0.4, height=1.7, center=[0, 0.9, 0]),
                children=[hostage_pieces(), model, bubble, mutation, run_spot])
    return set_layer(root, "Default")


def hips(keys_position=None, keys_rotation=None):
    track = {"path": "Model/Hips"}
    if keys_position:
        track["position"] = [[round(t, 3), x, round(HIPS_HEIGHT + y, 3), z] for t, (x, y, z) in keys_position]
    if keys_rotation:
        track["rotation"] = [[round(t, 3)] + list(r) for t, r in keys_rotation]
    return track


def arm(side, keys):
    return {"path": "Model/Hips/Arm" + side, "rotation": [[round(t, 3)] + list(r) for t, r in keys]}


def call_clip():
    """Both arms up, calling out: the cry starts here and then repeats by itself."""
    return {"length": 1.0, "events": [{"time": 0.1, "operation": "AskForHelp"}], "tracks": [
        arm("L", [(0, (0, 0, 0)), (0.3, (0, 0, -150)), (1.0, (0, 0, -150))]),
        arm("R", [(0, (0, 0, 0)), (0.3, (0, 0, 150)), (1.0, (0, 0, 150))]),
        hips(keys_position=[(0, (0, 0, 0)), (0.3, (0, 0.08, 0)), (1.0, (0, 0, 0))]),
    ]}


def wave_clip():
    return {"length": 1.2, "tracks": [
        arm("L", [(0, (0, 0, -150)), (0.3, (0, 0, -120)), (0.6, (0, 0, -160)), (0.9, (0, 0, -120)),
                  (1.2, (0, 0, -150))]),
        arm("R", [(0, (0, 0, 150)), (0.3, (0, 0, 160)), (0.6, (0, 0, 120)), (0.9, (0, 0, 160)),
                  (1.2, (0, 0, 150))]),
        hips(keys_position=[(0, (0, 0, 0)), (0.6, (0, 0.06, 0)), (1.2, (0, 0, 0))]),
    ]}


def run_clip():
    return {"length": 0.5, "tracks": [
        hips(keys_position=[(0, (0, 0, 0)), (0.125, (0, 0.06, 0)), (0.25, (0, 0, 0)), (0.375, (0, 0.06, 0)),
                            (0.5, (0, 0, 0))], keys_rotation=[(0, (10, 0, 0)), (0.5, (10, 0, 0))]),
        arm("L", [(0, (-50, 0, 0)), (0.25, (50, 0, 0)), (0.5, (-50, 0, 0))]),
        arm("R", [(0, (50, 0, 0)), (0.25, (-50, 0, 0)), (0.5, (50, 0, 0))]),
    ]}


def free_clip():
    """Saved: little hops of joy with the arms thrown up."""
    return {"length": 0.8, "tracks": [
        hips(keys_position=[(0, (0, 0, 0)), (0.2, (0, 0.25, 0)), (0.4, (0, 0, 0)), (0.8, (0, 0, 0))]),
        arm("L", [(0, (0, 0, -30)), (0.2, (0, 0, -170)), (0.4, (0, 0, -30)), (0.8, (0, 0, -30))]),
        arm("R", [(0, (0, 0, 30)), (0.2, (0, 0, 170)), (0.4, (0, 0, 30)), (0.8, (0, 0, 30))]),
    ]}


def hostage_controller():
    run = {"to": "Run", "conditions": [{"parameter": "Run"}], "duration": BLEND}
    free = {"to": "Free", "conditions": [{"parameter": "Free"}], "duration": BLEND}
    states = [
        {"name": "Call", "clip": call_clip(),
         "transitions": [free, run, {"to": "Wave", "exitTime": 1, "duration": BLEND}]},
        {"name": "Wave", "clip": wave_clip(), "loop": True, "transitions": [free, run]},
        {"name": "Run", "clip": run_clip(), "loop": True, "transitions": [free]},
        {"name": "Free", "clip": free_clip(), "loop": True},
    ]
    parameters = [{"name": "Run", "type": "trigger"}, {"name": "Free", "type": "trigger"}]
    return {"name": "Hostage", "parameters": parameters, "defaultState": "Call", "states": states}


# ---- the allies and their cage -------------------------------------------------------------

def on_the_ninjas_side(tree):
    """The ninja's own powers pass through the allies (the "Player" layer ignores them) and its
    aim looks past them."""
    if tree.get("layer") == enemies.ENEMY_LAYER:
        tree["layer"] = "Player"
    for child in tree.get("children", []):
        on_the_ninjas_side(child)
    return tree


def ally():
    """An enemy template that fights the enemies: no ki, white and blue, aggro on the enemies."""
    root = on_the_ninjas_side(enemies.enemy(ALLY_KIND))
    root["children"] = [c for c in root["children"] if c["name"] != "KiGenerator"]
    for component in root["components"]:
        if component["type"] == "AggroBehaviour":
            component["focus"] = "Enemies"
        if component["type"] == "Animator":
            component["controller"] = AssetRef(ALLY_CONTROLLER)
    return root


def help_clip():
    """Hands on the bars, shaking them."""
    return {"length": 0.8, "tracks": [
        enemies.swing("ArmL", [(0, (-80, 0, 0)), (0.2, (-95, 0, 0)), (0.4, (-80, 0, 0)), (0.6, (-95, 0, 0)),
                               (0.8, (-80, 0, 0))]),
        enemies.swing("ArmR", [(0, (-95, 0, 0)), (0.2, (-80, 0, 0)), (0.4, (-95, 0, 0)), (0.6, (-80, 0, 0)),
                               (0.8, (-95, 0, 0))]),
    ]}


def ally_controller():
    """The enemies' controller, with the caged pose and the bow they end when they join in."""
    result = enemies.controller()
    result["name"] = "Ally"
    result["parameters"] += [{"name": "Help", "type": "bool", "default": False},
                             {"name": "SpeedMultiplier", "type": "float", "default": 1.0}]
    states = {s["name"]: s for s in result["states"]}
    states["Idle"]["transitions"].insert(0, {"to": "Help", "conditions": [enemies.when("Help", True)],
                                             "duration": BLEND})
    states["Thanks"]["transitions"].append({"to": "Idle", "conditions": [enemies.when("Thanks", False)],
                                            "duration": BLEND})
    result["states"].append({"name": "Help", "clip": help_clip(), "loop": True, "transitions": [
        {"to": "Idle", "conditions": [enemies.when("Help", False)], "duration": BLEND}]})
    return result


CAGE_W, CAGE_D, CAGE_H = 3.6, 2.4, 2.4
BAR = "#3A3F4A"
LOCK_GOLD = "#F5B820"


def bars(name, length, axis, count, position):
    """A row of vertical bars along x or z, centred on `position`."""
    x0, y0, z0 = position
    result = []
    for k in range(count):
        offset = -length / 2 + length * (k + 0.5) / count
        x, z = (x0 + offset, z0) if axis == "x" else (x0, z0 + offset)
        result.append(mesh("%s%d" % (name, k), "Cylinder", (0.08, CAGE_H, 0.08), BAR, (round(x, 3), y0, round(z, 3))))
    return result


def padlock():
    """The lock on the door: whole until broken, then its hidden broken parts fall away."""
    parts = [("ShackleL", "Box", (0.06, 0.24, 0.06), (-0.09, 0.18, 0)),
             ("ShackleR", "Box", (0.06, 0.24, 0.06), (0.09, 0.18, 0)),
             ("BodyL", "Box", (0.16, 0.3, 0.12), (-0.085, 0, 0)),
             ("BodyR", "Box", (0.16, 0.3, 0.12), (0.085, 0, 0))]
    pieces = []
    for name, shape, size, position in parts:
        piece = mesh(name, shape, size, LOCK_GOLD, position, emission="#7A5A10")
        piece["components"] += [comp("MeshCollider", convex=False), comp("Rigidbody", isKinematic=True, useGravity=False)]
        pieces.append(piece)
    broken = node("Broken", active=False, children=pieces)
    lock = mesh("Padlock", "Box", (0.34, 0.3, 0.14), LOCK_GOLD, emission="#7A5A10",
                position=(CAGE_W - 0.3, 1.1, 0.1), children=[broken])
    lock["children"].append(mesh("Shackle", "Cylinder", (0.22, 0.08, 0.22), "#C8CCD6", (0, 0.2, 0), rotation=(90, 0, 0)))
    return lock


def cage(strings):
    allies_parent = node("Allies", children=[
        {"prefab": ALLY, "name": "Ally%d" % k, "position": [x, 0, 0], "rotation": [0, 0, 0]}
        for k, x in enumerate((-0.9, 0.0, 0.9))])
    destinations = node("Destinations", children=[
        node("Spot%d" % k, position=position) for k, position in enumerate(((-1.8, 0, 3.2), (0, 0, 3.8), (1.8, 0, 3.2)))])
    # The door hinges on its left post: its bars and the padlock hang to its right.
    door = node("Door", position=(-CAGE_W / 2, 0, CAGE_D / 2), children=bars("DoorBar", CAGE_W, "x", 8, (CAGE_W / 2, CAGE_H / 2, 0)) + [
        mesh("DoorTop", "Box", (CAGE_W, 0.1, 0.1), BAR, (CAGE_W / 2, CAGE_H - 0.05, 0)),
        mesh("DoorMid", "Box", (CAGE_W, 0.08, 0.08), BAR, (CAGE_W / 2, 1.1, 0)),
        padlock()])
    lock = door["children"][-1]
    frame = node("Frame", children=[
        mesh("Floor", "Box", (CAGE_W + 0.2, 0.12, CAGE_D + 0.2), "#5A4A3A", (0, 0.06, 0)),
        mesh("Roof", "Box", (CAGE_W + 0.3, 0.14, CAGE_D + 0.3), "#4A3A2A", (0, CAGE_H + 0.07, 0)),
    ] + bars("BackBar", CAGE_W, "x", 8, (0, CAGE_H / 2, -CAGE_D / 2))
      + bars("LeftBar", CAGE_D, "z", 5, (-CAGE_W / 2, CAGE_H / 2, 0))
      + bars("RightBar", CAGE_D, "z", 5, (CAGE_W / 2, CAGE_H / 2, 0)))
    sign = sign_bubble("HelpSign", HELP_KEY, strings, CAGE_H + 0.9, color="#FFF4DC")
    set_layer(frame, "Default")
    set_layer(door, "Default")
    return node("Cage",
                comp("Cage", _frontDoor=NodeRef(door), _lock=NodeRef(lock), _alliesParent=NodeRef(allies_parent),
                     _destinationsParent=NodeRef(destinations), canvas=NodeRef(sign)),
                comp("Rigidbody", isKinematic=True, useGravity=False),
                comp("BoxCollider", isTrigger=True, size=[CAGE_W, CAGE_H, CAGE_D], center=[0, CAGE_H / 2, 0]),
                layer="Default", children=[frame, door, allies_parent, destinations, sign])


def help_cry():
    """A rising two-note call: "he-elp!"."""
    def tone(start, low, high):
        return {"wave": "triangle", "start": start, "frequency": low, "frequencyEnd": high, "duration": 0.22,
                "sweepTime": 0.18, "envelope": {"attack": 0.01, "decay": 0.08, "sustain": 0.6, "release": 0.08}}
    return {"description": "A hostage's cry for help.", "volume": 0.8,
            "layers": [tone(0.0, 520, 640), tone(0.26, 660, 880),
                       {"wave": "noise", "duration": 0.4, "volume": 0.08, "seed": 11,
                        "envelope": {"attack": 0.02, "decay": 0.2, "sustain": 0.3, "release": 0.1},
                        "filter": {"type": "bandpass", "cutoff": 1800, "resonance": 1.0}}]}


def files(strings):
    return {
        HOSTAGE + ".json": ("prefab", hostage(strings)),
        HOSTAGE_CONTROLLER + ".json": ("json", hostage_controller()),
        CAGE + ".json": ("prefab", cage(strings)),
        ALLY + ".json": ("prefab", ally()),
        ALLY_CONTROLLER + ".json": ("json", ally_controller()),
        "Sounds/Effects/HostageHelp.json": ("json", help_cry()),
    }


# ---- where the shipped maps hold captives --------------------------------------------------

# (map index, stage index): what the stage holds, placed as (sideways, ahead) from its landing
# point in its facing. A hostage stands behind its guards, in sight of the ninja, and runs aside
# when they start; a cage stands beside the stage, door to the path.
# The cage comes first (level 4: its allies help), the hostage once the player aims well (level 7).
CAPTIVE_STAGES = {
    (3, 1): {"cage": (4.0, 17.0)},
    (6, 1): {"hostage": (-3.5, 20.0), "runSpot": (-9.0, 20.0)},
}


def stage_frame(layout_entry):
    x, z, yaw = layout_entry
    turn = math.radians(yaw)
    forward = (math.sin(turn), math.cos(turn))
    right = (math.cos(turn), -math.sin(turn))

    def place(side, ahead):
        return [round(x + side * right[0] + ahead * forward[0], 3), 0, round(z + side * right[1] + ahead * forward[1], 3)]
    return place, yaw


def add_captives(template, map_index, layout):
    """Adds the captives of CAPTIVE_STAGES to a map template (after its stages have their enemies);
    the hostage's guards are the enemies of its stage."""
    captives = []
    stages = template["children"][0]["children"]
    for (index, stage_index), plan in sorted(CAPTIVE_STAGES.items()):
        if index != map_index or stage_index >= len(stages):
            continue
        place, yaw = stage_frame(layout[stage_index])
        stage = stages[stage_index]
        facing = [0, (yaw + 180) % 360, 0]  # turned towards the landing point
        if "hostage" in plan:
            guards = [c for c in stage["children"] if c.get("prefab", "").startswith("Enemies/")]
            spot = node("HostageSpot%d" % stage_index, position=place(*plan["runSpot"]))
            captives.append(spot)
            captives.append(node("Hostage%d" % stage_index,
                                 comp("GenerateHostage", enemies=[NodeRef(g) for g in guards],
                                      template=AssetRef(HOSTAGE), spot=NodeRef(spot)),
                                 position=place(*plan["hostage"]), rotation=facing))
        if "cage" in plan:
            captives.append({"prefab": CAGE, "name": "Cage%d" % stage_index, "position": place(*plan["cage"]),
                             "rotation": [0, (yaw - 90) % 360, 0]})
    if captives:
        template["children"].append(node("Captives", children=captives))
    return template
