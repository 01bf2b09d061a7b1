"""The playable characters: the ninja model, its casting animations (one animator controller
shared by every skin) and the objects a cast places: the power objects and the fire wave of an
ultimate sign.

Every cast clip calls, at the moment of its gesture, the character's power operation and sound
cues, and ends with ResetActionSkill events. A skill at level n ends at the first reset whose
level is n or more, so the staged skills play one more stage per level, and the last reset of
every clip reaches the top level: the sign buttons never stay blocked.
"""

import skills
from levels import PLACEHOLDERS, SKIN_TONE, VIEW_ANGLES, VIEW_FOV, VIEW_POSITION, camera, mesh  # noqa: F401
from model import AssetRef, NodeRef, comp, node, set_layer

CONTROLLER = "Animators/Ninja"
FIRE_WAVE = "Prefabs/FireWave"

# ---- model ---------------------------------------------------------------------------------

# The rest pose of the parts the clips move (local position, local Euler angles).
REST = {
    "ArmL": ((-0.37, 1.05, 0.02), (0, 0, -12)),
    "ArmR": ((0.37, 1.05, 0.02), (0, 0, 12)),
    "Body": ((0, 1.02, 0), (0, 0, 0)),
    "Head": ((0, 1.62, 0), (0, 0, 0)),
}


def ninja_model(body, trim, band, mask):
    """A small ninja facing +Z, feet at the origin, about 1.8 units tall."""
    def part(name, kind, size, color):
        position, rotation = REST[name]
        return mesh(name, kind, size, color, position, rotation=rotation if any(rotation) else None)

    return node("Model", children=[
        mesh("LegL", "Capsule", (0.24, 0.8, 0.24), mask, (-0.13, 0.4, 0)),
        mesh("LegR", "Capsule", (0.24, 0.8, 0.24), mask, (0.13, 0.4, 0)),
        part("Body", "Capsule", (0.56, 0.9, 0.42), body),
        mesh("Belt", "Cylinder", (0.6, 0.09, 0.46), trim, (0, 0.84, 0)),
        mesh("Scarf", "Cylinder", (0.46, 0.1, 0.4), trim, (0, 1.38, 0)),
        part("ArmL", "Capsule", (0.17, 0.62, 0.17), body),
        part("ArmR", "Capsule", (0.17, 0.62, 0.17), body),
        part("Head", "Sphere", (0.46, 0.46, 0.46), mask),
        mesh("Eyes", "Box", (0.32, 0.08, 0.06), SKIN_TONE, (0, 1.65, 0.2)),
        mesh("Headband", "Cylinder", (0.49, 0.07, 0.49), band, (0, 1.74, 0)),
        mesh("BandTail", "Box", (0.06, 0.05, 0.34), band, (0.06, 1.66, -0.34), rotation=(30, 12, 0)),
        mesh("Sword", "Box", (0.05, 0.05, 0.9), "#B8BCC8", (0.12, 1.12, -0.26), rotation=(50, 0, 20)),
    ])


def boost_flame(name, position):
    """Blue speed sparks at a foot while the boost lasts; from level 1 they pour out, and at level 2
    they burn gold."""
    flame = skills.particles(name, "#7FD0F5", rate=25, lifetime=(0.2, 0.5), speed=(0.5, 1.5), size=(0.1, 0.25),
                             radius=0.15, active=False, position=position)
    flame["components"].append(comp("BoostUpgrade", color="#FFD95A",
                                    colorGradient={"keys": [{"time": 0, "color": "#FFF3B0FF"},
                                                            {"time": 1, "color": "#FF8A2A00"}]}))
    flame["children"] = [mesh("Core", "Sphere", (0.3, 0.3, 0.3), "#7FD0F5", emission="#7FD0F5")]
    return flame


