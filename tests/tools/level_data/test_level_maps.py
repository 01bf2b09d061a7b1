"""The level data and the maps built from it: the shipped levels use the whole cast, and a
designer's mistake gets an error that names the level, the stage and the entry."""

import json
import os
import sys
import unittest

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "tools", "scene"))

import level_maps  # noqa: E402

CONTENT = os.path.join(ROOT, "content")
PLAIN_MAP = {"title": "Test", "path": [[0, 0, 0], [0, 14, 0], [0, 28, 0]], "ground": "#000000",
             "trail": "#111111", "wall": "#222222", "accent": "#333333", "leaf": "#444444",
             "trunk": "#555555", "stone": "#666666", "flora": "pine", "dressing": ["lanterns", "rocks"]}


def stage(enemies, props=(), **extra):
    result = {"enemies": list(enemies), "props": list(props)}
    result.update(extra)
    return result


def build(stages, planned=None):
    spec = level_maps.MapSpec("test", dict(PLAIN_MAP))
    resolve = level_maps.Resolver(CONTENT, planned or {})
    return level_maps.build_map(0, {"map": "test", "stage": stages}, spec, resolve, planned or {})


def walk(tree):
    yield tree
    for child in tree.get("children", []):
        yield from walk(child)


def components(tree):
    return {c["type"] for n in walk(tree) for c in n.get("components", [])}


def prefabs(tree):
    return {n["prefab"] for n in walk(tree) if "prefab" in n}


