// Section channels. A route is made of sections, each a part of an arc with the measures that run
// along it; a section table is sorted by route, and within a route by measure.
//
//   const auto sections = SECOPN2(cover, "BUS");
//   if (!sections || !RTESEK(*sections, route)) ...
//   while (const auto section = SECRD2(*sections)) ...
//
// A channel that is not open is a fault of the program, and FATAL.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/vkfeat/tables/table.h"
#include "support/handle.h"
#include "support/result.h"

namespace zor {

using SectionChannel = Handle<struct SectionTag>;

enum class RouteStatus {
  ok = 0,
  nothing = 1,  ///< Nothing to draw, or nothing more.
  no_route = -1,
  unreadable = -2,  ///< An arc or a section.
};

struct Section {
  std::int32_t route = 0;
  std::int32_t arc = 0;
  float from_measure = 0;
  float to_measure = 0;
  float from_position = 0;  ///< Percent of the arc's length from its start.
  float to_position = 0;

  std::int32_t number = 0;  ///< Of its record.
  std::string_view record;  ///< All its items; valid until the channel's next read.
};

/// Frees all channels.
void SECBD();

/// Opens the section table of a route system on one of 30 channels.
Owned<SectionChannel> SECOPN2(std::string_view cover, std::string_view route_system,
                              TableAccess access = TableAccess::read);
Status SECCLS2(SectionChannel channel);
inline Status close_channel(SectionChannel channel) { return SECCLS2(channel); }

[[nodiscard]] std::int32_t SECREC(SectionChannel channel);

enum class SectionFact { record_length = 1, table = 2 };
[[nodiscard]] std::int32_t SECINF(SectionChannel channel, SectionFact fact);

/// Reads by number without moving the channel. Empty past the end; FATAL when it cannot be read.
[[nodiscard]] std::optional<Section> SECRDR2(SectionChannel channel, std::int32_t number);

/// Reads the next section. `no_record` at the end of the table and, once, at the end of the route
/// that `RTESEK` found.
Result<Section, ReadStatus> SECRD2(SectionChannel channel);

/// Places the channel before the first section of a route, and gives that section's number. Warns
/// when the route has none; a record of the search that cannot be read is `unreadable`. Only the
/// sections up to the first are read here; `SECRD2` meets the rest.
[[nodiscard]] Result<std::int32_t, RouteStatus> RTESEK(SectionChannel channel, std::int32_t route);

struct SectionRange {
  std::int32_t first;
  std::int32_t last;
};

/// The numbers of a route's sections; warns when it has none, and a record that cannot be read is
/// FATAL. The channel is left on the record after them, so routes asked for in order are found
/// without a search.
[[nodiscard]] std::optional<SectionRange> RTERANGE(SectionChannel channel, std::int32_t route);

/// The numbers of a route's sections without the warning, the channel placed as `RTESEK` places it.
[[nodiscard]] Result<SectionRange, RouteStatus> enter_route(SectionChannel channel,
                                                            std::int32_t route);

struct MeasureRange {
  float low;
  float high;
  friend bool operator==(const MeasureRange&, const MeasureRange&) = default;
};

/// The least from-measure and greatest to-measure of a route; 1E10 and -1E10 when it has none.
/// A section that cannot be read (deleted, or the file failing) is no end of the route: it gives
/// the read's status, and `failed` where the search for the route met it.
[[nodiscard]] Result<MeasureRange, ReadStatus> SECEX2(SectionChannel channel, std::int32_t route);

/// Writes or replaces a record.
Status SECWTR(SectionChannel channel, std::int32_t number, std::string_view record);

/// Writes the sections of `in` to the table of `out` in the order of route, from-measure and
/// to-measure, numbered anew. A record that cannot be read or written is FATAL.
void SECSRT(SectionChannel in, SectionChannel out);

inline Owned<SectionChannel> SECOPN(std::string_view cover, std::string_view route_system,
                                    TableAccess access = TableAccess::read) {
  return SECOPN2(cover, route_system, access);
}
inline constexpr auto& SECCLS = SECCLS2;
inline constexpr auto& SECRDR = SECRDR2;
inline constexpr auto& SECRD = SECRD2;

}  // namespace zor