def character(index, skin):
    label, cost, body, trim, band, mask = skin
    # Chest height: the fire ball (a unit lower) meets an enemy's body, the bubble (two lower)
    # skims the ground, and the pistols' shots, a hand to each side, still reach the body.
    shooting = node("ShootingPos", position=(0, 1.3, 0.8))
    holder = node("PlaceHolder", children=[
        mesh(name, "Sphere", (0.6, 0.6, 0.6), "#FFD95A60", (0, 1.1, 3.0), active=False) for name in PLACEHOLDERS])
    boost_r = boost_flame("FxBoostR", (0.3, 0.25, -0.2))
    boost_l = boost_flame("FxBoostL", (-0.3, 0.25, -0.2))
    bump = mesh("UltimateBump", "Cylinder", (6, 0.2, 6), "#FFD95A80", (0, 0.1, 0), emission="#F5B820")
    root = node("Character%d" % index,
                # The casts play on the character's own animator; its events reach the two below.
                comp("Animator", controller=AssetRef(CONTROLLER)),
                comp("Character", label=label, sprite="Pictures/Skins/" + label, cost=cost,
                     shootingPos=NodeRef(shooting), placeHolder=NodeRef(holder), fxBoostR=NodeRef(boost_r),
                     fxBoostL=NodeRef(boost_l), ultimateBump=NodeRef(bump)),
                # The character's own sound cues: its animation events call them by name.
                comp("SoundCharacter"),
                # The bonus skill buttons: the "Special" clips call its releases.
                comp("SpecialSkills"),
                # Child 3 is the model: the reward chest hides it while its scrolls are shown.
                children=[holder, shooting,
                          camera("Camera", VIEW_POSITION, VIEW_ANGLES, 1.0, "#2B2560", tag="MainCamera"),
                          ninja_model(body, trim, band, mask), boost_r, boost_l, bump],
                tag="Player")  # the window draws a blob shadow under "Player" nodes
    return set_layer(root, "Player")


# ---- poses ---------------------------------------------------------------------------------

def arms(left, right):
    return {"ArmL": left, "ArmR": right}


POSES = {
    "rest": arms(REST["ArmL"], REST["ArmR"]),
    # Hands joined in front of the chest, as the signs are made.
    "sign": arms(((-0.17, 1.18, 0.24), (-75, 0, -35)), ((0.17, 1.18, 0.24), (-75, 0, 35))),
    # Right hand drawn back, then thrown forward.
    "windup": arms(((-0.3, 1.1, 0.2), (-40, 0, -20)), ((0.42, 1.28, -0.22), (60, 0, 25))),
    "throw": arms(((-0.38, 1.05, -0.05), (25, 0, -18)), ((0.3, 1.3, 0.38), (-95, 0, 8))),
    # Both palms pushed forward.
    "gather": arms(((-0.3, 1.15, -0.1), (40, 0, -30)), ((0.3, 1.15, -0.1), (40, 0, 30))),
    "push": arms(((-0.22, 1.28, 0.38), (-92, 0, -6)), ((0.22, 1.28, 0.38), (-92, 0, 6))),
    # Both arms raised, then brought down to the ground.
    "raise": arms(((-0.42, 1.45, 0.0), (0, 0, -160)), ((0.42, 1.45, 0.0), (0, 0, 160))),
    "slam": arms(((-0.3, 0.9, 0.3), (-140, 0, -10)), ((0.3, 0.9, 0.3), (-140, 0, 10))),
    # A sword cut across the body.
    "draw": arms(((-0.3, 1.2, 0.15), (-50, 0, -30)), ((0.1, 1.35, 0.0), (0, 0, 150))),
    "cut": arms(((-0.38, 1.05, 0.0), (10, 0, -15)), ((-0.05, 1.0, 0.4), (-100, 0, -60))),
    # One hand to the sky.
    "point_up": arms(((-0.37, 1.05, 0.02), (0, 0, -12)), ((0.38, 1.5, 0.05), (-10, 0, 170))),
    # The fail shrug and the fall.
    "shrug": arms(((-0.5, 1.12, 0.0), (0, 0, -70)), ((0.5, 1.12, 0.0), (0, 0, 70))),
    "fallen": arms(((-0.45, 1.3, 0.0), (0, 0, -120)), ((0.45, 1.3, 0.0), (0, 0, 120))),
}

# Each ultimate and normal sign has its own hand shape: the sign pose turned a little.
SIGN_TWIST = {"A": 0, "B": 20, "C": -20, "D": 35, "E": -35, "F": 50, "G": -50}


