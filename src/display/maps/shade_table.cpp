/*
 * Hands polygons to the registered shading entry and keeps the shade table's rows in order. A
 * symbol's layers lie in one run of rows with the same owner, found through `first_row`; copying
 * appends a new run, deleting kills one and compacting closes the gaps. Compaction renumbers rows,
 * so a row position held across `CSHFIX` is stale.
 */
#include "display/maps/shade_table.h"

#include <algorithm>
#include <vector>

#include "display/kernel/symbol_calls.h"
#include "display/maps/label_calls.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/symbol_windows.h"

namespace zor::drawing::maps {
namespace {

[[nodiscard]] constexpr bool is_symbol(int n) { return n >= 1 && n <= symbol_count; }

}  // namespace

std::vector<int> shade_rows_of(int n) {
  const ShadeTable& t = cshcmn();
  std::vector<int> rows;
  if (!is_symbol(n) || t.first_row[n] <= 0) return rows;
  // The run ends at the first row of another owner; `count` is capped so that the index stays
  // inside the array.
  for (int i = t.first_row[n]; i <= std::min(t.count, row_count) && t.rows[i].owner == n; ++i)
    rows.push_back(i);
  return rows;
}

void announce_shade(int n) { SYMUPD(static_cast<int>(SymbolKind::shade), n); }

void CPOLY(std::span<const double> x, std::span<const double> y) {
  ShadeTable& t = cshcmn();
  if (t.drape) {
    // The draping entries are empty: the set-up keeps its status of 0 and shades nothing.
    t.drape_set = false;
    return;
  }
  const auto& shade = label_calls().shade_polygon;
  if (!shade) return;
  // Unequal spans are cut to the shorter one: 5 x values with 4 y values shade 4 points.
  const std::size_t n = std::min(x.size(), y.size());
  std::vector<double> xs(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<double> ys(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(n));
  shade(xs, ys);
}

CopyStatus CSHCPY(int from, int to) {
  ShadeTable& t = cshcmn();
  if (is_symbol(from) && is_symbol(to) && from != to) {
    if (t.first_row[from] == 0) return CopyStatus::undefined_source;
    if (t.first_row[to] > 0) CSHDEL(to);
    std::vector<int> source = shade_rows_of(from);
    // The test is `>=`, so a copy that would fill the table exactly also compacts first: 1055 rows
    // plus 5 makes 1060.
    if (t.count + static_cast<int>(source.size()) >= row_count) {
      CSHFIX();
      // Compaction moved the rows, so the positions collected before it no longer point at `from`.
      source = shade_rows_of(from);
    }
    t.first_row[to] = t.count + 1;
    for (const int i : source) {
      if (t.count >= row_count) {
        // `first_row[to]` is already set, so the deletion finds the rows copied so far and marks
        // them dead.
        CSHDEL(to);
        return CopyStatus::table_full;
      }
      ShadeRow copy = t.rows[i];
      copy.owner = to;
      t.rows[++t.count] = copy;
    }
  }
  // Reached also when the numbers are equal or out of range: nothing was copied, yet `to` is
  // announced and the answer is `done`.
  announce_shade(to);
  return CopyStatus::done;
}

void CSHDEL(int n) {
  ShadeTable& t = cshcmn();
  if (!is_symbol(n) || t.first_row[n] <= 0) return;
  for (const int i : shade_rows_of(n))
    t.rows[i].type = 0;
  t.first_row[n] = 0;
  announce_shade(n);
}

void CSHFIX() {
  ShadeTable& t = cshcmn();
  t.first_row.fill(0);
  int kept = 0;
  int previous_owner = -1;
  // `kept` never passes `i`, so a row is read before it can be overwritten. Rows of owners 5, 5
  // and 9 with the second one dead become rows 1 and 2, with `first_row[5]` 1 and `first_row[9]`
  // 2.
  for (int i = 1; i <= std::min(t.count, row_count); ++i) {
    if (t.rows[i].type <= 0) continue;
    t.rows[++kept] = t.rows[i];
    if (t.rows[kept].owner != previous_owner) {
      previous_owner = t.rows[kept].owner;
      if (is_symbol(previous_owner)) t.first_row[previous_owner] = kept;
    }
  }
  t.count = kept;
}

TileTable& tile_table() {
  static TileTable table;
  return table;
}

void CSHTCL() {
  TileTable& tiles = tile_table();
  tiles.names.fill("NONE");
  tiles.in_use = 1;
  tiles.next_free = 2;
  tiles.not_found_loaded = false;
  // Reserves as many patterns as the table has tile names, so the two sizes must change together.
  allocate_patterns(tile_count);
}

}  // namespace zor::drawing::maps
