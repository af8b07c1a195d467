// What a plain reader of the layout of the file of channel states finds in it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "display/channels/manager/channel_states.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/record_files.h"

namespace zor::channels {

/// The first name (byte 260) of the record of `kind` (byte 128, big-endian) and `subclass` (byte
/// 900) in the state file of `cover`; "no record" without one.
inline std::string first_state_name(std::string_view cover, StateKind kind,
                                    std::string_view subclass) {
  auto file = VOPEN(channel_state_file(ANAME(cover, PathCode::file)), FileAccess::read);
  if (!file) return "no record";
  const auto code = static_cast<std::uint32_t>(kind);
  const std::string kind_bytes{static_cast<char>(code >> 24), static_cast<char>(code >> 16 & 0xff),
                               static_cast<char>(code >> 8 & 0xff), static_cast<char>(code & 0xff)};
  std::string bytes;
  for (std::int32_t n = 1; n <= VNREC(*file); ++n) {
    if (VREADR(*file, n, bytes) != RecordStatus::ok || bytes.size() != channel_state_bytes)
      continue;
    if (bytes.substr(128, 4) != kind_bytes || bytes.substr(900, subclass.size()) != subclass) {
      continue;
    }
    auto name = bytes.substr(260, 128);
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
  }
  return "no record";
}

}  // namespace zor::channels
