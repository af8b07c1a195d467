say "Forest stands, one of them with a hole: import, build topology, export."
show zorexec moss import stands.moss stands --class poly
show zorexec topology stands --class poly
show zorexec moss export stands stands-again.moss --class poly --item DATA
show cat stands-again.moss

say "Lines and points need no topology."
show zorexec moss import roads.moss roads --class line
show zorexec moss import wells.moss wells --class point
show zorexec moss export wells wells-again.moss --class point --item DATA --geographic
show cmp wells.moss wells-again.moss
