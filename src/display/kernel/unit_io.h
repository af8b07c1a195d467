// The kernel's numbered file units: sixteen units, each open on one file in one of six modes:
// text records of 80 characters to read (1) or write (2), unformatted records of words to read (3)
// or write (4), and fixed binary records of big-endian 32-bit words, which callers see in host
// order, to read and write (5, 80-byte records, the file made with zero records when missing) or
// to read (6, records of the caller's length). Failures leave the kernel's error word of the
// routine (205 opening, 206 closing, 210 to 215 reading and writing, 304 the name). Beside them,
// the conversions between text, integers and arrays of one character an integer.
//
//   UIO(3, "fnt005", UnitMode::read, 600, 20);
//   std::array<float, 20> record{};
//   if (UIORDB(3, 1, record)) ...;  UIOCLS(3, 0);
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zor::drawing {

inline constexpr int unit_count = 16;

enum class UnitMode : std::int32_t {
  read_text = 1,
  write_text = 2,
  read_unformatted = 3,
  write_unformatted = 4,
  update = 5,
  read = 6,
};

/// Opens `unit` (1 to 16) on `name`, lower-cased. Modes 1, 3 and 6 look for a name without "/"
/// that is not here among the installation's device files. Modes 5 and 6 hold `records` records;
/// mode 6 records of `record_words` words. Mode 5 makes a missing file of `records` zero records,
/// at most 1,048,576 (20505 beyond).
void UIO(int unit, std::string_view name, UnitMode mode, std::int32_t records,
         std::int32_t record_words);
/// Closes `unit`, removing its file when `remove` is not 0.
void UIOCLS(int unit, int remove);

/// The next text record's first `n` characters (0 to 80); `end` at the end of the file, after
/// which every read fails (21023).
void UIORDT(int unit, std::int32_t n, std::string& text, bool& end);
/// Writes the first `n` characters (0 to 80) as one record, blank-padded to 80; 0 writes none.
void UIOWRT(int unit, std::int32_t n, std::string_view text);
/// The next unformatted record's first words (at most 20, the size of `words`); none skips one.
void UIORDU(int unit, std::span<std::int32_t> words, bool& end);
/// Writes the words as one unformatted record.
void UIOWRU(int unit, std::span<const std::int32_t> words);
/// Record `record` (from 1) of a binary unit into `words`, which holds its record length.
bool UIORDB(int unit, std::int32_t record, std::span<float> words);
/// Writes record `record` of a mode-5 unit.
bool UIOWRB(int unit, std::int32_t record, std::span<const float> words);

/// Checks the unit's short name, its first six characters: a letter first, then digits, letters
/// or blanks up to the end; and no other open unit of the same six characters.
bool UIONAM(int unit, std::string_view name);

[[nodiscard]] bool unit_open(int unit);
/// The first six character codes of the name the unit was opened on.
[[nodiscard]] std::array<std::int32_t, 6> unit_name(int unit);
[[nodiscard]] std::int32_t unit_record_words(int unit);
/// What the unit table holds of an open unit; all zero for a closed one.
struct UnitFacts {
  std::int32_t mode = 0;
  std::int32_t position = 0;  ///< The next record, 0 after the end of the file.
  std::int32_t records = 0;   ///< The record count it was opened with.
  std::int32_t record_words = 0;
};
[[nodiscard]] UnitFacts unit_facts(int unit);
/// Whether the unit is open on a binary channel (modes 5 and 6).
[[nodiscard]] bool unit_binary(int unit);
/// Every unit closed, its binary channel and name cleared.
void close_all_units();

/// `value` right-justified in |`width`| characters; all "*" and warning 31121 when it does not fit.
[[nodiscard]] std::string INTARR(std::int32_t value, std::int32_t width);
struct ParsedInteger {
  std::int32_t value = 0;
  std::int32_t stop = 0;  ///< The position (from 1) of a character that stopped the scan early.
};
/// A signed decimal integer of the first `n` (1 to 25) characters, leading blanks skipped.
[[nodiscard]] ParsedInteger ARRINT(std::int32_t n, std::string_view characters);
/// The codes (0 to 255) of the first `n` characters, one a word; characters past the text count
/// as blanks; a negative count is refused (18001).
void TXTARR(std::int32_t n, std::string_view text, std::span<std::int32_t> codes);
/// The low bytes of the first `n` words; a negative count is refused (18101).
[[nodiscard]] std::string ARRTXT(std::int32_t n, std::span<const std::int32_t> codes);

/// The unit layer's start: the kernel's limits, every unit closed, the base library's callbacks
/// 80 and 81 registered, and the asynchronous display opened.
void UIOINI();
/// Callback 80: the asynchronous display is there.
void UIOC80();
/// Opens the asynchronous display of `name` through the device query; a failure is said
/// ("Cannot open async display %1%.", /dev/tty for a blank name) and is no error of the kernel.
void UIOSUP(std::string_view name);
/// Registers callbacks 80 and 81; 0.
[[nodiscard]] std::int32_t UIOREG();
[[nodiscard]] std::int32_t uio_register_callbacks();
/// Whether the asynchronous display is open.
[[nodiscard]] bool async_display_open();

/// Callback 81: a current device in graphics mode is sent control request 9 and its buffer.
void VGKC81();

}  // namespace zor::drawing
