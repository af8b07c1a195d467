/*
 * Decodes run lengths and mode codes by table lookup instead of bit by bit. The code words are
 * listed as text and expanded once into tables indexed by the next 13 or 7 bits of input. read_run
 * and read_mode peek that many bits, look up value and length, and skip just the length found, so
 * the reader ends up right behind the code. A reader must be at the start of a code when either is
 * called, and a failed read does not move it back to where it began.
 */
#include "platform/vkgridio/ccitt/ccitt_codes.h"

#include <array>
#include <string_view>

namespace zor::gridio {
namespace {

// One code word, written as the characters 0 and 1 in the order in which the bits arrive. Keeping
// it as text preserves leading zeros, which count towards the length.
struct Code {
  std::string_view bits;
  std::int16_t value;
};

// Terminating codes 0 to 63 and make-up codes 64 to 1728 of white runs (T.4, tables 2 and 3).
constexpr std::array<Code, 91> white_codes{{
    {"00110101", 0},     {"000111", 1},       {"0111", 2},         {"1000", 3},
    {"1011", 4},         {"1100", 5},         {"1110", 6},         {"1111", 7},
    {"10011", 8},        {"10100", 9},        {"00111", 10},       {"01000", 11},
    {"001000", 12},      {"000011", 13},      {"110100", 14},      {"110101", 15},
    {"101010", 16},      {"101011", 17},      {"0100111", 18},     {"0001100", 19},
    {"0001000", 20},     {"0010111", 21},     {"0000011", 22},     {"0000100", 23},
    {"0101000", 24},     {"0101011", 25},     {"0010011", 26},     {"0100100", 27},
    {"0011000", 28},     {"00000010", 29},    {"00000011", 30},    {"00011010", 31},
    {"00011011", 32},    {"00010010", 33},    {"00010011", 34},    {"00010100", 35},
    {"00010101", 36},    {"00010110", 37},    {"00010111", 38},    {"00101000", 39},
    {"00101001", 40},    {"00101010", 41},    {"00101011", 42},    {"00101100", 43},
    {"00101101", 44},    {"00000100", 45},    {"00000101", 46},    {"00001010", 47},
    {"00001011", 48},    {"01010010", 49},    {"01010011", 50},    {"01010100", 51},
    {"01010101", 52},    {"00100100", 53},    {"00100101", 54},    {"01011000", 55},
    {"01011001", 56},    {"01011010", 57},    {"01011011", 58},    {"01001010", 59},
    {"01001011", 60},    {"00110010", 61},    {"00110011", 62},    {"00110100", 63},
    {"11011", 64},       {"10010", 128},      {"010111", 192},     {"0110111", 256},
    {"00110110", 320},   {"00110111", 384},   {"01100100", 448},   {"01100101", 512},
    {"01101000", 576},   {"01100111", 640},   {"011001100", 704},  {"011001101", 768},
    {"011010010", 832},  {"011010011", 896},  {"011010100", 960},  {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280},
    {"011011010", 1344}, {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536},
    {"010011010", 1600}, {"011000", 1664},    {"010011011", 1728},
}};

// The same for black runs.
constexpr std::array<Code, 91> black_codes{{
    {"0000110111", 0},
    {"010", 1},
    {"11", 2},
    {"10", 3},
    {"011", 4},
    {"0011", 5},
    {"0010", 6},
    {"00011", 7},
    {"000101", 8},
    {"000100", 9},
    {"0000100", 10},
    {"0000101", 11},
    {"0000111", 12},
    {"00000100", 13},
    {"00000111", 14},
    {"000011000", 15},
    {"0000010111", 16},
    {"0000011000", 17},
    {"0000001000", 18},
    {"00001100111", 19},
    {"00001101000", 20},
    {"00001101100", 21},
    {"00000110111", 22},
    {"00000101000", 23},
    {"00000010111", 24},
    {"00000011000", 25},
    {"000011001010", 26},
    {"000011001011", 27},
    {"000011001100", 28},
    {"000011001101", 29},
    {"000001101000", 30},
    {"000001101001", 31},
    {"000001101010", 32},
    {"000001101011", 33},
    {"000011010010", 34},
    {"000011010011", 35},
    {"000011010100", 36},
    {"000011010101", 37},
    {"000011010110", 38},
    {"000011010111", 39},
    {"000001101100", 40},
    {"000001101101", 41},
    {"000011011010", 42},
    {"000011011011", 43},
    {"000001010100", 44},
    {"000001010101", 45},
    {"000001010110", 46},
    {"000001010111", 47},
    {"000001100100", 48},
    {"000001100101", 49},
    {"000001010010", 50},
    {"000001010011", 51},
    {"000000100100", 52},
    {"000000110111", 53},
    {"000000111000", 54},
    {"000000100111", 55},
    {"000000101000", 56},
    {"000001011000", 57},
    {"000001011001", 58},
    {"000000101011", 59},
    {"000000101100", 60},
    {"000001011010", 61},
    {"000001100110", 62},
    {"000001100111", 63},
    {"0000001111", 64},
    {"000011001000", 128},
    {"000011001001", 192},
    {"000001011011", 256},
    {"000000110011", 320},
    {"000000110100", 384},
    {"000000110101", 448},
    {"0000001101100", 512},
    {"0000001101101", 576},
    {"0000001001010", 640},
    {"0000001001011", 704},
    {"0000001001100", 768},
    {"0000001001101", 832},
    {"0000001110010", 896},
    {"0000001110011", 960},
    {"0000001110100", 1024},
    {"0000001110101", 1088},
    {"0000001110110", 1152},
    {"0000001110111", 1216},
    {"0000001010010", 1280},
    {"0000001010011", 1344},
    {"0000001010100", 1408},
    {"0000001010101", 1472},
    {"0000001011010", 1536},
    {"0000001011011", 1600},
    {"0000001100100", 1664},
    {"0000001100101", 1728},
}};

// Make-up codes 1792 to 2560, shared by both colours (T.4, table 4).
constexpr std::array<Code, 13> extended_codes{{
    {"00000001000", 1792},
    {"00000001100", 1856},
    {"00000001101", 1920},
    {"000000010010", 1984},
    {"000000010011", 2048},
    {"000000010100", 2112},
    {"000000010101", 2176},
    {"000000010110", 2240},
    {"000000010111", 2304},
    {"000000011100", 2368},
    {"000000011101", 2432},
    {"000000011110", 2496},
    {"000000011111", 2560},
}};

// Two-dimensional mode codes (T.4, table 5); the value is the vertical offset, or one of the two
// markers below.
constexpr std::int16_t pass_mark = 100;
// Both markers lie outside -3 to 3, so they cannot be mistaken for a vertical offset in the same
// field.
constexpr std::int16_t horizontal_mark = 101;
constexpr std::array<Code, 9> mode_codes{{
    {"0001", pass_mark},
    {"001", horizontal_mark},
    {"1", 0},
    {"011", 1},
    {"000011", 2},
    {"0000011", 3},
    {"010", -1},
    {"000010", -2},
    {"0000010", -3},
}};

// The length of the longest run code, a black make-up code such as the one for 512. The longest
// mode code has 7 bits. A longer code added to a list needs a larger number here, or the shift in
// enter goes negative.
constexpr int run_peek_bits = 13;
constexpr int mode_peek_bits = 7;

/// What a prefix of `Bits` bits decodes to: the code's value and length, length 0 for none.
struct Decoded {
  std::int16_t value = 0;
  // Entries that enter never fills keep length 0, which the readers take as "no code".
  std::uint8_t length = 0;
};
template <int Bits>
using PeekTable = std::array<Decoded, std::size_t{1} << Bits>;

// Stores each code under every index that begins with its bits. With 7 bits, "011" has 4 free bits
// and prefix 3, so it fills entries 48 to 63 with value 1 and length 3. No code is the beginning
// of another in the same table, so entries do not overwrite each other.
template <int Bits>
void enter(PeekTable<Bits>& table, std::span<const Code> codes) {
  for (const Code& code : codes) {
    std::uint32_t prefix = 0;
    for (const char bit : code.bits)
      prefix = prefix * 2 + (bit == '1' ? 1U : 0U);
    const int free_bits = Bits - static_cast<int>(code.bits.size());
    const std::uint32_t first = prefix << free_bits;
    for (std::uint32_t k = 0; k < (1U << free_bits); ++k)
      table[first + k] = {code.value, static_cast<std::uint8_t>(code.bits.size())};
  }
}

// The extended make-up codes go into both run tables, so a lookup needs no second table for runs
// of 1792 and more.
struct Tables {
  PeekTable<run_peek_bits> white{}, black{};
  PeekTable<mode_peek_bits> modes{};
  Tables() {
    enter<run_peek_bits>(white, white_codes);
    enter<run_peek_bits>(white, extended_codes);
    enter<run_peek_bits>(black, black_codes);
    enter<run_peek_bits>(black, extended_codes);
    enter<mode_peek_bits>(modes, mode_codes);
  }
};

const Tables& tables() {
  // Built on the first call, which C++ makes safe even when threads arrive together, and constant
  // afterwards.
  static const Tables built;
  return built;
}

// Values up to this one end a run; larger ones are make-up codes that another code must follow.
constexpr std::int16_t last_terminating = 63;

}  // namespace

std::uint32_t CcittBits::peek(int count) const {
  std::uint32_t value = 0;
  std::uint64_t byte = position_ / 8;
  int used = static_cast<int>(position_ % 8);
  int wanted = count;
  while (wanted > 0) {
    // Bytes past the end read as zeros, so a full-width peek near the end stays within the input.
    // Whether the code found was really there is for the caller to check against left().
    const std::uint32_t b = byte < bytes_.size() ? bytes_[byte] : 0;
    const int take = std::min(8 - used, wanted);
    // Takes the part of this byte still unread. At bit 5 with 6 bits wanted, the bytes 10110101
    // 11000000 give 101 first, then 110 from the top of the next byte, together 46.
    const std::uint32_t bits = (b >> (8 - used - take)) & ((1U << take) - 1);
    value = (value << take) | bits;
    wanted -= take;
    used = 0;
    ++byte;
  }
  return value;
}

std::optional<std::int32_t> read_run(CcittBits& bits, CcittColour colour, std::int32_t limit) {
  const auto& table = colour == CcittColour::white ? tables().white : tables().black;
  std::int32_t total = 0;
  for (;;) {
    const Decoded d = table[bits.peek(run_peek_bits)];
    // The second test refuses a code completed by the padding zeros. With a single 1 bit left, the
    // white lookup sees 1000 and finds a run of 3, but its length 4 exceeds the 1 bit left.
    if (d.length == 0 || d.length > bits.left()) return std::nullopt;
    bits.skip(d.length);
    // Make-up codes add up until a terminating code arrives: a white run of 200 is 010111 (192)
    // and 10011 (8). A run of exactly 64 still needs the terminating code for 0.
    total += d.value;
    // Checked after every code, so a long chain of make-up codes stops at the limit and cannot
    // keep growing the total.
    if (total > limit) return std::nullopt;
    if (d.value <= last_terminating) return total;
  }
}

std::optional<CcittModeCode> read_mode(CcittBits& bits) {
  const Decoded d = tables().modes[bits.peek(mode_peek_bits)];
  if (d.length == 0 || d.length > bits.left()) return std::nullopt;
  bits.skip(d.length);
  // The markers must be sorted out first, because whatever remains is returned as a vertical
  // offset.
  if (d.value == pass_mark) return CcittModeCode{CcittMode::pass, 0};
  if (d.value == horizontal_mark) return CcittModeCode{CcittMode::horizontal, 0};
  return CcittModeCode{CcittMode::vertical, d.value};
}

}  // namespace zor::gridio
