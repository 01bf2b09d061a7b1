"""The creatures the powers and bonuses summon, and the effects the area powers show.

  Projectiles/InvokeBugs<level>.json  the bug swarm: insects that run to the enemies and eat them
  Explosions/BatsExplosion.json       the swarm's last burst at its top level
  Skills/InvokeBugQueen.json          one big insect dropped in front of the ninja
  Skills/UltimateBugsPack.json        a pack of insects that pick their enemies at random
  Prefabs/Moskito.json                the coin mosquito (its coin is an inactive child)
  Animators/Moskito.json              the mosquito's flight and its flinch on a hit
  Fx/fxFear.json                      cold sweat over a frightened enemy
and, unless another builder provides them: Skills/SwordsPack.json (giant swords falling onto the
stage), Prefabs/SuperFireWave.json (the ultimate shock wave's ring of fire), Fx/PuffEffect.json,
Fx/CoinEffect.json.

Insects are skill objects (layer and tag "PlayerSkill"): their bite carries a SkillInfos of kind
Bug, so an enemy they reach is eaten; the pieces it breaks into (tag "Fract") feed them.
"""

import math

from levels import mesh, pending
from model import AssetRef, NodeRef, comp, node
from skills import LEVELS, body, hurts, particles, skill_object, sphere

MOSKITO_CONTROLLER = "Animators/Moskito"
BUG_SKILL = "InvokeBugs"
BATS_EXPLOSION = "BatsExplosion"

CHITIN = "#6FB030"
WING = "#E8F4FFB0"
# Bugs are drawn larger than they collide, and glow: at phone size they read as bugs, not specks.
BUG_LOOK = 1.8


# ---- insects --------------------------------------------------------------------------------

def insect(name, size=1.0, random_target=False, speed=6.0, position=None, crown=False):
    """A bug: a body that drops onto the ground, an agent that walks it to its enemy, and a bite
    trigger. The body's own collider is the one feeding turns into a trigger."""
    s = size
    look = BUG_LOOK
    model = node("Model", scale=(look, look, look), position=(0, -0.07 * s * look, 0), children=[
        mesh("Body", "Sphere", (0.34 * s, 0.22 * s, 0.5 * s), CHITIN, (0, 0.16 * s, -0.05 * s), emission="#4A8A1A"),
        mesh("Head", "Sphere", (0.2 * s, 0.18 * s, 0.2 * s), "#24400E", (0, 0.18 * s, 0.26 * s)),
        mesh("Eyes", "Box", (0.2 * s, 0.05 * s, 0.04 * s), "#FF3B30", (0, 0.22 * s, 0.36 * s), emission="#FF3B30"),
        mesh("Wings", "Box", (0.62 * s, 0.02, 0.26 * s), WING, (0, 0.3 * s, -0.08 * s), emission="#F0F8FF"),
        mesh("Crown", "Cone", (0.2 * s, 0.16 * s, 0.2 * s), "#F5B820", (0, 0.34 * s, 0.26 * s),
             emission="#F5B820") if crown else None,
    ])
    bite = node("Bite", sphere(0.45 * s))
    return node(name,
                comp("Rigidbody", useGravity=True, mass=0.2 * s, constraints="FreezeRotation",
                     collisionDetection="Continuous"),
                sphere(0.16 * s, trigger=False, center=[0, 0.16 * s, 0]),
                comp("NavMeshAgent", speed=speed, angularSpeed=720.0, acceleration=40.0, radius=0.2 * s,
                     height=0.4 * s),
                hurts("Bug"),
                comp("Bug", randomTarget=random_target),
                children=[model, bite], position=position)


def ring(count, radius, height):
    """`count` points around a circle, starting straight ahead."""
    return [(round(radius * math.sin(2 * math.pi * k / count), 3), height,
             round(radius * math.cos(2 * math.pi * k / count), 3)) for k in range(count)]


def bug_swarm(level):
    """More insects at each level. The small trigger at the middle is what a fade switches off."""
    count = 4 + 2 * level
    bugs = [insect("Bug%d" % k, position=spot) for k, spot in enumerate(ring(count, 1.4, 0.3))]
    buzz = particles("Buzz", "#4A3A2A", rate=14 + 6 * level, size=(0.05, 0.12), radius=1.2, speed=(0.3, 0.9))
    return skill_object(node("%s%d" % (BUG_SKILL, level), sphere(0.3), children=[buzz] + bugs))


