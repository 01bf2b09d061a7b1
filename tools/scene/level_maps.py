"""The level maps, built from the level data in level_data/ (see docs/level-format.md).

  level_data/maps.toml     each map's path (landing points and facings), colours and scenery
  level_data/levels.toml   the levels in play order: the map each one is played on, and per stage
                           what stands on it (enemies) and beside it (props)

Level n becomes content/Maps/Map<n-1>.json. The catalogue plays the maps in file order, so the
order of levels.toml is the order a player meets them.

A map template is: the Map node, whose first child holds one stage node per stage (a Step, or a
BossDoorStep with its gate), each with its landing point and its enemies; then the props beside
the stages; then the ground the enemies walk on and the scenery, all inside four walls. Stages
and props are placed relative to a landing point: `side` metres to the right, `ahead` metres in
front of it, in the stage's facing.
"""

import math
import os
import tomllib

from levels import mesh
from model import AssetRef, NodeRef, comp, node, set_layer

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "level_data")
SEARCHED = ("Enemies", "Props", "Prefabs")
FLAGS = {"armor", "noarmor", "wait", "suicide", "gen"}
VALUED = {"speed", "turn", "scale"}
MIN_STAGES, MAX_STAGES = 3, 6
MARGIN = 7.0        # from the outermost thing placed to the walls
LANE_AHEAD = 22.0   # how far in front of a landing point the enemies' way is kept free
LANE_WIDTH = 4.5
JUMP = (2.0, 4.0)   # default jump duration and height


class LevelDataError(Exception):
    pass


def fail(where, message):
    raise LevelDataError("%s: %s" % (where, message))


# ---- reading -------------------------------------------------------------------------------

def load(path):
    try:
        with open(path, "rb") as handle:
            return tomllib.load(handle)
    except (OSError, tomllib.TOMLDecodeError) as error:
        raise LevelDataError("%s: %s" % (os.path.relpath(path, HERE), error))


class Placement:
    """One "Template side ahead flags..." entry of a stage."""

    def __init__(self, text, where, resolve):
        self.where = where
        words = text.split()
        if len(words) < 3:
            fail(where, "%r: expected \"Template side ahead [flags]\"" % text)
        try:
            self.side, self.ahead = float(words[1]), float(words[2])
        except ValueError:
            fail(where, "%r: side and ahead must be numbers" % text)
        self.templates = [resolve(name, where) for name in words[0].split("|")]
        self.flags, self.values = set(), {}
        for word in words[3:]:
            key, _, value = word.partition("=")
            if value:
                if key not in VALUED:
                    fail(where, "%r: unknown setting %r (known: %s)" % (text, key, ", ".join(sorted(VALUED))))
                try:
                    self.values[key] = float(value)
                except ValueError:
                    fail(where, "%r: %s must be a number" % (text, key))
            elif word in FLAGS:
                self.flags.add(word)
            else:
                fail(where, "%r: unknown flag %r (known: %s)" % (text, word, ", ".join(sorted(FLAGS))))
        if "armor" in self.flags and "noarmor" in self.flags:
            fail(where, "%r: armor and noarmor together" % text)

    @property
    def template(self):
        return self.templates[0]

    def short(self, path):
        return path.rsplit("/", 1)[-1]


class Resolver:
    """Finds a template by name in the searched folders, among files on disk or about to be written."""

    def __init__(self, content, planned):
        self.known = set(p[:-5] for p in planned if p.endswith(".json"))
        for folder in SEARCHED:
            directory = os.path.join(content, folder)
            if os.path.isdir(directory):
                self.known |= {folder + "/" + f[:-5] for f in os.listdir(directory) if f.endswith(".json")}

    def __call__(self, name, where):
        if "/" in name:
            if name in self.known:
                return name
            fail(where, "no template %r" % name)
        for folder in SEARCHED:
            if folder + "/" + name in self.known:
                return folder + "/" + name
        fail(where, "no template named %r in %s" % (name, ", ".join(SEARCHED)))


# ---- geometry ------------------------------------------------------------------------------

def axes(yaw):
    turn = math.radians(yaw)
    return (math.sin(turn), math.cos(turn)), (math.cos(turn), -math.sin(turn))


def offset(yaw, side, ahead):
    forward, right = axes(yaw)
    return (side * right[0] + ahead * forward[0], side * right[1] + ahead * forward[1])


