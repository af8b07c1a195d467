#include "display/text/font_files.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/state.h"
#include "display/kernel/unit_io.h"
#include "display/text/fonts/stroke_store.h"

namespace zor::drawing::text {
namespace {

namespace number {
constexpr int write_font = 30;
constexpr int new_file = 176;
}  // namespace number

constexpr std::int32_t record_words = 20;
constexpr std::int32_t missing_character = 31811;

using Name = std::array<std::int32_t, 6>;

Name upper_name(std::string_view name) {
  Name codes{};
  TXTARR(6, name, codes);
  for (std::int32_t& c : codes) {
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  }
  return codes;
}

std::string name_text(const Name& codes) {
  std::string text;
  for (const std::int32_t c : codes)
    text.push_back(static_cast<char>(c));
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string{} : text.substr(0, last + 1);
}

int first_closed_unit() {
  for (int unit = 1; unit <= unit_count; ++unit) {
    if (!unit_open(unit)) return unit;
  }
  return 0;
}

int unit_named(const Name& name) {
  for (int unit = 1; unit <= unit_count; ++unit) {
    if (unit_open(unit) && unit_name(unit) == name) return unit;
  }
  return 0;
}

/// The words of a font file through a buffer of one record.
class FileWords {
 public:
  explicit FileWords(int unit) : unit_(unit) {}

  /// Word `w` (from 1) of the file.
  [[nodiscard]] std::optional<std::int32_t> get(std::int64_t w) {
    if (!hold(w)) return std::nullopt;
    return whole(buffer_[index(w)]);
  }
  /// Sets word `w`; false after a failed read or write.
  bool set(std::int64_t w, std::int32_t value) {
    if (!hold(w)) return false;
    buffer_[index(w)] = static_cast<float>(value);
    dirty_ = true;
    return true;
  }
  bool flush() {
    if (!dirty_) return true;
    dirty_ = false;
    return UIOWRB(unit_, held_, buffer_);
  }

 private:
  static std::size_t index(std::int64_t w) { return static_cast<std::size_t>((w - 1) % 20); }
  bool hold(std::int64_t w) {
    if (w < 1 || w > std::int64_t{record_words} * std::numeric_limits<std::int32_t>::max() / 2) {
      return false;
    }
    const auto record = static_cast<std::int32_t>((w - 1) / record_words + 1);
    if (record == held_) return true;
    // The unit holds all its records from the open on, zeros where nothing was written.
    if (!flush() || !UIORDB(unit_, record, buffer_)) return false;
    held_ = record;
    return true;
  }

