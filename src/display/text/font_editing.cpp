/*
 * Adds and deletes characters and fonts in the stroke-font store, an array of words linked by
 * positions. A font's block is found through the slot table, and its entry for a code holds the
 * position of that character's words, or 0 when it has none. The public calls open an EntryStep
 * and pass to define or remove, which finish their checks before they change a font's entries.
 * Those two refuse under the numbers of AADDCH and ADELCH, which ADDCHR and DELCHR then convert to
 * their own.
 */
#include "display/text/font_editing.h"

#include <algorithm>
#include <optional>

#include "display/kernel/entry.h"
#include "display/kernel/state.h"
#include "display/kernel/unit_io.h"
#include "display/text/fonts/stroke_store.h"
#include "display/text/output.h"

namespace zor::drawing::text {
namespace {

namespace number {
constexpr int add_character = 26;
constexpr int delete_font = 28;
constexpr int delete_character = 29;
constexpr int add_code = 551;
constexpr int delete_code = 557;
}  // namespace number

// Word 3 + font holds the font's place in the store, so font 2 is at word 5; 0 there means no
// font.
constexpr std::int32_t slot_table = 3;

std::int32_t& word_at(std::int32_t position) {
  return font_store().words[static_cast<std::size_t>(position)];
}

// The word at `position` holds the position of the end mark, which must be above 0 before it is
// followed.
bool ends_at_mark(std::int64_t position) {
  const std::int32_t end = store_word(position);
  return end > 0 && store_word(end) == end_mark;
}

std::int32_t code_of(std::string_view character) {
  std::array<std::int32_t, 1> code{};
  TXTARR(1, character, code);
  return code[0];
}

/// The checks that `AADDCH` and `ADELCH` share past the font's own: the position of the
/// character's entry, or the error number that refuses the call.
struct EntryCheck {
  std::int32_t entry = 0;
  int error = 0;
};

// The order matters: the block's slot and end mark are checked before its code range is relied on.
// With codes 32 to 126, code 65 has its entry 33 words past the first, and that entry must still
// lie before the block's end mark.
EntryCheck character_entry(std::int32_t block, std::int32_t font, std::int32_t code) {
  if (store_word(block + font_block::slot) != font) return {0, 22};
  if (!ends_at_mark(block)) return {0, 23};
  const std::int32_t first = store_word(block + font_block::first_code);
  const std::int32_t last = store_word(block + font_block::last_code);
  if (code < first || code > last) return {0, 2};
  const std::int64_t entry = std::int64_t{block} + font_block::entries + (code - first);
  if (entry >= store_word(block)) return {0, 23};
  return {static_cast<std::int32_t>(entry), 0};
}

// Word 0 of the store holds the highest font number.
bool font_number_in_store(std::int32_t font) { return font >= 0 && font <= store_word(0); }

/// The reals a character definition is recorded with: code, font and count.
std::array<float, 3> definition_reals(std::int32_t code, std::int32_t font, std::int32_t count) {
  return {static_cast<float>(code), static_cast<float>(font), static_cast<float>(count)};
}

void define(std::int32_t font, std::int32_t code, std::int32_t count,
            std::span<const std::int32_t> strokes) {
  const auto refuse_add = [](int error) { refuse(number::add_code, error); };
  if (!font_number_in_store(font)) return refuse_add(error::out_of_range);
  const std::int32_t block = font_block_of(font);
  if (block == 0) return refuse_add(error::unusable);
  const EntryCheck check = character_entry(block, font, code);
  if (check.error != 0) return refuse_add(check.error);
  if (word_at(check.entry) != 0) return refuse_add(24);
  // A count from a graphics file is checked against the words it came with.
  if (count < 0 || static_cast<std::size_t>(count) > strokes.size()) return refuse_add(25);
  strokes = strokes.first(static_cast<std::size_t>(count));
  // Two words more than the strokes: the link in front and the end mark behind.
  const auto size = static_cast<std::int64_t>(strokes.size()) + 2;
  // The size is tested first, so TXTCOR is asked only for an amount the store could hold at all.
  if (size > store_last_word || !TXTCOR(size)) return refuse_add(25);
  // Compaction may have moved the font's block.
  const EntryCheck moved = character_entry(font_block_of(font), font, code);
  FontStore& s = font_store();
  const std::int32_t q = s.next_free;
  word_at(moved.entry) = q;
  // With q = 1000 and 5 strokes, word 1000 holds 1006, the strokes fill 1001 to 1005, the end mark
  // goes to 1006 and next_free becomes 1007.
  word_at(q) = q + static_cast<std::int32_t>(strokes.size()) + 1;
  std::copy(strokes.begin(), strokes.end(), s.words.begin() + q + 1);
  word_at(word_at(q)) = end_mark;
  s.next_free = word_at(q) + 1;
}

void remove(std::int32_t font, std::int32_t code) {
  const auto refuse_delete = [](int error) { refuse(number::delete_code, error); };
  if (!font_number_in_store(font)) return refuse_delete(error::out_of_range);
  const std::int32_t block = font_block_of(font);
  if (block == 0) return refuse_delete(error::no_value);
  // Word 1 holds the position of the end mark that closes the slot table.
  if (store_word(store_word(1)) != end_mark) return refuse_delete(error::unusable);
  const EntryCheck check = character_entry(block, font, code);
  if (check.error != 0) return refuse_delete(check.error);
  if (word_at(check.entry) == 0) return refuse_delete(12);
  word_at(check.entry) = 0;
  // Without this, a paged copy of the character could outlive its entry.
  forget_paged(font, code);
}

/// The words recorded for a definition: those the count covers.
std::span<const std::int32_t> counted(std::int32_t count, std::span<const std::int32_t> strokes) {
  // The step is recorded before define judges the count, so a bad count must still give a valid
  // span: -1 covers no words, and 9 with 5 words given covers 5.
  return strokes.first(
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), 0, strokes.size()));
}

}  // namespace

