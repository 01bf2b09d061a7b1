"""The thrown powers' objects: one template per skill level (the record's fxPrefab), the
explosions that replace them, and the black hole's aiming marker.

  Projectiles/<Skill><level>.json   a skill object; every harmful collider carries a SkillInfos
  Projectiles/Kunai.json            one knife of the kunai rain
  Explosions/<Name>.json            short-lived blasts, listed by the resource catalogue by name
  Prefabs/BlackHolePlaceHolder.json the marker an aimed black hole leaves, kept on the aimed point
  Skills/SwordsPack.json            the giant swords of the sword pack
  Prefabs/CloneNinja.json           an enemy ninja that clones itself when its stage begins
  Animators/CloneNinja.json         its controller: the enemy's states plus the cloning gesture
  Prefabs/FireWave.json, Prefabs/SuperFireWave.json  expanding rings of fire with a heat ripple
  Fx/PuffEffect.json                the smoke puff of a clone (and of summons leaving)

Everything sits on the "PlayerSkill" layer with the "PlayerSkill" tag (props react to the tag).
Components whose types are built elsewhere are pending: written once the type is registered.
"""

import copy

from levels import material, mesh, pending
from model import AssetRef, NodeRef, comp, node, set_layer

LEVELS = 3
SKILL_LAYER = "PlayerSkill"
SKILL_TAG = "PlayerSkill"
GROUND_MASK = 1 << 8  # the "Ground" layer of Physics.json
PARTICLE_SHADER = "Particles/Additive"

# Looks grow with the level.
GROWTH = (1.0, 1.2, 1.4)

# Objects that are set off by contact list these tags (breakable props count too).
ENEMY_TAGS = ["Enemy"]


# ---- building blocks -----------------------------------------------------------------------

def set_tag(tree, tag):
    tree["tag"] = tag
    for child in tree.get("children", []):
        set_tag(child, tag)
    return tree


def skill_object(tree):
    return set_tag(set_layer(tree, SKILL_LAYER), SKILL_TAG)


def particles(name, color, rate=30.0, lifetime=(0.3, 0.6), speed=(0.5, 1.5), size=(0.2, 0.4), looping=True,
              shape="Sphere", radius=0.3, bursts=None, duration=1.0, active=None, position=None, gravity=0.0,
              space="World"):
    system = comp("ParticleSystem", looping=looping, duration=duration, startLifetime=list(lifetime),
                  startSpeed=list(speed), startSize=list(size), startColor=color, rateOverTime=rate, shape=shape,
                  shapeRadius=radius, simulationSpace=space, gravityModifier=gravity, maxParticles=300,
                  bursts=bursts, colorOverLifetimeEnabled=True,
                  colorOverLifetime={"keys": [{"time": 0, "color": "#FFFFFFFF"}, {"time": 1, "color": "#FFFFFF00"}]})
    renderer = comp("ParticleSystemRenderer", materials=[{"shader": PARTICLE_SHADER, "colors": {"_Color": "#FFFFFF"}}])
    return node(name, system, renderer, active=active, position=position)


def body(gravity=False, kinematic=False, mass=1.0, drag=0.0):
    return comp("Rigidbody", useGravity=gravity, isKinematic=kinematic, mass=mass, drag=drag,
                collisionDetection="Continuous")


def sphere(radius, trigger=True, center=None):
    return comp("SphereCollider", radius=radius, isTrigger=trigger, center=center)


def capsule(radius, height, direction=1, trigger=True):
    return comp("CapsuleCollider", radius=radius, height=height, direction=direction, isTrigger=trigger)


def hurts(kind):
    # "type" is a reserved member of a component entry: the field goes inside "fields".
    return {"type": "SkillInfos", "fields": {"type": kind}}


def explodes(name, tags=None, on_contact=True, on_death=False):
    return comp("SkillBehaviour", explosionName=name, triggerTags=list(tags or []), onContact=on_contact,
                onDeathExplosion=on_death)


def upgrade_effects(color, level_scale):
    """Three inactive flames; the skill's upgrade component shows the one of the stored level."""
    return [particles("fxUp%d" % (k + 1), color, rate=20 + 25 * k, size=(0.25 * level_scale, 0.5 + 0.2 * k),
                      radius=0.25 + 0.1 * k, active=False) for k in range(3)]


# ---- explosions ----------------------------------------------------------------------------

# name: damage kind, blast radius, colour, particle count
EXPLOSIONS = {
    "FireExplosion": ("Fire", 2.5, "#FF7A1A", 60),
    "LaserExplosion": ("Fire", 2.0, "#FF3D6E", 50),
    "ThunderExplosion": ("Thunder", 2.5, "#7FD0F5", 60),
    "BallExplosion": ("None", 3.0, "#FFB13D", 70),
    "BubbleExplosion": ("Bubble", 1.5, "#9FE7FF", 40),
    "PistolImpact": ("None", 0.6, "#FFE9A8", 12),
}


