"""The enemies: their templates, their shared animator controller, the effects their deaths and
reactions show, and the enemies each stage of a map holds.

  Enemies/<Kind>.json       one template per kind of enemy (a plain ninja, an armoured one, a quick one)
  Animators/Enemy.json      the controller every enemy plays: idle, run, attack, hit, bumped, thanks
  Fx/Charm.json, Fx/SmallBurn.json, Fx/SmallIce.json, Fx/SmallThunder.json   effects by catalogue name
  Prefabs/Skeleton.json     the skeleton a lightning strike shows for a moment

An enemy is a kinematic body with a trigger capsule on the "Enemy" layer (powers hurt it through
the trigger, aim rays look for the layer), walked by its navigation agent. Its intact body hangs
under "mixamorig:Hips" (aimed at by the ninja); the fragments under "Fracture" stay hidden until
it breaks. The capsule starts a little above the feet, so that a bumped body, no longer a
trigger, leaves the ground before it can hit anything.
"""

import math

import ki
from levels import mesh
from model import AssetRef, NodeRef, comp, node, set_layer
from skills import particles

ENEMY_LAYER = "Enemy"
ENEMY_TAG = "Enemy"
FRAGMENT_TAG = "Fract"  # props and the coin mosquito react to falling pieces by this tag
CONTROLLER = "Animators/Enemy"
BODY_MASS = 200.0       # the bump's push (a force over one physics step) throws it about 24 units a second
BLEND = 0.12


# ---- kinds ---------------------------------------------------------------------------------

class Kind:
    """The look and tuning of one kind of enemy."""

    def __init__(self, name, suit, trim, skin, speed, armored=False, scale=1.0, coins=0):
        self.name, self.suit, self.trim, self.skin = name, suit, trim, skin
        self.speed, self.armored, self.scale = speed, armored, scale
        self.coins = coins  # thrown when it breaks apart


KINDS = {
    "NinjaEnemy": Kind("NinjaEnemy", "#3A3A44", "#9E1B2C", "#E2B894", speed=1.6, coins=2),
    "ArmoredEnemy": Kind("ArmoredEnemy", "#4A3A2A", "#C08A50", "#D9A877", speed=1.3, armored=True, scale=1.1, coins=4),
    "QuickEnemy": Kind("QuickEnemy", "#2F4F6B", "#F5B820", "#E8C29E", speed=2.2, scale=0.9, coins=3),
}
ARMOR_STEEL = "#8A8F99"


def template_path(kind_name):
    return "Enemies/" + kind_name


# ---- the body ------------------------------------------------------------------------------

# The parts of the intact body under the hips (feet at the enemy's origin, hips 0.95 up):
# name, mesh kind, size, local position, rotation, colour key.
BODY_PARTS = (
    ("Torso", "Capsule", (0.5, 0.8, 0.38), (0, 0.22, 0), None, "suit"),
    ("Belt", "Cylinder", (0.54, 0.08, 0.42), (0, -0.06, 0), None, "trim"),
    ("Head", "Sphere", (0.42, 0.42, 0.42), (0, 0.78, 0), None, "suit"),
    ("Face", "Box", (0.3, 0.1, 0.06), (0, 0.8, 0.19), None, "skin"),
    ("Band", "Cylinder", (0.45, 0.06, 0.45), (0, 0.9, 0), None, "trim"),
    ("ArmL", "Capsule", (0.15, 0.58, 0.15), (-0.34, 0.25, 0.02), (0, 0, -10), "suit"),
    ("ArmR", "Capsule", (0.15, 0.58, 0.15), (0.34, 0.25, 0.02), (0, 0, 10), "suit"),
    ("LegL", "Capsule", (0.22, 0.78, 0.22), (-0.12, -0.52, 0), None, "suit"),
    ("LegR", "Capsule", (0.22, 0.78, 0.22), (0.12, -0.52, 0), None, "suit"),
)
HIPS_HEIGHT = 0.95


