/*
 * Builds remaps, which turn input values into integer classes, and looks values up in them by
 * handle. A remap is either a dense table indexed by the whole value less the minimum, or a list
 * of ranges searched in order; it comes from one table, from two tables chained through a middle
 * value, from the cell counts of a layer, or from ranges the caller gives. A successful Init
 * function ends in `keep`, which files the remap in a shared list and returns its position. The
 * other functions take that number until RMPChannelFree empties the position.
 */
#include "platform/vkgridio/remaps/remaps.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "platform/vkgridio/cells/cell_layers.h"

namespace zor::gridio {
namespace {

// Limits both the dense tables made from value tables and the span RMPEqualInit accepts, which
// holds a table to about a million entries.
constexpr double widest_equal_range = 1 << 20;

struct Remap {
  std::int32_t access = remap_by_value;
  double minimum = 0, maximum = 0;
  std::vector<std::int32_t> table;  ///< by input value from minimum, table remaps
  std::vector<double> from, to;     ///< ranges of a range remap
  std::vector<std::int32_t> value;
};

std::vector<std::unique_ptr<Remap>>& remaps() {
  static std::vector<std::unique_ptr<Remap>> open;
  return open;
}

Remap* remap_of(std::int32_t handle) {
  auto& all = remaps();
  if (handle < 0 || handle >= std::ssize(all)) return nullptr;
  return all[static_cast<std::size_t>(handle)].get();
}

// Takes the first freed position before growing the list, so a number can come back for a
// different remap once it was freed.
std::int32_t keep(std::unique_ptr<Remap> remap) {
  auto& all = remaps();
  auto free = std::find(all.begin(), all.end(), nullptr);
  if (free == all.end()) free = all.insert(all.end(), nullptr);
  *free = std::move(remap);
  return static_cast<std::int32_t>(free - all.begin());
}

/// How many cells of the layer hold each value of lo .. hi, outside values counted at the ends.
std::optional<std::vector<std::int64_t>> histogram(std::string_view name, std::int32_t lo,
                                                   std::int32_t hi) {
  const auto layer = CellLyrOpen(name);
  if (!layer || layer->header.type != CellType::integer) {
    if (layer) CellLyrClose(layer->handle);
    return std::nullopt;
  }
  const CellLayerHeader& h = layer->header;
  std::vector<std::int64_t> counts(static_cast<std::size_t>(hi - lo + 1));
  // The window is the extent drawn in by a fiftieth of a cell on each side, so its edges lie
  // inside the outermost cells and not on their borders.
  bool read = WindowSet({h.extent.xmin + h.cellX / 50, h.extent.ymin + h.cellY / 50,
                         h.extent.xmax - h.cellX / 50, h.extent.ymax - h.cellY / 50},
                        h.cellX) == 1;
  std::vector<std::int32_t> row(static_cast<std::size_t>(std::max(WindowCols(), 0)));
  for (std::int32_t r = 0; read && r < WindowRows(); ++r) {
    read = GetWindowRow(layer->handle, r, row) == 1;
    // With 1 .. 5 asked for, a cell of 9 goes into the last count. A failed row adds nothing, as
    // `read` is already false by then.
    for (const std::int32_t v : row)
      if (read && v != missing_integer)
        ++counts[static_cast<std::size_t>(std::clamp(v, lo, hi) - lo)];
  }
  // Done after a failed read as well. The window belongs to no handle, so one that a caller had
  // laid before is gone afterwards.
  WindowClear();
  CellLyrClose(layer->handle);
  if (!read) return std::nullopt;
  return counts;
}

/// What a table gives: the output of each input value, the first row of a value counting.
using ValueTable = std::map<double, double>;

std::optional<ValueTable> read_table(std::string_view specification, std::string_view from_item,
                                     std::string_view to_item) {
  Table table = dabopnC(dabpthC(specification));
  if (!table) return std::nullopt;
  const auto from = DABEXI(*table, from_item);
  const auto to = DABEXI(*table, to_item);
  if (!from || !to) return std::nullopt;
  ValueTable pairs;
  Record row = DABIBF(*table);
  for (int number = 1; number <= record_count(*table); ++number)
    if (DABGET(*table, number, row) == ReadStatus::ok)
      pairs.emplace(row.number(*from), row.number(*to));
  // keep_table takes the first and last pair without a test, so an empty table has to stop here.
  if (pairs.empty()) return std::nullopt;
  return pairs;
}

// Cuts the fraction off towards zero, 3.9 to 3 and -3.9 to -3. The bounds keep the cast within
// int32; an output beyond them, an infinity or NaN becomes no-data.
std::int32_t as_class(double output) {
  return std::isfinite(output) && output > -2147483648.0 && output < 2147483648.0
             ? static_cast<std::int32_t>(output)
             : missing_integer;
}

/// A lookup table when every input is whole and they span less than 2^20 values, else exact pairs.
std::int32_t keep_table(const ValueTable& pairs) {
  auto remap = std::make_unique<Remap>();
  const double lo = pairs.begin()->first;
  const double hi = pairs.rbegin()->first;
  const bool whole = std::all_of(pairs.begin(), pairs.end(), [](const auto& pair) {
    return std::floor(pair.first) == pair.first;
  });
  remap->minimum = lo;
  remap->maximum = hi;
  if (whole && hi - lo < widest_equal_range) {
    remap->access = remap_by_table;
    // Inputs 10 and 12 make a table of 3 entries; the one for 11 has no pair and stays no-data.
    remap->table.assign(static_cast<std::size_t>(hi - lo) + 1, missing_integer);
    for (const auto& [value, output] : pairs)
      remap->table[static_cast<std::size_t>(value - lo)] = as_class(output);
  } else {
    // A pair becomes a range whose two ends are the same, so RMPValueGet matches it on equality
    // alone.
    for (const auto& [value, output] : pairs) {
      remap->from.push_back(value);
      remap->to.push_back(value);
      remap->value.push_back(as_class(output));
    }
  }
  return keep(std::move(remap));
}

}  // namespace

std::int32_t RMPTableinInit(std::string_view /*layer*/, std::int32_t /*flag_a*/,
                            std::int32_t /*flag_b*/, std::string_view table,
                            std::string_view from_item, std::string_view to_item) {
  const auto pairs = read_table(table, from_item, to_item);
  return pairs ? keep_table(*pairs) : -1;
}

std::int32_t RMPChainInit(std::string_view first, std::string_view first_from,
                          std::string_view first_to, std::string_view second,
                          std::string_view second_from, std::string_view second_to, double missing,
                          std::int32_t /*flag_a*/, std::int32_t /*flag_b*/,
                          std::int32_t /*flag_c*/) {
  const auto values = read_table(first, first_from, first_to);
  const auto outputs = read_table(second, second_from, second_to);
  if (!values || !outputs) return -1;
  ValueTable chained;
  for (const auto& [value, middle] : *values) {
    const auto found = outputs->find(middle);
    // 1 to 10 in the first table and 10 to 7 in the second give 1 to 7. A middle value equal to
    // `missing` or absent from the second table gives the no-data number, which passes through
    // as_class unchanged, so the input still counts towards the remap's minimum and maximum.
    chained.emplace(value, middle != missing && found != outputs->end() ? found->second
                                                                        : double(missing_integer));
  }
  return keep_table(chained);
}

std::int32_t RMPEqualInit(std::string_view layer, std::int32_t low, std::int32_t high,
                          std::int32_t /*unused*/, double minimum, double maximum) {
  // The negated comparison also refuses NaN bounds, and the span is known to be small before the
  // histogram is sized from it.
  if (!(maximum >= minimum) || maximum - minimum >= widest_equal_range || high < low ||
      !std::isfinite(minimum) || !std::isfinite(maximum))
    return -1;
  const auto lo = static_cast<std::int32_t>(std::floor(minimum));
  const auto hi = static_cast<std::int32_t>(std::floor(maximum));
  const auto counts = histogram(layer, lo, hi);
  if (!counts) return -1;
  std::int64_t total = 0;
  for (const auto n : *counts)
    total += n;
  auto remap = std::make_unique<Remap>();
  remap->access = remap_by_table;
  remap->minimum = lo;
  remap->maximum = hi;
  remap->table.resize(counts->size());
  // Value v takes the class of the middle of its cells in the cumulative count.
  const double classes = double(high) - low + 1;
  // With classes 1 to 4 and counts 4, 4 and 8 the middles are 2/16, 6/16 and 12/16; times 4 they
  // are 0.5, 1.5 and 3, which gives classes 1, 2 and 4.
  std::int64_t below = 0;
  for (std::size_t k = 0; k < counts->size(); ++k) {
    const double middle =
        total > 0 ? (double(below) + double((*counts)[k]) / 2) / double(total) : 0;
    // Values above the last one that has cells get a middle of exactly 1, which would give high +
    // 1; the minimum brings them back to `high`. When no cell holds data the middle is 0 and every
    // value takes `low`.
    remap->table[k] = std::min(high, low + static_cast<std::int32_t>(std::floor(middle * classes)));
    below += (*counts)[k];
  }
  return keep(std::move(remap));
}

// The ranges are copied in the caller's order, neither sorted nor tested for overlap, so that
// order decides which one wins.
std::int32_t RMPMemoInit(std::span<const double> from, std::span<const double> to,
                         std::span<const std::int32_t> value) {
  if (from.empty() || from.size() != to.size() || from.size() != value.size()) return -1;
  auto remap = std::make_unique<Remap>();
  remap->from.assign(from.begin(), from.end());
  remap->to.assign(to.begin(), to.end());
  remap->value.assign(value.begin(), value.end());
  remap->minimum = *std::min_element(from.begin(), from.end());
  remap->maximum = *std::max_element(to.begin(), to.end());
  return keep(std::move(remap));
}

std::int32_t RMPAccessType(std::int32_t remap) {
  const Remap* r = remap_of(remap);
  return r != nullptr ? r->access : -1;
}

// The span points into the remap itself and ends with RMPChannelFree. Entry k belongs to the value
// minimum + k; a remap of ranges gives an empty span.
std::span<const std::int32_t> RMPLookupTable(std::int32_t remap) {
  const Remap* r = remap_of(remap);
  return r != nullptr ? std::span<const std::int32_t>(r->table) : std::span<const std::int32_t>{};
}

int RMPInformation(std::int32_t remap, RemapInformation& information) {
  const Remap* r = remap_of(remap);
  if (r == nullptr) return -1;
  information = {
      r->minimum, r->maximum,
      static_cast<std::int32_t>(r->access == remap_by_table ? r->table.size() : r->from.size())};
  return 0;
}

std::int32_t RMPValueGet(std::int32_t remap, double value) {
  const Remap* r = remap_of(remap);
  if (r == nullptr || std::isnan(value)) return missing_integer;
  if (r->access == remap_by_table) {
    // The value is rounded down first, so in a table that starts at 10 the input 12.7 reads entry
    // 2. Remaps of pairs or ranges compare the value as it is.
    const double k = std::floor(value) - r->minimum;
    return k >= 0 && k < double(r->table.size()) ? r->table[static_cast<std::size_t>(k)]
                                                 : missing_integer;
  }
  // Both ends belong to a range and the first match wins: with 0 .. 10 listed before 10 .. 20, the
  // value 10 takes the class of the first.
  for (std::size_t i = 0; i < r->from.size(); ++i)
    if (value >= r->from[i] && value <= r->to[i]) return r->value[i];
  return missing_integer;
}

void RMPChannelFree(std::int32_t remap) {
  if (remap_of(remap) != nullptr) remaps()[static_cast<std::size_t>(remap)].reset();
}

}  // namespace zor::gridio