def explosion(name):
    kind, radius, color, count = EXPLOSIONS[name]
    flash = mesh("Flash", "Sphere", (radius, radius, radius), color + "90", emission=color)
    burst = particles("Burst", color, rate=0.0, looping=False, duration=0.6, lifetime=(0.3, 0.7),
                      speed=(radius * 2, radius * 4), size=(0.2, 0.5), radius=0.2,
                      bursts=[{"time": 0, "count": count}])
    return skill_object(node(name, body(kinematic=True), sphere(radius), hurts(kind),
                             # The blast hurts only at first, then the object clears itself away.
                             pending(comp("DeactivateCollider", delay=0.25)),
                             pending(comp("DestroyTimer", timer=1.0)),
                             children=[flash, burst]))


# ---- skill objects -------------------------------------------------------------------------

def fire_ball(level):
    g = GROWTH[level]
    effects = upgrade_effects("#FF8A2A", g)
    core = mesh("Core", "Sphere", (0.8 * g, 0.8 * g, 0.8 * g), "#FFB13D", emission="#FF6A1A")
    trail = particles("Trail", "#FF6A1A", rate=40 * g, size=(0.3 * g, 0.6 * g))
    return node("FireBall%d" % level, body(), sphere(0.5), hurts("Fire"), explodes("FireExplosion", ENEMY_TAGS),
                pending(comp("FireBallUpgrade", fxUp1=NodeRef(effects[0]), fxUp2=NodeRef(effects[1]),
                             fxUp3=NodeRef(effects[2]))),
                children=[core, trail] + effects)


def tornado(level):
    g = GROWTH[level]
    funnel = mesh("Funnel", "Cone", (1.6 * g, 3.2 * g, 1.6 * g), "#D8E8F0A0", rotation=(180, 0, 0), position=(0, 1.2, 0))
    dust = particles("Dust", "#C9D6DF", rate=50 * g, shape="Cone", radius=0.8 * g, speed=(1, 3), position=(0, -0.3, 0))
    return node("Tornado%d" % level, body(), capsule(1.0, 4.0 * g), hurts("Wind"), children=[funnel, dust])


def pistol_ball(level):
    g = GROWTH[level]
    ball = mesh("Ball", "Sphere", (0.3 * g, 0.3 * g, 0.3 * g), "#FFE9A8", emission="#FFD95A")
    return node("Pistols%d" % level, body(), sphere(0.25), hurts("None"), explodes("PistolImpact", ENEMY_TAGS),
                children=[ball, particles("Sparks", "#FFD95A", rate=25, size=(0.08, 0.16), radius=0.05)])


def laser_ball(level):
    g = GROWTH[level]
    orb = mesh("Orb", "Sphere", (0.7 * g, 0.7 * g, 0.7 * g), "#FF3D6E", emission="#FF3D6E")
    return node("Laser%d" % level, body(), sphere(0.5 * g), hurts("Fire"),
                children=[orb, particles("Glow", "#FF7FA0", rate=35, size=(0.2, 0.45), radius=0.3 * g)])


def ball_raiton(level):
    g = GROWTH[level]
    effects = upgrade_effects("#7FD0F5", g)
    orb = mesh("Orb", "Sphere", (0.9 * g, 0.9 * g, 0.9 * g), "#BDEBFF90", emission="#7FD0F5")
    return node("BallRaiton%d" % level, body(), sphere(0.6 * g), hurts("Thunder"),
                pending(comp("BallRaitonUpgrade", fxUp1=NodeRef(effects[0]), fxUp2=NodeRef(effects[1]),
                             fxUp3=NodeRef(effects[2]))),
                children=[orb, particles("Arcs", "#E6F7FF", rate=45, speed=(2, 4), size=(0.05, 0.15))] + effects)


def katana_slash(level):
    g = GROWTH[level]
    blade = mesh("Blade", "Box", (3.0 * g, 0.08, 0.5), "#E6ECF5C0", emission="#BFD4FF")
    return node("Katana%d" % level, body(), capsule(1.2, 3.5 * g, direction=0), hurts("None"),
                children=[blade, particles("Edge", "#DDE6FF", rate=40, shape="Sphere", radius=1.2 * g,
                                           speed=(0.2, 0.6), size=(0.1, 0.2))])


def kunai():
    blade = mesh("Blade", "Box", (0.06, 0.06, 0.5), "#B8BCC8", position=(0, 0, 0.1))
    grip = mesh("Grip", "Cylinder", (0.07, 0.25, 0.07), "#3A2D50", position=(0, 0, -0.22), rotation=(90, 0, 0))
    return skill_object(node("Kunai", body(gravity=True, mass=0.3), capsule(0.06, 0.7, direction=2, trigger=False),
                             hurts("None"), comp("Kunai"), children=[blade, grip]))


def kunai_rain(level):
    cloud = particles("Cloud", "#8A8F99", rate=12 + 6 * level, size=(0.6, 1.2), radius=2.5, speed=(0.1, 0.4))
    # The rain hurts through its knives; its own small trigger is what a fade switches off.
    return node("KunaiRain%d" % level, sphere(0.3),
                comp("KunaiSpawner", pfKunai=AssetRef("Projectiles/Kunai"), radiusSpawn=1.8 + 0.6 * level,
                     spawnDuration=3.0, spawnInterval=0.1 - 0.02 * level, forceThrow=50.0),
                children=[cloud])


