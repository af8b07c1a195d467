// The PostScript driver through the output dispatch, as plotout drives it; documents are judged
// by what ghostscript paints, a point (x, y) of the page at pixel (x - llx, ury - y).
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/plot/postscript/routines.h"
#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Rgb = std::array<int, 3>;

// What one plotout run leaves behind. The document stays empty when the output file does not exist
// afterwards, so a test can tell a refused open from a written page.
struct Written {
  Outcome outcome;
  std::string document;
};

// Runs plotout in the current workspace on the two files written here. The leading clock 0 goes
// before each script. The output file is not removed first, so a file from an earlier call with
// the same name would be read as this run's document; tests that expect no file must remove the
// old one themselves.
Written plotout(std::string_view keywords, std::string_view script,
                std::string_view output = "a.ps", const RunOptions& options = {}) {
  write_file("plot.kwd", keywords);
  write_file("plot.txt", "clock 0\n" + std::string(script));
  Written run{run_program({"plotout", "plot.kwd", "plot.txt"}, options), {}};
  // A run that fails to open, or one that writes to a device, leaves no file here, and the
  // document then keeps its empty initial value.
  if (std::filesystem::exists(output)) run.document = read_file(output);
  return run;
}

// Splits at newlines and drops them. A final newline adds no empty last line, so back() on a
// finished document is its last written line, such as %%EOF.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

/// The four numbers of the document's bounding box, not those of a document it includes.
std::array<int, 4> box_of(const std::string& document) {
  // Zeros are the answer when no box line is found, and also when the numbers are still #
  // placeholders, since a failed extraction leaves zeros too.
  std::array<int, 4> box{};
  for (const std::string& line : lines_of(document)) {
    if (!line.starts_with("%%BoundingBox:")) continue;
    // The key with its colon is 14 characters long, and starts_with has already shown that the
    // line has them, so substr cannot throw.
    std::istringstream in(line.substr(14));
    in >> box[0] >> box[1] >> box[2] >> box[3];
    // The outer document's box comes first. Reading on would let the box of an included EPS,
    // further down, overwrite it.
    break;
  }
  return box;
}

// A document painted by ghostscript and kept in memory, queried in page points. At 72 dots an inch
// a pixel is one point, so the bounding box alone turns page coordinates into columns and rows.
// Each construction writes page.ppm anew, but earlier pictures keep their own copy of the pixels.
class Picture {
 public:
  explicit Picture(const std::string& path) {
    // EPSCrop makes the picture exactly as large as the bounding box, which at() and ink() rely
    // on. UseFastColor converts CMYK by plain arithmetic instead of colour profiles, so 70 percent
    // magenta comes out as about 255 * 0.3 = 77 in green.
    const auto run =
        run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-dUseFastColor",
                     "-sDEVICE=ppmraw", "-r72", "-sOutputFile=page.ppm", path});
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed run
    // is recorded and the reading goes on.
    EXPECT_EQ(run.status, 0) << run;
    box_ = box_of(read_file(path));
    const std::string bytes = read_file("page.ppm");
    std::istringstream in(bytes);
    std::string magic;
    in >> magic;
    // A PPM header may hold comment lines between its fields, and ghostscript writes one after the
    // magic number. They are skipped before the sizes are read.
    while (in >> std::ws && in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
    }
    int depth = 0;
    in >> width_ >> height_ >> depth;
    // Exactly one whitespace byte separates the depth from the samples. Skipping whitespace in
    // general would also swallow leading samples with values such as 10 or 32.
    in.get();
    // The stream position is now the offset of the first sample, and from there the bytes are
    // three to a pixel, top row first.
    pixels_ = bytes.substr(static_cast<std::size_t>(in.tellg()));
  }

  // The colour of the pixel holding a page point. With the box 71 68 364 360, the point (200, 73)
  // falls in column 200 - 71 = 129 and row 360 - 73 = 287, counted from the top.
  [[nodiscard]] Rgb at(double x, double y) const {
    // Floor rather than a plain cast: a point just left of the box gives -1 and is caught below,
    // where truncation would give column 0.
    const int column = static_cast<int>(std::floor(x - box_[0]));
    const int row = static_cast<int>(std::floor(box_[3] - y));
    // Outside the bounding box the page is left blank.
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return {255, 255, 255};
    const auto i = static_cast<std::size_t>((row * width_ + column) * 3);
    // Plain char may be signed, so a sample of 255 could otherwise come out as -1.
    return {static_cast<unsigned char>(pixels_[i]), static_cast<unsigned char>(pixels_[i + 1]),
            static_cast<unsigned char>(pixels_[i + 2])};
  }

  /// The box of the pixels darker than white within rows y1 to y2 (page points), as page points.
  [[nodiscard]] std::array<int, 4> ink(double y1, double y2) const {
    // The limits start inside out, so a band without ink returns a hugely negative width and
    // height. Callers that demand a least width therefore fail on a blank page instead of passing
    // by accident.
    std::array<int, 4> found{100000, 100000, -100000, -100000};
    for (int row = 0; row < height_; ++row) {
      // Pixel centres are used, so at() lands in the middle of the pixel and no rounding at its
      // border can pick a neighbour.
      const double y = box_[3] - row - 0.5;
      if (y < y1 || y > y2) continue;
      for (int column = 0; column < width_; ++column) {
        const double x = box_[0] + column + 0.5;
        const Rgb p = at(x, y);
        // A pixel is paper when all three channels are above 200. Pure yellow still counts as ink,
        // because its blue is 0, while the faintest antialiasing does not.
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) continue;
        // The casts cut a centre such as 71.5 to 71, so all four numbers name the lower left
        // corner of a pixel. A stroke of 14 rows thus gives a difference of 13 between top and
        // bottom.
        found = {std::min(found[0], static_cast<int>(x)), std::min(found[1], static_cast<int>(y)),
                 std::max(found[2], static_cast<int>(x)), std::max(found[3], static_cast<int>(y))};
      }
    }
    return found;
  }

 private:
  std::array<int, 4> box_{};
  int width_ = 0;
  int height_ = 0;
  std::string pixels_;
};

// Allows two levels in each channel for rounding: 0.7 of magenta is 76.5 of green, which may be
// painted as 76 or 77.
MATCHER_P(Near, expected, "") {
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::abs(arg[i] - expected[i]) > 2) return false;
  }
  return true;
}

/// The box of all the ink that `document` paints, the same document put on the whole page.
std::array<int, 4> ink_on_the_whole_page(const std::string& document) {
  std::string whole_page;
  for (const std::string& line : lines_of(document)) {
    // Both keys are 14 characters long, so one prefix length of 15 serves both and keeps the space
    // before the numbers.
    const bool box_line = line.starts_with("%%BoundingBox:") || line.starts_with("%%TemplateBox:");
    whole_page += box_line ? line.substr(0, 15) + "0 0 612 792" : line;
    whole_page += '\n';
  }
  // The page is painted from a copy, so the document under test stays as plotout wrote it. With
  // the box widened to the full page nothing is cropped, and ink lying outside the document's own
  // box shows up.
  write_file("page.ps", whole_page);
  return Picture("page.ps").ink(0, 792);
}

