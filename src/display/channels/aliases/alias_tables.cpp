/*
 * Keeps numbered lists of values in process-wide slots and turns a symbol option into a feature's
 * symbol, reading a list through `AKAGET` when the option is negative.
 */
#include "display/channels/aliases/alias_tables.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/vkbase/messages.h"

namespace zor::channels {
namespace {

struct AliasTableRecord {
  OpenWord open_word = OpenWord::free;
  std::vector<std::int32_t> values;  ///< of number n at index n - 1
};

ChannelClass<AliasTableRecord>& alias_tables() {
  static ChannelClass<AliasTableRecord> tables("AKA channel %1% not valid", Numbering::bare);
  return tables;
}

}  // namespace

ChannelAnswer AKACRE() {
  auto& tables = alias_tables();
  const auto slot = tables.take_slot();
  // `current()` stands for the slot just taken, so nothing may select another channel between the
  // two calls.
  tables.current().open_word = OpenWord::open;
  return {tables.number_of(slot), channel_status::ok};
}

void AKAADD(std::int32_t channel, std::int32_t number, std::int32_t value) {
  auto& record = alias_tables().select(channel);
  // The channel is selected first, so a bad one is reported even when the number is ignored.
  if (number < 1) return;
  if (static_cast<std::size_t>(number) > record.values.size()) record.values.resize(number, 0);
  record.values[number - 1] = value;
}

std::int32_t AKAGET(std::int32_t channel, std::int32_t number) {
  const auto& record = alias_tables().select(channel);
  if (number < 1 || static_cast<std::size_t>(number) > record.values.size()) return 0;
  return record.values[number - 1];
}

std::int32_t option_symbol(std::int32_t option, std::int32_t number, std::int32_t lowest) {
  if (option >= 0) return std::max(option, lowest);
  // Option -7 with number 12 reads entry 12 of table 7; a nonzero entry is returned as stored,
  // without being raised to `lowest`.
  const auto aliased = AKAGET(-option, number);
  return aliased == 0 ? lowest : aliased;
}

void AKACLS(std::int32_t channel) {
  auto& record = alias_tables().select(channel);
  // Closing twice changes nothing more, and a free slot stays free.
  if (record.open_word == OpenWord::open) record.open_word = OpenWord::suspended;
}

std::int32_t AKAOPN(std::int32_t channel) {
  if (channel == 0) FATAL("AKA channel not used");
  auto& record = alias_tables().select(std::abs(channel));
  record.open_word = OpenWord::open;
  return channel_status::ok;
}

std::int32_t AKAMGR(std::int32_t channel, ManagerOp op) {
  return alias_tables().manage(channel, op);
}

}  // namespace zor::channels