def colors_of(kind):
    return {"suit": kind.suit, "trim": kind.trim, "skin": kind.skin}


def hips(kind, armor_pieces):
    colors = colors_of(kind)
    parts = [mesh(name, shape, size, colors[key], position, rotation=rotation)
             for name, shape, size, position, rotation, key in BODY_PARTS]
    arm_r = next(p for p in parts if p["name"] == "ArmR")
    arm_r["children"] = [mesh("Sword", "Box", (0.05, 0.05, 0.8), "#B8BCC8", (0, -0.28, 0.3), rotation=(10, 0, 0))]
    return node("mixamorig:Hips", position=(0, HIPS_HEIGHT, 0), children=parts + armor_pieces)


# Armour worn while the enemy is armoured: name, mesh kind, size, position under the hips.
ARMOR_PARTS = (
    ("Helmet", "Sphere", (0.5, 0.34, 0.5), (0, 0.9, 0)),
    ("Breastplate", "Box", (0.6, 0.5, 0.48), (0, 0.28, 0.01)),
    ("PauldronL", "Sphere", (0.26, 0.18, 0.26), (-0.34, 0.52, 0)),
    ("PauldronR", "Sphere", (0.26, 0.18, 0.26), (0.34, 0.52, 0)),
)


def armor_worn():
    # Hidden until the enemy starts: it shows its armour then.
    return [mesh(name, shape, size, ARMOR_STEEL, position, active=False) for name, shape, size, position in ARMOR_PARTS]


def loose_piece(name, shape, size, color, position, rotation=None):
    """A hidden piece that physics takes over when it is thrown: a hull collider from its mesh."""
    piece = mesh(name, shape, size, color, position, rotation=rotation, active=False)
    piece["components"].append(comp("MeshCollider", convex=True))
    piece["tag"] = FRAGMENT_TAG
    return piece


def armor_fragments():
    """The armour's pieces, thrown when the armour breaks (the code gives them their bodies)."""
    return [loose_piece("Frag" + name, shape, size, ARMOR_STEEL, (x, y + HIPS_HEIGHT, z))
            for name, shape, size, (x, y, z) in ARMOR_PARTS]


def fracture(kind):
    """The death break-up: one piece per body part, where that part stands, and a few chips."""
    colors = colors_of(kind)
    pieces = [loose_piece("Frag" + name, shape, size, colors[key], (x, y + HIPS_HEIGHT, z), rotation)
              for name, shape, size, (x, y, z), rotation, key in BODY_PARTS]
    for index in range(4):
        angle = index * math.pi / 2
        position = (round(0.2 * math.cos(angle), 3), 1.1 + 0.12 * index, round(0.2 * math.sin(angle), 3))
        pieces.append(loose_piece("Chip%d" % index, "Box", (0.14, 0.12, 0.1), colors["suit"], position,
                                  rotation=(15 * index, 30 * index, 0)))
    return node("Fracture", children=pieces)


def coin_burst(count):
    """The enemy's coins, thrown when the fragment holding it shows."""
    return node("Coins", comp("CoinGenerator", nbCoins=count, range=[60.0, 160.0, 60.0], coin=AssetRef("Props/Coin")))


