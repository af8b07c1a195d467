/*
 * Reads, searches, writes and sorts section tables through numbered channels. A search finds some
 * section of the route, steps back to its first, and leaves the channel just before it and held to
 * that route; SECRD2 then yields one section a call until another route begins. Each channel has a
 * single record buffer, which searches and reads by number overwrite too, so the `record` view of
 * an earlier Section does not outlive them. The binary search relies on the table being sorted by
 * route, the first key by which SECSRT orders it.
 */
#include "zorlib/routes/sections.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/sort.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "support/bytes.h"

namespace zor {
namespace {

constexpr std::size_t channel_count = 30;
/// The section's own number follows the six words of `Section`.
constexpr std::size_t own_number_offset = 6 * sizeof(std::int32_t);

// `current` is the record that SECRD2 last gave, 0 before the first, so the next read is `current
// + 1`. While `held_route` is set, SECRD2 stops at the first record of another route.
struct SectionTable {
  Table table;
  std::string record;
  std::int32_t current = 0;
  std::optional<std::int32_t> held_route;

  [[nodiscard]] std::int32_t count() const { return record_count(*table); }
};

HandleTable<SectionChannel, SectionTable>& secenv() {
  static HandleTable<SectionChannel, SectionTable> channels;
  return channels;
}

SectionTable& table_of(SectionChannel channel) {
  auto* sections = secenv().find(channel);
  if (sections == nullptr) FATAL("Section channel %1% is not open.", channel.number);
  return *sections;
}

// Braced initializers are evaluated in order, so the fields must stay in the order of the record's
// words. The result's `record` views the caller's buffer and is good only as long as that is.
Section unpack(std::string_view record, std::int32_t number = 0) {
  ByteReader in(record, std::endian::native);
  return {.route = in.read<std::int32_t>(),
          .arc = in.read<std::int32_t>(),
          .from_measure = in.read<float>(),
          .to_measure = in.read<float>(),
          .from_position = in.read<float>(),
          .to_position = in.read<float>(),
          .number = number,
          .record = record};
}

/// The route of record `number`, which lies within the table.
Result<std::int32_t, RouteStatus> route_at(SectionTable& sections, std::int32_t number) {
  if (DABGET(*sections.table, number, sections.record) != ReadStatus::ok) {
    return RouteStatus::unreadable;
  }
  return unpack(sections.record).route;
}

/// Any section of the route: the current one if it will do, else by binary search.
Result<std::int32_t, RouteStatus> find_section(SectionTable& sections, std::int32_t route) {
  if (route == 1) sections.current = 1;
  std::int32_t low = 1;
  std::int32_t high = sections.count();
  // `current` may be 0 or one past the last record, and is then passed over. In an empty table
  // `high` is 0, the loop does not run either, and the answer is `no_route`.
  if (sections.current >= low && sections.current <= high) {
    const auto found = route_at(sections, sections.current);
    if (!found) return found.error();
    if (*found == route) return sections.current;
  }
  while (low <= high) {
    const auto middle = low + (high - low) / 2;
    const auto found = route_at(sections, middle);
    if (!found) return found.error();
    if (*found == route) return middle;
    if (*found > route) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return RouteStatus::no_route;
}

/// Whether record `number` is a section of the route; none lies outside the table.
Result<bool, RouteStatus> belongs(SectionTable& sections, std::int32_t number, std::int32_t route) {
  if (number < 1 || number > sections.count()) return false;
  const auto found = route_at(sections, number);
  if (!found) return found.error();
  return *found == route;
}

/// The number of the route's first section, the channel placed before it and held to the route.
/// What follows the section found is left to `SECRD2`.
Result<std::int32_t, RouteStatus> enter_route_start(SectionChannel channel, std::int32_t route) {
  auto& sections = table_of(channel);
  const auto hit = find_section(sections, route);
  if (!hit) return hit;
  // With routes 1, 2, 2, 2, 4 and a search for 2, the binary search hits record 3; the steps back
  // stop at record 1, so `first` is 2 and `current` becomes 1.
  std::int32_t first = *hit;
  for (;;) {
    const auto earlier = belongs(sections, first - 1, route);
    if (!earlier) return earlier.error();
    if (!*earlier) break;
    --first;
  }
  sections.current = first - 1;
  sections.held_route = route;
  return first;
}

void warn_no_sections(std::int32_t route) { WARN("Unable to find sections for route %1%", route); }

std::optional<std::string> RDSEC(SectionTable& in, std::int32_t number) {
  if (number > in.count()) return std::nullopt;
  if (DABGET(*in.table, number, in.record) != ReadStatus::ok) {
    FATAL("ERROR READING SECTION FILE (RDSEC)");
  }
  // Returned as a copy, because the next read overwrites the buffer.
  return in.record;
}

// Takes the record by value, since its own number, at byte 24, is replaced by its new place before
// it is written.
void WRTSEC(SectionTable& out, std::int32_t number, std::string record) {
  store(&record[own_number_offset], number, std::endian::native);
  if (DABPUT(*out.table, number, record) != Status::ok)
    FATAL("ERROR WRITING SECTION FILE (WRTSEC)");
}

int SECCMP(std::string_view a, std::string_view b) {
  const auto key = [](const Section& s) {
    return std::tuple(s.route, s.from_measure, s.to_measure);
  };
  // The measures are floats, so the order is partial: a pair that is unordered because of a NaN
  // comes out as 0.
  const auto order = key(unpack(a)) <=> key(unpack(b));
  return std::is_lt(order) ? -1 : std::is_gt(order) ? 1 : 0;
}

}  // namespace

void SECBD() { secenv().clear(); }

Owned<SectionChannel> SECOPN2(std::string_view cover, std::string_view route_system,
                              TableAccess access) {
  if (secenv().handles().size() == channel_count) {
    NONFTL("Not enough SECSYS channels");
    return {};
  }
  auto table = DABOAT(cover, FeatureClass::section, route_system, access);
  if (!table) return {};
  const auto length = static_cast<std::size_t>(record_length(*table));
  // At least 28 bytes are needed: the six words that `unpack` reads and the number that WRTSEC
  // stores in place.
  if (length < own_number_offset + sizeof(std::int32_t)) return {};
  return Owned(secenv().emplace(SectionTable{std::move(table), std::string(length, '\0')}));
}

// A channel that is not open gives `failed` here, where the other calls, through `table_of`, are
// FATAL.
Status SECCLS2(SectionChannel channel) {
  const auto sections = secenv().remove(channel);
  return sections ? sections->table.close() : Status::failed;
}

std::int32_t SECREC(SectionChannel channel) { return table_of(channel).count(); }

std::int32_t SECINF(SectionChannel channel, SectionFact fact) {
  const auto table = *table_of(channel).table;
  if (fact == SectionFact::record_length) return record_length(table);
  if (fact == SectionFact::table) return table.number;
  MESRTN("SECINF");
  FATAL("%1% is not a legal value for KIND.", static_cast<int>(fact));
}

// Leaves `current` and `held_route` alone, so it can be used in the middle of a walk, but it fills
// the same buffer as SECRD2: take what is needed from the earlier section's `record` first.
std::optional<Section> SECRDR2(SectionChannel channel, std::int32_t number) {
  auto& sections = table_of(channel);
  if (number > sections.count()) return std::nullopt;
  if (DABGET(*sections.table, number, sections.record) != ReadStatus::ok) {
    FATAL("ERROR READING SECTION FILE (SECRDR2)");
  }
  return unpack(sections.record, number);
}

Result<Section, ReadStatus> SECRD2(SectionChannel channel) {
  auto& sections = table_of(channel);
  const auto status = DABGET(*sections.table, sections.current + 1, sections.record);
  if (status != ReadStatus::ok) return status;
  const auto section = unpack(sections.record, sections.current + 1);
  // Without a held route the section is compared with itself and always passes. At another route's
  // record the hold is dropped but `current` stays, so the next call gives that record: with
  // routes 1, 2, 2, 3 held to 2, the calls give records 2 and 3, `no_record`, then record 4.
  if (section.route != sections.held_route.value_or(section.route)) {
    sections.held_route.reset();
    return ReadStatus::no_record;
  }
  sections.current = section.number;
  return section;
}

// Counts forward from the first section with `belongs`, which reads records but does not move
// `current`; a following SECRD2 still starts at the route's first section.
Result<SectionRange, RouteStatus> enter_route(SectionChannel channel, std::int32_t route) {
  const auto first = enter_route_start(channel, route);
  if (!first) return first.error();
  SectionRange range{*first, *first};
  for (;;) {
    const auto later = belongs(table_of(channel), range.last + 1, route);
    if (!later) return later.error();
    if (!*later) return range;
    ++range.last;
  }
}

Result<std::int32_t, RouteStatus> RTESEK(SectionChannel channel, std::int32_t route) {
  const auto first = enter_route_start(channel, route);
  if (first.error() == RouteStatus::no_route) warn_no_sections(route);
  return first;
}

std::optional<SectionRange> RTERANGE(SectionChannel channel, std::int32_t route) {
  const auto range = enter_route(channel, route);
  if (range.error() == RouteStatus::unreadable) FATAL("ERROR READING SECTION FILE (RTERANGE)");
  if (!range) {
    warn_no_sections(route);
    return std::nullopt;
  }
  // `find_section` tries this record before it searches. After the table's last route it is one
  // past the end, and the search runs instead.
  table_of(channel).current = range->last + 1;
  return *range;
}

Result<MeasureRange, ReadStatus> SECEX2(SectionChannel channel, std::int32_t route) {
  // Starts inverted so that the first section replaces both ends; a route without sections returns
  // it as it is, as a success.
  MeasureRange range{1.0E10F, -1.0E10F};
  if (const auto first = RTESEK(channel, route); !first) {
    if (first.error() == RouteStatus::unreadable) return ReadStatus::failed;
    return range;
  }
  for (;;) {
    const auto section = SECRD2(channel);
    if (section.error() == ReadStatus::no_record) return range;
    if (!section) return section.error();
    range = {std::min(range.low, section->from_measure), std::max(range.high, section->to_measure)};
  }
}

Status SECWTR(SectionChannel channel, std::int32_t number, std::string_view record) {
  return DABPUT(*table_of(channel).table, number, record);
}

void SECSRT(SectionChannel in, SectionChannel out) {
  std::int32_t read = 0;
  std::int32_t written = 0;
  // Both counters are raised before use, so records are read and numbered from 1. The nothing that
  // RDSEC gives past the last record ends the input.
  SRTFIL([&] { return RDSEC(table_of(in), ++read); }, SECCMP,
         [&](const std::string& record) { WRTSEC(table_of(out), ++written, record); });
}

}  // namespace zor
