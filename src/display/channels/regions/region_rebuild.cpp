#include "display/channels/regions/region_rebuild.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <numeric>
#include <set>

#include "display/channels/aliases/alias_files.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/polygons/polygon_channels.h"
#include "display/channels/regions/region_channels.h"
#include "display/channels/regions/region_record.h"
#include "display/channels/transactions/audit_trail.h"
#include "general/polygons/measures.h"
#include "general/polygons/rings.h"
#include "platform/vkbase/messages.h"

namespace zor::channels {
namespace {

using namespace channel_status;

constexpr std::int32_t unresolved = -5;
constexpr std::int32_t open_rings = -6;
constexpr std::int32_t replaced = 2;

/// A region's members, and those that run against it (arc-based regions only).
struct Members {
  std::set<std::int32_t> numbers;
  std::set<std::int32_t> reversed;
};

[[nodiscard]] bool polygon_based(const RegionChannelRecord& record) {
  return record.polygon_channel > 0 && record.polygon_topology;
}

constexpr std::string_view unreadable_outline = "Error in reading region.PAL %1%";

[[nodiscard]] std::optional<Members> members_of(std::int32_t channel, std::int32_t number) {
  Members members;
  const auto& record = region_class().select(channel);
  if (polygon_based(record)) {
    if (RGTPOL(channel, number, WalkMode::with_deleted) != ok) return std::nullopt;
    for (auto next = RGTNXP(channel); next.status == ok; next = RGTNXP(channel)) {
      members.numbers.insert(next.polygon);
    }
    return members;
  }
  const auto arcs = record.arc_channel;
  const auto outline = whole_outline(channel, number, unreadable_outline);
  if (!outline) FATAL(unreadable_outline, number);
  for (const auto& entry : outline->arcs) {
    if (entry.arc == 0) continue;
    const auto arc = ACTGAL(arcs, std::abs(entry.arc));
    members.numbers.insert(arc);
    if (entry.arc < 0) members.reversed.insert(arc);
  }
  return members;
}

/// The replacements of a member as an alias file lists them; none when it was not replaced.
using SuccessorLookup = std::vector<std::int32_t> (*)(std::int32_t alias_file, std::int32_t member);

/// Replaces every member by its successors; true when any was replaced. Successors above a member
/// are looked at in the same pass.
[[nodiscard]] bool replace_members(SuccessorLookup successors_of, std::int32_t alias_file,
                                   Members& members) {
  bool changed = false;
  for (auto at = members.numbers.begin(); at != members.numbers.end();) {
    const auto member = *at;
    auto successors = successors_of(alias_file, member);
    if (successors.empty()) successors = {member};
    if (successors.size() == 1 && successors.front() == member) {
      ++at;
      continue;
    }
    changed = true;
    const bool reversed = members.reversed.erase(member) > 0;
    members.numbers.erase(member);
    for (const auto successor : successors) {
      members.numbers.insert(successor);
      if (reversed) members.reversed.insert(successor);
    }
    at = members.numbers.upper_bound(member);
  }
  return changed;
}

[[nodiscard]] bool replace_members(const RegionChannelRecord& record, Members& members) {
  return polygon_based(record) ? replace_members(PMTGNW, record.pmt, members)
                               : replace_members(SMTGNW, record.smt, members);
}

/// Writes an outline as a first block and continuation blocks.
void write_outline(std::int32_t channel, std::int32_t number, const Polygon& outline) {
  RGTPPL(channel, number, outline);
  for (std::size_t first = Polygon::page_size; first < outline.arcs.size();
       first += Polygon::page_size) {
    const auto last = std::min(outline.arcs.size(), first + Polygon::page_size);
    RGTPPM(channel, static_cast<std::int32_t>(first + 1),
           std::span(outline.arcs).subspan(first, last - first));
  }
}

/// Writes region `number`'s replacement of polygons. False when its boundary cannot be built:
/// the number is then used up by a region written and deleted at once.
bool write_polygon_region(std::int32_t channel, std::int32_t number, const Members& members,
                          std::span<char> row, std::int32_t carried, std::int32_t stamp) {
  for (const auto polygon : members.numbers)
    static_cast<void>(RGTPXR(channel, {number, polygon}));
  const auto boundary = RGTBPL(channel, number);
  if (boundary.status != ok) {
    const auto written = RGTPUT(channel, row, carried, stamp);
    RGTDEL(channel, written, stamp);
    return false;
  }
  RGTFBF(channel, {boundary.area, boundary.perimeter}, row);
  write_outline(channel, number, {boundary.box, boundary.entries});
  return true;
}

void write_arc_region(std::int32_t channel, std::int32_t old_number, std::int32_t number,
                      const Members& members, std::span<char> row) {
  Polygon outline{{9.9e15, 9.9e15, -9.9e15, -9.9e15}, {}};
  const auto arcs = region_class().select(channel).arc_channel;
  for (const auto arc : members.numbers) {
    outline.arcs.push_back({members.reversed.contains(arc) ? -arc : arc, 0, 0});
    const auto box = ACTGBX(arcs, arc);
    if (box.status != ok) continue;
    auto& b = outline.box;
    b = {std::min(b.xmin, box.box.xmin), std::min(b.ymin, box.box.ymin),
         std::max(b.xmax, box.box.xmax), std::max(b.ymax, box.box.ymax)};
  }
  write_outline(channel, number, outline);
  RGTFBF(channel, {0, 0}, row);
  RGTTXR(channel, old_number, number);
}

/// A region arc: one side of one member polygon.
struct SideArc {
  std::int32_t component = 0;
  std::int32_t arc = 0;
  std::int32_t first_node = 0;
  std::int32_t second_node = 0;
  std::int32_t direction = -1;
};

/// The pieces of a region, joined where two members share an arc: for component c (from 1) the
/// component it was joined to, itself for a root.
using Components = std::vector<std::int32_t>;

/// A new component, its own root.
std::int32_t ALNEW2(Components& components) {
  components.push_back(static_cast<std::int32_t>(components.size()) + 1);
  return components.back();
}

/// The root of component `c`.
std::int32_t ALGET2(const Components& components, std::int32_t c) {
  while (components[static_cast<std::size_t>(c - 1)] != c)
    c = components[static_cast<std::size_t>(c - 1)];
  return c;
}

/// Joins the components of `a` and `b` under the smaller root, pointing every component on both
/// paths at it.
void ALIAS2(Components& components, std::int32_t a, std::int32_t b) {
  const auto root = std::min(ALGET2(components, a), ALGET2(components, b));
  for (const auto start : {a, b}) {
    for (auto c = start; c != root;) {
      auto& link = components[static_cast<std::size_t>(c - 1)];
      const auto next = link;
      link = root;
      if (next == c) break;
      c = next;
    }
  }
}

/// The sides of the walked region's polygons; none when an arc or node cannot be resolved.
[[nodiscard]] std::optional<std::vector<SideArc>> sides_of_walk(std::int32_t channel,
                                                                std::int32_t arcs,
                                                                Components& components) {
  std::vector<SideArc> sides;
  for (auto next = RGTNXP(channel); next.status == ok; next = RGTNXP(channel)) {
    const auto component = ALNEW2(components);
    for (const auto& entry : next.outline.arcs) {
      const auto [arc, node] = ACTGAN(arcs, std::abs(entry.arc), std::abs(entry.node));
      if (arc == 0) continue;
      const auto ends = ACTHSN(arcs, arc);
      SideArc side{component, arc, ends.from_node, ends.to_node, -1};
      if (node == side.second_node) std::swap(side.first_node, side.second_node);
      if (entry.arc < 0) {
        side.direction = 1;
        std::swap(side.first_node, side.second_node);
      }
      if (side.first_node == 0 || side.second_node == 0) return std::nullopt;
      sides.push_back(side);
    }
  }
  return sides;
}

/// Whether two polygon numbers of an arc's sides are one polygon now, through the label channel's
/// renumbering when the region has one.
[[nodiscard]] bool same_polygon(std::int32_t labels, std::int32_t left, std::int32_t right) {
  if (labels <= 0) return left == right;
  const auto now = LCTGP2(labels, {left, right});
  return now.first == now.second;
}

/// The region's pieces and sums.
struct RegionPieces {
  std::map<std::int32_t, std::vector<polygons::ArcSide>> pieces;  ///< by root component
  polygons::Measures sums;
};

/// Takes the sides in arc order: an arc met twice lies between two members, joins their pieces
/// and is no boundary; every other arc, unless one polygon lies on both its sides now, adds its
/// measures and goes to its piece.
RegionPieces RXAWT(std::int32_t channel, std::int32_t arcs, std::span<const SideArc> sides,
                   Components& components) {
  std::vector<SideArc> kept;
  for (const auto& side : sides) {
    if (!kept.empty() && kept.back().arc == side.arc) {
      ALIAS2(components, kept.back().component, side.component);
      kept.pop_back();
      continue;
    }
    kept.push_back(side);
  }
  RegionPieces found;
  const auto labels = region_class().select(channel).label_channel;
  for (const auto& side : kept) {
    const auto read = ACTGTR(arcs, side.arc);
    if (read.status < 0) FATAL("Cannot read arc for region");
    // An arc with one polygon on both sides dangles inside a member: no part of the outline.
    if (same_polygon(labels, read.arc.left_polygon, read.arc.right_polygon)) continue;
    const auto along = polygons::MEASUR(read.arc.points);
    const auto share = side.direction == 1 ? along.reversed() : along;
    found.sums += share;
    found.pieces[ALGET2(components, side.component)].push_back(
        {side.arc, side.first_node, side.second_node, 0,
         side.direction == 1 ? polygons::Side::left : polygons::Side::right, share.area});
  }
  return found;
}

/// Whether the arcs of a piece close into rings: as many of them leave every node as arrive.
[[nodiscard]] bool rings_close(std::span<const polygons::ArcSide> piece) {
  std::map<std::int32_t, std::int32_t> balance;
  for (const auto& side : piece) {
    const bool forward = side.side == polygons::Side::right;
    ++balance[forward ? side.from_node : side.to_node];
    --balance[forward ? side.to_node : side.from_node];
  }
  return std::ranges::all_of(balance, [](const auto& node) { return node.second == 0; });
}

}  // namespace

bool regions_in_step(const RegionChannelRecord& record) {
  const auto polygons = record.polygon_channel > 0 ? VALPFT(record.polygon_channel, 70) : 1;
  const auto arcs = record.arc_channel > 0 ? VALACT(record.arc_channel, 70) : 1;
  const auto arc_flag = record.arc_channel > 0 ? VALACT(record.arc_channel, 42) : 0;
  return polygons == record.polygon_stamp && arcs == record.arc_stamp && arc_flag == 0;
}

RegionRebuild RGTSPT(std::int32_t channel, std::int32_t number, std::span<char> row,
                     std::int32_t carried) {
  if (regions_in_step(region_class().select(channel))) return {};
  RegionRebuild done{VALZED(4), 0};
  auto members = members_of(channel, number);
  if (!members) return done;
  auto& record = region_class().select(channel);
  if (!replace_members(record, *members)) return done;
  done.result = replaced;
  const auto successor = record.region_count() + 1;
  RGTDEL(channel, number, done.stamp);
  if (members->numbers.empty()) return done;
  if (polygon_based(record)) {
    if (!write_polygon_region(channel, successor, *members, row, carried, done.stamp)) return done;
  } else {
    write_arc_region(channel, number, successor, *members, row);
  }
  static_cast<void>(RGTPUT(channel, row, carried, done.stamp));
  return done;
}

RegionBoundary RGTBPL(std::int32_t channel, std::int32_t number) {
  RegionBoundary boundary;
  if (const auto walk = RGTPOL(channel, number, WalkMode::live); walk != ok) {
    boundary.status = walk;
    return boundary;
  }
  const auto arcs = region_class().select(channel).arc_channel;
  Components components;
  auto sides = sides_of_walk(channel, arcs, components);
  if (!sides) {
    boundary.status = unresolved;
    return boundary;
  }
  std::ranges::stable_sort(*sides, {}, &SideArc::arc);
  const auto [pieces, sums] = RXAWT(channel, arcs, *sides, components);
  for (const auto& [root, piece] : pieces) {
    if (!rings_close(piece)) {
      boundary.status = open_rings;
      return boundary;
    }
    if (!boundary.entries.empty()) boundary.entries.push_back({0, 0, 0});
    for (const auto& entry : polygons::ARCPAL(0, piece)) {
      boundary.entries.push_back({entry.arc, entry.node, 0});
    }
  }
  boundary.area = sums.area;
  boundary.perimeter = sums.perimeter;
  if (sums.area != 0) {
    const auto centroid = sums.centroid();
    boundary.centroid_x = centroid.x;
    boundary.centroid_y = centroid.y;
  }
  if (!pieces.empty()) boundary.box = sums.box;
  return boundary;
}

namespace {

/// The polygons (arcs, for regions of arcs) written after the stamp the channel last saw.
[[nodiscard]] std::set<std::int32_t> changed_members(const RegionChannelRecord& record) {
  std::set<std::int32_t> changed;
  if (polygon_based(record)) {
    const auto count = VALPFT(record.polygon_channel, 3);
    const auto seen = std::max(record.polygon_stamp, 1);
    for (std::int32_t p = 1; p <= count; ++p) {
      if (PFTHIS(record.polygon_channel, p).added_in > seen) changed.insert(p);
    }
    return changed;
  }
  const auto count = VALACT(record.arc_channel, 3);
  const auto seen = std::max(record.arc_stamp, 1);
  for (std::int32_t a = 1; a <= count; ++a) {
    if (ACTHIS(record.arc_channel, a).added_in > seen) changed.insert(a);
  }
  return changed;
}

/// The regions with a member among `changed`: live regions of arcs by their outlines.
[[nodiscard]] std::set<std::int32_t> touched_regions(std::int32_t channel,
                                                     const std::set<std::int32_t>& changed) {
  std::set<std::int32_t> touched;
  const auto& record = region_class().select(channel);
  if (polygon_based(record)) {
    for (std::int32_t entry = 1; entry <= record.member_total(); ++entry) {
      const auto read = RGTGXR(channel, entry);
      if (read.status == ok && changed.contains(read.entry.polygon)) {
        touched.insert(read.entry.region);
      }
    }
    return touched;
  }
  const auto arcs = record.arc_channel;
  const auto holds_changed = [&](const PolygonArc& e) {
    return e.arc != 0 && changed.contains(ACTGAL(arcs, std::abs(e.arc)));
  };
  for (std::int32_t r = 1; r <= region_class().select(channel).region_count(); ++r) {
    if (!region_class().select(channel).regions[static_cast<std::size_t>(r - 1)].live()) continue;
    const auto outline = whole_outline(channel, r, unreadable_outline);
    if (outline && std::ranges::any_of(outline->arcs, holds_changed)) touched.insert(r);
  }
  return touched;
}

/// The polygons that the cross-reference lists for each live region, by region.
[[nodiscard]] std::map<std::int32_t, Members> listed_members(std::int32_t channel) {
  std::map<std::int32_t, Members> listed;
  const auto total = region_class().select(channel).member_total();
  for (std::int32_t entry = 1; entry <= total; ++entry) {
    const auto read = RGTGXR(channel, entry);
    if (read.status != ok || read.entry.polygon < 1) continue;
    const auto* words = region_class().select(channel).words_of(read.entry.region);
    if (words != nullptr && words->live()) {
      listed[read.entry.region].numbers.insert(read.entry.polygon);
    }
  }
  return listed;
}

/// A region of arcs whose cross-reference names replaced polygons is written again at once with
/// the replacements as members, its outline built from them, and the old region is deleted.
/// Without an audit trail the coverage is at its first transaction, and both take that stamp.
void rewrite_replaced_members(std::int32_t channel) {
  const auto& record = region_class().select(channel);
  if (polygon_based(record) || record.pmt < 1) return;
  const auto stamp = std::max(ZETCUR(record.coverage), 1);
  for (auto& [region, members] : listed_members(channel)) {
    const auto pmt = region_class().select(channel).pmt;
    if (!replace_members(PMTGNW, pmt, members)) continue;
    const auto successor = region_class().select(channel).region_count() + 1;
    for (const auto polygon : members.numbers)
      static_cast<void>(RGTPXR(channel, {successor, polygon}));
    auto boundary = RGTBPL(channel, successor);
    if (boundary.status != ok) boundary = {};
    write_outline(channel, successor, {boundary.box, boundary.entries});
    const auto& current = region_class().select(channel);
    std::string row(static_cast<std::size_t>(std::max(current.record_length, 8)), ' ');
    static_cast<void>(RGTGTP(channel, region, row));
    RGTFBF(channel, {boundary.area, boundary.perimeter}, row);
    static_cast<void>(RGTPUT(channel, row, 1, stamp));
    RGTDEL(channel, region, stamp);
  }
}

/// Reads region `region`, which rebuilds it; a mark of it in `regions` moves to what replaced it.
void rebuild(std::int32_t channel, std::int32_t region, std::optional<Bitmap> regions) {
  const auto& record = region_class().select(channel);
  std::string row(static_cast<std::size_t>(std::max(record.record_length, 8)), ' ');
  const auto before = record.region_count();
  static_cast<void>(RGTGTR(channel, region, row));
  const auto after = region_class().select(channel).region_count();
  if (!regions || !BITGET(*regions, region)) return;
  static_cast<void>(BITSET(*regions, region, false));
  for (auto written = before + 1; written <= after; ++written) {
    static_cast<void>(BITSET(*regions, written, true));
  }
}

}  // namespace

void RGTUDS(std::int32_t channel, std::optional<Bitmap> regions) {
  if (regions_in_step(region_class().select(channel))) return;
  rewrite_replaced_members(channel);
  const auto changed = changed_members(region_class().select(channel));
  for (const auto region : touched_regions(channel, changed))
    rebuild(channel, region, regions);
  auto& record = region_class().select(channel);
  if (record.polygon_channel > 0) record.polygon_stamp = VALPFT(record.polygon_channel, 70);
  if (record.arc_channel > 0) record.arc_stamp = VALACT(record.arc_channel, 70);
}

void RGTUDT(std::int32_t channel, std::int32_t transaction, std::int32_t first, std::int32_t last) {
  const auto& record = region_class().select(channel);
  if (record.member_total() < 1 || record.polygon_channel < 1) return;
  const auto polygons = record.polygon_channel;
  std::set<std::int32_t> changed;
  for (std::int32_t p = 1; p <= VALPFT(polygons, 3); ++p) {
    if (PFTHIS(polygons, p).added_in >= transaction) changed.insert(p);
  }
  std::set<std::int32_t> touched;
  for (auto entry = std::max(first, 1); entry <= last; ++entry) {
    const auto read = RGTGXR(channel, entry);
    if (read.status == ok && changed.contains(read.entry.polygon))
      touched.insert(read.entry.region);
  }
  const auto held = draw_flag(DrawClass::regions);
  set_draw_flag(DrawClass::regions, 0);
  for (const auto region : touched) {
    const auto& current = region_class().select(channel);
    std::string row(static_cast<std::size_t>(std::max(current.record_length, 8)), ' ');
    const auto read = RGTGTP(channel, region, row);
    if (read.status == ok && read.state > 0) {
      static_cast<void>(RGTSPT(channel, region, row, read.symbol));
    }
  }
  set_draw_flag(DrawClass::regions, held);
}

}  // namespace zor::channels