def paralysis_effects():
    """One electric cage per paralysis level; the paralysis power shows the one of its level: a
    glowing shell round the body, bars of light about it, a ring at its feet and big sparks, so a
    held enemy reads as held at phone size."""
    def cage(level):
        r = 0.62 + 0.08 * level
        bars = [mesh("Bar%d" % k, "Box", (0.07, 2.0, 0.07), "#FFF27AD0",
                     (round(r * math.sin(2 * math.pi * k / 6), 3), 0.0, round(r * math.cos(2 * math.pi * k / 6), 3)),
                     rotation=(0, 0, 8 if k % 2 else -8), emission="#FFF27A") for k in range(6)]
        return [
            mesh("Shell", "Sphere", (1.25 + 0.1 * level, 2.2, 1.25 + 0.1 * level), "#7FE8FF40", emission="#7FE8FF"),
            mesh("Ring", "Cylinder", (1.6 + 0.2 * level, 0.06, 1.6 + 0.2 * level), "#F5E04AB0", (0, -0.95, 0),
                 emission="#F5E04A"),
            mesh("Halo", "Cylinder", (1.1 + 0.1 * level, 0.05, 1.1 + 0.1 * level), "#F5E04AB0", (0, 1.05, 0),
                 emission="#F5E04A"),
        ] + bars + [
            particles("Sparks", "#FFF59A", rate=30 + 15 * level, radius=0.7 + 0.1 * level, speed=(0.4, 1.4),
                      size=(0.14, 0.28), lifetime=(0.15, 0.35)),
        ]
    return [node("FxParalysis%d" % level, active=False, position=(0, 1.0, 0), children=cage(level))
            for level in range(3)]


def charm_marker():
    return node("FxCharm", active=False, position=(0, 2.15, 0), children=[
        mesh("HeartL", "Sphere", (0.16, 0.16, 0.12), "#FF7AC8", (-0.06, 0.03, 0), emission="#FF7AC8"),
        mesh("HeartR", "Sphere", (0.16, 0.16, 0.12), "#FF7AC8", (0.06, 0.03, 0), emission="#FF7AC8"),
        mesh("HeartTip", "Cone", (0.2, 0.16, 0.12), "#FF7AC8", (0, -0.07, 0), rotation=(180, 0, 0),
             emission="#FF7AC8"),
    ])


def mutated_form():
    """What a mutation leaves behind: a plump little chicken."""
    return node("Mutation", active=False, layer="Default", children=[
        mesh("Body", "Sphere", (0.7, 0.6, 0.8), "#F4EFE4", (0, 0.4, 0)),
        mesh("Head", "Sphere", (0.34, 0.34, 0.34), "#F4EFE4", (0, 0.85, 0.28)),
        mesh("Comb", "Box", (0.06, 0.14, 0.18), "#D7263D", (0, 1.05, 0.28)),
        mesh("Beak", "Cone", (0.1, 0.16, 0.1), "#F5B820", (0, 0.85, 0.5), rotation=(90, 0, 0)),
        mesh("LegL", "Cylinder", (0.05, 0.2, 0.05), "#F5B820", (-0.12, 0.08, 0)),
        mesh("LegR", "Cylinder", (0.05, 0.2, 0.05), "#F5B820", (0.12, 0.08, 0)),
    ])


def eating_points():
    return [node("EatPoint%d" % index, position=position)
            for index, position in enumerate(((0, 1.25, 0.22), (-0.2, 1.0, 0.15), (0.2, 0.6, 0.12)))]