def r3(values):
    return [round(v, 3) + 0.0 for v in values]


def segment_distance(point, a, b):
    ax, az = a
    bx, bz = b
    px, pz = point
    dx, dz = bx - ax, bz - az
    length = dx * dx + dz * dz
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / length))
    return math.hypot(px - (ax + t * dx), pz - (az + t * dz))


def noise(*keys):
    """A repeatable number in [0, 1) from the keys, so that the scenery is the same every build."""
    value = 2166136261
    for byte in repr(keys).encode():
        value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
    return value / 2.0 ** 32


# ---- stages --------------------------------------------------------------------------------

def enemy_node(entry, name, yaw, templates):
    x, z = offset(yaw, entry.side, entry.ahead)
    position, rotation = r3((x, 0, z)), [0, (yaw + 180 + entry.values.get("turn", 0)) % 360, 0]
    scale = [entry.values["scale"]] * 3 if "scale" in entry.values else None
    armored = default_armor(templates.get(entry.template + ".json"))
    if "armor" in entry.flags:
        armored = True
    elif "noarmor" in entry.flags:
        armored = False
    if "gen" in entry.flags:
        if entry.flags & {"wait", "suicide"}:
            fail(entry.where, "a generated enemy takes only speed and armour (no wait, no suicide)")
        # The generator puts the enemy here when the level is built, with its speed and armour.
        return node(name, comp("GenerateEnemy", agentSpeed=entry.values.get("speed", -1.0), hasArmor=armored,
                               enemy=AssetRef(entry.template)), position=position, rotation=rotation, scale=scale)
    overrides = []
    fields = {}
    if entry.flags & {"armor", "noarmor"}:
        fields["isArmor"] = armored
    if "wait" in entry.flags:
        fields["waitAction"] = True
    if fields:
        overrides.append({"path": "", "component": "Enemy", "fields": fields})
    if "suicide" in entry.flags:
        overrides.append({"path": "", "component": "AggroBehaviour", "fields": {"suicideAtEnd": True}})
    if "speed" in entry.values:
        overrides.append({"path": "", "component": "NavMeshAgent", "fields": {"speed": entry.values["speed"]}})
    result = {"prefab": entry.template, "name": name, "position": position, "rotation": rotation}
    if scale:
        result["scale"] = scale
    if overrides:
        result["overrides"] = overrides
    return result


def default_armor(template):
    if not template:
        return False
    tree = template[1]
    for component in tree.get("components", []):
        if component.get("type") in ("Enemy", "EnemyBoss") or component.get("type") == "Enemy":
            return bool(component.get("isArmor", False))
    return False


def prop_node(entry, name, origin, yaw):
    x0, z0 = origin
    dx, dz = offset(yaw, entry.side, entry.ahead)
    position = r3((x0 + dx, 0, z0 + dz))
    rotation = [0, (yaw + 180 + entry.values.get("turn", 0)) % 360, 0]
    scale = [entry.values["scale"]] * 3 if "scale" in entry.values else None

    def one(template, label, active=None):
        if "gen" in entry.flags:
            return node(label, comp("GenerateBox", template=AssetRef(template)), active=active)
        result = {"prefab": template, "name": label}
        if active is not None:
            result["active"] = active
        return result

    if len(entry.templates) == 1:
        placed = one(entry.template, name)
        placed.update(position=position, rotation=rotation)
        if scale:
            placed["scale"] = scale
        return placed
    # One of several, drawn when the level is built; the others stay switched off.
    choices = [one(t, "%s_%s" % (name, entry.short(t)), active=False) for t in entry.templates]
    return node(name, comp("ActivateRandomElement", elements=[NodeRef(c) for c in choices]),
                position=position, rotation=rotation, scale=scale, children=choices)


def boss_door(yaw):
    x, z = offset(yaw, 0, 7.0)
    return {"prefab": "Props/BossDoor", "name": "BossDoor", "position": r3((x, 0, z)), "rotation": [0, yaw % 360, 0]}


