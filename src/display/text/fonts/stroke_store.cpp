#include "display/text/fonts/stroke_store.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/state.h"
#include "display/kernel/unit_io.h"
#include "display/text/fonts/font_zero.h"

namespace zor::drawing::text {
namespace {

constexpr int init_routine = 177;
constexpr int read_routine = 16;
constexpr int add_routine = 19;
constexpr int compact_routine = 313;
constexpr int page_routine = 318;
// The unit layer's binary read, and its refusal of a record that cannot be read.
constexpr int read_binary_routine = 214;
constexpr int unreadable = 24;

constexpr std::int32_t slot_table = 3;
constexpr std::int32_t slot_table_end = slot_table + highest_slot + 1;  // 45
constexpr std::int32_t first_block = slot_table_end + 1;                // 46
constexpr std::int32_t paged_table_word = 2;
constexpr std::int32_t entry_words = 4;
constexpr std::int32_t record_words = 20;
constexpr std::int32_t font_zero_last = 127;

/// The words of a paged-character table entry.
namespace paged {
constexpr std::int32_t age = 0;
constexpr std::int32_t file_position = 1;  ///< Minus the character's first word in the file.
constexpr std::int32_t slot = 2;
constexpr std::int32_t code = 3;
constexpr std::int32_t free_slot = -1;
}  // namespace paged

bool in_store(std::int64_t position) { return position >= 0 && position <= store_last_word; }

std::int32_t& at(std::int32_t position) {
  return font_store().words[static_cast<std::size_t>(position)];
}

/// The end position of a well-formed block at `position`, whose end marker lies where its first
/// word says; nothing otherwise.
std::optional<std::int32_t> block_end(std::int64_t position) {
  if (!in_store(position)) return std::nullopt;
  const std::int32_t end = at(static_cast<std::int32_t>(position));
  if (end < position || !in_store(end) || at(end) != end_mark) return std::nullopt;
  return end;
}

/// A font block's character entry of `code`, or nothing outside its codes.
std::optional<std::int32_t> entry_of(std::int32_t block, std::int64_t code) {
  const std::int32_t first = store_word(block + font_block::first_code);
  const std::int32_t last = store_word(block + font_block::last_code);
  if (code < first || code > last) return std::nullopt;
  const std::int64_t entry = block + font_block::entries + (code - first);
  if (!in_store(entry)) return std::nullopt;
  return static_cast<std::int32_t>(entry);
}

/// The paged-character table: its entries as positions of their first words.
struct PagedTable {
  std::int32_t start = 0;
  std::int32_t count = 0;

  [[nodiscard]] static PagedTable current() {
    const std::int32_t start = store_word(paged_table_word);
    const auto end = block_end(start);
    if (!end) return {};
    return {start, (*end - start - 1) / entry_words};
  }
  [[nodiscard]] std::int32_t entry(std::int32_t i) const { return start + 1 + i * entry_words; }
};

/// A pointer to a live block: a word of the table level, or a character entry of a slot's font.
struct BlockPointer {
  std::int32_t position = 0;
  std::int32_t slot = -1;  ///< -1 for a table-level word.
  std::int32_t word = 0;   ///< The table word, or the entry's index within its font block.

