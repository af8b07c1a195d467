// The two byte-oriented compressions of TIFF strips: PackBits (compression 32773) and LZW
// (compression 5, codes most significant bit first, the code width growing one code early).
// Each decodes one strip's bytes into a buffer of the strip's decoded size.
//
//   LzwDecoder lzw;
//   if (imgLzwPrepare(lzw, decoded.size()) == -1) fail;
//   const auto count = imgLzwDecode(lzw, strip, decoded);   // -1 for a damaged stream
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zor::images {

/// The room PackBits output may fill, set at open to the decoded strip size, and what the last
/// decoding wrote.
struct PackBitsRoom {
  std::int64_t room = 0;
  std::int64_t written = 0;
};
std::int64_t imgPackBitsRoom(PackBitsRoom& state, std::int64_t size);
/// Decodes all of `input` into `output`, noting the bytes written; 0, or -1 with "PackBitsDecode
/// Error: Strip Buffer Overrun\n" when it would write past the room, or when a header asks for
/// bytes the input does not hold.
[[nodiscard]] int imgPackBitsDecode(PackBitsRoom& state, std::span<const std::uint8_t> input,
                                    std::span<std::uint8_t> output);
/// Encodes `input`; the output, at most n + n / 128 + 1 bytes.
[[nodiscard]] std::vector<std::uint8_t> imgPackBitsEncode(std::span<const std::uint8_t> input);

/// The LZW code table and the stack that turns a code's string around.
struct LzwDecoder {
  std::vector<std::int16_t> prefix;
  std::vector<std::uint8_t> suffix;
  std::vector<std::uint8_t> stack;
  std::int64_t outputLimit = 0;
};
/// Makes the table when there is none and sets the output limit; 0, or -1 when memory is short.
[[nodiscard]] int imgLzwPrepare(LzwDecoder& lzw, std::int64_t limit);
void imgLzwRelease(LzwDecoder& lzw);
/// Decodes the streams of `input` into `output` (at most the output limit); the number of bytes
/// written. Bytes beyond the limit are dropped. -1 when the first stream does not start with a
/// clear code, a code is not yet in the table, the first code after a clear is no single byte, or
/// the table would pass 4096 entries. Input that ends inside a code gives "END-OF-INFORMATION code
/// is missing\n" and what was decoded.
[[nodiscard]] std::int64_t imgLzwDecode(LzwDecoder& lzw, std::span<const std::uint8_t> input,
                                        std::span<std::uint8_t> output);

}  // namespace zor::images