def stage_node(index, landing, stage, where, resolve, templates):
    x, z, yaw = landing
    start = node("startPos", position=(0, 0.5, 0), rotation=(0, yaw, 0))
    duration, power = stage.get("jump", JUMP)
    kind = "BossDoorStep" if stage.get("boss_door") else "Step"
    children = [start]
    if stage.get("boss_door"):
        children.append(boss_door(yaw))
    entries = [Placement(text, "%s enemies[%d]" % (where, k), resolve) for k, text in enumerate(stage.get("enemies", []))]
    if not entries:
        fail(where, "a stage needs at least one enemy, or it is cleared before the ninja lands")
    counts = {}
    for entry in entries:
        if len(entry.templates) != 1:
            fail(entry.where, "a choice of templates is for props only")
        short = entry.short(entry.template)
        counts[short] = counts.get(short, 0) + 1
        children.append(enemy_node(entry, "%s%d" % (short, counts[short] - 1), yaw, templates))
    step = node("Step%d" % index, comp(kind, startPos=NodeRef(start), jumpDuration=duration, jumpPower=power),
                position=(x, 0, z), children=children)
    placed = [(entry, (x + offset(yaw, entry.side, entry.ahead)[0], z + offset(yaw, entry.side, entry.ahead)[1]))
              for entry in entries]
    props = [Placement(text, "%s props[%d]" % (where, k), resolve) for k, text in enumerate(stage.get("props", []))]
    prop_nodes = [prop_node(p, "%s%d_%d" % (p.short(p.template), index, k), (x, z), yaw) for k, p in enumerate(props)]
    placed += [(p, (x + offset(yaw, p.side, p.ahead)[0], z + offset(yaw, p.side, p.ahead)[1])) for p in props]
    return step, prop_nodes, placed, entries


# ---- scenery -------------------------------------------------------------------------------

class Look:
    def __init__(self, data, where):
        for key in ("ground", "trail", "wall", "accent", "leaf", "trunk", "stone"):
            if key not in data:
                fail(where, "missing colour %r" % key)
            setattr(self, key, data[key])
        self.flora = data.get("flora", "pine")
        self.dressing = data.get("dressing", [])
        unknown = [d for d in self.dressing if d not in DRESSINGS]
        if self.flora not in FLORA:
            fail(where, "unknown flora %r (known: %s)" % (self.flora, ", ".join(sorted(FLORA))))
        if unknown:
            fail(where, "unknown dressing %s (known: %s)" % (", ".join(unknown), ", ".join(sorted(DRESSINGS))))


def solid(tree, size, center=(0, 0, 0)):
    """A box collider: the floor the enemies walk on, or something they go round."""
    tree.setdefault("components", []).append(comp("BoxCollider", size=r3(size), center=r3(center)))
    return tree


