/*
 * Lays routes out as numbered strips of a graph and draws their sections and events as bars or
 * markers on them. A first pass over the route systems gathers distinct route identifiers and the
 * overall measure range; the set-up then sorts the identifiers into final strip numbers and makes
 * range and strip count the extent of the graph. Drawing looks up a strip, clips the measures to
 * the range and converts graph positions to page positions. All steps share one state object, and
 * strip numbers are final only after the set-up.
 */
#include "display/routes/stripmap_graphs.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "display/maps/conversions.h"
#include "display/maps/graphs.h"
#include "display/maps/line_engine.h"
#include "display/maps/maps.h"
#include "display/maps/marker_edits.h"
#include "display/maps/marker_engine.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/tables.h"
#include "display/routes/drawing_environment.h"
#include "display/selections/selection_state.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "zorlib/routes/sections.h"

namespace zor::drawing::routes {

using selections::SELMEM;
using selections::SELNXT;
namespace {

/// The saved graph: its extent, limits and clip switch.
struct SavedGraph {
  std::array<double, 4> extent{};
  std::array<float, 4> limits{};
  int clip = 0;
};

/// The stripmap's state from `SGOPN` to `SGEND`.
struct StripmapState {
  std::array<float, 4> limits{};  ///< Of the stripmap graph; all 0: the whole page.
  double measure_low = 1.0E35;
  double measure_high = -1.0E35;
  double strip_low = 0;
  double strip_count = 1.0;
  // A fixed end of the range keeps its value: SGOPN does not reset it and SGSYS does not widen it.
  bool low_fixed = false;
  bool high_fixed = false;
  DrawingEnvironment saved;
  SavedGraph graph;
  std::vector<std::int32_t> met;  ///< Route identifiers in the order first met.
  std::unordered_map<std::int32_t, std::int32_t> strips;
  bool environment_saved = false;
};

StripmapState& sgcmn() {
  static StripmapState state;
  return state;
}

constexpr int route_class = 8;
/// The route's user identifier: the second word of its record.
constexpr ItemDescriptor route_identifier{.position = 5, .width = 4, .type = ItemType::binary};

// All four values must still lie at or beyond the empty marks; one real coordinate makes the
// extent count as defined.
[[nodiscard]] bool is_empty_extent(const std::array<double, 4>& e) {
  return e[0] >= maps::empty_low && e[1] >= maps::empty_low && e[2] <= maps::empty_high &&
         e[3] <= maps::empty_high;
}

[[nodiscard]] maps::Status set_graph(const std::array<double, 4>& extent, int clip,
                                     const std::array<float, 4>& limits) {
  maps::GRAXTN(extent[0], extent[1], extent[2], extent[3]);
  maps::GRACLP(clip);
  maps::GRALMT(limits[0], limits[1], limits[2], limits[3]);
  return maps::GRASET();
}

/// The routes of an open table in the order the selection or the records give.
class RouteOrder {
 public:
  RouteOrder(std::string_view cover, std::string_view route_system) {
    const SelectionCounts counts = SELMEM(cover, route_class, route_system);
    // When every route is selected the selection restricts nothing, so the records are simply read
    // in order.
    selected_ = counts.total >= 1 && counts.total != counts.selected;
    none_ = selected_ && counts.selected == 0;
  }
  [[nodiscard]] bool none() const { return none_; }
  /// The next record number; 0 at the end of a selection.
  [[nodiscard]] std::int32_t next() { return selected_ ? SELNXT() : ++record_; }

