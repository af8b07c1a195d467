// Plot files, graphics files, EPS and CGM files and picture directories on the page: files
// written by scripts over their documented layouts, drawn into a plot file that the independent
// reader gives back, and measured.

#include "display/plot/replay/graphic_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/kernel/modelling.h"
#include "display/kernel/state.h"
#include "display/kernel_fixture.h"
#include "display/plot/options/keywords.h"
#include "display/plot/replay/picture_entries.h"
#include "display/plot/replay/plot_files_on_page.h"
#include "display/text/startup.h"
#include "harness/program.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::test {
namespace {

using plot::FDWPLT;
using plot::GRAEXT;
using plot::GRAPLT;

// gtest builds a new fixture for each test, so the text state is started again before every test
// body, after the KernelTest part has been constructed.
class GraphicFiles : public KernelTest {
 protected:
  GraphicFiles() { text::start_text(); }
};

// Calls TRIDNT(1) once the plot is open. The tests that draw through it expect positions written
// in a spec to come back from read_plot with the same numbers, within 1e-5.
void open_inches(const std::string& name) {
  open_plot(name);
  TRIDNT(1);
}

// Slashes in the target name become underscores, so the spec for pic/e0012.plt is written as
// pic_e0012.plt.json in the working directory and adds no file to the picture directory that the
// walking tests read.
void run_script(const std::string& script, const std::string& file, const std::string& spec) {
  std::string json = file + ".json";
  std::replace(json.begin(), json.end(), '/', '_');
  // The temporary stream is closed at the end of this statement, so the whole spec is on disk
  // before the script starts.
  std::ofstream(json) << spec;
  const auto run = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/" + script).string(), "write",
       file, json});
  // A fatal assertion leaves just this helper. The calling test goes on and then fails on its own
  // checks of the file.
  ASSERT_EQ(run.status, 0) << run;
}

// Gives one JSON array, for instance [-2, 0.5, 1.5, 0, "IJ"] for code -2 at (0.5, 1.5). The text
// is put in without escaping, so it must hold no quote or backslash. fmt would write a
// not-a-number as nan, so the test that needs one spells its NaN record by hand.
std::string plot_record(int code, double x, double y, int value = 0, const char* text = "") {
  return fmt::format(R"([{}, {}, {}, {}, "{}"])", code, x, y, value, text);
}

// Keeps the order of the file, which the tests read as the order of drawing. The file is read
// again on each call, so the plot has to be ended with end_plot first.
std::vector<PlotRecordLine> records_of(const std::string& plot, int code) {
  std::vector<PlotRecordLine> out;
  for (const PlotRecordLine& r : read_plot(plot).records) {
    if (r.code == code) out.push_back(r);
  }
  return out;
}

