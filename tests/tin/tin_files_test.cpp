/*
 * Runs tin_driver on TIN directories and checks what it prints, its exit status and the files it
 * leaves. A test usually has write_tin.py build a directory of some kind, such as "square" or
 * "older60", then sends the driver a script with one call on each line. Each drive call is a new
 * process, so a TIN passes from one run to the next through its files alone, and handles start
 * again at 1.
 */
#include <bit>
#include <filesystem>
#include <map>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

// A failed ASSERT_EQ returns from this helper alone: the test is marked as failed but goes on with
// its next line.
void write_tin(const std::string& directory, const std::string& kind) {
  const Outcome made =
      run_program({source_path("tests/tin/write_tin.py").string(), directory, kind});
  ASSERT_EQ(made.status, 0) << made;
}

Outcome drive(std::string_view calls) {
  return run_program({"tin_driver"}, RunOptions{.input = std::string(calls)});
}

// Keyed by name, so two snapshots are equal only if the same files hold the same bytes, whatever
// order the directory lists them in.
std::map<std::string, std::string> contents_of(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory))
    files[entry.path().filename().string()] = read_file(entry.path().string());
  return files;
}

// Reads the big-endian word that starts at byte 4 * index; at() throws if the bytes end before the
// word does.
std::int32_t word(const std::string& bytes, std::size_t index) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes.at(4 * index + i));
  return static_cast<std::int32_t>(value);
}

class TinFiles : public testing::Test {
 private:
  TempWorkspace workspace_;
};

TEST_F(TinFiles, RecordsReadAsTheLayoutsSay) {
  write_tin("square", "square");
  const Outcome run = drive(
      "open square\nget 0\nget 1\nget 2\nget 3\nget 7\nget 8\nget 9\n"
      "nodes 2\nedges 1\nz 4\nxy 2\nhull 3\nindata 2\n");
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_EQ(run.out,
            "handle 1\n4\n2\n4\n0 0 100 100\n10 40\n70001\n4\n1 3 4\n5 0 0\n40\n0 100\n3\n1\n");
}

TEST_F(TinFiles, OlderFilesHaveTheirNodeSignsFixedInMemoryOnly) {
  write_tin("old", "older61");
  const auto before = contents_of("old");
  const Outcome run = drive("open old\nget 8\nnodes 1\nnodes 2\n");
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_EQ(run.out, "handle 1\n60100\n1 2 3\n1 3 4\n");
  // Opening may correct the node numbers that the driver prints, but must not write them back.
  EXPECT_EQ(contents_of("old"), before);
}

TEST_F(TinFiles, AnOlderTinSavedAndOpenedAgainKeepsItsEdgeCodes) {
  // The save keeps the older version, so each open repairs the edges once more: the repair must
  // leave repaired edges as they are.
  write_tin("old", "older60");
  ASSERT_EQ(drive("open old\nmask 1 1\nsave b\n").status, 0);
  const std::string edges = "handle 1\n-1073741829 0 0\n0 -1073741825 0\nstatus 0\n";
  // The file c has been through one more repair and save than b, so a repair that changed repaired
  // codes would make the two outputs differ.
  EXPECT_EQ(drive("open b\nedges 1\nedges 2\nsave c\n").out, edges);
  EXPECT_EQ(drive("open c\nedges 1\nedges 2\nsave d\n").out, edges);
}

TEST_F(TinFiles, NumbersOutsideTheCountsEndTheProgram) {
  // Three times 715827883 is 2147483649, beyond a signed 32-bit number, so a check that multiplied
  // before comparing could wrap and let that neighbour pass.
  const struct {
    const char* kind;
    const char* call;
    const char* message;
  } cases[] = {
      {"bad_node", "nodes 1", "names node 9"},
      {"bad_neighbour", "edges 1", "names neighbour 99"},
      {"far_neighbour", "edges 1", "names neighbour 715827883"},
      {"nan_xy", "TINZAT 10 50", "Node 2 of TIN"},
      {"infinite_height", "TINZAT 10 50", "Node 3 of TIN"},
  };
  for (const auto& [kind, call, message] : cases) {
    SCOPED_TRACE(kind);
    // The kinds share one directory, so the files of the last kind must go before the next is
    // written.
    fs::remove_all("t");
    write_tin("t", kind);
    const Outcome run = drive(fmt::format("open t\n{}\n", call));
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr(message));
  }
}

