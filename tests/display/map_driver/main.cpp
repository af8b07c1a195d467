// map_driver: draws through the display library as a program does, on the workstation canvas of
// the X display that DISPLAY names or into a plot file, so that tests and the demo can look at the
// result from outside.
//
//   map_driver figure canvas PICTURE  on a canvas of 480 x 240 pixels, in red a line from page
//                                     (1, 1) to (5, 1) inches and in blue the polygon (2, 1.5),
//                                     (4, 1.5), (4, 2.5), (2, 2.5); the backing store into PICTURE
//                                     (PPM), then "client X Y", the client area's place on the
//                                     screen; the window stays MAP_DRIVER_HOLD milliseconds (3000),
//                                     or with MAP_DRIVER_RELEASE until that file is there (at
//                                     most two minutes), as a test makes it once it has looked
//   map_driver figure plot FILE       the same figure into the plot file FILE
//   map_driver label canvas PICTURE   the letter "A" of stroke font 5 through a text symbol, in
//                                     red at (1, 1) of a 12 by 6 inch page on that canvas
//   map_driver redraw canvas BASE     on a canvas of 400 x 300 pixels a red square outline and a
//                                     blue filled triangle drawn directly (BASE.1.ppm), then captured
//                                     into a display list and redrawn from it (BASE.2.ppm); the same
//                                     after the canvas grew to 800 x 600 (BASE.3.ppm, BASE.4.ppm)
//   map_driver map COVER canvas PICTURE | map COVER plot FILE
//                                     the coverage's polygons filled, its arcs and its label
//                                     points drawn on a canvas of 640 x 400 pixels or into a plot
//   map_driver arcs COVER ARC canvas PICTURE | arcs COVER ARC plot FILE
//                                     the coverage's arcs drawn in red by the coverage drawing
//                                     over the whole page, the map's extent -2..22 by -1..11, on a
//                                     canvas of 480 x 240 pixels or into a plot; only arc ARC
//                                     selected of three unless ARC is 0
//
// The exit status is 0 when the drawing was made (or for --help), 1 when the canvas or the plot
// would not open, a picture could not be written, the release file never came, the coverage has
// no arcs, a file of it cannot be read (nothing is drawn then) or the library stopped the drawing
// with an error (no plot is left then), 2 for a wrong command line, an ARC the coverage does not
// hold among them, which is named with the usage.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "display/display_lists/capture_lists.h"
#include "display/display_lists/feature_capture.h"
#include "display/display_lists/redraw.h"
#include "display/features/coverage_drawing.h"
#include "display/kernel/device_table.h"
#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/fills.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/maps/composition.h"
#include "display/maps/line_engine.h"
#include "display/maps/maps.h"
#include "display/maps/pages.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/text_engine.h"
#include "display/plot/replay/replay.h"
#include "display/selections/selection_state.h"
#include "display/selections/set_maintenance.h"
#include "display/startup.h"
#include "display/symbols/colour_models.h"
#include "display/text/settings.h"
#include "display/text/state_records.h"
#include "harness/waiting.h"
#include "harness/x_server.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/windows.h"
#include "platform/window_system/x11/x_display.h"
#include "support/interrupt.h"
#include "support/text.h"
#include "window/canvases/canvas_record.h"
#include "window/entries/drawing_entries.h"
#include "window/entries/driver_entries.h"
#include "window/frames/canvas_frames.h"
#include "zorlib/arguments/program.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing {
namespace {

namespace ws = window_system;

constexpr std::int32_t workstation_model = 9999;
constexpr std::int32_t plot_model = 1039;

ColorRecord cmyk(int cyan, int magenta, int yellow, int black = 0) {
  return symbols::ColourFields{.cyan = static_cast<std::int16_t>(cyan),
                               .magenta = static_cast<std::int16_t>(magenta),
                               .yellow = static_cast<std::int16_t>(yellow),
                               .black = static_cast<std::int16_t>(black)}
      .record();
}

const ColorRecord red = cmyk(0, 32000, 32000);
const ColorRecord blue = cmyk(32000, 32000, 0);

/// A page point, inches.
struct PagePoint {
  float x = 0, y = 0;
};

/// Fills the page polygon of chained rings in the colour through the kernel's panel primitive.
void fill(std::span<const PagePoint> ring, const ColorRecord& colour) {
  std::vector<float> xs;
  std::vector<float> ys;
  for (const PagePoint p : ring) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  SHDCLR(colour);
  FILPAN(0, 0);
  PANEL(xs, ys);
}

void line(std::span<const PagePoint> points) {
  std::vector<float> xy;
  for (const PagePoint p : points)
    xy.insert(xy.end(), {p.x, p.y});
  auto n = static_cast<std::int32_t>(points.size());
  LINE2(n, xy);
}

void draw_figure() {
  LINCLR(red);
  MOVE(1, 1);
  DRAW(5, 1);
  const std::array<PagePoint, 4> square{{{2, 1.5F}, {4, 1.5F}, {4, 2.5F}, {2, 2.5F}}};
  fill(square, blue);
}

/// The letter "A" of the stroke font 5 in the working directory, in red, 0.6 by 1.1 inches with
/// its origin at (1, 1) of a 12 by 6 inch page, through text symbol 1 of a map of page units.
bool draw_label() {
  maps::PGESIZ(12, 6);
  if (maps::PGECHK() != maps::Status::ok) return false;
  maps::MAPLMT(0, 0, 12, 6);
  maps::MAPEXT(0, 0, 12, 6);
  if (maps::CUNITS(2) != maps::Status::ok) return false;
  text::TXQUAL(4);  // the kernel's own strokes, not the window's font
  text::TXWORL();   // sizes in page inches, scaled with the page
  maps::TextTable& t = maps::ctxcmn();
  t.slot_map[1] = 1;
  t.slot_count = std::max(t.slot_count, 1);
  t.scale = 1;
  t.slots[1] = {.colour = red, .font = 5, .owner = 1, .size = {0.6F, 1.1F}};
  t.current = 1;
  maps::CMOVE(1, 1);
  maps::CTEXT("A");
  return true;
}

/// The map's extent and the page box it is fitted into, keeping its shape.
class MapToPage {
 public:
  MapToPage(const Box& map, float page_width, float page_height) : map_(map) {
    constexpr float margin = 0.25F;
    const double width = std::max(map.xmax - map.xmin, 1e-9);
    const double height = std::max(map.ymax - map.ymin, 1e-9);
    scale_ = std::min((page_width - 2 * margin) / width, (page_height - 2 * margin) / height);
    left_ = (page_width - scale_ * width) / 2;
    bottom_ = (page_height - scale_ * height) / 2;
  }
  [[nodiscard]] PagePoint operator()(Point p) const {
    return {static_cast<float>(left_ + (p.x - map_.xmin) * scale_),
            static_cast<float>(bottom_ + (p.y - map_.ymin) * scale_)};
  }

