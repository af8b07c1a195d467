// The section records: reading, appending and deleting sections, and carrying a section over to
// the arcs that replaced its arc.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/channels/aliases/alias_files.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/points/line_midpoint.h"
#include "display/channels/sections/section_channels.h"
#include "display/channels/sections/section_drawing.h"
#include "display/channels/sections/section_record.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/tables/record.h"

namespace zor::channels {
namespace {

using namespace channel_status;

constexpr std::int32_t unreadable = -10;
/// A vertex farther than this from a line does not touch it.
constexpr double contact_distance = 5e-08;

/// The words of a section attribute record, each at its fixed place.
constexpr ItemDescriptor word_item(int word, ItemType type) { return {4 * word - 3, 4, type}; }
constexpr auto route_word = word_item(1, ItemType::binary);
constexpr auto arc_word = word_item(2, ItemType::binary);
constexpr auto from_measure_word = word_item(3, ItemType::floating);
constexpr auto to_measure_word = word_item(4, ItemType::floating);
constexpr auto from_position_word = word_item(5, ItemType::floating);
constexpr auto to_position_word = word_item(6, ItemType::floating);
constexpr auto number_word = word_item(7, ItemType::binary);

[[nodiscard]] std::string_view view(std::span<const char> record) {
  return {record.data(), record.size()};
}
[[nodiscard]] std::int32_t whole(std::span<const char> record, const ItemDescriptor& item) {
  return static_cast<std::int32_t>(DABDEC(view(record), item).number);
}

/// Where the ends of the successor and of the old stretch touch each other: the segment (from 1)
/// of the other line that each end lies on, 0 for none.
struct Contacts {
  std::int32_t e1 = 0;  ///< the successor's first vertex on the stretch
  std::int32_t e2 = 0;  ///< its last vertex
  std::int32_t b1 = 0;  ///< the stretch's first vertex on the successor
  std::int32_t b2 = 0;  ///< its last vertex

  [[nodiscard]] bool overlap() const { return e1 + e2 + b1 + b2 > 0; }
};

[[nodiscard]] std::int32_t contact(std::span<const Point> line, Point point) {
  const auto nearest = PLDIST(line, point);
  return nearest.distance > contact_distance ? 0 : nearest.segment;
}

[[nodiscard]] bool closed(std::span<const Point> line) {
  return line.size() > 1 && line.front().x == line.back().x && line.front().y == line.back().y;
}

[[nodiscard]] Contacts contacts_of(std::span<const Point> portion, std::span<const Point> arc,
                                   bool split) {
  Contacts found{contact(portion, arc.front()), contact(portion, arc.back()),
                 contact(arc, portion.front()), contact(arc, portion.back())};
  if (split && closed(arc) && found.e1 == found.e2 && found.e1 > 0) found.e1 = found.e2 = 0;
  if (!closed(portion) || found.b1 != found.b2 || found.b1 <= 0) return found;
  // A stretch that is a loop: the successor's middle tells which end of it is which.
  const auto m = PLDIST(portion, AMIDPT(arc).point).segment;
  const auto last_segment = static_cast<std::int32_t>(portion.size()) - 1;
  if (found.e1 == 1) {
    if (found.e2 < m) {
      found.e1 = last_segment;
      found.b1 = 0;
    } else {
      found.b2 = 0;
    }
  } else if (found.e2 == 1) {
    if (found.e1 < m) {
      found.e2 = last_segment;
      found.b1 = 0;
    } else {
      found.b2 = 0;
    }
  }
  return found;
}

/// The length of `line` from its start to its vertex `vertex` (from 1).
[[nodiscard]] double length_to(std::span<const Point> line, std::int32_t vertex) {
  const auto count =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(vertex, 1)), 1, line.size());
  return line_length(line.first(count));
}

[[nodiscard]] double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

/// The position on `arc` of the stretch's end `end`, reached at the arc's vertex `vertex`.
[[nodiscard]] std::optional<double> position_on(std::span<const Point> arc, std::int32_t vertex,
                                                Point end) {
  const auto length = line_length(arc);
  if (length <= 0) return std::nullopt;
  return std::clamp(100 * (length_to(arc, vertex) + distance(arc[vertex - 1], end)) / length, 0.0,
                    100.0);
}

