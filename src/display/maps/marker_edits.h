// Edits of the marker-symbol table: the size and rotation of the current symbol, copying and
// deleting symbols, and compacting the layer rows that deletions leave. Each edit of a symbol
// flags the symbol windows that show it; the compaction changes no symbol.
//
//   CMKSYM(4);  CMKSIZ(0.2F);          // the first layer 0.2, the others in proportion
//   if (CMKCPY(4, 9) == CopyStatus::no_room) ...
#pragma once

#include <cstdint>

namespace zor::drawing::maps {

enum class CopyStatus : std::int32_t { copied = 0, undefined = -1, no_room = -2 };

/// Sizes the layers of the current symbol at the current level (every level at 0): the first one
/// sized takes `size`, the others keep their proportion to it; a layer of size 0 takes `size`.
void CMKSIZ(float size);
/// The rotation of the current symbol.
void CMKROT(float angle);
/// Copies symbol `from` to number `to`, replacing it. Numbers out of range or equal copy nothing
/// and answer copied; after no_room `to` is not defined.
[[nodiscard]] CopyStatus CMKCPY(std::int32_t from, std::int32_t to);
/// Marks the layers of a defined symbol 1..1060 dead; their rows stay until `CMKFIX`.
void CMKDEL(std::int32_t symbol);
/// Moves the live rows down over the dead ones, keeping their order.
void CMKFIX();

}  // namespace zor::drawing::maps