TEST_F(TinFiles, TheTableHoldsTwentyTinsAndGivesBackSlotsOfFailedLoads) {
  // Failed loads give their slots back, so that they never fill the table.
  std::string calls;
  // 25 loads of a damaged TIN and 25 of a missing one: either kind alone would exhaust twenty
  // slots if its failures kept them.
  write_tin("cut", "cut_nodes");
  for (int i = 0; i < 25; ++i)
    calls += "ldtopn cut\nldtopn none\n";
  for (int i = 1; i <= 19; ++i) {
    write_tin(fmt::format("t{}", i), "square");
    calls += fmt::format("ldtopn t{}\n", i);
  }
  // Opening T3 finds the TIN loaded as t3, so slots prints 20 both before and after it.
  calls += "slots\nldtnam\nldtopn T3\nldtnam\nslots\n";
  write_tin("t20", "square");
  const Outcome full = drive(calls + "ldtopn t20\n");
  EXPECT_EQ(full.status, 1) << full;
  EXPECT_THAT(full.out, HasSubstr("20\nt19\nstatus 0\nt3\n20\n"));
  EXPECT_THAT(full.err, HasSubstr("TIN none does not exist."));
  EXPECT_THAT(full.err, HasSubstr("Workspace of 20 exhausted (QLDCHK)."));

  // With t20 pinned before the others load, the last ldtopn t20 succeeds, where the run above
  // needed another slot and ended with status 1.
  const Outcome pinned = drive("ldtpin t20\n" + calls + "ldtopn t20\nslots\n");
  EXPECT_EQ(pinned.status, 0) << pinned;
  EXPECT_THAT(pinned.out, HasSubstr("status 0\n20\n"));
}

TEST_F(TinFiles, HandlesAreReusedAndTheTableGrows) {
  write_tin("square", "square");
  // Handle 1 is closed and handed out again, then the loop opens 128 more, which take handles 2 to
  // 129. The capacity goes from 0 to 256 on the way.
  std::string calls = "capacity\nopen square\nendtin 1\nopen square\n";
  for (int i = 2; i <= 129; ++i)
    calls += "open square\n";
  // Handle 5 is still the current one when it is closed, so the get after it must fail and end the
  // run.
  calls += "capacity\nsettin 5\nget 0\nendtin 129\nclosetin 5\nget 0\n";
  const Outcome run = drive(calls);
  EXPECT_EQ(run.status, 1) << run;
  EXPECT_THAT(run.out, HasSubstr("0\nhandle 1\nhandle 1\nhandle 2\n"));
  EXPECT_THAT(run.out, HasSubstr("handle 129\n256\n4\n"));
  EXPECT_THAT(run.err, HasSubstr("Tin is closed"));
  EXPECT_EQ(drive("endtin 3\ncapacity\n").out, "0\n");
  EXPECT_THAT(drive("settin 0\n").err, HasSubstr("Tin is closed"));
  write_tin("x", "square");
  EXPECT_THAT(drive("open x\nsettin 0\n").err, HasSubstr("Tin is closed"));
  // Neither 7 nor 300 was ever opened, but 7 is reported as closed and 300 as no valid handle.
  EXPECT_THAT(drive("open x\nsettin 7\nget 0\n").err, HasSubstr("Tin is closed"));
  EXPECT_THAT(drive("open x\nsettin 300\n").err, HasSubstr("Invalid Tin handle value"));
}

