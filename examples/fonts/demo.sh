# Lines of Liberation Sans (TrueType) and Bitstream Charter (Type 1) laid out by the outline-text
# engine, written as pages for the eye.
# A font's path has at most 62 characters, so the font is linked into this directory first.
say "Link the font here and name it in a font index of our own"
show ln -sf /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf LS.ttf
printf 'TRUETYPE  SANS  LS.ttf\nNAME = Liberation Sans\n' >fontindex
show cat fontindex
say "Lay the line out at 48 pixels a character and write it to build/demo/text.pgm"
show text_pgm fontindex "$examples/../share/fonts/codeset" SANS 48 \
  "The quick brown fox jumps over the lazy dog." ../text.pgm
show head -c 15 ../text.pgm
say "Name Bitstream Charter, a Type 1 font of xfonts-scalable, and lay a line out in it"
show ln -sf /usr/share/fonts/X11/Type1/c0648bt_.pfb CH.pfb
printf 'POSTSCRIPT  CHARTER  CH.pfb\nNAME = Bitstream Charter\n' >>fontindex
show text_pgm fontindex "$examples/../share/fonts/codeset" CHARTER 48 \
  "The quick brown fox jumps over the lazy dog." ../type1.pgm
show head -c 15 ../type1.pgm
