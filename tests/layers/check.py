#!/usr/bin/env python3
"""Checks every #include and every CMake link of the tree against the table of layers in
HACKING.md: a folder may use itself and what its row names, nothing else; and that no folders
use each other in a ring (a uses b, which through others or at once uses a), neither as the
table allows nor as the code does.

usage: check.py ROOT [TABLE_FILE]
       check.py --self-test [upward|rings]
"""
import os
import re
import sys

# Headers of outside libraries, by the name the table uses for them; any other <...>
# header is the standard library or the system's.
EXTERNAL_HEADERS = [
    (re.compile(r"^(SDL2/)?SDL_mixer\.h$"), "SDL2_mixer"),
    (re.compile(r"^(SDL2/)?SDL_ttf\.h$"), "SDL2_ttf"),
    (re.compile(r"^(SDL2/)?SDL"), "SDL2"),
    (re.compile(r"^fontconfig/"), "fontconfig"),
    (re.compile(r"^X11/"), "X11"),
    (re.compile(r"^SimpleIni\.h$"), "SimpleIni"),
    (re.compile(r"^(gtest|gmock)/"), "GTest"),
    (re.compile(r"^benchmark/"), "benchmark"),
    (re.compile(r"^zlib\.h$"), "zlib"),
    (re.compile(r"^sqlite3\.h$"), "SQLite"),
    (re.compile(r"^emscripten"), "emscripten"),
    (re.compile(r"^fluidsynth"), "fluidsynth"),
    (re.compile(r"^strophe\.h$"), "libstrophe"),
]

# Outside libraries as CMake names them.
EXTERNAL_LINKS = [
    (re.compile(r"^(SDL2::SDL2_mixer|SDL2_mixer::|PkgConfig::SDL2_MIXER)"), "SDL2_mixer"),
    (re.compile(r"^(SDL2_ttf::|PkgConfig::SDL2_TTF)"), "SDL2_ttf"),
    (re.compile(r"^(SDL2::|PkgConfig::SDL2(_BARE)?$)"), "SDL2"),
    (re.compile(r"^PkgConfig::FONTCONFIG$"), "fontconfig"),
    (re.compile(r"^PkgConfig::X11$"), "X11"),
    (re.compile(r"^\$\{SIMPLEINI_LIBRARY\}$"), "SimpleIni"),
    (re.compile(r"^(GTest::|gtest|gmock)"), "GTest"),
    (re.compile(r"^benchmark::"), "benchmark"),
    (re.compile(r"^ZLIB::"), "zlib"),
    (re.compile(r"^SQLite::"), "SQLite"),
    (re.compile(r"^PkgConfig::FLUIDSYNTH$"), "fluidsynth"),
    (re.compile(r"^PkgConfig::STROPHE$"), "libstrophe"),
    (re.compile(r"^OpenMP::"), "OpenMP"),
    # the browser build links the libraries it built itself, by file
    (re.compile(r"/libSDL2_mixer\.a$"), "SDL2_mixer"),
    (re.compile(r"/libSDL2_ttf\.a$"), "SDL2_ttf"),
    (re.compile(r"/libSDL2\.a$"), "SDL2"),
    (re.compile(r"/libfreetype\.a$"), "freetype"),
]
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE"}
# The C library's own parts, open to every folder.
SYSTEM_LINKS = {"${CMAKE_DL_LIBS}", "Threads::Threads", "pthread", "dl", "m", "rt"}
SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_table(path):
    """{folder: set of what it may use}; 'everything' lets a folder use all."""
    text = open(path, encoding="utf-8").read()
    block = re.search(r"<!-- layers:begin -->(.*?)<!-- layers:end -->", text, re.S)
    if not block:
        sys.exit(f"{path}: no table between <!-- layers:begin --> and <!-- layers:end -->")
    table = {}
    for line in block.group(1).splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 2 or not cells[0].startswith("`"):
            continue
        folder = cells[0].strip("`").rstrip("/")
        uses = {u.strip().strip("`").rstrip("/") for u in cells[1].split(",")}
        table[folder] = {u for u in uses if u and u != "—"}
    return table