 private:
  Box map_;
  double scale_ = 1, left_ = 0, bottom_ = 0;
};

struct Coverage {
  std::vector<Arc> arcs;  ///< by number less one
  std::vector<Polygon> polygons;
  std::vector<Label> labels;
  Box extent{1e300, 1e300, -1e300, -1e300};
};

/// Reads every record of the coverage's file of one kind through `take`; false, after naming the
/// file, when it is there and cannot be opened or a record of it cannot be read. A coverage without
/// the file has none of its features.
template <class Record>
bool read_whole(std::string_view cover, CoverageFile kind,
                const Owned<FeatureChannel<Record>>& file,
                const std::function<void(std::int32_t, const Record&)>& take) {
  if (!file && !has_coverage_file(cover, kind)) return true;
  if (file) {
    std::int32_t number = 0;
    Record record;
    FeatureRead read = FeatureRead::ok;
    while ((read = FeatureFile<Record>::read_next(*file, number, record)) == FeatureRead::ok)
      take(number, record);
    if (read == FeatureRead::end) return true;
  }
  fmt::print(stderr, "map_driver: {} of coverage {} cannot be read.\n",
             std::filesystem::path(coverage_file(cover, kind)).filename().string(), cover);
  return false;
}

/// The coverage's arcs, polygons and labels; nothing, after naming the file, when one of them is
/// damaged, so that no map is drawn without its features.
std::optional<Coverage> read_coverage(std::string_view cover) {
  Coverage c;
  const auto take_arc = [&c](std::int32_t number, const Arc& arc) {
    c.arcs.resize(std::max<std::size_t>(c.arcs.size(), static_cast<std::size_t>(number)));
    c.arcs[static_cast<std::size_t>(number) - 1] = arc;
    for (const Point p : arc.points) {
      c.extent = {std::min(c.extent.xmin, p.x), std::min(c.extent.ymin, p.y),
                  std::max(c.extent.xmax, p.x), std::max(c.extent.ymax, p.y)};
    }
  };
  const auto take_polygon = [&c](std::int32_t number, const Polygon& polygon) {
    if (number > 1) c.polygons.push_back(polygon);  // the first is the universe
  };
  const auto take_label = [&c](std::int32_t, const Label& label) { c.labels.push_back(label); };
  if (!read_whole<Arc>(cover, CoverageFile::arcs, ARCOPN(cover), take_arc) ||
      !read_whole<Polygon>(cover, CoverageFile::polygons, PALOPN(cover), take_polygon) ||
      !read_whole<Label>(cover, CoverageFile::labels, LABOPN(cover), take_label)) {
    return std::nullopt;
  }
  return c;
}

/// The numbers of the coverage's arcs; nothing, after naming the file, when it is damaged.
std::optional<std::set<std::int32_t>> arc_numbers(std::string_view cover) {
  std::set<std::int32_t> numbers;
  const auto take = [&numbers](std::int32_t number, const Arc&) { numbers.insert(number); };
  if (!read_whole<Arc>(cover, CoverageFile::arcs, ARCOPN(cover), take)) return std::nullopt;
  return numbers;
}

/// A polygon's rings as one outline, each ring closed and every ring after the first returning to
/// the first point, so that an even-odd fill leaves the holes out.
std::vector<PagePoint> outline(const Coverage& c, const Polygon& polygon, const MapToPage& page) {
  std::vector<PagePoint> points;
  std::size_t ring_start = 0;
  for (const PolygonArc& step : polygon.arcs) {
    if (step.is_separator()) {
      if (points.size() > ring_start) points.push_back(points[ring_start]);
      if (ring_start > 0) points.push_back(points.front());
      ring_start = points.size();
      continue;
    }
    const auto index = static_cast<std::size_t>(std::abs(step.arc)) - 1;
    if (index >= c.arcs.size()) continue;
    std::vector<Point> along = c.arcs[index].points;
    if (step.arc < 0) std::ranges::reverse(along);
    for (const Point p : along)
      points.push_back(page(p));
  }
  if (ring_start > 0 && points.size() > ring_start) {
    points.push_back(points[ring_start]);
    points.push_back(points.front());
  }
  return points;
}

bool draw_map(const Coverage& c) {
  const KernelState& k = kernel();
  const MapToPage page(c.extent, k.surface[0] / k.units_factor, k.surface[1] / k.units_factor);
  const std::array<ColorRecord, 4> fills{cmyk(6000, 0, 9000), cmyk(0, 3000, 12000),
                                         cmyk(9000, 2000, 0), cmyk(2000, 8000, 3000)};
  for (std::size_t i = 0; i < c.polygons.size(); ++i)
    fill(outline(c, c.polygons[i], page), fills[i % fills.size()]);
  LINCLR(cmyk(0, 0, 0, 32000));
  for (const Arc& arc : c.arcs) {
    std::vector<PagePoint> points;
    for (const Point p : arc.points)
      points.push_back(page(p));
    if (points.size() > 1) line(points);
  }
  // A label point as a cross a tenth of an inch wide.
  LINCLR(red);
  for (const Label& label : c.labels) {
    const PagePoint p = page(label.point);
    MOVE(p.x - 0.05F, p.y);
    DRAW(p.x + 0.05F, p.y);
    MOVE(p.x, p.y - 0.05F);
    DRAW(p.x, p.y + 0.05F);
  }
  return true;
}

/// The arcs through the map display: line symbol 1000 one plain red layer, the whole page the map.
bool draw_arcs(const std::string& cover, std::int32_t only) {
  using namespace maps;
  if (only > 0) {
    auto arc = BITCRE();
    if (BITSET(*arc, only, true) != zor::Status::ok) return false;
    selections::SELUBM(cover, 2, "", *arc, {1, 3});
  }
  MAPLMT(0, 0, 0, 0);
  MAPEXT(-2, -1, 22, 11);
  if (CUNITS(2) != Status::ok) return false;
  LineTable& t = clncmn();
  t.rows[++t.count] = {.width = 0.01F, .type = 8, .owner = features::drawing_symbol, .colour = red};
  t.first_row[features::drawing_symbol] = t.count;
  CLNSYM(features::drawing_symbol);
  return features::FDWARC(cover, features::FeatureMode::symbols) == features::DrawingStatus::ok;
}

/// The workstation's drawing window, 9999 as the map layer names it.
ws::Window drawing_window() {
  ws::Window drawing;
  return window::canvas_get_window(window::canvas_number_in(workstation_model), drawing) == 1
             ? drawing
             : ws::Window{};
}

void pump(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    window::MAKECURRENT();
    ws::sleep_milliseconds(10);
  } while (std::chrono::steady_clock::now() < end);
}