def explosion_ball(level):
    g = GROWTH[level]
    # Left in the world at the hit; it clears itself once it has played.
    blast = node("fx", pending(comp("DestroyTimer", timer=1.5)), active=False, children=[
        particles("Blast", "#FFB13D", rate=0.0, looping=False, duration=0.6, speed=(5, 9), size=(0.3, 0.7),
                  bursts=[{"time": 0, "count": 60}]),
        mesh("Flash", "Sphere", (3.0, 3.0, 3.0), "#FFB13D80", emission="#FF8A2A")])
    model = mesh("model", "Sphere", (0.7 * g, 0.7 * g, 0.7 * g), "#3A2D50", emission="#FF8A2A")
    grows = node("Collider", sphere(0.4), hurts("None"))
    return node("ShootingBalls%d" % level, body(gravity=True), sphere(0.35 * g, trigger=False),
                comp("ExplosionBall", fx=NodeRef(blast), model=NodeRef(model), Collider=NodeRef(grows)),
                children=[model, grows, blast, particles("Fuse", "#FFD95A", rate=20, size=(0.08, 0.16))])


def shuriken(level):
    g = GROWTH[level]
    # Drawn larger than it collides, with a bright edge and a glint trail, to read at phone size.
    star = node("Star", scale=(1.8, 1.8, 1.8), children=[
        mesh("BladeA", "Box", (0.6 * g, 0.04, 0.16), "#E4E8F4", emission="#9AA8D0"),
        mesh("BladeB", "Box", (0.16, 0.04, 0.6 * g), "#E4E8F4", emission="#9AA8D0"),
        mesh("Hub", "Cylinder", (0.14, 0.05, 0.14), "#D7263D", emission="#D7263D"),
    ])
    glint = particles("Glint", "#DDE6FF", rate=40, lifetime=(0.15, 0.3), speed=(0.0, 0.2), size=(0.12, 0.22),
                      radius=0.2)
    # Thrown slightly upward so that it arcs down onto the stage ahead, where it sticks.
    return node("Shurikens%d" % level, body(gravity=True), sphere(0.3 * g, trigger=False), hurts("None"),
                comp("Shuriken", forceForward=1200.0, forceUp=100.0), children=[star, glint])


def line_bumper(level):
    g = GROWTH[level]
    pad = node("Bumper", body(kinematic=True), sphere(1.2 * g, center=(0, 0.5, -1)), hurts("Bump"), children=[
        mesh("Spring", "Cylinder", (1.6 * g, 0.3, 1.6 * g), "#F5B820", emission="#F5B820"),
        particles("Ring", "#FFD95A", rate=20, shape="Sphere", radius=0.8 * g, speed=(0.2, 0.5), size=(0.1, 0.2)),
    ])
    pad["components"].insert(0, comp("LineBumper", sphereCollider=NodeRef(pad)))
    return node("LineBumper%d" % level, comp("BumperProject", layer=GROUND_MASK, bumper=NodeRef(pad)),
                children=[pad])


def bubble(level):
    g = GROWTH[level]
    film = mesh("Film", "Sphere", (1.1 * g, 1.1 * g, 1.1 * g), "#9FE7FF60", emission="#9FE7FF")
    # Gravity stays on: the bubble's own behaviour cancels it, so it floats in a straight line.
    return node("BubbleBlast%d" % level, body(gravity=True), sphere(0.55 * g), hurts("Bubble"),
                explodes("BubbleExplosion", on_contact=False, on_death=True), comp("Bubble"),
                children=[film, particles("Shine", "#E6FBFF", rate=8, size=(0.05, 0.12), radius=0.5 * g)])


def black_hole(level):
    g = GROWTH[level]
    core = mesh("Core", "Sphere", (1.2 * g, 1.2 * g, 1.2 * g), "#0B0824", emission="#5A2D9A")
    # The swirling disc always shows its face to the camera.
    disc = node("Disc", comp("LookAtCam"), children=[
        mesh("Face", "Cylinder", (4.0 * g, 0.05, 4.0 * g), "#5A2D9A80", rotation=(90, 0, 0), emission="#8A4AE8")])
    swirl = particles("Swirl", "#B58AFF", rate=60 * g, shape="Sphere", radius=3.0 * g, speed=(-3, -1),
                      size=(0.1, 0.25), space="Local")
    return node("BlackHole%d" % level, body(kinematic=True), sphere(1.0 * g), hurts("None"),
                comp("BlackHole", radiusPull=16.0 + 2.0 * level, pullForceOnDestructibles=10.0),
                children=[core, disc, swirl])


def black_hole_marker():
    ring = mesh("Ring", "Cylinder", (1.6, 0.04, 1.6), "#8A4AE880", emission="#B58AFF")
    # The marker follows the aim while it shows.
    return node("BlackHolePlaceHolder", comp("PositionAtAim"), children=[ring, particles("Sparkle", "#B58AFF", rate=25, radius=0.8,
                                                                  speed=(0.2, 0.6), size=(0.08, 0.16))])


# ---- the sword pack ------------------------------------------------------------------------

SWORDS_PACK = "Skills/SwordsPack"
# Where the swords hang above the stage ahead of the ninja (local to the pack).
SWORD_SPOTS = ((-4.0, 9.0, 9.0), (0.0, 10.0, 11.0), (4.0, 9.0, 9.0), (-2.0, 11.0, 14.0), (2.0, 11.0, 14.0))


