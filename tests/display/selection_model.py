"""Works out a layer's selection step by step with set arithmetic, apart from the code.

The first argument is a file of the ids each tile of the layer holds, one line a tile. Each line of
the standard input is a step: a Python expression over S (the selection before the step, at first
every id), ALL (every id) and T1 to T4 (the ids of each tile). One line is printed for each step:
the ids selected after it, ascending.
"""
import sys

tiles = [set(int(word) for word in line.split()) for line in open(sys.argv[1])]
names = {"ALL": set().union(*tiles)}
for number, ids in enumerate(tiles, start=1):
    names["T%d" % number] = ids
selection = set(names["ALL"])
for step in sys.stdin:
    if not step.strip():
        continue
    selection = set(eval(step, {"__builtins__": {}}, dict(names, S=selection)))
    print(*sorted(selection))
