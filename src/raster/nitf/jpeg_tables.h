// The tables a NITF JPEG stream may leave out: the luminance Huffman tables of ITU-T T.81
// Annex K (K.3 and K.5) and the five default quantisation tables chosen by COMRAT, in zigzag
// order.
#pragma once

#include <array>
#include <cstdint>

namespace zor::raster::nitf {

/// Counts of codes of lengths 1 to 16, then the values.
inline constexpr std::array<std::uint8_t, 16> dc_bits = {0, 1, 5, 1, 1, 1, 1, 1,
                                                         1, 0, 0, 0, 0, 0, 0, 0};
inline constexpr std::array<std::uint8_t, 12> dc_values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
inline constexpr std::array<std::uint8_t, 16> ac_bits = {0, 2, 1, 3, 3, 2, 4, 3,
                                                         5, 5, 4, 4, 0, 0, 1, 125};
inline constexpr std::array<std::uint8_t, 162> ac_values = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
    0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52,
    0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25,
    0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
    0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
    0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6,
    0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3,
    0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8,
    0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

constexpr int code_count(const std::array<std::uint8_t, 16>& bits) {
  int count = 0;
  for (const auto length : bits)
    count += length;
  return count;
}
static_assert(std::size_t(code_count(dc_bits)) == dc_values.size());
static_assert(std::size_t(code_count(ac_bits)) == ac_values.size());

/// By COMRAT digit 1 to 5, in zigzag order.
inline constexpr std::array<std::array<std::uint8_t, 64>, 5> default_quantisation = {{
    {8,   72,  72,  72,  72,  72,  72,  72,  72,  72,  78,  74,  76,  74,  78,  89,
     81,  84,  84,  81,  89,  106, 93,  94,  99,  94,  93,  106, 129, 111, 108, 116,
     116, 108, 111, 129, 135, 128, 136, 145, 136, 128, 135, 155, 160, 177, 177, 160,
     155, 193, 213, 228, 213, 193, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
    {8,  36, 36,  36,  36,  36, 36,  36,  36,  36,  39,  37,  38,  37,  39,  45,
     41, 42, 42,  41,  45,  53, 47,  47,  50,  47,  47,  53,  65,  56,  54,  59,
     59, 54, 56,  65,  68,  64, 69,  73,  69,  64,  68,  78,  81,  89,  89,  81,
     78, 98, 108, 115, 108, 98, 130, 144, 144, 130, 178, 190, 178, 243, 243, 255},
    {8,  10, 10, 10, 10, 10, 10, 10, 10, 10, 11, 10, 11, 10, 11, 13, 11, 12, 12, 11, 13, 15,
     13, 13, 14, 13, 13, 15, 18, 16, 15, 16, 16, 15, 16, 18, 19, 18, 19, 21, 19, 18, 19, 22,
     23, 25, 25, 23, 22, 27, 30, 32, 30, 27, 36, 40, 40, 36, 50, 53, 50, 68, 68, 91},
    {8,  7,  7,  7,  7,  7,  7,  7,  7,  7,  8,  7,  8,  7,  8,  9,  8,  8,  8,  8,  9,  11,
     9,  9,  10, 9,  9,  11, 13, 11, 11, 12, 12, 11, 11, 13, 14, 13, 14, 15, 14, 13, 14, 16,
     16, 18, 18, 16, 16, 20, 22, 23, 22, 20, 26, 29, 29, 26, 36, 38, 36, 49, 49, 65},
    {4, 4,  4,  4, 4, 4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  5,  5,  5,  5,  5, 5, 6,
     5, 5,  6,  5, 5, 6,  7,  6,  6,  6,  6,  6,  6,  7,  8,  7,  8,  8,  8,  7, 8, 9,
     9, 10, 10, 9, 9, 11, 12, 13, 12, 11, 14, 16, 16, 14, 20, 21, 20, 27, 27, 36},
}};

}  // namespace zor::raster::nitf
