// Editing the text and line symbol tables: choosing the current text symbol, copying a symbol to
// another number, deleting one, compacting a table and giving the current symbol a true colour.
// Slots and rows are only appended; a deletion marks them dead and a compaction, which the copies
// run when their table is full, reclaims them. Every change flags the symbol windows that show
// the symbol.
//
//   if (CLNCPY(12, 1001) == 0) { CLNSYM(1001); CLNTRU(red); }   // line symbol 12 drawn in red
#pragma once

#include <cstdint>

#include "display/maps/symbol_tables.h"

namespace zor::drawing::maps {

/// Makes text symbol n current when it is 0..1060, else none; the current number.
std::int32_t CTXSYM(std::int32_t n);
/// The current text symbol, when defined, takes `colour`.
void CTXTRU(const ColorRecord& colour);
/// Copies text symbol `from` to `to`, replacing what `to` held: 0, -1 for an undefined `from`, -2
/// when the table is full even after compaction. Numbers that are equal or outside 1..1060 change
/// nothing and answer 0.
[[nodiscard]] std::int32_t CTXCPY(std::int32_t from, std::int32_t to);
void CTXDEL(std::int32_t n);
/// Drops the deleted slots; every live symbol keeps its attributes and its number.
void CTXFIX();

/// Every layer of the current line symbol, when defined, takes `colour`.
void CLNTRU(const ColorRecord& colour);
/// Copies line symbol `from` with all its layers to `to`: 0, -1 for an undefined `from` or when
/// its layers do not fit even after compaction, -2 when the table fills during the copy.
[[nodiscard]] std::int32_t CLNCPY(std::int32_t from, std::int32_t to);
void CLNDEL(std::int32_t n);
/// Drops the deleted rows; the number of rows kept.
std::int32_t CLNFIX();

}  // namespace zor::drawing::maps
