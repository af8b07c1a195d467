/*
 * Checks the paged file class against a plain string kept as a model: the same bytes go to both,
 * and reads must match while pages come and go. Close comes before the comparison with the disk,
 * since written bytes may still wait in pages. Other tests tie down how reads report the end, how
 * lines are split and when bytes in a held page can be reached directly. The last ones break a
 * replacement, by a size limit and by a signal, and find the old file whole.
 */
#include "support/file.h"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "support/interrupt.h"

namespace zor {
namespace {

using testing::ElementsAre;

class FileTest : public testing::Test {
  test::TempWorkspace workspace_;
};

TEST_F(FileTest, ScatteredWritesAgreeWithAStringAcrossEvictions) {
  auto file = File::open("f", File::Mode::create);
  ASSERT_TRUE(file);
  std::string model;
  // The fixed seed, with % in place of a distribution, gives the same offsets and lengths on every
  // run, so a failing write number can be repeated.
  std::mt19937 random(1);
  for (int i = 0; i < 1500; ++i) {
    const std::size_t offset = random() % 9'000'000;
    const std::string bytes(1 + random() % 40'000, static_cast<char>('a' + i % 26));
    ASSERT_EQ(file->write_at(offset, bytes), Status::ok);
    model.resize(std::max(model.size(), offset + bytes.size()));
    model.replace(offset, bytes.size(), bytes);

    const std::size_t from = random() % model.size();
    // The length is cut to what the file holds from there on, so a full read is always possible.
    std::string seen(std::min<std::size_t>(50'000, model.size() - from), '?');
    ASSERT_EQ(file->read_at(from, seen), File::Read::ok);
    ASSERT_TRUE(seen == model.substr(from, seen.size())) << "after write " << i;
  }
  ASSERT_EQ(file->close(), Status::ok);
  EXPECT_TRUE(test::read_file("f") == model);
}

TEST_F(FileTest, LongWritesAgreeWithAStringAroundTheCachedPages) {
  // Long runs from a page's start pass the cache by, unless it holds their pages.
  constexpr std::size_t block = 64 * 1024;
  auto file = File::open("f", File::Mode::create);
  ASSERT_TRUE(file);
  std::string model;
  const auto write = [&](std::size_t offset, std::size_t size, char fill) {
    const std::string bytes(size, fill);
    ASSERT_EQ(file->write_at(offset, bytes), Status::ok);
    model.resize(std::max(model.size(), offset + size), '\0');
    model.replace(offset, size, bytes);
    ASSERT_EQ(file->size(), model.size());
  };
  const auto agrees = [&](std::size_t from, std::size_t size) {
    std::string seen(size, '?');
    return file->read_at(from, seen) == File::Read::ok && seen == model.substr(from, size);
  };
  write(0, 10, 'a');         // the first page cached
  write(0, 3 * block, 'b');  // over it, then past it
  EXPECT_TRUE(agrees(0, 3 * block));
  write(5 * block, 2 * block, 'c');  // past a gap, which reads as zeros
  EXPECT_TRUE(agrees(2 * block, 5 * block));
  write(block + 7, 3 * block, 'd');  // from within a page, over pages held and not
  write(2 * block, block, 'e');      // over pages that were just read
  EXPECT_TRUE(agrees(0, model.size()));
  // The run starts at 7 blocks, on a page boundary, and its 5 odd bytes end it partway into a
  // page.
  write(model.size(), 4 * block + 5, 'f');
  ASSERT_EQ(file->close(), Status::ok);
  EXPECT_TRUE(test::read_file("f") == model);
}

TEST_F(FileTest, WhatWasNeverWrittenReadsAsZerosInPagesThatTheCacheHolds) {
  constexpr std::size_t page = 32 * 1024;
  auto file = File::open("f", File::Mode::create);
  ASSERT_TRUE(file);
  std::string model;
  for (const auto& [offset, size] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 100},              // a page begun at the file's end
           {300, 10},             // further on in it, past a gap
           {3 * page + 5, 10},    // pages on, which leaves the rest of the first readable
           {5 * page, 2 * page},  // whole pages past the cache
           {3 * page + 40, 3},    // back into a page begun at the end
           {16 * page + 7, 5},    // into the buffer that held the first page
           {16 * page + 300, 5}}) {
    ASSERT_EQ(file->write_at(offset, std::string(size, 'w')), Status::ok);
    // The string grows with zeros ahead of the new bytes: after the second write bytes 100 to 299
    // are zeros, and the file must read them the same way.
    model.resize(std::max(model.size(), offset + size), '\0');
    model.replace(offset, size, size, 'w');
    std::string seen(model.size(), '?');
    ASSERT_EQ(file->read_at(0, seen), File::Read::ok);
    ASSERT_TRUE(seen == model) << "after the write at " << offset;
  }
  ASSERT_EQ(file->close(), Status::ok);
  EXPECT_TRUE(test::read_file("f") == model);
}

TEST_F(FileTest, RoomInAHeldPageIsWrittenInPlaceAndOnlyThere) {
  constexpr std::size_t page = 32 * 1024;
  auto file = File::open("f", File::Mode::create);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->room_at(0, 4).empty()) << "no page is held yet";
  ASSERT_EQ(file->write_at(0, "head"), Status::ok);
  // The call itself grows the file to 4 + 6 = 10 bytes, because copying through the span tells the
  // file nothing. Whoever asks for room must therefore fill all of it.
  const std::span<char> room = file->room_at(4, 6);
  ASSERT_EQ(room.size(), 6U);
  std::ranges::copy(std::string_view("-tail-"), room.begin());
  EXPECT_EQ(file->size(), 10U);
  EXPECT_EQ(file->held_at(2, 6), "ad-tai");
  EXPECT_FALSE(file->held_at(8, 3)) << "past the end";
  // Offset 20 lies past the end at 10, and room there would leave bytes 10 to 19 unset.
  EXPECT_TRUE(file->room_at(20, 2).empty()) << "behind bytes never set";
  EXPECT_TRUE(file->room_at(page - 2, 4).empty()) << "across two pages";
  ASSERT_EQ(file->write_at(page - 2, "over"), Status::ok);
  EXPECT_EQ(file->held_at(page - 2, 2), "ov");
  // A view is one unbroken run of memory, so four bytes split between two pages give nothing,
  // though all were just written.
  EXPECT_FALSE(file->held_at(page - 2, 4));
  ASSERT_EQ(file->close(), Status::ok);
  std::string model = "head-tail-";
  model.resize(page - 2, '\0');
  EXPECT_TRUE(test::read_file("f") == model + "over");

  auto reader = File::open("f", File::Mode::read);
  std::array<char, 4> bytes{};
  ASSERT_EQ(reader->read_at(0, bytes), File::Read::ok);
  EXPECT_EQ(reader->held_at(0, 4), "head");
  EXPECT_TRUE(reader->room_at(0, 4).empty()) << "a file that is only read";
}

TEST_F(FileTest, TellsTheEndFromACutRecord) {
  test::write_file("f", "abcde");
  auto file = File::open("f", File::Mode::read);
  std::array<char, 3> record{};
  // Of five bytes, a record at 2 just fits, one at 3 finds two bytes and is cut, and one at 5
  // finds none.
  EXPECT_EQ(file->read_at(2, record), File::Read::ok);
  EXPECT_EQ(file->read_at(3, record), File::Read::cut);
  EXPECT_EQ(file->read_at(5, record), File::Read::end);
  EXPECT_EQ(file->write("x"), Status::failed);
  EXPECT_FALSE(File::open("f", File::Mode::create));
  EXPECT_FALSE(File::open(".", File::Mode::read));
}

TEST_F(FileTest, ReadsOfAFileThatIsOnlyReadAgreeWithItWhateverTheirSize) {
  // The values repeat every 251 bytes, which does not divide the page size, so bytes taken from
  // the neighbouring page would show: 32,768 % 251 = 138.
  std::string model(300'000, '\0');
  for (std::size_t i = 0; i < model.size(); ++i)
    model[i] = static_cast<char>(i * 7 % 251);
  test::write_file("f", model);
  auto file = File::open("f", File::Mode::read);
  ASSERT_TRUE(file);
  // Small reads go through the pages and large ones past them, in turns over the same bytes.
  const struct {
    std::size_t offset, size;
  } reads[] = {{5, 10},        {0, 32'768},       {1, 32'768},
               {40'000, 100},  {39'999, 200'001}, {299'000, 1000},
               {1000, 65'536}, {267'232, 32'768}, {100'000, 200'000}};
  for (const auto& [offset, size] : reads) {
    std::string seen(size, '?');
    ASSERT_EQ(file->read_at(offset, seen), File::Read::ok) << offset;
    EXPECT_TRUE(seen == model.substr(offset, size)) << offset << " " << size;
  }
  std::string beyond(40'000, '?');
  EXPECT_EQ(file->read_at(280'000, beyond), File::Read::cut);
}

TEST_F(FileTest, ReadsLinesOfAnyLengthAndEnding) {
  const std::string longer_than_a_page(100'000, 'x');
  test::write_file("f", "a\r\n\n" + longer_than_a_page + "\r\nlast");
  auto file = File::open("f", File::Mode::read);
  std::vector<std::string> lines;
  // The view owns no bytes, so each line is copied into a string before the next read. The last
  // line has no ending and still counts as one.
  for (std::string_view line; file->read_line(line) == File::Read::ok;)
    lines.emplace_back(line);
  EXPECT_THAT(lines, ElementsAre("a", "", longer_than_a_page, "last"));
}

TEST_F(FileTest, AFailedReplacementLeavesTheOldFileAndIsRemembered) {
  test::write_file("f", "old");
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. The write
  // fails with "File too large" only when that signal is caught or ignored, so this comes before
  // the limit is lowered.
  catch_signals();
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  // Only the soft limit drops; with the hard one kept, the process may raise it again afterwards.
  const rlimit small{1000, before.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  const Status status = write_whole_file("f", std::string(2000, 'n'));
  setrlimit(RLIMIT_FSIZE, &before);

  EXPECT_EQ(status, Status::failed);
  EXPECT_EQ(test::snapshot(), (test::Snapshot{{"f", "old"}}));
  EXPECT_THAT(take_write_failure().value_or(""), testing::EndsWith("/f: File too large"));
}

TEST_F(FileTest, AnInterruptUnwindsAReplacementUnlessShielded) {
  test::write_file("f", "old");
  // SIGINT can be inherited as ignored; setting the default first gives catch_signals the same
  // start on every run.
  static_cast<void>(std::signal(SIGINT, SIG_DFL));
  catch_signals();
  ASSERT_EQ(std::raise(SIGINT), 0);
  {
    // The interrupt is already pending when the shield goes up. The shield holds it off just for
    // this block, and the write that follows throws before f is replaced.
    const InterruptShield shield;
    EXPECT_EQ(read_whole_file("f"), "old");
  }
  EXPECT_THROW(static_cast<void>(write_whole_file("f", "new")), Interrupted);
  EXPECT_EQ(test::snapshot(), (test::Snapshot{{"f", "old"}}));
}

}  // namespace
}  // namespace zor
