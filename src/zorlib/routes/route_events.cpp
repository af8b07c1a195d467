/*
 * Walks the sections of one route and hands out, call by call, either chains of points or merged
 * measure ranges. Both walks draw on `next_section`, which clips one section at a time to the
 * stretch. What a call has read but cannot deliver yet waits in file-level state, `eptcmn` for
 * lines and `eincmn` for ranges, so a walk must be continued with the same stretch. When a call
 * yields no result, at the end as on failure, that state is reset, and the following call seeks
 * the route afresh.
 */
#include "zorlib/routes/route_events.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

namespace zor {
namespace {

enum class Walk { not_started, under_way, finished };

/// What is still to be delivered of one section.
struct Part {
  LinePortion line;
  MeasureRange measures;
};

struct PointIterator {
  Walk walk = Walk::not_started;
  std::optional<Part> pending;
} eptcmn;

struct IntervalIterator {
  Walk walk = Walk::not_started;
  std::optional<MeasureRange> pending;
} eincmn;

struct ClippedSection {
  Section section;
  SectionPart part;
};

Result<ClippedSection, RouteStatus> next_section(const RouteStretch& stretch) {
  for (;;) {
    const auto section = SECRD2(stretch.sections);
    if (section.error() == ReadStatus::no_record) return RouteStatus::nothing;
    if (!section) return RouteStatus::unreadable;
    // Sections follow each other in measure order, so one that lies wholly beyond the stretch
    // ends it; a section whose measures fall begins at its higher one.
    if (std::min(section->from_measure, section->to_measure) > stretch.measures.high) {
      return RouteStatus::nothing;
    }
    if (stretch.only_sections && !BITGET(stretch.only_sections, section->number)) continue;
    const auto part = EVTSEC(*section, stretch.measures.low, stretch.measures.high);
    if (part) return ClippedSection{*section, *part};
  }
}

Result<Part, RouteStatus> next_part(const RouteStretch& stretch, ArcChannel arcs) {
  // A held part goes out before another section is read, and the exchange empties the slot so that
  // this same call can fill it again.
  if (eptcmn.pending) return *std::exchange(eptcmn.pending, std::nullopt);
  for (;;) {
    const auto next = next_section(stretch);
    if (!next) return next.error();
    const auto& [section, part] = *next;
    auto line = SECPTS(arcs, section.arc, part.from_position, part.to_position);
    if (line.error() == RouteStatus::nothing) continue;
    if (!line) return line.error();
    if (line->length == 0 && section.from_position > section.to_position) {
      std::ranges::reverse(line->points);
    }
    return Part{*std::move(line), part.measures};
  }
}

// An empty line meets any part, so a chain can begin anywhere. The tolerance holds for x and y
// apart: at 1, a start 0.9 off on both still meets.
bool meets(const RouteLine& line, const Part& part, double tolerance) {
  if (line.points.empty()) return true;
  const Point end = line.points.back();
  const Point start = part.line.points.front();
  return std::abs(start.x - end.x) <= tolerance && std::abs(start.y - end.y) <= tolerance;
}

/// Shortens `part` to its first `count` points and returns the rest, which starts at the cut.
Part cut_after(Part& part, std::size_t count) {
  // The cut point belongs to both halves: 10 points cut after 4 leave 4 and 7.
  const auto tail = std::span(part.line.points).subspan(count - 1);
  Part rest{{{tail.begin(), tail.end()}, line_length(tail)}, part.measures};
  const double whole = part.line.length;
  // The cut's measure goes by length: 10 long with 4 in the rest, measures 100 to 200, gives a
  // share of 0.6 and a cut at 160. Without length it falls at the low measure.
  const double share = whole > 0 ? (whole - rest.line.length) / whole : 0;
  const auto [start, end] = part.measures;
  part.measures.high = rest.measures.low = static_cast<float>(start + (end - start) * share);
  // This has to follow the copy and the length of the rest, since `tail` looks into these points.
  part.line.points.resize(count);
  part.line.length -= rest.line.length;
  return rest;
}

/// Appends as much of `part` as fits; the rest is left pending.
void extend(RouteLine& line, Part part) {
  const std::size_t shared = line.points.empty() ? 0 : 1;
  const auto room = RouteLine::max_points - line.points.size() + shared;
  if (part.line.points.size() > room) eptcmn.pending = cut_after(part, room);
  const auto fresh = std::span(part.line.points).subspan(shared);
  line.points.insert(line.points.end(), fresh.begin(), fresh.end());
  line.length += part.line.length;
  line.start_measure = std::min(line.start_measure, part.measures.low);
  line.end_measure = part.measures.high;
}

/// Starts a walk, or notices that it is over.
RouteStatus resume(Walk& walk, const RouteStretch& stretch) {
  if (walk == Walk::finished) return RouteStatus::nothing;
  if (walk == Walk::not_started) {
    if (const auto first = RTESEK(stretch.sections, stretch.route); !first) return first.error();
  }
  walk = Walk::under_way;
  return RouteStatus::ok;
}

Result<RouteLine, RouteStatus> next_line(const RouteStretch& stretch, ArcChannel arcs,
                                         Joining joining) {
  if (const auto status = resume(eptcmn.walk, stretch); status != RouteStatus::ok) return status;
  RouteLine line;
  bool route_ended = false;
  do {
    auto part = next_part(stretch, arcs);
    route_ended = part.error() == RouteStatus::nothing;
    if (route_ended) break;
    if (!part) return part.error();
    if (!meets(line, *part, stretch.tolerance)) {
      eptcmn.pending = *std::move(part);
      return line;
    }
    extend(line, *std::move(part));
    // A full line must not reach `extend` again: only the shared point would fit, and the loop
    // would take up the same rest without end.
    if (line.points.size() == RouteLine::max_points) return line;
  } while (joining == Joining::joined && line.length != 0);
  if (line.points.size() < 2) return RouteStatus::nothing;
  // The channel has let go of the route, so the next read would be another's. A chain of no length,
  // a point of the route, joins nothing, but the walk goes on after it.
  if (joining == Joining::joined && route_ended) eptcmn.walk = Walk::finished;
  return line;
}

Result<MeasureRange, RouteStatus> next_interval(const RouteStretch& stretch) {
  if (const auto status = resume(eincmn.walk, stretch); status != RouteStatus::ok) return status;
  auto interval = std::exchange(eincmn.pending, std::nullopt);
  for (;;) {
    const auto next = next_section(stretch);
    if (next.error() == RouteStatus::nothing) break;
    if (!next) return next.error();
    const auto measures = next->part.measures;
    const auto so_far = interval.value_or(measures);
    // At a tolerance of 1, ranges 0 to 10 and 10.5 to 20 merge, while 30 to 40 waits for the next
    // call.
    if (interval && measures.low - so_far.high > stretch.tolerance) {
      eincmn.pending = measures;
      return so_far;
    }
    // A section may lie inside the range so far: 0 to 30 followed by 10 to 20 stays 0 to 30.
    interval = {std::min(so_far.low, measures.low), std::max(so_far.high, measures.high)};
  }
  eincmn.walk = Walk::finished;
  // A route with nothing in the stretch yields the ends of `all_measures` swapped, not `nothing`;
  // that status comes with the next call.
  return interval.value_or(MeasureRange{all_measures.high, all_measures.low});
}

}  // namespace

Result<RouteLine, RouteStatus> EVTPTS(const RouteStretch& stretch, ArcChannel arcs,
                                      Joining joining) {
  auto line = next_line(stretch, arcs, joining);
  if (!line) EVTPRT();
  return line;
}

Result<MeasureRange, RouteStatus> EVTINT(const RouteStretch& stretch) {
  const auto interval = next_interval(stretch);
  if (!interval) EVTIRT();
  return interval;
}

void EVTPRT() { eptcmn = {}; }

void EVTIRT() { eincmn = {}; }

}  // namespace zor