def plant(kind, name, position, look, size):
    x, z = position
    s = size
    parts = {
        "bamboo": lambda: [mesh("Cane%d" % k, "Cylinder", (0.16, 4.5 * s, 0.16), look.leaf,
                                ((k - 1) * 0.35, 2.25 * s, (k % 2) * 0.3)) for k in range(3)]
        + [mesh("Tuft", "Sphere", (1.2, 0.8, 1.2), look.leaf, (0, 4.6 * s, 0.1))],
        "pine": lambda: [mesh("Trunk", "Cylinder", (0.35, 1.4 * s, 0.35), look.trunk, (0, 0.7 * s, 0)),
                         mesh("Crown", "Cone", (2.0 * s, 2.4 * s, 2.0 * s), look.leaf, (0, 2.4 * s, 0))],
        "snowpine": lambda: [mesh("Trunk", "Cylinder", (0.35, 1.4 * s, 0.35), look.trunk, (0, 0.7 * s, 0)),
                             mesh("Crown", "Cone", (2.0 * s, 2.4 * s, 2.0 * s), look.leaf, (0, 2.4 * s, 0)),
                             mesh("Snow", "Cone", (1.0 * s, 0.9 * s, 1.0 * s), "#F4F8FF", (0, 3.3 * s, 0))],
        "blossom": lambda: [mesh("Trunk", "Cylinder", (0.3, 1.8 * s, 0.3), look.trunk, (0, 0.9 * s, 0)),
                            mesh("Crown", "Sphere", (2.4 * s, 1.8 * s, 2.4 * s), look.leaf, (0, 2.3 * s, 0)),
                            mesh("Crown2", "Sphere", (1.4 * s, 1.2 * s, 1.4 * s), "#FFD8EA", (0.6, 2.9 * s, 0.3))],
        "maple": lambda: [mesh("Trunk", "Cylinder", (0.35, 1.8 * s, 0.35), look.trunk, (0, 0.9 * s, 0)),
                          mesh("Crown", "Sphere", (2.6 * s, 2.0 * s, 2.6 * s), look.leaf, (0, 2.5 * s, 0)),
                          mesh("Crown2", "Sphere", (1.5 * s, 1.2 * s, 1.5 * s), "#C8401A", (-0.6, 3.1 * s, 0))],
        "cactus": lambda: [mesh("Stem", "Capsule", (0.5, 2.4 * s, 0.5), look.leaf, (0, 1.2 * s, 0)),
                           mesh("ArmL", "Capsule", (0.3, 1.0 * s, 0.3), look.leaf, (-0.45, 1.5 * s, 0), rotation=(0, 0, 40)),
                           mesh("ArmR", "Capsule", (0.3, 0.8 * s, 0.3), look.leaf, (0.4, 1.2 * s, 0), rotation=(0, 0, -40))],
        "deadtree": lambda: [mesh("Trunk", "Cylinder", (0.3, 2.6 * s, 0.3), look.trunk, (0, 1.3 * s, 0)),
                             mesh("BranchL", "Cylinder", (0.12, 1.2 * s, 0.12), look.trunk, (-0.4, 2.2 * s, 0), rotation=(0, 0, 45)),
                             mesh("BranchR", "Cylinder", (0.1, 1.0 * s, 0.1), look.trunk, (0.35, 2.5 * s, 0), rotation=(0, 0, -50))],
        "palm": lambda: [mesh("Trunk", "Cylinder", (0.3, 3.6 * s, 0.3), look.trunk, (0, 1.8 * s, 0), rotation=(0, 0, 6))]
        + [mesh("Leaf%d" % k, "Box", (2.2 * s, 0.06, 0.5), look.leaf, (0.9 * math.cos(k * 1.57) * s, 3.6 * s, 0.9 * math.sin(k * 1.57) * s),
                rotation=(0, -k * 90, -15)) for k in range(4)],
        "reed": lambda: [mesh("Reed%d" % k, "Cylinder", (0.08, (1.4 + 0.3 * k) * s, 0.08), look.leaf,
                              ((k - 1.5) * 0.25, (0.7 + 0.15 * k) * s, (k % 2) * 0.2)) for k in range(4)]
        + [mesh("Head", "Capsule", (0.14, 0.4, 0.14), look.trunk, (0, 1.9 * s, 0))],
    }[kind]()
    return node(name, position=r3((x, 0, z)), rotation=(0, round(noise(name) * 360), 0), children=parts)


FLORA = {"bamboo", "pine", "snowpine", "blossom", "maple", "cactus", "deadtree", "palm", "reed"}


def lantern(name, x, z, look):
    return node(name, position=r3((x, 0, z)), children=[
        mesh("Post", "Cylinder", (0.18, 1.6, 0.18), look.trunk, (0, 0.8, 0)),
        mesh("Light", "Sphere", (0.5, 0.6, 0.5), "#FFD95A", (0, 1.8, 0), emission="#F5B820"),
        mesh("Cap", "Cone", (0.7, 0.3, 0.7), look.accent, (0, 2.2, 0)),
    ])


def gate(name, x, z, yaw, look):
    return node(name, position=r3((x, 0, z)), rotation=(0, yaw, 0), children=[
        mesh("PillarL", "Cylinder", (0.4, 4.0, 0.4), look.accent, (-2.2, 2.0, 0)),
        mesh("PillarR", "Cylinder", (0.4, 4.0, 0.4), look.accent, (2.2, 2.0, 0)),
        mesh("Beam", "Box", (6.0, 0.35, 0.5), look.accent, (0, 4.1, 0)),
        mesh("Lintel", "Box", (5.0, 0.25, 0.35), look.accent, (0, 3.4, 0)),
    ])


def house(name, x, z, yaw, look):
    return solid(node(name, position=r3((x, 0, z)), rotation=(0, yaw, 0), children=[
        mesh("Walls", "Box", (3.6, 2.4, 3.0), "#E9E2D0", (0, 1.2, 0)),
        mesh("Beams", "Box", (3.7, 0.2, 3.1), look.trunk, (0, 2.3, 0)),
        mesh("Roof", "Box", (4.4, 0.4, 3.8), look.wall, (0, 2.8, 0), rotation=(0, 0, 0)),
        mesh("Ridge", "Box", (3.0, 0.5, 2.4), look.wall, (0, 3.2, 0)),
        mesh("Door", "Box", (0.9, 1.6, 0.06), look.trunk, (0, 0.8, 1.52)),
    ]), (3.6, 2.4, 3.0), (0, 1.2, 0))


