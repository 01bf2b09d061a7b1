"""Nodes, components and references of the engine's prefab and scene format.

A node is a plain dict as the engine reads it; references between nodes are NodeRef objects
that point at the target dict and become {"ref": "path/in/file"} when the file is written, so
no path is ever spelled by hand and a renamed node cannot leave a dangling reference.
"""

import json


class NodeRef:
    """A reference to a node (or a component on it) of the same file."""

    def __init__(self, target):
        if not isinstance(target, dict):
            raise TypeError("NodeRef needs a node dict, got %r" % (target,))
        self.target = target


class AssetRef:
    """A reference to another content file by resource path ("UI/SignA")."""

    def __init__(self, path):
        self.path = path


def node(name, *components, children=None, active=None, position=None, rotation=None, scale=None,
         tag=None, layer=None):
    result = {"name": name}
    if tag is not None:
        result["tag"] = tag
    if layer is not None:
        result["layer"] = layer
    if active is not None:
        result["active"] = active
    if position is not None:
        result["position"] = list(position)
    if rotation is not None:
        result["rotation"] = list(rotation)
    if scale is not None:
        result["scale"] = list(scale)
    comps = [c for c in components if c is not None]
    if comps:
        result["components"] = comps
    if children:
        result["children"] = [c for c in children if c is not None]
    return result


def comp(type_name, **fields):
    result = {"type": type_name}
    for key, value in fields.items():
        if value is not None:
            result[key] = value
    return result


def set_layer(tree, layer):
    """Puts a node and all its descendants on a named layer."""
    tree["layer"] = layer
    for child in tree.get("children", []):
        set_layer(child, layer)
    return tree


class FileWriter:
    """Turns one file's trees into JSON: paths for NodeRefs, checked to resolve as the engine's
    Node::Find does (first child of each name)."""

    def __init__(self, roots, scene):
        self.roots = roots
        self.scene = scene  # scene paths start with a root's name; prefab paths start below the root
        self.paths = {}
        for root in roots:
            self._index(root, root["name"] if scene else "")

    def _index(self, current, path):
        self.paths[id(current)] = path
        for child in current.get("children", []):
            self._index(child, child["name"] if not path else path + "/" + child["name"])

    def _resolve(self, path):
        parts = path.split("/") if path else []
        if self.scene:
            matches = [r for r in self.roots if r["name"] == parts[0]]
            current, parts = (matches[0] if matches else None), parts[1:]
        else:
            current = self.roots[0]
        for part in parts:
            if current is None:
                return None
            current = next((c for c in current.get("children", []) if c["name"] == part), None)
        return current

    def path_of(self, target):
        path = self.paths.get(id(target))
        if path is None:
            raise ValueError("reference to node %r, which is not in this file" % target.get("name"))
        if self._resolve(path) is not target:
            raise ValueError("reference to %r is ambiguous: an earlier sibling has the same name" % path)
        return path

    def convert(self, value):
        if isinstance(value, NodeRef):
            return {"ref": self.path_of(value.target)}
        if isinstance(value, AssetRef):
            return {"asset": value.path}
        if isinstance(value, dict):
            return {k: self.convert(v) for k, v in value.items()}
        if isinstance(value, (list, tuple)):
            return [self.convert(v) for v in value]
        return value


def _format(value, indent):
    """JSON with one member per line, but arrays and objects of plain values kept on one line."""
    flat = json.dumps(value, ensure_ascii=False)
    plain = not isinstance(value, (dict, list)) or all(not isinstance(v, (dict, list))
                                                      for v in (value.values() if isinstance(value, dict) else value))
    if plain and len(flat) + indent <= 110:
        return flat
    inner = " " * (indent + 1)
    if isinstance(value, dict):
        items = ["%s%s: %s" % (inner, json.dumps(k, ensure_ascii=False), _format(v, indent + 1))
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [inner + _format(v, indent + 1) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def dump(document):
    return _format(document, 0) + "\n"


def scene_text(roots):
    writer = FileWriter(roots, scene=True)
    return dump({"roots": [writer.convert(r) for r in roots]})


def prefab_text(root, kind=None):
    writer = FileWriter([root], scene=False)
    document = writer.convert(root)
    if kind:
        document = {"kind": kind, **document}
    return dump(document)
