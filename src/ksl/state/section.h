// Writing and reading one section of the macro environment in the argument file.
//
//   SectionWriter out;  out.word(count);  out.counted_text(name);  out.send();
//   const SectionReader in("End of SFILE (KSLRC3)");  const auto count = in.count();
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/bytes.h"

namespace zor::ksl {

/// Leaves room for every sum that is made of counts received.
inline constexpr std::int32_t largest_count = 1 << 30;

/// Gathers the words of a section, which go out in one piece.
class SectionWriter {
 public:
  /// An integer, a flag or an enumerator.
  template <class T>
  void word(T value) {
    ByteWriter(bytes_, std::endian::native).write(static_cast<std::int32_t>(value));
  }
  void words(std::span<const std::int32_t> values);
  void real(double value) { ByteWriter(bytes_, std::endian::native).write(value); }
  /// Cut or blank-filled to `width`, a multiple of four.
  void text(std::string_view text, std::size_t width);
  /// The length L, then L/4 + 1 words.
  void counted_text(std::string_view text);

  void send();

 private:
  std::string bytes_;
};

/// Whatever is missing or out of range ends the program with the section's own FATAL text.
class SectionReader {
 public:
  explicit SectionReader(std::string_view failure) : failure_(failure) {}

  [[nodiscard]] std::int32_t word() const;
  [[nodiscard]] std::int32_t word(std::int32_t least, std::int32_t greatest) const {
    return within(word(), least, greatest);
  }
  [[nodiscard]] std::int32_t count() const { return word(0, largest_count); }
  [[nodiscard]] bool flag() const { return word() != 0; }
  void words(std::span<std::int32_t> values) const;
  /// A finite number.
  [[nodiscard]] double real() const;
  /// With its trailing blanks.
  [[nodiscard]] std::string text(std::size_t width) const;
  [[nodiscard]] std::string counted_text() const;

  void require(bool condition) const;
  [[nodiscard]] std::int32_t within(std::int32_t value, std::int32_t least,
                                    std::int32_t greatest) const {
    require(value >= least && value <= greatest);
    return value;
  }

 private:
  std::string_view failure_;
};

/// An optional section opens with a word that says whether its content follows. The section's
/// `name` ("KSL", "SOURCE") goes into the trace.
void open_section(SectionWriter& out, std::string_view name, bool follows);
[[nodiscard]] bool section_follows(const SectionReader& in, std::string_view name);

/// A channel: records of `record_length` words each, laid end to end in `records`.
void MEMSND(std::span<const std::int32_t> records, std::size_t record_length);
/// Into `records`, whose storage serves again: a registry received anew costs no fresh memory.
void MEMRCV(std::vector<std::int32_t>& records, std::size_t record_length);
[[nodiscard]] inline std::vector<std::int32_t> MEMRCV(std::size_t record_length) {
  std::vector<std::int32_t> records;
  MEMRCV(records, record_length);
  return records;
}

/// A bit list: the numbers, from 1 and ascending, of the bits that are set. None received may
/// exceed `greatest`.
void BITSND(std::span<const std::int32_t> set_bits);
[[nodiscard]] std::vector<std::int32_t> BITRCV(std::int32_t greatest = largest_count);

}  // namespace zor::ksl
