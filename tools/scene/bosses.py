"""The bosses and the bombers: their templates, the bomber's controller, and where a stage holds them.

  Enemies/Boss.json         a big armoured enemy with hit points, armour points and a health bar
  Enemies/Bomber.json       an enemy that lobs explosive charges at the ninja from where it stands
  Animators/Bomber.json     the enemy controller plus the throw, which releases the charge

Both are built on the plain enemy of enemies.py. The boss's torso is a skinned mesh (the part that
flashes when its hit points are struck); its health bar is a small world-space panel over its
head, turned back to the ninja's view (the boss faces the ninja) so that its bars read left to right;
panels are drawn from both sides. The bomber holds an explosive charge (the charge of
props.py, given a kinematic body and a trigger box) in its right hand, hidden until it grows for a
throw; the throwing clip calls LaunchToThrow at the moment of release.
"""

import copy

import enemies
import props
from model import AssetRef, NodeRef, comp, node, set_layer
from ui import CENTER, LEFT, rect

BOSS = "Boss"
BOMBER = "Bomber"
BOMBER_CONTROLLER = "Animators/Bomber"

BOSS_KIND = enemies.Kind(BOSS, "#2A1E3A", "#D7263D", "#C99A78", speed=1.0, armored=True, scale=1.6, coins=20)
BOMBER_KIND = enemies.Kind(BOMBER, "#4B3A22", "#F5B820", "#E2B894", speed=0.6, coins=5)
BOSS_HPS = 5
BOSS_ARMOR = 3

# The health bar: a panel of BAR_SIZE canvas units, BAR_SCALE world units each, over the head.
BAR_SIZE = (200, 36)
BAR_SCALE = 0.006
BAR_HEIGHT = 2.45            # in the boss's own units (its scale makes it higher)
BAR_BACK = "#140E33C0"
ARMOR_BLUE = "#8AB4FF"
HP_RED = "#D7263D"

BOMBER_DELAY = 4.0           # seconds of play before the first throw: time to land, look and aim
BOMBER_FIRE_RATE = 4.0       # seconds between the end of a rest and the next throw
BOMBER_TRAVEL = 5.0
RELEASE_TIME = 0.55          # into the throwing clip: just after the charge has grown
CHARGE_SCALE = 0.45          # the charge's own size (the hand scales it from 0 to 1)


# ---- helpers -------------------------------------------------------------------------------

def find(tree, name):
    if tree.get("name") == name:
        return tree
    for child in tree.get("children", []):
        found = find(child, name)
        if found:
            return found
    return None


def component(tree, type_name):
    return next(c for c in tree["components"] if c["type"] == type_name)


# ---- the boss ------------------------------------------------------------------------------

def bar_fill(name, color):
    """One fill bar, emptying from the right."""
    return node(name, rect(LEFT, (8, 0), (BAR_SIZE[0] - 16, 12), pivot=(0, 0.5)),
                comp("Image", sprite="", color=color, fillMethod="Horizontal", fillOrigin=0, fillAmount=0.0))


def health_bar():
    armor = bar_fill("iArmorHp", ARMOR_BLUE)
    hp = bar_fill("iHp", HP_RED)
    armor["components"][0]["anchoredPosition"] = [8, 8]
    hp["components"][0]["anchoredPosition"] = [8, -8]
    bar = node("HealthBar", comp("Canvas", renderMode="WorldSpace"),
               comp("UiRect", anchorMin=list(CENTER), anchorMax=list(CENTER), pivot=list(CENTER),
                    anchoredPosition=[0, 0], sizeDelta=list(BAR_SIZE)),
               comp("Image", sprite="", color=BAR_BACK),
               comp("HealthBar", iArmorHp=NodeRef(armor), iHp=NodeRef(hp)),
               position=(0, BAR_HEIGHT, 0), rotation=(0, 180, 0), scale=(BAR_SCALE,) * 3, children=[armor, hp])
    return set_layer(bar, "Default")


def boss():
    root = enemies.enemy(BOSS_KIND)
    fields = component(root, "Enemy")
    fields["type"] = "EnemyBoss"
    fields.update(startHps=BOSS_HPS, startArmor=BOSS_ARMOR)
    torso = find(root, "Torso")
    torso["components"][0]["type"] = "SkinnedMeshRenderer"  # the body that flashes on a hit point
    root["children"].append(health_bar())
    return root


# ---- the bomber ----------------------------------------------------------------------------

def hand_charge():
    """The charge in the right hand: the level's explosive charge, held by a kinematic body and a
    trigger box until it is thrown (the copy then turns solid and falls)."""
    charge = props.tnt()
    charge["name"] = "Charge"
    charge["components"].append(comp("Rigidbody", isKinematic=True, useGravity=True, mass=5.0))
    component(charge, "BoxCollider")["isTrigger"] = True
    charge["position"] = [0, -0.3, 0.05]
    charge["scale"] = [0, 0, 0]
    # The charge's own size lives on its model, so that the hand's 0 to 1 is the whole growth.
    model = find(charge, "Model")
    model["scale"] = [CHARGE_SCALE] * 3
    component(charge, "BoxCollider").update(size=[CHARGE_SCALE] * 3, center=[0, CHARGE_SCALE / 2, 0])
    return charge


def bomber():
    root = enemies.enemy(BOMBER_KIND)
    component(root, "Animator")["controller"] = AssetRef(BOMBER_CONTROLLER)
    charge = hand_charge()  # added after the enemy's layers, so it keeps its own (the blast's included)
    find(root, "ArmR")["children"] = [charge]
    root["components"].append(comp("Bomber", travelTime=BOMBER_TRAVEL, delay=BOMBER_DELAY,
                                   fireRate=BOMBER_FIRE_RATE, _pfToThrow=NodeRef(charge)))
    return root


def throw_clip():
    """The arm swings back while the charge grows, then over; the charge leaves the hand on the way."""
    return {"length": 0.9,
            "events": [{"time": RELEASE_TIME, "operation": "LaunchToThrow"}],
            "tracks": [
                enemies.swing("ArmR", [(0, (0, 0, 0)), (0.45, (60, 0, 0)), (RELEASE_TIME, (-150, 0, 0)),
                                       (0.9, (0, 0, 0))]),
                enemies.hips_track(rotation_keys=[(0, (0, 0, 0)), (0.45, (-10, 0, 0)), (0.65, (15, 0, 0)),
                                                  (0.9, (0, 0, 0))]),
            ]}


def bomber_controller():
    tree = copy.deepcopy(enemies.controller())
    tree["name"] = BOMBER
    tree["parameters"].append({"name": "Throw", "type": "trigger"})
    hit = {"to": "Attacked", "conditions": [enemies.when("Attacked", True)], "duration": enemies.BLEND}
    tree["states"].append({"name": "Throw", "clip": throw_clip(),
                           "transitions": [hit, {"to": "Idle", "exitTime": 1, "duration": enemies.BLEND}]})
    tree["anyState"].append({"to": "Throw", "conditions": [enemies.when("Throw")], "duration": 0.05,
                             "canTransitionToSelf": False})
    return tree


# ---- files ---------------------------------------------------------------------------------

def files():
    return {
        enemies.template_path(BOSS) + ".json": ("prefab", boss()),
        enemies.template_path(BOMBER) + ".json": ("prefab", bomber()),
        BOMBER_CONTROLLER + ".json": ("json", bomber_controller()),
    }
