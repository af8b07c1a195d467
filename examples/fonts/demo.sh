# A line of Liberation Sans laid out by the outline-text engine, written as a page for the eye.
# A font's path has at most 62 characters, so the font is linked into this directory first.
say "Link the font here and name it in a font index of our own"
show ln -sf /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf LS.ttf
printf 'TRUETYPE  SANS  LS.ttf\nNAME = Liberation Sans\n' >fontindex
show cat fontindex
say "Lay the line out at 48 pixels a character and write it to build/demo/text.pgm"
show text_pgm fontindex "$examples/../share/fonts/codeset" SANS 48 \
  "The quick brown fox jumps over the lazy dog." ../text.pgm
show head -c 15 ../text.pgm