TEST_F(TinFiles, SavingWritesTheCurrentNamesScaledHeightsAndTheMask) {
  write_tin("old", "older60");
  const auto before = contents_of("old");
  const Outcome run = drive("ldtopn old\nzfactor 2\nmask 1 1\nmask 40 1\nsave b\nget 7\nz 1\n");
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_THAT(run.err, HasSubstr("Applying z_factor of 2.0000..."));
  EXPECT_EQ(run.out, "status 0\nmask ok\nmask ok\nstatus 0\n20 80\n20\n");
  EXPECT_EQ(contents_of("old"), before);

  const auto saved = contents_of("b");
  for (const char* name : {"tdenv.adf", "tnxy.adf", "tnz.adf", "tnod.adf", "tedg.adf", "thul.adf"})
    EXPECT_TRUE(saved.contains(name)) << name;
  // Four nodes with a four-byte float each make 16 bytes. The float is stored as a big-endian
  // word, so word reads its bits and bit_cast turns them back into 20.
  EXPECT_EQ(saved.at("tnz.adf").size(), 16U);
  EXPECT_EQ(std::bit_cast<float>(static_cast<std::uint32_t>(word(saved.at("tnz.adf"), 0))), 20.0F);
  // Node 1 was masked and answers 0, node 2 was not and answers 1. Node 40 lies past the four
  // nodes and answers 0.
  const Outcome reopened = drive("open b\nget 7\nget 8\nindata 1\nindata 2\nindata 40\nz 1\n");
  EXPECT_EQ(reopened.out, "handle 1\n20 80\n60000\n0\n1\n0\n20\n");

  write_tin("square", "square");
  // The directory b still has the mask file of the earlier save, so saving a TIN without masked
  // nodes over it must remove that file.
  const Outcome unmasked = drive("open square\nsave b\n");
  EXPECT_EQ(unmasked.status, 0) << unmasked;
  EXPECT_FALSE(contents_of("b").contains("tmsk.adf"));
}

TEST_F(TinFiles, AZFactorThatIsNotFiniteIsRefused) {
  // Heights scaled by it would be no heights: the TIN saved with them could not be opened.
  write_tin("square", "square");
  for (const char* factor : {"nan", "inf", "-inf"}) {
    SCOPED_TRACE(factor);
    const Outcome run = drive(fmt::format("ldtopn square\nzfactor {}\nz 1\nget 7\n", factor));
    EXPECT_EQ(run.out, "status 0\n10\n10 40\n") << run;
    EXPECT_THAT(run.err, HasSubstr(fmt::format("A z_factor of {} is not finite", factor)));
    EXPECT_THAT(run.err, Not(HasSubstr("Applying")));
  }
}

TEST_F(TinFiles, AFailedSaveNamesTheFileAndWhatIsWrong) {
  write_tin("square", "square");
  const Outcome run = run_program(
      {"tin_driver"}, RunOptions{.input = "open square\nsave b\n", .file_size_limit = 50});
  EXPECT_THAT(run.out, HasSubstr("status -1\n"));
  EXPECT_THAT(run.err, HasSubstr("b/tnxy.adf: File too large"));
  EXPECT_THAT(run.err, HasSubstr("Unable to write TIN"));
  for (const char* file : {"tnz.adf", "tmsk.adf"}) {
    SCOPED_TRACE(file);
    fs::remove_all("d");
    // A directory under the file's name makes that one file impossible to write. The script masks
    // a node because tmsk.adf is not written without one.
    fs::create_directories(fs::path("d") / file);
    const Outcome saved = drive("open square\nmask 2 1\nsave d\n");
    EXPECT_THAT(saved.out, HasSubstr("status -1\n"));
    EXPECT_THAT(saved.err, HasSubstr(fmt::format("d/{}: it is a directory", file))) << saved;
  }
}