TEST_F(GraphicFiles, PlotFileCommandsAreDrawn) {
  std::string records = plot_record(1, 1, 1);
  // With the starting move this makes 1201 points, point k lying at x = 1 + 0.001k, up to 2.2.
  for (int i = 1; i <= 1200; ++i)
    records += ", " + plot_record(2, 1 + i * 0.001, 1);
  // The negative code is minus the number of characters: -8 for ABCDEFGH and -2 for IJ.
  records += ", " + plot_record(-8, 0, 0, 0, "ABCDEFGH") + ", " + plot_record(-2, 0, 0, 0, "IJ");
  records += ", " + plot_record(10, 3, 1);
  // The vertices come in the order (0, 0), (1, 0), (0, 1), (1, 1). The outline crosses itself but
  // stays inside the unit square, which is the area the hatch count looks at.
  for (int i = 0; i < 4; ++i)
    records += ", " + plot_record(11, i % 2, i / 2);
  records += ", " + plot_record(12, 0, 0) + ", " + plot_record(0, 0, 0, 5) + ", " +
             plot_record(1, 5, 5) + ", " + plot_record(2, 6, 5) + ", " + plot_record(5, 0, 0);
  run_script("plot_file.py", "in.plt", "{\"records\": [" + records + "]}");
  open_inches("out.plt");
  EXPECT_EQ(FDWPLT("in.plt", 1, 0, 0, 1), 0);
  end_plot();
  // Lines of 500, 500 and 203 points, each begun at the last point of the one before.
  std::vector<double> starts;
  // The filter keeps moves on the long line at y = 1 and drops others such as the one to (5, 5).
  // Points 0 to 499 make the first line, 499 to 998 the second and 998 to 1200 the third, hence
  // starts at 1, 1.499 and 1.998.
  for (const PlotRecordLine& r : records_of("out.plt", 1)) {
    if (r.y == 1 && r.x >= 1 && r.x < 2.2) starts.push_back(r.x);
  }
  EXPECT_THAT(starts, ::testing::ElementsAre(::testing::DoubleNear(1, 1e-5),
                                             ::testing::DoubleNear(1.499, 1e-5),
                                             ::testing::DoubleNear(1.998, 1e-5)));
  const auto draws = records_of("out.plt", 2);
  // Guards the indexing below. Restarting a line adds a move and no draw, so the draws still match
  // the input one to one: draws[498] ends at 1.499 and draws[499] at 1.5.
  ASSERT_GE(draws.size(), 1200U);
  for (std::size_t i = 0; i < 1200; ++i)
    ASSERT_NEAR(draws[i].x, 1 + static_cast<double>(i + 1) * 0.001, 1e-5) << i;
  // The pieces are joined before comparing, so the check does not depend on how the text is
  // divided among records.
  std::string text;
  for (const PlotRecordLine& r : read_plot("out.plt").records) {
    if (r.code < 0) text += r.text;
  }
  EXPECT_EQ(text, "ABCDEFGHIJ");
  // The panel is hatched in software: pattern 3 across the unit square.
  const auto hatch = std::ranges::count_if(
      draws, [](const PlotRecordLine& r) { return r.x >= 0 && r.x <= 1 && r.y >= 0 && r.y <= 1; });
  // The long line cannot be counted here, as its first draw already ends at x = 1.001.
  EXPECT_GT(hatch, 0);
  EXPECT_THAT(records_of("out.plt", 0),
              ::testing::Contains(::testing::Field(&PlotRecordLine::value, 5)));
}

TEST_F(GraphicFiles, OverlongPolygonsAndHostileCodesDrawNoPanel) {
  std::string records = plot_record(10, 3, 1);
  for (int i = 0; i < 5001; ++i)
    records += ", " + plot_record(11, i * 0.001, 1);
  // The last code is the smallest 32-bit integer, written as a subtraction because 2147483648 does
  // not fit an int. Its magnitude cannot be held in an int either, so it is no usable character
  // count, and the replay must still end with status 0.
  records += ", " + plot_record(12, 0, 0) + ", " + plot_record(2, 1, 1) + ", " +
             plot_record(-2147483647 - 1, 0, 0, 0, "ABCDEFGH");
  run_script("plot_file.py", "many.plt", "{\"records\": [" + records + "]}");
  open_inches("out.plt");
  EXPECT_EQ(FDWPLT("many.plt", 1, 0, 0, 1), 0);
  end_plot();
  EXPECT_TRUE(records_of("out.plt", 11).empty());
}

TEST_F(GraphicFiles, AFillSettingStartsAPolygonAfreshAfterAnOverlongOne) {
  // The overlong polygon has no end; the next fill setting empties the buffer, so the square
  // after it is filled.
  std::string records = plot_record(10, 3, 1);
  for (int i = 0; i < 5001; ++i)
    records += ", " + plot_record(11, i * 0.001, 1);
  records += ", " + plot_record(10, 3, 1);
  // Goes round the square: (2, 2), (3, 2), (3, 3), (2, 3). The comparison adds 1 to x for the two
  // middle vertices.
  for (int i = 0; i < 4; ++i)
    records += ", " + plot_record(11, 2 + (i == 1 || i == 2), 2 + i / 2);
  records += ", " + plot_record(12, 0, 0);
  run_script("plot_file.py", "again.plt", "{\"records\": [" + records + "]}");
  open_inches("out.plt");
  EXPECT_EQ(FDWPLT("again.plt", 1, 0, 0, 1), 0);
  end_plot();
  // The square is hatched in software: pattern 3 across it.
  const auto draws = records_of("out.plt", 2);
  // The overlong polygon lies along y = 1, outside the counted area, so strokes found there come
  // from the square.
  EXPECT_GT(std::ranges::count_if(draws,
                                  [](const PlotRecordLine& r) {
                                    return r.x >= 2 && r.x <= 3 && r.y >= 2 && r.y <= 3;
                                  }),
            0);
}