def giant_sword(index, position):
    blade = mesh("Blade", "Box", (0.3, 3.4, 0.08), "#D8DEE8", position=(0, -0.5, 0), emission="#BFD4FF")
    tip = mesh("Tip", "Cone", (0.3, 0.5, 0.08), "#D8DEE8", position=(0, -2.45, 0), rotation=(180, 0, 0))
    guard = mesh("Guard", "Box", (1.0, 0.14, 0.24), "#F5B820", position=(0, 1.3, 0))
    grip = mesh("Grip", "Cylinder", (0.14, 0.8, 0.14), "#3A2D50", position=(0, 1.8, 0))
    # It hangs still while it trembles; the sword turns gravity on when it falls.
    return node("Sword%d" % index, body(gravity=False, mass=5.0),
                comp("BoxCollider", size=[0.4, 4.6, 0.3], center=[0, -0.3, 0], isTrigger=False),
                hurts("None"), comp("Sword"), position=position, children=[blade, tip, guard, grip])


def swords_pack():
    swords = [giant_sword(k, spot) for k, spot in enumerate(SWORD_SPOTS)]
    # The swords remove themselves; the empty pack goes a little later.
    return skill_object(node("SwordsPack", pending(comp("DestroyTimer", timer=10.0)), children=swords))


# ---- the cloning ninja ---------------------------------------------------------------------

CLONE_NINJA = "CloneNinja"
CLONE_CONTROLLER = "Animators/CloneNinja"
CLONE_SPOTS = ((-2.5, 0.0, 0.5), (2.5, 0.0, 0.5))
CLONE_LOOK = ("#2A2A33", "#5A2D9A", "#E2B894")  # suit, trim, skin


def enemy_templates():
    # enemies.py builds on this module's particles, so it is imported where it is used.
    import enemies
    return enemies


def cloning_clip():
    """Hands joined for the sign, then thrown apart when the copies appear (0.6 s in)."""
    enemies = enemy_templates()
    return {"length": 1.0,
            "events": [{"time": 0.6, "operation": "CreateClone"}],
            "tracks": [
                enemies.swing("ArmL", [(0, (0, 0, 0)), (0.4, (-80, 30, 0)), (0.6, (-20, -40, -50)), (1.0, (0, 0, 0))]),
                enemies.swing("ArmR", [(0, (0, 0, 0)), (0.4, (-80, -30, 0)), (0.6, (-20, 40, 50)), (1.0, (0, 0, 0))]),
            ]}


def clone_controller():
    enemies = enemy_templates()
    controller = copy.deepcopy(enemies.controller())
    controller["name"] = CLONE_NINJA
    controller["parameters"].append({"name": "KageBunshin", "type": "trigger"})
    hit = {"to": "Attacked", "conditions": [enemies.when("Attacked", True)], "duration": enemies.BLEND}
    controller["states"].append({"name": "KageBunshin", "clip": cloning_clip(),
                                 "transitions": [hit, {"to": "Idle", "exitTime": 1, "duration": enemies.BLEND}]})
    controller["anyState"].append({"to": "KageBunshin", "conditions": [enemies.when("KageBunshin")],
                                   "duration": enemies.BLEND})
    return controller


def clone_ninja():
    """An enemy ninja that, when its stage begins, clones itself at two spots beside it."""
    enemies = enemy_templates()
    root = enemies.enemy(enemies.Kind(CLONE_NINJA, *CLONE_LOOK, speed=1.6))
    spots = [node("CloneSpot%d" % k, position=spot) for k, spot in enumerate(CLONE_SPOTS)]
    root["children"] += spots
    for component in root["components"]:
        if component["type"] == "Animator":
            component["controller"] = AssetRef(CLONE_CONTROLLER)
    root["components"].append(comp("NinjaCloneBehaviour", cloneSpot=[NodeRef(spot) for spot in spots],
                                   invokeDelay=1.0, infiniteClones=False, cloneName=CLONE_NINJA))
    return root


def puff_effect():
    smoke = particles("Smoke", "#D8D8E0", rate=0.0, looping=False, duration=0.8, lifetime=(0.4, 0.8),
                      speed=(1.0, 2.5), size=(0.5, 1.0), radius=0.6, bursts=[{"time": 0, "count": 30}])
    return node("PuffEffect", pending(comp("DestroyTimer", timer=1.5)), children=[smoke], position=None)


# ---- fire waves ----------------------------------------------------------------------------

FIRE_WAVES = {
    # name: (end scale, duration, ripple strength, ring size)
    "FireWave": (1.0, 0.5, 0.5, 3.0),
    "SuperFireWave": (3.0, 0.8, 1.0, 4.0),
}


def fire_wave(name="FireWave"):
    """A ring of fire that grows from nothing, faces the camera and leaves once grown; the quad
    behind it carries the heat ripple."""
    end_scale, duration, ripple, size = FIRE_WAVES[name]
    ring = mesh("Ring", "Cylinder", (size, 0.08, size), "#FF6A1A90", rotation=(90, 0, 0), emission="#FF6A1A")
    core = mesh("Core", "Cylinder", (size * 0.55, 0.1, size * 0.55), "#FFD95AA0", rotation=(90, 0, 0),
                emission="#F5B820")
    wave = node(name,
                comp("MeshRenderer", mesh="Quad", size=[size * 1.3, size * 1.3, 0]),
                comp("Firewave", m_StartScale=0.0, m_EndScale=end_scale, m_Intensity=ripple, m_Duration=duration),
                comp("ShockwaveEffect", intensity=ripple, color="#FFB07026", normalThreshold=0.2),
                children=[ring, core])
    if name == "SuperFireWave":
        # The ultimate's ring burns what it sweeps while it grows.
        wave["components"] += [body(kinematic=True), sphere(size * 0.5), hurts("Fire")]
        skill_object(wave)
    return wave


