#!/usr/bin/env python3
"""Checks that every include of the program's code points down.

Three rules, each an order written once below:
  * layers: platform < engine < base < game;
  * modules inside a layer: a module includes only itself and the modules before it;
  * areas inside a module kept in area folders (AREAS): an area includes only itself and the
    areas before it.
A module or area folder that is not in its table fails too, so a new folder is placed on
purpose. Every offending include is printed as path:line; the exit status is 1 when there is one.

Usage: check_layers.py [project root]   (default: two folders above this script)
"""

import os
import re
import sys

LAYERS = ["platform", "engine", "base", "game"]

# Lowest first. A module may include the modules to its left, never those to its right.
MODULES = {
    "platform": ["win32", "gdi", "dialogs", "dinput8", "pathfinding", "steam", "video", "gpucodec", "d3d9", "d3dx9"],
    "engine": ["main", "renderer", "collision", "animation", "shaderlibs", "particles", "libraries"],
    "base": ["utils", "GameObject", "data", "Application", "audio", "gui", "fonts", "terrain", "time", "graphic", "collision", "ai", "Network", "quest"],
    "game": ["screens", "economy", "objects", "services", "ai", "build", "location", "shell", "main"],
}

# Modules kept in area folders, each with its areas lowest first (the module's README says what
# each holds). Every source file of such a module lies in one of its areas.
AREAS = {
    "engine/main": [
        "core", "math", "images", "render", "input", "textures", "scene",
        "skinning", "geometry", "particles", "overlays", "debug", "library",
    ],
}

# Known upward includes still waiting for their fix, one entry per include: (file, included
# header). An entry that no longer matches fails as well, so the list only shrinks. Empty since
# the platform split moved what the Direct3D device took from D3DX into gpucodec.
ALLOWED_UPWARD = set()

TABLES = "tools/layercheck/check_layers.py"
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def rank(order, name):
    return order.index(name) if name in order else None


def split_path(path):
    """(layer, module, area) of a project path; area only inside a module of AREAS."""
    parts = path.split("/")
    layer = parts[0] if parts and parts[0] in LAYERS else None
    module = parts[1] if layer and len(parts) > 2 else None
    area = None
    if module and f"{layer}/{module}" in AREAS and len(parts) > 3:
        area = parts[2]
    return layer, module, area


def check_include(source, target):
    """The reason the include breaks a rule, or None."""
    s_layer, s_module, s_area = split_path(source)
    t_layer, t_module, t_area = split_path(target)
    if t_layer is None:
        return "not written from the project root (layer/module/...)"
    if t_module is None:
        return "names no module"
    if LAYERS.index(t_layer) > LAYERS.index(s_layer):
        return f"{s_layer} must not include {t_layer} (order: {' < '.join(LAYERS)})"
    if t_layer != s_layer:
        return None
    order = MODULES[s_layer]
    s_rank, t_rank = rank(order, s_module), rank(order, t_module)
    if t_rank is None:
        return f"module {t_layer}/{t_module} is not in the {t_layer} table"
    if s_rank is None:
        return None  # the folder check reports the unplaced module
    if t_rank > s_rank:
        return f"{s_layer}/{s_module} must not include {t_layer}/{t_module} (order: {' < '.join(order)})"
    module_path = f"{s_layer}/{s_module}"
    if module_path in AREAS and t_module == s_module:
        areas = AREAS[module_path]
        if t_area is None:
            return f"names no area of {module_path}"
        t_area_rank = rank(areas, t_area)
        if t_area_rank is None:
            return f"{module_path}/{t_area} is not in the area table"
        s_area_rank = rank(areas, s_area)
        if s_area_rank is not None and t_area_rank > s_area_rank:
            return (f"area {s_area} must not include area {t_area} "
                    f"(order: {' < '.join(areas)})")
    return None


def check_folders(root):
    """Folders and files that sit outside the tables."""
    problems = []
    for layer in LAYERS:
        folder = os.path.join(root, layer)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if os.path.isdir(os.path.join(folder, name)) and name not in MODULES[layer]:
                problems.append(f"{layer}/{name}: module folder missing from the {layer} table in {TABLES}")
    for module_path, areas in AREAS.items():
        folder = os.path.join(root, *module_path.split("/"))
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.isdir(path):
                if name not in areas:
                    problems.append(f"{module_path}/{name}: area folder missing from the area table in {TABLES}")
            elif name.endswith(SOURCE_SUFFIXES):
                problems.append(f"{module_path}/{name}: source file outside an area folder")
    return problems


def check_sources(root):
    problems = []
    allowed_seen = set()
    for layer in LAYERS:
        for folder, dirs, files in os.walk(os.path.join(root, layer)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                source = os.path.relpath(path, root).replace(os.sep, "/")
                if split_path(source)[1] is None:
                    problems.append(f"{source}: source file outside a module folder")
                    continue
                with open(path, encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        delimiter, target = match.groups()
                        # Angle brackets are for the system and the installed libraries; the
                        # project's own headers are checked whichever form names them.
                        if delimiter == "<" and target.split("/")[0] not in LAYERS:
                            continue
                        reason = check_include(source, target)
                        if reason and (source, target) in ALLOWED_UPWARD:
                            allowed_seen.add((source, target))
                        elif reason:
                            problems.append(f'{source}:{number}: #include "{target}": {reason}')
    for source, target in sorted(ALLOWED_UPWARD - allowed_seen):
        problems.append(f'{source}: #include "{target}" is gone: drop its allowance from {TABLES}')
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    root = os.path.abspath(root)
    problems = check_folders(root) + check_sources(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) or folder(s) break the layer order", file=sys.stderr)
        return 1
    print("layer order kept")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
