"""The props that dress the stages and react to the powers, the traps, and the objects the level
props and the resurrection bonus skill create.

  Props/Crate.json, Props/CoinCrate.json, Props/KiCrate.json    a wooden crate and its coin and ki variants
  Props/Barrel.json, Props/CoinBarrel.json                      a barrel and its coin variant
  Props/TNT.json, Animators/TNT.json                            an explosive charge and its blast
  Props/IronCrate.json                                          a crate only a charge's blast breaks
  Props/Coin.json                                               one coin of a broken prop's burst
  Props/SpikeTrap.json, Props/FloorButton.json, Props/SpikeButton.json   spikes, a pressure button, both wired
  Fx/BtnPressed.json                                            the flash of a pressed button (by catalogue name)
  Prefabs/Skill3.json                                           the resurrection tomb (the bonus skill's object)
  Prefabs/EnemyEdoTensei.json                                   the undead fighter the tomb releases

A breakable prop is a static collider with its pre-cut pieces hidden in its first child; the code
gives the pieces their hulls and bodies when it breaks. Props sit on the "Default" layer (powers,
blasts and enemies touch them; the black hole does not skip them). A charge's blast is a
"PlayerSkill" sphere kept far below the charge until its BOOM clip brings it up, so it hurts only
while the charge goes off. The variants a crate or a barrel may turn into are inactive instances of
their own templates inside it.

Props never go under a stage node: a stage is cleared when only its landing point is left, and a
crate nobody breaks would hold it for ever; the level maps put them under a "Props" node beside
the stages (level_maps.py).
"""

import math

import enemies
import ki
from levels import mesh, pending
from model import AssetRef, NodeRef, comp, node, set_layer
from skills import hurts, particles, set_tag

PROP_LAYER = "Default"
SKILL_LAYER = "PlayerSkill"
SKILL_TAG = "PlayerSkill"
TNT_CONTROLLER = "Animators/TNT"
COIN = "Props/Coin"

WOOD = "#9A6A3A"
WOOD_DARK = "#6B4424"
IRON = "#5A5F6A"
GOLD = "#F5B820"
KI_BLUE = "#4AC8FF"
TNT_RED = "#C8281E"

COINS_PER_PROP = 6
COIN_SPREAD = [100.0, 200.0, 100.0]  # force spread per axis: up 100 to 200, sideways up to 100
BLAST_REST = (0, -60, 0)             # where a charge keeps its blast until it goes off
BLAST_RADIUS = 3.0
SPIKE_DOWN = -2.0                    # the spikes' local height at rest (the trap code's own numbers)


def path_of(name):
    return "Props/" + name