def enemy(kind):
    frame = hips(kind, armor_worn() if kind.armored else [])
    armor = [c for c in frame["children"] if c["name"] in {name for name, *_ in ARMOR_PARTS}]
    broken_armor = node("ArmorFrac", children=armor_fragments()) if kind.armored else None
    pieces = fracture(kind)
    if kind.coins:
        # Inside the torso's fragment: it throws the coins when the body breaks and the piece shows.
        torso = pieces["children"][0]
        torso.setdefault("children", []).append(coin_burst(kind.coins))
    paralysis = paralysis_effects()
    charm = charm_marker()
    mutation = mutated_form()
    eat = eating_points()
    fields = dict(
        isArmor=kind.armored,
        killRange=2.5,
        objectsToHide=[NodeRef(frame)],
        objectsToShow=[NodeRef(p) for p in pieces["children"]],
        eatingPoints=[NodeRef(p) for p in eat],
        fxParalysis=[NodeRef(p) for p in paralysis],
        fxCharm=NodeRef(charm),
        Mutation=NodeRef(mutation),
    )
    if kind.armored:
        fields["armor"] = [NodeRef(p) for p in armor]
        fields["armorFrac"] = [NodeRef(p) for p in broken_armor["children"]]
    root = node(kind.name,
                comp("Enemy", **fields),
                comp("AggroBehaviour", focus="Player", suicideAtEnd=False),
                comp("AgentController"),
                comp("NavMeshAgent", speed=kind.speed, acceleration=20.0, angularSpeed=540.0, stoppingDistance=0.0,
                     radius=0.4, height=1.8),
                comp("Animator", controller=AssetRef(CONTROLLER)),
                comp("Rigidbody", isKinematic=True, useGravity=False, mass=BODY_MASS, angularDrag=0.5,
                     collisionDetection="Continuous"),
                comp("CapsuleCollider", isTrigger=True, radius=0.4, height=1.7, center=[0, 1.05, 0]),
                children=[frame, pieces, broken_armor] + paralysis + [charm, mutation] + eat +
                [ki.ki_generator(ki.ORBS_PER_ENEMY)],
                tag=ENEMY_TAG, scale=(kind.scale,) * 3 if kind.scale != 1.0 else None)
    set_layer(root, ENEMY_LAYER)
    # Loose pieces and the effects are not aimed at: only the living body is on the enemy layer.
    for loose in [pieces, broken_armor, mutation, charm] + paralysis:
        if loose:
            set_layer(loose, "Default")
    return root


# ---- animator controller -------------------------------------------------------------------

# Rest pose of the parts the clips move (relative to the enemy's animator node).
HIPS = "mixamorig:Hips"


def part_path(name):
    return HIPS + "/" + name


def rest_of(name):
    for part, _, _, position, rotation, _ in BODY_PARTS:
        if part == name:
            return position, rotation or (0, 0, 0)
    raise KeyError(name)


def swing(name, keys):
    """A rotation track of one body part: (time, (x, y, z)) keys added to its rest angles."""
    _, rest = rest_of(name)
    return {"path": part_path(name),
            "rotation": [[round(t, 3)] + [round(r + d, 3) for r, d in zip(rest, delta)] for t, delta in keys]}


def hips_track(position_keys=None, rotation_keys=None):
    track = {"path": HIPS}
    if position_keys:
        track["position"] = [[round(t, 3), x, round(HIPS_HEIGHT + y, 3), z] for t, (x, y, z) in position_keys]
    if rotation_keys:
        track["rotation"] = [[round(t, 3)] + list(angles) for t, angles in rotation_keys]
    return track


def idle_clip():
    return {"length": 1.4, "tracks": [
        hips_track(position_keys=[(0, (0, 0, 0)), (0.7, (0, -0.03, 0)), (1.4, (0, 0, 0))]),
        swing("ArmL", [(0, (0, 0, 0)), (0.7, (5, 0, -4)), (1.4, (0, 0, 0))]),
        swing("ArmR", [(0, (0, 0, 0)), (0.7, (5, 0, 4)), (1.4, (0, 0, 0))]),
    ]}


def run_clip():
    stride = 40
    return {"length": 0.6, "tracks": [
        hips_track(position_keys=[(0, (0, 0, 0)), (0.15, (0, 0.05, 0)), (0.3, (0, 0, 0)), (0.45, (0, 0.05, 0)),
                                  (0.6, (0, 0, 0))],
                   rotation_keys=[(0, (12, 0, 0)), (0.6, (12, 0, 0))]),
        swing("LegL", [(0, (stride, 0, 0)), (0.3, (-stride, 0, 0)), (0.6, (stride, 0, 0))]),
        swing("LegR", [(0, (-stride, 0, 0)), (0.3, (stride, 0, 0)), (0.6, (-stride, 0, 0))]),
        swing("ArmL", [(0, (-stride, 0, 0)), (0.3, (stride, 0, 0)), (0.6, (-stride, 0, 0))]),
        swing("ArmR", [(0, (stride, 0, 0)), (0.3, (-stride, 0, 0)), (0.6, (stride, 0, 0))]),
    ]}