 private:
  bool selected_ = false;
  bool none_ = false;
  // Counts up without a limit when no selection restricts the routes; the read status beyond the
  // last record ends the loop in SECEXT.
  std::int32_t record_ = 0;
};

void collect(std::int32_t id, std::int32_t& next) {
  StripmapState& s = sgcmn();
  // A route met again, also in another system, keeps its one strip and uses up no number.
  // Identifiers 7, 3, 7 starting at 1 give 7 strip 1 and 3 strip 2, and leave `next` at 3.
  if (!s.strips.try_emplace(id, next).second) return;
  s.met.push_back(id);
  ++next;
}

}  // namespace

std::int32_t SGOPN() {
  StripmapState& s = sgcmn();
  s.environment_saved = false;
  s.strips.clear();
  s.met.clear();
  s.strip_low = 0;
  s.strip_count = 1.0;
  if (!s.low_fixed) s.measure_low = 1.0E35F;
  if (!s.high_fixed) s.measure_high = -1.0E35F;
  return 0;
}

std::int32_t SGSYS(std::string_view cover, std::string_view route_system) {
  StripmapState& s = sgcmn();
  // Numbering goes on where the previous system stopped, so the strips of several systems follow
  // one another.
  auto next = static_cast<std::int32_t>(s.strip_count);
  MeasureSpan span;
  if (SECEXT(cover, route_system, next, span) != 0) {
    NONFTL("Error getting stripmap extent");
    return -1;
  }
  s.strip_count = next;
  // The casts make both arguments float, as std::min needs one type, so the range is kept in
  // single precision. A system without selected routes leaves the span at its start values, which
  // change nothing here.
  if (!s.low_fixed) s.measure_low = std::min(static_cast<float>(s.measure_low), span.low);
  if (!s.high_fixed) s.measure_high = std::max(static_cast<float>(s.measure_high), span.high);
  return 0;
}

std::int32_t SECEXT(std::string_view cover, std::string_view route_system, std::int32_t& next,
                    MeasureSpan& span) {
  const auto sections = SECOPN(cover, route_system);
  if (!sections) {
    NONFTL("Unable to open section table for route system %1%", route_system);
    return -1;
  }
  const Table routes = DABOAT(cover, FeatureClass::route, route_system);
  if (!routes) {
    NONFTL("Unable to open route table for route system %1%", route_system);
    return -1;
  }
  RouteOrder order(cover, route_system);
  // An active selection with no route in it is no failure: `next` and `span` stay as they were.
  if (order.none()) return 0;
  Record row = DABIBF(*routes);
  for (std::int32_t r = order.next(); r > 0; r = order.next()) {
    const ReadStatus read = DABGET(*routes, r, row);
    // A route record that cannot be read is no end of the table.
    if (read == ReadStatus::failed) return -1;
    // A deleted record leaves a gap in the table, so reading goes on with the next one.
    if (read == ReadStatus::deleted) continue;
    if (read != ReadStatus::ok) break;
    const auto range = SECEX2(*sections, r);
    if (!range) {
      NONFTL("Unable to read section table for route system %1%", route_system);
      return -1;
    }
    // Reached only once the route's measures are read, so a route whose sections fail gets no
    // strip.
    collect(row.integer(route_identifier), next);
    span.low = std::min(span.low, range->low);
    span.high = std::max(span.high, range->high);
  }
  return 0;
}

std::int32_t SGINIT() {
  StripmapState& s = sgcmn();
  s.environment_saved = true;
  std::vector<std::int32_t> sorted = s.met;
  std::ranges::sort(sorted);
  // Replaces the provisional numbers given in the order met: 7 and 3, first numbered 1 and 2,
  // become strips 2 and 1.
  for (std::size_t k = 0; k < sorted.size(); ++k)
    s.strips[sorted[k]] = static_cast<std::int32_t>(k + 1);
  s.met.clear();
  s.saved = DrawingEnvironment::current();
  // The graph found must be read before set_graph below overwrites it, or SGEND would have nothing
  // to go back to.
  s.graph.extent = {maps::VALGRA(3), maps::VALGRA(4), maps::VALGRA(5), maps::VALGRA(6)};
  for (int i = 0; i < 4; ++i)
    s.graph.limits.at(static_cast<std::size_t>(i)) = static_cast<float>(maps::VALGRA(7 + i));
  s.graph.clip = maps::VALGRA(11) == 1.0 ? 1 : 0;
  // Measures span x, and y runs from 0 to the strip count, with clipping on.
  if (set_graph({s.measure_low, s.strip_low, s.measure_high, s.strip_count}, 1, s.limits) !=
      maps::Status::ok) {
    NONFTL("Error initializing graph system");
    return -1;
  }
  (void)maps::CUNITS(1);
  return 0;
}

void SGEND() {
  StripmapState& s = sgcmn();
  // From here on SEGIDX finds no strip until routes are collected again.
  s.strips.clear();
  if (s.environment_saved) s.saved.restore();
  // A graph that was never defined comes back undefined, which is no fault.
  const bool quiet = is_empty_extent(s.graph.extent);
  // Remembered so that messages are held for this one call only.
  const MessageMode before = message_mode();
  if (quiet) MESOFF(MessageMode::held);
  const maps::Status restored = set_graph(s.graph.extent, s.graph.clip, s.graph.limits);
  if (quiet) {
    MESOFF(before);
  } else if (restored != maps::Status::ok) {
    NONFTL("Error restoring graph environment");
  }
}

std::optional<std::int32_t> SEGIDX(std::int32_t id) {
  const auto found = sgcmn().strips.find(id);
  if (found == sgcmn().strips.end()) return std::nullopt;
  return found->second;
}

std::int32_t SEGGLN(float from, float to, std::int32_t strip, std::int32_t symbol, double offset,
                    bool markers, MarkerTurn turn) {
  const Clipped c = SEGCLP(from, to);
  // Measures wholly outside the range come back reversed: with a range of 0 to 100, 120 to 150
  // becomes 120 to 100 and nothing is drawn, which counts as success.
  if (c.to < c.from) return 0;
  // With three routes the count is 4, so strip 1 lies at y 3 and strip 3 at y 1, clear of both
  // edges of the graph.
  double y = sgcmn().strip_count - strip;
  // TRNGPH converts a position, not a length; taking off the converted origin leaves the offset
  // alone in graph units.
  if (offset != 0) y += maps::TRNGPH(0, offset, 1).y - maps::TRNGPH(0, 0, 1).y;
  if (markers && c.from == c.to) {
    if (symbol != current_symbol) maps::CMKSYM(symbol);
    const maps::PagePoint p = maps::TRNPGE(c.from, y, 4);
    // A strip runs level, so the turn is constant: 90 along and 0 across, just what
    // marker_rotation gives for a heading of 90.
    if (turn != MarkerTurn::none) maps::CMKROT(turn == MarkerTurn::along ? 90.0F : 0.0F);
    maps::CMARK(p.x, p.y, 0);
    return 0;
  }
  // Without `markers` an event also comes here and is drawn as a bar of no length.
  if (symbol != current_symbol) maps::CLNSYM(symbol);
  const maps::PagePoint a = maps::TRNPGE(c.from, y, 4);
  const maps::PagePoint b = maps::TRNPGE(c.to, y, 4);
  const std::array<double, 4> xy{a.x, a.y, b.x, b.y};
  (void)maps::CLINE(xy);
  return 0;
}

Clipped SEGCLP(float from, float to) {
  const StripmapState& s = sgcmn();
  return {std::max(from, static_cast<float>(s.measure_low)),
          std::min(to, static_cast<float>(s.measure_high))};
}

float SEGTOL() {
  const StripmapState& s = sgcmn();
  // A range of 0 to 500 gives 0.5.
  return static_cast<float>((s.measure_high - s.measure_low) / 1000);
}

double strip_count() { return sgcmn().strip_count; }

}  // namespace zor::drawing::routes