TEST_F(GraphicFiles, OpenOrCutPlotFilesAreReported) {
  run_script("plot_file.py", "cut.plt",
             "{\"records\": [" + plot_record(1, 1, 1) + ", " + plot_record(2, 2, 1) + ", " +
                 plot_record(2, 2, 2) + "], \"cut\": 10}");
  // The output has to be open before the first replay, which names that same file as its input and
  // is refused for it.
  open_inches("out.plt");
  // One capture spans all three replays, so the list grows: one message after the first call,
  // three at the end.
  MessageCapture messages;
  EXPECT_EQ(FDWPLT("out.plt", 1, 0, 0, 1), -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ::testing::ElementsAre("Unable to plot an open plot file."));
  EXPECT_EQ(FDWPLT("cut.plt", 1, 0, 0, 1), -1);
  // A value that is not finite is damage as well; what came before it is drawn.
  run_script("plot_file.py", "nan.plt",
             "{\"records\": [" + plot_record(1, 1, 3) + ", " + plot_record(2, 2, 3) + ", " +
                 R"([2, NaN, 3, 0, ""], )" + plot_record(2, 3, 3) + "]}");
  EXPECT_EQ(FDWPLT("nan.plt", 1, 0, 0, 1), -1);
  end_plot();
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ::testing::ElementsAre("Unable to plot an open plot file.",
                                     "Error reading file cut.plt: the plot file is damaged.",
                                     "Error reading file nan.plt: the plot file is damaged."));
  // Both damaged files were replayed into the same output. The cut file gives the draw to (2, 1)
  // and loses the one to (2, 2); the other gives the draw to (2, 3) and stops at the NaN, so (3,
  // 3) is absent.
  const auto draws = records_of("out.plt", 2);
  ASSERT_EQ(draws.size(), 2U);
  EXPECT_NEAR(draws[0].x, 2, 1e-5);
  EXPECT_NEAR(draws[1].x, 2, 1e-5);
  EXPECT_NEAR(draws[1].y, 3, 1e-5);
}

/// A picture directory of plot and graphics entries and of files that are no entries.
class PictureDirectory : public GraphicFiles {
 protected:
  // Entries are written out of order and with mixed case, and each draws one upright stroke at x
  // equal to its own number, so the x values in the output tell the order of drawing.
  PictureDirectory() {
    std::filesystem::create_directory("pic");
    run_script("plot_file.py", "pic/e0012.plt",
               R"({"box": [0.5, 3, 4, 5], "records": [)" + plot_record(1, 12, 0) + ", " +
                   plot_record(2, 12, 1) + "]}");
    run_script("graphics_file.py", "pic/E0003.GRA",
               R"({"box": [1, 1, 2, 2], "records": [[110, [], []], [2, [], [3, 0]],
                   [2, [], [3, 1]]]})");
    run_script("plot_file.py", "pic/E0100.PLT",
               "{\"records\": [" + plot_record(1, 100, 0) + ", " + plot_record(2, 100, 1) + "]}");
    // A file that is no entry: the directory stays a picture while an entry comes last.
    std::ofstream("pic/E0001.TXT") << "text\n";
  }
};

