/*
 * Turns a numeric error word into a fixed-width text line and answers enquiries about a unit.
 * REPORT finds or opens the error file, has the word split into routine and error, and follows the
 * file's packed entries to the text through a reader that holds one record at a time. The pending
 * error word is taken at the start and put back after the file work, so a finished report leaves
 * it as it was. A unit opened for the report is closed again; one found open stays open.
 */
#include "display/kernel/error_report.h"

#include <algorithm>
#include <vector>

#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/state.h"
#include "display/kernel/unit_io.h"

namespace zor::drawing {
namespace {

constexpr int report_routine = 161;
constexpr int enquiry_routine = 207;
constexpr int plain_routines = 320;
constexpr std::size_t line_length = 80;
constexpr int error_file_units = 8;
constexpr std::int32_t error_file_records = 3000;
constexpr std::int32_t record_words = 20;
constexpr std::int32_t longest_message = 36;
constexpr std::string_view not_found = "CAN'T FIND THIS ERROR";
constexpr std::array<std::int32_t, 6> error_file_name{'V', 'G', 'K', 'E', 'R', 'R'};

/// The error file's words through the unit it is open on.
class ErrorFile {
 public:
  explicit ErrorFile(int unit) : unit_(unit) {}
  /// Word `index` (1 to 20) of record `record`; nothing when it cannot be read.
  std::optional<std::int32_t> word(std::int64_t record, std::int64_t index) {
    // Record numbers also come from the file's own contents, so a bad one ends the lookup here
    // instead of reaching the read.
    if (record < 1 || record > error_file_records || index < 1 || index > record_words) {
      return std::nullopt;
    }
    if (record != held_) {
      if (!UIORDB(unit_, static_cast<std::int32_t>(record), buffer_)) return std::nullopt;
      held_ = static_cast<std::int32_t>(record);
    }
    return whole(buffer_[static_cast<std::size_t>(index - 1)]);
  }
  /// Word `n` (from 1) counted from word 1 of record `record`.
  std::optional<std::int32_t> counted(std::int64_t record, std::int64_t n) {
    // Counting runs on into later records: n = 21 gives word 1 of the next record. Without the
    // test on n, n = -19 would land on word 1 of the record before.
    return n < 1 ? std::nullopt : word(record + (n - 1) / record_words, (n - 1) % record_words + 1);
  }

 private:
  int unit_;
  std::array<float, record_words> buffer_{};
  std::int32_t held_ = 0;
};

/// The message of (routine p, raw error q) from the file; nothing when it holds none.
std::optional<std::string> message_of(ErrorFile& file, std::int32_t p, std::int32_t q) {
  const auto list = file.word((p - 1) / record_words + 1, (p - 1) % record_words + 1);
  if (!list) return std::nullopt;
  const auto count = file.word(*list, 1);
  if (!count || *count < 0) return std::nullopt;
  for (std::int32_t i = 1; i <= *count; ++i) {
    const auto entry = file.counted(*list, i + 1);
    if (!entry) return std::nullopt;
    // An entry is start * 5000 + error * 50 + length: 210162 has start 42, error 3 and length 12.
    // The length counts words of two characters, not characters.
    if ((*entry % 5000) / 50 != q) continue;
    // An entry longer than the line holds is cut at the line's end.
    const std::int32_t length = std::min(*entry % 50, longest_message);
    std::string text;
    for (std::int32_t w = 0; w < length; ++w) {
      const auto pair = file.counted(*list, std::int64_t{*entry / 5000} + w);
      if (!pair) return std::nullopt;
      // The first character is the high part: 11079 / 128 = 86 ('V') and 11079 % 128 = 71 ('G').
      text.push_back(static_cast<char>((*pair / 128) & 0x7F));
      text.push_back(static_cast<char>((*pair % 128) & 0x7F));
    }
    return text;
  }
  return std::nullopt;
}

/// The unit the error file is read on and whether it was opened here; unit 0 when none is free.
struct ErrorUnit {
  int unit = 0;
  bool opened = false;
};
ErrorUnit error_unit() {
  // The units are searched for the open file before a free one is taken; in a single pass a closed
  // unit with a lower number would win.
  for (int unit = 1; unit <= error_file_units; ++unit) {
    if (unit_open(unit) && unit_name(unit) == error_file_name) return {unit, false};
  }
  for (int unit = 1; unit <= error_file_units; ++unit) {
    if (!unit_open(unit)) {
      UIO(unit, "VGKERR", UnitMode::read, error_file_records, record_words);
      static_cast<void>(IERRNM(1));
      return {unit, unit_open(unit)};
    }
  }
  return {};
}

std::string message(std::int32_t word, ErrorUnit& file) {
  const std::int32_t p = word / 100;
  const std::int32_t q = word % 100;
  // Word 2598 splits into p = 25 and q = 98, which means routine 345 and error 48. The file is
  // still searched by p and q as split.
  const std::int32_t routine = q > 49 ? p + plain_routines : p;
  const std::int32_t error = q > 49 ? q - 50 : q;
  if (word <= 0 || p > plain_routines) return std::string(not_found);
  if (error == 48 || error == 49) {
    return "ROUTINE #" + INTARR(routine, 4) + (error == 48 ? " NOT SYSGENED  " : " DOES NOT EXIST");
  }
  if (!unit_open(file.unit)) return "CAN'T OPEN THE ERROR FILE";
  ErrorFile words(file.unit);
  return message_of(words, p, q).value_or(std::string(not_found));
}

}  // namespace

std::optional<std::string> REPORT(std::int32_t word) {
  const std::int32_t kept = IERRNM(1);
  ErrorUnit file;
  // For a word of 0 or less the message needs no file, so the report works even when no unit is
  // free.
  if (word > 0) {
    file = error_unit();
    if (file.unit == 0) {
      refuse(report_routine, error::unusable);
      return std::nullopt;
    }
  }
  std::string number = INTARR(word, 5);
  std::replace(number.begin(), number.end(), ' ', '0');
  std::string line = number + "   " + message(word, file);
  line.resize(line_length, ' ');
  if (file.opened) UIOCLS(file.unit, 0);
  static_cast<void>(IERRNM(1));
  kernel().error_word = kept;
  return line;
}

std::optional<std::array<std::int32_t, 12>> HFENQ(std::int32_t unit) {
  if (unit < 1 || unit > unit_count) {
    refuse(enquiry_routine, error::out_of_range);
    return std::nullopt;
  }
  std::array<std::int32_t, 12> answer{};
  const UnitFacts facts = unit_facts(unit);
  answer[0] = unit_open(unit) ? -1 : 0;
  answer[1] = unit + 20;
  const auto name = unit_name(unit);
  std::copy(name.begin(), name.end(), answer.begin() + 2);
  answer[8] = facts.mode;
  answer[9] = facts.position;
  answer[10] = facts.records;
  answer[11] = facts.record_words;
  return answer;
}

}  // namespace zor::drawing
