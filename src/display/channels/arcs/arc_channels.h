// Arc channels: the arcs of one coverage with their attribute table (AAT), read with a symbol and
// a state, and found near a point or inside a box through the channel's box table.
//
//   const auto made = ACTCRE("lines", 1, 5);
//   ACTPNT(made.channel, 200, 250, 1);
//   for (auto next = ACTNXT(made.channel, 1); next.status == 0; next = ACTNXT(made.channel, 1)) ...
//
// Made with options 2 to 4 the channel keeps the arcs' ends in a node table, so that the arcs
// ending near a point are found without reading the arc file; merged arcs are reported under the
// arc they were merged into (the coverage's AMT alias file). The node directory and node
// attributes are kept with them when the coverage has a NAT.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/feature_history.h"
#include "display/channels/manager/feature_symbols.h"
#include "display/channels/manager/reselection_engine.h"
#include "display/channels/manager/selection_modes.h"
#include "display/channels/points/node_table.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/features/records.h"

namespace zor::channels {

/// Makes a channel on the arcs of a coverage, with its AAT; options 2 to 4 keep its nodes too
/// (node table, and node directory when the coverage has a NAT). A `symbol` of 1 or more is
/// every arc's symbol, 0 gives 1; a negative one names alias tables: up to 10000 the arcs', above
/// it the arcs' times 10000 plus the nodes'. Status -1, with NONFTL, when the arc
/// file cannot be opened or read to its end, or when the AAT holds another number of records.
[[nodiscard]] ChannelAnswer ACTCRE(std::string_view cover, std::int32_t option,
                                   std::int32_t symbol);
/// Opens the coverage's channel again: 0; -100 when there is none; -1 when a file cannot be.
[[nodiscard]] ChannelAnswer ACTOPN(std::string_view cover);
/// One closing; the last suspends the channel.
void ACTCLS(std::int32_t channel);

struct ArcRead {
  std::int32_t number = 0;  ///< `ACTNXT`: negated for a replaced arc
  Arc arc;
  std::int32_t length = 0;  ///< 6 + 4 words a vertex
  std::int32_t symbol = 0;
  std::int32_t state = 0;   ///< negative: the mark of a replaced arc
  std::int32_t status = 0;  ///< 0; 1 replaced; -1 the end of a walk or an unreadable arc
};
/// Reads an arc. The last arc read is kept and given again for the same number.
[[nodiscard]] ArcRead ACTGTR(std::int32_t channel, std::int32_t number);

struct ArcAttributes {
  std::int32_t length = 0;
  std::int32_t status = 0;  ///< 0; -10 no AAT or no such record; -20 a number below 1
};
/// Reads the AAT record of an arc into `record`, its first four items set from the arc.
[[nodiscard]] ArcAttributes ACTAGE(std::int32_t channel, std::int32_t number, std::span<char> into);

/// Starts a search of the arcs that pass within `tolerance` of (x, y).
void ACTPNT(std::int32_t channel, double x, double y, double tolerance);
/// The next arc of the search; mode 1 passes over replaced arcs. Status -1 at the end.
[[nodiscard]] ArcRead ACTNXT(std::int32_t channel, std::int32_t mode);

/// Sets the "OBJECT__ID" item of an AAT record to 0, when the AAT has one.
void ACTCOD(std::int32_t channel, std::span<char> into);

struct ResolvedNode {
  std::int32_t node = 0;
  std::int32_t status = 0;  ///< -10 without a node directory; -20 below 1
};
/// The number a node goes by; without a node directory the number itself, status -10.
[[nodiscard]] ResolvedNode ACTNAL(std::int32_t channel, std::int32_t node);
struct NodeRead {
  std::int32_t length = 0;  ///< the NAT record length
  std::int32_t symbol = 0;
  std::int32_t state = 0;  ///< the directory's state, or the negated replacement mark
  std::int32_t nat_record = 0;
  std::int32_t word5 = 0;
  std::int32_t status =
      0;  ///< 0; -10 without a node directory or NAT, -20 below 1; else the read's
};
/// Reads the node that `node` resolves to, its NAT record into `into`. A NAT record that cannot
/// be read passes the table's status on, the directory's words still given.
[[nodiscard]] NodeRead ACTNGE(std::int32_t channel, std::int32_t node, std::span<char> into);
struct NodeHistory {
  std::int32_t symbol = 0;
  std::int32_t state = 0;
  std::int32_t mark = 0;  ///< for a negative node whose state and mark differ, the earlier mark
  std::int32_t nat_record = 0;
  std::int32_t word5 = 0;
  std::int32_t status = 0;  ///< 0; -1, all else 0, for a node beyond the directory
};
/// The node directory record of node |node|; FATAL "%1% channel %2% not open" without one.
[[nodiscard]] NodeHistory ACTNHS(std::int32_t channel, std::int32_t node);
/// The node that `node` now is; `node` itself without a directory or below 1.
[[nodiscard]] std::int32_t ACTNA2(std::int32_t channel, std::int32_t node);
struct ArcAndNode {
  std::int32_t arc = 0;
  std::int32_t node = 0;
};
/// `ACTGAL` of the arc and `ACTNA2` of the node in one call.
[[nodiscard]] ArcAndNode ACTGAN(std::int32_t channel, std::int32_t arc, std::int32_t node);
/// The node that `node` now is, looked up in the node alias table that the creation's symbol
/// option named; where that table holds 0 the resolved node. `node` itself below 1 or without
/// such a table.
[[nodiscard]] std::int32_t ACTNGF(std::int32_t channel, std::int32_t node);
/// Makes node `a` stand for node `b` (a node equivalence), unless both are one node already.
void ACTNJN(std::int32_t channel, std::int32_t a, std::int32_t b);
/// Sets the node equivalence of `from` as an editor writes it: `from` is now `to`.
void set_node_equivalent(std::int32_t channel, std::int32_t from, std::int32_t to);
/// Sets the state value (item 70) as an editor does once it has edited the arcs, so that the
/// channels built on them see that they are out of step.
void set_arc_edit_stamp(std::int32_t channel, std::int32_t stamp);
/// Reads an arc without the cache, its nodes resolved through the node directory.
[[nodiscard]] ArcRead ACTGTN(std::int32_t channel, std::int32_t number);

/// The arcs with an end node within the channel's fuzzy tolerance of (x, y), at most `most`,
/// cell by cell and within a cell the newest first: each as the arc it was last merged into,
/// with the node number, arcs deleted or replaced left out. None for a channel made without
/// nodes.
[[nodiscard]] std::vector<ArcEnd> ACTNGN(std::int32_t channel, double x, double y,
                                         std::int32_t most);
/// As `ACTNGN`, the arcs alone.
[[nodiscard]] std::vector<std::int32_t> ACTALS(std::int32_t channel, double x, double y,
                                               std::int32_t most);
/// A new node number: the highest so far plus 1, which becomes the highest.
[[nodiscard]] std::int32_t ACTNNW(std::int32_t channel);

/// The channel's node table; none for a channel made without nodes.
[[nodiscard]] const NodeTable* node_table(std::int32_t channel);

[[nodiscard]] std::int32_t ACTSSL(std::int32_t channel, std::string_view symbol,
                                  std::string_view text);
void ACTPSL(std::int32_t channel, std::int32_t number, std::string_view row);
/// The symbol and text items of the channel's nodes, chosen over the NAT as `ACTSSL` chooses
/// them over the AAT.
[[nodiscard]] std::int32_t ACTNSL(std::int32_t channel, std::string_view symbol,
                                  std::string_view text);
/// Computes the symbol and text of a node from its NAT record, unless they are cached.
void ACTPNL(std::int32_t channel, std::int32_t node, std::string_view row);
/// The symbol and text of a node, from the cache or its NAT record.
[[nodiscard]] FeatureSymbol node_symbol(std::int32_t channel, std::int32_t node,
                                        std::int32_t default_symbol);
[[nodiscard]] FeatureSymbol ACTGSL(std::int32_t channel, std::int32_t number,
                                   std::int32_t default_symbol);

/// The arc that `arc` was last merged into, or `arc` itself.
[[nodiscard]] std::int32_t ACTGAL(std::int32_t channel, std::int32_t arc);

/// The history of arc |number| (a negative number asks for its second removal version).
[[nodiscard]] FeatureHistory ACTHIS(std::int32_t channel, std::int32_t number);

struct ArcHistory {
  FeatureHistory history;
  std::int32_t from_node = 0;
  std::int32_t to_node = 0;
};
/// The history of an arc with its end nodes, as the arc file gives them; zeros and status -1 for
/// an arc that cannot be read.
[[nodiscard]] ArcHistory ACTHSN(std::int32_t channel, std::int32_t number);

/// The box of the arcs' vertices.
[[nodiscard]] Box ACTBND(std::int32_t channel);

/// 1 arcs, 2 arcs of the arc file, 3 the highest arc number, 4 the highest node, 6 the AAT,
/// 7 its records, 8 its record length, 9 all attribute records, 10 the highest user id, 11 and 12
/// the words of the "#" and "-ID" items, 13 the arc-file flag, 16 the extra AAT, 20 the NAT, 21
/// its record length, 22 to 24 its records, 26 the highest node user id, 25 the all-arcs flag, 30 the arc file, 39 the draw flag, 40 double precision, 70 the state value, 75 whether
/// open, 100 the current slot.
[[nodiscard]] std::int32_t VALACT(std::int32_t channel, std::int32_t item);

[[nodiscard]] ReselectionOutcome ACTRES(std::int32_t channel, SelectionMode mode,
                                        std::string_view expression, std::int32_t count,
                                        Bitmap selection);

/// Reselects the nodes of the channel's node directory over its NAT; a fresh selection is not
/// cleared first, and nodes deleted or replaced are passed over. FATAL "%1% channel %2% not
/// open" without a node directory.
[[nodiscard]] ReselectionOutcome ACTNRS(std::int32_t channel, SelectionMode mode,
                                        std::string_view expression, std::int32_t count,
                                        Bitmap selection);

/// The edit stamp of the arc channel on the coverage, open or suspended; -1 when there is none.
[[nodiscard]] std::int32_t ACTFCH(std::string_view cover);

/// The manager of the arc channels: carries out `op` on the channel's slot and answers the slot
/// that is current afterwards.
std::int32_t ACTMGR(std::int32_t channel, ManagerOp op);

}  // namespace zor::channels
