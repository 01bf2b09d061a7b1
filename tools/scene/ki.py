"""The ki the ultimate experiment runs on: the orb that flies from a fallen enemy (or a broken ki
crate) to the ninja, and the emitter an enemy or crate carries, hidden until it falls.

  Props/KiOrb.json     one orb: a glowing ball with a body, thrown up by the emitter
"""

from levels import mesh
from model import AssetRef, comp, node, set_layer
from skills import particles

ORB = "Props/KiOrb"
KI_BLUE = "#4AC8FF"
ORB_PUSH = [120.0, 260.0, 120.0]  # force bound per axis: up 130 to 260, sideways up to 120
ORBS_PER_ENEMY = 3
ORBS_PER_CRATE = 5


def ki_orb():
    return set_layer(node("KiOrb", comp("Rigidbody", mass=1.0, drag=0.5, angularDrag=2.0),
                          comp("SphereCollider", radius=0.18), children=[
                              mesh("Core", "Sphere", (0.32, 0.32, 0.32), KI_BLUE, emission=KI_BLUE),
                              mesh("Halo", "Sphere", (0.55, 0.55, 0.55), KI_BLUE + "50", emission=KI_BLUE),
                              particles("Trail", "#BDEBFF", rate=18.0, lifetime=(0.2, 0.45), speed=(0.1, 0.4),
                                        size=(0.06, 0.14), radius=0.12),
                          ]), "Default")


def ki_generator(orbs, name="KiGenerator", position=(0, 1.0, 0), children=None):
    """Hidden: showing it (its owner falls) releases `orbs` orbs."""
    return node(name, comp("KiGenerator", nbKi=orbs, range=ORB_PUSH, BallEnergy=AssetRef(ORB)), active=False,
                position=position, children=children)


def files():
    return {ORB + ".json": ("prefab", ki_orb())}
