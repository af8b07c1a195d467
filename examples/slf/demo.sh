say "A wood with a pond, and a field: the import builds the polygons and writes a header file."
show zorexec slf import forest.slf forest
show cat forest.hdr
show zorexec slf export forest-again.slf --header forest.hdr --areas forest --text FOREST.TXT1
show cmp forest.slf forest-again.slf

say "Two roads and a bridge: the points get a coverage of their own."
show zorexec slf import roads.slf roads
show zorexec slf export roads-again.slf --header roads.hdr --lines roads --points roads_p
show cmp roads.slf roads-again.slf
