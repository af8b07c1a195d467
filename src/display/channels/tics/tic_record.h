// The record of a tic channel, private to the tic routines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/feature_states.h"
#include "display/channels/manager/feature_symbols.h"
#include "display/channels/manager/table_unit.h"
#include "display/channels/points/point_table.h"
#include "platform/vkfeat/tables/item.h"

namespace zor::channels {

/// One tic of the channel: the state value it was made with, its mark (0 while active), its
/// symbol and the mark kept by an undelete.
struct TicStateRecord {
  std::int32_t state = 0;
  std::int32_t mark = 0;
  std::int32_t symbol = 0;
  std::int32_t earlier = 0;
};

struct TicItems {
  ItemDescriptor id;
  ItemDescriptor x;
  ItemDescriptor y;
};

struct TicChannelRecord {
  OpenWord open_word = OpenWord::free;
  std::string coverage;  ///< the coverage's full path
  TableUnit table;
  TableUnit extra;  ///< the attribute records of added tics
  /// By tic number from 1; none for a tic of the coverage that could not be read.
  std::vector<std::optional<TicStateRecord>> states;
  /// The positions of the tics that could be read, for the searches.
  PointTable points;
  TicItems items;
  /// "OBJECT__ID", an item that tic tables need not have.
  std::optional<ItemDescriptor> object_id;
  std::int32_t initial_count = 0;
  std::int32_t active_count = 0;
  std::int32_t record_length = 0;
  std::int32_t highest_id = 0;
  std::int32_t open_count = 0;
  std::int32_t cursor = 0;  ///< of `TCTRNX`: the last tic passed
  /// The symbol and label text of each tic, and the cache of the last one asked.
  SymbolSettings symbols;

  [[nodiscard]] std::int32_t record_count() const {
    return static_cast<std::int32_t>(states.size());
  }
  [[nodiscard]] TicStateRecord* state_of(std::int32_t number) { return state_at(states, number); }
};

ChannelClass<TicChannelRecord>& tic_class();

}  // namespace zor::channels
