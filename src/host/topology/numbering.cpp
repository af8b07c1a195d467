#include "host/topology/numbering.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "host/topology/cleaning.h"
#include "host/topology/faces.h"
#include "host/topology/orientation.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/coordinate_hash.h"

namespace zor::topology {
namespace {

/// Arc i has the ends 2i and 2i + 1.
std::int32_t& node_at(Linework& lines, std::size_t end) {
  ArcHead& arc = lines.heads()[end / 2];
  return end % 2 == 0 ? arc.from_node : arc.to_node;
}

/// The point at an arc end. Inline: the numbering asks for it once or twice for every end.
[[gnu::always_inline]] inline Point end_point(const Linework& lines, std::size_t end) {
  const auto points = lines.points(end / 2);
  return end % 2 == 0 ? points.front() : points.back();
}

/// For every end, a number below the count of ends that only those at its position share: the
/// order in which the positions are first met.
std::vector<std::uint32_t> positions_of_ends(const Linework& lines) {
  const std::size_t end_count = 2 * lines.size();
  // Open addressing: each slot holds the first end met at a position, or none, and is checked
  // against that end's point. The hash mixes by multiplying, which carries the mixing into its high
  // bits: they choose the slot, since the low bits of whole-numbered coordinates hash nearly alike.
  constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
  const std::size_t slot_count = std::bit_ceil(2 * end_count + 2);
  const int unused_bits = std::countl_zero(slot_count - 1);
  std::vector<std::uint32_t> slots(slot_count, none);
  std::vector<std::uint32_t> positions(end_count);
  std::uint32_t position_count = 0;
  for (std::size_t end = 0; end < end_count; ++end) {
    const Point point = end_point(lines, end);
    std::size_t slot = hash_of_coordinates(point.x, point.y) >> unused_bits;
    while (slots[slot] != none && end_point(lines, slots[slot]) != point)
      slot = (slot + 1) & (slot_count - 1);
    if (slots[slot] == none) {
      slots[slot] = static_cast<std::uint32_t>(end);
      positions[end] = position_count++;
    } else {
      positions[end] = positions[slots[slot]];
    }
  }
  return positions;
}

bool nodes_are_referred_to(std::string_view cover) {
  return PALEXI(cover) || DABEAT(cover, FeatureClass::node) ||
         table_exists(DABNAM(DABZOR(cover), TableKind::turn));
}

/// The polygon number of every face, if the arcs already tell exactly these faces apart.
std::optional<std::vector<std::int32_t>> old_numbers(const Linework& lines, const Faces& faces,
                                                     std::int32_t polygon_count) {
  if (polygon_count < universe_polygon) return std::nullopt;
  std::vector<std::int32_t> numbers(faces.count);
  std::vector<bool> taken(static_cast<std::size_t>(polygon_count) + 1);
  const auto agrees = [&](Face face, std::int32_t polygon) {
    if (polygon < 1 || polygon > polygon_count) return false;
    if (numbers[face] == 0 && !taken[polygon]) numbers[face] = polygon;
    taken[polygon] = true;
    return numbers[face] == polygon;
  };
  agrees(outside, universe_polygon);
  for (std::size_t arc = 0; arc < lines.size(); ++arc) {
    if (!agrees(faces.of_arcs[arc].left, lines.heads()[arc].left_polygon) ||
        !agrees(faces.of_arcs[arc].right, lines.heads()[arc].right_polygon)) {
      return std::nullopt;
    }
  }
  return numbers;
}

std::vector<std::int32_t> new_numbers(const Faces& faces) {
  std::vector<std::int32_t> numbers(faces.count);
  std::int32_t last = 0;
  const auto number = [&](Face face) {
    if (numbers[face] == 0) numbers[face] = ++last;
  };
  number(outside);
  std::ranges::for_each(faces.of_places, number);
  for (Face face = 0; face < faces.count; ++face)
    number(face);
  return numbers;
}

/// `sources` holds the arc that each arc is a piece of, if the arcs were cleaned.
[[noreturn]] void refuse(const Conflict& conflict, std::span<const std::uint32_t> sources) {
  const auto source = [&](std::int32_t arc) {
    return sources.empty() ? arc : static_cast<std::int32_t>(sources[arc - 1]) + 1;
  };
  const std::int32_t arc = std::min(source(conflict.arc), source(conflict.other_arc));
  const std::int32_t other_arc = std::max(source(conflict.arc), source(conflict.other_arc));
  const std::string place = fmt::format("{},{}", conflict.place.x, conflict.place.y);
  if (arc == other_arc) {
    ERROR("Arc %1% crosses or touches itself at %2%, where there is no node.", arc, place);
  }
  ERROR("Arcs %1% and %2% cross, touch or overlap at %3% without a node between them.", arc,
        other_arc, place);
}

}  // namespace

void number_nodes(Linework& lines, std::string_view cover) {
  const std::vector<std::uint32_t> positions = positions_of_ends(lines);
  std::vector<std::int32_t> numbers(positions.size());
  // A new node must not inherit the table row of one that has gone.
  std::int32_t last = record_count(*DABOAT(cover, FeatureClass::node));

  if (nodes_are_referred_to(cover)) {
    std::vector<bool> taken(positions.size() + last + 1);
    for (std::size_t end = 0; end < positions.size(); ++end) {
      const std::int32_t old = node_at(lines, end);
      std::int32_t& number = numbers[positions[end]];
      if (number != 0 || old < 1 || std::cmp_greater_equal(old, taken.size()) || taken[old])
        continue;
      taken[old] = true;
      number = old;
      last = std::max(last, old);
    }
  }
  for (std::size_t end = 0; end < positions.size(); ++end) {
    std::int32_t& number = numbers[positions[end]];
    if (number == 0) number = ++last;
    node_at(lines, end) = number;
  }
}

PolygonNumbers number_polygons(Linework& lines, const Labels& labels, std::string_view cover,
                               Cleaning cleaning) {
  std::vector<Point> places;
  places.reserve(labels.size());
  for (const auto& label : labels)
    places.push_back(label.record.point);
  // Linework that needs no cleaning is proved so by the sweep that a build makes anyway.
  auto faces = find_faces(lines, places);
  std::vector<std::uint32_t> sources;
  if (!faces && cleaning == Cleaning::at_vertices) {
    Cleaned cleaned = clean(std::move(lines));
    lines = std::move(cleaned.lines);
    sources = std::move(cleaned.sources);
    if (!sources.empty()) faces = find_faces(lines, places);
  }
  if (!faces) refuse(faces.error(), sources);

  const auto old = old_numbers(lines, *faces, PALREC(*PALOPN(cover)));
  const std::vector<std::int32_t> numbers = old ? *old : new_numbers(*faces);
  for (std::size_t arc = 0; arc < lines.size(); ++arc) {
    lines.heads()[arc].left_polygon = numbers[faces->of_arcs[arc].left];
    lines.heads()[arc].right_polygon = numbers[faces->of_arcs[arc].right];
  }
  PolygonNumbers result{.kept = old.has_value(), .sources = std::move(sources)};
  for (const Face face : faces->of_places)
    result.of_labels.push_back(numbers[face]);
  return result;
}

}  // namespace zor::topology