/// The section as it lies on successor `arc`, which overlaps the old stretch `portion`.
[[nodiscard]] SectionPlace place_on(const SectionPlace& old, std::span<const Point> portion,
                                    std::span<const Point> arc, const Contacts& c, bool split,
                                    std::int32_t successor) {
  SectionPlace place = old;
  place.arc = successor;
  const bool against = old.to_position < old.from_position;
  const auto flip = [&](double p) { return against ? 100 - p : p; };
  if (c.e1 > 0 && c.e2 > 0) {
    place.from_position = flip(0);
    place.to_position = flip(100);
  } else {
    if (c.e1 > 0) {
      place.from_position = flip(0);
    } else if (c.b1 > 0) {
      if (const auto p = position_on(arc, c.b1, portion.front())) place.from_position = flip(*p);
    }
    if (c.e2 > 0) {
      place.to_position = flip(100);
    } else if (c.b2 > 0) {
      if (const auto p = position_on(arc, c.b2, portion.back())) place.to_position = flip(*p);
    }
  }
  if (!split) return place;
  // The measures at the successor's ends, by their share of the stretch; a stretch of length 0
  // (a point section) keeps its measures.
  const auto stretch = line_length(portion);
  if (stretch <= 0) return place;
  const auto span = old.to_measure - old.from_measure;
  if (c.b1 == 0 && c.e1 > 0) {
    place.from_measure =
        old.from_measure +
        span * (length_to(portion, c.e1) + distance(portion[c.e1 - 1], arc.front())) / stretch;
  }
  if (c.b2 == 0 && c.e2 > 0) {
    place.to_measure =
        old.from_measure +
        span * (length_to(portion, c.e2) + distance(portion[c.e2 - 1], arc.back())) / stretch;
  }
  return place;
}

[[nodiscard]] bool placed_finitely(const SectionPlace& place) {
  return std::isfinite(place.from_position) && std::isfinite(place.to_position) &&
         std::isfinite(place.from_measure) && std::isfinite(place.to_measure);
}

[[nodiscard]] bool reversed_copy(std::span<const Point> old, std::span<const Point> arc) {
  if (old.size() != arc.size()) return false;
  for (std::size_t k = 0; k < old.size() / 2; ++k) {
    const auto& a = old[k];
    const auto& b = arc[arc.size() - 1 - k];
    if (a.x != b.x || a.y != b.y) return false;
  }
  return true;
}

/// The arc whose successors replace the section's arc, and those successors; none when the arc
/// and the stored arc are both current.
struct Replacement {
  std::int32_t arc = 0;
  std::vector<std::int32_t> successors;
};
[[nodiscard]] std::optional<Replacement> replacement_of(const SectionChannelRecord& record,
                                                        std::int32_t stored) {
  const auto successors_of = [&](std::int32_t arc) {
    auto found = SMTGNW(record.smt, arc);
    if (found.empty()) found = {arc};
    return found;
  };
  const auto current = ACTGAL(record.arc_channel, stored);
  auto found = successors_of(current);
  if (found.size() == 1 && found.front() == current) {
    if (current == stored) return std::nullopt;
    found = successors_of(stored);
    if (found.size() == 1 && found.front() == stored) return std::nullopt;
    return Replacement{stored, found};
  }
  return Replacement{current, found};
}

}  // namespace

void SCTENC(const SectionPlace& place, std::span<char> record) {
  static_cast<void>(DABENC(record, arc_word, place.arc));
  static_cast<void>(DABENC(record, from_measure_word, place.from_measure));
  static_cast<void>(DABENC(record, to_measure_word, place.to_measure));
  static_cast<void>(DABENC(record, from_position_word, place.from_position));
  static_cast<void>(DABENC(record, to_position_word, place.to_position));
}

SectionPlace SCTDEC(std::span<const char> record) {
  const auto real = [&](const ItemDescriptor& item) { return DABDEC(view(record), item).number; };
  return {whole(record, arc_word), real(from_position_word), real(to_position_word),
          real(from_measure_word), real(to_measure_word)};
}

std::int32_t SCTPUT(std::int32_t channel, std::span<char> row, std::int32_t carried,
                    std::int32_t stamp) {
  auto& record = section_class().select(channel);
  auto place = SCTDEC(row);
  if (place.from_measure > place.to_measure) {
    std::swap(place.from_measure, place.to_measure);
    std::swap(place.from_position, place.to_position);
    SCTENC(place, row);
  }
  const bool had_extra = record.extra.open();
  const auto number = append_feature(record, row, carried, stamp, section_texts);
  if (number < 1) return number;
  if (!had_extra) OOPSCT(record);
  const std::string_view bytes(
      row.data(), std::min(row.size(), static_cast<std::size_t>(record.record_length)));
  record.table.add_to_index(bytes, number, "SCTPUT");
  record.symbols.forget();
  if (place.arc > 0) record.arcs_with_sections.insert(place.arc);
  if (draw_flag(DrawClass::sections) != 0) {
    SCTDR2(channel, FeatureDrawing::draw, number, stamp, row, carried, 0, {});
  }
  return number;
}

