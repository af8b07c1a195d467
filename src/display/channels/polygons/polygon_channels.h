// Polygon channels: the polygons of one coverage, read from its polygon file with a symbol and a
// state, their attributes being the label channel's PAT. A polygon channel stands on the label and
// arc channels of the coverage and remembers the edit stamps they had when it was made, so that a
// later opening can tell whether the polygons are still in step with their arcs and labels.
//
//   const auto made = PFTCRE("square", 0, 1);
//   const auto read = PFTGTR(made.channel, 2);       // the arcs around polygon 2, its label
//   PFTCLD(made.channel);                            // records the stamps it is in step with
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "display/channels/labels/label_channels.h"
#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/feature_history.h"
#include "display/channels/manager/feature_symbols.h"
#include "display/channels/manager/reselection_engine.h"
#include "display/channels/manager/selection_modes.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/records.h"

namespace zor::channels {

namespace polygon_status {
/// No polygon file and not forced, a channel out of step with its arcs or labels, or a polygon
/// file that cannot be opened again.
inline constexpr std::int32_t refused = -200;
}  // namespace polygon_status

/// How an opening treats a channel whose arcs or labels were edited since it was made.
enum class StepCheck : std::int32_t { accept = 0, refuse = 1 };

/// Makes a channel on the polygons of a coverage, opening (or making) its label channel, with the
/// PAT, and its arc channel. Without a polygon file, or with arcs or labels already edited, it
/// refuses (-200) unless `forced`; forced without a polygon file it is a channel of no polygons.
/// A `symbol` of 3 or more is every polygon's symbol, below 3 gives 3, a negative one names an
/// alias table of symbols. -1 with NONFTL when the polygon or centroid file cannot be read.
[[nodiscard]] ChannelAnswer PFTCRE(std::string_view cover, bool forced, std::int32_t symbol);
/// Opens the coverage's channel again: 0; -100 when there is none; -200 when its polygon file
/// cannot be opened, or under `StepCheck::refuse` when its arcs or labels changed since.
[[nodiscard]] ChannelAnswer PFTOPN(std::string_view cover, StepCheck check);
[[nodiscard]] inline ChannelAnswer PFTOPD(std::string_view cover) {
  return PFTOPN(cover, StepCheck::refuse);
}
/// One closing; the last suspends the channel with its label and arc channels.
void PFTCLS(std::int32_t channel);
/// Takes the current edit stamps of the label and arc channels as the ones the polygons are in
/// step with.
void PFTSST(std::int32_t channel);
/// `PFTSST`, then `PFTCLS`: the closing of the dispatch.
void PFTCLD(std::int32_t channel);

struct PolygonRead {
  Polygon polygon;          ///< a polygon without arcs has one empty entry
  std::int32_t length = 0;  ///< 9 + 3 words for each entry
  std::int32_t symbol = 0;
  std::int32_t state = 0;   ///< negative: the mark of a replaced polygon
  std::int32_t status = 0;  ///< 0; 1 for a replaced polygon; -1 when it cannot be read
  std::int32_t label = 0;   ///< the first label of its centroid record when it reads, else 0
  std::int32_t label_count = 0;
};
/// Reads polygon `number` with its first label (through the label channel).
[[nodiscard]] PolygonRead PFTGTR(std::int32_t channel, std::int32_t number);
struct PolygonPage {
  std::vector<PolygonArc> entries;  ///< at most `Polygon::page_size`
  std::int32_t status = 0;          ///< 0; -1 when the polygon or the entry cannot be read
};
/// The block of polygon `number`'s arc list that begins at entry `first_entry` (from 1).
[[nodiscard]] PolygonPage PFTGTM(std::int32_t channel, std::int32_t number,
                                 std::size_t first_entry);
/// As `PFTGTR` without the centroid and label.
[[nodiscard]] PolygonRead PFTGTP(std::int32_t channel, std::int32_t number);
/// Reads the PAT record of polygon `number` through the label channel: status 1 without one.
[[nodiscard]] AttributeAnswer PFTAGE(std::int32_t channel, std::int32_t number,
                                     std::span<char> into);

/// Sets the items of the label channel's attribute table from which the polygons take their
/// symbols and texts; see `select_symbols`.
[[nodiscard]] std::int32_t PFTSSL(std::int32_t channel, std::string_view symbol,
                                  std::string_view text);
/// Computes the symbol and text of a polygon from its attribute record, while the class draws.
void PFTPSL(std::int32_t channel, std::int32_t number, std::string_view row);
/// The polygon that polygon `number` now is: with the alias table that the creation's symbol
/// option named, its renumbering through the label channel (`LCTGPL`) looked up there (0 where
/// the table holds none); else, and for 0, `number` itself.
[[nodiscard]] std::int32_t PFTGFL(std::int32_t channel, std::int32_t number);
/// The symbol and text of a polygon, read when they are not cached; the attribute read's status
/// when it fails.
[[nodiscard]] FeatureSymbol PFTGSL(std::int32_t channel, std::int32_t number);

/// Reselects the polygons 1 to `count` by an expression over their labels' attribute records,
/// leaving the universe polygon as it is and uncounted. A "^" expression goes to the table only
/// while the polygon file is open. Without an attribute table: none selected, status -100 (a new
/// selection is cleared first).
[[nodiscard]] ReselectionOutcome PFTRES(std::int32_t channel, SelectionMode mode,
                                        std::string_view expression, std::int32_t count,
                                        Bitmap selection);

/// The history of polygon |number| (a negative number asks for its second removal version).
[[nodiscard]] FeatureHistory PFTHIS(std::int32_t channel, std::int32_t number);

/// 1, 2, 3, 7, 9 the polygons; 6, 8, 10, 16 those of the label channel; 26 the arc channel; 27
/// the label channel; 40 double precision; 61 the universe polygon; 62, 63 the label and arc
/// stamps the polygons are in step with; 65 whether they still are; 70 the edit stamp; 71 the
/// channel's capability word; 75 whether open.
[[nodiscard]] std::int32_t VALPFT(std::int32_t channel, std::int32_t item);

/// The stamps (label, arc) that the polygon channel on the coverage is in step with: none open,
/// (-1, -1).
struct PolygonStamps {
  std::int32_t label = -1;
  std::int32_t arc = -1;