  [[nodiscard]] std::int32_t& target() const {
    if (slot < 0) return at(word);
    return at(font_block_of(slot) + font_block::entries + word);
  }
};

std::vector<BlockPointer> live_blocks() {
  std::vector<BlockPointer> blocks;
  const std::int32_t table_end = store_word(1);
  for (std::int32_t w = paged_table_word; w < table_end && w < first_block; ++w) {
    if (store_word(w) > 0) blocks.push_back({store_word(w), -1, w});
  }
  for (std::int32_t slot = 0; slot <= store_word(0) && slot <= highest_slot; ++slot) {
    const std::int32_t block = font_block_of(slot);
    if (block == 0) continue;
    const std::int64_t count = std::int64_t{store_word(block + font_block::last_code)} -
                               store_word(block + font_block::first_code) + 1;
    for (std::int32_t i = 0; i < count && in_store(block + font_block::entries + i); ++i) {
      const std::int32_t value = at(block + font_block::entries + i);
      if (value > 0) blocks.push_back({value, slot, i});
    }
  }
  std::sort(blocks.begin(), blocks.end(),
            [](const BlockPointer& a, const BlockPointer& b) { return a.position < b.position; });
  return blocks;
}

/// Slides every live block down in address order. Every block is checked first, so a damaged
/// one leaves the store as it was (313 21).
bool compact() {
  FontStore& s = font_store();
  const std::vector<BlockPointer> blocks = live_blocks();
  for (const BlockPointer& block : blocks) {
    if (!block_end(block.position) || block.position < first_block) {
      refuse(compact_routine, error::unusable);
      return false;
    }
  }
  s.next_free = store_word(1) + 1;
  for (const BlockPointer& block : blocks) {
    const std::int32_t from = block.target();
    const std::int32_t length = *block_end(from) - from + 1;
    std::int32_t to = from;
    if (from > s.next_free) {
      to = s.next_free;
      std::copy(s.words.begin() + from, s.words.begin() + from + length, s.words.begin() + to);
      at(to) = to + length - 1;
      block.target() = to;
    }
    s.next_free = std::max(s.next_free, to + length);
  }
  return true;
}

std::int64_t free_words() {
  const FontStore& s = font_store();
  return std::int64_t{s.last_usable} - s.next_free + 1;
}

/// Sends the oldest paged character of a font back to its file; the words freed, or nothing when
/// no character is paged in.
std::optional<std::int64_t> evict_oldest() {
  const PagedTable table = PagedTable::current();
  std::int32_t oldest = -1;
  for (std::int32_t i = 0; i < table.count; ++i) {
    const std::int32_t e = table.entry(i);
    if (at(e + paged::slot) > 0 && (oldest < 0 || at(e + paged::age) > at(oldest + paged::age))) {
      oldest = e;
    }
  }
  if (oldest < 0) return std::nullopt;
  std::int64_t freed = 0;
  const std::int32_t block = font_block_of(at(oldest + paged::slot));
  if (const auto entry = block == 0 ? std::nullopt : entry_of(block, at(oldest + paged::code))) {
    if (const auto end = at(*entry) > 0 ? block_end(at(*entry)) : std::nullopt) {
      freed = *end - at(*entry) + 1;
    }
    at(*entry) = at(oldest + paged::file_position);
  }
  at(oldest + paged::slot) = paged::free_slot;
  return freed;
}

/// The words of a stroke-font file read through two record buffers, so that checking a far end
/// marker does not read the current record again.
class FileWords {
 public:
  explicit FileWords(int unit) : unit_(unit) {}

  enum class Buffer { words = 0, marks = 1 };

  /// Word `w` (from 1), truncated toward zero; nothing after a failed read or for a word that is
  /// not a finite number, which the file's writer never puts there.
  [[nodiscard]] std::optional<std::int32_t> word(std::int64_t w, Buffer which = Buffer::words) {
    if (w < 1 || w > std::numeric_limits<std::int32_t>::max()) {
      refuse(read_binary_routine, 2);
      return std::nullopt;
    }
    const auto record = static_cast<std::int32_t>((w - 1) / record_words + 1);
    Held* held = nullptr;
    for (Held& h : held_) {
      if (h.record == record) held = &h;
    }
    if (held == nullptr) {
      held = &held_[static_cast<std::size_t>(which)];
      held->record = 0;
      if (!UIORDB(unit_, record, held->words)) return std::nullopt;
      held->record = record;
    }
    const float value = held->words[static_cast<std::size_t>((w - 1) % record_words)];
    if (!std::isfinite(value)) {
      refuse(read_binary_routine, unreadable);
      return std::nullopt;
    }
    return whole(value);
  }