/// How long the driver waits at most for the display or for a test.
constexpr auto patience = std::chrono::minutes(2);

/// Rounds of the loop, each after a round trip to the display, which then has sent all it had
/// for this program, until a round finds no message; what is drawn is then on the screen.
void settle() {
  const auto end = std::chrono::steady_clock::now() + patience;
  do {
    ws::flush_display();
    window::MAKECURRENT();
  } while (ws::peek_message(ws::Removal::keep) && std::chrono::steady_clock::now() < end);
  ws::flush_display();
}

/// Waits until the display's server and window manager have handled all this program sent them
/// and sent it all they had for it: a report of a size the manager gave before then comes ahead
/// of what `settle` reads. On a display that no test fixture holds there is no one to watch, and
/// the manager is given a moment.
void await_display() {
  ws::flush_display();
  const char* display = std::getenv("DISPLAY");
  const auto processes = zor::testing::display_processes(display ? display : "");
  if (processes.empty()) {
    pump(100);
    return;
  }
  if (const auto rest = zor::testing::quiescent(processes); !rest)
    fmt::print(stderr, "map_driver: the display never came to rest: {}\n", rest.stirring);
}

/// Keeps the canvas up: until the file MAP_DRIVER_RELEASE names is there, else for `hold`;
/// false, having said so, when the file does not come within the patience.
bool hold_canvas(int hold) {
  const char* release = std::getenv("MAP_DRIVER_RELEASE");
  if (release == nullptr) {
    pump(hold);
    return true;
  }
  const auto end = std::chrono::steady_clock::now() + patience;
  while (!std::filesystem::exists(release)) {
    if (std::chrono::steady_clock::now() > end) {
      fmt::print(stderr, "map_driver: {} was not made: the canvas is taken down\n", release);
      return false;
    }
    pump(10);
  }
  return true;
}

