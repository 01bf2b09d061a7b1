#!/usr/bin/env python3
"""Writes the game's scene and the content it is built from:

  content/Scene.json                  the one scene: services, game, player, camera, light, menus, trash
  content/Strings/<language>.json     the string tables
  content/Maps/Map<n>.json            level map templates, built from tools/scene/level_data/*.toml
  content/Characters/Character<n>.json  playable characters
  content/UI/Sign<letter>.json, content/UI/SkillUpgrader.json  UI templates the code copies
  content/Animators/Ninja.json        the characters' animator controller with its clips
  content/Powers/Power<id>.json       the power objects a cast places under the character
  content/Scenery/ChestBackground.json  the scene the reward chest shows behind its scrolls
  content/Enemies/<Kind>.json, content/Animators/Enemy.json  enemy templates and their controller
  content/Prefabs/Skill<n>.json       the bonus skills' objects (meteor, ice ball, gift, chains)
  content/Enemies/Boss.json, Bomber.json   the boss with its health bar, the bomber and its charge
  content/Props/<Name>.json           breakable props, charges, traps, coins; the tomb and its undead
  summoned creatures (bugs, bug queens, swords, the coin mosquito) and the area powers' effects
  the bonus companions: dog, bear, kamikaze turkey, the monkey gang and its dart, with their sounds

Every component is checked against the types and fields the code registers. Components of types
that do not exist yet are left out (and listed), so the content always loads.

  python3 tools/scene/build_scene.py           write the files
  python3 tools/scene/build_scene.py --check   exit 1 when a file differs from what would be written
"""

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bonus_skills  # noqa: E402
import bosses  # noqa: E402
import cast  # noqa: E402
import characters  # noqa: E402
import chest  # noqa: E402
import companions  # noqa: E402
import enemies  # noqa: E402
import gameplay  # noqa: E402
import hostages  # noqa: E402
import ki  # noqa: E402
import level_maps  # noqa: E402
import levels  # noqa: E402
import menus  # noqa: E402
import services  # noqa: E402
import props  # noqa: E402
import skills  # noqa: E402
import summons  # noqa: E402
import teaching  # noqa: E402
from model import dump, node, prefab_text, scene_text  # noqa: E402
from registry import Registry  # noqa: E402
from strings import LANGUAGES, Strings  # noqa: E402

SOURCE_ROOT = os.path.dirname(os.path.dirname(HERE))
CONTENT = os.path.join(SOURCE_ROOT, "content")

# Named lists of the resource catalogue: each takes every template of its folder, by file name.
CATALOGUE_FOLDERS = {"prefabs": "Prefabs", "fxPrefab": "Fx", "skills": "Skills", "explosions": "Explosions"}
SIGNS = "ABCD"

GENERATED_PATTERNS = {"Maps": re.compile(r"^Map\d+\.json$"), "Characters": re.compile(r"^Character\d+\.json$")}


class Checker:
    """Checks components against the registry; drops pending ones whose type is missing."""

    def __init__(self, registry):
        self.registry = registry
        self.errors = []
        self.notes = set()

    def tree(self, current, where):
        where = where + "/" + current.get("name", "?")
        kept = []
        for component in current.get("components", []):
            if component.pop("__pending__", False):
                if not self.registry.has(component["type"]):
                    self.notes.add("left out until it exists: %s" % component["type"])
                    continue
                allowed = self.registry.all_fields(component["type"]) | {"type", "enabled"}
                for key in [k for k in component if k not in allowed]:
                    self.notes.add("left out: field %s of %s (not registered)" % (key, component["type"]))
                    del component[key]
            else:
                self.errors.extend(self.registry.check(component, where))
            kept.append(component)
        if "components" in current:
            current["components"] = kept
            if not kept:
                del current["components"]
        for child in current.get("children", []):
            self.tree(child, where)


def catalogue_entries(extra_prefabs, planned=()):
    """`planned` are the files about to be written: they count even before they exist on disk."""
    lists = {}
    for field, folder in CATALOGUE_FOLDERS.items():
        directory = os.path.join(CONTENT, folder)
        names = {f[:-5] for f in os.listdir(directory) if f.endswith(".json")} if os.path.isdir(directory) else set()
        names |= {p[len(folder) + 1:-5] for p in planned if p.startswith(folder + "/") and p.count("/") == 1}
        names = sorted(names)
        lists[field] = [(name, folder + "/" + name) for name in names]
    lists["prefabs"] = sorted(lists["prefabs"] + extra_prefabs)
    return lists


def count_map_files(planned):
    """Map templates under Maps/ (subfolders included) once the planned files are written."""
    names = {os.path.normpath(path) for path in planned if path.startswith("Maps" + os.sep) or path.startswith("Maps/")}
    maps_dir = os.path.join(CONTENT, "Maps")
    for directory, _, files in os.walk(maps_dir):
        for name in files:
            relative = os.path.relpath(os.path.join(directory, name), CONTENT)
            stale = directory == maps_dir and GENERATED_PATTERNS["Maps"].match(name)
            if name.startswith("Map") and name.endswith(".json") and not stale:
                names.add(os.path.normpath(relative))
    return len(names)


