"""The game's own roots: the state machine with its managers, the player rig, the camera holder,
the light and the container of a level's transient objects."""

import skills
import summons
import teaching
from levels import camera, mesh, pending
from model import AssetRef, NodeRef, comp, node

# The skills of the combo table that the upgrade screen lists, in its order: the six codes of
# the first three signs come first, since up to level 6 only those rows are shown.
SKILL_ORDER = (
    "FireBall", "Laser", "Paralysis", "Pistols", "Mutation", "InvokeBugs",
    "InvokeBugQueen", "BlackHole", "ShootingBalls", "Shurikens", "Resizer", "Tornado", "FirePunch", "BallRaiton",
    "BubbleBlast", "Katana", "Charm", "LineBumper", "DarkHands", "KunaiRain", "Fear", "Hydrocanon", "Boost",
)

LEVELS = 3  # levels 0, 1 and 2

# Tuning per skill: only the arrays its power reads, one entry per level.
TUNING = {
    "FireBall": dict(colliderSize=[0.5, 0.6, 0.75], shootingSpeed=[18, 20, 22], lifeDuration=[2.5, 2.5, 3.0],
                     explodeInTheEndAtLevel=2),
    "Laser": dict(colliderSize=[0.3, 0.35, 0.4], colliderHeight=[1.0, 1.25, 1.5], shootingSpeed=[24, 26, 28],
                  lifeDuration=[1.5, 1.5, 2.0], explodeInTheEndAtLevel=2),
    "Pistols": dict(colliderSize=[0.5, 0.55, 0.6], shootingSpeed=[30, 32, 35], lifeDuration=[1.5, 1.5, 1.5],
                    animationSpeed=[1.0, 1.25, 1.5]),
    # From level 2 the swarm ends in a flock of bats.
    "InvokeBugs": dict(lifeDuration=[8, 10, 12], explodeInTheEndAtLevel=2),
    "BlackHole": dict(lifeDuration=[3.0, 3.5, 4.0]),
    "ShootingBalls": dict(lifeDuration=[3.0, 3.0, 3.5], explodeInTheEndAtLevel=1),
    "Shurikens": dict(lifeDuration=[3, 3, 3], animationSpeed=[1.0, 1.2, 1.4]),
    "Tornado": dict(colliderSize=[1.0, 1.25, 1.5], shootingSpeed=[8, 9, 10], lifeDuration=[4, 5, 6]),
    "BallRaiton": dict(shootingSpeed=[14, 16, 18], lifeDuration=[3.0, 3.0, 3.5], explodeInTheEndAtLevel=2),
    # A force factor: the push is this x 1000..1999 over one physics step, about 4 to 10 units a second.
    "BubbleBlast": dict(shootingSpeed=[0.2, 0.23, 0.26], lifeDuration=[5, 5, 6]),
    "Katana": dict(colliderSize=[1.2, 1.5, 1.8], shootingSpeed=[20, 22, 24], lifeDuration=[1.0, 1.2, 1.4]),
    "LineBumper": dict(lifeDuration=[4, 4, 5]),
    "KunaiRain": dict(lifeDuration=[5, 5, 6], animationSpeed=[1.0, 1.2, 1.4]),
}

# Coins for levels 1 and 2: the early skills are cheap, the later ones cost more.
EARLY_PRICES = (100, 300)
LATE_PRICES = (250, 650)


def skill_record(index, name):
    prices = EARLY_PRICES if index < 6 else LATE_PRICES
    record = {key: value for key, value in TUNING.get(name, {}).items()}
    record.update(skills.record_assets(name))
    record.update(summons.record_assets(name))
    record["prices"] = [0, prices[0], prices[1]]
    record["sprites"] = ["Pictures/Skills/%s/%d" % (name, level) for level in range(LEVELS)]
    return {"name": name, "element": record}


def skills_datas():
    return [skill_record(i, name) for i, name in enumerate(SKILL_ORDER)]


def named_list(entries):
    return [{"name": name, "element": AssetRef(path)} for name, path in entries]


def game_root(menus_canvas, trash, catalogue, number_maps, extra_children=()):
    """`catalogue` maps each named list of the resource catalogue to its (name, path) entries;
    `extra_children` are scene parts that belong to no level (the reward chest's scrolls)."""
    def menu(name):
        return NodeRef(next(c for c in menus_canvas["children"] if c["name"] == name))

    home = next(c for c in menus_canvas["children"] if c["name"] == "MenuHome")
    strip = next(c for c in home["children"] if c["name"] == "BonusStrip")
    bonus_manager = node("BonusManager", comp("BonusManager"), comp("BonusBehaviour"))
    return node("Game", comp("Game", menuHome=menu("MenuHome"), menuGame=menu("MenuGame"), menuLose=menu("MenuLose"),
                             menuWin=menu("MenuWin"), menuSkins=menu("MenuSkins"), menuUpgrade=menu("MenuUpgrade"),
                             menuChest=menu("MenuChest"), trash=NodeRef(trash), bonusManager=NodeRef(bonus_manager),
                             bonusUI=NodeRef(strip), menuCodes=menu("MenuCodes")),
                children=[
                    node("DataManager", comp("DataManager")),
                    node("ResourcesManager", comp("ResourcesManager", ignoreFirstMapRandom=5, _numberMaps=number_maps,
                                                  prefabs=named_list(catalogue["prefabs"]),
                                                  skills=named_list(catalogue["skills"]),
                                                  fxPrefab=named_list(catalogue["fxPrefab"]),
                                                  explosions=named_list(catalogue["explosions"]))),
                    node("UpgradesManager", comp("UpgradesManager", skillsDatas=skills_datas())),
                    bonus_manager,
                ] + list(extra_children))


def player_root(sign_paths):
    flame = mesh("FlammeUlti", "Cone", (1.4, 2.4, 1.4), "#FF6A1A90", (0, -0.5, 0), emission="#FF6A1A", active=False)
    # The monkey gang's places around the ninja; the constraint's source becomes each new character,
    # and the spots show from the first one on.
    follow = comp("PositionConstraint", sources=[])
    spots = node("MonkeySpots", follow, active=False, children=[
        node("Spot0", position=(-1.6, 0, 0.6)),
        node("Spot1", position=(1.6, 0, 0.6)),
        node("Spot2", position=(0, 0, -1.6)),
    ])
    return node("Player", comp("Player", Actions=[AssetRef(p) for p in sign_paths], FlammeUlti=NodeRef(flame),
                               monkeySpots=NodeRef(spots), monkeySpotsConstraint=NodeRef(spots)),
                children=[flame, spots, teaching.aim_marker()])


def cam_root():
    """The camera holder. Its own camera shows the menus until the first character brings one."""
    view = camera("Camera", (0, 3.2, -6.0), (16, 0, 0), -1.0, "#1B1440", listener=False)
    handler = node("ShakeHandler", comp("ShakeEffectHandler", randomDirection=True), active=False)
    return node("Cam", comp("Cam", vdCamera=NodeRef(view), effectHandler=NodeRef(handler)),
                children=[view, handler])


def light_root():
    return node("Light", pending(comp("Light", color="#FFF1DC", intensity=1.1)), rotation=(50, -30, 0))
