/*
 * Keeps the session's table of event sources and carries it through the argument stream as a count
 * followed by fixed-width records. EVSSND sends just the entries in use, and EVSRCV empties the
 * table before filling it from the front, so gaps close: entries 0 and 5 come back as 0 and 1.
 */
#include "zorlib/routes/event_sources.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/streams.h"
#include "support/text.h"

namespace zor {
namespace {

// Both directions cut a record by these widths, 128 + 5 * 42 + 8 + 8 + 7 = 361 bytes in all.
constexpr std::array<std::size_t, 9> field_widths{128, 42, 42, 42, 42, 42, 8, 8, 7};
constexpr std::size_t record_size = std::reduce(field_widths.begin(), field_widths.end());
constexpr std::size_t name_field = 7;

[[noreturn]] void refuse(std::string_view text) {
  MESRTN("EVSRCV");
  FATAL(text);
}

}  // namespace

bool EventSource::in_use() const { return !is_blank(fields[name_field]); }

EventSources& evsrc() {
  static EventSources table;
  return table;
}

void EVSBD() { evsrc() = {}; }

void EVSSND() {
  SWRITE(static_cast<std::int32_t>(std::ranges::count_if(evsrc(), &EventSource::in_use)));
  for (const auto& source : evsrc()) {
    if (!source.in_use()) continue;
    std::string record;
    for (std::size_t i = 0; i < field_widths.size(); ++i) {
      record += padded(source.fields[i], field_widths[i]);
    }
    stream_write_bytes(record);
  }
}

void EVSRCV() {
  const auto count = SREAD<std::uint32_t>();
  // Read as unsigned, a count of -1 becomes 4294967295 and is refused here too.
  if (!count || *count > evsrc().size()) refuse("Unable to restore Event Source Environment.");
  EVSBD();
  for (auto& source : std::span(evsrc()).first(*count)) {
    auto record = stream_read_bytes(record_size);
    if (!record) refuse("Error while restoring Event Source Environment");
    for (std::size_t i = 0; i < field_widths.size(); ++i) {
      source.fields[i] = trim_right(record->substr(0, field_widths[i]));
      record->remove_prefix(field_widths[i]);
    }
  }
}

}  // namespace zor
