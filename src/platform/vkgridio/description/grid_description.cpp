/*
 * Gathers the facts about one grid or a stack of grids and lays a grid's facts out as a printed
 * page. One private routine opens the layer, has its statistics counted from the cells and sizes
 * its value table; GRDDSD passes the result on, while grid_damage runs the same steps and keeps
 * just the reason for a failure. That reason travels in a string whose emptiness carries meaning:
 * empty after a failure, it says that there is no such grid. StackCommonArea works from the
 * members' headers without reading cells, and tells of failures through NONFTL except when a
 * header cannot be read.
 */
#include "platform/vkgridio/description/grid_description.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::gridio {
namespace {

constexpr std::size_t line_width = 79;

/// The rows and record length of `table`, of a grid or a stack; 0 and 0 when there is none, and
/// `why` told what is wrong when `damage` finds it there and unreadable.
struct TableSize {
  std::int32_t rows = 0, bytes = 0;
};
// `damage` is called just when the table does not open. A missing table then passes as sizes of 0
// with `why` untouched, so callers tell it from a damaged one by looking at `why`.
template <class Damage>
TableSize table_size(const TableName& table, const Damage& damage, std::string& why) {
  const Table opened = DABOPN(table);
  if (opened) return {record_count(*opened), record_length(*opened)};
  if (auto found = damage()) why = std::move(*found);
  return {};
}

/// The cells of `length` map units that `cell` fills, to the nearest whole one.
std::int32_t cells_in(double length, double cell) {
  // A cell size of 0 gives an infinity or NaN here; both fail the range test and come back as 0,
  // so the cast sees just values an int32 can hold. 60 map units in cells of 25 give 2.4, hence 2.
  const double n = std::round(length / cell);
  return n >= 0 && n < 2147483647.0 ? static_cast<std::int32_t>(n) : 0;
}

}  // namespace

std::string_view cell_type_word(CellType type) {
  return type == CellType::floating ? "Floating Point" : "Integer";
}

namespace {

/// The description of grid `name`, or none; `why` is then told what is wrong with a grid that is
/// there, and left empty for a name that is no grid.
std::optional<GridFacts> described(std::string_view name, std::string& why) {
  const auto layer = CellLyrOpen(name);
  if (!layer) {
    if (CellLyrExists(name)) {
      why = CellLyrReadHeader(name) ? MESSUB("Grid %1% cannot be opened", name)
                                    : MESSUB("Grid %1% has a damaged header", name);
    }
    return std::nullopt;
  }
  const auto counted = CellLyrCountStatistics(layer->handle);
  // The layer is closed before the count is looked at, so the handle is given back on both paths;
  // the header used further down is the copy held in `layer`.
  CellLyrClose(layer->handle);
  if (!counted) {
    why = MESSUB("The cells of grid %1% cannot be read", name);
    return std::nullopt;
  }
  const CellLayerHeader& h = layer->header;
  // The rows of the value table belong beside the cells, as those of a coverage's tables do.
  const TableSize values = table_size(
      DABCOV(DABZOR(name), FeatureClass::grid),
      [&] { return attribute_table_damage(name, FeatureClass::grid); }, why);
  // Relies on `why` coming in empty: text in it at this point can come from the value table alone.
  // A damaged table fails the whole description, while a missing one leaves 0 classes and 0 bytes.
  if (!why.empty()) return std::nullopt;
  return GridFacts{{h.cellX, h.cellY},  h.rows, h.columns,   h.extent,
                   counted->statistics, h.type, values.rows, values.bytes};
}

}  // namespace

std::optional<std::string> grid_damage(std::string_view name) {
  std::string why;
  // Runs the full description, cell count included, so asking costs as much as GRDDSD itself.
  if (described(name, why) || why.empty()) return std::nullopt;
  return why;
}

std::optional<GridFacts> GRDDSD(std::string_view name) {
  std::string ignored;
  return described(name, ignored);
}