void AADDCH(std::int32_t font, std::int32_t code, std::int32_t count,
            std::span<const std::int32_t> strokes) {
  const auto reals = definition_reals(code, font, count);
  EntryStep step(number::add_code, counted(count, strokes), reals);
  define(font, code, count, strokes);
}

void ADDCHR(std::int32_t font, std::string_view character, std::int32_t count,
            std::span<const std::int32_t> strokes) {
  const std::int32_t code = code_of(character);
  const auto reals = definition_reals(code, font, count);
  EntryStep step(number::add_character, counted(count, strokes), reals);
  define(font, code, count, strokes);
  static_cast<void>(ERRCNV(number::add_code, number::add_character));
}

void ADELCH(std::int32_t font, std::int32_t code) {
  EntryStep step(number::delete_code, {code, font}, {});
  remove(font, code);
}

void DELCHR(std::int32_t font, std::string_view character) {
  // Reading the error word also empties it, so the test at the end sees only errors of this call;
  // the earlier one is put back after a success.
  const std::int32_t kept = IERRNM(1);
  const std::int32_t code = code_of(character);
  EntryStep step(number::delete_character, {code, font}, {});
  remove(font, code);
  static_cast<void>(ERRCNV(number::delete_code, number::delete_character));
  if (IERRNM(0) == 0) kernel().error_word = kept;
}

void DELFNT(std::int32_t font) {
  EntryStep step(number::delete_font, {font}, {});
  if (!font_number_in_store(font)) return refuse(number::delete_font, error::out_of_range);
  const std::int32_t block = font_block_of(font);
  if (block == 0) return refuse(number::delete_font, error::no_value);
  if (store_word(store_word(1)) != end_mark) return refuse(number::delete_font, error::unusable);
  // Read while the block can still be reached through its slot.
  const std::int32_t unit = store_word(block + font_block::unit);
  // Cleared before the search below, or the font would find its own block and count its unit as
  // shared.
  word_at(slot_table + font) = 0;
  // Unit 0 means that the font has no file unit to close.
  if (unit != 0) {
    bool shared = false;
    for (std::int32_t other = 0; other <= highest_slot; ++other) {
      const std::int32_t b = font_block_of(other);
      if (b != 0 && store_word(b + font_block::unit) == unit) shared = true;
    }
    if (!shared) UIOCLS(unit, 0);
  }
  // Given -1 where remove gives a single code, as the deletion covers the whole font.
  forget_paged(font, -1);
}

}  // namespace zor::drawing::text
