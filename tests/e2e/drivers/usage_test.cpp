// The drivers of the libraries, given a command line or a script line that they cannot use: each
// names what is wrong with its usage, ends with status 2 and draws nothing.

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

using testing::HasSubstr;

// The map_driver cases name a coverage "stands" that is never made in this test. The complaint
// must therefore be about the word itself and not about a coverage that is not there.
TEST(DriverUsage, AWordThatCannotBeUsedIsNamedAndNothingIsDrawn) {
  // Has to stay ahead of the loop: file names here are relative, and the loop deletes whatever
  // names_in() lists.
  const TempWorkspace workspace;
  const struct {
    std::vector<std::string> command;
    std::string script;  ///< Written to "s.txt" first, when there is one.
    // Looked for as a part of the error output, so a case may give just the piece that matters,
    // such as the quoted word.
    std::string complaint;
  } cases[] = {
      {{"plotout", "-", "s.txt"}, "open\n", "plotout: s.txt, line 1: open takes 2 words, not 0"},
      {{"plotout", "-", "s.txt"}, "linecolour\n", "linecolour takes 1 word, not 0"},
      {{"plotout", "-", "s.txt"},
       "# a picture\nimgplt 7\n",
       "line 2: imgplt takes 14 words, not 1"},
      {{"plotout", "-", "s.txt"},
       "open 2 a.ps\nbegin\nline 300 300 600\nend\n",
       "line 3: line takes 0 words and then groups of 2, not 3"},
      {{"plotout", "-", "s.txt"}, "open 2 a.ps\nwidth thin\n", "\"thin\", is not a whole number"},
      {{"plotout", "-", "s.txt"}, "open 2 a.ps\nwidth 1e10\n", "\"1e10\", is not a whole number"},
      {{"plotout", "-", "s.txt"}, "linecolour i:70000\n", "\"i:70000\", is not a colour"},
      {{"plotout", "-", "s.txt"}, "cells 2 2 zz\n", "\"zz\", is not a hexadecimal word"},
      {{"plotout", "-", "s.txt"}, "draw 1 nan\n", "\"nan\", is not a number"},
      {{"plotout", "-", "s.txt"}, "open 2 a.ps\nbogus 1\n", "line 2: \"bogus\" names no call"},
      {{"plotout", "-", "none.txt"}, "", "plotout: none.txt: the script cannot be read"},
      {{"map_driver", "arcs", "stands", "notanumber", "plot", "y.plt"},
       "",
       "map_driver: ARC \"notanumber\" is neither 0 nor the number of an arc"},
      {{"map_driver", "arcs", "stands", "99999999999", "plot", "y.plt"}, "", "\"99999999999\""},
      {{"map_driver", "arcs", "stands", "-5", "plot", "y.plt"}, "", "ARC \"-5\""},
      {{"map_driver", "figure", "plot", "y.plt", "more"}, "", "figure takes 2 words, not 3"},
      {{"map_driver", "redraw", "plot", "y"}, "", "redraw is drawn on a canvas, not \"plot\""},
      {{"map_driver", "sketch", "plot", "y.plt"}, "", "\"sketch\" is no drawing"},
      {{"kernel_driver", "lines", "k.plt", "many", "1"}, "", "COUNT \"many\" is not a whole"},
      {{"kernel_driver", "lines", "k.plt", "5", "0x1"}, "", "SEED \"0x1\" is not a whole number"},
      {{"kernel_driver", "vectors", "k.plt", "-3"}, "", "COUNT \"-3\""},
      {{"kernel_driver", "lines", "k.plt"}, "", "lines or vectors, and their words, are needed"},
      {{"cgmpage", "a.cgm", "big", "0", "0"}, "", "cgmpage: \"big\" is not a number"},
      {{"cgmpage", "a.cgm", "2"}, "", "a file is needed, and then a scale and an offset"},
      {{"canvas_driver", "--headless", "s.txt"},
       "PATTERN 1 zz\n",
       "Unknown entry call: PATTERN 1 zz"},
      {{"canvas_driver", "--headless", "s.txt"},
       "rasdsp 1 1 0 0 0 0 0 0 0 fffff\n",
       "Unknown entry call: rasdsp"},
      {{"text_pgm", "i", "c", "f", "tall", "A", "t.pgm"},
       "",
       "the height \"tall\" is not a number"},
      {{"glyph_pgm", "5", "A", "10", "g.pgm"}, "", "a code and a size in range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} with {}", fmt::join(c.command, " "), c.script));
    // Each case starts from an empty directory, so that neither a script nor a plot of an earlier
    // case can sway it. remove_all takes directories too.
    for (const std::string& name : names_in())
      std::filesystem::remove_all(name);
    // Without a script no "s.txt" exists.
    if (!c.script.empty()) write_file("s.txt", c.script);
    // Taken after the script is written, so that "s.txt" counts as there before the run. In "open
    // 2 a.ps", "width thin" the first line is sound and only the second is refused; an a.ps left
    // behind by the first would show as a difference.
    const Snapshot before = snapshot();
    const Outcome run = run_program(c.command);
    EXPECT_EQ(run.status, 2) << run;
    EXPECT_THAT(run.err, HasSubstr(c.complaint)) << run;
    EXPECT_EQ(snapshot(), before) << run;
  }
}

