// The records of a recording walked by their own sizes: the header must account for every record,
// objects take the lowest free slot of a windows metafile's table, and coordinates that do not fit
// 16 bits are clamped.
#include "platform/metafiles/recorder.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "support/file.h"

namespace zor::metafiles {
namespace {

using testing::ElementsAre;

// Bytes are joined low byte first whatever the host's order. The casts to unsigned char keep a
// byte such as 0xFF from spreading its sign into the upper bits, and at() throws when a recording
// ends too early.
std::uint32_t u16_at(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b.at(at)) | (static_cast<unsigned char>(b.at(at + 1)) << 8U);
}
std::uint32_t u32_at(const std::string& b, std::size_t at) {
  return u16_at(b, at) | (u16_at(b, at + 2) << 16U);
}

// The recorder is ended before the file is closed, and the bytes are read back only after both
// succeeded, so the header is checked as it finally stands in the file.
std::string recorded(MetafileKind kind, void (*draw)(MetafileRecorder&)) {
  test::TempWorkspace workspace;
  auto file = File::open("m", File::Mode::truncate);
  EXPECT_TRUE(file);
  auto recorder = MetafileRecorder::begin(*file, 0, kind, {0, 0, 2000, 1000}, u"test");
  draw(recorder);
  EXPECT_EQ(recorder.end(), Status::ok);
  EXPECT_EQ(file->close(), Status::ok);
  return test::read_file("m");
}

void picture(MetafileRecorder& r) {
  r.set_map_mode(map_anisotropic);
  r.set_window_extent(4000, 2000);
  const auto pen = r.create_pen(pen_solid, 3, 0xFF);
  const auto brush = r.create_solid_brush(0xFF0000);
  ASSERT_TRUE(pen && brush);
  (void)r.select(*pen);
  (void)r.select(*brush);
  r.polyline(std::vector<LogicalPoint>{{0, 0}, {40000, -40000}});
  const auto second = r.create_pen(pen_solid, 1, 0);
  (void)r.select(*second);
  // Slot 0 becomes free while 1 and 2 stay taken. The next brush gets 0, so the null brush
  // selected at the end lands in slot 3 of a windows metafile.
  r.delete_object(*pen);
  (void)r.create_solid_brush(0);  // takes the freed slot
  r.polygon(std::vector<LogicalPoint>{{0, 0}, {10, 0}, {10, 10}});
  (void)r.select(StockObject::null_brush);
}

TEST(MetafileRecorder, WindowsHeaderCountsEveryRecord) {
  const std::string b = recorded(MetafileKind::windows, picture);
  EXPECT_EQ(u16_at(b, 0), 1U);
  // The header gives the size in 16-bit words, hence the doubling.
  EXPECT_EQ(u32_at(b, 6) * 2, b.size());
  std::vector<std::uint32_t> functions;
  std::vector<std::uint32_t> created_slots;
  std::uint32_t largest = 0;
  std::size_t at = 18;
  while (at < b.size()) {
    const std::uint32_t words = u32_at(b, at);
    // A size of four bytes and a function number of two make three words the least a record can
    // have; a size of 0 would also keep the walk from ever advancing.
    ASSERT_GE(words, 3U);
    largest = std::max(largest, words);
    functions.push_back(u16_at(b, at + 4));
    if (functions.back() == 0x012D) created_slots.push_back(u16_at(b, at + 6));
    if (functions.back() == 0x0325) {
      // The points start at offset 8 with two bytes for each coordinate, so the second point lies
      // at 12 and 14: 40000 became 32767 and -40000 became -32768.
      EXPECT_EQ(static_cast<std::int16_t>(u16_at(b, at + 12)), 32767);
      EXPECT_EQ(static_cast<std::int16_t>(u16_at(b, at + 14)), -32768);
    }
    at += 2 * words;
  }
  EXPECT_EQ(at, b.size());
  EXPECT_EQ(functions.back(), 0U);  // META_EOF
  EXPECT_EQ(u32_at(b, 12), largest);
  EXPECT_EQ(u16_at(b, 10), 4U);  // the largest table: two pens, two brushes
  EXPECT_THAT(created_slots, ElementsAre(0, 1, 2, 3));
}

TEST(MetafileRecorder, EnhancedHeaderCountsBytesAndRecords) {
  const std::string b = recorded(MetafileKind::enhanced, picture);
  EXPECT_EQ(u32_at(b, 40), 0x464D4520U);
  EXPECT_EQ(u32_at(b, 48), b.size());
  EXPECT_EQ(u32_at(b, 24 + 8), 2000U);  // the frame
  EXPECT_EQ(u32_at(b, 72), 960U);
  EXPECT_EQ(u32_at(b, 80), 254U);
  std::uint32_t records = 0;
  std::uint32_t last = 0;
  // Here the header is itself the first record and is counted, so the walk starts at 0. Each
  // record has its type first and its size in bytes at offset 4.
  for (std::size_t at = 0; at < b.size(); at += u32_at(b, at + 4)) {
    ASSERT_EQ(u32_at(b, at + 4) % 4, 0U);
    last = u32_at(b, at);
    ++records;
  }
  EXPECT_EQ(u32_at(b, 52), records);
  EXPECT_EQ(last, 14U);  // EMR_EOF
}

}  // namespace
}  // namespace zor::metafiles