# ---- effects of the power objects ----------------------------------------------------------

HYDROCANON_POWER = 21
HYDROCANON_BEAMS = ((0.45, 12.0), (0.6, 15.0), (0.8, 18.0))  # per level: radius, length


def water_beam(level, radius, length):
    jet = mesh("Jet", "Cylinder", (radius * 2, length, radius * 2), "#6AC8FFB0", position=(0, 0, length / 2),
               rotation=(90, 0, 0), emission="#3A8AFF")
    spray = particles("Spray", "#E6F7FF", rate=40 + 20 * level, speed=(2, 4), size=(0.1, 0.3), radius=radius,
                      position=(0, 0, length))
    # The jet knocks back what it reaches.
    # Hidden until the cast's clip shows the beam of the stored level (the one named "Lasers").
    return node("lvl%d" % (level + 1), body(kinematic=True),
                comp("CapsuleCollider", radius=radius, height=length, direction=2, center=[0, 0, length / 2],
                     isTrigger=True),
                hurts("Bump"), children=[jet, spray], active=False)


def with_power_effects(power_objects):
    """The power objects of the character with the effects whose set-up depends on the level: the
    water jet's beams, one per level, of which the stored level's one becomes "Lasers"."""
    result = dict(power_objects)
    power = result.get(HYDROCANON_POWER)
    if power is not None:
        beams = [skill_object(water_beam(level, *shape)) for level, shape in enumerate(HYDROCANON_BEAMS)]
        power.setdefault("components", []).append(comp("Hydrocanon", lasers=[NodeRef(b) for b in beams]))
        power.setdefault("children", []).extend(beams)
    return result


# Skill name: builder of its object per level, and the explosion of its end of life (if any).
OBJECTS = {
    "FireBall": (fire_ball, "FireExplosion"),
    "Tornado": (tornado, None),
    "Pistols": (pistol_ball, None),
    "Laser": (laser_ball, "LaserExplosion"),
    "BallRaiton": (ball_raiton, "ThunderExplosion"),
    "Katana": (katana_slash, None),
    "KunaiRain": (kunai_rain, None),
    "ShootingBalls": (explosion_ball, "BallExplosion"),
    "Shurikens": (shuriken, None),
    "LineBumper": (line_bumper, None),
    "BubbleBlast": (bubble, None),
    "BlackHole": (black_hole, None),
}


def object_path(skill, level):
    return "Projectiles/%s%d" % (skill, level)


def record_assets(skill):
    """The per-level templates of a skill's tuning record: its objects and end-of-life blasts."""
    if skill not in OBJECTS:
        return {}
    _, blast = OBJECTS[skill]
    assets = {"fxPrefab": [AssetRef(object_path(skill, level)) for level in range(LEVELS)]}
    if blast:
        assets["explosionPrefab"] = [AssetRef("Explosions/" + blast) for _ in range(LEVELS)]
    return assets


def files():
    result = {}
    for skill, (build, _) in OBJECTS.items():
        for level in range(LEVELS):
            result[object_path(skill, level) + ".json"] = ("prefab", skill_object(build(level)))
    result["Projectiles/Kunai.json"] = ("prefab", kunai())
    for name in EXPLOSIONS:
        result["Explosions/%s.json" % name] = ("prefab", explosion(name))
    result["Prefabs/BlackHolePlaceHolder.json"] = ("prefab", black_hole_marker())
    result[SWORDS_PACK + ".json"] = ("prefab", swords_pack())
    result["Prefabs/%s.json" % CLONE_NINJA] = ("prefab", clone_ninja())
    result[CLONE_CONTROLLER + ".json"] = ("json", clone_controller())
    result["Fx/PuffEffect.json"] = ("prefab", puff_effect())
    result["Prefabs/SuperFireWave.json"] = ("prefab", fire_wave("SuperFireWave"))
    return result


# ---- the power objects a cast shows --------------------------------------------------------

# The power id of each skill of the combo table (the objects "Powers/Power<id>").
POWER_IDS = {
    "FireBall": 1, "Laser": 2, "Paralysis": 3, "Pistols": 4, "Mutation": 5, "InvokeBugs": 6,
    "InvokeBugQueen": 7, "BlackHole": 7, "ShootingBalls": 8, "Shurikens": 9, "Resizer": 10, "Tornado": 11,
    "FirePunch": 12, "BallRaiton": 13, "BubbleBlast": 14, "Katana": 15, "Charm": 16, "LineBumper": 17,
    "DarkHands": 18, "KunaiRain": 19, "Fear": 20, "Hydrocanon": 21, "Boost": 22, "FireLaser": 25,
    "MegaPunch": 26, "Seism": 27, "InvokeUltimateBugs": 28, "InvokeSwords": 29, "UltimateMutation": 30,
}