// Counts whole lines, not substrings: an operator such as S or F is counted just where it stands
// alone on its line.
int count_of(const std::string& document, std::string_view line) {
  int n = 0;
  for (const std::string& l : lines_of(document))
    n += l == line ? 1 : 0;
  return n;
}

constexpr Rgb black{0, 0, 0};
constexpr Rgb white{255, 255, 255};

TEST(PostScript, LinesJoinIntoOnePathAndTheBoxIsPatched) {
  TempWorkspace workspace;
  // There are 300 steps to the inch here, so a step is 0.24 of a point: 300 becomes 72, 1500
  // becomes 360 and the width of 30 becomes 7.2.
  const Written run = plotout("", R"(open 2 a.ps
begin
linecolour i:1
width 30
line 300 300 1500 300
line 1500 300 1500 1500
end
)");
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  EXPECT_THAT(run.outcome.out, HasSubstr("open 0\nbegin 300000 300000 300"));
  const std::string& d = run.document;
  for (const std::string_view line : {"0.000 0.000 0.000 1.000 K", "7.20 w", "72.00 72.00 m",
                                      "360.00 72.00 l", "360.00 360.00 l"})
    EXPECT_EQ(count_of(d, line), 1) << line;
  // One stroke operator for two segments: the second line starts where the first ended, so it
  // extends the path instead of opening another. Separate paths would lose the mitred corner.
  EXPECT_EQ(count_of(d, "S"), 1);
  const auto lines = lines_of(d);
  EXPECT_EQ(lines.back(), "%%EOF");
  // The box is written as # placeholders and overwritten once the extent is known, so none may be
  // left in a finished file.
  EXPECT_THAT(d, Not(HasSubstr("#")));
  EXPECT_THAT(d, Not(HasSubstr("%%Pages")));
  for (const std::string& line : lines) {
    if (line.starts_with("%%BoundingBox:") || line.starts_with("%%TemplateBox:")) {
      // The patched line must be as long as the placeholder line it replaces: 15 characters of key
      // and space, four fields of 6 with three spaces between, and the closing space and percent
      // sign make 44. A different length would shift or damage the lines after it.
      EXPECT_EQ(line.size(), 44U);
      // A mitre of the corner at (360, 72) lies half the width of 7.2 points out on both sides.
      EXPECT_THAT(line, HasSubstr(": 71 68 364 360"));
    }
  }
  const Picture page("a.ps");
  // Half of 7.2 is 3.6, so the first line covers y 68.4 to 75.6 and the second x 356.4 to 363.6.
  // The first two points lie within them, the third well clear.
  EXPECT_THAT(page.at(200, 73), Near(black));
  EXPECT_THAT(page.at(358, 200), Near(black));
  EXPECT_THAT(page.at(200, 100), Near(white));
}

TEST(PostScript, ColoursCompareByTheirThreeWords) {
  using drawing::ColorRecord;
  using drawing::plot::postscript::PSTCEQ;
  // The result is true for a difference and false for equal colours, the reverse of what the name
  // may suggest.
  EXPECT_FALSE(PSTCEQ({1, 2, 3}, {1, 2, 3}));
  // Each record differs from the first in a single word, so a comparison that left out one of the
  // three would fail here.
  for (const ColorRecord& other :
       {ColorRecord{9, 2, 3}, ColorRecord{1, 9, 3}, ColorRecord{1, 2, 9}})
    EXPECT_TRUE(PSTCEQ({1, 2, 3}, other));
}

