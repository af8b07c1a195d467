#include <algorithm>
#include <string>

#include "display/channels/aliases/alias_files.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/sections/section_channels.h"
#include "display/channels/sections/section_record.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::channels {
namespace {

constexpr std::int32_t split_arc = -100;
constexpr std::int32_t no_arc = -1;

}  // namespace

FeatureSymbol SCTGSL(std::int32_t channel, std::int32_t number) {
  const auto length = std::max(section_class().select(channel).record_length, 1);
  std::string row(static_cast<std::size_t>(length), ' ');
  // The read computes nothing while the class's drawing is off, so that it does not recurse.
  const auto read_row = [&](std::span<char> into) {
    const auto flag = draw_flag(DrawClass::sections);
    SCTGRF(0);
    const auto status = SCTGTR(channel, number, into).status;
    SCTGRF(flag);
    return status;
  };
  auto& settings = section_class().select(channel).symbols;
  return get_symbols(settings, number, no_symbol, length, read_row);
}

SectionPoints SCTGCO(std::int32_t channel, std::span<const char> row) {
  const auto& record = section_class().select(channel);
  const SectionPlace place = SCTDEC(row);
  // An arc that was never split or replaced has no record and stands for itself.
  auto arcs = SMTGNW(record.smt, place.arc);
  if (arcs.empty()) arcs.push_back(place.arc);
  if (arcs.size() > 1) return {{}, split_arc};
  if (arcs.front() <= 0) return {{}, no_arc};
  const auto arc_channel = record.arc_channel;
  const auto read = ACTGTR(arc_channel, arcs.front());
  SCTMGR(channel, ManagerOp::select);
  if (read.status != 0) return {{}, read.status};
  return {APORTN(read.arc.points, place.from_position, place.to_position).points, 0};
}

}  // namespace zor::channels