void SCTDEL(std::int32_t channel, std::int32_t number, std::int32_t stamp) {
  auto& record = section_class().select(channel);
  if (stamp != unrecorded_stamp && stamp != -1) record.last_stamp = stamp;
  set_suppression_flag(DrawClass::sections, 0);
  const auto* held = record.stamps_of(number);
  if (held == nullptr || !held->live()) return;
  if (draw_flag(DrawClass::sections) != 0)
    SCTDRW(channel, FeatureDrawing::remove, number, 0, 0, {});
  auto& removed = section_class().select(channel);
  // A stamp of 0 is a coverage without an audit trail, which stands at its first transaction: a
  // deleted word of 0 would leave the section live.
  auto* stamps = removed.stamps_of(number);
  static_cast<void>(stamps->remove(stamp == 0 ? 1 : stamp));
  // A stamp of -1 takes the one saved in the record, which leaves the section live when it is 0.
  if (!stamps->live()) --removed.live_count;
}

SectionUpdate SCTSPT(std::int32_t channel, std::int32_t number, std::span<const char> row,
                     std::int32_t carried) {
  SectionUpdate done{rebuild_stamp, 0};
  const auto old = SCTDEC(row);
  // A position or measure that is no number places the section nowhere on the successors: the
  // damaged record stays as it is rather than being deleted or carried over as noise.
  if (old.arc == 0 || !placed_finitely(old)) return done;
  auto& record = section_class().select(channel);
  const auto replacement = replacement_of(record, old.arc);
  if (!replacement) return done;
  const bool split = replacement->successors.size() > 1;
  SCTDEL(channel, number, rebuild_stamp);
  record.arcs_with_sections.erase(replacement->arc);
  record.arcs_with_sections.erase(old.arc);
  std::string copy(row.data(), row.size());
  const auto arcs = record.arc_channel;
  const auto replaced = ACTGTR(arcs, replacement->arc);
  if (replaced.status < 0) return done;
  const auto portion = APORTN(replaced.arc.points, old.from_position, old.to_position);
  const bool against = old.to_position < old.from_position;
  const auto write = [&](const SectionPlace& place) {
    SCTENC(place, copy);
    ++done.count;
    static_cast<void>(SCTPUT(channel, copy, carried, rebuild_stamp));
  };
  for (const auto successor : replacement->successors) {
    const auto read = ACTGTR(arcs, successor);
    if (read.status < 0) return done;
    auto points = read.arc.points;
    if (!split && reversed_copy(replaced.arc.points, points)) {
      write({successor, old.to_position, old.from_position, old.from_measure, old.to_measure});
      continue;
    }
    if (against) std::ranges::reverse(points);
    const auto c = contacts_of(portion.points, points, split);
    if (c.overlap()) {
      write(place_on(old, portion.points, points, c, split, successor));
    } else if (!split) {
      auto place = old;
      place.arc = successor;
      write(place);
    }
  }
  return done;
}

SectionRead SCTGTR(std::int32_t channel, std::int32_t number, std::span<char> row) {
  auto* record = &section_class().select(channel);
  const auto* stamps = record->stamps_of(number);
  if (stamps == nullptr) return {0, 0, 0, unreadable, 0};
  const auto symbol = stamps->carried;
  const bool read = read_attributes(*record, number, row);
  if (read && stamps->live()) {
    const auto held = draw_flag(DrawClass::sections);
    set_draw_flag(DrawClass::sections, 0);
    static_cast<void>(SCTSPT(channel, number, row, symbol));
    set_draw_flag(DrawClass::sections, held);
    record = &section_class().select(channel);
    stamps = record->stamps_of(number);
  }
  SectionRead answer{record->record_length, symbol,
                     stamps->deleted > 0 ? -stamps->deleted : stamps->written, ok, 0};
  if (!read) answer.status = unreadable;
  if (read && record->rmt > 0) {
    const auto route = RMTGNW(record->rmt, whole(row, route_word));
    if (route > 0) static_cast<void>(DABENC(row, route_word, route));
  }
  if (answer.state < 0) answer.status = inactive;
  if (answer.status == ok && record->route_channel > 0 && whole(row, route_word) > 0 &&
      VALRCT(record->route_channel, 75) == 1) {
    std::string route(static_cast<std::size_t>(std::max(VALRCT(record->route_channel, 8), 8)), ' ');
    // The route is read for its identifier only: it leaves the routes' symbol cache as it was.
    RCTSLP(1);
    const auto route_read = RCTGTR(record->route_channel, whole(row, route_word), route);
    RCTSLP(0);
    if (route_read.status >= 0) answer.route_id = whole(route, word_item(2, ItemType::binary));
    record = &section_class().select(channel);
  }
  if (!read) return answer;
  if (const auto arc = whole(row, arc_word); arc > 0) {
    static_cast<void>(DABENC(row, arc_word, ACTGAL(record->arc_channel, arc)));
  }
  static_cast<void>(DABENC(row, number_word, number));
  SCTPSL(
      channel, number,
      std::string_view(row.data(), std::min(row.size(), static_cast<std::size_t>(answer.length))));
  return answer;
}

}  // namespace zor::channels