 private:
  struct Held {
    std::int32_t record = 0;
    std::array<float, record_words> words{};
  };
  int unit_;
  std::array<Held, 2> held_{};
};

/// The unit to read `name` on: one already open on it, else the first closed one; 0 when none.
struct UnitChoice {
  int unit = 0;
  bool open = false;
};
UnitChoice choose_unit(const std::array<std::int32_t, 6>& name) {
  for (int unit = 1; unit <= unit_count; ++unit) {
    if (unit_open(unit) && unit_name(unit) == name) return {unit, true};
  }
  for (int unit = 1; unit <= unit_count; ++unit) {
    if (!unit_open(unit)) return {unit, false};
  }
  return {};
}

bool unit_shared(std::int32_t unit, std::int32_t slot) {
  for (std::int32_t other = 0; other <= highest_slot; ++other) {
    const std::int32_t block = font_block_of(other);
    if (other != slot && block != 0 && at(block + font_block::unit) == unit) return true;
  }
  return false;
}

/// Places a character block of `size` words at the next free word: its end position, `body`
/// filled in by the caller, and the end marker.
std::int32_t place_block(std::int32_t size) {
  FontStore& s = font_store();
  const std::int32_t position = s.next_free;
  at(position) = position + size - 1;
  at(position + size - 1) = end_mark;
  s.next_free += size;
  return position;
}

/// Loads every character still in the file; false after an error, which the caller keeps.
bool load_characters(FileWords& file, std::int32_t slot) {
  const std::int32_t count = store_word(font_block_of(slot) + font_block::last_code) -
                             store_word(font_block_of(slot) + font_block::first_code) + 1;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t entry_word = font_block_of(slot) + font_block::entries + i;
    if (at(entry_word) >= 0) continue;
    const std::int64_t first = -std::int64_t{at(entry_word)};
    const auto end = file.word(first, FileWords::Buffer::marks);
    if (!end) return false;
    const auto mark = *end >= first ? file.word(*end, FileWords::Buffer::marks) : std::nullopt;
    if (!mark || *mark != end_mark || *end - first + 1 > store_last_word) {
      refuse(read_routine, 22, ErrorClass::device_choice);
      return false;
    }
    const auto size = static_cast<std::int32_t>(*end - first + 1);
    if (!TXTCOR(size)) {
      refuse(read_routine, 24, ErrorClass::device_choice);
      return false;
    }
    std::vector<std::int32_t> body;
    for (std::int64_t w = first + 1; w < *end; ++w) {
      const auto value = file.word(w);
      if (!value) return false;
      body.push_back(*value);
    }
    const std::int32_t position = place_block(size);
    std::copy(body.begin(), body.end(), font_store().words.begin() + position + 1);
    at(font_block_of(slot) + font_block::entries + i) = position;
  }
  return true;
}

/// The steps of reading a font after its unit is open; false when the call stops without the
/// end step.
enum class ReadOutcome { finish, stop };

/// The last word of the font directory, once the file's head is checked: the directory ends in
/// its mark, and the file holds the words that its second word says are in use (a file cut short
/// does not, and its characters would be missed only when they are drawn). Nothing after a failed
/// read, or after the refusal of a damaged head.
std::optional<std::int32_t> directory_end_of(FileWords& file) {
  const auto damaged = [] {
    refuse(read_routine, 22, ErrorClass::device_choice);
    return std::optional<std::int32_t>{};
  };
  const auto directory_end = file.word(1);
  if (!directory_end) return std::nullopt;
  const auto mark =
      *directory_end >= 1 ? file.word(*directory_end, FileWords::Buffer::marks) : std::nullopt;
  if (!mark || *mark != end_mark) return damaged();
  const auto in_use = file.word(2);
  if (!in_use) return std::nullopt;
  if (*in_use < *directory_end || !file.word(*in_use, FileWords::Buffer::marks)) return damaged();
  return directory_end;
}

ReadOutcome read_font(FileWords& file, int unit, std::int32_t font_number, std::int32_t slot,
                      bool paged) {
  const auto damaged = [] {
    refuse(read_routine, 22, ErrorClass::device_choice);
    return ReadOutcome::finish;
  };
  const auto directory_end = directory_end_of(file);
  if (!directory_end) return ReadOutcome::finish;
  if (font_number < 0 || font_number > std::int64_t{*directory_end} - 4) {
    refuse(read_routine, 3, ErrorClass::device_choice);
    return ReadOutcome::finish;
  }
  const auto block = file.word(std::int64_t{font_number} + 3);
  if (!block) return ReadOutcome::finish;
  if (*block == 0) {
    refuse(read_routine, 13);
    return ReadOutcome::stop;
  }
  if (*block < 0) return damaged();
  const auto block_mark_at = file.word(*block, FileWords::Buffer::marks);
  if (!block_mark_at) return ReadOutcome::finish;
  if (*block_mark_at < *block) return damaged();
  const auto block_mark = file.word(*block_mark_at, FileWords::Buffer::marks);
  if (!block_mark || *block_mark != end_mark) return damaged();
  std::array<std::int32_t, 8> head{};
  for (std::size_t i = 0; i < head.size(); ++i) {
    const auto value = file.word(std::int64_t{*block} + 1 + static_cast<std::int64_t>(i));
    if (!value) return ReadOutcome::finish;
    head[i] = *value;
  }
  if (head[0] != font_number) {
    refuse(read_routine, 23, ErrorClass::device_choice);
    return ReadOutcome::finish;
  }
  const std::int32_t first = head[6];
  const std::int32_t last = head[7];
  if (std::int64_t{*block} + 9 + (std::int64_t{last} - first) + 1 > *block_mark_at + 1) {
    return damaged();
  }
  ADDFNT(slot, unit, head[2], head[3], head[4], head[5], first, last);
  if (font_block_of(slot) == 0) return ReadOutcome::stop;
  for (std::int32_t i = 0; i <= last - first; ++i) {
    const auto value = file.word(std::int64_t{*block} + 9 + i);
    if (!value) return ReadOutcome::finish;
    if (*value < 0) return damaged();
    at(font_block_of(slot) + font_block::entries + i) = -*value;
  }
  if (!paged) static_cast<void>(load_characters(file, slot));
  return ReadOutcome::finish;
}

/// The end of `RDFONT`: a font read whole needs its file no more, and what it could not load is
/// absent.
void release_file(std::int32_t slot, int unit) {
  const std::int32_t block = font_block_of(slot);
  if (block == 0) return;
  if (!unit_shared(unit, slot)) UIOCLS(unit, 0);
  at(block + font_block::unit) = 0;
  const std::int32_t count =
      at(block + font_block::last_code) - at(block + font_block::first_code) + 1;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t& entry = at(block + font_block::entries + i);
    if (entry < 0) entry = 0;
  }
}

