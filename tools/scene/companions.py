"""The companions the home-screen bonuses summon beside the ninja, and what they need.

  Prefabs/Dog.json, Prefabs/Bear.json   animals that leap onto an enemy and strike it
  Prefabs/Turkey.json                   a turkey carrying a charge that goes off where it lands
  Prefabs/Monkey.json                   one monkey of the gang: a nav agent and a blowgun
  Prefabs/MonkeyProjectile.json         the blowgun's dart (a skill object: it harms what it stings)
  Animators/Animal.json                 the animals' idle, leap and strike
  Animators/Monkey.json                 the monkeys' run, aim-and-blow (the dart leaves on a cue) and leap
  Sounds/Effects/<cue>.json             the animals' cries, the blowgun and the monkeys' chatter
"""

import copy

import props
from levels import mesh
from model import AssetRef, NodeRef, comp, node
from skills import body, capsule, hurts, skill_object, sphere

ANIMAL_CONTROLLER = "Animators/Animal"
MONKEY_CONTROLLER = "Animators/Monkey"
TURKEY_CHARGE_HEIGHT = 0.9


# ---- animals --------------------------------------------------------------------------------

def quadruped(fur, belly, size, snout, ears):
    """A four-legged body facing +z; `Model` is what the animator moves."""
    w, h, l = size
    legs = [mesh("Leg%d" % k, "Cylinder", (0.18 * w, 0.5 * h, 0.18 * w), fur, (x * 0.35 * w, 0.25 * h, z * 0.35 * l))
            for k, (x, z) in enumerate(((-1, 1), (1, 1), (-1, -1), (1, -1)))]
    head = mesh("Head", "Sphere", (0.5 * w, 0.45 * h, 0.5 * w), fur, (0, 0.85 * h, 0.55 * l), children=[
        mesh("Snout", "Box", (0.25 * w, 0.18 * h, snout), belly, (0, -0.05 * h, 0.25 * w)),
        mesh("EarL", "Cone", (ears, ears, ears), fur, (-0.18 * w, 0.25 * h, 0)),
        mesh("EarR", "Cone", (ears, ears, ears), fur, (0.18 * w, 0.25 * h, 0)),
    ])
    return node("Model", children=legs + [
        mesh("Body", "Box", (0.7 * w, 0.45 * h, l), fur, (0, 0.6 * h, 0)),
        mesh("Belly", "Box", (0.5 * w, 0.1 * h, 0.8 * l), belly, (0, 0.38 * h, 0)),
        head,
    ])


def animal(name, kind, model, collider_size, behaviour="AnimalBehaviour", extra=()):
    w, h, l = collider_size
    return node(name,
                comp("Animator", controller=AssetRef(ANIMAL_CONTROLLER)),
                comp(behaviour, animal=kind),
                comp("BoxCollider", size=[w, h, l], center=[0, h / 2, 0], isTrigger=True),
                *extra,
                children=[model])


def dog():
    return animal("Dog", "Dog", quadruped("#B07A42", "#EAD7B8", (1.0, 1.0, 1.3), 0.35, 0.22), (0.8, 1.1, 1.4))


def bear():
    return animal("Bear", "Bear", quadruped("#5A3A22", "#8A6448", (1.8, 1.6, 2.0), 0.3, 0.25), (1.4, 1.7, 2.1))


def turkey_charge():
    """The props' charge, deaf to contacts: only the landing sets it off."""
    charge = props.tnt()
    charge = copy.deepcopy(charge)
    charge["name"] = "Charge"
    charge["position"] = [0, TURKEY_CHARGE_HEIGHT, -0.35]
    charge["scale"] = [0.5, 0.5, 0.5]
    for component in charge.get("components", []):
        if component["type"] == "TNT":
            component["unbreakable"] = True
        if component["type"] == "BoxCollider":
            component["isTrigger"] = True
    return charge


