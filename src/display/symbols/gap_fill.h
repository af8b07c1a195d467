// The gap fill: parallel straight fill lines over one polygon of a coverage, at an angle, a
// separation `YSEP` and an offset `YOFF` from the lines through the page origin, each line a band
// of several pen strokes when it is wider than the pen. Only what lies inside the current map's
// limits is filled: the boundary is clipped to that window and the runs of the window's edge that
// lie inside the polygon are added, so each scan line meets an even number of crossings.
//
// Three frames: the map frame (after the display projection), the window frame (the map's
// lower-left limit as origin, turned by the map angle) and the fill frame (turned by minus the
// fill angle), in which the fill lines are y'' = constant.
//
//   double first = 0;
//   if (GAPINI(arcs, polygons, 7, 0.01, 0.2, 30, 0, 0.01F, first) != 0) return;
//   GAPBLD(arcs, *polygons, low, high, ...);  SRTGAP(gapcmn().pair_count);
//   // pairs 2k-1 and 2k of gapmem().pairs are the ends of one fill segment
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/vkfeat/features/feature_files.h"

namespace zor::symbols {

/// The fill in progress.
struct GapState {
  double band_end = 0;
  double band_start = 0;
  double ysep = 0;
  double yoff = 0;
  double line_width = 0;
  double stroke_step = 0;
  double pen_width = 0;
  double cos = 1;
  double sin = 0;
  std::array<double, 4> extent{};  ///< lower x'', lower y'', upper x'', upper y''
  std::int32_t cursor = 1;
  std::int32_t pair_count = 0;
  std::int32_t strokes = 1;
  std::optional<ArcChannel> arc_channel;
  std::optional<PolygonChannel> polygon_channel;  ///< none when the ring is one closed arc
  std::int32_t polygon = 0;                       ///< `IDPOLY`
  std::int32_t arc_channel_number = 0;            ///< of a fill over a coverage's display channels
  std::int32_t polygon_channel_number = 0;
  bool arc_mode = false;
};

/// The three storages of a fill: the side code and the coordinates (window frame) of each window
/// crossing, and the (y'', x'') of each crossing pair. They grow with the polygon.
struct GapStorage {
  bool created = false;
  std::vector<std::int32_t> sides;
  std::vector<double> crossings;  ///< x, y by crossing
  std::vector<double> pairs;      ///< y'', x'' by pair
};

[[nodiscard]] GapState& gapcmn();
[[nodiscard]] GapStorage& gapmem();

inline constexpr int gap_no_pairs = -2;
inline constexpr int gap_refused = -1;

/// Starts a fill of polygon `number` (or of arc `number` as a closed ring when `polygons` is
/// none); `first` receives the lower x'' of its extent. 0, the status of a failed read, or -1
/// for a separation that is not above 0.
[[nodiscard]] int GAPINI(ArcChannel arcs, std::optional<PolygonChannel> polygons,
                         std::int32_t number, double line_width, double ysep, double angle,
                         double yoff, float pen_width, double& first);
/// Starts the bands of the fill set up in `gapcmn` over `number`, whose box (map coordinates) is
/// `extent`: the lower x'' of the box in the fill frame.
[[nodiscard]] double gap_begin(const std::array<double, 4>& extent, std::int32_t number);
/// Empties the storages once a process.
void GAPZER();
/// Builds the pairs of the scan lines from `y_start` to `y_end` (fill frame) for the polygon
/// `GAPPOL` names: 0, -2 without a pair, or the status of a failed polygon read.
[[nodiscard]] int GAPBLD(ArcChannel arcs, PolygonChannel polygons, double y_start, double y_end,
                         double ysep, std::int32_t strokes, double stroke_step, double cos,
                         double sin, std::int32_t& pair_count);
[[nodiscard]] std::int32_t GAPPOL();
/// Sorts pairs 1..n of the pair storage by y'', then x''.
void SRTGAP(std::int32_t n);
/// The extent, projected, turned to (x·cos + y·sin, y·cos − x·sin), and boxed again.
[[nodiscard]] std::array<double, 4> ROTBX(const std::array<double, 4>& extent, double cos,
                                          double sin);

/// The frame a band is clipped in: a box in the coordinates that `into` takes display points to.
struct GapWindow {
  std::array<double, 4> box{};  ///< lower x, lower y, upper x, upper y
  Point origin{};
  double cos = 1;
  double sin = 0;

