/*
 * Describes a grid or a stack of grids, keeps the result in its block and prints it on request.
 * Both kinds run through one template, `report`, which fixes the order of the steps, while a
 * constant table of function pointers supplies what differs between them. The block's set flag is
 * cleared first and raised only once the facts are there, so the getters' callers can tell a fresh
 * description from old values.
 */
#include "general/describe/grid_report.h"

#include <optional>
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

/// How one kind of dataset is described, kept in its block and printed.
template <class Block, class Facts>
struct ReportSteps {
  std::string_view unable;  ///< The message of a dataset that cannot be described.
  // An empty result means failure and is the only sign of it that `report` looks at.
  std::optional<Facts> (*describe)(std::string_view name);
  /// What is wrong with a dataset that cannot be described, said before `unable`; or none.
  std::optional<std::string> (*damage)(std::string_view name);
  void (*keep)(Block& block, const Facts& facts);
  bool (*print)(std::string_view name, const Facts& facts);
};

/// Clears the block's set flag, describes the dataset and keeps what it gives with the name and
/// the resolved path, cased as on disk; a path too long for the block fails the describe.
template <class Block, class Facts>
DescribeStatus report(Block& block, std::string_view name, Printing printing,
                      const ReportSteps<Block, Facts>& steps) {
  block.is_set = false;
  const std::string path = ANAME(name, PathCode::directory);
  // A path of exactly 128 characters still fits; at 129 the describe step is not even called, and
  // the failure is told like any other.
  const auto facts = path.size() <= described_path_capacity ? steps.describe(name) : std::nullopt;
  if (!facts) {
    if (printing == Printing::on) {
      // The stack table has no damage step, so the pointer is tested before the call.
      if (const auto why = steps.damage ? steps.damage(name) : std::nullopt) INFORM("%1%", *why);
      NONFTL(steps.unable, name);
    }
    return DescribeStatus::failed;
  }
  block.is_set = true;
  block.texts = {EFILE(path), path};
  steps.keep(block, *facts);
  if (printing == Printing::off) return DescribeStatus::ok;
  // A report that was stopped still leaves the block set and filled, since the facts were kept
  // before printing began.
  return steps.print(name, *facts) ? DescribeStatus::ok : DescribeStatus::stopped;
}

// The order here is what the getter codes count: RPGDBL(1) is the cell size in x, RPGDBL(3) the
// lowest x and RPGDBL(9) the mean.
void keep_grid(GridDescription& block, const gridio::GridFacts& grid) {
  const auto& e = grid.extent;
  const auto& s = grid.statistics;
  block.reals = {grid.cell.x, grid.cell.y, e.xmin,    e.ymin, e.xmax,
                 e.ymax,      s.minimum,   s.maximum, s.mean, s.deviation};
  block.counts = {grid.columns, grid.rows, grid.classes, static_cast<std::int32_t>(grid.type),
                  grid.value_bytes};
}

void keep_stack(StackDescription& block, const gridio::StackFacts& stack) {
  const auto& b = stack.box;
  block.reals = {stack.cell.x, stack.cell.y, b.xmin, b.ymin, b.xmax, b.ymax};
  block.counts = {stack.columns, stack.rows, stack.layers, static_cast<std::int32_t>(stack.type),
                  stack.index_bytes};
}

}  // namespace

DescribeStatus RPTGRD(std::string_view name, Printing printing) {
  static constexpr ReportSteps<GridDescription, gridio::GridFacts> steps{
      "Unable to describe grid %1%", gridio::GRDDSD, gridio::grid_damage, keep_grid,
      gridio::PRTGRD};
  return report(grid_description(), name, printing, steps);
}

DescribeStatus RPTSTK(std::string_view name, Printing printing) {
  static constexpr ReportSteps<StackDescription, gridio::StackFacts> steps{
      "Unable to describe stack %1%", gridio::stkdscC, nullptr, keep_stack, PRTSTK};
  return report(stack_description(), name, printing, steps);
}

bool PRTSTK(std::string_view name, const gridio::StackFacts& stack) {
  bool going = true;
  const auto line = [&](const std::string& text) {
    // Once a line is refused, `going` stays false and the short circuit keeps later lines from
    // being written, although their texts are still built.
    going = going && P23WRT(text.empty() ? " " : text) == Status::ok;
  };
  const auto real = [](double value) { return Decimals{value, 3}; };
  std::string heading = "Description of Stack " + std::string(name);
  line(CHRJST(heading, line_width, Justify::centre));
  line("");
  line(MESSUB("Number of Layers =%1,-13%                     BOUNDARY", stack.layers));
  line(MESSUB("Data Type:   %1,-18%",
              CHRJST(gridio::cell_type_word(stack.type), 15, Justify::left)));
  // In this row and those below, the label and its field width add up to 31, here 11 + 20 and next
  // 23 + 8, so that the right-hand column lines up.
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
