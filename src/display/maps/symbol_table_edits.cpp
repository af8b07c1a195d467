/*
 * Changes the text and line symbol tables in place and reports the changed symbol to the symbol
 * windows. Text symbols own one slot, reached through `slot_map`; line symbols own a run of
 * adjacent rows, reached through `first_row`. A deletion both marks the entries dead and clears
 * the lookup, and a compaction rebuilds the lookup from the owners stored in the entries. Line
 * edits must also drop the cached pen, while text edits raise the table's `changed` flag.
 */
#include "display/maps/symbol_table_edits.h"

#include <algorithm>

#include "display/maps/symbol_windows.h"

namespace zor::drawing::maps {
namespace {

[[nodiscard]] constexpr bool is_symbol(std::int32_t n) { return n >= 1 && n <= symbol_count; }

void symbol_changed(SymbolKind kind, std::int32_t n) { SYMUPD(static_cast<int>(kind), n); }

/// The line-drawing code caches the pen of the symbol it drew last; a change to it ends that.
void forget_cached(std::int32_t n) {
  // Only a match clears the cache; editing another symbol leaves the cached pen valid.
  LineTable& t = clncmn();
  if (t.cached_symbol == n) t.cached_symbol = 0;
}

// The range test comes first, so an out-of-range number never indexes the lookup array.
[[nodiscard]] bool text_defined(std::int32_t n) { return is_symbol(n) && ctxcmn().slot_map[n] > 0; }
[[nodiscard]] bool line_defined(std::int32_t n) {
  return is_symbol(n) && clncmn().first_row[n] > 0;
}

/// The rows of line symbol n from its first row on, while they are its own.
[[nodiscard]] std::int32_t line_rows_of(std::int32_t n) {
  const LineTable& t = clncmn();
  std::int32_t rows = 0;
  for (auto i = t.first_row[n]; i > 0 && i <= std::min(t.count, row_count); ++i) {
    if (t.rows[i].owner != n) break;
    ++rows;
  }
  return rows;
}

}  // namespace

std::int32_t CTXSYM(std::int32_t n) {
  TextTable& t = ctxcmn();
  // An invalid number falls back to 0, which `text_defined` rejects, so a later `CTXTRU` then
  // changes nothing.
  t.current = n >= 0 && n <= symbol_count ? n : 0;
  return t.current;
}

void CTXTRU(const ColorRecord& colour) {
  TextTable& t = ctxcmn();
  if (!text_defined(t.current)) return;
  t.slots[t.slot_map[t.current]].colour = colour;
  symbol_changed(SymbolKind::text, t.current);
  t.changed = true;
}

void CTXDEL(std::int32_t n) {
  TextTable& t = ctxcmn();
  if (!text_defined(n)) return;
  // The dead mark goes through `slot_map`, so it must be set before the next line clears the
  // entry.
  t.slots[t.slot_map[n]].font = -1;
  t.slot_map[n] = 0;
  symbol_changed(SymbolKind::text, n);
  t.changed = true;
}

void CTXFIX() {
  TextTable& t = ctxcmn();
  // The old positions are void once slots move, so the lookup is emptied and refilled from the
  // owners of the slots kept.
  t.slot_map.fill(0);
  std::int32_t kept = 0;
  for (std::int32_t i = 1; i <= std::min(t.slot_count, row_count); ++i) {
    if (t.slots[i].font < 0) continue;
    // Safe front to back because `kept` is at most `i`. With slot 2 of 3 deleted, slot 3 moves to
    // 2 and its owner's entry becomes 2.
    t.slots[++kept] = t.slots[i];
    if (is_symbol(t.slots[kept].owner)) t.slot_map[t.slots[kept].owner] = kept;
  }
  t.slot_count = kept;
}

std::int32_t CTXCPY(std::int32_t from, std::int32_t to) {
  TextTable& t = ctxcmn();
  if (is_symbol(from) && is_symbol(to) && from != to) {
    if (!text_defined(from)) return -1;
    // Frees the old slot first, so that the compaction below can reclaim it. After an answer of
    // -2, `to` is therefore undefined.
    CTXDEL(to);
    if (t.slot_count >= row_count) CTXFIX();
    // Still full after compaction means that all 1060 slots are live.
    if (t.slot_count >= row_count) return -2;
    // Compaction moves slots: `from` is looked up after it.
    TextSlot copy = t.slots[t.slot_map[from]];
    copy.owner = to;
    t.slots[++t.slot_count] = copy;
    // Set after the increment above, so the entry names the slot just written.
    t.slot_map[to] = t.slot_count;
  }
  symbol_changed(SymbolKind::text, to);
  t.changed = true;
  return 0;
}

void CLNTRU(const ColorRecord& colour) {
  LineTable& t = clncmn();
  const auto n = t.current;
  if (!line_defined(n)) return;
  // Colours go to the whole run of the symbol, whatever layer the selector names.
  const auto rows = line_rows_of(n);
  for (auto i = t.first_row[n]; i < t.first_row[n] + rows; ++i)
    t.rows[i].colour = colour;
  symbol_changed(SymbolKind::line, n);
  forget_cached(n);
}

void CLNDEL(std::int32_t n) {
  LineTable& t = clncmn();
  if (!line_defined(n)) return;
  const auto rows = line_rows_of(n);
  for (auto i = t.first_row[n]; i < t.first_row[n] + rows; ++i)
    t.rows[i].type = 0;
  // Cleared after the loop, which still needs it to find the rows.
  t.first_row[n] = 0;
  symbol_changed(SymbolKind::line, n);
  forget_cached(n);
}

std::int32_t CLNFIX() {
  LineTable& t = clncmn();
  t.first_row.fill(0);
  std::int32_t kept = 0;
  std::int32_t last_owner = 0;
  for (std::int32_t i = 1; i <= std::min(t.count, row_count); ++i) {
    if (t.rows[i].type <= 0) continue;
    t.rows[++kept] = t.rows[i];
    const auto owner = t.rows[kept].owner;
    // Only the first row of a run sets the entry. Owners 7, 7, 3 give `first_row[7]` 1 and
    // `first_row[3]` 3; without the `last_owner` test, 7 would point at its last layer.
    if (owner != last_owner && is_symbol(owner)) t.first_row[owner] = kept;
    last_owner = owner;
  }
  t.count = kept;
  return kept;
}

namespace {

/// Appends the rows of `from` as symbol `to`: 0, or the failing status.
[[nodiscard]] std::int32_t append_line_copy(std::int32_t from, std::int32_t to) {
  if (!line_defined(from)) return -1;
  // Done before the room is measured, so the rows that `to` held can be reclaimed by the
  // compaction.
  CLNDEL(to);
  LineTable& t = clncmn();
  const auto rows = line_rows_of(from);
  // The bound is strict: 1058 used rows and a copy of 2 reach 1060 and compact, while a copy of 1
  // fits at once.
  if (t.count + rows >= row_count) CLNFIX();
  if (t.count + rows >= row_count) return -1;
  // Compaction moves rows: `from` is looked up after it.
  const auto first = t.first_row[from];
  t.first_row[to] = t.count + 1;
  for (auto i = first; i < first + rows; ++i) {
    if (t.count >= row_count) {
      CLNDEL(to);
      return -2;
    }
    t.rows[++t.count] = t.rows[i];
    // The copied row still names `from`; until the owner is changed it would not count as a layer
    // of `to`.
    t.rows[t.count].owner = to;
  }
  return 0;
}

}  // namespace

std::int32_t CLNCPY(std::int32_t from, std::int32_t to) {
  if (is_symbol(from) && is_symbol(to) && from != to) {
    if (const auto status = append_line_copy(from, to); status != 0) return status;
  }
  // Runs also for equal or out-of-range numbers, which skip the copy and answer 0.
  symbol_changed(SymbolKind::line, to);
  forget_cached(to);
  return 0;
}

}  // namespace zor::drawing::maps