def killing_clip():
    """The sword raised, then brought down at the moment the blow lands (half a second in)."""
    return {"length": 0.9, "tracks": [
        swing("ArmR", [(0, (0, 0, 0)), (0.3, (-160, 0, 0)), (0.5, (-20, 0, 0)), (0.9, (0, 0, 0))]),
        swing("ArmL", [(0, (0, 0, 0)), (0.3, (-40, 0, -20)), (0.5, (10, 0, 0)), (0.9, (0, 0, 0))]),
        hips_track(rotation_keys=[(0, (0, 0, 0)), (0.3, (-8, 0, 0)), (0.5, (20, 0, 0)), (0.9, (0, 0, 0))]),
    ]}


def attacked_clip():
    """Hit: the body folds back and stays down."""
    return {"length": 0.5, "tracks": [
        hips_track(position_keys=[(0, (0, 0, 0)), (0.5, (0, -0.5, -0.3))],
                   rotation_keys=[(0, (0, 0, 0)), (0.5, (-70, 0, 0))]),
        swing("ArmL", [(0, (0, 0, 0)), (0.5, (0, 0, -60))]),
        swing("ArmR", [(0, (0, 0, 0)), (0.5, (0, 0, 60))]),
    ]}


def bumped_clip():
    """Thrown away: a tumble that keeps going."""
    return {"length": 0.6, "tracks": [
        hips_track(rotation_keys=[(0, (0, 0, 0)), (0.3, (-180, 0, 0)), (0.6, (-360, 0, 0))]),
        swing("ArmL", [(0, (0, 0, -90)), (0.6, (0, 0, -90))]),
        swing("ArmR", [(0, (0, 0, 90)), (0.6, (0, 0, 90))]),
    ]}


def thanks_clip():
    """Nothing left to chase: a bow to the ninja, again and again."""
    return {"length": 1.6, "tracks": [
        hips_track(rotation_keys=[(0, (0, 0, 0)), (0.5, (35, 0, 0)), (1.1, (35, 0, 0)), (1.6, (0, 0, 0))]),
        swing("ArmL", [(0, (0, 0, 0)), (0.5, (-30, 0, 20)), (1.6, (0, 0, 0))]),
        swing("ArmR", [(0, (0, 0, 0)), (0.5, (-30, 0, -20)), (1.6, (0, 0, 0))]),
    ]}


def when(parameter, value=None):
    condition = {"parameter": parameter}
    if value is not None:
        condition["equals"] = value
    return condition


def controller():
    """Idle until the enemy walks, then running; the attack from any state; once hit the body
    stays down (a bumped one keeps tumbling), and an enemy with nothing left to chase bows."""
    hit = {"to": "Attacked", "conditions": [when("Attacked", True)], "duration": BLEND}
    thanks = {"to": "Thanks", "conditions": [when("Thanks", True)], "duration": BLEND}
    states = [
        {"name": "Idle", "clip": idle_clip(), "loop": True,
         "transitions": [hit, thanks, {"to": "Run", "conditions": [when("Walk", True)], "duration": BLEND}]},
        {"name": "Run", "clip": run_clip(), "loop": True, "transitions": [hit, thanks]},
        {"name": "Killing", "clip": killing_clip(),
         "transitions": [hit, {"to": "Idle", "exitTime": 1, "duration": BLEND}]},
        {"name": "Attacked", "clip": attacked_clip()},
        {"name": "Bumped", "clip": bumped_clip(), "loop": True},
        {"name": "Thanks", "clip": thanks_clip(), "loop": True, "transitions": [hit]},
    ]
    parameters = [
        {"name": "Walk", "type": "bool", "default": False},
        {"name": "Killing", "type": "trigger"},
        {"name": "Attacked", "type": "bool", "default": False},
        {"name": "Bumped", "type": "trigger"},
        {"name": "Thanks", "type": "bool", "default": False},
    ]
    any_state = [{"to": "Bumped", "conditions": [when("Bumped")], "duration": 0.05},
                 {"to": "Killing", "conditions": [when("Killing")], "duration": BLEND}]
    return {"name": "Enemy", "parameters": parameters, "defaultState": "Idle", "states": states,
            "anyState": any_state}


