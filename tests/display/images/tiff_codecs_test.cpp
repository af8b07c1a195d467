// The strip codecs on streams made bit by bit, and the PackBits encoder judged by libtiff: a TIFF
// whose strips it coded is decoded by tifftopnm.
#include "display/images/drivers/tiff_codecs.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"

namespace zor::images {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// Codes of 9 bits, most significant bit first, the last byte filled with zeros.
Bytes codes(std::initializer_list<std::uint32_t> values) {
  Bytes out;
  std::uint32_t pending = 0;
  int bits = 0;
  for (const std::uint32_t v : values) {
    pending = (pending << 9) | v;
    bits += 9;
    while (bits >= 8) {
      out.push_back(static_cast<std::uint8_t>(pending >> (bits - 8)));
      bits -= 8;
      pending &= (1U << bits) - 1;
    }
  }
  if (bits > 0) out.push_back(static_cast<std::uint8_t>(pending << (8 - bits)));
  return out;
}

/// A clear code, `n` single-byte codes each as wide as the decoder reads it, an end code.
Bytes filling(int n) {
  Bytes out;
  std::uint64_t pending = 0;
  int bits = 0;
  const auto put = [&](std::uint32_t code, std::int32_t next_free) {
    const int width = next_free < 511 ? 9 : next_free < 1023 ? 10 : next_free < 2047 ? 11 : 12;
    pending = (pending << width) | code;
    bits += width;
    while (bits >= 8) {
      out.push_back(static_cast<std::uint8_t>(pending >> (bits - 8)));
      bits -= 8;
      pending &= (std::uint64_t{1} << bits) - 1;
    }
  };
  put(256, 0);
  for (int i = 0; i < n; ++i)
    put(static_cast<std::uint32_t>(i % 200), i == 0 ? 258 : 258 + i - 1);
  put(257, 258 + n - 1);
  if (bits > 0) out.push_back(static_cast<std::uint8_t>(pending << (8 - bits)));
  return out;
}

struct Decoded {
  std::int64_t count;
  Bytes bytes;
};
Decoded lzw(const Bytes& input, std::size_t room = 64) {
  LzwDecoder decoder;
  EXPECT_EQ(imgLzwPrepare(decoder, static_cast<std::int64_t>(room)), 0);
  Bytes out(room);
  const auto count = imgLzwDecode(decoder, input, out);
  out.resize(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
  return {count, out};
}

TEST(TiffCodecs, LzwStreams) {
  // 65 66 258 ("AB") 260: not yet in the table, the code being made ("AB" and its first byte).
  EXPECT_EQ(lzw(codes({256, 65, 66, 258, 260, 257})).bytes,
            (Bytes{'A', 'B', 'A', 'B', 'A', 'B', 'A'}));
  // Two streams, each from a clear code to an end code, decode one behind the other.
  Bytes two = codes({256, 65, 257});
  const Bytes second = codes({256, 66, 67, 68, 257});
  two.insert(two.end(), second.begin(), second.end());
  EXPECT_EQ(lzw(two).bytes, (Bytes{'A', 'B', 'C', 'D'}));
  // Codes that end on a byte without an end code: all is decoded, then the message.
  MessageCapture messages;
  EXPECT_EQ(lzw(codes({256, 65, 66})).bytes, (Bytes{'A', 'B'}));
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{"END-OF-INFORMATION code is missing\n"}));
  // Bytes beyond the room are dropped.
  EXPECT_EQ(lzw(codes({256, 65, 66, 67, 257}), 2).bytes, (Bytes{'A', 'B'}));
}

TEST(TiffCodecs, DamagedLzwStreamsFail) {
  for (const Bytes& input : {codes({65, 66, 257}), codes({256, 300, 257}),
                             codes({256, 65, 261, 257}), codes({256, 258, 257})})
    EXPECT_EQ(lzw(input).count, -1);
  // Single bytes after one clear code, the width growing as the table does: 3839 codes fill the
  // table to 4096 entries, one more would pass it.
  EXPECT_EQ(lzw(filling(3839), 8192).count, 3839);
  EXPECT_EQ(lzw(filling(3840), 8192).count, -1);
}

TEST(TiffCodecs, PackBits) {
  PackBitsRoom room;
  Bytes out(6);
  (void)imgPackBitsRoom(room, 6);
  ASSERT_EQ(imgPackBitsDecode(room, Bytes{0xFE, 0xAA, 0x02, 0x80, 0x00, 0x2A}, out), 0);
  EXPECT_EQ(out, (Bytes{0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A}));
  EXPECT_EQ(room.written, 6);
  ASSERT_EQ(imgPackBitsDecode(room, Bytes{0xFF, 0x07}, out), 0);
  EXPECT_EQ(room.written, 2);
  MessageCapture messages;
  (void)imgPackBitsRoom(room, 5);
  EXPECT_EQ(imgPackBitsDecode(room, Bytes{0xFE, 0xAA, 0x02, 0x80, 0x00, 0x2A}, out), -1);
  (void)imgPackBitsRoom(room, 6);
  EXPECT_EQ(imgPackBitsDecode(room, Bytes{0x05, 0x01}, out), -1);
  EXPECT_EQ(imgPackBitsDecode(room, Bytes{0xFE}, out), -1);
  EXPECT_EQ(messages.texts().size(), 3U);
  // The encoder's runs and literal groups.
  EXPECT_EQ(imgPackBitsEncode(Bytes{0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A}),
            (Bytes{0xFE, 0xAA, 0x02, 0x80, 0x00, 0x2A}));
  EXPECT_EQ(imgPackBitsEncode(Bytes{1, 2, 2, 3}), (Bytes{0x03, 1, 2, 2, 3}));
  EXPECT_EQ(imgPackBitsEncode(Bytes(300, 7)), (Bytes{0x81, 7, 0x81, 7, 0xD5, 7}));
}

TEST(TiffCodecs, PackBitsStripsAreReadByLibtiff) {
  test::TempWorkspace workspace;
  constexpr int width = 200, height = 3;
  std::string pgm = fmt::format("P5\n{} {}\n255\n", width, height);
  Bytes strip;
  for (int r = 0; r < height; ++r) {
    Bytes row(width);
    for (int c = 0; c < width; ++c)
      row[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(r == 1 ? c / 3 : (c * r) % 7);
    pgm.append(row.begin(), row.end());
    const Bytes coded = imgPackBitsEncode(row);
    strip.insert(strip.end(), coded.begin(), coded.end());
  }
  test::write_file("g.pgm", pgm);
  const auto made = test::run_program(
      {"sh", "-c", "pnmtotiff g.pgm > p.tif && tiffcp -c packbits -r 3 p.tif g.tif"});
  ASSERT_EQ(made.status, 0) << made;
  // Put our strip in place of pnmtotiff's at the end of the file and point the directory at it.
  std::string file = test::read_file("g.tif");
  const auto offset = file.size();
  file.append(strip.begin(), strip.end());
  test::write_file("ours.tif", file);
  const auto patched = test::run_program(
      {"sh", "-c",
       fmt::format("tiffset -s 273 1 {} ours.tif && tiffset -s 279 1 {} ours.tif && "
                   "tifftopnm ours.tif > ours.pgm",
                   offset, strip.size())});
  ASSERT_EQ(patched.status, 0) << patched;
  EXPECT_EQ(test::read_file("ours.pgm"), pgm);
}

}  // namespace
}  // namespace zor::images