TEST_F(PictureDirectory, OnlyEntriesAreWalked) {
  // These have too few digits and the wrong first letter. Together with E0001.TXT they cover three
  // ways in which a name can fail to be an entry.
  for (const char* other : {"pic/E12.PLT", "pic/X0001.PLT"})
    std::ofstream(other) << "ZPLOT001";
  std::string name;
  std::vector<std::string> walked;
  // The same string is passed to each call and receives the path of the next entry. The order is
  // by number: plain byte order would put E0100.PLT before e0012.plt.
  while (plot::PICENT("pic", name) == plot::PictureWalk::entry)
    walked.push_back(std::filesystem::path(name).filename().string());
  EXPECT_THAT(walked, ::testing::ElementsAre("E0003.GRA", "e0012.plt", "E0100.PLT"));
  // Once the walk has reported its end, the next call begins a new one.
  EXPECT_EQ(plot::PICENT("pic", name), plot::PictureWalk::entry);
}

TEST_F(PictureDirectory, EntriesAreDrawnInAscendingNumber) {
  open_inches("out.plt");
  EXPECT_EQ(GRAPLT("pic", 1, 0, 0), 0);
  end_plot();
  std::vector<double> order;
  for (const PlotRecordLine& r : records_of("out.plt", 2))
    order.push_back(r.x);
  using ::testing::DoubleNear;
  EXPECT_THAT(order, ::testing::ElementsAre(DoubleNear(3, 1e-5), DoubleNear(12, 1e-5),
                                            DoubleNear(100, 1e-5)));
}

TEST_F(PictureDirectory, EntriesAreMeasuredTogether) {
  // E0100.PLT is the entry whose spec gives no box. Without it the expected union follows from the
  // two boxes written above.
  std::filesystem::remove("pic/E0100.PLT");
  const plot::GraphicExtent e = GRAEXT("pic");
  EXPECT_EQ(e.status, 0);
  // The union of (0.5, 3, 4, 5) and (1, 1, 2, 2): the smaller of the low corners and the larger of
  // the high ones, taken for x and y separately.
  EXPECT_THAT(e.box, ::testing::ElementsAre(0.5F, 1, 4, 5));
  EXPECT_THAT(e.units, ::testing::ElementsAre(1, 1));
}

TEST_F(GraphicFiles, EpsBoxIsTakenPastADeferredOne) {
  std::ofstream eps("map.eps");
  eps << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n";
  // The filler puts the real box more than 10000 bytes after the deferred one, so looking at the
  // head of the file does not find it.
  eps << std::string(10000, 'x') << "\n%%BoundingBox: 0 0 612 792\n%%EOF\n";
  eps.close();
  const plot::GraphicExtent e = GRAEXT("map.eps");
  EXPECT_EQ(e.status, 0);
  EXPECT_THAT(e.box, ::testing::ElementsAre(0, 0, 612, 792));
  // PostScript has 72 points to the inch, which makes this box 8.5 by 11 inches.
  EXPECT_THAT(e.units, ::testing::ElementsAre(0, 72));
}

TEST_F(GraphicFiles, MissingFilesAreReported) {
  MessageCapture messages;
  EXPECT_NE(plot::CGMPLT("missing.cgm", 1, 0, 0), 0);
  EXPECT_EQ(GRAEXT("missing.cgm").status, -1);
  EXPECT_EQ(plot::GRAEXI("missing.cgm"), plot::GraphicKind::none);
}

TEST_F(GraphicFiles, APlotFileWhoseBoxIsNotFiniteIsNotMeasured) {
  for (const std::string box : {"[0, NaN, 1, 1]", "[0, 0, Infinity, 1]"}) {
    // Each pass overwrites bad.plt and has its own capture, so exactly one message is expected
    // each time. The first box is bad in its low corner, the second in its high corner.
    run_script("plot_file.py", "bad.plt",
               "{\"box\": " + box + ", \"records\": [" + plot_record(1, 0, 0) + "]}");
    MessageCapture messages;
    EXPECT_EQ(GRAEXT("bad.plt").status, 1) << box;
    EXPECT_THAT(messages.texts(MessageKind::nonftl),
                ::testing::ElementsAre("Cannot open directory/plotfile/CGM/eps bad.plt"))
        << box;
  }
}

