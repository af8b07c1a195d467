/*
 * Takes a TIN's figures into a plain struct, closes the TIN, and only then stores the figures in
 * the process-wide description block and prints them if asked. Both failure exits come before the
 * block is touched. Gathering relies on the TIN that was just opened being the current one, so it
 * has to stay between the open and the close.
 */
#include "general/describe/tin_report.h"

#include <cmath>
#include <string>

#include "general/describe/dataset_blocks.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "tin/handles/current_tin.h"
#include "tin/handles/loaded_tins.h"

namespace zor::describe {
namespace {

constexpr std::size_t line_width = 79;

struct Gathered {
  std::int32_t nodes = 0;
  std::int32_t triangles = 0;
  std::array<double, 4> extent{};
  std::array<float, 2> heights{};
  float version = 0;  ///< As 7.01.
};

/// The values of the current TIN, through the codes of the current-TIN routines.
Gathered gather() {
  // The result is dereferenced unchecked, so each code asked for here must have a value. Each
  // `std::get` below must also name the type held for its code, or it throws.
  const auto value = [](tin::TinCode code) {
    return *tin::TINVAL(static_cast<std::int32_t>(code));
  };
  Gathered values;
  values.extent = std::get<std::array<double, 4>>(value(tin::TinCode::extent));
  values.heights = {std::get<float>(value(tin::TinCode::zmin)),
                    std::get<float>(value(tin::TinCode::zmax))};
  values.version = std::get<float>(value(tin::TinCode::version));
  values.triangles = std::get<std::int32_t>(value(tin::TinCode::data_triangles));
  values.nodes = std::get<std::int32_t>(value(tin::TinCode::data_nodes));
  return values;
}

bool print(std::string_view name, const Gathered& values) {
  bool going = true;
  // The first write that does not return ok clears `going`, and the short circuit then skips every
  // later write, so callers need no checks of their own.
  const auto line = [&](const std::string& text) {
    going = going && P23WRT(text.empty() ? " " : text) == Status::ok;
  };
  const auto centred = [&](std::string_view text) {
    line(CHRJST(text, line_width, Justify::centre));
  };
  const auto heading = [&](std::string_view text) {
    line("");
    centred(text);
    line("");
  };
  // The small addend keeps truncation from losing a digit: 7.1F is stored just below 7.1 and would
  // give minor 0, but 7.1001 gives 1. Only the first decimal is shown, so 7.01 prints as 7.0.
  const float v = values.version + 0.0001F;
  const auto major = static_cast<std::int32_t>(v);
  const auto minor = static_cast<std::int32_t>((v - static_cast<float>(major)) * 10.0F);
  centred(MESSUB("Description of %1%.%2% TIN %3%", major, minor, name));
  heading("TIN Topology");
  line(MESSUB("                Nodes = %1,20%Triangles = %2%", values.nodes, values.triangles));
  heading("Surface value range");
  line(MESSUB("                Min Z = %1,20%Max Z = %2%", Decimals{values.heights[0], 4},
              Decimals{values.heights[1], 4}));
  heading("TIN Boundary");
  // The extent is ordered xmin, ymin, xmax, ymax.
  line(MESSUB("                Min X = %1,20%Min Y = %2%", Decimals{values.extent[0], 4},
              Decimals{values.extent[1], 4}));
  line(MESSUB("                Max X = %1,20%Max Y = %2%", Decimals{values.extent[2], 4},
              Decimals{values.extent[3], 4}));
  return going;
}

}  // namespace

DescribeStatus RPTTIN(std::string_view name, Printing printing) {
  const std::string path = ANAME(name, PathCode::file);
  if (path.size() > described_path_capacity) {
    NONFTL("The path of TIN %1% is too long", name);
    return DescribeStatus::failed;
  }
  tin::LDTRES();
  if (tin::LDTOPN(name, 5) != 0) {
    NONFTL("Unable to load environment for %1%", name);
    return DescribeStatus::failed;
  }
  const Gathered values = gather();
  static_cast<void>(tin::LDTEND());
  TinDescription& block = tin_description();
  block.is_set = true;
  block.texts = {EFILE(path), path};
  block.extent = values.extent;
  block.heights = values.heights;
  block.counts = {values.nodes, values.triangles};
  // The block is already filled here, so a report that is stopped midway still leaves the new
  // description in place.
  if (printing == Printing::off) return DescribeStatus::ok;
  return print(name, values) ? DescribeStatus::ok : DescribeStatus::stopped;
}

}  // namespace zor::describe