def rock(name, x, z, look, size):
    return solid(mesh(name, "Sphere", (1.6 * size, 1.0 * size, 1.3 * size), look.stone, r3((x, 0.3 * size, z))),
                 (1.4 * size, 1.0 * size, 1.1 * size))


def pillar(name, x, z, look):
    return solid(node(name, position=r3((x, 0, z)), children=[
        mesh("Shaft", "Cylinder", (0.7, 4.0, 0.7), look.stone, (0, 2.0, 0)),
        mesh("Top", "Box", (1.1, 0.3, 1.1), look.accent, (0, 4.1, 0)),
    ]), (0.7, 4.0, 0.7), (0, 2.0, 0))


def grave(name, x, z, look):
    return node(name, position=r3((x, 0, z)), rotation=(0, round(noise(name) * 30 - 15), 0), children=[
        mesh("Stone", "Box", (0.7, 1.1, 0.2), look.stone, (0, 0.55, 0)),
        mesh("Top", "Cylinder", (0.7, 0.2, 0.7), look.stone, (0, 1.1, 0), rotation=(90, 0, 0)),
        mesh("Mound", "Sphere", (0.9, 0.3, 1.6), look.trunk, (0, 0.05, 0.9)),
    ])


def pool(name, x, z, look, size):
    return mesh(name, "Cylinder", (3.0 * size, 0.04, 2.2 * size), look.accent + "B0", r3((x, 0.02, z)),
                emission=look.accent)


def log(name, x, z, look):
    return mesh(name, "Cylinder", (0.45, 2.4, 0.45), look.trunk, r3((x, 0.22, z)), rotation=(90, round(noise(name) * 180), 0))


DRESSINGS = {"lanterns", "gates", "rocks", "houses", "graves", "banners", "pools", "pillars", "deadwood"}


class Area:
    """The ground inside the walls, the lanes kept clear and the scenery spots left free."""

    def __init__(self, points, lanes):
        xs, zs = [p[0] for p in points], [p[1] for p in points]
        self.x0, self.x1 = min(xs) - MARGIN, max(xs) + MARGIN
        self.z0, self.z1 = min(zs) - MARGIN - 4, max(zs) + MARGIN
        self.lanes = lanes
        self.taken = []

    def clear_of_lanes(self, point, width):
        return all(segment_distance(point, a, b) > width for a, b in self.lanes)

    def free(self, point, room):
        x, z = point
        if not (self.x0 + 1.5 < x < self.x1 - 1.5 and self.z0 + 1.5 < z < self.z1 - 1.5):
            return False
        return all(math.hypot(x - tx, z - tz) > room + tr for tx, tz, tr in self.taken)

    def take(self, point, room):
        self.taken.append((point[0], point[1], room))

    def spots(self, key, spacing, width, room, limit):
        """Grid spots away from the lanes and from what is already there, jittered repeatably."""
        found = []
        z = self.z0 + 2
        row = 0
        while z < self.z1 - 1:
            x = self.x0 + 2 + (spacing / 2 if row % 2 else 0)
            while x < self.x1 - 1:
                jx = x + (noise(key, x, z) - 0.5) * spacing * 0.6
                jz = z + (noise(key, z, x) - 0.5) * spacing * 0.6
                if self.clear_of_lanes((jx, jz), width) and self.free((jx, jz), room):
                    found.append((jx, jz))
                x += spacing
            z += spacing * 0.85
            row += 1
        found.sort(key=lambda p: noise(key, round(p[0], 2), round(p[1], 2)))
        return found[:limit]