def build():
    strings = Strings()
    skins = levels.skin_summaries()
    files = {}

    for letter in SIGNS:
        files["UI/Sign%s.json" % letter] = ("prefab", levels.sign_button(letter))
    files["UI/SkillUpgrader.json"] = ("prefab", levels.skill_upgrader(gameplay.SKILL_ORDER[0]))
    for index, skin in enumerate(levels.SKINS):
        files["Characters/Character%d.json" % index] = ("prefab", characters.character(index, skin))
    files[characters.CONTROLLER + ".json"] = ("json", characters.controller(gameplay.LEVELS - 1))
    for power_id, template in skills.with_power_effects(characters.powers()).items():
        files["Powers/Power%d.json" % power_id] = ("prefab", template)
    files[characters.FIRE_WAVE + ".json"] = ("prefab", skills.fire_wave())
    files.update(skills.files())
    files.update(enemies.files())
    files.update(props.files())
    files.update(bosses.files())
    files.update(bonus_skills.files())
    files.update(summons.files(already=files))
    files.update(companions.files())
    files.update(teaching.files())
    files.update(ki.files())
    files.update(hostages.files(strings))
    files.update(cast.files())
    # The level maps last: they place the templates above by name.
    level_paths = level_maps.paths()
    for index, template in enumerate(level_maps.maps(CONTENT, dict(files))):
        hostages.add_captives(template, index, level_paths[index])
        files["Maps/Map%d.json" % index] = ("prefab", template)

    files[chest.BACKGROUND_PATH + ".json"] = ("prefab", chest.chest_background())
    stage, chest_scrolls = chest.chest_stage()
    canvas = menus.main_canvas(strings, skins, chest_scrolls)
    trash = node("trash")
    catalogue = catalogue_entries([("SkillUpgrader", "UI/SkillUpgrader")], files)
    roots = [
        services.services_root(strings, skins[2]["sprite"], skins[3]["sprite"]),
        gameplay.game_root(canvas, trash, catalogue, count_map_files(files), [stage]),
        gameplay.player_root(["UI/Sign%s" % letter for letter in SIGNS]),
        gameplay.cam_root(),
        gameplay.light_root(),
        canvas,
        trash,
    ]
    files["Scene.json"] = ("scene", roots)
    return files, strings


def render(files, strings, registry):
    checker = Checker(registry)
    texts = {}
    for path, (kind, content) in files.items():
        if kind == "json":  # plain data (animator controllers): no nodes to check
            texts[path] = dump(content)
            continue
        for root in content if kind == "scene" else [content]:
            checker.tree(root, path)
        texts[path] = scene_text(content) if kind == "scene" else prefab_text(content)
    for language in LANGUAGES:
        texts["Strings/%s.json" % language] = prefab_text(strings.table(language))
    return texts, checker


def stale_files(texts):
    stale = []
    for folder, pattern in GENERATED_PATTERNS.items():
        directory = os.path.join(CONTENT, folder)
        if os.path.isdir(directory):
            stale += [folder + "/" + f for f in sorted(os.listdir(directory))
                      if pattern.match(f) and folder + "/" + f not in texts]
    return stale


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the files on disk, write nothing")
    args = parser.parse_args()

    try:
        files, strings = build()
    except level_maps.LevelDataError as error:
        print("error: tools/scene/level_data/" + str(error), file=sys.stderr)
        return 1
    texts, checker = render(files, strings, Registry(SOURCE_ROOT))
    if checker.errors:
        for error in checker.errors:
            print("error: " + error, file=sys.stderr)
        return 1
    for note in sorted(checker.notes):
        print("note: " + note)

    differing = []
    for path, text in sorted(texts.items()):
        target = os.path.join(CONTENT, path)
        current = None
        if os.path.exists(target):
            with open(target, encoding="utf-8") as existing:
                current = existing.read()
        if current == text:
            continue
        differing.append(path)
        if not args.check:
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "w", encoding="utf-8") as output:
                output.write(text)
    stale = stale_files(texts)
    if not args.check:
        for path in stale:
            os.remove(os.path.join(CONTENT, path))

    if args.check:
        for path in differing:
            print("out of date: content/" + path, file=sys.stderr)
        for path in stale:
            print("no longer generated: content/" + path, file=sys.stderr)
        if differing or stale:
            print("run: python3 tools/scene/build_scene.py", file=sys.stderr)
            return 1
        print("content is up to date (%d files)" % len(texts))
        return 0
    print("wrote %d of %d files%s" % (len(differing), len(texts),
                                       ", removed " + ", ".join(stale) if stale else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
