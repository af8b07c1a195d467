// Region channels: the regions of one region subclass of a coverage, each a set of polygons (its
// members, listed in the subclass's cross-reference) with an outline (a polygon-arc list in the
// subclass's region polygon file) and an attribute record (AREA, PERIMETER, SUBCLASS#,
// SUBCLASS-ID). The channel stands on the coverage's polygon, arc and label channels; what is
// appended while it is open goes to extra files of its own and never to the coverage.
//
//   const auto made = RGTCRE("parcels", "ff01", 1, 1, 1);
//   RGTPOL(made.channel, 1, WalkMode::live);                 // the polygons of region 1
//   for (auto p = RGTNXP(made.channel); p.status == 0; p = RGTNXP(made.channel)) ...
//   RGTCLS(made.channel);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/feature_history.h"
#include "display/channels/manager/feature_symbols.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/features/records.h"

namespace zor::channels {

namespace region_status {
inline constexpr std::int32_t corrupt_members = -99;  ///< a cross-reference entry below 1
inline constexpr std::int32_t no_table = -10;
inline constexpr std::int32_t end_of_walk = 1;
}  // namespace region_status

/// Makes a channel on a region subclass. Option 1 keeps the box of every region outline in a box
/// table. A `symbol` of 1 or more is every region's symbol, 0 gives 1, a negative one names an
/// alias table. -99 with INFORM "The RXP file is corrupt for region.%1% of %2%" when the coverage
/// has polygon topology and a cross-reference entry names a region or polygon below 1; ERROR when
/// the outlines and the attribute records are not as many.
[[nodiscard]] ChannelAnswer RGTCRE(std::string_view cover, std::string_view subclass,
                                   std::int32_t option, std::int32_t symbol, std::int32_t flag);
/// Opens the channel on the coverage and subclass again: 0, or -100 when there is none. A file
/// that cannot be opened again ends the program.
[[nodiscard]] ChannelAnswer RGTOPN(std::string_view cover, std::string_view subclass);
/// One closing; the last suspends the channel with its polygon, arc and label channels.
void RGTCLS(std::int32_t channel);

struct RegionRead {
  std::int32_t length = 0;
  std::int32_t symbol = 0;
  std::int32_t state = 0;   ///< negative: the stamp the region was deleted with
  std::int32_t status = 0;  ///< 0; 1 for a deleted region; -10 unreadable
};
/// Reads the attribute record of region |number| into `record`. A live region read with a positive
/// number is first brought in step with edits of its polygons or arcs.
[[nodiscard]] RegionRead RGTGTR(std::int32_t channel, std::int32_t number, std::span<char> record);
/// As `RGTGTR` without the edit check.
[[nodiscard]] RegionRead RGTGTP(std::int32_t channel, std::int32_t number, std::span<char> record);

/// Sets the items from which regions take their symbols and texts; see `select_symbols`. -2,
/// and nothing changed, when `subclass` is not the channel's.
[[nodiscard]] std::int32_t RGTSSL(std::int32_t channel, std::string_view subclass,
                                  std::string_view symbol, std::string_view text);
/// The symbol and text of a region, and word 2 of its attribute record (-1 when it was not
/// read); the last region asked for, or put while the class draws, is answered from the cache.
struct RegionSymbol {
  FeatureSymbol shown;
  std::int32_t second_word = -1;
};
[[nodiscard]] RegionSymbol RGTGSL(std::int32_t channel, std::int32_t number);
/// Computes the symbol and text of a region, and keeps the second word of its attribute record,
/// from that record while the class draws, unless they are cached.
void RGTPSL(std::int32_t channel, std::int32_t number, std::string_view row);
/// The region's history: written in, deleted in, its carried word as the symbol.
[[nodiscard]] FeatureHistory RGTHIS(std::int32_t channel, std::int32_t number);

// ---- Records ----

/// Appends a region: its words (`stamp`, 0, `carried`, 0), `row` as the next record of the extra
/// table (made on first use), selected. Answers its number; 0 when the
/// subclass has no attribute table to extend.
[[nodiscard]] std::int32_t RGTPUT(std::int32_t channel, std::span<char> row, std::int32_t carried,
                                  std::int32_t stamp);
/// Marks a live region deleted under `stamp` (-1 moves its spare word in).
void RGTDEL(std::int32_t channel, std::int32_t number, std::int32_t stamp);
/// Appends a cross-reference entry; answers its entry number.
std::int32_t RGTPXR(std::int32_t channel, RegionMember entry);
/// Appends, for every entry of region `from`, the same member under region `to`.
void RGTTXR(std::int32_t channel, std::int32_t from, std::int32_t to);
/// Writes the first block of region `number`'s outline (at most `Polygon::page_size` entries)
/// and puts its box in the box table when the channel keeps one.
void RGTPPL(std::int32_t channel, std::int32_t number, const Polygon& outline);
/// Continues the outline last begun from entry `first_entry`; ERROR "RGTPPM cannot be called
/// before RGTPPL" when none was begun.
void RGTPPM(std::int32_t channel, std::int32_t first_entry, std::span<const PolygonArc> entries);
/// The first block of region `number`'s outline; none when it cannot be read.
[[nodiscard]] std::optional<Polygon> RGTGPL(std::int32_t channel, std::int32_t number);
/// Region `number`'s whole outline, block after block; none when its first block cannot be read.
/// A later block that cannot be read is FATAL `failure`, which takes the region number.
[[nodiscard]] std::optional<Polygon> whole_outline(std::int32_t channel, std::int32_t number,
                                                   std::string_view failure);
/// The block of region `number`'s outline from entry `first_entry` on.
[[nodiscard]] std::optional<Polygon> RGTGPM(std::int32_t channel, std::int32_t number,
                                            std::int32_t first_entry);

enum class WalkMode : std::int32_t { live = 1, with_deleted = 2 };
/// Starts the walk over region `number`'s polygons: 0, or -1 when no entry names it with a member.
[[nodiscard]] std::int32_t RGTPOL(std::int32_t channel, std::int32_t number, WalkMode mode);
struct WalkedPolygon {
  std::int32_t polygon = 0;
  Polygon outline;
  std::int32_t status = 0;  ///< 0; 1 at the end of the region's entries or on another channel
};
[[nodiscard]] WalkedPolygon RGTNXP(std::int32_t channel);
/// Sets the walk's cursor to entry `entry` (0 when outside the entries).
void RGTSXC(std::int32_t channel, std::int32_t entry);

/// AREA and PERIMETER of an attribute record, in the coverage's precision.
struct AreaPerimeter {
  double area = 0;
  double perimeter = 0;
};
void RGTFBF(std::int32_t channel, AreaPerimeter values, std::span<char> row);
[[nodiscard]] AreaPerimeter RGTGBF(std::int32_t channel, std::string_view row);

// ---- Cross-reference readers ----

struct CrossReference {
  RegionMember entry;
  std::int32_t status = 0;  ///< 0; -1 when the entry cannot be read
};
/// Entry `entry` as stored: a negative member is a label whose polygon is meant.
[[nodiscard]] CrossReference RGTXRD(std::int32_t channel, std::int32_t entry);
/// As `RGTXRD`, a label member replaced by its polygon (0 without a label channel).
[[nodiscard]] CrossReference RGTGXR(std::int32_t channel, std::int32_t entry);
/// As `RGTGXR`, a polygon outside the filter bitmap given as 0.
[[nodiscard]] CrossReference RGTGXF(std::int32_t channel, std::int32_t entry);
/// Installs (a copy of) `filter` as the channel's polygon filter; none removes it.
void RGTSXF(std::int32_t channel, std::optional<Bitmap> filter);

// ---- Lookups after edits ----

/// The box of an arc: status 0, 1 for a replaced arc, -1 for an arc below 1 or unreadable.
struct ArcBox {
  Box box{9e27, 9e27, -9e27, -9e27};
  std::int32_t status = 0;
};
[[nodiscard]] ArcBox ACTGBX(std::int32_t arc_channel, std::int32_t arc);

/// 1, 3, 7, 9 the regions; 2 the main count; 6, 30 the attribute table, 16, 31 its extra table;
/// 8 the record length; 10 the live regions; 11, 12 the word positions of SUBCLASS# and
/// SUBCLASS-ID; 14, 15 the cross-reference entries; 26 the polygon channel, 27 the arc channel;
/// 40 double precision; 65 polygon topology; 66 whether in step with the polygons and arcs; 67 the
/// highest SUBCLASS-ID; 70 the edit stamp.
[[nodiscard]] std::int32_t VALRGT(std::int32_t channel, std::int32_t item);

/// The manager of the region channels: carries out `op` on the channel's slot and answers the slot
/// that is current afterwards.
std::int32_t RGTMGR(std::int32_t channel, ManagerOp op);

}  // namespace zor::channels
