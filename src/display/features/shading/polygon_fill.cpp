#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/polygons/polygon_channels.h"
#include "display/features/shading/polygon_shading.h"
#include "display/kernel/fills.h"
#include "display/kernel/pen.h"
#include "display/kernel/polygon_stream.h"
#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "display/maps/pages.h"
#include "display/maps/shade_table.h"
#include "display/maps/symbol_tables.h"
#include "display/symbols/dicing.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/line_editing.h"

namespace zor::drawing::features::shading {
namespace {

constexpr std::int32_t arc_channel_item = 26;
constexpr int reduction_item = 12;
constexpr int tolerance_item = 11;
constexpr int scale_item = 17;
constexpr int page_pen_item = 5;
constexpr std::int32_t solid = 1;
constexpr std::int32_t lines_as_solid = 8;
constexpr std::size_t dicing_words = 27;

[[nodiscard]] bool through_stream(std::int32_t type) {
  return type == solid || type == lines_as_solid;
}

[[nodiscard]] std::int32_t word(float value) { return std::bit_cast<std::int32_t>(value); }

/// The layer as the shade drawing of the dicer takes it, its lengths scaled by the symbol scale.
[[nodiscard]] std::vector<std::int32_t> dicing_layer(const maps::ShadeRow& row, float scale) {
  const float pen = row.pen_width > 0 ? row.pen_width : maps::VALPGE(page_pen_item);
  std::vector<std::int32_t> record{row.type,
                                   row.pattern,
                                   row.colour[0],
                                   row.colour[1],
                                   row.colour[2],
                                   row.dash,
                                   row.marker_font,
                                   word(row.angle),
                                   word(row.size[0] * scale),
                                   word(row.size[1] * scale),
                                   word(row.separation[0] * scale),
                                   word(row.separation[1] * scale),
                                   word(row.offset[0] * scale),
                                   word(row.offset[1] * scale),
                                   word(row.marker_angle),
                                   word(row.displacement[0] * scale),
                                   word(row.displacement[1] * scale),
                                   word(pen),
                                   row.cap,
                                   row.join};
  record.resize(dicing_words, 0);
  return record;
}

/// The thinning tolerance at the polygon's reference point; none when the symbols do not thin.
[[nodiscard]] std::optional<double> reduction(Point at) {
  if (std::trunc(maps::VALCLN(reduction_item)) != 1) return std::nullopt;
  double t = -1;
  if (const float given = maps::VALCLN(tolerance_item); given != -1)
    t = maps::TRNDIS2(given, at.x, at.y);
  if (t < 0) t = maps::TRNDIS2(PENGET(), at.x, at.y);
  return t;
}

/// The point the tolerance is measured at: the first point of the first arc, or the centre of the
/// clip extent when the polygon begins with a ring end.
[[nodiscard]] Point reference_point(std::int32_t arcs, const Polygon& polygon) {
  if (!polygon.arcs.empty() && polygon.arcs.front().arc != 0) {
    const auto first =
        channels::ACTGTR(arcs, channels::ACTGAL(arcs, std::abs(polygon.arcs.front().arc)));
    if (first.status >= 0 && !first.arc.points.empty()) return first.arc.points.front();
  }
  return {(maps::VALMAP(9) + maps::VALMAP(11)) / 2, (maps::VALMAP(10) + maps::VALMAP(12)) / 2};
}

/// Where a layer's outline goes: the kernel's polygon stream for solid layers, else the dicer.
class FillTarget {
 public:
  explicit FillTarget(bool stream) : stream_(stream) {
    if (stream_) {
      POLSTR();
    } else {
      static_cast<void>(symbols::DICINI());
    }
  }
  void add(float x, float y) const {
    if (stream_) {
      POLEDG(x, y);
    } else {
      static_cast<void>(symbols::DICADD(x, y));
    }
  }
  void close_ring() const {
    if (stream_) {
      POLCHK();
    } else {
      static_cast<void>(symbols::DICCLS());
    }
  }

