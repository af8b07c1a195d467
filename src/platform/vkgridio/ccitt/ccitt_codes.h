// The code words of facsimile coding (ITU-T T.4 and T.6): the modified Huffman run-length codes
// of white and black runs and the mode codes of two-dimensional coding, with a bit reader that
// takes them from a byte string, most significant bit first.
//
//   CcittBits bits(strip);
//   const auto run = read_run(bits, CcittColour::white);   // one run: make-up codes and a terminator
//   const auto mode = read_mode(bits);
//
// Every read answers nothing for a bit pattern that is no code and for a code that runs past the
// end of the input, so that damaged data ends a row rather than the program.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace zor::gridio {

enum class CcittColour : std::uint8_t { white = 0, black = 1 };

[[nodiscard]] constexpr CcittColour other(CcittColour c) {
  return c == CcittColour::white ? CcittColour::black : CcittColour::white;
}

/// A position in a byte string, counted in bits.
class CcittBits {
 public:
  explicit CcittBits(std::span<const std::uint8_t> bytes = {}) : bytes_(bytes) {}
  /// The next `count` (at most 24) bits as a number, zeros past the end; the position stays.
  [[nodiscard]] std::uint32_t peek(int count) const;
  void skip(int count) { position_ += static_cast<std::uint64_t>(count); }
  [[nodiscard]] std::uint64_t left() const {
    const std::uint64_t total = std::uint64_t{bytes_.size()} * 8;
    return position_ < total ? total - position_ : 0;
  }
  /// Moves to the start of the next byte unless already at one.
  void align() { position_ = (position_ + 7) / 8 * 8; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t position_ = 0;
};

/// The length of one run of `colour`: make-up codes up to and including a terminating code.
/// Nothing when the bits are no run code or the run exceeds `limit`.
[[nodiscard]] std::optional<std::int32_t> read_run(CcittBits& bits, CcittColour colour,
                                                   std::int32_t limit);

/// The coding modes of two-dimensional coding; vertical modes carry the offset of a1 from b1.
enum class CcittMode : std::uint8_t { pass, horizontal, vertical };
struct CcittModeCode {
  CcittMode mode = CcittMode::pass;
  std::int32_t offset = 0;  ///< a1 - b1, from -3 to 3, for vertical modes
};
/// The next mode code; nothing for the extension codes, end-of-line codes and damaged bits.
[[nodiscard]] std::optional<CcittModeCode> read_mode(CcittBits& bits);

}  // namespace zor::gridio
