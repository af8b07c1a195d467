#include "general/describe/grid_report.h"

#include <string>

#include "general/describe/dataset_blocks.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"

namespace zor::describe {
namespace {

constexpr std::size_t line_width = 79;

/// The resolved, lower-cased path of a dataset, or nothing when no block can hold it.
std::optional<std::string> described_path(std::string_view name) {
  std::string path = CHRLOW(ANAME(name, PathCode::directory));
  if (path.size() > described_path_capacity) return std::nullopt;
  return path;
}

DescribeStatus unable(std::string_view form, std::string_view name, Printing printing) {
  if (printing == Printing::on) NONFTL(form, name);
  return DescribeStatus::failed;
}

std::string_view type_word(gridio::CellType type) {
  switch (type) {
    case gridio::CellType::integer: return "Integer";
    case gridio::CellType::floating: return "Floating Point";
  }
  return "";
}

}  // namespace

DescribeStatus RPTGRD(std::string_view name, Printing printing) {
  GridDescription& block = grid_description();
  block.is_set = false;
  const auto path = described_path(name);
  const auto grid = path ? gridio::GRDDSD(name) : std::nullopt;
  if (!grid) return unable("Unable to describe grid %1%", name, printing);
  block.is_set = true;
  block.texts = {EFILE(*path), *path};
  const auto& e = grid->extent;
  const auto& s = grid->statistics;
  block.reals = {grid->cell.x, grid->cell.y, e.xmin,    e.ymin, e.xmax,
                 e.ymax,       s.minimum,    s.maximum, s.mean, s.deviation};
  block.counts = {grid->columns, grid->rows, grid->classes, static_cast<std::int32_t>(grid->type),
                  grid->value_bytes};
  if (printing == Printing::off) return DescribeStatus::ok;
  return gridio::PRTGRD(name, *grid) ? DescribeStatus::ok : DescribeStatus::stopped;
}

DescribeStatus RPTSTK(std::string_view name, Printing printing) {
  StackDescription& block = stack_description();
  block.is_set = false;
  const auto path = described_path(name);
  const auto stack = path ? gridio::stkdscC(name) : std::nullopt;
  if (!stack) return unable("Unable to describe stack %1%", name, printing);
  block.is_set = true;
  block.texts = {EFILE(*path), *path};
  const auto& b = stack->box;
  block.reals = {stack->cell.x, stack->cell.y, b.xmin, b.ymin, b.xmax, b.ymax};
  block.counts = {stack->columns, stack->rows, stack->layers,
                  static_cast<std::int32_t>(stack->type), stack->index_bytes};
  if (printing == Printing::off) return DescribeStatus::ok;
  return PRTSTK(name, *stack) ? DescribeStatus::ok : DescribeStatus::stopped;
}

bool PRTSTK(std::string_view name, const gridio::StackFacts& stack) {
  bool going = true;
  const auto line = [&](const std::string& text) {
    going = going && P23WRT(text.empty() ? " " : text) == Status::ok;
  };
  const auto real = [](double value) { return Decimals{value, 3}; };
  std::string heading = "Description of Stack " + std::string(name);
  line(CHRJST(heading, line_width, Justify::centre));
  line("");
  line(MESSUB("Number of Layers =%1,-13%                     BOUNDARY", stack.layers));
  line(MESSUB("Data Type:   %1,-18%", CHRJST(type_word(stack.type), 15, Justify::left)));
  line(MESSUB("Cell Size =%1,-20%          Xmin =%2,-24%", Decimals{stack.cell.x, 6},
              real(stack.box.xmin)));
  line(MESSUB("Attribute Data (bytes)=%1,-8%          Xmax =%2,-24%", stack.index_bytes,
              real(stack.box.xmax)));
  line(MESSUB("Number of Rows =%1,-15%          Ymin =%2,-24%", stack.rows, real(stack.box.ymin)));
  line(MESSUB("Number of Columns =%1,-12%          Ymax =%2,-24%", stack.columns,
              real(stack.box.ymax)));
  return going;
}

}  // namespace zor::describe