def turkey():
    model = node("Model", children=[
        mesh("Body", "Sphere", (0.8, 0.75, 0.9), "#6A3A1E", (0, 0.7, 0)),
        mesh("Tail", "Cylinder", (1.3, 0.08, 1.3), "#A0522D", (0, 1.0, -0.45), rotation=(70, 0, 0)),
        mesh("Neck", "Cylinder", (0.16, 0.5, 0.16), "#7A4A2A", (0, 1.05, 0.35)),
        mesh("Head", "Sphere", (0.26, 0.26, 0.26), "#C8D0E0", (0, 1.35, 0.42), children=[
            mesh("Beak", "Cone", (0.08, 0.14, 0.08), "#F5B820", (0, 0, 0.15), rotation=(90, 0, 0)),
            mesh("Wattle", "Sphere", (0.08, 0.16, 0.08), "#D0202A", (0, -0.12, 0.1)),
        ]),
        mesh("LegL", "Cylinder", (0.06, 0.35, 0.06), "#F5B820", (-0.15, 0.18, 0)),
        mesh("LegR", "Cylinder", (0.06, 0.35, 0.06), "#F5B820", (0.15, 0.18, 0)),
    ])
    tree = animal("Turkey", "Turkey", model, (0.8, 1.4, 0.9), behaviour="KamikazeTurkey",
                  extra=[comp("Rigidbody", isKinematic=True, useGravity=False)])
    tree["children"].append(turkey_charge())
    return tree


def animal_controller():
    """Idle breathing; Jump tucks the legs in for the arc; Attack lunges the head."""
    idle = {"length": 1.2, "tracks": [{"path": "Model", "scale": [[0, 1, 1, 1], [0.6, 1, 1.04, 1], [1.2, 1, 1, 1]]}]}
    jump = {"length": 0.5, "tracks": [{"path": "Model", "rotation": [[0, -15, 0, 0], [0.25, 0, 0, 0], [0.5, 10, 0, 0]]}]}
    attack = {"length": 0.4, "tracks": [{"path": "Model", "position": [[0, 0, 0, 0], [0.15, 0, 0.1, 0.5], [0.4, 0, 0, 0]],
                                         "rotation": [[0, 0, 0, 0], [0.15, 20, 0, 0], [0.4, 0, 0, 0]]}]}
    back = [{"to": "Idle", "exitTime": 1, "duration": 0.1}]
    return {"name": "Animal",
            "parameters": [{"name": "Jump", "type": "trigger"}, {"name": "Attack", "type": "trigger"}],
            "defaultState": "Idle",
            "states": [{"name": "Idle", "clip": idle, "loop": True},
                       {"name": "Jump", "clip": jump, "transitions": back},
                       {"name": "Attack", "clip": attack, "transitions": back}],
            "anyState": [{"to": "Jump", "conditions": [{"parameter": "Jump"}], "duration": 0.05},
                         {"to": "Attack", "conditions": [{"parameter": "Attack"}], "duration": 0.05}]}


# ---- the monkey gang ------------------------------------------------------------------------

def monkey():
    muzzle = node("Muzzle", position=(0, 0, 0.55))
    blowgun = node("Blowgun", position=(0.0, 1.05, 0.25), children=[
        mesh("Tube", "Cylinder", (0.06, 0.7, 0.06), "#8A6A3A", (0, 0, 0.2), rotation=(90, 0, 0)), muzzle])
    model = node("Model", children=[
        mesh("Body", "Sphere", (0.5, 0.6, 0.45), "#7A4A22", (0, 0.6, 0)),
        mesh("Head", "Sphere", (0.42, 0.4, 0.4), "#7A4A22", (0, 1.05, 0), children=[
            mesh("Face", "Sphere", (0.3, 0.26, 0.1), "#E8C8A0", (0, -0.03, 0.17)),
            mesh("EarL", "Sphere", (0.14, 0.14, 0.05), "#E8C8A0", (-0.23, 0.02, 0)),
            mesh("EarR", "Sphere", (0.14, 0.14, 0.05), "#E8C8A0", (0.23, 0.02, 0)),
        ]),
        mesh("Tail", "Cylinder", (0.06, 0.6, 0.06), "#7A4A22", (0, 0.5, -0.35), rotation=(-50, 0, 0)),
        mesh("LegL", "Cylinder", (0.1, 0.35, 0.1), "#7A4A22", (-0.12, 0.18, 0)),
        mesh("LegR", "Cylinder", (0.1, 0.35, 0.1), "#7A4A22", (0.12, 0.18, 0)),
    ])
    return node("Monkey",
                comp("NavMeshAgent", speed=3.0, angularSpeed=360.0, acceleration=20.0, radius=0.3, height=1.2),
                comp("Animator", controller=AssetRef(MONKEY_CONTROLLER)),
                comp("MonkeyBehaviour", range=0.5, sarbacane=NodeRef(muzzle)),
                children=[model, blowgun])


