// What the grid library tells of a grid and of a stack of grids as a whole: whether one of that
// name exists, its size, cells, extent and statistics, its value table; of a stack, the area its
// layers share. The printout of a grid is the library's own.
//
//   if (GRDEXI("elev")) if (const auto grid = GRDDSD("elev")) use(grid->statistics.mean);
//   if (const auto stack = stkdscC("stk")) use(stack->box);   // its messages when it fails
//
// A grid's value table is the table named after it with the extension VAT ("ELEV.VAT"), a
// stack's index table that with the extension INDEX; either may be missing (docs/storage.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vkgridio/cells/cell_layers.h"

namespace zor::gridio {

/// Whether a grid of that name exists; `CLYEXI` is the same question by its other name.
[[nodiscard]] inline bool GRDEXI(std::string_view name) { return CellLyrExists(name); }
[[nodiscard]] inline bool CLYEXI(std::string_view name) { return CellLyrExists(name); }
/// Whether a stack of grids of that name exists.
[[nodiscard]] inline bool STKEXI(std::string_view name) { return StackExists(name); }

/// "Integer" or "Floating Point", as the printouts name a data type.
[[nodiscard]] std::string_view cell_type_word(CellType type);

struct GridFacts {
  CellSize cell;
  std::int32_t rows = 0, columns = 0;
  CellBox extent;
  CellStatistics statistics;  ///< Of the cells that hold data; all 0 when none does.
  CellType type = CellType::integer;
  std::int32_t classes = 0;      ///< Rows of the value table.
  std::int32_t value_bytes = 0;  ///< Its record length.
};

/// Describes the grid `name`, reading every cell once; nothing, without a word, when it is no
/// grid, its header is damaged or a block of its cells does not decode.
[[nodiscard]] std::optional<GridFacts> GRDDSD(std::string_view name);
/// What is wrong with a grid that is there and cannot be described: its header is damaged, it
/// cannot be opened, or its cells do not decode; nothing for a sound grid or none at all.
[[nodiscard]] std::optional<std::string> grid_damage(std::string_view name);

/// Writes the description of a grid in lines of 79 columns through the paged output; false when
/// the listing refuses a line.
[[nodiscard]] bool PRTGRD(std::string_view name, const GridFacts& grid);

struct StackFacts {
  CellType type = CellType::integer;   ///< Floating point when any layer is.
  CellSize cell;                       ///< That of the first layer.
  std::int32_t rows = 0, columns = 0;  ///< Of the common area in cells, rounded.
  CellBox box;                         ///< The area that every layer covers.
  std::int32_t layers = 0;
  std::int32_t index_bytes = 0;  ///< The record length of the stack's index table.
};

/// Describes the stack `name`. Nothing, with NONFTL "Stack %1% not found" when it is no stack or
/// has no layers, "The layers in the stack %1% have no common area." when their extents do not
/// overlap, and without a word when a layer's header cannot be read.
[[nodiscard]] std::optional<StackFacts> StackCommonArea(std::string_view name);
[[nodiscard]] inline std::optional<StackFacts> stkdscC(std::string_view name) {
  return StackCommonArea(name);
}

}  // namespace zor::gridio