HAND = (0, 1.3, 0.8)  # the casting hand, where the beams and punches leave from
LASER_LENGTH = 14.0   # at scale 1: the tuning's colliderHeight scales it per level
MUTATION_LENGTH = 12.0  # at level 0; each level makes it 1.5 times as long
MUTATION_REACH = 16.0   # the impact's collider reaches this far back along the beam
PUNCH_REACH = 12.0
CHARM_REACH = 16.0
CHAINS_REACH = 14.0


def unlit(color):
    return {"shader": PARTICLE_SHADER, "colors": {"_Color": color}}


def beam_line(length, width, start, end, additive=False):
    # Blended over the scene keeps a beam's own colour; added to it, a beam burns white.
    look = unlit("#FFFFFF") if additive else {"shader": "Unlit/Transparent", "colors": {"_Color": "#FFFFFF"}}
    return comp("LineRenderer", useWorldSpace=False, positions=[[0, 0, 0], [0, 0, length]], widthMultiplier=1.0,
                startWidth=width, endWidth=width * 0.7, startColor=start, endColor=end, materials=[look])


def beam_capsule(radius, length):
    return comp("CapsuleCollider", radius=radius, height=length, direction=2, center=[0, 0, length / 2],
                isTrigger=True)


def charge_glow(power_id, color):
    """What every cast shows in the hand while the power gathers: a glow and sparks of its colour."""
    glow = mesh("Glow", "Sphere", (0.35, 0.35, 0.35), color + "B0", emission=color)
    sparks = particles("Charge", color, rate=40, lifetime=(0.2, 0.4), speed=(-1.5, -0.5), size=(0.06, 0.14),
                       radius=0.5, space="Local")
    return node("Power%d" % power_id, active=False, position=(0.3, 1.2, 0.5), children=[glow, sparks])


def laser_beam():
    """The laser at every level: a red beam from the hand that burns what it crosses; its length
    and thickness follow the level (the tuning's colliderHeight and colliderSize)."""
    beam = node("Beam", body(kinematic=True), beam_line(LASER_LENGTH, 0.45, "#FF7FA0FF", "#FF3D6EA0"),
                beam_capsule(0.3, LASER_LENGTH),
                children=[particles("Sparks", "#FF7FA0", rate=60, speed=(1, 3), size=(0.08, 0.2), radius=0.15)])
    core = mesh("Core", "Cylinder", (0.16, LASER_LENGTH, 0.16), "#FF3D6EC0", position=(0, 0, LASER_LENGTH / 2),
                rotation=(90, 0, 0), emission="#FF3D6E")
    beam["children"].append(core)
    flare = particles("Flare", "#FF3D6E", rate=50, size=(0.3, 0.6), radius=0.2, speed=(0.2, 0.8))
    return skill_object(node("Power2", hurts("Fire"), pending(comp("LaserUpgrade")), active=False, position=HAND,
                             children=[beam, flare]))


def mutation_beam():
    """A violet beam that turns what it reaches into its mutated form; each level makes it longer and wider."""
    impact = node("Impact", comp("BoxCollider", size=[1.0, 1.4, MUTATION_REACH], center=[0, 0, -MUTATION_REACH / 2],
                                 isTrigger=True), position=(0, 0, MUTATION_LENGTH), children=[
        particles("Splash", "#C88AFF", rate=60, speed=(1.5, 3.5), size=(0.15, 0.35), radius=0.4)])
    beam = node("Beam", body(kinematic=True), beam_line(MUTATION_LENGTH, 0.45, "#B070FFFF", "#7A3AE8A0"),
                beam_capsule(0.45, MUTATION_LENGTH),
                comp("MutationUpgrade", hit=NodeRef(impact)), children=[impact])
    swirl = particles("Swirl", "#8A4AE8", rate=45, size=(0.2, 0.45), radius=0.3, speed=(0.3, 1.0))
    return skill_object(node("Power5", hurts("Mutation"), active=False, position=HAND, children=[beam, swirl]))


def flaming_fist(name, scale, kind, with_upgrade):
    """A fist of fire thrown straight ahead: the clip carries it forward; its flame and its burst
    grow with the skill's level."""
    flames = [particles("Flame%d" % level, ("#FF8A2A", "#FF5A1A", "#FFD23A")[level], rate=40 + 30 * level,
                        size=(0.3 + 0.1 * level, 0.6 + 0.2 * level), radius=0.4 + 0.15 * level, speed=(0.5, 2.0),
                        active=False) for level in range(LEVELS)]
    burst = particles("Hit", "#FFB13D", rate=0.0, looping=False, duration=0.5, lifetime=(0.3, 0.6), speed=(4, 8),
                      size=(0.2, 0.5), radius=0.3, bursts=[{"time": 0, "count": 50}], active=False)
    burst["components"][0]["maxParticles"] = 50
    fist = node("Fist", body(kinematic=True), sphere(1.0), scale=(scale, scale, scale), children=[
        mesh("Knuckles", "Box", (0.9, 0.7, 0.8), "#FF6A1A", emission="#FF4A1A"),
        mesh("Thumb", "Capsule", (0.3, 0.6, 0.3), "#FF6A1A", position=(-0.5, -0.1, 0.1), rotation=(0, 0, 70),
             emission="#FF4A1A"),
        mesh("Heat", "Sphere", (1.5, 1.5, 1.5), "#FFB13D50", emission="#FF8A2A"),
    ] + flames + [burst])
    components = [hurts(kind)]
    if with_upgrade:
        components.append(comp("FirePunchUpgrade", fxHit=NodeRef(burst), fx=[NodeRef(f) for f in flames]))
    else:
        flames[-1]["active"] = True
    return skill_object(node(name, *components, active=False, position=HAND, children=[fist]))