TEST_F(TinFiles, AFailedOpenNamesItsRoutineAndADamagedMaskIsRefused) {
  write_tin("square", "square");
  ASSERT_EQ(drive("open square\nmask 1 1\nmask 2 1\nsave d\n").status, 0);
  const std::string mask = read_file("d/tmsk.adf");
  // Record 1, the count of mask words, is the word after the header and its entry's two words.
  ASSERT_EQ(word(mask, 14), 4);
  const auto with_count = [&](std::int32_t count) {
    std::string bytes = mask;
    // Byte 56 is 4 * 14, the word checked above. The shifts 24, 16, 8 and 0 put the highest byte
    // first, as word reads it.
    for (std::size_t i = 0; i < 4; ++i)
      bytes[56 + i] = static_cast<char>(static_cast<std::uint32_t>(count) >> (24 - 8 * i));
    return bytes;
  };
  // The cut at 70 bytes keeps the count, which ends at byte 60, and loses data behind it; the
  // other cases keep the length and change the count alone.
  const struct {
    std::string mask;
    const char* message;
  } cases[] = {
      {mask.substr(0, 70), "Cannot open Tin MSK file (TIN_OpenTin)\n"},
      {with_count(5), "Cannot open Tin MSK file (TIN_OpenTin)\n"},
      {with_count(-1), "Cannot open Tin MSK file (TIN_OpenTin)\n"},
      {with_count(0x7FFFFFFF), "Cannot open Tin MSK file (TIN_OpenTin)\n"},
  };
  for (const auto& [bytes, message] : cases) {
    write_file("d/tmsk.adf", bytes);
    const Outcome run = drive("open d\n");
    EXPECT_EQ(run.out, "status -1\n");
    EXPECT_THAT(run.err, HasSubstr(message));
    EXPECT_THAT(run.err, HasSubstr("d/tmsk.adf is damaged")) << run;
  }
  const Outcome missing = drive("open none\n");
  EXPECT_EQ(missing.out, "status -1\n");
  EXPECT_THAT(missing.err, HasSubstr("/none doesn't exist.\n"));
  EXPECT_THAT(missing.err, HasSubstr("/none (TIN_OpenTin)\n"));
}

TEST_F(TinFiles, ATinWrittenWithRecordsNeverPutOpensAgain) {
  // The counts say one triangle and three ring records, which nobody put: the files closed or
  // saved must still hold them.
  const std::string calls =
      "putxy 1 0 0\nputxy 2 10 0\nputxy 3 0 10\nputz 3 7\nputnodes 1 1 2 3\n"
      "set 0 3\nset 1 1\nset 2 3\nset 3 0 0 10 10\nset 7 0 7\n";
  // Two ways to the same files: create works in t and endtin closes it, while new works under
  // another name until save writes the TIN to t.
  for (const std::string& written :
       {"create t\n" + calls + "endtin 1\n", "new scratch\n" + calls + "save t\n"}) {
    SCOPED_TRACE(written);
    fs::remove_all("t");
    const Outcome made = drive(written);
    ASSERT_EQ(made.status, 0) << made;
    const Outcome run = drive("open t\nnodes 1\nedges 1\nz 3\nhull 3\n");
    EXPECT_EQ(run.out, "handle 1\n1 2 3\n0 0 0\n7\n0\n") << run;
    // Three edges of one triangle, and three ring records, take 3 * 4 = 12 bytes each.
    EXPECT_EQ(fs::file_size("t/tedg.adf"), 12U);
    EXPECT_EQ(fs::file_size("t/thul.adf"), 12U);
  }
}

TEST_F(TinFiles, OpeningToUpdateMakesAMissingTinAndDropsAClearedMaskFile) {
  const Outcome made = drive("openrw n 1\nget 0\nget 8\nputxy 1 5 5\nset 0 1\nendtin 1\n");
  EXPECT_EQ(made.out, "handle 1\n0\n70001\nputxy ok\n") << made;
  const Outcome reopened = drive("openrw n 1\nget 0\nxy 1\n");
  EXPECT_EQ(reopened.out, "handle 1\n1\n5 5\n") << reopened;

  write_tin("square", "square");
  ASSERT_EQ(drive("open square\nmask 2 1\nsave square\n").status, 0);
  ASSERT_TRUE(fs::exists("square/tmsk.adf"));
  // Node 2 is the last masked node, so once it is cleared, closing must delete the mask file.
  const Outcome cleared = drive("openrw square 1\nindata 2\nmask 2 0\nendtin 1\n");
  EXPECT_EQ(cleared.out, "handle 1\n0\nmask ok\n") << cleared;
  EXPECT_FALSE(fs::exists("square/tmsk.adf"));
}

TEST_F(TinFiles, ACreatedTinStartsWithoutTheMaskOfItsDirectory) {
  write_tin("square", "square");
  ASSERT_EQ(drive("open square\nmask 2 1\nsave d\n").status, 0);
  ASSERT_TRUE(fs::exists("d/tmsk.adf"));
  // The script has no endtin, so dropping the old mask must not depend on that call.
  const Outcome run = drive("create d\nindata 2\n");
  EXPECT_EQ(run.out, "handle 1\n1\n");
  EXPECT_FALSE(fs::exists("d/tmsk.adf"));
}

}  // namespace
}  // namespace zor::test
