// Remaps of cell values to display values: equal-area classes of a layer's integer cells, tables
// of VALUE to SYMBOL (alone, or chained behind a layer's value table) and in-memory tables of
// value ranges. A remap is a numbered channel; integer remaps over a range answer through a lookup
// table, the others value by value.
//
//   const int r = RMPEqualInit("elev", 0, 255, 0, minimum, maximum);   // -1 when it cannot
//   if (RMPAccessType(r) == remap_by_table) table = RMPLookupTable(r);   // else RMPValueGet
//   RMPChannelFree(r);
//
// The equal-area rule and how tables are read are in docs/storage.md ("Remaps").
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zor::gridio {

inline constexpr std::int32_t remap_by_table = 1;
inline constexpr std::int32_t remap_by_value = 2;

/// Equal-area classes `low` .. `high` over the cells of `layer` from `minimum` to `maximum`
/// (cells outside them count at the nearer end; values outside have no class); the channel, or -1 for a
/// layer that cannot be read, a floating-point layer, or a range of more than 2^20 values.
[[nodiscard]] std::int32_t RMPEqualInit(std::string_view layer, std::int32_t low, std::int32_t high,
                                        std::int32_t unused, double minimum, double maximum);
/// The table `table` (any table specification) as a remap: a cell of value v takes `to_item` of the
/// row whose `from_item` is v, the first such row counting; a value of no row has no class. Whole
/// values over less than 2^20 answer through a lookup table, others value by value. The channel, or
/// -1 when the table cannot be read, lacks either item, or has no row. `layer` and the two flags
/// are the caller's; the table alone decides the remap.
[[nodiscard]] std::int32_t RMPTableinInit(std::string_view layer, std::int32_t flag_a,
                                          std::int32_t flag_b, std::string_view table,
                                          std::string_view from_item, std::string_view to_item);
/// Two tables in a row: a cell of value v takes `first_to` of the row of `first` whose `first_from`
/// is v, and that value is looked up as `second_from` in `second`, giving `second_to`. A first
/// value equal to `missing` has no class. The channel, or -1 as for `RMPTableinInit`.
[[nodiscard]] std::int32_t RMPChainInit(std::string_view first, std::string_view first_from,
                                        std::string_view first_to, std::string_view second,
                                        std::string_view second_from, std::string_view second_to,
                                        double missing, std::int32_t flag_a, std::int32_t flag_b,
                                        std::int32_t flag_c);
/// Ranges `from[i]` .. `to[i]` (inclusive) to `value[i]`, the first range that holds a value
/// counting; values in none give no-data. The channel, or -1 for uneven spans or no range.
[[nodiscard]] std::int32_t RMPMemoInit(std::span<const double> from, std::span<const double> to,
                                       std::span<const std::int32_t> value);

/// remap_by_table or remap_by_value; -1 for a channel that is not open.
[[nodiscard]] std::int32_t RMPAccessType(std::int32_t remap);
/// The lookup table of a table remap, entry k for input value minimum + k; empty for the others.
[[nodiscard]] std::span<const std::int32_t> RMPLookupTable(std::int32_t remap);
struct RemapInformation {
  double minimum = 0, maximum = 0;  ///< the input values the remap covers
  std::int32_t entries = 0;         ///< the table's length, or the number of ranges
};
/// 0, or -1 for a channel that is not open.
[[nodiscard]] int RMPInformation(std::int32_t remap, RemapInformation& information);
/// The display value of `value` (no-data 0x80000001 where the remap has none).
[[nodiscard]] std::int32_t RMPValueGet(std::int32_t remap, double value);
void RMPChannelFree(std::int32_t remap);

}  // namespace zor::gridio
