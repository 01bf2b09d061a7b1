"""The bonus skills' objects, copied by name when a bonus button is tapped and released by the
character's "Special" animation:

  Prefabs/Skill0.json   the meteor: falls from high ahead of the ninja and blasts where it lands
  Prefabs/Skill1.json   the ice ball: flies from below the camera through its spawn point
  Prefabs/Skill2.json   the gift: tossed ahead in an arc, it bursts into coins where it lands
  Prefabs/Skill4.json   the chains (the tomb, Skill3, is a level object of its own)
  Explosions/MeteorExplosion.json, Explosions/IceExplosion.json, Explosions/GiftExplosion.json

Their colliders start switched off and the meteor's body kinematic: the release turns them on.
"""

from levels import mesh
from model import comp, node
from props import coin_burst
from skills import body, hurts, particles, skill_object, sphere

ENEMY_TAGS = ["Enemy"]
ICE_BALL_SPEED = 14.0


def off(component):
    component["enabled"] = False
    return component


def burst(name, color, count, radius):
    return particles(name, color, rate=0.0, looping=False, duration=0.6, lifetime=(0.3, 0.8),
                     speed=(radius * 2, radius * 4), size=(0.25, 0.6), radius=0.3, bursts=[{"time": 0, "count": count}])


def blast(name, kind, radius, color, count, children=()):
    """A short blast: it hurts only at first, then clears itself away."""
    parts = [mesh("Flash", "Sphere", (radius, radius, radius), color + "80", emission=color),
             burst("Burst", color, count, radius)] + list(children)
    components = [body(kinematic=True), sphere(radius)]
    if kind:
        components.append(hurts(kind))
    components += [comp("DeactivateCollider", delay=0.25), comp("DestroyTimer", timer=1.2)]
    return skill_object(node(name, *components, children=parts))


def meteor():
    rock = mesh("Rock", "Sphere", (2.4, 2.4, 2.4), "#5A3A2A", emission="#FF4A1A")
    return skill_object(node("Skill0", body(gravity=True, kinematic=True, mass=1.0), off(sphere(1.2, trigger=False)),
                             hurts("Fire"),
                             comp("SkillBehaviour", explosionName="MeteorExplosion", triggerTags=ENEMY_TAGS,
                                  onContact=True, onDeathExplosion=False),
                             children=[rock, particles("Flames", "#FF6A1A", rate=60, size=(0.5, 1.0), radius=1.0)]))


def ice_ball():
    core = mesh("Core", "Sphere", (0.9, 0.9, 0.9), "#BFEFFF", emission="#7FD0F5")
    return skill_object(node("Skill1", body(), off(sphere(0.5)), hurts("Ice"),
                             comp("SkillBehaviour", speed=ICE_BALL_SPEED, explosionName="IceExplosion",
                                  triggerTags=ENEMY_TAGS, onContact=True, onDeathExplosion=False),
                             children=[core, particles("Frost", "#DFF8FF", rate=40, size=(0.15, 0.35))]))


def gift():
    box = mesh("Box", "Box", (0.8, 0.8, 0.8), "#D7263D")
    ribbon = mesh("Ribbon", "Box", (0.84, 0.84, 0.2), "#F5B820")
    bow = mesh("Bow", "Sphere", (0.35, 0.25, 0.35), "#F5B820", (0, 0.45, 0))
    return skill_object(node("Skill2", body(gravity=True, mass=1.0), comp("BoxCollider", size=[0.8, 0.8, 0.8]),
                             comp("SkillBehaviour", explosionName="GiftExplosion", triggerTags=ENEMY_TAGS,
                                  onContact=True, onDeathExplosion=False),
                             children=[box, ribbon, bow]))


CHAIN_ANGLES = (-14, -5, 5, 14)  # degrees off the facing of each chain
CHAIN_LINKS = 18


def chain(index, yaw):
    links = [mesh("Link%d" % k, "Box", (0.18, 0.3 if k % 2 else 0.08, 0.7), "#8A909C", (0, 0, 0.75 * k + 0.4),
                  emission="#2A2E36") for k in range(CHAIN_LINKS)]
    return node("Chain%d" % index, position=(0, 1.0, 0), rotation=(0, yaw, 0), children=links)


def chains():
    """Chains that lash out along the ninja's facing and bind what they reach: its "Special4" clip
    shows them, throws them forward and widens their reach."""
    visuals = node("Chains", children=[chain(k, yaw) for k, yaw in enumerate(CHAIN_ANGLES)] +
                   [particles("Sparks", "#D8DEE8", rate=40, size=(0.06, 0.14), radius=1.0, position=(0, 1, 6))])
    reach = node("Reach", body(kinematic=True), comp("BoxCollider", size=[4, 2.5, 1], center=[0, 1, 1],
                                                      isTrigger=True), hurts("None"))
    return skill_object(node("Skill4", children=[visuals, reach]))


def files():
    coins = coin_burst()
    coins["active"] = True  # shown with the blast: it throws its coins at once
    return {
        "Prefabs/Skill0.json": ("prefab", meteor()),
        "Prefabs/Skill1.json": ("prefab", ice_ball()),
        "Prefabs/Skill2.json": ("prefab", gift()),
        "Prefabs/Skill4.json": ("prefab", chains()),
        "Explosions/MeteorExplosion.json": ("prefab", blast("MeteorExplosion", "Fire", 4.0, "#FF6A1A", 90)),
        "Explosions/IceExplosion.json": ("prefab", blast("IceExplosion", "Ice", 2.5, "#9FE7FF", 60)),
        "Explosions/GiftExplosion.json": ("prefab", blast("GiftExplosion", None, 1.0, "#F5B820", 40, [coins])),
    }