def sign_pose(letter):
    twist = SIGN_TWIST[letter]
    (lp, lr), (rp, rr) = POSES["sign"]["ArmL"], POSES["sign"]["ArmR"]
    return arms((lp, (lr[0], twist, lr[2])), (rp, (rr[0], -twist, rr[2])))


def r3(values):
    return [round(v, 3) for v in values]


def tracks(keys, body=None, head=None):
    """Transform tracks of the arms from (time, pose) keys; `body` and `head` are optional
    (time, euler) keys for a lean and a nod."""
    result = []
    for part in ("ArmL", "ArmR"):
        result.append({"path": "Model/" + part,
                       "position": [[round(t, 3)] + r3(pose[part][0]) for t, pose in keys],
                       "rotation": [[round(t, 3)] + r3(pose[part][1]) for t, pose in keys]})
    for part, extra in (("Body", body), ("Head", head)):
        if extra:
            result.append({"path": "Model/" + part,
                           "rotation": [[round(t, 3)] + r3(angles) for t, angles in extra]})
    return result


def lean(length, peak, angle):
    """A lean forward that peaks at `peak` and is gone by the end."""
    return [(0, (0, 0, 0)), (peak, (angle, 0, 0)), (length, (0, 0, 0))]


def gesture(kind, length, moments):
    """Arm keys for a clip of `length` whose power goes off at each of `moments`: the wind-up
    just before each moment, the release on it, the rest pose at the end."""
    before, after = {"throw": ("windup", "throw"), "push": ("gather", "push"), "raise": ("sign", "raise"),
                     "slam": ("raise", "slam"), "cut": ("draw", "cut"), "point": ("sign", "point_up")}[kind]
    keys = [(0.0, POSES["sign"])]
    for moment in moments:
        wind = max(keys[-1][0] + 0.02, moment - 0.18)
        keys.append((wind, POSES[before]))
        keys.append((moment, POSES[after]))
    end = max(keys[-1][0] + 0.05, length)
    keys.append((end, POSES["rest"]))
    return keys


# ---- clips ---------------------------------------------------------------------------------

def event(time, operation, **argument):
    entry = {"time": round(time, 3), "operation": operation}
    entry.update(argument)
    return entry


class Cast:
    """One skill's clip: its length, gesture and events; resets are added by `clip`."""

    def __init__(self, length, kind, events, stages=None, speed_up=False):
        self.length, self.kind, self.events = length, kind, events
        self.stages = stages  # times of the staged resets (levels 0, 1, ...) before the last one
        self.speed_up = speed_up


def power_moments(cast, skill_operations):
    return sorted({e["time"] for e in cast.events if e["operation"] in skill_operations}) or [cast.length * 0.45]


