// Graphic image files written and read by the library and judged by a reader of their own over the
// stored layout; files that are cut or spoilt are refused whole.

#include "display/display_lists/graphic_image.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "display/display_lists/capture_lists.h"
#include "display/display_lists/feature_capture.h"
#include "display/display_lists/listing.h"
#include "display/display_lists/workstation.h"
#include "display/maps_fixture.h"
#include "harness/memory_limit.h"
#include "harness/program.h"

namespace zor::drawing::display_lists {
namespace {

// Graphic image files are checked in both directions against a Python script that knows the layout
// by itself. What write_graphic_ stores is dumped by the script as text lines, and files the
// script makes, whole or damaged, go through read_graphic_. The tests meet in the working
// directory, where the files lie, and in the process-wide captures, which a read replaces, empties
// or leaves alone according to its status. A script that fails is recorded as a test failure, but
// its lines are still returned, so callers check their number before indexing.
std::vector<std::string> run_script(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{
      "/usr/bin/python3",
      zor::test::source_path("tests/display/display_lists/graphic_image.py").string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const auto run = zor::test::run_program(command);
  EXPECT_EQ(run.status, 0) << run;
  return zor::test::lines_of(run.out);
}

// The window is fixed at 1000 by 800 and there is no current canvas, so factor 1 gives a grid of
// that size and the captured blocks hold geometry without pen commands.
class GraphicImage : public test::MapsTest {
 protected:
  GraphicImage() {
    saved_ = workstation();
    workstation().window_size = [] { return std::optional<PixelSize>{{1000, 800}}; };
    workstation().select = [] {};
    workstation().current_canvas = [] { return std::optional<int>{}; };
    FreeCoverMemory();
  }
  ~GraphicImage() override {
    // The captures are freed while the fixture's callbacks are still in place; the saved
    // workstation comes back last.
    FreeCoverMemory();
    workstation() = saved_;
  }

  /// Two lists: "roads" with features 3, 1, 2 drawn in that order, "towns" of class 1 with one.
  static void capture() {
    // The extent equals the grid, so the scale is 1 and coordinates are stored unchanged.
    ASSERT_EQ(setupstart_(1, {0, 0, 1000, 800}), Status::ok);
    ASSERT_EQ(cap_clist_init_("roads", 2, 2, "").status, Status::ok);
    ASSERT_EQ(cap_cov_start_("roads", ""), Status::ok);
    // Drawn out of order on purpose, so that ascending numbers in the file can only come from
    // sorting by record.
    for (const int record : {3, 1, 2}) {
      ASSERT_EQ(cap_feat_start_(record, Anchor::scaled), Status::ok);
      CaptureLine(10.0 * record, 5, 10.0 * record + 700, 600);
      ASSERT_EQ(cap_feat_end_(), Status::ok);
    }
    cap_cov_end_();
    ASSERT_EQ(cap_clist_init_("towns", 1, 1, "ALL").status, Status::ok);
    ASSERT_EQ(cap_cov_start_("towns", "ALL"), Status::ok);
    ASSERT_EQ(cap_feat_start_(7, Anchor::centre), Status::ok);
    CaptureLine(900, 700, 905, 705);
    ASSERT_EQ(cap_feat_end_(), Status::ok);
    cap_cov_end_();
  }

 private:
  Workstation saved_;
};

TEST_F(GraphicImage, EveryFeatureIsWrittenInRecordOrderAndReadBack) {
  capture();
  // A query of a corner, as a zoomed canvas leaves window 1: the file still holds everything.
  for (CaptureList& list : captures().lists)
    ASSERT_TRUE(WindowQuery(*list.coverages.front().display_list, 1, {0, 0, 10, 10}));
  testing::internal::CaptureStderr();
  // A bare name gets .gri added: the script finds the result as drawing.gri.
  write_graphic_("drawing");
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::AllOf(testing::HasSubstr("Writing 1 roads ARC\n"),
                             testing::HasSubstr("Writing 2 towns POINT.ALL")));
  const auto lines = run_script({"dump", "drawing.gri"});
  // One header line, then for each list its own line, one more line and its features: 1 + (2 + 3)
  // + (2 + 1) = 9.
  ASSERT_EQ(lines.size(), 9U);
  EXPECT_EQ(lines[0], "header 9995 1000 800 1 1.0 2 0.0 0.0 1000.0 800.0");
  EXPECT_EQ(lines[1], "list 1 roads - 2 2 1");
  // Size: the segment's length, sqrt(700^2 + 595^2) = 918.7, rounded; 6 words: 1 + 5.
  EXPECT_EQ(lines[3], "feature 1 919 1 0 5 10 600 710 | 24 6 10 5 710 600 0");
  EXPECT_THAT(lines[4], testing::StartsWith("feature 2 "));
  EXPECT_THAT(lines[5], testing::StartsWith("feature 3 "));
  EXPECT_EQ(lines[6], "list 2 towns ALL 1 1 1");
  // The size is sqrt(25 + 25) = 7.07, rounded to 7. The 2 before the box is the centre anchor,
  // where the scaled features have 0.
  EXPECT_EQ(lines[8], "feature 7 7 1 2 700 900 705 905 | 24 6 900 700 905 705 0");

  // Freed first, so that what is listed afterwards can only have come from the file.
  FreeCoverMemory();
  const GraphicRead read = read_graphic_("drawing");
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.factor, 1);
  EXPECT_EQ(ListCapturedFeature(), "1 roads ARC ON,2 towns POINT.ALL ON,");
  // This name is used as it stands, without a further .gri. Writing what was just read must give
  // the same dump, line for line.
  write_graphic_("again.gri.old");
  EXPECT_EQ(run_script({"dump", "again.gri.old"}), lines);
  // Numbering goes on after the two lists that were read.
  EXPECT_EQ(cap_clist_init_("more", 2, 2, "").identifier, 3);
}

TEST_F(GraphicImage, AScriptFileReadsAsItsListAndFeatures) {
  run_script({"make", "roads.gri", "ok"});
  // The offsets in DamagedWordsAreReadOrRefusedWithinTheirFile count on the layout of this same
  // "ok" file.
  ASSERT_EQ(std::filesystem::file_size("roads.gri"), 1420U);
  testing::internal::CaptureStderr();
  const GraphicRead read = read_graphic_("roads");
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("Reading 1 roads ARC"));
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.factor, 2);
  EXPECT_EQ(ListCapturedFeature(), "1 roads ARC ON,");
  const DisplayList& list = *captures().lists.front().coverages.front().display_list;
  // 32 bytes are eight words: a pen command of two, a segment of five and a closing zero.
  EXPECT_THAT(list.index.AVLfind(9)->block, testing::ElementsAre(32, 1, 0xFF, 6, 0, 0, 10, 10, 0));
}