  /// The map's limits turned by the map angle about their lower-left corner, moved out a little.
  [[nodiscard]] static GapWindow of_limits();
  [[nodiscard]] Point into(Point p) const {
    const double dx = p.x - origin.x;
    const double dy = p.y - origin.y;
    return {dx * cos - dy * sin, dx * sin + dy * cos};
  }
  [[nodiscard]] Point back(Point p) const {
    return {p.y * sin + p.x * cos + origin.x, -p.x * sin + p.y * cos + origin.y};
  }
  /// Corner k (1..4, counted on by 4), where side k ends going clockwise from the top-left.
  [[nodiscard]] Point corner(std::int32_t k) const;
};

/// One entry of a ring for a band: the arc's points in display coordinates, in the ring's
/// direction, and whether the polygon lies on one side of it only.
struct GapArc {
  std::vector<Point> points;
  bool bounds = true;
};
/// Reads the arc of a ring entry (negative: reversed); ends the program when it cannot.
using GapArcReader = std::function<GapArc(std::int32_t entry)>;

/// The scan lines of one band, in the fill frame.
struct GapBand {
  double y_start = 0;
  double y_end = 0;
  double ysep = 0;
  std::int32_t strokes = 1;
  double stroke_step = 0;
  double cos = 1;
  double sin = 0;
};
/// Whether an arc with the polygon on both sides adds crossings while the polygon lies wholly
/// inside the window (where it adds them twice, which keeps every line's count even).
enum class InnerArcs : std::uint8_t { skipped, kept };

/// Builds the band's pairs of the polygon with box `polygon_box` (map coordinates) and ring
/// `entries` into the pair storage, clipped to `window` and closed along its edges: the number
/// of pairs stored.
[[nodiscard]] std::int32_t gap_band(const GapWindow& window, const Box& polygon_box,
                                    std::span<const PolygonArc> entries, const GapArcReader& read,
                                    const GapBand& band, InnerArcs inner);

/// A point list cut into parts: part p runs from ends[p-1] to ends[p] - 1, ends[0] being 0.
struct GapParts {
  std::vector<Point> points;
  std::vector<std::size_t> ends{0};
};

/// The window crossings of one clipped arc.
struct WindowCrossings {
  std::vector<std::int32_t> sides;
  std::vector<Point> points;
};

/// Clips the arc's points to the window (lower x, lower y, upper x, upper y): they become the
/// parts inside it; `inside` says whether the arc is in the window where it starts, then ends.
[[nodiscard]] WindowCrossings GAPLIN(const std::array<double, 4>& window, GapParts& line,
                                     int& inside);
/// Appends the crossings of the scan lines y_start, y_start + ysep, ... up to y_end with every
/// part (each line `strokes` strokes `stroke_step` apart) to the pair storage.
void GAPCUT(double y_start, double y_end, const GapParts& line, double ysep, std::int32_t strokes,
            double stroke_step);
void GAPREV(std::span<Point> points);
[[nodiscard]] double GAPSQR(double x1, double y1, double x2, double y2);
/// The point of the segment at x = `at` when its y lies strictly between `low` and `high`.
[[nodiscard]] std::optional<Point> GAPXIY(double low, double high, Point a, Point b, double at);
/// The point of the segment at y = `at` when its x lies strictly between `low` and `high`.
[[nodiscard]] std::optional<Point> GAPYIX(double low, double high, Point a, Point b, double at);
void GAPTGL(int& inside, std::size_t& parts);
/// v moved by k units of its seventh significant digit (1e-6 for 0).
[[nodiscard]] double GAPMAG(double v, int k);

}  // namespace zor::symbols