/// Puts a freshly loaded character into the paged-character table, growing the table when it is
/// full.
bool remember_paged(std::int32_t file_position, std::int32_t slot, std::int32_t code) {
  PagedTable table = PagedTable::current();
  std::int32_t chosen = -1;
  for (std::int32_t i = 0; i < table.count && chosen < 0; ++i) {
    if (at(table.entry(i) + paged::slot) == paged::free_slot) chosen = table.entry(i);
  }
  if (chosen < 0) {
    const std::int32_t grown =
        std::max(table.count + 10, static_cast<std::int32_t>(table.count * 1.25));
    const std::int32_t size = entry_words * grown + 2;
    if (!TXTCOR(size)) return false;
    table = PagedTable::current();
    const std::int32_t start = place_block(size);
    std::fill(font_store().words.begin() + start + 1, font_store().words.begin() + start + size - 1,
              -1);
    std::copy(font_store().words.begin() + table.start + 1,
              font_store().words.begin() + table.start + 1 + entry_words * table.count,
              font_store().words.begin() + start + 1);
    at(paged_table_word) = start;
    chosen = PagedTable::current().entry(table.count);
  }
  at(chosen + paged::age) = 0;
  at(chosen + paged::file_position) = -file_position;
  at(chosen + paged::slot) = slot;
  at(chosen + paged::code) = code;
  return true;
}