def bats_explosion():
    """The swarm's end at its top level: a flock of bats that eats whatever stands close."""
    flock = particles("Bats", "#1A1030", rate=0.0, looping=False, duration=1.2, lifetime=(0.6, 1.2),
                      speed=(3, 7), size=(0.2, 0.45), radius=0.8, bursts=[{"time": 0, "count": 60}])
    return skill_object(node(BATS_EXPLOSION, body(kinematic=True), sphere(3.0), hurts("Bug"),
                             pending(comp("DeactivateCollider", delay=0.25)),
                             pending(comp("DestroyTimer", timer=1.5)), children=[flock]))


def bug_queen():
    """Dropped three units up in front of the ninja; it lands, then hunts like any bug."""
    return skill_object(insect("InvokeBugQueen", size=2.2, speed=5.0, crown=True))


def ultimate_bugs_pack():
    spots = ring(6, 1.8, 0.0) + ring(4, 0.8, 0.4)
    bugs = [insect("Bug%d" % k, size=1.3, random_target=True, speed=7.0, position=spot) for k, spot in enumerate(spots)]
    return skill_object(node("UltimateBugsPack", children=[
        particles("Buzz", "#4A3A2A", rate=30, size=(0.06, 0.14), radius=2.0, speed=(0.3, 1.0))] + bugs))


def sword(index, position):
    blade = mesh("Blade", "Box", (0.35, 4.0, 0.08), "#D0D4E0", (0, 0, 0), emission="#BFD4FF")
    guard = mesh("Guard", "Box", (1.2, 0.18, 0.3), "#3A3450", (0, 2.1, 0))
    grip = mesh("Grip", "Cylinder", (0.16, 0.9, 0.16), "#5A0A2A", (0, 2.65, 0))
    return node("Sword%d" % index, body(gravity=False, mass=5.0), comp("BoxCollider", size=[0.35, 4.0, 0.3]),
                hurts("None"), pending(comp("Sword")), position=position, children=[blade, guard, grip])


def swords_pack():
    """Giant swords high over the stage ahead, tips down; each trembles, then falls."""
    spots = [(-4, 7, 6), (-2, 8, 9), (0, 7.5, 7), (2, 8, 9), (4, 7, 6)]
    return skill_object(node("SwordsPack", children=[sword(k, spot) for k, spot in enumerate(spots)]))


# ---- the coin mosquito ----------------------------------------------------------------------

def moskito_coin():
    return node("Coin", comp("Rigidbody", mass=0.1, collisionDetection="Continuous"),
                comp("CapsuleCollider", radius=0.22, height=0.44, direction=2),
                active=False, children=[mesh("Face", "Cylinder", (0.44, 0.06, 0.44), "#F5B820", emission="#F5B820")])


def moskito():
    """The belly (blend shape 0) is full at weight 100: the mosquito starts full of coins."""
    belly = comp("SkinnedMeshRenderer", mesh="Sphere", size=[0.9, 0.8, 0.9],
                 materials=[{"shader": "Standard", "colors": {"_Color": "#C8402A", "_EmissionColor": "#F5B820"}}],
                 blendShapes=[{"name": "Belly", "fullScale": [1.7, 1.6, 1.7], "fullOffset": [0, -0.1, -0.2]}],
                 blendShapeWeights=[100.0])
    model = node("Model", comp("Animator", controller=AssetRef(MOSKITO_CONTROLLER)), children=[
        node("Belly", belly, position=(0, 0, -0.5)),
        mesh("Thorax", "Sphere", (0.6, 0.5, 0.6), "#3A2A1A", (0, 0.1, 0.2)),
        mesh("Head", "Sphere", (0.4, 0.4, 0.4), "#2A1A10", (0, 0.2, 0.6)),
        mesh("Sting", "Cylinder", (0.05, 0.7, 0.05), "#1A120A", (0, 0.05, 1.0), rotation=(90, 0, 0)),
        mesh("WingL", "Box", (1.2, 0.02, 0.4), WING, (-0.6, 0.4, 0.1), emission="#F0F8FF"),
        mesh("WingR", "Box", (1.2, 0.02, 0.4), WING, (0.6, 0.4, 0.1), emission="#F0F8FF"),
    ])
    coin = moskito_coin()
    sparkle = particles("Coins", "#F5B820", rate=10, size=(0.08, 0.18), radius=0.6, speed=(0.1, 0.4))
    return node("Moskito",
                comp("Rigidbody", useGravity=False, mass=1.0, drag=1.0),
                sphere(1.3),
                comp("Moskito", range=[10.0, 30.0, 10.0], coin=NodeRef(coin), particles=NodeRef(sparkle)),
                children=[model, sparkle, coin])


