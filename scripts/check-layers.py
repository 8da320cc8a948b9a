#!/usr/bin/env python3
"""Checks every quoted #include of the library's folders against the table of
allowed folder edges (scripts/layers.txt by default) and prints the loops
that the includes close between folders.

Exit 0 when every include is an allowed edge, 1 otherwise; each include
outside the table is one line: FILE:LINE: FROM -> TO (the include).

  scripts/check-layers.py [--root DIR] [--table FILE]
"""
import argparse
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')
SOURCES = ('.h', '.hpp', '.c', '.cc', '.cpp')


def read_table(path):
    """{folder: set of folders or single headers it may include}."""
    table = {}
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            left, arrow, right = line.partition('->')
            if not arrow or not left.strip():
                sys.exit(f'{path}:{number}: expected "folder -> folder, ...", got: {line}')
            targets = {t.strip().rstrip('/') for t in right.split(',') if t.strip()}
            table.setdefault(left.strip().rstrip('/'), set()).update(targets)
    return table


def folder_of(path, folders):
    """The longest folder of the table that holds the path, or its first component."""
    best = None
    for folder in folders:
        if path.startswith(folder + '/') and (best is None or len(folder) > len(best)):
            best = folder
    return best if best is not None else path.split('/', 1)[0]


def resolve(root, source, include):
    """The include as a path from the root: root-relative first (the house
    rule), then beside the including file."""
    if os.path.isfile(os.path.join(root, include)):
        return os.path.normpath(include)
    beside = os.path.normpath(os.path.join(os.path.dirname(source), include))
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    return None


def allowed(table, source_folder, target_folder, target):
    rules = table.get(source_folder, set())
    return target_folder in rules or target in rules


def loops(edges):
    """Strongly connected groups of more than one folder (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    graph = defaultdict(set)
    for a, b in edges:
        graph[a].add(b)

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph[node]):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.append(top)
                if top == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return groups


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split('\n', 1)[0])
    parser.add_argument('--root', default=os.path.dirname(here))
    parser.add_argument('--table', default=os.path.join(here, 'layers.txt'))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    table = read_table(args.table)

    bad = []
    edges = defaultdict(list)  # (from, to) -> first include seen
    for folder in sorted(table):
        top = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCES):
                    continue
                source = os.path.relpath(os.path.join(dirpath, name), root)
                source_folder = folder_of(source, table)
                if source_folder != folder:
                    continue  # a sub-folder with its own row
                with open(os.path.join(root, source), encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = resolve(root, source, m.group(1))
                        if target is None:
                            continue  # a generated or system header: not ours to place
                        target_folder = folder_of(target, table)
                        if target_folder == source_folder:
                            continue
                        where = f'{source}:{number}'
                        edges[(source_folder, target_folder)].append(where)
                        if not allowed(table, source_folder, target_folder, target):
                            bad.append(f'{where}: {source_folder} -> {target_folder} '
                                       f'("{m.group(1)}") is not an allowed edge')

    groups = loops(edges.keys())
    print(f'{len(edges)} folder edges in use, {len(bad)} outside the table')
    for group in groups:
        members = set(group)
        ties = [f'{a} -> {b} ({wheres[0]}{", ..." if len(wheres) > 1 else ""})'
                for (a, b), wheres in sorted(edges.items()) if a in members and b in members]
        print(f'loop: {" <-> ".join(group)}: ' + '; '.join(ties))
    if not groups:
        print('no folder loop')
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
