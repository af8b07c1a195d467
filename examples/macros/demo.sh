say "A macro's commands are the verbs of zorexec; this one survives a missing file."
cp "$examples/moss/roads.moss" .
cp roads.moss trails.moss
show cat import-all.ksl
show zorexec run import-all line roads rivers trails

say "What a coverage holds, printed, and as variables in a macro."
show zorexec describe roads
show cat count-arcs.ksl
show zorexec run count-arcs

say "A key menu: each key typed runs its statement; q returns to the macro."
cat > keys.menu <<'MENU'
4
0
a &type alpha
b &type beta
q &return
MENU
printf '&menu keys.menu &key\n&type after the menu\n' > keys.ksl
show cat keys.menu
printf 'abq' | show zorexec run keys

say "A workspace copied with a macro, the original deleted, and a coverage exported from the copy."
mkdir maps
show zorexec moss import "$examples/moss/stands.moss" maps/stands --class poly
show zorexec topology maps/stands --class poly
show zorexec moss export maps/stands stands-before.moss --class poly --item DATA
show cat keep-copy.ksl
show zorexec run keep-copy maps maps-copy
show ls -d maps*
show zorexec moss export maps-copy/stands stands-again.moss --class poly --item DATA
show cmp stands-before.moss stands-again.moss
