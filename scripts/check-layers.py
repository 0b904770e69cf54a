#!/usr/bin/env python3
"""Checks that the dependencies the build declares are the ones the code includes.

A unit is a folder with a CMakeLists.txt that defines targets; files in folders below it
without a CMakeLists.txt of their own belong to it. For every unit, the units its sources
include (#include "folder/...") must be exactly the units of the project targets that its
targets link directly, and the README's "Source layout" table must name the same ones.
Prints every difference and exits 1 when there is one.

    scripts/check-layers.py [SOURCE_DIR]
"""
import os
import re
import sys

SKIPPED_TOP = {"build", ".git", "tests", "fuzz", "docs", "man", "debian"}
TARGET_RE = re.compile(r"\b(?:add_library|add_executable|pybind11_add_module)\(\s*([A-Za-z0-9_.+-]+)")
LINK_RE = re.compile(r"\btarget_link_libraries\(\s*([A-Za-z0-9_.+-]+)([^)]*)\)", re.S)
INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def find_units(root):
    units = {}
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        top = rel.split(os.sep)[0]
        if top in SKIPPED_TOP or top.startswith("build"):
            dirs[:] = []
            continue
        if "CMakeLists.txt" in files and rel != ".":
            text = open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8").read()
            targets = TARGET_RE.findall(text)
            if targets:
                units[rel.replace(os.sep, "/")] = (text, targets)
    return units


def unit_of(path, units):
    """The unit a relative path (file or include) belongs to, or None."""
    parts = path.split("/")
    for n in range(len(parts) - 1, 0, -1):
        candidate = "/".join(parts[:n])
        if candidate in units:
            return candidate
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    units = find_units(root)
    target_unit = {t: u for u, (_, targets) in units.items() for t in targets}

    declared = {u: set() for u in units}
    for unit, (text, _) in units.items():
        for _, args in LINK_RE.findall(text):
            for word in args.split():
                if word in target_unit and target_unit[word] != unit:
                    declared[unit].add(target_unit[word])

    included = {u: set() for u in units}
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root).replace(os.sep, "/")
        for name in files:
            if not name.endswith((".cpp", ".h", ".hpp", ".cc")):
                continue
            unit = unit_of(rel + "/" + name, units)
            if unit is None:
                continue
            text = open(os.path.join(folder, name), encoding="utf-8", errors="replace").read()
            for include in INCLUDE_RE.findall(text):
                target = unit_of(include, units)
                if target and target != unit:
                    included[unit].add(target)

    problems = []
    for unit in sorted(units):
        for missing in sorted(included[unit] - declared[unit]):
            problems.append(f"{unit}: includes {missing}/ but does not link it")
        for extra in sorted(declared[unit] - included[unit]):
            problems.append(f"{unit}: links {extra}/ but includes nothing of it")

    readme = open(os.path.join(root, "README.md"), encoding="utf-8").read()
    section = readme.split("## Source layout", 1)[1] if "## Source layout" in readme else ""
    for row in re.findall(r"^\|\s*`([^`]+)/`\s*\|[^|]*\|([^|]*)\|", section, re.M):
        folder, deps = row[0], row[1]
        if folder not in units:
            continue
        named = {d.strip().strip("`").rstrip("/") for d in deps.split(",")}
        named = {d for d in named if d and d not in ("—", "-")}
        if named != included[folder]:
            problems.append(
                f"README.md: {folder}/ is said to depend on {', '.join(sorted(named)) or 'nothing'}; "
                f"its code includes {', '.join(sorted(included[folder])) or 'nothing'}")

    for problem in problems:
        print(problem)
    if not problems:
        print(f"{len(units)} folders: declared and included dependencies agree")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
