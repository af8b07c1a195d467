say "A small TIFF made by the picture tools, and a world file beside it."
python3 -c 'import sys; sys.stdout.buffer.write(b"P6\n30 20\n255\n" + bytes((i * 7) % 256 for i in range(1800)))' > pic.ppm
show pnmtotiff -truecolor -output pic.tif pic.ppm
show cat pic.tfw

say "What a macro sees of it through &DESCRIBE."
show cat describe.ksl
show zorexec run describe

say "The report that zorexec describe prints of it."
show zorexec describe pic.tif