TEST_F(GraphicImage, DataSpoiltAfterTheHeaderLeavesNoCapture) {
  for (const std::string variant : {"cut_block", "n_negative", "n_six", "n_huge", "points_100",
                                    "no_zero", "name_no_nul", "class12"}) {
    // Captured anew for each variant, so that there is something to lose when the read fails.
    capture();
    run_script({"make", "bad.gri", variant});
    testing::internal::CaptureStderr();
    // Status 1 means that the file was accepted as a graphic image but its data failed; a file
    // refused at the header gives -1 and keeps the capture.
    EXPECT_EQ(read_graphic_("bad.gri").status, 1) << variant;
    (void)testing::internal::GetCapturedStderr();
    EXPECT_TRUE(captures().lists.empty()) << variant;
    // The frame is gone along with the lists, so no list can be added until setupstart_ is called
    // again.
    EXPECT_EQ(cap_clist_init_("x", 2, 2, "").status, Status::failed) << variant;
  }
}

// Each count, size, class, record number and box word of the header, the list, the coverage and
// the first feature made huge, zero or negative in turn: the file is read or refused within
// 256 MB.
TEST_F(GraphicImage, DamagedWordsAreReadOrRefusedWithinTheirFile) {
  run_script({"make", "roads.gri", "ok"});
  const std::string bytes = zor::test::read_file("roads.gri");
  // The list starts at byte 156, the coverage at 156 + 548 = 704 and the first feature at 704 +
  // 268 = 972.
  constexpr std::size_t list = 156, coverage = list + 548, feature = coverage + 268;
  const std::size_t words[] = {132,          136,          140,          152,
                               list,         list + 264,   list + 268,   list + 272,
                               feature,      feature + 4,  feature + 8,  feature + 12,
                               feature + 16, feature + 20, feature + 24, feature + 28,
                               feature + 36, feature + 40, feature + 44, feature + 48};
  // Twenty words with four values each make 80 damaged files, each with a single word changed.
  for (const std::size_t at : words) {
    for (const std::uint32_t value : {0x7FFFFFFFU, 0U, 0xFFFFFFFFU, 0x80000000U}) {
      std::string damaged = bytes;
      // The value is stored low byte first: 0x80000000 becomes 00 00 00 80.
      for (std::size_t k = 0; k < 4; ++k)
        damaged[at + k] = static_cast<char>(value >> (8 * k));
      zor::test::write_file("bad.gri", damaged);
      const zor::test::LimitedEnd end = zor::test::run_within_memory([] {
        testing::internal::CaptureStderr();
        const int status = read_graphic_("bad.gri").status;
        // A damaged file may be accepted, so the lists it produced are searched as well; a broken
        // index would show here rather than in the read.
        for (const CaptureList& each : captures().lists)
          for (const CapturedCoverage& covered : each.coverages)
            static_cast<void>(covered.display_list->index.AVLfind(1));
        return status;
      });
      // Any of the three statuses will do. What fails is an end other than a normal return, such
      // as running out of memory.
      EXPECT_TRUE(end.kind == zor::test::LimitedEnd::Kind::returned && end.code >= -1 &&
                  end.code <= 1)
          << at << " " << value << ": " << end;
    }
  }
}