  int unit_;
  std::array<float, record_words> buffer_{};
  std::int32_t held_ = 0;
  bool dirty_ = false;
};

/// Whether the file of an open unit begins with a font file's header: a directory of at least
/// one font that ends in its end mark, and a last word in use not before it.
bool font_header(int unit, std::int32_t records) {
  std::array<float, record_words> first{};
  if (!UIORDB(unit, 1, first)) return false;
  const std::int32_t directory_end = whole(first[0]);
  const std::int32_t last_used = whole(first[1]);
  if (directory_end < 4 || last_used < directory_end ||
      directory_end > std::int64_t{records} * record_words) {
    return false;
  }
  FileWords words(unit);
  const auto mark = words.get(directory_end);
  return mark && *mark == end_mark;
}

/// Opens `name` on `unit` for writing, refusing (routine, error) when it exists and holds no
/// font file; whether it is open.
bool open_font_file(int unit, const Name& name, std::int32_t records, int routine, int error) {
  const std::string text = name_text(name);
  const std::int32_t kept = IERRNM(1);
  UIO(unit, text, UnitMode::read, records, record_words);
  const bool existed = unit_open(unit);
  const bool usable = existed && font_header(unit, records);
  if (existed) UIOCLS(unit, 0);
  kernel().error_word = kept;
  if (existed && !usable) {
    refuse(routine, error);
    return false;
  }
  UIO(unit, text, UnitMode::update, records, record_words);
  return unit_open(unit) && IERRNM(0) == 0;
}

/// The font block of `font` in the store when it is whole; the error number otherwise.
struct StoreFont {
  std::int32_t block = 0;
  int error = 0;
};
StoreFont store_font(std::int32_t font) {
  if (font < 0 || font > store_word(0)) return {0, 3};
  if (store_word(store_word(1)) != end_mark) return {0, 31};
  const std::int32_t block = font_block_of(font);
  if (block == 0) return {0, 21};
  if (store_word(block + font_block::slot) != font) return {0, 22};
  if (store_word(store_word(block)) != end_mark) return {0, 32};
  return {block, 0};
}

/// Copies the characters of the font in `block` from file word `at` on; the last word written,
/// or nothing after an error.
std::optional<std::int64_t> write_characters(FileWords& file, std::int32_t font, std::int32_t block,
                                             std::int64_t table, std::int64_t at) {
  const std::int32_t first = store_word(block + font_block::first_code);
  const std::int32_t last = store_word(block + font_block::last_code);
  std::int64_t written = at - 1;
  for (std::int32_t code = first; code <= last; ++code) {
    const std::int32_t q = TXTPAG(code, font);
    if (q == 0) {
      if (IERRNM(0) != missing_character) return std::nullopt;
      static_cast<void>(IERRNM(1));
      continue;
    }
    const std::int32_t end = store_word(q);
    if (end <= q || store_word(end) != end_mark) {
      refuse(number::write_font, 33);
      return std::nullopt;
    }
    const std::int64_t x = written + 1;
    if (!file.set(table + (code - first), static_cast<std::int32_t>(x)) ||
        !file.set(x, static_cast<std::int32_t>(x + end - q))) {
      return std::nullopt;
    }
    for (std::int32_t i = q + 1; i <= end; ++i) {
      if (!file.set(x + (i - q), store_word(i))) return std::nullopt;
    }
    written = x + end - q;
  }
  return written;
}

/// Writes the font block and its characters behind the file's last word; false after an error.
bool append_font(int unit, std::int32_t font, std::int32_t block, std::int32_t number) {
  FileWords file(unit);
  const auto directory_end = file.get(1);
  const auto last_used = file.get(2);
  if (!directory_end || !last_used) return false;
  if (number < 0 || *directory_end < std::int64_t{number} + 4) {
    refuse(number::write_font, 4);
    return false;
  }
  const std::int32_t first = store_word(block + font_block::first_code);
  const std::int32_t last = store_word(block + font_block::last_code);
  const std::int64_t n = std::int64_t{last} - first + 1;
  const std::int64_t s = std::int64_t{*last_used} + 1;
  std::vector<std::int32_t> head{static_cast<std::int32_t>(s + 9 + n), number, 0};
  for (std::int32_t i = 0; i < 4; ++i)
    head.push_back(store_word(block + font_block::cell + i));
  head.insert(head.end(), {first, last});
  bool ok = true;
  for (std::size_t i = 0; ok && i < head.size(); ++i)
    ok = file.set(s + static_cast<std::int64_t>(i), head[i]);
  for (std::int64_t i = 0; ok && i < n; ++i)
    ok = file.set(s + 9 + i, 0);
  ok = ok && file.set(s + 9 + n, end_mark);
  if (!ok) return false;
  // The directory names the block only once the whole font is in the file, so a font cut short
  // by a failure is none that the file holds.
  const auto written = write_characters(file, font, block, s + 9, s + 10 + n);
  if (!written || !file.set(std::int64_t{number} + 3, static_cast<std::int32_t>(s)) ||
      !file.set(2, static_cast<std::int32_t>(std::max(*written, s + 9 + n)))) {
    return false;
  }
  return file.flush();
}

}  // namespace

void INIFIL(std::string_view name, std::int32_t records, std::int32_t top) {
  const Name codes = upper_name(name);
  const std::array<std::int32_t, 8> recorded{codes[0], codes[1], codes[2], codes[3],
                                             codes[4], codes[5], records,  top};
  EntryStep step(number::new_file, recorded, {});
  if (top < 0 || records < 1 || std::int64_t{top} + 4 > std::int64_t{records} * record_words) {
    return refuse(number::new_file, error::out_of_range);
  }
  const int unit = first_closed_unit();
  if (unit == 0) return refuse(number::new_file, error::unusable);
  static_cast<void>(IERRNM(1));
  if (!open_font_file(unit, codes, records, number::new_file, error::out_of_range)) return;
  FileWords file(unit);
  bool ok = file.set(1, top + 4) && file.set(2, top + 4);
  for (std::int32_t w = 3; ok && w <= top + 3; ++w)
    ok = file.set(w, 0);
  ok = ok && file.set(std::int64_t{top} + 4, end_mark);
  static_cast<void>(ok && file.flush());
}

void WTFONT(std::string_view name, std::int32_t records, std::int32_t font, std::int32_t number) {
  const Name codes = upper_name(name);
  const std::array<std::int32_t, 9> recorded{codes[0], codes[1], codes[2], codes[3], codes[4],
                                             codes[5], records,  font,     number};
  EntryStep step(number::write_font, recorded, {});
  const StoreFont checked = store_font(font);
  if (checked.error != 0) return refuse(number::write_font, checked.error);
  const std::int32_t kept = IERRNM(1);
  int unit = unit_named(codes);
  if (unit == 0) {
    unit = first_closed_unit();
    if (unit == 0) return refuse(number::write_font, 23);
    if (!open_font_file(unit, codes, records, number::write_font, 4)) return;
  }
  if (append_font(unit, font, checked.block, number) && IERRNM(0) == 0) {
    kernel().error_word = kept;
  }
}

}  // namespace zor::drawing::text