// The arcs drawing of a coverage: an arc that the coverage does not hold is wrong usage, and a
// damaged arc file is named; neither leaves a plot.
TEST(DriverUsage, AnArcTheCoverageDoesNotHoldOrADamagedArcFileLeavesNoPlot) {
  const TempWorkspace workspace;
  write_file("stands.moss", read_file(source_path("examples/moss/stands.moss")));
  // Asserted, since the copy and every case below need the coverage.
  ASSERT_EQ(zorexec({"moss", "import", "stands.moss", "stands", "--class", "poly"}).status, 0);
  std::filesystem::copy("stands", "cut");
  // The size of the file in bytes, not a number of arcs. The last ten bytes are cut off, and only
  // in the copy, so that "stands" stays whole for the other cases.
  const auto arcs = std::filesystem::file_size("cut/arc.adf");
  std::filesystem::resize_file("cut/arc.adf", arcs - 10);
  // The status tells the two failures apart: 2 for an arc number that the coverage lacks, 1 for a
  // file that cannot be read. Arc 5 is one past the last, which is 4, and 2147483647 is the
  // largest 32-bit signed number, so it still parses as a number. In "cut" arc 1 must fail as well
  // as 0, though the damage is at the end of the file.
  const struct {
    std::string cover, arc;
    int status;
    std::string complaint;
  } cases[] = {
      {"stands", "5", 2, "map_driver: ARC 5 is no arc of coverage stands"},
      {"stands", "2147483647", 2, "map_driver: ARC 2147483647 is no arc of coverage stands"},
      {"cut", "0", 1, "map_driver: arc.adf of coverage cut cannot be read."},
      {"cut", "1", 1, "map_driver: arc.adf of coverage cut cannot be read."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cover + " " + c.arc);
    const Snapshot before = snapshot();
    const Outcome run = run_program({"map_driver", "arcs", c.cover, c.arc, "plot", "y.plt"});
    EXPECT_EQ(run.status, c.status) << run;
    EXPECT_THAT(run.err, HasSubstr(c.complaint)) << run;
    // A y.plt begun before the failure would make the two differ.
    EXPECT_EQ(snapshot(), before) << run;
  }
  // Every arc, or the last one, is drawn.
  for (const char* arc : {"0", "4"}) {
    const Outcome run = run_program({"map_driver", "arcs", "stands", arc, "plot", "y.plt"});
    EXPECT_EQ(run.status, 0) << run;
    EXPECT_TRUE(std::filesystem::exists("y.plt")) << run;
    // Otherwise the plot of arc 0 would satisfy the check for arc 4. When there is no plot, remove
    // just answers false.
    std::filesystem::remove("y.plt");
  }
}

}  // namespace
}  // namespace zor::test