def monkey_dart():
    """A light dart with no gravity; its SkillInfos breaks the enemy it stings."""
    return skill_object(node("MonkeyProjectile", body(mass=1.0), capsule(0.08, 0.4, direction=2), hurts("None"),
                             comp("MonkeyDart", lifetime=3.0), children=[
                                 mesh("Shaft", "Cylinder", (0.04, 0.3, 0.04), "#D8C8A0", rotation=(90, 0, 0)),
                                 mesh("Feather", "Cone", (0.1, 0.12, 0.1), "#D0202A", (0, 0, -0.18),
                                      rotation=(-90, 0, 0)),
                             ]))


def monkey_controller():
    """Run while "Moving"; "Shoot" raises the blowgun and the dart leaves on the ShootOnEnemy cue."""
    idle = {"length": 1.0, "tracks": [{"path": "Model", "scale": [[0, 1, 1, 1], [0.5, 1, 1.03, 1], [1.0, 1, 1, 1]]}]}
    run = {"length": 0.4, "tracks": [
        {"path": "Model/LegL", "rotation": [[0, 35, 0, 0], [0.2, -35, 0, 0], [0.4, 35, 0, 0]]},
        {"path": "Model/LegR", "rotation": [[0, -35, 0, 0], [0.2, 35, 0, 0], [0.4, -35, 0, 0]]},
        {"path": "Model", "position": [[0, 0, 0, 0], [0.1, 0, 0.08, 0], [0.2, 0, 0, 0], [0.3, 0, 0.08, 0],
                                       [0.4, 0, 0, 0]]}]}
    shoot = {"length": 0.6, "events": [{"time": 0.3, "operation": "ShootOnEnemy"}], "tracks": [
        {"path": "Blowgun", "position": [[0, 0, 1.05, 0.25], [0.2, 0, 1.15, 0.3], [0.6, 0, 1.15, 0.3]]},
        {"path": "Model/Head", "scale": [[0, 1, 1, 1], [0.3, 1.08, 0.95, 1.08], [0.6, 1, 1, 1]]}]}
    jump = {"length": 0.5, "tracks": [{"path": "Model", "rotation": [[0, -20, 0, 0], [0.25, 0, 0, 0], [0.5, 0, 0, 0]]}]}

    def when(parameter, value):
        return {"parameter": parameter, "equals": value}

    return {"name": "Monkey",
            "parameters": [{"name": "Moving", "type": "bool", "default": False},
                           {"name": "Shoot", "type": "bool", "default": False},
                           {"name": "Jump", "type": "trigger"}],
            "defaultState": "Idle",
            "states": [
                {"name": "Idle", "clip": idle, "loop": True, "transitions": [
                    {"to": "Shoot", "conditions": [when("Shoot", True)], "duration": 0.05},
                    {"to": "Run", "conditions": [when("Moving", True)], "duration": 0.1}]},
                {"name": "Run", "clip": run, "loop": True, "transitions": [
                    {"to": "Shoot", "conditions": [when("Shoot", True)], "duration": 0.05}]},
                {"name": "Shoot", "clip": shoot, "transitions": [
                    {"to": "Run", "conditions": [when("Moving", True)], "duration": 0.1}]},
                {"name": "Jump", "clip": jump, "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.1}]},
            ],
            "anyState": [{"to": "Jump", "conditions": [{"parameter": "Jump"}], "duration": 0.05}]}


# ---- sounds ---------------------------------------------------------------------------------

def envelope(attack, decay, sustain, release):
    return {"attack": attack, "decay": decay, "sustain": sustain, "release": release}


def growl(description, base, variant, volume=0.9):
    """A low growl: a falling saw with breathy noise under it."""
    f = base * (1 + 0.08 * variant)
    return {"description": description, "volume": volume, "layers": [
        {"wave": "saw", "frequency": f, "frequencyEnd": f * 0.7, "duration": 0.35 + 0.05 * variant, "volume": 0.6,
         "envelope": envelope(0.02, 0.2, 0.5, 0.15), "filter": {"type": "lowpass", "cutoff": 900, "cutoffEnd": 400}},
        {"wave": "noise", "duration": 0.3, "volume": 0.35, "seed": 20 + variant, "envelope": envelope(0.02, 0.2, 0.3, 0.1),
         "filter": {"type": "bandpass", "cutoff": 500, "resonance": 1.2}}]}


def bark(variant):
    f = 520 + 60 * variant
    return {"description": "A small dog's eager bark as it leaps.", "volume": 0.9, "layers": [
        {"wave": "square", "frequency": f, "frequencyEnd": f * 0.6, "duration": 0.12, "volume": 0.5,
         "envelope": envelope(0.003, 0.08, 0.3, 0.06), "filter": {"type": "lowpass", "cutoff": 2400}},
        {"wave": "noise", "duration": 0.08, "volume": 0.3, "seed": 30 + variant, "envelope": envelope(0.002, 0.06, 0.2, 0.04),
         "filter": {"type": "bandpass", "cutoff": 1500, "resonance": 1.5}}]}


def gobble(variant):
    layers = [{"wave": "triangle", "start": 0.07 * k, "frequency": 700 + 40 * variant, "frequencyEnd": 500,
               "duration": 0.06, "volume": 0.5, "envelope": envelope(0.003, 0.04, 0.3, 0.03)} for k in range(4 + variant)]
    return {"description": "A turkey's gobble.", "volume": 0.85, "layers": layers}


def blowgun():
    return {"description": "A puff through a blowgun: a short breath and a thin whistle.", "volume": 0.8, "layers": [
        {"wave": "noise", "duration": 0.07, "seed": 41, "envelope": envelope(0.002, 0.05, 0.2, 0.03),
         "filter": {"type": "bandpass", "cutoff": 1800, "resonance": 2.0}},
        {"wave": "sine", "start": 0.02, "frequency": 2600, "frequencyEnd": 1800, "duration": 0.08, "volume": 0.25,
         "envelope": envelope(0.002, 0.06, 0.2, 0.03)}]}


def chatter(variant):
    layers = [{"wave": "square", "start": 0.09 * k, "frequency": 900 + 120 * ((k + variant) % 3),
               "frequencyEnd": 1300 + 100 * variant, "duration": 0.06, "volume": 0.35,
               "envelope": envelope(0.003, 0.04, 0.3, 0.03), "filter": {"type": "lowpass", "cutoff": 3000}}
              for k in range(2 + variant)]
    return {"description": "A monkey's excited chatter.", "volume": 0.8, "layers": layers}


def sound_files():
    result = {}
    for n in (1, 2, 3):
        result["Sounds/Effects/Bear%d.json" % n] = ("json", growl("A bear's roar as it pounces.", 110, n))
        result["Sounds/Effects/WolfCuteAttack%d.json" % n] = ("json", bark(n))
        result["Sounds/Effects/Turkey%d.json" % n] = ("json", gobble(n))
    result["Sounds/Effects/Blowgun.json"] = ("json", blowgun())
    for n in (1, 2, 3, 4):
        result["Sounds/Effects/Monkey%d.json" % n] = ("json", chatter(n))
    return result


def files():
    result = {
        "Prefabs/Dog.json": ("prefab", dog()),
        "Prefabs/Bear.json": ("prefab", bear()),
        "Prefabs/Turkey.json": ("prefab", turkey()),
        "Prefabs/Monkey.json": ("prefab", monkey()),
        "Prefabs/MonkeyProjectile.json": ("prefab", monkey_dart()),
        ANIMAL_CONTROLLER + ".json": ("json", animal_controller()),
        MONKEY_CONTROLLER + ".json": ("json", monkey_controller()),
    }
    result.update(sound_files())
    return result
