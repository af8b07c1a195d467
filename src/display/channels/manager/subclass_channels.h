// What the classes whose channels belong to a coverage and a subclass (sections, routes, groups,
// regions) share: taking a slot for a new channel and finding it again.
//
//   const auto taken = take_subclass_slot(section_class(), cover, subclass, "SCT");
//   if (!taken.record) return {taken.channel, channel_status::failed};
//   const auto again = open_subclass_channel(section_class(), cover, subclass, reopen);
#pragma once

#include <cstdint>
#include <string_view>

#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/table_unit.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::channels {

/// A slot taken for a new channel; `record` is none when the slot was given up.
template <class Record>
struct TakenSlot {
  std::int32_t channel = 0;
  Record* record = nullptr;
};

/// Takes a slot for a channel on `cover` and `subclass` (kept in capitals), its record holding
/// the coverage's full name. A name that no channel can keep gives NONFTL "Cannot create %1% file
/// for %2%" with `work_file` and frees the slot again.
template <class Record>
[[nodiscard]] TakenSlot<Record> take_subclass_slot(ChannelClass<Record>& channels,
                                                   std::string_view cover,
                                                   std::string_view subclass,
                                                   std::string_view work_file) {
  const auto slot = channels.take_slot();
  const auto number = channels.number_of(slot);
  const auto path = channel_path(cover);
  if (!path) {
    NONFTL("Cannot create %1% file for %2%", work_file, cover);
    channels.manage(slot, ManagerOp::reset);
    return {number, nullptr};
  }
  auto& record = channels.current();
  record.coverage = *path;
  record.subclass = upper(trim(subclass));
  return {number, &record};
}

/// The opening protocol for a channel on `cover` and `subclass` (compared in capitals);
/// `reopen` takes a suspended one up again and ends the program when it cannot.
template <class Record, class Reopen>
[[nodiscard]] ChannelAnswer open_subclass_channel(ChannelClass<Record>& channels,
                                                  std::string_view cover, std::string_view subclass,
                                                  Reopen&& reopen) {
  const auto path = channel_path(cover);
  const auto wanted = upper(trim(subclass));
  return open_channel(
      channels,
      [&](const Record& record) {
        return path && record.coverage == *path && record.subclass == wanted;
      },
      [&](Record& record) {
        reopen(record);
        return true;
      },
      [&](std::int32_t slot) { channels.manage(slot, ManagerOp::reset); });
}

}  // namespace zor::channels