def instance(template, name, position=None, rotation=None, active=None, overrides=None):
    """A copy of another template inside this one (a variant, or a prop placed on a map)."""
    result = {"prefab": template, "name": name}
    if active is not None:
        result["active"] = active
    if position is not None:
        result["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        result["rotation"] = list(rotation)
    if overrides:
        result["overrides"] = overrides
    return result


def prop(tree):
    return set_layer(tree, PROP_LAYER)


# ---- breakable props -----------------------------------------------------------------------

CRATE_SIZE = 1.2


def crate_planks(color):
    """The pre-cut pieces of a crate: its four sides, its lid and its bottom."""
    s, h, t = CRATE_SIZE, CRATE_SIZE / 2, 0.1
    sides = (("Front", (s, s, t), (0, h, h - t / 2)), ("Back", (s, s, t), (0, h, -h + t / 2)),
             ("Left", (t, s, s - 2 * t), (-h + t / 2, h, 0)), ("Right", (t, s, s - 2 * t), (h - t / 2, h, 0)),
             ("Lid", (s - 2 * t, t, s - 2 * t), (0, s - t / 2, 0)), ("Bottom", (s - 2 * t, t, s - 2 * t), (0, t / 2, 0)))
    return node("Pieces", active=False, children=[mesh(name, "Box", [round(v, 3) for v in size], color,
                                                       [round(v, 3) for v in position]) for name, size, position in sides])


def crate_model(color, trim, glow=None):
    s = CRATE_SIZE
    bands = [mesh("Band%d" % k, "Box", (s + 0.02, 0.12, s + 0.02), trim, (0, y, 0), emission=glow)
             for k, y in enumerate((0.15, s - 0.15))]
    cross = mesh("Cross", "Box", (0.12, s * 1.2, 0.02), trim, (0, s / 2, s / 2 + 0.01), rotation=(0, 0, 45), emission=glow)
    return node("Model", children=[mesh("Body", "Box", (s, s, s), color, (0, s / 2, 0))] + bands + [cross])


def coin_burst(name="Coins"):
    """Hidden until the prop breaks: showing it throws the coins."""
    return node(name, comp("CoinGenerator", nbCoins=COINS_PER_PROP, range=COIN_SPREAD, coin=AssetRef(COIN)),
                active=False, position=(0, CRATE_SIZE / 2, 0))


def breakable(name, pieces, model, extra_children=(), shown=(), collider=None, tnt_only=False, skins=None):
    """A prop that shatters: DestructibleObjet first, its pieces as its first child."""
    breaker = comp("DestructibleObjet", tntOnly=tnt_only, objectsToHide=[NodeRef(model)],
                   objectsToActivate=[NodeRef(s) for s in shown] or None,
                   skinMeshs=[NodeRef(s) for s in skins] if skins else None)
    collider = collider or comp("BoxCollider", size=[CRATE_SIZE] * 3, center=[0, CRATE_SIZE / 2, 0])
    return prop(node(name, breaker, collider, children=[pieces, model] + list(shown) + list(extra_children)))


def coin_crate():
    model = crate_model(WOOD, GOLD, glow="#F5B82060")
    return breakable("CoinCrate", crate_planks(WOOD), model, shown=[coin_burst()])


def ki_crate():
    """The ki variant (only with the ultimate experiment on): a ki emitter shows when it breaks."""
    model = crate_model(WOOD, KI_BLUE, glow=KI_BLUE)
    ki_burst = ki.ki_generator(ki.ORBS_PER_CRATE, "Ki", (0, CRATE_SIZE / 2, 0), children=[
        particles("Orbs", KI_BLUE, rate=20, size=(0.1, 0.25), radius=0.4, speed=(0.5, 1.5))])
    return breakable("KiCrate", crate_planks(WOOD), model, shown=[ki_burst])


def crate():
    model = crate_model(WOOD, WOOD_DARK)
    variants = [instance(path_of("CoinCrate"), "CoinCrate", active=False),
                instance(path_of("KiCrate"), "KiCrate", active=False)]
    tree = breakable("Crate", crate_planks(WOOD), model, extra_children=variants)
    tree["components"].append(comp("Box", coinBox=NodeRef(variants[0]), kiBox=NodeRef(variants[1])))
    return tree


def iron_crate():
    """Bolted iron: powers bounce off it, only a charge's blast breaks it (and its pieces fall
    through the floor, as triggers)."""
    model = crate_model(IRON, "#2E3038")
    return breakable("IronCrate", crate_planks(IRON), model, tnt_only=True)


BARREL_RADIUS, BARREL_HEIGHT = 0.45, 1.2


def barrel_staves():
    count = 6
    staves = []
    for k in range(count):
        angle = 2 * math.pi * k / count
        x, z = round(BARREL_RADIUS * 0.85 * math.sin(angle), 3), round(BARREL_RADIUS * 0.85 * math.cos(angle), 3)
        staves.append(mesh("Stave%d" % k, "Box", (0.42, BARREL_HEIGHT, 0.08), WOOD, (x, BARREL_HEIGHT / 2, z),
                           rotation=(0, round(math.degrees(angle), 1), 0)))
    staves.append(mesh("Top", "Cylinder", (0.8, 0.06, 0.8), WOOD_DARK, (0, BARREL_HEIGHT - 0.03, 0)))
    return node("Pieces", active=False, children=staves)


def barrel_parts(glow=None):
    """The barrel's body is a skinned mesh (hidden by the break as a skin mesh), its hoops a model."""
    body = node("Body", comp("SkinnedMeshRenderer", mesh="Cylinder", size=[2 * BARREL_RADIUS, BARREL_HEIGHT, 2 * BARREL_RADIUS],
                             materials=[{"shader": "Standard", "colors": {"_Color": WOOD}}]),
                position=(0, BARREL_HEIGHT / 2, 0))
    hoops = node("Model", children=[
        mesh("Hoop%d" % k, "Cylinder", (2 * BARREL_RADIUS + 0.04, 0.07, 2 * BARREL_RADIUS + 0.04), glow or IRON, (0, y, 0),
             emission=glow) for k, y in enumerate((0.2, BARREL_HEIGHT / 2, BARREL_HEIGHT - 0.2))])
    return body, hoops


def barrel_collider():
    return comp("CapsuleCollider", radius=BARREL_RADIUS, height=BARREL_HEIGHT, center=[0, BARREL_HEIGHT / 2, 0])


def coin_barrel():
    body, hoops = barrel_parts(glow=GOLD)
    return breakable("CoinBarrel", barrel_staves(), hoops, shown=[coin_burst()], extra_children=[body],
                     collider=barrel_collider(), skins=[body])


def barrel():
    body, hoops = barrel_parts()
    variant = instance(path_of("CoinBarrel"), "CoinBarrel", active=False)
    tree = breakable("Barrel", barrel_staves(), hoops, extra_children=[body, variant], collider=barrel_collider(),
                     skins=[body])
    tree["components"].append(comp("Barrel", coinBarrel=NodeRef(variant)))
    return tree


def coin():
    """One coin of a burst: thrown by physics, then jumped into the ninja by the code."""
    return prop(node("Coin", comp("Rigidbody", mass=1.0, angularDrag=2.0, collisionDetection="Continuous"),
                     comp("SphereCollider", radius=0.22), children=[
                         mesh("Face", "Cylinder", (0.44, 0.06, 0.44), GOLD, emission=GOLD)]))


# ---- the explosive charge ------------------------------------------------------------------

def tnt():
    """A charge that goes off when a power, a mutation or a bumper touches it. Its blast burns
    what stands within three units and breaks iron crates."""
    model = node("Model", children=[
        mesh("Body", "Box", (1.0, 1.0, 1.0), TNT_RED, (0, 0.5, 0)),
        mesh("Label", "Box", (1.02, 0.3, 1.02), "#F4EFE4", (0, 0.55, 0)),
        mesh("Fuse", "Cylinder", (0.06, 0.35, 0.06), "#2A2030", (0, 1.15, 0)),
        mesh("Spark", "Sphere", (0.12, 0.12, 0.12), "#FFD95A", (0, 1.35, 0), emission="#FF8A2A"),
    ])
    blast = node("Blast", comp("Rigidbody", isKinematic=True, useGravity=False), comp("SphereCollider", radius=BLAST_RADIUS,
                 isTrigger=True), hurts("Fire"), position=BLAST_REST, children=[
                     mesh("Flash", "Sphere", (2 * BLAST_RADIUS,) * 3, "#FF8A2A90", scale=(0, 0, 0), emission="#FF6A1A"),
                     particles("Smoke", "#5A5050", rate=25, lifetime=(0.4, 0.8), speed=(1, 3), size=(0.5, 1.0), radius=1.0),
                 ])
    tree = prop(node("TNT", comp("TNT", unbreakable=False), comp("BoxCollider", size=[1.0, 1.0, 1.0], center=[0, 0.5, 0]),
                     comp("Animator", controller=AssetRef(TNT_CONTROLLER)), children=[model, blast]))
    set_layer(set_tag(blast, SKILL_TAG), SKILL_LAYER)  # a power of the ninja's, for what it touches
    return tree


def tnt_controller():
    """Idle: the fuse sparkles. BOOM: the blast comes up at once, the flash swells, the crate
    bursts, and the clip ends by removing the charge (the code removes it then as well)."""
    up = [BLAST_REST[0], 0.5, BLAST_REST[2]]
    boom = {"length": 0.5,
            "events": [{"time": 0.5, "operation": "Delete"}],
            "tracks": [
                {"path": "Blast", "position": [[0] + up, [0.5] + up]},
                {"path": "Blast/Flash", "scale": [[0, 0.2, 0.2, 0.2], [0.15, 1, 1, 1], [0.5, 1.1, 1.1, 1.1]]},
                {"path": "Model", "scale": [[0, 1, 1, 1], [0.1, 1.35, 1.35, 1.35], [0.2, 0, 0, 0], [0.5, 0, 0, 0]]},
            ]}
    spark = {"length": 0.4, "tracks": [
        {"path": "Model/Spark", "scale": [[0, 1, 1, 1], [0.2, 1.6, 1.6, 1.6], [0.4, 1, 1, 1]]}]}
    return {"name": "TNT", "parameters": [{"name": "BOOM", "type": "trigger"}], "defaultState": "Idle",
            "states": [{"name": "Idle", "clip": spark, "loop": True}, {"name": "Boom", "clip": boom}],
            "anyState": [{"to": "Boom", "conditions": [{"parameter": "BOOM"}], "duration": 0,
                          "canTransitionToSelf": False}]}


# ---- traps ---------------------------------------------------------------------------------

def spike_trap():
    """Three rows of three spikes under a grate; each spike is a kinematic trigger that hurts what it
    pierces. At rest (local height -2) the tips sit just under the grate."""
    spikes = []
    for row in range(3):
        for column in range(3):
            x, z = (column - 1) * 0.7, (row - 1) * 0.7
            spike = node("Spike%d%d" % (row, column),
                         comp("Rigidbody", isKinematic=True, useGravity=False),
                         comp("CapsuleCollider", radius=0.15, height=1.0, center=[0, 1.5, 0], isTrigger=True),
                         hurts("None"), position=(x, SPIKE_DOWN, z),
                         children=[mesh("Blade", "Cone", (0.3, 1.0, 0.3), "#C8CCD6", (0, 1.5, 0))])
            spikes.append(spike)
    grate = mesh("Grate", "Box", (2.4, 0.06, 2.4), "#2E3038", (0, 0.03, 0))
    holes = [mesh("Hole%d" % k, "Cylinder", (0.34, 0.07, 0.34), "#111018", ((k % 3 - 1) * 0.7, 0.035, (k // 3 - 1) * 0.7))
             for k in range(9)]
    tree = node("SpikeTrap", comp("Spike"), children=[grate] + holes + spikes)
    set_layer(tree, PROP_LAYER)
    for spike in spikes:
        set_layer(spike, SKILL_LAYER)  # spikes pass through the ninja's own layer like the powers
    return tree


def floor_button(targets=()):
    """A pressure plate: any power that touches it presses it. `targets` are (node, component,
    operation) calls of the same file run by the press. It resets after a second."""
    cap = mesh("Cap", "Cylinder", (0.9, 0.1, 0.9), "#FF2A2A", emission="#FF2A2A")
    scaler = node("Scaler", position=(0, 0.08, 0), scale=(1, 1.8, 1), children=[cap])
    calls = [{"target": NodeRef(target), "component": component, "operation": operation, "argument": None}
             for target, component, operation in targets]
    return prop(node("FloorButton",
                     comp("Btn", btn=NodeRef(cap), scaler=NodeRef(scaler), canReset=True, resetTimer=1.0,
                          onInteract=calls),
                     comp("BoxCollider", size=[1.4, 2.0, 1.4], center=[0, 1.0, 0], isTrigger=True),
                     children=[mesh("Base", "Cylinder", (1.2, 0.08, 1.2), "#3A3450", (0, 0.04, 0)), scaler]))


def spike_button():
    """A spike trap and the button that springs it, two units in front of the trap."""
    trap = instance(path_of("SpikeTrap"), "SpikeTrap")
    button = instance(path_of("FloorButton"), "FloorButton", position=(0, 0, -2.2))
    button["overrides"] = [{"path": "", "component": "Btn",
                            "fields": {"onInteract": [{"target": NodeRef(trap), "component": "Spike",
                                                       "operation": "Activate", "argument": None}]}}]
    return node("SpikeButton", children=[trap, button])


def button_flash():
    """The flash of a pressed button; it clears itself away."""
    return node("BtnPressed", pending(comp("DestroyTimer", timer=1.0)), children=[
        particles("Ring", "#5AFF7A", rate=0.0, looping=False, duration=0.6, lifetime=(0.3, 0.6), speed=(1.5, 3),
                  size=(0.1, 0.25), radius=0.4, bursts=[{"time": 0, "count": 24}]),
        particles("Glow", "#B8FFC8", rate=0.0, looping=False, duration=0.4, lifetime=(0.2, 0.4), speed=(0.2, 0.6),
                  size=(0.4, 0.8), radius=0.1, bursts=[{"time": 0, "count": 6}]),
    ])


# ---- the resurrection tomb -----------------------------------------------------------------

def tomb():
    """A stone tomb that rises out of the ground in front of the ninja and releases the undead."""
    return node("Skill3", comp("EdoTomb"), children=[
        mesh("Slab", "Box", (1.2, 1.8, 0.35), "#7A7F8A", (0, 0.9, 0)),
        mesh("Top", "Cylinder", (1.2, 0.35, 0.35), "#7A7F8A", (0, 1.8, 0), rotation=(90, 0, 0)),
        mesh("Seal", "Box", (0.5, 0.5, 0.04), "#D7263D", (0, 1.2, 0.19), emission="#5A2D9A"),
        mesh("Base", "Box", (1.6, 0.3, 0.8), "#5A5F6A", (0, 0.15, 0)),
        particles("Souls", "#9A7AFF", rate=12, lifetime=(0.6, 1.2), speed=(0.3, 0.9), size=(0.15, 0.35), radius=0.6,
                  position=(0, 1.0, 0)),
    ])


UNDEAD = enemies.Kind("EnemyEdoTensei", "#4A4A6A", "#7A5AFF", "#A8B4A0", speed=2.0)


def undead_fighter():
    """An enemy body that fights for the ninja: it goes for the closest enemy of the stage. It is
    no target of the ninja's aim (not on the enemy layer, not tagged as an enemy)."""
    fighter = enemies.enemy(UNDEAD)
    for component in fighter["components"]:
        if component["type"] == "AggroBehaviour":
            component["focus"] = "Enemies"
    fighter["tag"] = "Untagged"
    set_layer(fighter, PROP_LAYER)
    fighter["children"].append(particles("Souls", "#9A7AFF", rate=8, lifetime=(0.6, 1.0), speed=(0.2, 0.6),
                                         size=(0.1, 0.25), radius=0.4, position=(0, 1.2, 0)))
    return fighter


# ---- files ---------------------------------------------------------------------------------

def files():
    templates = {
        "Crate": crate(), "CoinCrate": coin_crate(), "KiCrate": ki_crate(), "IronCrate": iron_crate(),
        "Barrel": barrel(), "CoinBarrel": coin_barrel(), "Coin": coin(), "TNT": tnt(),
        "SpikeTrap": spike_trap(), "FloorButton": floor_button(), "SpikeButton": spike_button(),
    }
    result = {path_of(name) + ".json": ("prefab", tree) for name, tree in templates.items()}
    result[TNT_CONTROLLER + ".json"] = ("json", tnt_controller())
    result["Fx/BtnPressed.json"] = ("prefab", button_flash())
    result["Prefabs/Skill3.json"] = ("prefab", tomb())
    result["Prefabs/EnemyEdoTensei.json"] = ("prefab", undead_fighter())
    return result