 private:
  bool stream_;
};

/// The arc's points, thinned, for the fill: none when it cannot be read.
struct FillArc {
  std::vector<Point> points;
  bool bounds = true;  ///< false for an arc with the polygon on both sides
};
[[nodiscard]] std::optional<FillArc> fill_arc(std::int32_t arcs, std::int32_t entry,
                                              std::optional<double> tolerance) {
  const auto got = channels::ACTGTR(arcs, channels::ACTGAL(arcs, std::abs(entry)));
  if (got.status < 0) return std::nullopt;
  FillArc arc{{}, got.arc.left_polygon != got.arc.right_polygon};
  if (tolerance) {
    for (const std::size_t i : REDUCE(got.arc.points, *tolerance))
      arc.points.push_back(got.arc.points[i]);
  } else {
    arc.points = got.arc.points;
  }
  return arc;
}

void widen(std::array<double, 4>& box, std::span<const Point> points) {
  for (const Point& p : points)
    box = {std::min(box[0], p.x), std::min(box[1], p.y), std::max(box[2], p.x),
           std::max(box[3], p.y)};
}

/// Projects the arc's points to the display, in the ring's direction, and adds them in page units.
void add_arc(const FillTarget& target, std::vector<Point> points, bool reversed) {
  static_cast<void>(maps::TRNPRJ_line(points, maps::Direction::to_display));
  if (reversed) std::ranges::reverse(points);
  for (const Point& p : points) {
    const auto page = maps::TRNPGE(p.x, p.y, 0);
    target.add(static_cast<float>(page.x), static_cast<float>(page.y));
  }
}

void set_fill_colour(const maps::ShadeRow& row) {
  if (row.type == solid) {
    SHDCLR(row.colour);
    FILPAN(row.pattern, 0);
  } else if (row.type == lines_as_solid) {
    SHDCLR(row.colour);
    FILPAN(0, 0);
  }
}

/// One layer's outline to the stream or the dicer: the status of `PFTFIL` for it.
[[nodiscard]] std::int32_t fill_layer(std::int32_t channel, std::int32_t polygon,
                                      const maps::ShadeRow& row, float scale) {
  const bool stream = through_stream(row.type);
  set_fill_colour(row);
  const auto read = channels::PFTGTR(channel, polygon);
  if (read.status < 0) return -1;
  const auto& entries = read.polygon.arcs;
  if (entries.empty() || entries.front().arc == 0) return -4;
  const auto arcs = channels::VALPFT(channel, arc_channel_item);
  const auto tolerance = reduction(reference_point(arcs, read.polygon));
  const FillTarget target(stream);
  std::array<double, 4> box{1.0E13, 1.0E13, -1.0E13, -1.0E13};
  for (const PolygonArc& entry : entries) {
    if (entry.arc == 0) {
      target.close_ring();
      continue;
    }
    auto arc = fill_arc(arcs, entry.arc, tolerance);
    if (!arc) return -2;
    widen(box, arc->points);
    if (arc->bounds) add_arc(target, std::move(arc->points), entry.arc < 0);
  }
  target.close_ring();
  if (!maps::CVIS(box)) {
    symbols::DICNOP();
    return 0;
  }
  if (stream) {
    POLEND();
    return 0;
  }
  return symbols::DICSHD(dicing_layer(row, scale));
}

}  // namespace

std::int32_t PFTFIL(std::int32_t polygon_channel, std::int32_t polygon, std::int32_t symbol) {
  const float scale = maps::SYMSCL(maps::VALCSH(scale_item));
  for (const int row : maps::shade_rows_of(symbol)) {
    const auto status = fill_layer(polygon_channel, polygon, maps::cshcmn().rows[row], scale);
    if (status != 0) return status;
  }
  return 0;
}

}  // namespace zor::drawing::features::shading