/// Opens the workstation and makes its drawing window `width` x `height` pixels; the window
/// layer then gives the kernel that surface. A window manager may report a size it gave before
/// after the one asked for, which sizes the window back: the size is then asked for again, until
/// it holds once the display has settled.
bool resize_canvas(int width, int height) {
  const ws::Window drawing = drawing_window();
  if (!drawing) return false;
  ws::Window frame;
  if (window::frame_get_window(window::canvas_number_in(workstation_model), frame) != 1)
    return false;
  const auto end = std::chrono::steady_clock::now() + patience;
  do {
    const auto client = ws::client_rect(drawing);
    const auto outer = ws::window_rect(frame);
    if (!client || !outer) return false;
    ws::PixelRect wanted = *outer;
    wanted.right += width - client->width();
    wanted.bottom += height - client->height();
    if (!ws::move_window(frame, wanted)) return false;
    // A window manager's report of the new size cannot be told from one it sent before: the
    // size is looked at once the manager has sent all it will.
    await_display();
    settle();
    (void)window::SELECTCANVAS(workstation_model);
    const auto sized = ws::client_rect(drawing);
    if (sized && sized->width() == width && sized->height() == height) return true;
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

/// Releasing the workstation closes its canvas.
void release_workstation() {
  std::int32_t model = 0;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
}

bool open_canvas(int width, int height) {
  std::int32_t model = workstation_model;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  return IERRNM(1) == 0 && resize_canvas(width, height);
}

/// The workstation canvas, opened at a size and released however the drawing on it ends.
class CanvasInUse {
 public:
  CanvasInUse(int width, int height) : open_(open_canvas(width, height)) {}
  CanvasInUse(const CanvasInUse&) = delete;
  CanvasInUse& operator=(const CanvasInUse&) = delete;
  ~CanvasInUse() { release_workstation(); }
  explicit operator bool() const { return open_; }

 private:
  bool open_;
};

/// The system's reason why nothing can be made at `path`, as far as its folder tells.
std::string reason_at(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return "it cannot be made there";
}

/// The drawing window's backing store as a binary PPM; false, having said why, when it cannot
/// be written (and nothing of it is left).
bool write_backing_store(const std::string& path) {
  window::BitmapHandle backing;
  if (window::canvas_get_backing_store(drawing_window(), backing) != 1 || !backing) {
    fmt::print(stderr, "map_driver: the canvas has no backing store to write to {}\n", path);
    return false;
  }
  const ws::Surface& surface = *backing->colour_pixels();
  std::string bytes = fmt::format("P6\n{} {}\n255\n", surface.width(), surface.height());
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      const ws::Pixel pixel = surface.at(x, y);
      bytes.push_back(static_cast<char>(pixel & 0xFFU));
      bytes.push_back(static_cast<char>((pixel >> 8U) & 0xFFU));
      bytes.push_back(static_cast<char>((pixel >> 16U) & 0xFFU));
    }
  }
  // Written beside and renamed, so that a failure leaves no part of a picture behind.
  const std::string beside = path + ".new";
  std::FILE* out = std::fopen(beside.c_str(), "wb");
  const bool written = out != nullptr &&
                       std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
                       std::fflush(out) == 0;
  const int error = errno;
  if (out != nullptr && std::fclose(out) == 0 && written &&
      std::rename(beside.c_str(), path.c_str()) == 0)
    return true;
  const std::string reason = std::strerror(written ? errno : error);
  std::remove(beside.c_str());
  fmt::print(stderr, "map_driver: {}: the picture cannot be written: {}\n", path, reason);
  return false;
}