def owner(table, rel):
    """The table's folder that holds rel (the longest one that is a prefix of it)."""
    best = None
    for folder in table:
        if rel == folder or rel.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def allowed(table, folder, used):
    uses = table[folder]
    return used == folder or used in uses or "everything" in uses


def rings(edges):
    """One ring of folders per group that reach each other through edges ({a: {b, ...}}), as
    a list that starts and ends with the group's first folder by name."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(v):  # Tarjan's strongly connected components
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = set()
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.add(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(group)

    for v in sorted(edges):
        if v not in index:
            visit(v)
    found = []
    for group in groups:
        start = min(group)
        paths = {start: [start]}
        queue = [start]
        ring = None
        while queue and ring is None:  # the shortest way round, within the group
            v = queue.pop(0)
            for w in sorted(edges.get(v, ())):
                if w == start:
                    ring = paths[v] + [start]
                    break
                if w in group and w not in paths:
                    paths[w] = paths[v] + [w]
                    queue.append(w)
        found.append(ring)
    return sorted(found)


def table_rings(table):
    """Rings of what the table's rows allow. A row of `everything` (the tests, the benchmarks)
    is left out: nothing may use those folders, so they close no ring."""
    edges = {f: {u for u in uses if u in table and u != f} for f, uses in table.items() if "everything" not in uses}
    return [f"the table lets {' -> '.join(v + '/' for v in ring)} use each other in a ring: "
            "one of these uses must go" for ring in rings(edges)]


def check(root, table):
    problems = table_rings(table)
    libraries = {}  # CMake target -> folder
    links = []      # (folder, CMakeLists path, target, linked item)
    uses = {}       # (folder, folder used) -> where it is first used
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and not d.startswith("build"))
        for name in sorted(filenames):
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            if SOURCE.search(name) or name == "CMakeLists.txt":
                folder = owner(table, rel)
                if folder is None:
                    if os.path.dirname(rel) or name != "CMakeLists.txt":
                        problems.append(f"{rel}: its folder has no row in the table")
                    continue
            else:
                continue
            if name == "CMakeLists.txt":
                text = re.sub(r"#.*", "", open(path, encoding="utf-8").read())
                for m in re.finditer(r"add_(library|executable)\(\s*([\w.-]+)", text):
                    libraries[m.group(2)] = folder
                for m in re.finditer(r"target_link_libraries\(\s*([\w.-]+)([^)]*)\)", text):
                    for item in m.group(2).split():
                        if item not in LINK_KEYWORDS and item not in SYSTEM_LINKS:
                            links.append((folder, rel, m.group(1), item))
                continue
            for number, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, header = m.groups()
                used = None
                if kind == '"':
                    if "/" not in header:
                        continue  # a file beside this one
                    used = owner(table, header)
                    if used is None:
                        problems.append(f"{rel}:{number}: includes {header}, which no folder of the table holds")
                        continue
                else:
                    for pattern, library in EXTERNAL_HEADERS:
                        if pattern.search(header):
                            used = library
                            break
                    if used is None:
                        continue
                if not allowed(table, folder, used):
                    problems.append(f"{rel}:{number}: {folder}/ may not include {header} ({used})")
                if used in table and used != folder:
                    uses.setdefault((folder, used), f"{rel}:{number} includes {header}")
    for folder, rel, target, item in links:
        used = libraries.get(item)
        if used is None:
            for pattern, library in EXTERNAL_LINKS:
                if pattern.search(item):
                    used = library
                    break
        if used is None:
            problems.append(f"{rel}: {target} links {item}, which is neither a target of the tree nor a known library")
        elif not allowed(table, folder, used):
            problems.append(f"{rel}: {target} ({folder}/) may not link {item} ({used})")
        if used in table and used != folder:
            uses.setdefault((folder, used), f"{rel}: {target} links {item}")
    edges = {}
    for a, b in uses:
        edges.setdefault(a, set()).add(b)
    for ring in rings(edges):
        steps = [f"{a}/ -> {b}/ ({uses[(a, b)]})" for a, b in zip(ring, ring[1:])]
        problems.append(f"{' -> '.join(v + '/' for v in ring)} use each other in a ring: " + "; ".join(steps))
    return problems


# Small trees and what the check must find in each.
SELF_TESTS = {
    "upward": (
        "a lower layer's include and link of a higher one are found",
        {
            "HACKING.md": "<!-- layers:begin -->\n| `low/` | — | |\n| `high/` | `low/` | |\n<!-- layers:end -->\n",
            "low/a.cpp": '#include "low/a.h"\n#include "high/b.h"\n#include <SDL.h>\n',
            "low/a.h": "",
            "low/CMakeLists.txt": "add_library(low a.cpp)\ntarget_link_libraries(low PUBLIC high)\n",
            "high/b.h": '#include "low/a.h"\n',
            "high/CMakeLists.txt": "add_library(high b.cpp)\ntarget_link_libraries(high PRIVATE low)\n",
        },
        ["low/a.cpp:2: low/ may not include high/b.h (high)",
         "low/a.cpp:3: low/ may not include SDL.h (SDL2)",
         "low/CMakeLists.txt: low (low/) may not link high (high)",
         "high/ -> low/ -> high/ use each other in a ring: high/ -> low/ (high/b.h:1 includes low/a.h); "
         "low/ -> high/ (low/a.cpp:2 includes high/b.h)"],
    ),
    "rings": (
        "folders that use each other in a ring, as the table allows or as the code does, are found",
        {
            # a -> b -> c -> a in the table and in the code; x and y may use each other but
            # only x uses y; the tests use everything, and that closes no ring.
            "HACKING.md": "<!-- layers:begin -->\n| `a/` | `b/` | |\n| `b/` | `c/`, SDL2 | |\n"
                          "| `c/` | `a/` | |\n| `x/` | `y/` | |\n| `y/` | `x/` | |\n"
                          "| `tests/` | everything | |\n<!-- layers:end -->\n",
            "a/a.h": '#include "b/b.h"\n',
            "b/b.h": '#include "c/c.h"\n#include <SDL.h>\n',
            "c/c.cpp": "",
            "c/CMakeLists.txt": "add_library(c c.cpp)\ntarget_link_libraries(c PRIVATE a)\n",
            "a/CMakeLists.txt": "add_library(a a.cpp)\n",
            "x/x.h": '#include "y/y.h"\n',
            "y/y.h": "",
            "tests/t.cpp": '#include "a/a.h"\n#include "x/x.h"\n',
        },
        ["the table lets a/ -> b/ -> c/ -> a/ use each other in a ring: one of these uses must go",
         "the table lets x/ -> y/ -> x/ use each other in a ring: one of these uses must go",
         "a/ -> b/ -> c/ -> a/ use each other in a ring: a/ -> b/ (a/a.h:1 includes b/b.h); "
         "b/ -> c/ (b/b.h:1 includes c/c.h); c/ -> a/ (c/CMakeLists.txt: c links a)"],
    ),
}


def self_test(names):
    """The check itself, on the small trees of SELF_TESTS."""
    import tempfile
    status = 0
    for name in names:
        what, files, expected = SELF_TESTS[name]
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                open(os.path.join(root, rel), "w").write(text)
            found = check(root, read_table(os.path.join(root, "HACKING.md")))
        if sorted(found) != sorted(expected):
            print(f"the check of layers is broken ({name}); found:", *found, sep="\n  ")
            print("expected:", *expected, sep="\n  ")
            status = 1
        else:
            print(f"layers self-test: {what}")
    return status


def main():
    if sys.argv[1:2] == ["--self-test"]:
        names = sys.argv[2:] or list(SELF_TESTS)
        if not set(names) <= set(SELF_TESTS):
            sys.exit(f"--self-test: one of {', '.join(SELF_TESTS)}")
        return self_test(names)
    root = os.path.abspath(sys.argv[1])
    table = read_table(sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "HACKING.md"))
    problems = check(root, table)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} problems with the table of layers in HACKING.md")
        return 1
    print(f"layers: {len(table)} folders, every include and link as the table allows, no rings")
    return 0


if __name__ == "__main__":
    sys.exit(main())
