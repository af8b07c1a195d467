// Link channels: the links of one coverage (each a pair of points), read with a symbol, a state
// and three words that the maker of the channel supplies for each link.
//
//   const auto made = LNTCRE("roads", 1, {});
//   const auto read = LNTGTR(made.channel, 1);   // the link, its symbol and state
//   LNTCLS(made.channel);
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/feature_history.h"
#include "platform/vkfeat/features/records.h"

namespace zor::channels {

/// Words 5 to 7 of a link's state, by link number from 1.
using LinkWords = std::array<std::int32_t, 3>;

/// Makes a channel on the links of a coverage; a coverage without links gives a channel of none.
/// A `symbol` of 2 or more is every link's symbol, 0 or 1 gives 1, a negative one names an alias
/// table of symbols (an entry of 0 gives 1). Link r takes `side_words[r - 1]` where there is one,
/// else zeros. -1 with NONFTL when the link file cannot be opened or read to its end.
[[nodiscard]] ChannelAnswer LNTCRE(std::string_view cover, std::int32_t symbol,
                                   std::span<const LinkWords> side_words);
/// Opens the coverage's channel again: 0; -100 when there is none; -1 when its link file cannot
/// be opened again, which frees the channel.
[[nodiscard]] ChannelAnswer LNTOPN(std::string_view cover);
/// One closing; the last suspends the channel.
void LNTCLS(std::int32_t channel);

struct LinkRead {
  Link link;
  std::int32_t length = 0;  ///< 8 words when read
  LinkWords words{};
  std::int32_t symbol = 0;
  std::int32_t state = 0;   ///< negative: the mark of a replaced link
  std::int32_t status = 0;  ///< 0; 1 for a replaced link; -1 when it cannot be read
};
[[nodiscard]] LinkRead LNTGTR(std::int32_t channel, std::int32_t number);

/// The history of link |number| (a negative number asks for its second removal version); the
/// link's three words beside it.
struct LinkHistory {
  FeatureHistory history;
  LinkWords words{};
};
[[nodiscard]] LinkHistory LNTHIS(std::int32_t channel, std::int32_t number);

/// 1 links, 2 links of the link file, 3 the highest link number, 11 to 13 the item-position words
/// (0), 30 the link file, 31 the extra link file (0), 70 the state value, 75 whether open.
[[nodiscard]] std::int32_t VALLNT(std::int32_t channel, std::int32_t item);

/// The manager of the link channels: carries out `op` on the channel's slot and answers the slot
/// that is current afterwards.
std::int32_t LNTMGR(std::int32_t channel, ManagerOp op);

}  // namespace zor::channels