TEST(PostScript, ADrawingOffThePageHasAnEmptyBox) {
  TempWorkspace workspace;
  // The line runs from 290000 to 299000 steps up, which is 69600 to 71760 points, far above the
  // page.
  const Written run = plotout("", "open 2 a.ps\nbegin\nline 300 290000 600 299000\nend\n");
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  // The page holds nothing of it, as a document where nothing was drawn.
  EXPECT_EQ(box_of(run.document), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(PostScript, OnADeviceThePlaceholdersStay) {
  TempWorkspace workspace;
  // The DEVICE keyword takes precedence over the name given to open: the document goes to standard
  // output, mixed with plotout's own report, and no a.ps appears. Output that cannot be rewound
  // keeps its placeholders.
  const Written run =
      plotout("DEVICE /dev/stdout\n", "open 2 a.ps\nbegin\nline 300 300 600 600\nend\n");
  EXPECT_THAT(run.outcome.out, HasSubstr("%%BoundingBox: ###### ###### ###### ###### %\n"));
  EXPECT_THAT(run.outcome.out, HasSubstr("%%EOF\n"));
  // 71 is where the box of this drawing would begin had it been patched or printed a second time.
  EXPECT_THAT(run.outcome.out, Not(HasSubstr("%%BoundingBox: 71")));
  EXPECT_FALSE(std::filesystem::exists("a.ps"));
}

TEST(PostScript, FillsClipsAndTheirColours) {
  TempWorkspace workspace;
  // The clip rectangle is 144 to 288 points on both axes. The line runs along y = 216 from x = 72
  // to 360, so it leaves the clip on either side, and the triangle fills the half below the
  // diagonal.
  const Written run = plotout("", R"(open 2 a.ps
begin
fillcolour cmyk:0,100,100,0,0
flush 1
polygon 600 600 1200 600 1200 1200 600 600
clip 600 600 1200 1200
linecolour i:4
width 30
line 300 900 1500 900
end
)");
  const std::string& d = run.document;
  EXPECT_EQ(count_of(d, "0.000 1.000 1.000 0.000 k"), 1);
  // The triangle takes one operator with six numbers: the repeated first point of the script is
  // not written again.
  EXPECT_EQ(count_of(d, "144.00 144.00 288.00 144.00 288.00 288.00 F3"), 1);
  // The box takes the line's whole length, 71 to 360, although the clip lets it paint from 144 to
  // 288. The box may be larger than the ink, but must not be smaller.
  EXPECT_EQ(box_of(d), (std::array{71, 143, 360, 288}));
  const Picture page("a.ps");
  // The first two points lie on either side of the triangle's diagonal. The next three lie along
  // the line: inside the clip, left of it and right of it.
  EXPECT_THAT(page.at(250, 170), Near(Rgb{255, 0, 0}));
  EXPECT_THAT(page.at(170, 250), Near(white));
  EXPECT_THAT(page.at(200, 216), Near(Rgb{0, 0, 255}));
  EXPECT_THAT(page.at(100, 216), Near(white));
  EXPECT_THAT(page.at(320, 216), Near(white));
}

TEST(PostScript, UndercolourReplacementAndCalibration) {
  TempWorkspace workspace;
  // Equal parts of cyan, magenta and yellow make a neutral, the case in which undercolour
  // replacement moves all of the colour to black.
  const std::string script =
      "open 2 a.ps\nbegin\nfillcolour cmyk:40,40,40,0,0\n"
      "polygon 300 300 600 300 600 600\nend\n";
  EXPECT_EQ(count_of(plotout("", script).document, "0.000 0.000 0.000 0.400 k"), 1);
  EXPECT_EQ(count_of(plotout("UCR 0\n", script).document, "0.400 0.400 0.400 0.000 k"), 1);
  // The curve for cyan maps 20 to 30 and 60 to 70. The 40 of the script lies halfway, so it
  // becomes 50, while magenta and yellow have no curve and stay at 40.
  write_file("curves.cal", "C\n20 30\n60 70\n");
  EXPECT_EQ(
      count_of(plotout("UCR 0\nCALIBR curves.cal\n", script).document, "0.500 0.400 0.400 0.000 k"),
      1);
}

TEST(PostScript, TextInResidentFontsAndPenFonts) {
  TempWorkspace workspace;
  // The two lines, at 72 and 384 points, stretch the bounding box so the text is not at its
  // border. The second text repeats the font and size of the first.
  const Written run = plotout("", R"(open 2 a.ps
begin
linecolour i:1
line 300 300 1500 300
line 300 1600 1500 1600
text 600 1500 60 60 i:1 a(b)c
text 600 1000 60 60 i:1 a(b)c
end
)");
  const std::string& d = run.document;
  // Both texts use the same font at 60 steps, or 14.4 points, so it is selected once and not again
  // before the second text.
  EXPECT_EQ(count_of(d, "/Times-Roman 14.400000 0 0 0 z"), 1);
  // Parentheses delimit PostScript strings, so those in the text are written as octal escapes. The
  // count before the string is of characters, 5, not of the escaped bytes.
  EXPECT_THAT(d, HasSubstr("[ 1.000000 0.000000 0.000000 1.000000 144.000000 360.000000 ] e "
                           "5 (a\\050b\\051c) t T"));
  const Picture page("a.ps");
  // The band around the baseline at 360 leaves out the line at 384 and the second text at 240, so
  // the ink found is the first text alone.
  const auto ink = page.ink(345, 380);
  EXPECT_GE(ink[0], 143);
  EXPECT_LE(ink[2], 176);
  EXPECT_GE(ink[1], 355);
  EXPECT_LE(ink[3], 372);
  EXPECT_GE(ink[2] - ink[0], 25);
  EXPECT_GE(ink[3] - ink[1], 9);

  // The pen's width is in inches, 0.02 * 72 = 1.44 points, and is written once though the colour
  // is chosen twice. The parentheses in its font name turn into hyphens, as they would end a
  // PostScript name.
  const Written pen = plotout("PEN 1 CMYK 0 0 0 100 0.02 Helv(x)\n", R"(open 2 a.ps
begin
linecolour i:1
linecolour i:1
line 300 300 600 300
text 600 1500 60 60 i:1 x
end
)");
  EXPECT_EQ(count_of(pen.document, "1.44 w"), 1);
  EXPECT_THAT(pen.document, HasSubstr("/Helv-x- 14.400000 0 0 0 z"));
}

/// An index of two fonts with PostScript names, 25 an outline font and 26 a file that is none,
/// for a text engine that plotout opens; the index keeps short file names.
class DownloadedFonts : public ::testing::Test {
 protected:
  // Lays out the fonts, the index and the environment before a test starts plotout, which inherits
  // the variables. The links live in the temporary directory to keep their names short enough for
  // the index.
  DownloadedFonts() {
    std::filesystem::create_symlink(
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", sans_);
    // The file exists and can be opened, so the failure under test comes from its contents and not
    // from a missing path.
    write_file(bad_.string(), std::string(3000, 'x'));
    write_file("fontindex", fmt::format("TRUETYPE SANS {}\nPS-NAME = Test Sans\nTRUETYPE 25\n"
                                        "TRUETYPE BAD {}\nPS-NAME = Bad Font\nTRUETYPE 26\n",
                                        sans_.string(), bad_.string()));
    setenv("VKFONTINDEX", "fontindex", 1);
    setenv("VKCODESET", source_path("share/fonts/codeset").c_str(), 1);
  }
  // The links and the variables lie outside the workspace, so they must be undone here or they
  // would reach later tests in the same process.
  ~DownloadedFonts() override {
    std::filesystem::remove(sans_);
    std::filesystem::remove(bad_);
    unsetenv("VKFONTINDEX");
    unsetenv("VKCODESET");
  }

  // Declared first, so the workspace exists before the constructor body writes the index into it.
  TempWorkspace workspace_;
  // The process number keeps tests that run side by side from sharing links in the temporary
  // directory. It must stand before the two paths, because members are initialised in order of
  // declaration.
  const std::string stem_ = std::to_string(getpid());
  const std::filesystem::path sans_ = std::filesystem::temp_directory_path() / ("zs" + stem_);
  const std::filesystem::path bad_ = std::filesystem::temp_directory_path() / ("zx" + stem_);
};

TEST_F(DownloadedFonts, AreWrittenOnceAndPaintTheirGlyphs) {
  // The font is chosen twice and the same letter drawn twice, at baselines of 360 and 144 points.
  // The definition, its dictionary and the selection at 240 steps, or 57.6 points, must still be
  // written once.
  const Written run = plotout("FONT 25 DOWNLOAD\n", R"(fonts
open 2 a.ps
begin
linecolour i:1
line 300 300 1500 300
line 300 2000 1500 2000
font 25
text 600 1500 240 240 i:1 H
font 25
text 600 600 240 240 i:1 H
end
)");
  const std::string& d = run.document;
  EXPECT_EQ(count_of(d, "/fontdic0 10 dict def"), 1);
  EXPECT_THAT(d, Not(HasSubstr("fontdic1")));
  EXPECT_EQ(count_of(d, "/Test-Sans fontdic0 definefont pop"), 1);
  EXPECT_EQ(count_of(d, "/Test-Sans 57.600000 0 0 0 z"), 1);
  // The glyph box of "H" in glyph units, from its procedure; one unit is 57.6 / 1000 points.
  const auto lines = lines_of(d);
  // 72 is the character code of H in decimal. The line after the procedure's opening gives the
  // advance in its first two numbers and the glyph's box in the other four.
  const auto procedure = std::ranges::find(lines, "    /72 {");
  ASSERT_NE(procedure, lines.end());
  std::istringstream cache(*std::next(procedure));
  std::array<double, 6> c{};
  for (double& v : c)
    cache >> v;
  // A line that could not be parsed leaves zeros in the array. Stopping here keeps the comparisons
  // below from running on an empty box.
  ASSERT_GT(c[4], c[2] + 100);
  ASSERT_GT(c[5], c[3] + 100);
  const double unit = 57.6 / 1000;
  const Picture page("a.ps");
  for (const double y : {360.0, 144.0}) {
    // The band starts just above the baseline and ends 80 points up, which keeps out the lines at
    // 72 and 480 points and the other letter.
    const auto ink = page.ink(y + 1, y + 80);
    EXPECT_NEAR(ink[0], 144 + c[2] * unit, 2);
    EXPECT_NEAR(ink[2], 144 + c[4] * unit, 2);
    EXPECT_NEAR(ink[1], y + c[3] * unit, 2);
    EXPECT_NEAR(ink[3], y + c[5] * unit, 2);
    // The bar of the H is painted, the space above it is not.
    EXPECT_THAT(page.at(144 + (c[2] + c[4]) / 2 * unit, y + c[5] * unit * 0.5), Near(black));
    // At nine tenths of the height the point lies between the two stems and above the bar. A glyph
    // painted as a solid box would pass at the bar but fail here.
    EXPECT_THAT(page.at(144 + (c[2] + c[4]) / 2 * unit, y + c[5] * unit * 0.9), Near(white));
  }
}

TEST_F(DownloadedFonts, AFontTheEngineCannotReadIsResident) {
  // The font is asked for as a download but cannot be read. The text is still written, with the
  // font named by the index entry's PostScript name, as if the printer had it.
  const Written run = plotout("FONT 26 DOWNLOAD\n", R"(fonts
open 2 a.ps
begin
font 26
text 600 1500 240 240 i:1 H
end
)");
  EXPECT_THAT(run.document, Not(HasSubstr("fontdic")));
  EXPECT_EQ(count_of(run.document, "/Bad-Font 57.600000 0 0 0 z"), 1);
  EXPECT_THAT(run.document, HasSubstr("e 1 (H) t T"));
}

TEST_F(DownloadedFonts, AContourGlyphIsOneFillWithItsHolesOpen) {
  // At 600 steps the glyphs are 144 points in size, large enough to make their holes many pixels
  // wide.
  const Written run = plotout("FONT 25 CONTOUR\n", R"(fonts
open 2 a.ps
begin
font 25
text 600 1500 600 600 i:1 O
text 600 600 600 600 i:1 8
text 600 2400 600 600 i:1 %
end
)");
  // Each glyph is one fill whatever its contours: "O" has two, "8" three, "%" three outer ones.
  EXPECT_EQ(count_of(run.document, "F"), 3);
  const Picture page("a.ps");
  for (const double y : {360.0, 144.0}) {
    // The baselines are 216 points apart, so a band of 170 points holds one glyph and does not
    // reach the next.
    const auto ink = page.ink(y - 10, y + 160);
    ASSERT_GT(ink[2] - ink[0], 40) << y;
    ASSERT_GT(ink[3] - ink[1], 80) << y;
    const double middle = (ink[0] + ink[2]) / 2.0;
    const double height = ink[3] - ink[1];
    // Through the middle of the glyph: its strokes are painted, the holes between them are not.
    int changes = 0;
    bool dark = false;
    // The scan starts and ends two points outside the ink, so it begins and finishes on paper and
    // the changes come in pairs. Half-point steps cannot skip a row of pixels.
    for (double at = ink[1] - 2; at < ink[3] + 2; at += 0.5) {
      const bool now = page.at(middle, at)[0] < 128;
      changes += now != dark ? 1 : 0;
      dark = now;
    }
    // Going up through O meets two strokes and so 4 changes; through 8 it meets three strokes and
    // 6 changes. A glyph whose holes were filled would give 2.
    EXPECT_EQ(changes, y == 360.0 ? 4 : 6) << y;
    EXPECT_THAT(page.at(middle, ink[1] + height / 2), Near(y == 360.0 ? white : black)) << y;
  }
}

TEST_F(DownloadedFonts, TheBoxHoldsTheWholeTextOfEveryKind) {
  // The resident font is the printer's own: no font chosen, the driver's default.
  for (const std::string_view kind : {"RESIDENT", "DOWNLOAD", "BITMAP", "CONTOUR"}) {
    const bool resident = kind == "RESIDENT";
    const Written run = plotout(
        fmt::format("FONT 25 {}\n", kind),
        fmt::format("fonts\nopen 2 a.ps\nbegin\n{}text 600 1500 120 120 i:1 Hello, world\nend\n",
                    resident ? "" : "font 25\n"));
    // The same document is painted uncropped and its ink compared with the box it declared, so the
    // test needs no font metrics of its own.
    const auto ink = ink_on_the_whole_page(run.document);
    const auto box = box_of(run.document);
    // Without a least width a page with no text would satisfy the four comparisons below, since
    // its limits are inside out.
    EXPECT_GT(ink[2] - ink[0], 100) << kind;
    EXPECT_GE(ink[0], box[0]) << kind;
    EXPECT_GE(ink[1], box[1]) << kind;
    EXPECT_LE(ink[2], box[2]) << kind;
    EXPECT_LE(ink[3], box[3]) << kind;
  }
}

TEST(PostScript, IncludedFilesAreCopiedWholeAndOnlyWhenTheyArePostScript) {
  TempWorkspace workspace;
  // A line of 200 characters, to show that copying does not cut or break long lines.
  const std::string long_line = "%" + std::string(199, 'x');
  write_file("inc.eps", "%!PS-Adobe-3.0 EPSF-3.0\n" + long_line + "\n");
  // Readable, but without the %! that opens a PostScript file. Its text must not reach the
  // document.
  write_file("notes.txt", "secret\n");
  // The first include has two spaces before its name, which must not become part of it. A line
  // that is no include comment is passed through as it stands.
  const Written run = plotout("", R"(open 2 a.ps
begin
epsbegin 300 300 1
eps %%IncludeFile  inc.eps
eps %%IncludeFile notes.txt
eps one line
epsend
end
)");
  EXPECT_EQ(count_of(run.document, long_line), 1);
  EXPECT_EQ(count_of(run.document, "one line"), 1);
  EXPECT_THAT(run.document, Not(HasSubstr("secret")));
  // The two streams are joined because the test does not care on which of them the message is
  // printed.
  EXPECT_THAT(run.outcome.out + run.outcome.err, HasSubstr("Cannot open include file notes.txt"));
}

// One stroke style with the script lines that draw it and the box worked out by hand for it.
struct StrokeCase {
  std::string_view name;
  std::string_view script;
  std::array<int, 4> box;
};

TEST(PostScript, TheBoxHoldsTheWholeWidthOfEveryStroke) {
  TempWorkspace workspace;
  // 60 steps are 14.40 points: a line along y = 72 covers 64.8 to 79.2, a cap or a miter reaches
  // 7.2 points beyond its point; a mitre of a right angle lies at both half widths from it.
  const StrokeCase cases[] = {
      {"butt caps", "cap 0\nline 300 300 1500 300\n", {71, 64, 360, 80}},
      {"square caps", "cap 2\nline 300 300 1500 300\n", {64, 64, 368, 80}},
      {"round caps", "cap 1\nline 300 300 1500 300\n", {64, 64, 368, 80}},
      {"a mitred corner", "join 0\nline 300 300 1500 300 1500 1500\n", {71, 64, 368, 360}},
      {"a bevelled corner", "join 2\nline 300 300 1500 300 1500 1500\n", {71, 64, 368, 360}},
  };
  for (const StrokeCase& c : cases) {
    // A width of 60 steps makes the half width 7.2 points, large against the rounding of the box,
    // so a cap or corner that was left out of the box would show.
    const Written run =
        plotout("", fmt::format("open 2 a.ps\nbegin\nlinecolour i:1\nwidth 60\n{}end\n", c.script));
    ASSERT_EQ(run.outcome.status, 0) << run.outcome;
    const auto box = box_of(run.document);
    EXPECT_EQ(box, c.box) << c.name;
    const auto ink = ink_on_the_whole_page(run.document);
    // The stroke is 14.4 points thick and so covers 14 or 15 rows; the difference between its
    // first and last row is then at least 13.
    EXPECT_GE(ink[3] - ink[1], 13) << c.name;
    EXPECT_GE(ink[0], box[0]) << c.name;
    EXPECT_GE(ink[1], box[1]) << c.name;
    EXPECT_LE(ink[2], box[2]) << c.name;
    EXPECT_LE(ink[3], box[3]) << c.name;
    // Cropped to its box, the line keeps all of its 14 or 15 rows.
    const Picture cropped("a.ps");
    // Painted with its own box this time: a box that ignored the line's width would have cut rows
    // away here.
    EXPECT_GE(cropped.ink(60, 85)[3] - cropped.ink(60, 85)[1], 13) << c.name;
  }
}

TEST(PostScript, APolygonThatDoesNotReturnToItsFirstPointIsFilled) {
  TempWorkspace workspace;
  // The points are (72, 72), (216, 72), (288, 144), (216, 216) and (72, 216), an arrow to the
  // right with its last side left open.
  const Written run = plotout("", R"(open 2 a.ps
begin
fillcolour i:1
polygon 300 300 900 300 1200 600 900 900 300 900
end
)");
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  EXPECT_EQ(box_of(run.document), (std::array{71, 71, 288, 216}));
  const Picture page("a.ps");
  // The second point lies in the tip, where at x = 280 the fill runs from 136 to 152. The third
  // has the same x but lies below the slanting side.
  EXPECT_THAT(page.at(144, 144), Near(black));
  EXPECT_THAT(page.at(280, 150), Near(black));
  EXPECT_THAT(page.at(280, 80), Near(white));

  // Illustration output counts 500 steps to the inch, so 500 is 72 points and 1000 is 144. Here
  // the closing side is written out as a line of its own before the fill.
  const Written illustration = plotout("", R"(open 3 a.ps
begin
fillcolour i:1
polygon 500 500 1000 500 1000 1000
end
)");
  EXPECT_THAT(illustration.document,
              HasSubstr("72.00 72.00 m\n144.00 72.00 l\n144.00 144.00 l\n72.00 72.00 l\nF\n"));
}

TEST(PostScript, AnIncludedEpsIsOneDocumentInsideTheBox) {
  TempWorkspace workspace;
  write_file("inc.eps",
             "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 50 50\n%%EndComments\n"
             "0 setgray 0 0 50 50 rectfill\nshowpage\n%%EOF\n");
  // Placed at 216 points and doubled, its box is 216 to 316 on the page.
  const Written run = plotout("", R"(open 2 a.ps
begin
line 300 300 600 300
epsbegin 900 900 2
eps %%IncludeFile inc.eps
epsend
end
)");
  ASSERT_EQ(run.outcome.status, 0) << run.outcome;
  // The box joins the line, which begins at 72 points, with the included square, whose far corner
  // is 216 + 2 * 50 = 316.
  EXPECT_EQ(box_of(run.document), (std::array{71, 71, 316, 316}));
  const Picture page("a.ps");
  // The second point lies near the far corner of the doubled square; at single scale the square
  // would end at 266.
  EXPECT_THAT(page.at(266, 266), Near(black));
  EXPECT_THAT(page.at(314, 314), Near(black));
  EXPECT_THAT(page.at(200, 200), Near(white));
  // The included file's comments stay inside its own document: one end of file is the outer one.
  const auto lines = lines_of(run.document);
  const auto begin = std::ranges::find(lines, "%%BeginDocument: inc.eps");
  const auto end = std::ranges::find(lines, "%%EndDocument");
  ASSERT_NE(begin, lines.end());
  ASSERT_NE(end, lines.end());
  // The included header must follow directly on the opening comment and its end of file directly
  // precede the closing one, so a reader of the comments can pair them.
  EXPECT_EQ(*std::next(begin), "%!PS-Adobe-3.0 EPSF-3.0");
  EXPECT_EQ(*std::prev(end), "%%EOF");
  // Counts outside the included part alone, which has an end-of-file comment of its own.
  EXPECT_EQ(std::count(lines.begin(), begin, "%%EOF") + std::count(end, lines.end(), "%%EOF"), 1);
  EXPECT_EQ(lines.back(), "%%EOF");
}

TEST(PostScript, ConversionModeBoxesMarksModelsAndScreens) {
  TempWorkspace workspace;
  // The extent is 8 by 10 inches, hence 576 by 720 points. The name given to open is a dash, and
  // the DEVICE keyword supplies the file.
  const std::string script = "extent 0 0 8 10 1\nopen 2 -\nbegin\nend\n";
  EXPECT_EQ(box_of(plotout("INPUT map.gra\nDEVICE c.ps\n", script, "c.ps").document),
            (std::array{0, 0, 576, 720}));
  EXPECT_EQ(box_of(plotout("INPUT map.gra\nDEVICE c.ps\nLANDSCAPE\n", script, "c.ps").document),
            (std::array{0, 0, 720, 576}));
  const Written marks = plotout(
      "INPUT map.gra\nDEVICE c.ps\nREGISTRATION\nCROP\nBAR\nMARKDISTANCE 0.5\n", script, "c.ps");
  // The marks add 60 points on each side: 576 + 120 = 696 and 720 + 120 = 840. The drawing's lower
  // edge is then at 60 and its right edge at 60 + 576 = 636, where the two registration marks
  // below line up.
  EXPECT_EQ(box_of(marks.document), (std::array{0, 0, 696, 840}));
  EXPECT_EQ(count_of(marks.document, "10 60 regmrk"), 1);
  EXPECT_EQ(count_of(marks.document, "636 10 regmrk"), 1);
  EXPECT_EQ(count_of(marks.document, "4 332 barmrk"), 1);
  // Constructed for its check of ghostscript's exit status alone: the marks must form a document
  // that can be painted.
  Picture(std::string("c.ps"));

  write_file("laser.mdl",
             "300 1 Laser 0\n*PAPER\nLetter 0 0 611 791\n*SCREEN\n300 100\n"
             "100 100 100 100 100\n15 75 0 45 45\n");
  const Written model = plotout(
      "INPUT map.gra\nDEVICE c.ps\nMODEL laser.mdl\nPAPER Letter\nSCALE 0\nPASS M\nSCREEN 100\n",
      "extent 0 0 4 5 1\nopen 2 -\nbegin\nend\n", "c.ps");
  EXPECT_THAT(model.outcome.out, HasSubstr("begin 2550 3300 300"));
  // The drawing of 4 by 5 inches fills the model's paper width of 611 points and keeps its shape:
  // 611 * 5 / 4 = 763.75, rounded up to 764.
  EXPECT_EQ(box_of(model.document), (std::array{0, 0, 611, 764}));
  // The magenta pass takes the second angle of the model's list, 75, at the frequency chosen by
  // the SCREEN keyword.
  EXPECT_THAT(model.document,
              HasSubstr("100.000000 75.000000 { dup mul exch dup mul add 1 exch sub } setscreen"));
  EXPECT_EQ(count_of(model.document, "MagPass"), 1);
}

// The page-limit keywords give the page and, in a conversion, the part of the drawing it holds.
TEST(PostScript, PageLimitsGiveThePageAndClipTheConvertedExtent) {
  TempWorkspace workspace;
  const Written limited =
      plotout("INPUT map.gra\nDEVICE c.ps\nPAGX1 0\nPAGY1 0\nPAGX2 4\nPAGY2 5\n",
              "extent 0 0 8 10 1\nopen 2 -\nbegin\nend\n", "c.ps");
  // The limits of 4 by 5 inches at 300 steps an inch give 1200 by 1500 steps, and the converted
  // extent of 8 by 10 inches is cut to the same page.
  EXPECT_THAT(limited.outcome.out, HasSubstr("begin 1200 1500 300"));
  EXPECT_EQ(box_of(limited.document), (std::array{0, 0, 288, 360}));
}

// The graphics file's own header gives the page of a PostScript, CGM or metafile conversion; a
// box or page units that come to no finite number of inches are damage, and a box past what the
// output can say in its units is refused rather than clamped: nothing is opened.
TEST(Conversions, RefuseAGraphicsFileWhoseExtentIsDamagedOrTooLarge) {
  TempWorkspace workspace;
  // Builds map.gra from JSON through the Python helper, replacing the previous one. An ASSERT in
  // here leaves the lambda only, so the caller goes on after a failure.
  const auto write_graphics = [](std::string_view header) {
    // Doubled braces are literal ones for the formatter. NaN and -Infinity are not standard JSON,
    // but Python's json module reads them as numbers.
    write_file("map.json", fmt::format(R"({{"records": [[2, [], [0, 0]]], {}}})", header));
    const Outcome run =
        run_program({"/usr/bin/python3", source_path("tests/display/graphics_file.py").string(),
                     "write", "map.gra", "map.json"});
    ASSERT_EQ(run.status, 0) << run;
  };
  write_graphics(R"("box": [0, 0, 1, 2])");
  // No extent is given in the script, so the page of 72 by 144 points can come from the header's
  // box of 1 by 2 inches alone.
  const Written sound = plotout("INPUT map.gra\nDEVICE c.ps\n", "open 2 -\nbegin\nend\n", "c.ps");
  EXPECT_THAT(sound.outcome.out, HasSubstr("open 0\n")) << sound.outcome;
  EXPECT_EQ(box_of(sound.document), (std::array{0, 0, 72, 144}));
  const struct {
    std::string_view header;
    std::string_view message;
  } cases[] = {
      {R"("box": [0, 0, NaN, 2])", "map.gra is damaged"},
      {R"("box": [0, -Infinity, 1, 2])", "map.gra is damaged"},
      {R"("box": [0, 0, 1, 2], "units": [1, NaN])", "map.gra is damaged"},
      {R"("box": [0, 0, 1, 2], "units": [1, 1e-40])", "map.gra is damaged"},
      // Finite, but past what 32 bits of points, VDC or dots can say.
      {R"("box": [0, 0, 3e38, 2])", "map.gra is too large for a page"},
      {R"("box": [0, 0, 1, 2], "units": [1, 1.2e-38])", "map.gra is too large for a page"},
  };
  for (const int kind : {2, 6, 7}) {
    // A sound file is opened first for each kind of output, so the refusals below are due to the
    // header and not to the kind.
    write_graphics(R"("box": [0, 0, 1, 2])");
    const std::string script = fmt::format("open {} -\nbegin\nend\n", kind);
    EXPECT_THAT(plotout("INPUT map.gra\nDEVICE c.ps\n", script).outcome.out, HasSubstr("open 0\n"))
        << kind;
    for (const auto& [header, message] : cases) {
      // An earlier run may have left c.ps behind, and the check that nothing was created would
      // then look at the wrong file.
      std::filesystem::remove("c.ps");
      write_graphics(header);
      const Written damaged = plotout("INPUT map.gra\nDEVICE c.ps\n", script, "c.ps");
      EXPECT_THAT(damaged.outcome.out, HasSubstr("open -1\n")) << kind << header << damaged.outcome;
      EXPECT_THAT(damaged.outcome.err, HasSubstr(message)) << kind << header;
      EXPECT_FALSE(std::filesystem::exists("c.ps")) << kind << header;
    }
  }
}

struct PlateCase {
  std::string keywords;
  // The expected grey at the centre of each square, from left to right: 0 is full ink on the plate
  // and 255 is none.
  std::array<int, 5> greys;  ///< -1 for a colour picture checked apart.
};

TEST(PostScript, SeparationPlatesPaintTheirComponents) {
  TempWorkspace workspace;
  write_file("colours.txt", "0 20 100 0 Gold\n");
  ::setenv("VKCOLORFILE", "colours.txt", 1);
  // Five squares of 72 points, 108 points apart: pure cyan, 70 percent magenta, red, black and a
  // half tint of the fifth kind of ink, the named colour Gold.
  const std::string squares = R"(open 2 a.ps
begin
fillcolour cmyk:100,0,0,0,0
polygon 300 300 600 300 600 600 300 600
fillcolour cmyk:0,70,0,0,0
polygon 750 300 1050 300 1050 600 750 600
fillcolour i:2
polygon 1200 300 1500 300 1500 600 1200 600
fillcolour i:1
polygon 1650 300 1950 300 1950 600 1650 600
fillcolour cmyk:0,10,50,0,50
polygon 2100 300 2400 300 2400 600 2100 600
dot 2250 1500 300 cmyk:-1,100,0,0,0
end
)";
  const std::array<double, 5> xs{108, 216, 324, 432, 540};
  const Written composite = plotout("", squares);
  EXPECT_THAT(composite.document, HasSubstr("(GOLD) 0.500 x"));
  {
    // Painted in a block before the loop, because each later run writes a.ps again.
    const Picture page("a.ps");
    // The last square shows Gold through its process equivalent in the script, 10 of magenta and
    // 50 of yellow, which gives 230 of green and 128 of blue.
    const std::array<Rgb, 5> expected{Rgb{0, 255, 255}, Rgb{255, 77, 255}, Rgb{255, 0, 0},
                                      Rgb{0, 0, 0}, Rgb{255, 230, 128}};
    for (std::size_t i = 0; i < xs.size(); ++i)
      EXPECT_THAT(page.at(xs[i], 108), Near(expected[i])) << i;
  }
  const PlateCase cases[] = {
      {"PASS C\n", {0, 255, 255, 255, 255}},
      {"PASS M\nEXCLUSIVE 1\n", {255, 77, 0, 255, 255}},
      {"PASS Y\n", {255, 255, 0, 255, 255}},
      {"PASS B\nEXCLUSIVE 1\n", {255, 255, 255, 0, 255}},
      {"PASS S Gold\nEXCLUSIVE 1\n", {255, 255, 255, 255, 128}},
  };
  // Red is magenta and yellow, so the third square is full on both of those plates and absent from
  // cyan. The Gold square stays off the yellow plate, though its equivalent has yellow, and
  // appears at half strength on its own.
  for (const PlateCase& c : cases) {
    const Written plate = plotout(c.keywords, squares);
    const Picture page("a.ps");
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const int g = c.greys[i];
      EXPECT_THAT(page.at(xs[i], 108), Near(Rgb{g, g, g})) << c.keywords << i;
    }
    if (c.keywords == "PASS S Gold\nEXCLUSIVE 1\n") {
      EXPECT_THAT(plate.document, HasSubstr("0.500 (GOLD) g"));
    }
  }
  const Written off = plotout("PASS C\nEXCLUSIVE 1\n", squares);
  EXPECT_THAT(off.document, Not(HasSubstr(" c F")));
  ::unsetenv("VKCOLORFILE");
}

struct ImagePlateCase {
  std::string keywords;
  // The script's image mode: 0 is colour, 1 grey and -1 two-level.
  std::string mode;
  std::array<int, 4> greys;
};

TEST(PostScript, SeparationPlatesCarryTheInksOfEveryImageSample) {
  TempWorkspace workspace;
  // Red, green, blue and black cells: cyan, magenta and yellow of each are 1 but for the one
  // its colour lacks; black is a neutral, whose ink undercolour replacement moves to black.
  const std::string cells = "cells 2 2 00FFFF00 FF00FF00 FFFF0000 FFFFFF00\nend\n";
  // Red carries no cyan, so it is 255 on that plate while green and blue are 0. Black is full
  // cyan, magenta and yellow: with replacement it appears on the black plate alone, and with UCR 0
  // it is on the cyan plate and off the black one.
  const ImagePlateCase cases[] = {
      {"PASS C\n", "0", {255, 0, 0, 255}},
      {"PASS C\nCOMPRESS 0\n", "0", {255, 0, 0, 255}},
      {"PASS C\nCOMPRESS 2\n", "0", {255, 0, 0, 255}},
      {"PASS M\n", "0", {0, 255, 0, 255}},
      {"PASS Y\nEXCLUSIVE 1\n", "0", {0, 0, 255, 255}},
      {"PASS B\n", "0", {255, 255, 255, 0}},
      {"PASS C\nUCR 0\n", "0", {255, 0, 0, 0}},
      {"PASS B\nUCR 0\n", "0", {255, 255, 255, 255}},
      {"PASS S Gold\n", "0", {255, 255, 255, 255}},
      // Grey samples are neutral: 76, 150, 29 and 0 of grey go to black.
      {"PASS B\n", "1", {76, 150, 29, 0}},
      {"PASS M\n", "1", {255, 255, 255, 255}},
      {"PASS B\n", "-1", {0, 0, 0, 0}},
      {"PASS C\n", "-1", {255, 255, 255, 255}},
  };
  // The image covers 72 to 216 points on both axes, so its cells are 72 points wide with centres
  // at 108 and 180. The first row of samples is the upper one.
  const std::array<std::array<double, 2>, 4> at{{{108, 180}, {180, 180}, {108, 108}, {180, 108}}};
  for (const ImagePlateCase& c : cases) {
    const Written run = plotout(
        c.keywords, "open 2 a.ps\nbegin\nimage " + c.mode + " 2 2 600 600 300 300\n" + cells);
    ASSERT_EQ(run.outcome.status, 0) << run.outcome;
    // The image's upper edge, 900 steps or 216 points, must hold even on a plate where no sample
    // leaves ink.
    EXPECT_EQ(box_of(run.document)[3], 216) << c.keywords;
    const Picture page("a.ps");
    for (std::size_t i = 0; i < at.size(); ++i) {
      const int g = c.greys[i];
      EXPECT_THAT(page.at(at[i][0], at[i][1]), Near(Rgb{g, g, g})) << c.keywords << c.mode << i;
    }
  }
}

struct ImageCase {
  std::string keywords;
  std::string script_mode;
  // Text that shows which encoding was used. An empty string is found in any document, so those
  // cases are judged by their pixels alone.
  std::string expect;
  std::array<Rgb, 4> colours;
};

TEST(PostScript, ImagesInEveryEncoding) {
  TempWorkspace workspace;
  // The last sample is zero ink and so white, unlike the plates' test, whose fourth cell is black.
  // The samples are inks: 00FFFF00 has no cyan and so is red.
  const std::string rows = "cells 2 2 00FFFF00 FF00FF00 FFFF0000 0\nend\n";
  const std::array<Rgb, 4> colour{Rgb{255, 0, 0}, Rgb{0, 255, 0}, Rgb{0, 0, 255}, white};
  // Uncompressed colour is written as red, green and blue in hexadecimal, two digits each. Grey
  // weighs the channels, 0.299 * 255 = 76 for red, 150 for green and 29 for blue; the two-level
  // mode paints the three colours black.
  const ImageCase cases[] = {
      {"COMPRESS 0\n", "0", "FF000000FF000000FFFFFFFF", colour},
      {"COMPRESS 2\n", "0", ">", colour},
      {"", "0", "clrimg_a", colour},
      {"COMPRESS 0\n", "1", "", {Rgb{76, 76, 76}, Rgb{150, 150, 150}, Rgb{29, 29, 29}, white}},
      {"COMPRESS 0\n", "-1", "", {black, black, black, white}},
      {"", "-1", "mnoimg_a", {black, black, black, white}},
      {"", "1", "gryimg_a", {Rgb{76, 76, 76}, Rgb{150, 150, 150}, Rgb{29, 29, 29}, white}},
  };
  for (const ImageCase& c : cases) {
    const Written run = plotout(
        c.keywords, "open 2 a.ps\nbegin\nimage " + c.script_mode + " 2 2 600 600 300 300\n" + rows);
    EXPECT_THAT(run.document, HasSubstr(c.expect)) << c.keywords;
    const Picture page("a.ps");
    const std::array<std::array<double, 2>, 4> at{{{108, 180}, {180, 180}, {108, 108}, {180, 108}}};
    for (std::size_t i = 0; i < at.size(); ++i)
      EXPECT_THAT(page.at(at[i][0], at[i][1]), Near(c.colours[i])) << c.keywords << c.script_mode;
  }
  const Written packed =
      plotout("COMPRESS 2\n", "open 2 a.ps\nbegin\nimage 0 2 2 600 600 300 300\n" + rows);
  // 80 in hexadecimal is 128, the end-of-data byte of run-length encoding, and the angle bracket
  // ends the hexadecimal data. Both are needed for the decoders to stop.
  EXPECT_THAT(packed.document, HasSubstr("80\n>\n"));
  // The image is declared with two rows but gets one. The document must still be complete, with
  // the row that never came painted white.
  const Written short_rows = plotout("COMPRESS 0\n",
                                     "open 2 a.ps\nbegin\nimage 0 2 2 600 600 300 300\n"
                                     "cells 2 1 00FFFF00 FF00FF00\nend\n");
  const Picture page("a.ps");
  EXPECT_THAT(page.at(108, 180), Near(Rgb{255, 0, 0}));
  EXPECT_THAT(page.at(108, 108), Near(white));
}

// Reads four bytes as an unsigned number, highest byte first: 00 00 00 28 in hexadecimal is 40.
// The caller must make sure that at + 4 does not pass the end.
std::uint32_t word_at(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8U) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(PostScript, CaddoxImagesGoToAFileOfTheirOwnAndTakeNoNameInUse) {
  TempWorkspace workspace;
  const std::string script =
      "open 2 a.ps\nbegin\nimage 0 2 2 600 600 300 300\n"
      "cells 2 2 00FFFF00 00FFFF00 FFFF0000 FFFF0000\nend\n";
  const Written run = plotout("CADDOX\n", script);
  EXPECT_THAT(run.document, HasSubstr("%%Caddox Images: "));
  EXPECT_THAT(run.document, HasSubstr("%%Creator: ZADIDOZO Version 7.1.1 API"));
  const std::string record = read_file("zpimages.000");
  // Guards the fixed offsets below, which would otherwise read past the end of a short file.
  ASSERT_GE(record.size(), 40U);
  EXPECT_EQ(word_at(record, 0), record.size());
  EXPECT_EQ(word_at(record, 4), 2U);
  EXPECT_EQ(word_at(record, 8), 2U);
  EXPECT_EQ(word_at(record, 12), 2U);
  EXPECT_EQ(word_at(record, 16), 72000U);
  // The offset at which the samples begin, directly after the header; the check of byte 40 below
  // relies on it.
  EXPECT_EQ(word_at(record, 32), 40U);
  // Each row is one run of two equal pixels: a literal group of two, four bytes a pixel.
  EXPECT_EQ(static_cast<unsigned char>(record[40]), 1U);
  // The first run has taken number 000, so filling 001 to 999 leaves no free name of three digits.
  for (int n = 1; n < 1000; ++n)
    write_file(fmt::format("zpimages.{:03d}", n), "kept");
  const Written full = plotout("CADDOX\n", script);
  EXPECT_THAT(full.outcome.out + full.outcome.err, HasSubstr("Error opening"));
  // The run must fail rather than reuse a name: both the last file and the record of the first run
  // stay byte for byte as they were.
  EXPECT_EQ(read_file("zpimages.999"), "kept");
  EXPECT_EQ(read_file("zpimages.000"), record);
}

TEST(PostScript, IllustrationDocumentsPaintRingsAndCarryNoPlatesOrProlog) {
  TempWorkspace workspace;
  // The keywords ask for a plate, marks and a screen, none of which this kind of document carries.
  // The cyan pass in particular must not keep the red square from being painted.
  const Written run = plotout("PASS C\nREGISTRATION\nSCREEN 100\n", R"(open 3 a.ps
begin
fillcolour i:2
polygon 500 500 1000 500 1000 1000 500 500
end
)");
  const std::string& d = run.document;
  // The marks' margin of 42 points is kept, though no mark is drawn.
  EXPECT_THAT(d,
              HasSubstr("114.00 114.00 m\n186.00 114.00 l\n186.00 186.00 l\n114.00 114.00 l\nF\n"));
  for (const std::string_view absent : {"F3", "CynPass", "setscreen", "%%BeginProcSet", "regmrk"})
    EXPECT_THAT(d, Not(HasSubstr(absent))) << absent;
  EXPECT_THAT(d, HasSubstr("Adobe_Illustrator88 /initialize get exec"));
  EXPECT_THAT(d, HasSubstr("Adobe_packedarray /terminate get exec\n%%EOF\n"));
}

TEST(PostScript, StepsizesThatAreNoNumberOrZeroKeepTheDefault) {
  TempWorkspace workspace;
  // The first value does not fit in 32 bits and the second would mean a division by zero steps.
  // Either way the default of 300 steps an inch remains, with a page of 300000 steps, or 1000
  // inches.
  for (const std::string_view keywords : {"STEPSIZE 99999999999\n", "STEPSIZE 0\n"})
    EXPECT_THAT(plotout(keywords, "open 2 a.ps\nbegin\nend\n").outcome.out,
                HasSubstr("begin 300000 300000 300"));
  // The illustration kind has its own default of 500 steps an inch, over the same 1000 inches.
  EXPECT_THAT(plotout("", "open 3 a.ps\nbegin\nend\n").outcome.out,
              HasSubstr("begin 500000 500000 500"));
}

TEST(PostScript, FailuresOpenNothingAndLeaveNoFile) {
  TempWorkspace workspace;
  // A model file that exists but holds no valid contents, so the open fails while reading it.
  write_file("laser.mdl", "x y\n");
  const Written model = plotout("MODEL laser.mdl\n", "open 2 a.ps\nbegin\nend\n");
  EXPECT_THAT(model.outcome.out, HasSubstr("open -"));
  EXPECT_THAT(model.outcome.out + model.outcome.err, HasSubstr("Error opening laser.mdl."));
  EXPECT_FALSE(std::filesystem::exists("a.ps"));
  // The next three opens fail for separate reasons: a dash with no DEVICE to name the file, a
  // directory that does not exist, and a pass that is none of the known ones.
  EXPECT_THAT(plotout("", "open 2 -\nbegin\nend\n").outcome.out, HasSubstr("open -1"));
  EXPECT_THAT(plotout("", "open 2 missing/a.ps\n").outcome.out, HasSubstr("open -1"));
  EXPECT_THAT(plotout("PASS A\n", "open 2 a.ps\n").outcome.out, HasSubstr("open -1"));
  const Written device = plotout("DEVICE /dev/null\n", "open 2 a.ps\nbegin\nline 1 1 5 5\nend\n");
  EXPECT_THAT(device.outcome.out, HasSubstr("open 0"));
  // Removing or replacing an output file must not touch a device, so it has to be a character
  // device still after the run.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  // A million segments cannot fit in 64 KiB, so writing fails midway, long after the open
  // succeeded.
  const Written full = plotout("", "open 2 a.ps\nbegin\nlinecolour i:1\nsegments 1000000\nend\n",
                               "a.ps", {.file_size_limit = 64 * 1024});
  EXPECT_THAT(full.outcome.out + full.outcome.err, HasSubstr("Error writing a.ps."))
      << full.outcome;
  // The exact list of names shows that the partly written document is gone and that no temporary
  // file was left beside it.
  EXPECT_THAT(names_in(), ::testing::UnorderedElementsAre("plot.kwd", "plot.txt", "laser.mdl"));
}

TEST(PostScript, ThroughTheKernel) {
  TempWorkspace workspace;
  // The square is drawn in inches, from 1 to 4 on both axes, so its sides must come out at 72 and
  // 288 points after passing through the kernel's device coordinates.
  const Written run = plotout("", R"(open 2 k.ps
newdev 1041 1
inches
tridnt 1
move 1 1
draw 4 1
draw 4 4
draw 1 4
draw 1 1
newdev 0 1
)",
                              "k.ps");
  ASSERT_FALSE(run.document.empty()) << run.outcome;
  int moves = 0;
  int lines = 0;
  const auto all = lines_of(run.document);
  // The kernel's clip rectangle comes first; the drawing follows it.
  const auto drawing = std::ranges::find(all, "clip newpath");
  ASSERT_NE(drawing, all.end());
  for (const std::string& line : std::vector(drawing, all.end())) {
    std::istringstream in(line);
    double x = 0;
    double y = 0;
    std::string op;
    // A line counts when it is two numbers followed by m or l; other operators and comments fail
    // the extraction or the comparison and are passed over.
    if (!(in >> x >> y >> op) || (op != "m" && op != "l")) continue;
    (op == "m" ? moves : lines) += 1;
    // A step is 0.24 of a point, so the tolerance allows the kernel's rounding to be off by one
    // step.
    EXPECT_TRUE(std::abs(x - 72) < 0.25 || std::abs(x - 288) < 0.25) << line;
    EXPECT_TRUE(std::abs(y - 72) < 0.25 || std::abs(y - 288) < 0.25) << line;
  }
  // One move, four lines and one stroke: the four draws arrive as a single path that returns to
  // its start.
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(count_of(run.document, "S"), 1);
  // The square's sides at 72 and 288 points, widened by half the pen.
  EXPECT_EQ(box_of(run.document), (std::array{71, 71, 289, 289}));
}

}  // namespace
}  // namespace zor::test
