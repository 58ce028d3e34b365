#!/usr/bin/env python3
"""Checks the #include lines under src/ against the rooms' graph in src/rooms.txt.

Fails (exit 1) on an include that runs up or sideways (the included room is not below the
including one), on a file under src/ that belongs to no room, on a cycle in the graph itself and
on a cycle of includes between files. Only quoted includes of files under src/ count; system and
third-party headers are the build's business. Standard library only, so CI needs nothing more.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".c", ".inc")


def read_graph(path):
    graph = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            room, sep, below = line.partition(":")
            if not sep:
                sys.exit(f"{path}:{number}: expected 'room: rooms below'")
            graph[room.strip()] = below.split()
    for room, below in graph.items():
        for b in below:
            if b not in graph:
                sys.exit(f"{path}: {room} names an unknown room {b}")
    return graph


def find_cycle(nodes, edges):
    """One cycle of the directed graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(n):
        state[n] = "open"
        stack.append(n)
        for m in sorted(edges.get(n, ())):
            if state.get(m) == "open":
                return stack[stack.index(m):] + [m]
            if m not in state:
                found = visit(m)
                if found:
                    return found
        stack.pop()
        state[n] = "done"
        return None

    for n in sorted(nodes):
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


def below(graph):
    """For each room, every room it may include (its own folder too)."""
    reach = {}

    def walk(room):
        if room not in reach:
            reach[room] = {room}
            for b in graph[room]:
                reach[room] |= walk(b)
        return reach[room]

    for room in graph:
        walk(room)
    return reach


def room_of(path, rooms):
    """The room a file belongs to: the longest room that is a folder holding it, or a file pair
    of its own ("platform/device/device_services" holds device_services.h and .cpp)."""
    best = None
    stem = os.path.splitext(path)[0]
    for room in rooms:
        if (path.startswith(room + "/") or stem == room) and (best is None or len(room) > len(best)):
            best = room
    return best


def main():
    graph = read_graph(os.path.join(SRC, "rooms.txt"))
    cycle = find_cycle(graph.keys(), graph)
    if cycle:
        print("src/rooms.txt: the rooms' graph has a cycle: " + " -> ".join(cycle))
        return 1
    allowed = below(graph)

    problems = []
    file_edges = {}
    for folder, _, names in os.walk(SRC):
        for name in sorted(names):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            full = os.path.join(folder, name)
            path = os.path.relpath(full, SRC).replace(os.sep, "/")
            room = room_of(path, graph)
            if room is None:
                problems.append(f"src/{path}: belongs to no room in src/rooms.txt")
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if not os.path.isfile(os.path.join(SRC, target)):
                        continue  # a generated file or one beside the includer
                    file_edges.setdefault(path, set()).add(target)
                    target_room = room_of(target, graph)
                    if target_room is None:
                        problems.append(f"src/{path}:{number}: includes {target}, which belongs to no room")
                    elif target_room not in allowed[room]:
                        problems.append(f"src/{path}:{number}: {room} may not include {target} ({target_room})")

    cycle = find_cycle(file_edges.keys(), file_edges)
    if cycle:
        problems.append("include cycle: " + " -> ".join(cycle))

    for p in problems:
        print(p)
    if problems:
        print(f"check-includes: {len(problems)} problem(s); the allowed graph is src/rooms.txt")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