void age_entries(std::int32_t slot, std::int32_t code) {
  const PagedTable table = PagedTable::current();
  for (std::int32_t i = 0; i < table.count; ++i) {
    const std::int32_t e = table.entry(i);
    if (at(e + paged::slot) == slot && at(e + paged::code) == code) {
      at(e + paged::age) = 0;
    } else if (at(e + paged::age) < std::numeric_limits<std::int32_t>::max()) {
      ++at(e + paged::age);
    }
  }
}

/// Loads a character that is still in its font's file; false with an error word.
bool page_in(std::int32_t slot, std::int32_t code, std::int32_t file_position) {
  const auto fail = [](int error) {
    refuse(page_routine, error);
    return false;
  };
  const std::int32_t unit = at(font_block_of(slot) + font_block::unit);
  if (unit < 1 || unit > store_word(0)) return fail(22);
  FileWords file(unit);
  const auto end = file.word(file_position);
  if (!end) return false;
  if (*end < file_position || std::int64_t{*end} - file_position + 1 > store_last_word) {
    return fail(21);
  }
  const auto size = static_cast<std::int32_t>(*end - file_position + 1);
  if (!TXTCOR(size)) return fail(23);
  std::vector<std::int32_t> body;
  for (std::int64_t w = std::int64_t{file_position} + 1; w <= *end; ++w) {
    const auto value = file.word(w);
    if (!value) return false;
    body.push_back(*value);
  }
  const std::int32_t position = place_block(size);
  std::copy(body.begin(), body.end(), font_store().words.begin() + position + 1);
  at(*entry_of(font_block_of(slot), code)) = position;
  if (!remember_paged(file_position, slot, code)) return fail(24);
  return true;
}

}  // namespace

void forget_paged(std::int32_t slot, std::int32_t code) {
  const PagedTable table = PagedTable::current();
  for (std::int32_t i = 0; i < table.count; ++i) {
    const std::int32_t e = table.entry(i);
    if (at(e + paged::slot) != slot || (code >= 0 && at(e + paged::code) != code)) continue;
    at(e + paged::slot) = paged::free_slot;
    if (code >= 0) return;
  }
}

FontStore& font_store() {
  static FontStore store;
  return store;
}

std::int32_t store_word(std::int64_t position) {
  return in_store(position) ? at(static_cast<std::int32_t>(position)) : 0;
}

std::int32_t font_block_of(std::int32_t slot) {
  if (slot < 0 || slot > highest_slot || slot > store_word(0)) return 0;
  return std::max(0, store_word(slot_table + slot));
}

void INIFNT() {
  EntryStep step(init_routine, {}, {});
  FontStore& s = font_store();
  s.words.fill(0);
  s.last_usable = store_last_word;
  at(0) = highest_slot;
  at(1) = slot_table_end;
  at(slot_table_end) = end_mark;
  const std::int32_t block = first_block;
  const std::int32_t block_end_word = block + font_block::entries + font_zero_last + 1;
  at(slot_table) = block;
  at(block) = block_end_word;
  const std::array<std::int32_t, 8> head{0, 0, 0, 6, 0, 11, 0, font_zero_last};
  std::copy(head.begin(), head.end(), s.words.begin() + block + 1);
  at(block_end_word) = end_mark;
  s.next_free = block_end_word + 1;
  for (int code = 0; code <= font_zero_last; ++code) {
    const auto strokes = font_zero_strokes(code);
    if (strokes.empty() && code != ' ') continue;
    const auto size = static_cast<std::int32_t>(strokes.size()) + 2;
    const std::int32_t position = place_block(size);
    std::copy(strokes.begin(), strokes.end(), s.words.begin() + position + 1);
    at(block + font_block::entries + code) = position;
  }
  const std::int32_t table = place_block(entry_words + 2);
  std::fill(s.words.begin() + table + 1, s.words.begin() + table + 1 + entry_words, -1);
  at(paged_table_word) = table;
}

