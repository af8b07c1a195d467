say "Three lakes, one with an island. An export needs polygon topology and a projection."
show zorexec moss import lakes.moss lakes --class poly
show zorexec topology lakes --class poly
show zorexec projection lakes utm17.prj

say "The control file gives the transfer a title and an origin, and renames an attribute."
show cat lakes.ctl
show zorexec sdts export lakes out/LK01 --control lakes.ctl
show ls out

say "What the transfer says about itself, and the attributes of its polygons."
show zorexec sdts describe out/LK01
show zorexec sdts list out/LK01APPC.DDF

say "The transfer comes back as a new coverage, with its polygons built again."
show zorexec sdts import out/LK01 lakes2
