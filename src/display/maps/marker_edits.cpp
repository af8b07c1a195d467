/*
 * Edits the shared marker table, in which a symbol is a run of neighbouring rows found through its
 * first-row entry. Deleting only marks rows dead and clears that entry, so the space comes back
 * when `CMKFIX` slides the live rows down and rebuilds the entries. Copying appends at the end of
 * the table and compacts first when the new rows would not fit. Row numbers therefore hold only
 * until the next compaction.
 */
#include "display/maps/marker_edits.h"

#include "display/maps/symbol_tables.h"
#include "display/maps/symbol_windows.h"

namespace zor::drawing::maps {
namespace {

// Written into a row's font, so a dead row keeps its owner until `CMKFIX` drops it.
constexpr std::int32_t dead = -1;
constexpr std::int32_t marker_kind = 2;
/// The most rows a copy appends to; beyond it the table has no room.
constexpr std::int32_t copy_room = row_count - 1;

bool in_range(std::int32_t n) { return n >= 1 && n <= symbol_count; }

void flag_windows(std::int32_t symbol) { SYMUPD(marker_kind, symbol); }

/// The rows of `symbol` from its first: up to the first row of another owner or the count.
struct Run {
  std::int32_t first = 0;
  std::int32_t end = 0;  ///< One past the last.
};

Run run_of(std::int32_t symbol) {
  const MarkerTable& t = cmkcmn();
  const std::int32_t first = t.first_row[static_cast<std::size_t>(symbol)];
  Run run{first, first};
  // First-row entries start at 1; an entry of 0 means undefined and gives the empty run {0, 0}.
  if (first <= 0) return {};
  while (run.end <= t.count && t.rows[static_cast<std::size_t>(run.end)].owner == symbol)
    ++run.end;
  return run;
}

}  // namespace

void CMKSIZ(float size) {
  MarkerTable& t = cmkcmn();
  if (!in_range(t.current)) return;
  const Run run = run_of(t.current);
  if (run.first == 0) return;
  bool known = false;
  float ratio = 1;
  for (std::int32_t i = run.first; i < run.end; ++i) {
    MarkerRow& r = t.rows[static_cast<std::size_t>(i)];
    if (t.selector != 0 && r.layer != t.selector) continue;
    if (r.size[0] == 0) {
      r.size = {size, size};
    } else if (!known) {
      // The first selected layer with a size sets the ratio: for `size` 0.2 and layers of 0.4 and
      // 0.3 it is 0.5, and the second becomes 0.15.
      ratio = size / r.size[0];
      known = true;
      r.size = {size, size};
    } else {
      r.size[0] *= ratio;
      r.size[1] = r.size[0];
    }
  }
  flag_windows(t.current);
}

void CMKROT(float angle) {
  MarkerTable& t = cmkcmn();
  t.rotation = angle;
  flag_windows(t.current);
}

CopyStatus CMKCPY(std::int32_t from, std::int32_t to) {
  if (!in_range(from) || !in_range(to) || from == to) {
    flag_windows(to);
    return CopyStatus::copied;
  }
  MarkerTable& t = cmkcmn();
  if (t.first_row[static_cast<std::size_t>(from)] <= 0) return CopyStatus::undefined;
  if (t.first_row[static_cast<std::size_t>(to)] > 0) CMKDEL(to);
  Run run = run_of(from);
  if (t.count + (run.end - run.first) > copy_room) {
    CMKFIX();
    // Compaction has moved the rows, so the source run must be looked up again.
    run = run_of(from);
  }
  t.first_row[static_cast<std::size_t>(to)] = t.count + 1;
  for (std::int32_t i = run.first; i < run.end; ++i) {
    if (t.count > copy_room) {
      // Deleting the part already copied leaves `to` undefined instead of cut short.
      CMKDEL(to);
      return CopyStatus::no_room;
    }
    MarkerRow copy = t.rows[static_cast<std::size_t>(i)];
    copy.owner = to;
    t.rows[static_cast<std::size_t>(++t.count)] = copy;
  }
  flag_windows(to);
  return CopyStatus::copied;
}

void CMKDEL(std::int32_t symbol) {
  if (!in_range(symbol)) return;
  MarkerTable& t = cmkcmn();
  const Run run = run_of(symbol);
  if (run.first <= 0) return;
  for (std::int32_t i = run.first; i < run.end; ++i)
    t.rows[static_cast<std::size_t>(i)].font = dead;
  t.first_row[static_cast<std::size_t>(symbol)] = 0;
  flag_windows(symbol);
}

void CMKFIX() {
  MarkerTable& t = cmkcmn();
  t.first_row.fill(0);
  std::int32_t kept = 0;
  std::int32_t previous_owner = 0;
  for (std::int32_t i = 1; i <= t.count; ++i) {
    const MarkerRow row = t.rows[static_cast<std::size_t>(i)];
    if (row.font == dead) continue;
    t.rows[static_cast<std::size_t>(++kept)] = row;
    // The first live row, or a change of owner among live rows, starts a new run.
    if (kept == 1 || row.owner != previous_owner) {
      if (in_range(row.owner)) t.first_row[static_cast<std::size_t>(row.owner)] = kept;
    }
    previous_owner = row.owner;
  }
  t.count = kept;
}

}  // namespace zor::drawing::maps