  friend bool operator==(const PolygonStamps&, const PolygonStamps&) = default;
};
[[nodiscard]] PolygonStamps PFTFCH(std::string_view cover);

/// Mode 1 keeps, under the transaction, whether the polygons are in step with the arcs and labels;
/// any other mode takes the stamps back from what was kept ((-1, -1) when nothing or "not in
/// step" was).
enum class PolygonStateMode : std::int32_t { save = 1, restore = 2 };
void PFTSAT(std::int32_t channel, PolygonStateMode mode, std::int32_t transaction);
/// `PFTSAT` on the coverage's polygon channel, opened for the call (and closed again when the
/// opening succeeded).
void PFTSTS(std::string_view cover, PolygonStateMode mode, std::int32_t transaction);

/// The fuzzy tolerance and dangle length in force from a transaction on.
struct FuzzyDangle {
  std::int32_t transaction = 0;
  double fuzzy = -1;
  double dangle = -1;
};
/// Appends an entry to the channel's history of fuzzy tolerances and dangle lengths.
void PFTFDP(std::int32_t channel, std::int32_t transaction, double fuzzy, double dangle);
/// The values of the last entry at or before `transaction` (later entries are dropped); -1 and -1
/// when none is.
[[nodiscard]] FuzzyDangle PFTFDG(std::int32_t channel, std::int32_t transaction);

/// The manager of the polygon channels: carries out `op` on the channel's slot and answers the slot
/// that is current afterwards.
std::int32_t PFTMGR(std::int32_t channel, ManagerOp op);

}  // namespace zor::channels