# What each skill's animation calls (character operations, then its cues), at which moments.
# Staged skills repeat their throw once per level; the first stages end at the lower levels.
CASTS = {
    "FireBall": Cast(1.0, "throw", [event(0.1, "PlayPowerCharge"), event(0.45, "ShootFireBall"),
                                    event(0.45, "PlayFireBallSound")]),
    "Laser": Cast(1.2, "push", [event(0.15, "PlayPowerCharge"), event(0.5, "ShootLaserBall"),
                                event(0.5, "PlayLaserSound"), event(0.8, "ShootLaserBall")]),
    "Paralysis": Cast(1.0, "raise", [event(0.4, "ParalysisStart"), event(0.4, "PlayParalysisSound")]),
    "Pistols": Cast(1.45, "throw", [
        event(0.25, "ShootPistolBall", int=1), event(0.25, "PlaySinglePistolSound"),
        event(0.4, "ShootPistolBall", int=-1), event(0.4, "PlaySinglePistolSound"),
        event(0.7, "ShootPistolBall", int=1), event(0.7, "PlaySinglePistolSound"),
        event(0.85, "ShootPistolBall", int=-1), event(0.85, "PlaySinglePistolSound"),
        event(1.15, "ShootPistolBall", int=1), event(1.15, "PlaySinglePistolSound"),
        event(1.3, "ShootPistolBall", int=-1), event(1.3, "PlaySinglePistolSound"),
    ], stages=[0.55, 1.0], speed_up=True),
    "Mutation": Cast(1.1, "push", [event(0.15, "PlayPowerCharge"), event(0.45, "PlayLaserMutation")]),
    "InvokeBugs": Cast(1.0, "raise", [event(0.1, "PlayPowerCharge"), event(0.45, "InvokeBugsStart")]),
    "InvokeBugQueen": Cast(1.2, "raise", [event(0.15, "PlayPowerCharge"), event(0.6, "InvokeQueenBugStart")]),
    "BlackHole": Cast(1.4, "push", [event(0.3, "AimBlackHole"), event(0.9, "ShootBlackHole"),
                                    event(0.9, "PlayBlackHoleSound")]),
    "ShootingBalls": Cast(1.1, "throw", [event(0.45, "InvokeExplosionBall"), event(0.45, "PlayShootingBallsSound")]),
    "Shurikens": Cast(1.3, "throw", [
        event(0.3, "InvokeShuriken"), event(0.3, "PlayShurikensSound"),
        event(0.7, "InvokeShuriken"), event(0.7, "PlayShurikensSound"),
        event(1.1, "InvokeShuriken"), event(1.1, "PlayShurikensSound"),
    ], stages=[0.5, 0.9], speed_up=True),
    "Resizer": Cast(1.0, "push", [event(0.45, "Resizing"), event(0.45, "PlayResized")]),
    "Tornado": Cast(1.2, "raise", [event(0.5, "ShootTornado"), event(0.5, "PlayTornadoSound")]),
    "FirePunch": Cast(1.0, "throw", [event(0.15, "PlayGloveSound"), event(0.45, "PlayFirePunchSound")]),
    "BallRaiton": Cast(1.3, "push", [event(0.15, "PlayBallRaitonSound"), event(0.7, "ShootBallRaiton"),
                                     event(0.7, "PlayBallRaitonLaunchSound")]),
    "BubbleBlast": Cast(1.1, "push", [event(0.15, "PlayIceCharge"), event(0.5, "ShootBubble")]),
    "Katana": Cast(1.4, "cut", [
        event(0.1, "PlayKatanaDraw"),
        event(0.35, "ShootKatanaSlash", float=20.0), event(0.35, "PlayKatanaSwing"),
        event(0.75, "ShootKatanaSlash", float=-20.0), event(0.75, "PlayKatanaSwing"),
        event(1.15, "ShootKatanaSlash", float=0.0), event(1.15, "PlayKatanaSwing"),
    ], stages=[0.55, 0.95]),
    "Charm": Cast(1.0, "point", [event(0.4, "PlayCharm")]),
    # A line of bumpers along the facing, from close in to ten metres out.
    "LineBumper": Cast(1.2, "slam", [event(0.5, "ShootBumper", float=3.0), event(0.5, "ShootBumper", float=6.0),
                                     event(0.5, "ShootBumper", float=9.0), event(0.5, "PlayBumper")]),
    "DarkHands": Cast(1.3, "slam", [event(0.2, "PlayDarkHands"), event(0.7, "PlayDarkHandsLaunch")]),
    "KunaiRain": Cast(1.4, "point", [
        event(0.4, "ShootKunai"), event(0.8, "ShootKunai"), event(1.2, "ShootKunai"),
    ], stages=[0.6, 1.0], speed_up=True),
    "Fear": Cast(1.0, "raise", [event(0.1, "PlayPowerCharge"), event(0.45, "FearEnemies")]),
    "Hydrocanon": Cast(1.3, "push", [event(0.15, "PlayPowerCharge"), event(0.5, "PlaySplash")]),
    "Boost": Cast(1.0, "raise", [event(0.4, "ActivateBoost"), event(0.4, "PlayBoost")]),
    # Ultimate codes.
    "FireLaser": Cast(1.5, "push", [event(0.3, "PlayFireLaser")]),
    "MegaPunch": Cast(1.2, "throw", [event(0.2, "PlayGloveSound"), event(0.5, "UltimateShockwave"),
                                     event(0.5, "PlayFirePunchSound")]),
    "Seism": Cast(1.3, "slam", [event(0.5, "ActivateSeism"), event(0.5, "PlayEarthQuake")]),
    "InvokeUltimateBugs": Cast(1.2, "raise", [event(0.15, "PlayPowerCharge"), event(0.5, "InvokeUltimateBugsStart")]),
    "InvokeSwords": Cast(1.2, "cut", [event(0.15, "PlayKatanaDraw"), event(0.5, "InvokeUltimateSwordStart")]),
    "UltimateMutation": Cast(1.3, "push", [event(0.5, "ActivateUltimateMutation"), event(0.5, "PlayLaserMutation")]),
    # The ultimate itself: the flourish, then the ultimate panel shows as the clip ends.
    "Ultimate": Cast(1.2, "raise", [event(0.1, "PlayPowerCharge"), event(0.3, "HeavyShakeHands"),
                                    event(1.2, "PanelUltimateActivate")]),
}