int on_canvas(int width, int height, const std::function<bool()>& draw, const std::string& picture,
              int hold) {
  const CanvasInUse canvas(width, height);
  if (!canvas) {
    fmt::print(stderr, "map_driver: no canvas of {} x {} pixels\n", width, height);
    return 1;
  }
  if (!draw()) return 1;
  DDSEND();
  await_display();
  settle();
  if (!write_backing_store(picture)) return 1;
  const auto origin = ws::client_to_screen(drawing_window(), {0, 0});
  fmt::print("client {} {}\n", origin ? origin->x : 0, origin ? origin->y : 0);
  std::fflush(stdout);
  return hold_canvas(hold) ? 0 : 1;
}

void draw_square() {
  LINCLR(red);
  const std::array<PagePoint, 5> square{{{0.5F, 0.5F}, {2, 0.5F}, {2, 2}, {0.5F, 2}, {0.5F, 0.5F}}};
  line(square);
}

void draw_triangle() {
  const std::array<PagePoint, 3> triangle{{{2.5F, 0.5F}, {3.5F, 0.5F}, {3, 1.5F}}};
  fill(triangle, blue);
}

/// Captures the two figures as features 1 and 2 of one coverage, then redraws the canvas from them.
bool capture_and_redraw() {
  namespace lists = display_lists;
  const auto world = maps::VGKMAPEXT();
  if (lists::setupstart_(1, world) != Status::ok) return false;
  if (lists::cap_clist_init_("figure", 2, 2, "").status != Status::ok) return false;
  if (lists::cap_cov_start_("figure", "") != Status::ok) return false;
  for (const auto& [record, draw] : {std::pair{1, &draw_square}, std::pair{2, &draw_triangle}}) {
    if (lists::cap_feat_start_(record, lists::Anchor::scaled) != Status::ok) return false;
    draw();
    if (lists::cap_feat_end_() != Status::ok) return false;
  }
  lists::cap_cov_end_();
  lists::setupstop_();
  window::CLEARVIEW();
  lists::DrawDisplayWindow(1, maps::VGKMAPEXT(), true);
  return true;
}