def scenery(name, path, look, area):
    ground_parts, decor = [], []
    width, depth = area.x1 - area.x0, area.z1 - area.z0
    cx, cz = (area.x0 + area.x1) / 2, (area.z0 + area.z1) / 2
    ground_parts.append(solid(mesh("Ground", "Plane", (width + 20, 1, depth + 20), look.ground, r3((cx, 0, cz))),
                              (width + 20, 0.2, depth + 20), (0, -0.1, 0)))
    for k, ((ax, az, _), (bx, bz, _)) in enumerate(zip(path, path[1:])):
        length = math.hypot(bx - ax, bz - az)
        yaw = math.degrees(math.atan2(bx - ax, bz - az))
        ground_parts.append(mesh("Trail%d" % k, "Box", (3.0, 0.06, round(length + 3, 3)), look.trail,
                                 r3(((ax + bx) / 2, 0.03, (az + bz) / 2)), rotation=(0, round(yaw, 2), 0)))
    lx, lz, lyaw = path[-1]
    fx, fz = offset(lyaw, 0, 10)
    ground_parts.append(mesh("TrailEnd", "Box", (3.0, 0.06, 20), look.trail, r3((lx + fx, 0.03, lz + fz)),
                             rotation=(0, lyaw, 0)))
    for k, (x, z, _) in enumerate(path):
        ground_parts.append(solid(mesh("Pad%d" % k, "Cylinder", (3.4, 0.2, 3.4), look.stone, r3((x, 0.1, z))),
                                  (3.4, 0.2, 3.4)))
    # Walls all round: what the enemies go round and the ninja's view ends on.
    walls = (("WallL", (area.x0, cz), (1.0, 2.4, depth + 2)), ("WallR", (area.x1, cz), (1.0, 2.4, depth + 2)),
             ("WallFront", (cx, area.z0), (width + 2, 2.4, 1.0)), ("BackWall", (cx, area.z1), (width + 2, 5.0, 1.0)))
    for wall_name, (x, z), size in walls:
        decor.append(solid(mesh(wall_name, "Box", size, look.wall, r3((x, size[1] / 2, z))), size))

    for k, (x, z, yaw) in enumerate(path):
        if "lanterns" in look.dressing:
            for side, label in ((-3.2, "L"), (3.2, "R")):
                ox, oz = offset(yaw, side, -1.5)
                if area.free((x + ox, z + oz), 0.5):
                    decor.append(lantern("Lantern%s%d" % (label, k), x + ox, z + oz, look))
                    area.take((x + ox, z + oz), 0.5)
        if k > 0 and "gates" in look.dressing:
            px, pz, _ = path[k - 1]
            # Two fifths of the way from the last pad: ahead of the ninja before the jump, and
            # behind the camera after the landing.
            gx, gz = px + (x - px) * 0.4, pz + (z - pz) * 0.4
            decor.append(gate("Gate%d" % k, gx, gz, round(math.degrees(math.atan2(x - px, z - pz)), 2), look))
        if "pillars" in look.dressing:
            for side in (-5.5, 5.5):
                ox, oz = offset(yaw, side, 4.0)
                if area.free((x + ox, z + oz), 1.0) and area.clear_of_lanes((x + ox, z + oz), 2.0):
                    decor.append(pillar("Pillar%d_%d" % (k, int(side > 0)), x + ox, z + oz, look))
                    area.take((x + ox, z + oz), 1.0)

    extras = {"houses": (3.0, 4, house), "rocks": (1.5, 6, rock), "graves": (0.8, 14, grave),
              "pools": (2.2, 4, pool), "banners": (0.6, 4, None), "deadwood": (1.4, 5, log)}
    for kind in look.dressing:
        if kind not in extras:
            continue
        room, limit, build = extras[kind]
        for n, (x, z) in enumerate(area.spots(name + kind, 7.0, LANE_WIDTH + room, room + 0.5, limit)):
            label = "%s%d" % (kind.capitalize()[:-1], n)
            size = 0.8 + noise(label, name) * 0.6
            if kind == "houses":
                decor.append(house(label, x, z, round(noise(label) * 4) * 90, look))
            elif kind in ("rocks", "pools"):
                decor.append(build(label, x, z, look, size))
            elif kind == "banners":
                decor.append({"prefab": "Props/Banner", "name": label, "position": r3((x, 0, z)),
                              "rotation": [0, round(noise(label) * 360), 0]})
            else:
                decor.append(build(label, x, z, look))
            area.take((x, z), room)
    for n, (x, z) in enumerate(area.spots(name + "flora", 4.2, LANE_WIDTH, 1.2, 44)):
        decor.append(plant(look.flora, "Plant%d" % n, (x, z), look, 0.85 + noise(name, n) * 0.5))
        area.take((x, z), 1.2)
    return [set_layer(node("Ground", children=ground_parts), "Ground"), set_layer(node("Decor", children=decor), "Decors")]


# ---- checks --------------------------------------------------------------------------------