def moskito_controller():
    flap = [[0, 0, 0, 25], [0.05, 0, 0, -25], [0.1, 0, 0, 25]]
    flap_r = [[t, x, y, -z] for t, x, y, z in flap]
    fly = {"length": 0.1, "tracks": [{"path": "WingL", "rotation": flap}, {"path": "WingR", "rotation": flap_r}]}
    hit = {"length": 0.3, "tracks": [
        {"path": "WingL", "rotation": flap + [[0.2, 0, 0, -25], [0.3, 0, 0, 25]]},
        {"path": "WingR", "rotation": flap_r + [[0.2, 0, 0, 25], [0.3, 0, 0, -25]]},
        {"path": "Head", "rotation": [[0, 0, 0, 0], [0.1, -25, 0, 0], [0.3, 0, 0, 0]]},
    ]}
    return {"name": "Moskito", "parameters": [{"name": "Hit", "type": "trigger"}], "defaultState": "Fly",
            "states": [{"name": "Fly", "clip": fly, "loop": True},
                       {"name": "Hit", "clip": hit, "transitions": [{"to": "Fly", "exitTime": 1, "duration": 0.05}]}],
            "anyState": [{"to": "Hit", "conditions": [{"parameter": "Hit"}], "duration": 0.05}]}


# ---- effects --------------------------------------------------------------------------------

def one_shot(name, color, count, speed, size, lifetime, life):
    """A burst that clears itself away."""
    return node(name, pending(comp("DestroyTimer", timer=life)), children=[
        particles("Burst", color, rate=0.0, looping=False, duration=lifetime[1], lifetime=lifetime, speed=speed,
                  size=size, radius=0.3, bursts=[{"time": 0, "count": count}])])


def fear_effect():
    """Drops of cold sweat over a frightened enemy (destroyed by the power after five seconds)."""
    return node("fxFear", children=[
        particles("Sweat", "#9FE7FF", rate=12, lifetime=(0.4, 0.8), speed=(0.5, 1.2), size=(0.06, 0.12), radius=0.3,
                  gravity=0.6),
        particles("Dread", "#5A2D9A", rate=6, lifetime=(0.8, 1.2), speed=(0.1, 0.3), size=(0.3, 0.5), radius=0.4),
    ])


def super_fire_wave():
    """The ultimate shock wave: a wide ring of fire that burns what it sweeps."""
    return skill_object(node("SuperFireWave", body(kinematic=True), sphere(5.0), hurts("Fire"),
                             pending(comp("DeactivateCollider", delay=0.4)), pending(comp("DestroyTimer", timer=1.5)),
                             children=[
                                 mesh("Ring", "Cylinder", (8.0, 0.1, 8.0), "#FF6A1A90", (0, 0.1, 0), emission="#FF6A1A"),
                                 particles("Flames", "#FF8A2A", rate=0.0, looping=False, duration=0.8,
                                           lifetime=(0.4, 0.8), speed=(6, 10), size=(0.4, 0.9), radius=1.0,
                                           bursts=[{"time": 0, "count": 90}]),
                             ]))


# ---- what the skill records and the build take ----------------------------------------------

def object_path(level):
    return "Projectiles/%s%d" % (BUG_SKILL, level)


def record_assets(skill):
    """The swarm's objects per level, and its last burst."""
    if skill != BUG_SKILL:
        return {}
    return {"fxPrefab": [AssetRef(object_path(level)) for level in range(LEVELS)],
            "explosionPrefab": [AssetRef("Explosions/" + BATS_EXPLOSION) for _ in range(LEVELS)]}


# Templates other parts of the game share: whoever builds them first provides them.
def shared_files():
    return {
        "Skills/SwordsPack.json": ("prefab", swords_pack()),
        "Prefabs/SuperFireWave.json": ("prefab", super_fire_wave()),
        "Fx/PuffEffect.json": ("prefab", one_shot("PuffEffect", "#E6ECF5", 30, (1, 3), (0.3, 0.7), (0.4, 0.9), 1.5)),
        "Fx/CoinEffect.json": ("prefab", one_shot("CoinEffect", "#F5B820", 16, (1, 2.5), (0.08, 0.2), (0.3, 0.6), 1.0)),
    }


def files(already=()):
    """`already` holds the files other builders write: a shared template they have is left to them."""
    result = {object_path(level) + ".json": ("prefab", bug_swarm(level)) for level in range(LEVELS)}
    result["Explosions/%s.json" % BATS_EXPLOSION] = ("prefab", bats_explosion())
    result["Skills/InvokeBugQueen.json"] = ("prefab", bug_queen())
    result["Skills/UltimateBugsPack.json"] = ("prefab", ultimate_bugs_pack())
    result["Prefabs/Moskito.json"] = ("prefab", moskito())
    result[MOSKITO_CONTROLLER + ".json"] = ("json", moskito_controller())
    result["Fx/fxFear.json"] = ("prefab", fear_effect())
    result.update({path: entry for path, entry in shared_files().items() if path not in already})
    return result
