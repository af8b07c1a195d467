// Alias tables: one 32-bit value for each feature number from 1, kept in memory under a plain
// channel number. The creation routines take a feature's symbol from one when their symbol
// option names it (as a negative number).
//
//   const auto table = AKACRE();
//   AKAADD(table, 12, 7);                // numbers 1 to 11 read as 0
//   const auto symbol = AKAGET(table, 12);
#pragma once

#include <cstdint>

#include "display/channels/manager/channel_class.h"

namespace zor::channels {

/// A new, empty table; its channel and status 0.
[[nodiscard]] ChannelAnswer AKACRE();

/// Stores `value` under `number`, extending the table with zeros; a number below 1 does nothing.
void AKAADD(std::int32_t channel, std::int32_t number, std::int32_t value);

/// The value of `number`: 0 below 1, above the highest number held, and where none was stored.
/// FATAL "AKA channel %1% not valid" for a channel never made.
[[nodiscard]] std::int32_t AKAGET(std::int32_t channel, std::int32_t number);

/// The symbol of feature `number` under a creation's symbol option: a positive option is every
/// feature's symbol, at least `lowest`, and 0 gives `lowest`; a negative one names the alias table
/// whose entry for the feature is its symbol, an entry of 0 giving `lowest`.
[[nodiscard]] std::int32_t option_symbol(std::int32_t option, std::int32_t number,
                                         std::int32_t lowest = 1);

/// Suspends the table; its values are kept for `AKAOPN`.
void AKACLS(std::int32_t channel);

/// Takes a suspended table up again (the channel may be given negated); status 0. FATAL "AKA
/// channel not used" for channel 0.
[[nodiscard]] std::int32_t AKAOPN(std::int32_t channel);

/// The manager of the alias table channels: carries out `op` on the channel's slot and answers the slot
/// that is current afterwards.
std::int32_t AKAMGR(std::int32_t channel, ManagerOp op);

}  // namespace zor::channels
