// The shade-symbol family in the form that code working in plain values calls: each bridge passes
// its arguments on and gives the routine's status as a number.
//
//   ShadeLayer layer;
//   if (cshgetC(n, 1, layer) != 0) return -1;
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "display/maps/shade_table.h"
#include "display/maps/symbol_tables.h"
#include "display/symbols/shade_symbols.h"
#include "display/symbols/shadesets.h"

namespace zor::images {

using drawing::ColorRecord;
using drawing::maps::ShadeLayer;

inline void cshdelC(int n) { drawing::maps::CSHDEL(n); }
inline void cshiniC() { symbols::CSHINI(); }
inline void cshnewC() { symbols::CSHNEW(); }
inline void cshlayC(int n) { symbols::CSHLAY(n); }
inline void cshsymC(int n) { drawing::maps::CSHSYM(n); }
inline void cshrmpC(int first, int n, const ColorRecord& a, const ColorRecord& b) {
  symbols::CSHRMP(first, n, a, b);
}
/// 0 when the shade set was read, -1 otherwise.
[[nodiscard]] inline int cshsetC(std::string_view name) {
  return static_cast<int>(symbols::CSHSET(name));
}
inline void cshtruC(const ColorRecord& colour) { symbols::CSHTRU(colour); }
[[nodiscard]] inline int cshputC(int n, int layer, const ShadeLayer& record) {
  return static_cast<int>(symbols::CSHPUT(n, layer, record));
}
/// 0 found, 1 above the symbol's highest layer, -1 undefined, -2 missing layer, -3 symbol outside
/// 1..1060, -4 bad layer.
[[nodiscard]] inline int cshgetC(int n, int layer, ShadeLayer& record) {
  return static_cast<int>(symbols::CSHGET(n, layer, record));
}
[[nodiscard]] inline float valcsrC(int item) { return drawing::maps::VALCSH(item); }
inline std::int32_t cshsavC(std::span<std::int32_t> array) { return symbols::CSHSAV(array); }
inline void cshrstC(std::span<const std::int32_t> array) { symbols::CSHRST(array); }
inline void cpatchC(const std::array<double, 4>& box) { symbols::CPATCH(box); }
inline void cshgclC(ColorRecord& colour) { symbols::CSHGCL(colour); }
inline void cpolyC(std::span<const double> x, std::span<const double> y) {
  drawing::maps::CPOLY(x, y);
}
inline void cshtypC(int type) { symbols::CSHTYP(type); }
[[nodiscard]] inline int cshcpyC(int from, int to) {
  return static_cast<int>(drawing::maps::CSHCPY(from, to));
}

}  // namespace zor::images