# ---- effects by catalogue name -------------------------------------------------------------

def small_effect(name, color, spark):
    """A little trace a fragment carries away from the power that broke the enemy."""
    return node(name, children=[
        particles("Trail", color, rate=25.0, lifetime=(0.2, 0.5), speed=(0.2, 0.8), size=(0.08, 0.2), radius=0.1),
        particles("Sparks", spark, rate=0.0, looping=False, duration=0.4, lifetime=(0.2, 0.4), speed=(1, 2.5),
                  size=(0.04, 0.1), radius=0.05, bursts=[{"time": 0, "count": 8}]),
    ])


def charm_effect():
    """Hearts rising over a charmed enemy (its scale grows with the charm's level)."""
    return node("Charm", children=[
        particles("Hearts", "#FF7AC8", rate=10.0, lifetime=(0.8, 1.2), speed=(0.3, 0.7), size=(0.15, 0.3),
                  radius=0.35, gravity=-0.05),
        mesh("Glow", "Sphere", (0.5, 0.5, 0.5), "#FF7AC840", emission="#FF7AC8"),
    ])


def skeleton():
    """The flash of bones a lightning strike shows, feet at the origin like the enemy."""
    bone = "#F4F1E6"
    return node("Skeleton", children=[
        mesh("Skull", "Sphere", (0.36, 0.4, 0.38), bone, (0, 1.72, 0)),
        mesh("EyeL", "Sphere", (0.08, 0.08, 0.04), "#15112B", (-0.07, 1.74, 0.17)),
        mesh("EyeR", "Sphere", (0.08, 0.08, 0.04), "#15112B", (0.07, 1.74, 0.17)),
        mesh("Spine", "Cylinder", (0.07, 0.7, 0.07), bone, (0, 1.2, 0)),
        mesh("Ribs", "Box", (0.42, 0.34, 0.26), bone + "C0", (0, 1.3, 0)),
        mesh("Pelvis", "Box", (0.36, 0.12, 0.2), bone, (0, 0.9, 0)),
        mesh("ArmL", "Cylinder", (0.05, 0.62, 0.05), bone, (-0.3, 1.22, 0), rotation=(0, 0, -10)),
        mesh("ArmR", "Cylinder", (0.05, 0.62, 0.05), bone, (0.3, 1.22, 0), rotation=(0, 0, 10)),
        mesh("LegL", "Cylinder", (0.06, 0.85, 0.06), bone, (-0.12, 0.43, 0)),
        mesh("LegR", "Cylinder", (0.06, 0.85, 0.06), bone, (0.12, 0.43, 0)),
    ])


SMALL_EFFECTS = {
    "SmallBurn": ("#FF7A1A", "#FFD95A"),
    "SmallIce": ("#9FE7FF", "#FFFFFF"),
    "SmallThunder": ("#7FD0F5", "#FFF59A"),
}


# ---- files ---------------------------------------------------------------------------------

def files():
    result = {template_path(name) + ".json": ("prefab", enemy(kind)) for name, kind in KINDS.items()}
    result[CONTROLLER + ".json"] = ("json", controller())
    for name, (color, spark) in SMALL_EFFECTS.items():
        result["Fx/%s.json" % name] = ("prefab", small_effect(name, color, spark))
    result["Fx/Charm.json"] = ("prefab", charm_effect())
    result["Prefabs/Skeleton.json"] = ("prefab", skeleton())
    return result
