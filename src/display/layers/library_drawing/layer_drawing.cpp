/*
 * Draws a layer by scanning it for its tiles and handing each tile to a coverage-level routine,
 * canvas by canvas. Points, arcs, polygons, nodes and regions go through draw_classes; routes and
 * sections go through draw_segments, which gathers the route systems first; annotation goes
 * through LANTXT, which also serves display-list capture. The scan is state shared through the LSL
 * calls: LSLSTA opens it, LIBMAPE_F may narrow it, LSLNXT steps it and LSLEND closes it, in that
 * order. Once canvases are being drawn, the status of a later canvas replaces that of an earlier
 * one.
 */
#include "display/layers/library_drawing/layer_drawing.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "display/display_lists/capture_lists.h"
#include "display/features/coverage_drawing.h"
#include "display/features/drawing_errors.h"
#include "display/layers/libraries/library_names.h"
#include "display/layers/library_drawing/canvas_passes.h"
#include "display/maps/line_engine.h"
#include "display/selections/layer_bindings.h"
#include "platform/vkbase/break_checks.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "support/text.h"

namespace zor::layers {
namespace {

namespace features = drawing::features;
namespace maps = drawing::maps;
namespace routes = drawing::routes;
namespace display_lists = drawing::display_lists;
using drawing::selections::LIBMAPE_F;
using drawing::selections::LSLCTIMODE;
using drawing::selections::LSLEND;
using drawing::selections::LSLNXT;
using drawing::selections::LSLSTA;
using drawing::selections::LSLSTA_ADD;

/// The coverage that stands for a library layer's tiles; nothing when no scan of it can start.
std::optional<std::string> template_coverage(std::string_view layer) {
  // Any non-zero status counts as no template, so callers need to test only the optional.
  auto found = LIBTPL(layer);
  if (found.status != 0) return std::nullopt;
  return std::move(found.path);
}

/// The feature-class codes of the layer scan.
enum class ScanClass : std::int32_t {
  // The numbers are handed as they are to LSLSTA and cap_clist_init, so they must not be
  // renumbered or made consecutive.
  points = 1,
  arcs = 2,
  polygons = 3,
  nodes = 4,
  annotation = 6,
  sections = 7,
  routes = 8,
  regions = 11,
};

constexpr std::int32_t code(ScanClass scan_class) { return static_cast<std::int32_t>(scan_class); }
constexpr std::int32_t code(features::DrawingStatus status) {
  return static_cast<std::int32_t>(status);
}

// Longer subclass names are cut to this many characters before they reach the scan: a name of 15
// loses its last two.
constexpr std::size_t annotation_subclass_width = 13;

/// Break handling and batch drawing for as long as a drawing lasts.
class BatchDrawing {
 public:
  // Break handling is set first and cleared last, so it spans the whole batch; the destructor
  // undoes both on early returns too.
  BatchDrawing() {
    BRKSET();
    maps::BATDRW(true);
  }
  // A copy would run BATDRW(false) and BRKCLR a second time for a single start.
  BatchDrawing(const BatchDrawing&) = delete;
  BatchDrawing& operator=(const BatchDrawing&) = delete;
  ~BatchDrawing() {
    maps::BATDRW(false);
    BRKCLR();
  }
};

using TileRoutine = std::function<std::int32_t(std::string_view tile)>;

/// Whether a status lets the tiles go on.
using Tolerated = std::function<bool(std::int32_t status)>;

/// Runs `routine` on each coverage of an open scan until one answers non-zero (unless tolerated),
/// and ends the scan.
std::int32_t run_tiles(const TileRoutine& routine, const Tolerated& tolerated = {}) {
  // A scan that yields no tile returns this zero.
  std::int32_t status = 0;
  for (std::string tile; LSLNXT(tile) == 0;) {
    status = routine(tile);
    // An empty `tolerated` tests false, so without one the first non-zero status ends the loop. A
    // tolerated status is still kept: tiles answering 0, t, 0 return 0, while 0, t return t.
    if (status != 0 && !(tolerated && tolerated(status))) break;
  }
  // Reached after a break as well as after the last tile, so the scan is closed before the next
  // canvas starts its own.
  LSLEND();
  return status;
}

/// One scan of the layer's coverages, kept to the map extent when `map_extent`.
std::int32_t scan_layer(std::string_view layer, ScanClass scan_class, std::string_view subclass,
                        bool map_extent, const TileRoutine& routine,
                        const Tolerated& tolerated = {}) {
  LSLCTIMODE();
  const auto started = LSLSTA(layer, code(scan_class), subclass);
  // A scan that did not start goes back without LSLEND; run_tiles ends only those that did.
  if (started != 0) return started;
  // Applied between the start and the first LSLNXT, so that the tiles read are already narrowed.
  if (map_extent) LIBMAPE_F();
  return run_tiles(routine, tolerated);
}

/// The per-tile drawing of the feature classes: one scan on every canvas.
std::int32_t draw_classes(std::string_view layer, ScanClass scan_class, std::string_view subclass,
                          const TileRoutine& routine, const Tolerated& tolerated = {}) {
  const BatchDrawing batch;
  std::int32_t status = 0;
  for_each_canvas([&] {
    status = scan_layer(layer, scan_class, subclass, true, routine, tolerated);
    // Answering true keeps the remaining canvases going even when this one failed.
    return true;
  });
  return status;
}

using SegmentRoutine = std::int32_t (*)(std::string_view, std::string_view,
                                        const routes::RouteSymbols&);

/// Routes or sections: every tile's route system joins one segment drawing before any is drawn.
std::int32_t draw_segments(std::string_view layer, std::string_view route_system,
                           ScanClass scan_class, SegmentRoutine draw,
                           const routes::RouteSymbols& symbols) {
  const BatchDrawing batch;
  // Declared after `batch`, so SWEND runs before batch drawing is switched off. It is constructed
  // before SWOPEN is tried, so SWEND also runs when the opening fails.
  struct SegmentDrawing {
    SegmentDrawing(const SegmentDrawing&) = delete;
    SegmentDrawing& operator=(const SegmentDrawing&) = delete;
    SegmentDrawing() = default;
    ~SegmentDrawing() { routes::SWEND(); }
  } const segments;
  if (const auto opened = routes::SWOPEN(); opened != 0) {
    NONFTL("Error initializing drawing system");
    return opened;
  }
  // This pass runs once, ahead of the canvas loop, and SWINIT follows only when it ends with 0. If
  // both passes find three tiles, two canvases make three SWSYS calls and, without failures, six
  // calls of `draw`.
  const auto checked =
      scan_layer(layer, scan_class, route_system, true,
                 [&](std::string_view tile) { return routes::SWSYS(tile, route_system); });
  if (checked != 0) return checked;
  if (const auto ready = routes::SWINIT(); ready != 0) {
    NONFTL("Error initializing drawing system");
    return ready;
  }
  std::int32_t status = 0;
  for_each_canvas([&] {
    status = scan_layer(layer, scan_class, route_system, false,
                        [&](std::string_view tile) { return draw(tile, route_system, symbols); });
    // Called after each canvas, with 0 as well as with a failure; the early returns above do not
    // pass through it.
    features::ERRMSG(status);
    return true;
  });
  return status;
}

// ---- Annotation ----

/// What one canvas of `LANTXT` ends with: its status, and whether the canvases stop.
struct CanvasOutcome {
  std::int32_t status = 0;
  // Set on every path while capturing, so a capture takes in one canvas only.
  bool stop = false;
};

/// Opens the capture list of the layer; reported, with capture switched off, when it cannot be.
std::optional<std::int32_t> open_capture_list(std::string_view layer, std::string_view subclass) {
  // The list is named by layer and subclass, with "*" turned into ALL and other names upper-cased:
  // roads becomes ROADS.
  const auto list =
      display_lists::cap_clist_init(layer, code(ScanClass::annotation), code(ScanClass::annotation),
                                    subclass == "*" ? std::string("ALL") : upper(subclass));
  if (list.status != Status::ok) {
    NONFTL("Error in cap_clist_init");
    display_lists::cap_set_on(0);
    return std::nullopt;
  }
  return list.identifier;
}

/// The start of an annotation scan: its status, none when nothing started.
struct AnnotationScan {
  bool unreadable = false;  ///< The template's subclasses could not be read, which is reported.
  // Empty means LSLSTA was not called, so there is no scan to end; otherwise 0 stands for an open
  // scan and any other value for a failed start.
  std::optional<std::int32_t> started;
};

/// Starts the annotation scan of a library layer: one subclass, or each that the layer's
/// template coverage has. Nothing started when it has none.
AnnotationScan start_annotation_scan(std::string_view layer, std::string_view subclass,
                                     const std::string& template_cover) {
  if (subclass != "*") {
    LSLCTIMODE();
    return {false, LSLSTA(layer, code(ScanClass::annotation), subclass)};
  }
  const auto entries = COPEN(template_cover, FeatureClass::annotation);
  if (!entries) {
    NONFTL("Cannot open %1% for scanning", template_cover);
    return {true};
  }
  std::optional<std::int32_t> started;
  for (const auto& entry : *entries) {
    // A name shorter than the width is taken whole. The view points into `entries`, which outlives
    // the loop.
    const auto name = std::string_view(entry.subclass).substr(0, annotation_subclass_width);
    // The first subclass opens the scan and the others join it, so one walk with LSLNXT serves
    // them all. For A, B and C this is LSLSTA with A, then LSLSTA_ADD with B and C, and the status
    // handed back is that of A.
    if (!started) {
      LSLCTIMODE();
      started = LSLSTA(layer, code(ScanClass::annotation), name);
    } else {
      static_cast<void>(LSLSTA_ADD(layer, code(ScanClass::annotation), name));
    }
  }
  return {false, started};
}

/// Whether a tile has the annotation asked for: the subclass, or any for "*".
bool has_annotation(std::string_view tile, std::string_view subclass) {
  if (subclass != "*") return ANNEXI(tile, subclass);
  // A tile whose annotation cannot be opened counts as having none, so it is passed over without a
  // message.
  const auto entries = COPEN(tile, FeatureClass::annotation);
  return entries && !entries->empty();
}

// Draws the annotation of a library layer on the current canvas: starts the scan, narrows it,
// opens a capture list if capturing, then runs the tiles.
CanvasOutcome annotate_library_layer(std::string_view layer, std::string_view subclass,
                                     const drawing::annotation::AnnotationDrawing& how,
                                     const std::string& template_cover, bool capturing) {
  const auto [unreadable, started] = start_annotation_scan(layer, subclass, template_cover);
  // A template without subclasses is no error: the status is 0 and the next canvas follows, unless
  // capturing. An unreadable template also gives 0 but stops the canvases, so its message is not
  // repeated on each.
  if (!started) return {0, unreadable || capturing};
  if (*started != 0) return {*started, capturing};
  LIBMAPE_F();
  std::optional<std::int32_t> list;
  if (capturing) {
    list = open_capture_list(layer, subclass);
    if (!list) {
      // The scan is already open here and run_tiles, which would end it, is not reached.
      LSLEND();
      return {0, true};
    }
  }
  bool failed = false;
  const auto status = run_tiles([&](std::string_view tile) -> std::int32_t {
    // Answering 0 passes the tile over and lets the scan go on.
    if (!has_annotation(tile, subclass)) return 0;
    const auto drawn = drawing::annotation::ANNTXT(tile, subclass, how);
    // run_tiles breaks on the first non-zero status, so no later tile can reset this to false.
    failed = drawn != 0;
    return drawn;
  });
  if (failed && capturing) {
    // Pops the list opened above and returns before its element number is announced.
    display_lists::cap_clist_pop();
    return {status, true};
  }
  if (list) INFORM("Element %1%", *list);
  return {status, capturing};
}

// The counterpart for a layer that is itself a coverage: there is no scan, and the layer name goes
// straight to ANNTXT.
CanvasOutcome annotate_coverage(std::string_view layer, std::string_view subclass,
                                const drawing::annotation::AnnotationDrawing& how, bool capturing) {
  std::optional<std::int32_t> list;
  if (capturing) {
    list = open_capture_list(layer, subclass);
    if (!list) return {0, true};
  }
  const auto status = drawing::annotation::ANNTXT(layer, subclass, how);
  if (status != 0 && capturing) {
    display_lists::cap_clist_pop();
    return {status, true};
  }
  if (list) INFORM("Element %1%", *list);
  return {status, capturing};
}

}  // namespace

std::int32_t LDWPNT(std::string_view layer, FeatureMode mode) {
  return draw_classes(layer, ScanClass::points, "",
                      [&](std::string_view tile) { return code(features::FDWPNT(tile, mode)); });
}

std::int32_t LDWARC(std::string_view layer, FeatureMode mode) {
  return draw_classes(layer, ScanClass::arcs, "",
                      [&](std::string_view tile) { return code(features::FDWARC(tile, mode)); });
}

std::int32_t LDWPOL(std::string_view layer) {
  return draw_classes(layer, ScanClass::polygons, "",
                      [](std::string_view tile) { return code(features::FDWPOL(tile)); });
}

std::int32_t LDWNOD(std::string_view layer, std::int32_t mode, std::string_view angle_item) {
  return draw_classes(layer, ScanClass::nodes, "", [&](std::string_view tile) {
    return code(features::FDWNOD(tile, mode, angle_item));
  });
}

std::int32_t LDWREG(std::string_view layer, std::string_view subclass) {
  const auto kind = libkindC(layer);
  // A negative kind draws nothing and answers 0, before break handling or batch drawing is
  // touched.
  if (kind < 0) return 0;
  const auto missing = code(features::DrawingStatus::not_polygon_regions);
  const auto draw = [&](std::string_view tile) {
    const auto status = code(features::FDWREG(tile, subclass));
    // Kind 0 is a single coverage, so a missing subclass concerns the whole layer and is reported.
    // In a library other tiles may still have it, so there the status passes quietly.
    if (status == missing && kind == 0) {
      INFORM("Region subclass %1% does not exist", subclass);
      INFORM("within the specified cover");
      NONFTL("or has incomplete topology.");
    }
    return status;
  };
  // Tolerating this one status keeps the scan going past tiles without the subclass; any other
  // non-zero status ends it.
  return draw_classes(layer, ScanClass::regions, subclass, draw,
                      [&](std::int32_t status) { return status == missing; });
}

std::int32_t LDWRLN(std::string_view layer, std::string_view route_system,
                    const routes::RouteSymbols& symbols) {
  return draw_segments(layer, route_system, ScanClass::routes, routes::CDWRLN, symbols);
}

std::int32_t LDWSLN(std::string_view layer, std::string_view route_system,
                    const routes::RouteSymbols& symbols) {
  return draw_segments(layer, route_system, ScanClass::sections, routes::CDWSLN, symbols);
}

std::int32_t LANTXT(std::string_view layer, std::string_view subclass,
                    const drawing::annotation::AnnotationDrawing& how) {
  // Read once and kept, because open_capture_list can switch capture off midway; testing again at
  // the end could then call BRKCLR without the matching BRKSET.
  const bool capturing = display_lists::cap_is_on() != 0;
  // A captured drawing keeps the break of the capture that runs it.
  if (!capturing) BRKSET();
  std::int32_t status = 0;
  for_each_canvas([&] {
    const auto kind = libkindC(layer);
    CanvasOutcome outcome;
    // Kind 0 is drawn directly as a coverage, and a positive kind as a library layer once its
    // template is found.
    if (kind == 0) {
      outcome = annotate_coverage(layer, subclass, how, capturing);
    } else if (const auto cover = kind > 0 ? template_coverage(layer) : std::nullopt) {
      outcome = annotate_library_layer(layer, subclass, how, *cover, capturing);
    } else {
      // A negative kind or a library layer without a template draws nothing and leaves the status
      // at 0.
      outcome.stop = capturing;
    }
    status = outcome.status;
    return !outcome.stop;
  });
  if (!capturing) BRKCLR();
  return status;
}

}  // namespace zor::layers