# The calls that mark a gesture's release (the cues alone mark it for skills without a power call).
RELEASES = {"ShootFireBall", "ShootLaserBall", "ParalysisStart", "ShootPistolBall", "InvokeBugsStart",
            "InvokeQueenBugStart", "ShootBlackHole", "InvokeExplosionBall", "InvokeShuriken", "Resizing",
            "ShootTornado", "PlayFirePunchSound", "ShootBallRaiton", "ShootBubble", "ShootKatanaSlash", "PlayCharm",
            "ShootBumper", "PlayDarkHandsLaunch", "ShootKunai", "FearEnemies", "PlaySplash", "ActivateBoost",
            "PlayFireLaser", "UltimateShockwave", "ActivateSeism", "InvokeUltimateBugsStart",
            "InvokeUltimateSwordStart", "ActivateUltimateMutation", "HeavyShakeHands", "PlayLaserMutation"}

def cast_clip(skill, cast, top_level):
    events = list(cast.events)
    # The first stage plays faster at higher levels; every reset restores the normal speed.
    if cast.speed_up:
        events.insert(0, event(0.0, "SpeedUp", string=skill))
    for level, time in enumerate(cast.stages or []):
        events.append(event(time, "ResetActionSkill", int=level))
    events.append(event(cast.length, "ResetActionSkill", int=top_level))
    events.sort(key=lambda e: e["time"])  # stable: same-time events keep their order
    moments = power_moments(cast, RELEASES)
    body = lean(cast.length, moments[0], 12 if cast.kind in ("throw", "push", "cut") else -6)
    shows = skills.power_tracks(skill, cast.length, moments) if skill in skills.POWER_IDS else []
    return {"length": cast.length, "events": events,
            "tracks": tracks(gesture(cast.kind, cast.length, moments), body) + shows}


def sign_clip(letter):
    keys = [(0.0, POSES["rest"]), (0.12, sign_pose(letter)), (0.3, sign_pose(letter)), (0.4, POSES["rest"])]
    return {"length": 0.4, "tracks": tracks(keys, head=[(0, (0, 0, 0)), (0.15, (12, 0, 0)), (0.4, (0, 0, 0))])}


def idle_clip():
    breathe_l = ((-0.37, 1.07, 0.02), (0, 0, -14))
    breathe_r = ((0.37, 1.07, 0.02), (0, 0, 14))
    keys = [(0.0, POSES["rest"]), (0.8, arms(breathe_l, breathe_r)), (1.6, POSES["rest"])]
    return {"length": 1.6, "tracks": tracks(keys, body=[(0, (0, 0, 0)), (0.8, (2, 0, 0)), (1.6, (0, 0, 0))])}


def fail_clip(top_level):
    keys = [(0.0, POSES["sign"]), (0.25, POSES["shrug"]), (0.6, POSES["shrug"]), (0.8, POSES["rest"])]
    return {"length": 0.8, "events": [event(0.8, "ResetActionSkill", int=top_level)],
            "tracks": tracks(keys, head=[(0, (0, 0, 0)), (0.25, (0, 0, 14)), (0.45, (0, 0, -14)), (0.8, (0, 0, 0))])}


def lose_clip():
    keys = [(0.0, POSES["rest"]), (0.3, POSES["fallen"]), (1.2, POSES["fallen"])]
    return {"length": 1.2, "tracks": tracks(keys, body=[(0, (0, 0, 0)), (0.3, (-20, 0, 0)), (1.2, (-25, 0, 0))],
                                            head=[(0, (0, 0, 0)), (0.4, (-25, 0, 0)), (1.2, (-25, 0, 0))])}


