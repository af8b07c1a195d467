// The record of an arc channel, private to the arc family: the arc routines and the node
// routines of the same channels both work on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/arcs/node_directory.h"
#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/feature_states.h"
#include "display/channels/manager/feature_symbols.h"
#include "display/channels/manager/table_unit.h"
#include "display/channels/points/box_table.h"
#include "display/channels/points/node_table.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/tables/item.h"

namespace zor::channels {

struct ArcState {
  std::int32_t state = 0;
  std::int32_t mark = 0;
  std::int32_t symbol = 0;
};

/// A point or box search in progress.
struct ArcSearch {
  Box box{};
  Point point{};
  double squared_tolerance = 0;
  bool all_arcs = false;
  bool point_search = false;
  std::int32_t cursor = 1;
  /// With a bin index: the arcs that it or the box table gives, walked in number order.
  Owned<Bitmap> candidates;
};

struct ArcChannelRecord {
  OpenWord open_word = OpenWord::free;
  std::string coverage;
  FeatureUnit<Arc> arcs;
  TableUnit table;
  TableUnit extra;
  std::vector<std::optional<ArcState>> states;
  BoxTable boxes;
  std::optional<NodeTable> nodes;  ///< the arc ends, with the options that ask for nodes
  std::optional<NodeDirectory> node_directory;  ///< with those options, when there is a NAT
  std::int32_t merges = 0;                      ///< the coverage's AMT alias file
  std::int32_t replacements = 0;                ///< the coverage's SMT alias file (item 32)
  std::int32_t node_alias_list = 0;             ///< the alias table of the nodes; 0 none
  double tolerance = 0;                         ///< the fuzzy tolerance: how near `ACTALS` looks
  std::int32_t highest_node = 0;
  std::int32_t edit_stamp = 1;  ///< raised by an editor at each change of the arcs
  Box extent{9e27, 9e27, -9e27, -9e27};
  std::int32_t main_count = 0;
  std::int32_t arc_count = 0;
  std::int32_t main_attributes = 0;
  std::int32_t record_length = 0;
  std::int32_t highest_id = 0;
  std::int32_t id_word = 0;
  std::int32_t number_word = 0;
  std::optional<ItemDescriptor> object_id;
  bool double_precision = false;
  std::int32_t state_value = 0;
  std::int32_t open_count = 0;
  SymbolSettings symbols;
  SymbolSettings node_symbols;
  ArcSearch search;
  /// The last arc read, given again for its number.
  std::int32_t cached_number = 0;
  ArcRead cached;

  [[nodiscard]] std::int32_t highest() const { return static_cast<std::int32_t>(states.size()); }
  [[nodiscard]] ArcState* state_of(std::int32_t number) { return state_at(states, number); }
};

ChannelClass<ArcChannelRecord>& arc_class();

/// The last arc that `arc` was merged into, or `arc` itself.
[[nodiscard]] std::int32_t merged_arc(const ArcChannelRecord& record, std::int32_t arc);

}  // namespace zor::channels