class ShippedLevels(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.specs, cls.levels = level_maps.read()
        cls.maps = []
        for index in range(len(cls.levels)):
            with open(os.path.join(CONTENT, "Maps", "Map%d.json" % index), encoding="utf-8") as handle:
                cls.maps.append(json.load(handle))

    def test_thirty_levels_on_twelve_maps_of_three_to_six_stages(self):
        self.assertGreaterEqual(len(self.levels), 30)
        self.assertGreaterEqual(len({level["map"] for level in self.levels}), 12)
        for spec in self.specs.values():
            self.assertTrue(3 <= len(spec.path) <= 6, spec.key)
        self.assertGreaterEqual(len({len(s.path) for s in self.specs.values()}), 3)

    def test_every_kind_of_the_cast_stands_in_some_level(self):
        used_prefabs, used_components, flags = set(), set(), set()
        for tree in self.maps:
            used_prefabs |= prefabs(tree)
            used_components |= components(tree)
            for node in walk(tree):
                for override in node.get("overrides", []):
                    flags |= {k for k, v in override.get("fields", {}).items() if v is True}
        for path in ("Enemies/NinjaEnemy", "Enemies/QuickEnemy", "Enemies/ArmoredEnemy", "Enemies/MountedEnemy",
                     "Enemies/Bomber", "Enemies/Boss", "Prefabs/CloneNinja", "Props/BossDoor", "Props/Storehouse",
                     "Props/Crate", "Props/Barrel", "Props/IronCrate", "Props/TNT", "Props/SpikeButton",
                     "Props/CoinCrate", "Props/Banner"):
            self.assertIn(path, used_prefabs)
        for kind in ("BossDoorStep", "GenerateEnemy", "GenerateBox", "ActivateRandomElement"):
            self.assertIn(kind, used_components)
        self.assertTrue({"waitAction", "suicideAtEnd", "isArmor"} <= flags, flags)

    def test_bosses_come_at_regular_intervals_behind_a_door(self):
        boss_levels = [n for n, tree in enumerate(self.maps, 1)
                       if any(c.get("type") == "BossDoorStep" for n_ in walk(tree) for c in n_.get("components", []))]
        self.assertEqual(boss_levels, list(range(5, len(self.maps) + 1, 5)))

    def test_the_first_stage_of_level_one_is_few_slow_enemies_ahead(self):
        first = self.maps[0]["children"][0]["children"][0]
        enemies = [c for c in first["children"] if c["name"] != "startPos"]
        self.assertLessEqual(len(enemies), 2)
        for enemy in enemies:
            self.assertLess(abs(enemy["position"][0]), 3.0)
            self.assertGreater(enemy["position"][2], 10.0)
            speeds = [o["fields"]["speed"] for o in enemy["overrides"] if o.get("component") == "NavMeshAgent"]
            self.assertEqual(len(speeds), 1)
            self.assertLessEqual(speeds[0], 1.2)


class Mistakes(unittest.TestCase):
    """Each mistake: what the designer wrote, and the words the error must hold."""

    CASES = (
        ([stage(["Goblin 0 12"]), stage(["NinjaEnemy 0 12"]), stage(["NinjaEnemy 0 12"])],
         ["stage 1 enemies[0]", "no template named 'Goblin'"]),
        ([stage(["NinjaEnemy 0"]), stage(["NinjaEnemy 0 12"]), stage(["NinjaEnemy 0 12"])],
         ["stage 1 enemies[0]", "Template side ahead"]),
        ([stage(["NinjaEnemy 0 12 fast"]), stage(["NinjaEnemy 0 12"]), stage(["NinjaEnemy 0 12"])],
         ["unknown flag 'fast'"]),
        ([stage(["NinjaEnemy 0 12 speed=quick"]), stage(["NinjaEnemy 0 12"]), stage(["NinjaEnemy 0 12"])],
         ["speed must be a number"]),
        ([stage(["NinjaEnemy|QuickEnemy 0 12"]), stage(["NinjaEnemy 0 12"]), stage(["NinjaEnemy 0 12"])],
         ["for props only"]),
        ([stage([]), stage(["NinjaEnemy 0 12"]), stage(["NinjaEnemy 0 12"])],
         ["stage 1", "at least one enemy"]),
        ([stage(["NinjaEnemy 0 12 gen wait"]), stage(["NinjaEnemy 0 12"]), stage(["NinjaEnemy 0 12"])],
         ["a generated enemy takes only speed and armour"]),
        ([stage(["NinjaEnemy 0 12"]), stage(["NinjaEnemy 0 12"])],
         ["2 stages", "3 landing points"]),
        ([stage(["NinjaEnemy 0 12"]), stage(["NinjaEnemy 0 12"], ["Crate 0 9 turn=left"]), stage(["NinjaEnemy 0 12"])],
         ["stage 2 props[0]", "turn must be a number"]),
    )

    def test_each_mistake_is_named(self):
        for stages, words in self.CASES:
            with self.subTest(words=words):
                with self.assertRaises(level_maps.LevelDataError) as caught:
                    build(stages)
                for word in words:
                    self.assertIn(word, str(caught.exception))

    def test_a_map_path_must_start_where_the_ninja_stands(self):
        data = dict(PLAIN_MAP, path=[[1, 0, 0], [0, 14, 0], [0, 28, 0]])
        with self.assertRaises(level_maps.LevelDataError) as caught:
            level_maps.MapSpec("odd", data)
        self.assertIn("[odd]", str(caught.exception))


class Building(unittest.TestCase):
    def test_entries_become_stage_children_props_and_generators(self):
        tree = build([
            stage(["NinjaEnemy 0 12 speed=1.0 gen", "QuickEnemy 2 14 wait suicide speed=2"],
                  ["Crate|Barrel 4 8", "TNT -4 9 gen"]),
            stage(["ArmoredEnemy 0 12 noarmor"]),
            stage(["Boss 0 15"], boss_door=True),
        ])
        steps, props = tree["children"][0]["children"], tree["children"][1]["children"]
        self.assertEqual(len(steps), 3)
        first = steps[0]["children"]
        self.assertEqual(first[0]["name"], "startPos")
        generator = next(c for c in first[1]["components"] if c["type"] == "GenerateEnemy")
        self.assertEqual((generator["agentSpeed"], generator["hasArmor"]), (1.0, False))
        quick = first[2]
        self.assertEqual(quick["prefab"], "Enemies/QuickEnemy")
        fields = {k: v for o in quick["overrides"] for k, v in o["fields"].items()}
        self.assertEqual(fields, {"waitAction": True, "suicideAtEnd": True, "speed": 2.0})
        self.assertEqual(steps[1]["children"][1]["overrides"][0]["fields"], {"isArmor": False})
        self.assertEqual(steps[2]["components"][0]["type"], "BossDoorStep")
        self.assertEqual(steps[2]["children"][1]["prefab"], "Props/BossDoor")
        picker = props[0]
        self.assertEqual(picker["components"][0]["type"], "ActivateRandomElement")
        self.assertEqual([c["active"] for c in picker["children"]], [False, False])
        self.assertEqual(props[1]["components"][0]["type"], "GenerateBox")
        # Enemies stand ahead along the stage's facing; props beside it in map space.
        self.assertEqual(first[1]["position"], [0.0, 0.0, 12.0])
        self.assertEqual(props[0]["position"], [4.0, 0.0, 8.0])

    def test_any_template_can_be_placed_by_name_or_path(self):
        planned = {"Props/Cage.json": ("prefab", {"name": "Cage"})}
        tree = build([stage(["NinjaEnemy 0 12", "Cage 1 6"]), stage(["Props/Cage 0 6"]), stage(["NinjaEnemy 0 12"])],
                     planned)
        steps = tree["children"][0]["children"]
        self.assertEqual(steps[0]["children"][2]["prefab"], "Props/Cage")
        self.assertEqual(steps[1]["children"][1]["prefab"], "Props/Cage")


if __name__ == "__main__":
    unittest.main()