def charm_heart():
    """A heart blown ahead: what it touches falls for the ninja and turns on its own side."""
    heart = node("Heart", body(kinematic=True), sphere(0.8), scale=(1.6, 1.6, 1.6), children=[
        mesh("LobeL", "Sphere", (0.6, 0.6, 0.5), "#FF7AC8", position=(-0.22, 0.12, 0), emission="#FF4AA8"),
        mesh("LobeR", "Sphere", (0.6, 0.6, 0.5), "#FF7AC8", position=(0.22, 0.12, 0), emission="#FF4AA8"),
        mesh("Tip", "Cone", (0.75, 0.6, 0.45), "#FF7AC8", position=(0, -0.3, 0), rotation=(180, 0, 0),
             emission="#FF4AA8"),
        particles("Sparkles", "#FFC8E8", rate=50, size=(0.08, 0.2), radius=0.6, speed=(0.2, 0.8)),
    ])
    return skill_object(node("Power16", hurts("Charm"), active=False, position=HAND, children=[heart]))


DARK_HAND_SPOTS = ((-0.9, 3.5), (0.8, 5.5), (-0.6, 7.5), (0.9, 9.5), (-0.4, 11.5), (0.5, 13.0))
DARK_HAND_COLORS = ("#3A1A5A", "#6A0A2A", "#1A4A2A")  # per level
DARK_MIST_COLORS = ("#8A4AE8", "#E8344A", "#4AE88A")


def dark_hand(index, x, z):
    palm = mesh("Palm", "Capsule", (0.45, 1.4, 0.3), DARK_HAND_COLORS[0], position=(0, 0.7, 0))
    fingers = [mesh("Finger%d" % k, "Capsule", (0.1, 0.5, 0.1), DARK_HAND_COLORS[0],
                    position=(-0.15 + 0.1 * k, 1.55, 0), rotation=(0, 0, 12 - 8 * k)) for k in range(4)]
    return node("Hand%d" % index, position=(x, 0, z), rotation=(0, 0, -x * 8), children=[palm] + fingers)


def gradient(color):
    return {"keys": [{"time": 0, "color": color + "FF"}, {"time": 1, "color": color + "00"}]}


def dark_hands():
    """Hands of shadow rise out of the ground along the ninja's facing and crush what stands there."""
    hands = [dark_hand(k, x, z) for k, (x, z) in enumerate(DARK_HAND_SPOTS)]
    mist = particles("Mist", DARK_MIST_COLORS[0], rate=60, size=(0.5, 1.0), radius=2.0, speed=(0.3, 1.0),
                     position=(0, 0.2, 8.0))
    up2 = particles("fxUp2", "#E8344A", rate=40, size=(0.2, 0.4), radius=2.5, speed=(1, 3), position=(0, 0.5, 8.0),
                    active=False)
    up3 = particles("fxUp3", "#4AE88A", rate=70, size=(0.25, 0.5), radius=3.0, speed=(1.5, 4),
                    position=(0, 0.8, 8.0), active=False)
    strip = node("Hands", body(kinematic=True),
                 comp("BoxCollider", size=[3.2, 3.0, 12.0], center=[0, 1.0, 8.0], isTrigger=True),
                 position=(0, -2.4, 0), children=hands + [mist, up2, up3])
    renderers = [NodeRef(part) for hand in hands for part in hand["children"]]
    upgrade = comp("DarkHandsUpgrade", renderers=renderers, particleSystems=[NodeRef(mist)],
                   handsColor=[{"shader": "Standard", "colors": {"_Color": c, "_EmissionColor": c}}
                               for c in DARK_HAND_COLORS],
                   fxColors=[gradient(c) for c in DARK_MIST_COLORS], fxUp2=NodeRef(up2), fxUp3=NodeRef(up3))
    return skill_object(node("Power18", hurts("None"), upgrade, active=False, children=[strip]))


def fire_laser():
    """The ultimate's fire laser: a wide beam of flame that burns everything ahead."""
    length = 22.0
    beam = node("Beam", body(kinematic=True), beam_line(length, 1.6, "#FFF0B0FF", "#FF3A0A90", additive=True),
                beam_capsule(1.0, length), children=[
        particles("Flames", "#FF6A1A", rate=120, speed=(1, 3), size=(0.4, 0.9), radius=0.8, position=(0, 0, 4)),
        particles("FarFlames", "#FF3A0A", rate=120, speed=(1, 3), size=(0.4, 0.9), radius=0.8,
                  position=(0, 0, 12)),
        mesh("Core", "Cylinder", (0.6, length, 0.6), "#FFF0B0C0", position=(0, 0, length / 2), rotation=(90, 0, 0),
             emission="#FF8A2A"),
    ])
    return skill_object(node("Power25", hurts("Fire"), active=False, position=HAND, children=[beam]))


