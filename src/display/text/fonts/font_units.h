// The kernel's numbered file units as the stroke fonts use them: sixteen units, each open on one
// file of fixed binary records of big-endian 32-bit reals, which callers see as host-order floats.
// Failures leave kernel error words of routines 205 (opening), 206 (closing) and 214 (reading).
//
//   UIO(3, "fnt005", UnitMode::read, 600, 20);
//   std::array<float, 20> record{};
//   UIORDB(3, 1, record);  ... UIOCLS(3, 0);
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zor::drawing::text {

inline constexpr int unit_count = 16;

/// 5: 80-byte records, the file created with zero records when missing; 6: an existing file of
/// records of the caller's length.
enum class UnitMode { update = 5, read = 6 };

/// Opens `unit` (1 to 16) on `name`, lower-cased; a name without "/" that is not in the current
/// directory is looked for among the installation's device files. At most `records` records of
/// `record_words` words are read.
void UIO(int unit, std::string_view name, UnitMode mode, std::int32_t records,
         std::int32_t record_words);
/// Reads record `record` (from 1) of an open unit into `words`, which holds the record length;
/// whether it was read.
bool UIORDB(int unit, std::int32_t record, std::span<float> words);
/// Closes `unit`, removing its file when `remove` is not 0.
void UIOCLS(int unit, int remove);

/// Whether `unit` is open, and the first six character codes of the name it was opened on.
[[nodiscard]] bool unit_open(int unit);
[[nodiscard]] std::array<std::int32_t, 6> unit_name(int unit);
/// The record length of an open unit, in words; 0 when closed.
[[nodiscard]] std::int32_t unit_record_words(int unit);

/// Every unit closed, for tests and the kernel's start.
void close_all_units();

/// The codes (0 to 255) of the first `n` characters of `text`, one a word; a negative count is
/// refused (18001) and copies nothing. Characters past the text count as blanks.
void TXTARR(std::int32_t n, std::string_view text, std::span<std::int32_t> codes);

}  // namespace zor::drawing::text