/// The figures drawn directly into `direct`, then from the display list into `redrawn`.
bool draw_both(const std::string& direct, const std::string& redrawn,
               const std::function<bool()>& redraw) {
  window::CLEARVIEW();
  draw_square();
  draw_triangle();
  DDSEND();
  await_display();
  settle();
  if (!write_backing_store(direct) || !redraw()) return false;
  DDSEND();
  await_display();
  settle();
  return write_backing_store(redrawn);
}

int redrawn_on_canvas(const std::string& base) {
  const CanvasInUse canvas(400, 300);
  if (!canvas) return 1;
  maps::MAPEXT(0, 0, 4, 3);
  if (!draw_both(base + ".1.ppm", base + ".2.ppm", capture_and_redraw)) return 1;
  if (!resize_canvas(800, 600)) return 1;
  const auto again = [] {
    display_lists::MarkCanvasesForRedraw();
    window::CLEARVIEW();
    display_lists::DrawDisplayWindow(1, maps::VGKMAPEXT(), true);
    return true;
  };
  return draw_both(base + ".3.ppm", base + ".4.ppm", again) ? 0 : 1;
}

/// The figures drawn directly while the kernel records them into a graphics file, then the
/// canvas cleared and the file replayed.
int replayed_on_canvas(const std::string& base) {
  const CanvasInUse canvas(400, 300);
  if (!canvas) return 1;
  std::vector<float> state(220);
  text::SVEALL(state);
  state.resize(static_cast<std::size_t>(state[1]));
  const std::string file = base + ".gra";
  if (create_graphics_file(file, DrawingState{{1, 0, 0, 0, 1, 0, 0, 0}, state}) != Status::ok) {
    return 1;
  }
  kernel().capture = kernel().capture_open = true;
  const auto replay = [&file] {
    kernel().capture = kernel().capture_open = false;
    if (CPCLOS() != Status::ok) return false;
    window::CLEARVIEW();
    plot::REPLAY(file, 1, 0, 0);
    return IERRNM(1) == 0;
  };
  return draw_both(base + ".1.ppm", base + ".2.ppm", replay) ? 0 : 1;
}

int into_plot(const std::function<bool()>& draw, const std::string& file) {
  // The plot library says so itself when the file cannot be written whole.
  MESSET(Severity::none);
  if (PLTOPN(file) != PlotStatus::ok) {
    fmt::print(stderr, "map_driver: {}: the plot file cannot be made: {}\n", file, reason_at(file));
    return 1;
  }
  std::int32_t model = plot_model;
  std::int32_t variant = 2;  // the plotter fills polygons itself
  NEWDEV(model, variant);
  INCHES();
  TRIDNT(1);
  const bool drawn = draw();
  model = 0;
  NEWDEV(model, variant);
  if (drawn && MESSEV() < Severity::error) return 0;
  // A plot the drawing did not finish is no plot of it.
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  return 1;
}

/// A command line that names no drawing, or whose words do not fit it.
struct WrongUsage {
  std::string reason;
};

/// The number of words that each drawing takes, its own and "canvas PICTURE" or "plot FILE".
constexpr std::array<std::pair<std::string_view, std::size_t>, 6> drawings{
    {{"figure", 3}, {"label", 3}, {"redraw", 3}, {"replay", 3}, {"map", 4}, {"arcs", 5}}};

void check_words(const std::vector<std::string_view>& words) {
  const auto* drawing = std::ranges::find(drawings, words.empty() ? "" : words[0],
                                          &std::pair<std::string_view, std::size_t>::first);
  if (drawing == drawings.end()) {
    throw WrongUsage{words.empty() ? "a drawing is needed"
                                   : fmt::format("\"{}\" is no drawing", words[0])};
  }
  if (words.size() != drawing->second) {
    throw WrongUsage{
        fmt::format("{} takes {} words, not {}", words[0], drawing->second - 1, words.size() - 1)};
  }
  const std::string_view target = words[words.size() - 2];
  const bool on_canvas_only = words[0] == "redraw" || words[0] == "replay";
  if (target != "canvas" && (target != "plot" || on_canvas_only)) {
    throw WrongUsage{fmt::format("{} is drawn on {}, not \"{}\"", words[0],
                                 on_canvas_only ? "a canvas" : "a canvas or into a plot", target)};
  }
}

