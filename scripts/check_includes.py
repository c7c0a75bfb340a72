#!/usr/bin/env python3
"""Checks the walls between the folders of src/.

Every `#include "..."` under src/ is mapped to the folder it names. An include fails when
  - the including folder's CMakeLists.txt does not declare the included folder's library as a
    dependency itself. Direct, not transitive: CMake would pass a dependency's dependencies on,
    but a folder declares every library it includes from, so dropping a dependency elsewhere
    never breaks it;
  - it runs up a layer (the order is in the rules file; neighbours include neither the other),
    or, inside the engine, it names a folder whose library depends on the including one;
  - it brings in a GL, SDL, FreeType/HarfBuzz or curl header outside the folders allowed them,
    directly or through one of our headers that includes such a header.

The layer order, the header groups and the folders allowed them (each with its reason) are in
include_rules.txt beside this script; which folder may include which comes from the CMake files.

Usage: check_includes.py [--rules file] [src-dir]   (default: the src/ beside this script's folder)
Prints one line per breach and exits 1 when there is any, 0 when the tree is clean.
Python 3 only, no packages.
"""

import os
import re
import sys

RULES_FILE = "include_rules.txt"


class Rules:
    """The layer order and the third-party header groups, read from the rules file."""

    def __init__(self):
        self.layers = {}      # top folder -> rank
        self.restricted = []  # (group, pattern, allowed folders)


def read_rules(path):
    """Reads the rules file; returns (rules, problems with the file itself)."""
    rules, problems, groups = Rules(), [], {}
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    rank = 0
    for number, raw in enumerate(lines, 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        where = f"{os.path.basename(path)}:{number}"
        body, _sep, why = line.partition(" -- ")
        words = body.split()
        kind, args = words[0], words[1:]
        if kind == "layer" and args:
            for folder in args:
                rules.layers[folder] = rank
            rank += 1
        elif kind == "group" and len(args) == 2:
            try:
                groups[args[0]] = (re.compile(args[1]), set())
            except re.error as e:
                problems.append(f"{where}: the pattern of {args[0]} does not compile ({e})")
        elif kind in ("allow", "note") and why.strip() == "":
            problems.append(f"{where}: every {kind} line says why after ' -- '")
        elif kind == "allow" and len(args) == 2:
            if args[0] not in groups:
                problems.append(f"{where}: no group {args[0]} above this line")
            else:
                groups[args[0]][1].add(args[1])
        elif kind == "note" and len(args) == 1:
            pass
        else:
            problems.append(f"{where}: not a rule: {line}")
    rules.restricted = [(g, pattern, allowed) for g, (pattern, allowed) in groups.items()]
    if not rules.layers:
        problems.append(f"{os.path.basename(path)}: no layer lines")
    return rules, problems


INCLUDE_RE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>|([A-Z][A-Z0-9_]*))')
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".c")


def folder_of(rel_path):
    """Folder of a path under src/: engine/<x> for the engine, the first part for the game
    layers, main for files at the top."""
    parts = rel_path.split("/")
    if len(parts) == 1:
        return "main"
    if parts[0] == "engine":
        return "engine/" + parts[1] if len(parts) > 2 else "engine"
    return parts[0]


def layer_of(rules, folder):
    return rules.layers.get(folder.split("/")[0], None)


def strip_cmake_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def cmake_calls(text, name):
    """Argument lists of every call of `name(...)` in a CMake file."""
    out = []
    for m in re.finditer(r"\b" + name + r"\s*\(([^)]*)\)", text, re.S):
        out.append(m.group(1).split())
    return out


def read_targets(src):
    """target -> (folder, deps, listed sources or None for every .cpp of the folder)."""
    targets = {}
    for root, _dirs, files in os.walk(src):
        if "CMakeLists.txt" not in files:
            continue
        rel = os.path.relpath(root, src).replace(os.sep, "/")
        with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
            text = strip_cmake_comments(f.read())
        folder = "main" if rel == "." else folder_of(rel + "/x")
        for args in cmake_calls(text, "glim_library"):
            deps = args[args.index("DEPS") + 1:] if "DEPS" in args else []
            targets[args[0]] = [folder, set(deps), None]
        for kind in ("add_library", "add_executable"):
            for args in cmake_calls(text, kind):
                files_listed = [a for a in args[1:] if a.endswith(SOURCE_EXT)]
                files_listed = [(rel + "/" + a if rel != "." else a) for a in files_listed]
                targets[args[0]] = [folder, set(), set(files_listed)]
        for args in cmake_calls(text, "target_link_libraries"):
            if args and args[0] in targets:
                targets[args[0]][1].update(
                    a for a in args[1:] if a not in ("PUBLIC", "PRIVATE", "INTERFACE"))
    return targets


def closure(targets, start):
    seen, todo = set(), [start]
    while todo:
        t = todo.pop()
        for d in targets.get(t, (None, set(), None))[1]:
            if d not in seen:
                seen.add(d)
                todo.append(d)
    return seen