void ADDFNT(std::int32_t slot, std::int32_t unit, std::int32_t xmin, std::int32_t xmax,
            std::int32_t ymin, std::int32_t ymax, std::int32_t first, std::int32_t last) {
  EntryStep step(add_routine, {slot, unit, xmin, xmax, ymin, ymax, first, last}, {});
  if (slot < 0 || slot > store_word(0) || slot > highest_slot || last < first) {
    return refuse(add_routine, error::out_of_range);
  }
  if (font_block_of(slot) != 0) return refuse(add_routine, error::no_value);
  const std::int64_t size = std::int64_t{last} - first + 11;
  if (size > store_last_word || !TXTCOR(size)) return refuse(add_routine, error::unusable);
  const std::int32_t block = place_block(static_cast<std::int32_t>(size));
  const std::array<std::int32_t, 8> head{slot, unit, xmin, xmax, ymin, ymax, first, last};
  std::copy(head.begin(), head.end(), font_store().words.begin() + block + 1);
  std::fill(font_store().words.begin() + block + font_block::entries,
            font_store().words.begin() + block + static_cast<std::int32_t>(size) - 1, 0);
  at(slot_table + slot) = block;
}

void RDFONT(std::string_view name, std::int32_t records, std::int32_t font_number,
            std::int32_t slot, std::int32_t paged) {
  std::array<std::int32_t, 6> codes{};
  TXTARR(6, name, codes);
  for (std::int32_t& c : codes) {
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  }
  const std::array<std::int32_t, 10> recorded{codes[0], codes[1],          codes[2], codes[3],
                                              codes[4], codes[5],          records,  font_number,
                                              slot,     paged != 0 ? 1 : 0};
  EntryStep step(read_routine, recorded, {});
  if (slot < 0 || slot > store_word(0) || slot > highest_slot) {
    return refuse(read_routine, error::out_of_range);
  }
  if (font_block_of(slot) != 0) return refuse(read_routine, 41);
  const std::int32_t kept = IERRNM(1);
  const UnitChoice choice = choose_unit(codes);
  if (choice.unit == 0) return refuse(read_routine, error::unusable);
  if (!choice.open) {
    UIO(choice.unit, name, UnitMode::read, records, record_words);
    if (!unit_open(choice.unit)) return;
  }
  FileWords file(choice.unit);
  const ReadOutcome outcome = read_font(file, choice.unit, font_number, slot, paged != 0);
  if (font_block_of(slot) == 0) {
    // A file that gave no font is not kept open: read again, it may have been mended.
    if (!choice.open && !unit_shared(choice.unit, slot)) {
      const std::int32_t error = IERRNM(0);
      UIOCLS(choice.unit, 0);
      kernel().error_word = error;
    }
    if (outcome == ReadOutcome::stop) return;
  }
  if (outcome == ReadOutcome::stop) return;
  if (IERRNM(0) == 0) kernel().error_word = kept;
  if (paged == 0) release_file(slot, choice.unit);
}

bool TXTCOR(std::int64_t n) {
  if (free_words() < n) static_cast<void>(compact());
  if (free_words() >= n) return true;
  const std::int64_t need = n - free_words() + 5;
  std::int64_t freed = 0;
  while (freed < need) {
    const auto words = evict_oldest();
    if (!words) break;
    freed += *words;
  }
  if (freed < need) return false;
  return compact() && free_words() >= n;
}

bool damaged_character(std::int32_t error_word) {
  return error_word == page_routine * 100 + error::unusable ||
         error_word / 100 == read_binary_routine;
}

std::int32_t TXTPAG(std::int32_t code, std::int32_t slot) {
  const std::int32_t block = font_block_of(slot);
  if (block == 0) {
    refuse(page_routine, 2);
    return 0;
  }
  const auto entry = entry_of(block, code);
  if (!entry) {
    refuse(page_routine, 1);
    return 0;
  }
  if (at(*entry) == 0) {
    refuse(page_routine, error::no_value, ErrorClass::device_choice);
    return 0;
  }
  if (at(*entry) < 0 && !page_in(slot, code, -at(*entry))) return 0;
  age_entries(slot, code);
  const std::int32_t position = at(*entry_of(font_block_of(slot), code));
  if (!block_end(position)) {
    refuse(page_routine, error::unusable);
    return 0;
  }
  return position;
}

}  // namespace zor::drawing::text
