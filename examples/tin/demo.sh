say "A TIN is a directory of fixed records; this script writes a small one from the layout."
show python3 make_tin.py hill
show ls hill

say "What the TIN holds, printed, and as variables in a macro."
show zorexec describe hill
show cat heights.ksl
show zorexec run heights
