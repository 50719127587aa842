#!/usr/bin/env bash
# Prints the modules of each folder that sit on an include cycle, one "folder/module" a line. A
# module is a folder's .h and .cpp of one name; it depends on another module of the same folder
# when either of its files includes that module's header. Modules on a cycle are the members of a
# strongly connected part of that graph with more than one module.
# Usage: scripts/module_cycles.sh folder...
set -euo pipefail
cd "$(dirname "$0")/.."
python3 - "$@" <<'PY'
import os, re, sys

def cycle_members(folder):
    modules = {os.path.splitext(f)[0] for f in os.listdir(folder) if f.endswith((".h", ".cpp"))}
    edges = {m: set() for m in modules}
    pattern = re.compile(r'#include "' + re.escape(folder) + r'/(\w+)\.h"')
    for m in modules:
        for ext in (".h", ".cpp"):
            path = os.path.join(folder, m + ext)
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    edges[m].update(i for i in pattern.findall(f.read()) if i != m and i in modules)
    # Tarjan's strongly connected parts, iteratively.
    index, low, on_stack, stack, members, counter = {}, {}, set(), [], [], 0
    for root in sorted(modules):
        if root in index:
            continue
        work = [(root, iter(sorted(edges[root])))]
        index[root] = low[root] = counter; counter += 1
        stack.append(root); on_stack.add(root)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is None:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    part = []
                    while True:
                        top = stack.pop(); on_stack.discard(top); part.append(top)
                        if top == node:
                            break
                    if len(part) > 1:
                        members.extend(part)
            elif child not in index:
                index[child] = low[child] = counter; counter += 1
                stack.append(child); on_stack.add(child)
                work.append((child, iter(sorted(edges[child]))))
            elif child in on_stack:
                low[node] = min(low[node], index[child])
    return sorted(members)

for folder in sys.argv[1:]:
    for module in cycle_members(folder):
        print(f"{folder}/{module}")
PY