TEST_F(GraphicImage, AFileThatIsNoGraphicImageLeavesTheCaptureAsItWas) {
  for (const std::string variant : {"word9994", "width0", "scale_nan"}) {
    capture();
    run_script({"make", "other.gri", variant});
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_graphic_("other").status, -1) << variant;
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("File not in graphic image format"));
    // For the count to be 2 on each pass, capture() must replace the lists of the pass before, not
    // add to them.
    EXPECT_EQ(captures().lists.size(), 2U) << variant;
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(read_graphic_("missing").status, -1);
  // The limit on file names is the same 128 characters as for list names.
  EXPECT_EQ(read_graphic_(std::string(129, 'n')).status, -1);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::AllOf(testing::HasSubstr("Could not open file"),
                             testing::HasSubstr("File name too long")));
  run_script({"make", "empty.gri", "header_only"});
  // A header without lists is a valid file: the read succeeds and replaces the two lists still
  // held with none.
  EXPECT_EQ(read_graphic_("empty.gri").status, 0);
  EXPECT_TRUE(captures().lists.empty());
}

TEST_F(GraphicImage, AFailedWriteKeepsTheOlderFileWhole) {
  capture();
  write_graphic_("kept");
  const auto before = run_script({"dump", "kept.gri"});
  // Without write permission on the directory no new file can be made in it, though an existing
  // one could still be opened and overwritten. The error expected below therefore shows that
  // writing starts with a new file.
  std::filesystem::permissions(
      ".", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  testing::internal::CaptureStderr();
  // A different capture is put in place, so that any overwriting of kept.gri would change its
  // dump.
  FreeCoverMemory();
  ASSERT_EQ(setupstart_(1, {0, 0, 10, 10}), Status::ok);
  ASSERT_EQ(cap_clist_init_("other", 2, 2, "").status, Status::ok);
  write_graphic_("kept");
  const std::string said = testing::internal::GetCapturedStderr();
  // Restored before the skip and the checks, so that the directory is writable again whichever way
  // the test ends from here. Permission bits do not hold back the superuser, hence the skip.
  std::filesystem::permissions(".", std::filesystem::perms::owner_all);
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes anywhere";
  EXPECT_THAT(said, testing::HasSubstr("Error creating file"));
  EXPECT_EQ(run_script({"dump", "kept.gri"}), before);
}

// The header words are 100 bytes, the header 152 and the whole capture more.
TEST_F(GraphicImage, AFailedWriteSaysWhereItFailedAndLeavesNoFile) {
  capture();
  testing::internal::CaptureStderr();
  write_graphic_("no/such/place");
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("Error creating file"));
  // Writing past the file size limit raises this signal, which by default ends the process. Once
  // it is ignored, the write fails with an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // 60 bytes end inside the header words, while 400 let the 152 bytes of the header through and
  // stop the write in the data after it.
  for (const auto& [size, message] : {std::pair<rlim_t, const char*>{60, "Error writing header"},
                                      {400, "Error writing to file"}}) {
    SCOPED_TRACE(size);
    rlimit small = previous;
    // Only the soft limit is lowered, as a process may raise that again up to its hard limit.
    small.rlim_cur = size;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    write_graphic_("cut");
    const std::string said = testing::internal::GetCapturedStderr();
    // Lifted before the checks, so that nothing they write is cut short.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
    EXPECT_THAT(said, testing::HasSubstr(message));
    EXPECT_THAT(said, testing::Not(testing::HasSubstr("Error creating file")));
    // No name may contain "cut", so a partial file left under a longer name would fail as well.
    for (const std::string& name : zor::test::names_in())
      EXPECT_EQ(name.find("cut"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace zor::drawing::display_lists