TEST_F(GraphicFiles, PageLimitKeywordsGiveTheSizeAndTheClippedExtent) {
  struct Case {
    const char* keywords;
    // A scale of 0 counts as 1: the limits 1 to 5 and 2 to 4 with divisor 2 give 4 / 2 = 2 by 2 /
    // 2 = 1.
    float scale;
    float divisor;
    // Stays at 99999 unless all four limits are given; otherwise it is the distance between the
    // limits, in either order, times scale over divisor.
    std::array<float, 2> size;
    std::array<float, 4> extent;  ///< (0, 0, 10, 10) or (6, 6, 10, 10) clipped.
    // Moved to start at (0, 0), and not affected by the scale. Extent 6 to 10 against limits 1 to
    // 5 and 2 to 4 leaves 5 - 6 = -1 and 4 - 6 = -2: an extent beyond the limits gives negative
    // sizes, not zero.
    std::array<float, 4> clipped;
  };
  const std::vector<Case> cases{
      {"", 1, 1, {99999, 99999}, {0, 0, 10, 10}, {0, 0, 10, 10}},
      {"PAGX1 1\nPAGY1 2\nPAGX2 5", 1, 1, {99999, 99999}, {0, 0, 10, 10}, {0, 0, 10, 10}},
      {"PAGX1 1\nPAGY1 2\nPAGX2 5\nPAGY2 4", 0, 2, {2, 1}, {0, 0, 10, 10}, {0, 0, 2, 1}},
      {"PAGX1 1\nPAGY1 2\nPAGX2 5\nPAGY2 4", 2, 2, {4, 2}, {0, 0, 10, 10}, {0, 0, 2, 1}},
      {"PAGX1 5\nPAGY1 4\nPAGX2 1\nPAGY2 2", 1, 1, {4, 2}, {0, 0, 10, 10}, {0, 0, 4, 2}},
      {"PAGX1 1\nPAGY1 2\nPAGX2 5\nPAGY2 4", 1, 1, {4, 2}, {6, 6, 10, 10}, {0, 0, -1, -2}},
  };
  for (const Case& c : cases) {
    // Keywords outlive a case, so without this the case lacking PAGY2 could pick one up from
    // elsewhere.
    plot::kwd_reset();
    std::string_view lines = c.keywords;
    while (!lines.empty()) {
      // The last line has no newline, so find gives npos and min turns that into the remaining
      // length. For "PAGX1 1\nPAGY1 2" the first end is 7 and 8 characters are dropped.
      const std::size_t end = std::min(lines.find('\n'), lines.size());
      ASSERT_EQ(plot::kwd_add_line(lines.substr(0, end)), plot::KeywordStatus::ok);
      lines.remove_prefix(std::min(end + 1, lines.size()));
    }
    const plot::PageSize size = plot::GRAPSZ(c.scale, c.divisor);
    EXPECT_THAT((std::array{size.width, size.height}), ::testing::ElementsAreArray(c.size))
        << c.keywords;
    // GRAPCL changes the box in place, so it works on a copy of the constant case.
    std::array<float, 4> box = c.extent;
    plot::GRAPCL(box, c.divisor);
    EXPECT_THAT(box, ::testing::ElementsAreArray(c.clipped)) << c.keywords;
  }
  plot::kwd_reset();
}

TEST_F(GraphicFiles, ManyEntriesComeInOrder) {
  std::filesystem::create_directory("big");
  // Created from the highest number down, so ascending order cannot simply be the order of
  // creation.
  for (int n = 1500; n >= 1; --n)
    std::ofstream(fmt::format("big/E{:04}.PLT", n)) << "ZPLOT001";
  std::string name;
  std::int32_t expected = 1;
  while (plot::PICENT("big", name) == plot::PictureWalk::entry) {
    EXPECT_EQ(std::filesystem::path(name).filename(), fmt::format("E{:04}.PLT", expected));
    ++expected;
  }
  // One past the last number: 1500 entries were walked, with none skipped or repeated.
  EXPECT_EQ(expected, 1501);
}

}  // namespace
}  // namespace zor::drawing::test