bool PRTGRD(std::string_view name, const GridFacts& grid) {
  bool going = true;
  const auto line = [&](const std::string& text) {
    // Once a line is refused `going` stays false, and the && keeps P23WRT from being called again,
    // so the remaining lines are dropped.
    going = going && P23WRT(text.empty() ? " " : text) == Status::ok;
  };
  const auto real = [](double value) { return Decimals{value, 3}; };
  const auto& e = grid.extent;
  const auto& s = grid.statistics;
  line(CHRJST(MESSUB("Description of Grid %1%", name), line_width, Justify::centre));
  line("");
  line(MESSUB("Cell Size X =%1,-17%          Data Type:      %2%", Decimals{grid.cell.x, 6},
              cell_type_word(grid.type)));
  line(MESSUB("Cell Size Y =%1,-17%          Number of Classes =%2,-12%", Decimals{grid.cell.y, 6},
              grid.classes));
  line(MESSUB("Number of Rows =%1,-14%          Attribute Data (bytes) =%2,-7%", grid.rows,
              grid.value_bytes));
  line(MESSUB("Number of Columns =%1,-11%", grid.columns));
  line("");
  line("               BOUNDARY                              STATISTICS");
  line("");
  line(MESSUB("Xmin =%1,-24%          Minimum Value      =%2,-18%", real(e.xmin), real(s.minimum)));
  line(MESSUB("Ymin =%1,-24%          Maximum Value      =%2,-18%", real(e.ymin), real(s.maximum)));
  line(MESSUB("Xmax =%1,-24%          Mean               =%2,-18%", real(e.xmax), real(s.mean)));
  line(MESSUB("Ymax =%1,-24%          Standard Deviation =%2,-18%", real(e.ymax),
              real(s.deviation)));
  return going;
}

std::optional<StackFacts> StackCommonArea(std::string_view name) {
  const auto members = GenStackNamesRead(name);
  if (!members || members->empty()) {
    NONFTL("Stack %1% not found", name);
    return std::nullopt;
  }
  StackFacts stack;
  stack.layers = static_cast<std::int32_t>(members->size());
  for (std::size_t k = 0; k < members->size(); ++k) {
    const auto header = CellLyrReadHeader((*members)[k]);
    if (!header) return std::nullopt;
    if (header->type == CellType::floating) stack.type = CellType::floating;
    if (k == 0) {
      stack.cell = {header->cellX, header->cellY};
      stack.box = header->extent;
      continue;
    }
    // A further layer can shrink the box but not widen it: the larger minimum and the smaller
    // maximum win. X ranges 0..100 and 40..160 leave 40..100, which in cells of 30 makes 2
    // columns.
    stack.box = {std::max(stack.box.xmin, header->extent.xmin),
                 std::max(stack.box.ymin, header->extent.ymin),
                 std::min(stack.box.xmax, header->extent.xmax),
                 std::min(stack.box.ymax, header->extent.ymax)};
  }
  // Layers that merely touch leave a box of zero width or height and count as having nothing in
  // common. The negated form also refuses a box with a NaN bound.
  if (!(stack.box.xmax > stack.box.xmin && stack.box.ymax > stack.box.ymin)) {
    NONFTL("The layers in the stack %1% have no common area.", name);
    return std::nullopt;
  }
  stack.columns = cells_in(stack.box.xmax - stack.box.xmin, stack.cell.x);
  stack.rows = cells_in(stack.box.ymax - stack.box.ymin, stack.cell.y);
  const TableName index = DABPTH(std::string(name) + ".INDEX");
  std::string why;
  // Without an index table index_bytes is 0 and the stack is still described; a damaged one sets
  // `why` and ends in the message below.
  stack.index_bytes = table_size(
                          index, [&] { return table_damage(index); }, why)
                          .bytes;
  if (!why.empty()) {
    NONFTL("%1%", why);
    return std::nullopt;
  }
  return stack;
}

}  // namespace zor::gridio