def check_placed(where, placed, area, solids):
    for entry, (x, z) in placed:
        if not (area.x0 + 1 < x < area.x1 - 1 and area.z0 + 1 < z < area.z1 - 1):
            fail(entry.where, "stands outside the walls")
        for label, (sx, sz, radius) in solids:
            if math.hypot(x - sx, z - sz) < radius:
                fail(entry.where, "stands inside %s" % label)


# ---- maps ----------------------------------------------------------------------------------

class MapSpec:
    def __init__(self, key, data):
        where = "maps.toml [%s]" % key
        self.key, self.title = key, data.get("title", key)
        self.path = data.get("path")
        if not isinstance(self.path, list) or not MIN_STAGES <= len(self.path) <= MAX_STAGES:
            fail(where, "path: %d to %d landing points [x, z, facing] are needed" % (MIN_STAGES, MAX_STAGES))
        if any(not isinstance(p, list) or len(p) != 3 for p in self.path):
            fail(where, "path: each landing point is [x, z, facing]")
        if self.path[0] != [0, 0, 0]:
            fail(where, "path: the first landing point is [0, 0, 0], where the ninja starts")
        self.look = Look(data, where)


def build_map(index, level, spec, resolve, templates):
    where = "levels.toml level %d (%s)" % (index + 1, spec.key)
    stages = level.get("stage", [])
    if len(stages) != len(spec.path):
        fail(where, "%d stages, but map %r has %d landing points" % (len(stages), spec.key, len(spec.path)))
    steps, props, placed = [], [], []
    lanes = [((a[0], a[1]), (b[0], b[1])) for a, b in zip(spec.path, spec.path[1:])]
    for k, (landing, stage) in enumerate(zip(spec.path, stages)):
        step, prop_nodes, stage_placed, _ = stage_node(k, landing, stage, "%s stage %d" % (where, k + 1), resolve,
                                                       templates)
        steps.append(step)
        props += prop_nodes
        placed += stage_placed
        x, z, yaw = landing
        fx, fz = offset(yaw, 0, LANE_AHEAD)
        lanes.append(((x, z), (x + fx, z + fz)))
    points = [(p[0], p[1]) for p in spec.path] + [xz for _, xz in placed]
    area = Area(points, lanes)
    for _, xz in placed:
        area.take(xz, 1.0)
    for x, z, _ in spec.path:
        area.take((x, z), 2.5)
    ground_and_decor = scenery("Map%d" % index, spec.path, spec.look, area)
    solids = [(d["name"], (d["position"][0], d["position"][2], 1.8))
              for d in ground_and_decor[1]["children"] if "components" in d and d["name"].startswith(("House", "Rock", "Pillar"))]
    check_placed(where, placed, area, solids)
    excluded = level.get("excludedBonus")
    # The stages must be the map's first child: the map counts and plays them in sibling order.
    return node("Map%d" % index, comp("Map", excludedBonus=excluded),
                comp("NavMeshSurface", walkableLayer="Ground", obstacleLayers=["Decors"]),
                children=[node("Steps", children=steps), node("Props", children=props)] + ground_and_decor)


def read():
    maps = load(os.path.join(DATA, "maps.toml"))
    levels = load(os.path.join(DATA, "levels.toml")).get("level", [])
    if not levels:
        raise LevelDataError("levels.toml: no [[level]]")
    specs = {key: MapSpec(key, data) for key, data in maps.items()}
    for number, level in enumerate(levels, 1):
        if level.get("map") not in specs:
            raise LevelDataError("levels.toml level %d: unknown map %r (known: %s)"
                                 % (number, level.get("map"), ", ".join(sorted(specs))))
    return specs, levels


def maps(content, planned_files):
    """Map templates in play order, from the level data; `planned_files` are the other files
    about to be written (templates placed by name may be among them)."""
    specs, levels = read()
    resolve = Resolver(content, planned_files)
    return [build_map(index, level, specs[level["map"]], resolve, planned_files) for index, level in enumerate(levels)]


def paths():
    """Each level's landing points [x, z, facing], in play order (captives and other additions
    are placed from them)."""
    specs, levels = read()
    return [[tuple(p) for p in specs[level["map"]].path] for level in levels]


def summary():
    """(level number, map key, title, stage count) in play order, for the docs and the tests."""
    specs, levels = read()
    return [(n, level["map"], specs[level["map"]].title, len(specs[level["map"]].path))
            for n, level in enumerate(levels, 1)]