/// The arc of `arcs`: 0 for all of them, or the number of one.
std::int32_t arc_number(std::string_view text) {
  const auto number = parse_int(text);
  if (!number || *number < 0) {
    throw WrongUsage{fmt::format("ARC \"{}\" is neither 0 nor the number of an arc", text)};
  }
  return *number;
}

/// How long a canvas stays up once drawn: MAP_DRIVER_HOLD milliseconds, 3000 unless it is set.
int hold_milliseconds() {
  const char* text = std::getenv("MAP_DRIVER_HOLD");
  if (text == nullptr) return 3000;
  const auto hold = parse_int(text);
  if (!hold || *hold < 0) {
    throw WrongUsage{
        fmt::format("MAP_DRIVER_HOLD \"{}\" is not a whole number of milliseconds", text)};
  }
  return *hold;
}

int run(std::vector<std::string_view> words) {
  check_words(words);
  const int hold = hold_milliseconds();
  if (words[0] == "redraw") return redrawn_on_canvas(std::string(words[2]));
  if (words[0] == "replay") return replayed_on_canvas(std::string(words[2]));
  std::function<bool()> draw = [] {
    draw_figure();
    return true;
  };
  int width = 480, height = 240;
  if (words[0] == "arcs") {
    const std::string cover(words[1]);
    const std::int32_t only = arc_number(words[2]);
    // Read before anything is drawn, as for the map.
    const auto numbers = arc_numbers(cover);
    if (!numbers) return 1;
    if (numbers->empty()) {
      fmt::print(stderr, "map_driver: {} has no arcs\n", cover);
      return 1;
    }
    if (only > 0 && !numbers->contains(only))
      throw WrongUsage{fmt::format("ARC {} is no arc of coverage {}", only, cover)};
    draw = [cover, only] { return draw_arcs(cover, only); };
    words.erase(words.begin() + 1, words.begin() + 3);
  } else if (words[0] == "map") {
    // Read before anything is drawn, so that a damaged coverage leaves no plot or canvas.
    auto coverage = read_coverage(words[1]);
    if (!coverage) return 1;
    if (coverage->arcs.empty()) {
      fmt::print(stderr, "map_driver: {} has no arcs\n", words[1]);
      return 1;
    }
    draw = [c = std::move(*coverage)] { return draw_map(c); };
    width = 640, height = 400;
    words.erase(words.begin() + 1);
  } else if (words[0] == "label") {
    draw = draw_label;
  }
  const std::string target(words[2]);
  if (words[1] == "canvas") return on_canvas(width, height, draw, target, hold);
  return into_plot(draw, target);
}

}  // namespace
}  // namespace zor::drawing

int main(int argc, char** argv) {
  zor::catch_signals();
  zor::MESIAM("MAP_DRIVER");
  zor::drawing::start_display();
  zor::window_system::set_display_opener(zor::window_system::open_x_display);
  constexpr const char* usage =
      "Usage: map_driver figure canvas PICTURE | figure plot FILE | map COVER canvas "
      "PICTURE | map COVER plot FILE | label canvas PICTURE | arcs COVER ARC canvas PICTURE | "
      "arcs COVER ARC plot FILE | redraw canvas BASE | replay canvas BASE\n";
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(usage, stdout);
    return 0;
  }
  int status = 0;
  const zor::ExitCode ending = zor::catch_endings([&] {
    try {
      status = zor::drawing::run({argv + 1, argv + argc});
    } catch (const zor::drawing::WrongUsage& wrong) {
      fmt::print(stderr, "map_driver: {}\n{}", wrong.reason, usage);
      status = 2;
    }
  });
  zor::MESFSH();
  return ending == zor::ExitCode::normal ? status : 1;
}