# The bonus skills' release, by "IndexSpecial": meteor, ice ball, gift, tomb; the chains have none.
SPECIAL_RELEASES = ("ThrowMeteor", "ThrowIceBall", "ThrowGift", "SpawnEdoTensei", None)


def special_clip(release):
    """A bonus skill's throw: the release at the peak of the gesture (the throws end the clip
    there, by rebinding the animator)."""
    events = [event(0.45, release)] if release else []
    shows = [] if release else skills.chains_tracks()  # the chains act through their object alone
    return {"length": 0.9, "events": events,
            "tracks": tracks(gesture("throw", 0.9, [0.45]), lean(0.9, 0.45, 12)) + shows}


# ---- controller ----------------------------------------------------------------------------

BLEND = 0.1


def back_to_idle():
    return [{"to": "Idle", "exitTime": 1, "duration": 0.15}]


def controller(top_level):
    """One state per trigger, each started from any state; every one-shot state returns to Idle
    at its end (the cast clips reset first, on their last frame)."""
    states = [{"name": "Idle", "clip": idle_clip(), "loop": True}]
    triggers = ["Idle"]
    for skill, cast in CASTS.items():
        states.append({"name": skill, "clip": cast_clip(skill, cast, top_level), "transitions": back_to_idle()})
        triggers.append(skill)
    states.append({"name": "Fail", "clip": fail_clip(top_level), "transitions": back_to_idle()})
    triggers.append("Fail")
    for letter in "ABCDEFG":
        states.append({"name": "Action" + letter, "clip": sign_clip(letter), "transitions": back_to_idle()})
        triggers.append("Action" + letter)
    for index, release in enumerate(SPECIAL_RELEASES):
        states.append({"name": "Special%d" % index, "clip": special_clip(release), "transitions": back_to_idle()})
    states.append({"name": "Lose", "clip": lose_clip()})
    triggers.append("Lose")
    parameters = [{"name": name, "type": "trigger"} for name in triggers]
    parameters.append({"name": "IndexSpecial", "type": "int", "default": 0})
    parameters.append({"name": "Special", "type": "trigger"})
    # The Idle trigger may restart Idle, so a reset always consumes it.
    any_state = [{"to": name, "conditions": [{"parameter": name}], "duration": BLEND} for name in triggers]
    any_state += [{"to": "Special%d" % index, "duration": BLEND,
                   "conditions": [{"parameter": "Special"}, {"parameter": "IndexSpecial", "equals": index}]}
                  for index in range(len(SPECIAL_RELEASES))]
    return {"name": "Ninja", "parameters": parameters, "defaultState": "Idle", "states": states,
            "anyState": any_state}


# ---- objects a cast places -----------------------------------------------------------------

# Power id: colour of its small effect object (kept inactive under the character).
POWER_COLORS = {
    1: "#FF6A1A", 2: "#E8344A", 3: "#F5E04A", 4: "#C8C8D0", 5: "#8A4AE8", 6: "#4A3A2A", 7: "#2A1A4A",
    8: "#FF8A3A", 9: "#B8BCC8", 10: "#4AE8A0", 11: "#A8E0F0", 12: "#FF4A1A", 13: "#7FD0F5", 14: "#6AC8FF",
    15: "#E0E4F0", 16: "#FF7AC8", 17: "#F5B820", 18: "#1A1030", 19: "#9098A8", 20: "#5A0A2A", 21: "#3A8AFF",
    22: "#7FD0F5", 25: "#FF3A0A", 26: "#F5B820", 27: "#8A6A4A", 28: "#3A2A1A", 29: "#D0D4E0", 30: "#B04AE8",
}


def powers():
    return skills.power_objects(POWER_COLORS)


def fire_wave():
    """The flourish of an ultimate sign: a flat ring of fire in front of the ninja."""
    return node("FireWave", children=[
        mesh("Ring", "Cylinder", (3.0, 0.08, 3.0), "#FF6A1A90", (0, 0.1, 0), emission="#FF6A1A"),
        mesh("Core", "Cylinder", (1.6, 0.12, 1.6), "#FFD95AA0", (0, 0.12, 0), emission="#F5B820"),
    ])
