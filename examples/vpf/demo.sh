say "A VPF library of four tiles (1 south-east, 2 north-east, 3 north-west, 4 south-west)."
say "Its roads and its lake stop at the tile boundaries:"
show ./references.py valley/topo

say "Join the tiles."
show zorexec vpf join valley/topo
show ./references.py valley/topo