def paralysis_rings():
    """The paralysis, one look per level: a ring of sparks around the ninja, wider and thicker each level."""
    rings = [particles("Paralysis%d" % level, "#F5E04A", rate=40 + 40 * level, size=(0.1, 0.2 + 0.1 * level),
                       radius=1.2 + 0.6 * level, speed=(0.5, 2.0 + level), position=(0, 0.8, 0))
             for level in range(LEVELS)]
    return node("Power3", comp("ParalysisManager", fx=[NodeRef(r) for r in rings]), active=False, children=rings)


def power_objects(colors):
    """Every "Powers/Power<id>": the hand's charge glow, or the object that is the power itself."""
    result = {power_id: charge_glow(power_id, color) for power_id, color in colors.items()}
    result.update({2: laser_beam(), 3: paralysis_rings(), 5: mutation_beam(),
                   12: flaming_fist("Power12", 1.0, "Fire", True), 16: charm_heart(), 18: dark_hands(),
                   25: fire_laser(), 26: flaming_fist("Power26", 2.2, "Fire", False)})
    return result  # the water jet's beams join in with_power_effects


# ---- the tracks that show them -------------------------------------------------------------

def shown(path, on, off):
    keys = [[0, False]] if on > 0 else []
    return {"path": path, "active": keys + [[round(on, 3), True], [round(off, 3), False]]}


def moved(path, keys):
    return {"path": path, "position": [[round(t, 3)] + list(p) for t, p in keys]}


def scaled(path, keys):
    return {"path": path, "scale": [[round(t, 3)] + [s, s, s] for t, s in keys]}


def field(path, component, name, keys, kind="float"):
    return {"path": path, "component": component, "field": name,
            kind: [[round(t, 3)] + (list(v) if isinstance(v, (list, tuple)) else [v]) for t, v in keys]}


def power_tracks(skill, length, moments):
    """The tracks that show a skill's power object while its cast runs. `moments` are the times of
    its release; the stages of a staged skill end at a reset, which hides the object too."""
    power = "Power%d" % POWER_IDS[skill]
    first, last = moments[0], moments[-1]
    end = round(length - 0.02, 3)
    if skill == "Laser":
        beam = power + "/Beam"
        return [shown(power, first - 0.05, end),
                field(beam, "LineRenderer", "widthMultiplier", [(first - 0.05, 0.0), (first + 0.05, 1.0),
                                                                (end - 0.1, 1.0), (end, 0.0)]),
                # The beam shoots out from the hand.
                field(beam, "CapsuleCollider", "height", [(first - 0.05, 1.0), (first + 0.05, LASER_LENGTH)]),
                field(beam, "CapsuleCollider", "center", [(first - 0.05, (0, 0, 0.5)),
                                                          (first + 0.05, (0, 0, LASER_LENGTH / 2))], "vector")]
    if skill == "Mutation":
        return [shown(power, first - 0.05, end),
                field(power + "/Beam", "LineRenderer", "widthMultiplier", [(first - 0.05, 0.0), (first + 0.05, 1.0),
                                                                           (end - 0.1, 1.0), (end, 0.0)])]
    if skill in ("FirePunch", "MegaPunch"):
        fist = power + "/Fist"
        reach = PUNCH_REACH * (1.4 if skill == "MegaPunch" else 1.0)
        return [shown(power, first - 0.15, end),
                moved(fist, [(first - 0.15, (0, 0, 0)), (first, (0, 0, 0.6)), (first + 0.3, (0, 0, reach))]),
                shown(fist + "/Hit", first + 0.28, end)]
    if skill == "Charm":
        heart = power + "/Heart"
        return [shown(power, first - 0.1, end),
                moved(heart, [(first - 0.1, (0, 0.3, 0)), (first, (0, 0.2, 0.5)), (first + 0.45, (0, -0.2, CHARM_REACH))]),
                scaled(heart, [(first - 0.1, 0.5), (first, 1.6)])]
    if skill == "DarkHands":
        hands = power + "/Hands"
        return [shown(power, first - 0.2, end),
                moved(hands, [(first - 0.2, (0, -2.4, 0)), (first, (0, 0, 0)), (end - 0.15, (0, 0, 0)), (end, (0, -2.4, 0))])]
    if skill == "Hydrocanon":
        return [shown(power, 0.05, end), shown(power + "/Lasers", first - 0.05, end)]
    if skill == "FireLaser":
        return [shown(power, first, end),
                field(power + "/Beam", "LineRenderer", "widthMultiplier", [(first, 0.0), (first + 0.15, 1.0),
                                                                           (end - 0.15, 1.0), (end, 0.0)])]
    if skill == "Paralysis":
        return [shown(power, first - 0.1, end)]
    # A throw or a call: the hand glows until the power leaves it.
    return [shown(power, 0.05, min(end, last + 0.1))]


def chains_tracks():
    """The chains bonus: they lash out along the ninja's facing, bind what they reach and go."""
    return [shown("Skill4", 0.3, 0.86),
            scaled("Skill4/Chains", [(0.3, 0.05), (0.5, 1.0)]),
            field("Skill4/Reach", "BoxCollider", "size", [(0.3, (4, 2.5, 1)), (0.5, (4, 2.5, CHAINS_REACH))], "vector"),
            field("Skill4/Reach", "BoxCollider", "center", [(0.3, (0, 1, 1)), (0.5, (0, 1, CHAINS_REACH / 2 + 0.5))],
                  "vector")]