def source_files(src):
    for root, _dirs, files in os.walk(src):
        for name in sorted(files):
            if name.endswith(SOURCE_EXT):
                path = os.path.join(root, name)
                yield os.path.relpath(path, src).replace(os.sep, "/"), path


def read_includes(path):
    out = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE_RE.match(line)
            if m:
                quoted, angled, macro = m.groups()
                out.append((number, quoted, angled or macro))
    return out


def restricted_group(rules, name):
    for group, pattern, allowed in rules.restricted:
        if pattern.match(name):
            return group, allowed
    return None, None


def check(src, rules):
    src = os.path.abspath(src)
    targets = read_targets(src)
    folder_targets = {}
    for t, (folder, _deps, _files) in targets.items():
        folder_targets.setdefault(folder, set()).add(t)
    reach = {t: closure(targets, t) for t in targets}

    files = dict(source_files(src))
    includes = {rel: read_includes(path) for rel, path in files.items()}

    def resolve(rel, name):
        """The src-relative path an include names, or None for a header from outside."""
        beside = os.path.normpath(os.path.join(os.path.dirname(rel), name)).replace(os.sep, "/")
        if beside in files:
            return beside
        if name in files:
            return name
        first = name.split("/")[0]
        if first in rules.layers:
            return name  # names our tree, even if the file is missing
        return None

    # Which restricted groups each of our files brings in, directly or through our headers.
    exposed = {}

    def groups_of(rel, stack=()):
        if rel in exposed:
            return exposed[rel]
        if rel in stack:
            return set()
        found = set()
        for _n, quoted, outside in includes.get(rel, []):
            name = quoted or outside
            ours = resolve(rel, quoted) if quoted else None
            if ours:
                found |= groups_of(ours, stack + (rel,))
            else:
                group, _allowed = restricted_group(rules, name)
                if group:
                    found.add(group)
        exposed[rel] = found
        return found

    def targets_of_file(rel):
        folder = folder_of(rel)
        listed = [t for t in folder_targets.get(folder, ()) if targets[t][2] is not None
                  and rel in targets[t][2]]
        if listed:
            return listed
        return sorted(folder_targets.get(folder, ()))

    breaches = []
    for rel in sorted(files):
        folder = folder_of(rel)
        own = targets_of_file(rel)
        allowed_targets = set(own)
        for t in own:
            allowed_targets |= targets[t][1]
        for number, quoted, outside in includes[rel]:
            where = f"src/{rel}:{number}"
            name = quoted or outside
            ours = resolve(rel, quoted) if quoted else None
            if not ours:
                group, allowed = restricted_group(rules, name)
                if group and folder not in allowed:
                    breaches.append(f"{where}: {group} header <{name}> outside "
                                    f"{', '.join(sorted(allowed))}")
                continue
            to = folder_of(ours)
            if ours not in files:
                breaches.append(f"{where}: \"{name}\" is not a file under src/")
                continue
            for group in sorted(groups_of(ours)):
                _g, allowed = next((g, a) for g, _p, a in rules.restricted if g == group)
                if folder not in allowed:
                    breaches.append(f"{where}: \"{name}\" brings in {group} headers outside "
                                    f"{', '.join(sorted(allowed))}")
            if to == folder:
                continue
            up_layer = layer_of(rules, to), layer_of(rules, folder)
            if None not in up_layer and up_layer[0] > up_layer[1]:
                breaches.append(f"{where}: \"{name}\" runs up a layer ({folder} includes {to})")
                continue
            if None not in up_layer and up_layer[0] == up_layer[1] and up_layer[0] > 0:
                breaches.append(f"{where}: \"{name}\" reaches a neighbour layer "
                                f"({folder} includes {to})")
                continue
            theirs = folder_targets.get(to, set())
            if not theirs:
                breaches.append(f"{where}: \"{name}\" is in {to}, which has no library")
                continue
            if not any(t in allowed_targets for t in theirs):
                if any(o in reach[t] for t in theirs for o in own):
                    breaches.append(f"{where}: \"{name}\" runs up a layer ({to} depends on "
                                    f"{folder})")
                else:
                    breaches.append(f"{where}: \"{name}\" is in {to}, which "
                                    f"{' / '.join(own) or folder} does not declare")
    return breaches


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    args = argv[1:]
    rules_path = os.path.join(here, RULES_FILE)
    if len(args) >= 2 and args[0] == "--rules":
        rules_path, args = args[1], args[2:]
    src = args[0] if args else os.path.join(here, "..", "src")
    if not os.path.isdir(src):
        print(f"check_includes: no folder {src}")
        return 2
    if not os.path.isfile(rules_path):
        print(f"check_includes: no rules file {rules_path}")
        return 2
    rules, problems = read_rules(rules_path)
    for line in problems:
        print(line)
    if problems:
        print("check_includes: the rules file has faults")
        return 2
    breaches = check(src, rules)
    for line in breaches:
        print(line)
    if breaches:
        print(f"check_includes: {len(breaches)} include(s) break the folder walls")
        return 1
    print("check_includes: every include keeps to the folder walls")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
