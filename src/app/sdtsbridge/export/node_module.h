// The planar nodes, NO01, and their attributes, APNO.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/export/job.h"
#include "app/sdtsbridge/export/node_arcs.h"
#include "platform/vkfeat/features/feature_files.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

/// Which record of NO01 each node of the coverage becomes.
struct NodeNumbers {
  [[nodiscard]] std::int32_t of(std::int32_t node) const {
    return renumbered.empty() ? node : renumbered.at(node);
  }

  /// By node number, 0 for one without arcs. Empty when the nodes keep their numbers.
  std::vector<std::int32_t> renumbered;
};

struct NodeList {
  NodeArcTable table;
  NodeNumbers numbers;
};

/// Finds the nodes of `cover` in its arc file. Gaps in their numbers are closed, unless an
/// attribute table fixes them. Fails, with a message, when an arc lacks a node.
Result<NodeList> bld_node_arc_list(ArcChannel arcs, std::string_view cover);

/// Renumbered nodes carry their numbers in the coverage as an attribute.
Status exp_no01(ExportJob& job, const NodeList& nodes);

}  // namespace zor::sdts
