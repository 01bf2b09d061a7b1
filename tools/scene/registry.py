"""What the code registers: component types, their bases and serialised fields, read from the
KUJI_REGISTER_COMPONENT blocks of engine/ and game/. The generator checks every component it
writes against this, and leaves out the components of types that do not exist yet."""

import os
import re

_REGISTER = re.compile(r"KUJI_REGISTER_COMPONENT\((\w+)\)\s*\{")
_BASE = re.compile(r"Base<\s*([\w:]+)\s*>")
_FIELD = re.compile(r"\.Field\(\s*\"(\w+)\"")


def _block(text, start):
    depth = 0
    for index in range(start, len(text)):
        if text[index] == "{":
            depth += 1
        elif text[index] == "}":
            depth -= 1
            if depth == 0:
                return text[start:index]
    return text[start:]


class Registry:
    def __init__(self, source_root):
        self.bases = {}
        self.fields = {}
        for folder in ("engine", "game"):
            for directory, _, files in os.walk(os.path.join(source_root, folder)):
                for name in sorted(files):
                    if name.endswith(".cpp"):
                        with open(os.path.join(directory, name), encoding="utf-8") as source:
                            self._scan(source.read())

    def _scan(self, text):
        for match in _REGISTER.finditer(text):
            body = _block(text, match.end() - 1)
            type_name = match.group(1)
            base = _BASE.search(body)
            self.bases[type_name] = base.group(1).split("::")[-1] if base else None
            self.fields[type_name] = set(_FIELD.findall(body))

    def has(self, type_name):
        return type_name in self.fields

    def all_fields(self, type_name):
        names = set()
        seen = set()
        while type_name and type_name not in seen:
            seen.add(type_name)
            names |= self.fields.get(type_name, set())
            type_name = self.bases.get(type_name)
        return names

    def check(self, component, where):
        """Problems of one component dict: unknown type, unknown fields."""
        type_name = component["type"]
        if not self.has(type_name):
            return ["%s: unknown component type %s" % (where, type_name)]
        fields = self.all_fields(type_name)
        allowed = fields | {"type", "enabled", "fields"}
        problems = ["%s: %s has no field %r" % (where, type_name, key) for key in component if key not in allowed]
        # Fields named like a reserved member ("type") are written inside "fields".
        return problems + ["%s: %s has no field %r" % (where, type_name, key)
                           for key in component.get("fields", {}) if key not in fields]
