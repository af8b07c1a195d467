/*
 * Builds the drawing of one feature at a time in a single shared `OpenFeature` and hands it to the
 * current coverage's display list. `cap_feat_start_` has to come first; the primitives then turn
 * their coordinates into integers and append commands, while the box, the longest step and the
 * word count grow with them. `cap_feat_end_` packs the result and passes ownership on. A failed
 * allocation or insertion frees everything captured, and a primitive that cannot be recorded also
 * switches capture off, so that later ones return at once.
 */
#include "display/display_lists/feature_capture.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "display/display_lists/capture_lists.h"
#include "display/display_lists/workstation.h"

namespace zor::drawing::display_lists {
namespace {

// Inverted, so that the first `widen` replaces all four sides: a first point x 3, y 7 leaves y 7
// to 7 and x 3 to 3.
constexpr GridRect empty_box{9999999, 9999999, -9999999, -9999999};

/// A coordinate from the window layer as a grid integer, truncated toward zero.
std::int32_t grid(double value) {
  // NaN would pass through the clamp, and converting it to an integer is undefined.
  if (!std::isfinite(value)) return 0;
  // The clamp has to come before the cast, since converting a double outside the integer's range
  // is undefined; -2.7 becomes -2.
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

/// The rounded length of a step, as the feature's size counts it.
std::int32_t rounded_length(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // The difference is taken in 64 bits because two far apart 32-bit coordinates can overflow their
  // own type. A step of 1 by 1 gives 1.41 + 0.5, truncated to 1; one of 1 by 2 gives 2.24 + 0.5,
  // so 2.
  const auto dx = static_cast<double>(std::int64_t{x2} - x1);
  const auto dy = static_cast<double>(std::int64_t{y2} - y1);
  return grid(std::sqrt(dx * dx + dy * dy) + 0.5);
}

void widen(GridRect& box, std::int32_t x, std::int32_t y) {
  // The point comes x first but `GridRect` lists y first, so the order of these initialisers
  // matters.
  box = {std::min(box.y_min, y), std::min(box.x_min, x), std::max(box.y_max, y),
         std::max(box.x_max, x)};
}

/// An allocation failed, or a feature cannot be held: everything captured goes.
bool give_up_capture(std::string_view message) {
  // The result is false on every call, so that a caller can report and fail in one return
  // statement.
  FreeCoverMemory();
  ErrorMessage(message);
  return false;
}

/// Records the canvas's pen before a feature's first primitive; false when a recording failed.
bool record_pen(bool polygon) {
  OpenFeature& open = open_feature();
  if (!open.feature_start) return true;
  const Workstation& station = workstation();
  const auto canvas = station.current_canvas ? station.current_canvas() : std::nullopt;
  // Without a canvas the start flag stays set, and the feature's next primitive tries again.
  if (!canvas) return true;
  const auto record = [](Command code, const auto& value) {
    // A setting the workstation does not give is left out of the block and does not count as a
    // failure.
    return !value || CaptureSimpleCommand(code, static_cast<std::int32_t>(*value));
  };
  bool recorded = true;
  if (polygon) {
    recorded = record(Command::fill_pattern, station.fill_color(*canvas));
  } else {
    recorded = record(Command::line_color, station.line_color(*canvas)) &&
               record(Command::line_width, station.line_width(*canvas)) &&
               record(Command::line_cap, station.line_cap(*canvas)) &&
               record(Command::line_join, station.line_join(*canvas));
  }
  // Cleared only once all settings are in, so the pen is recorded once per feature.
  if (recorded) SetFeatureStart(false);
  return recorded;
}

/// Records a primitive, or switches capture off when it cannot.
template <typename Capture>
void capture_primitive(bool polygon, Capture capture) {
  if (!capture_active()) return;
  // The pen goes first because the block is kept in call order and its settings must precede the
  // primitive they apply to.
  if (!record_pen(polygon) || !capture()) SetCaptureActive(false);
}

std::vector<std::int32_t> grid_points(std::span<const float> points, double factor) {
  // Rounds an odd count down to whole pairs: 7 values give 3 points, and the last value is
  // dropped.
  std::vector<std::int32_t> out(points.size() / 2 * 2);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = grid(static_cast<double>(points[i]) * factor);
  return out;
}

}  // namespace

OpenFeature& open_feature() {
  static OpenFeature open;
  return open;
}

void discard_open_feature() {
  OpenFeature& open = open_feature();
  open.node.reset();
  open.commands.clear();
  // The count starts at 1 for the 0 code word that ends the block. The box is not touched here;
  // `cap_feat_start_` resets it.
  open.words = 1;
}

Status cap_feat_start_(std::int32_t record, Anchor anchor) {
  discard_open_feature();
  if (record == 0) {
    // A 0 ends a coverage's features in the graphic image file: saved, the features after it
    // would be lost, so the capture goes and the drawing stays on the canvas.
    (void)give_up_capture("Record number 0 refused in cap_feat_start");
    return Status::failed;
  }
  try {
    OpenFeature& open = open_feature();
    open.node = std::make_unique<FeatureNode>(FeatureNode{.record = record, .anchor = anchor});
    open.box = empty_box;
    SetFeatureStart(true);
    return Status::ok;
  } catch (const std::bad_alloc&) {
    (void)give_up_capture("malloc error in cap_feat_start");
    return Status::failed;
  }
}

std::vector<std::int32_t> pack_commands(std::span<const std::int32_t> commands,
                                        std::int32_t words) {
  // The accumulator bounds the words from above; filler after the terminator keeps the count.
  const auto total = std::max<std::size_t>(static_cast<std::size_t>(words), commands.size() + 1);
  // Zero filling supplies both the terminator and the filler. A lone polyline of 3 points has 8
  // command words but is counted as 1 + 13 = 14, so the block gets 15 words, word 0 holds 56, and
  // 5 filler words follow the terminator.
  std::vector<std::int32_t> block(total + 1, 0);
  block[0] = static_cast<std::int32_t>(4 * total);
  std::ranges::copy(commands, block.begin() + 1);
  return block;
}

Status cap_feat_end_() {
  Captures& state = captures();
  OpenFeature& open = open_feature();
  if (state.lists.empty() || !state.current || !open.node) return Status::failed;
  // `cap_feat_start_` alone adds no command, so a feature without primitives ends here as a
  // success and never reaches the display list.
  if (open.commands.empty()) {
    discard_open_feature();
    return Status::ok;
  }
  std::unique_ptr<FeatureNode> node = std::move(open.node);
  // Fixed-size features keep their size multiplied by the frame's factor: a longest step of 5 with
  // factor 20 is stored as 100.
  if (node->anchor != Anchor::scaled) node->size *= state.frame.factor;
  node->box = open.box;
  try {
    node->block = pack_commands(open.commands, open.words);
  } catch (const std::bad_alloc&) {
    discard_open_feature();
    return status_of(give_up_capture("malloc failed in cap_feat_end"));
  }
  // Only now may the commands be cleared, since the packing above copies from them.
  discard_open_feature();
  // Ownership passes to the list. A record number it already holds makes this fail, which gives up
  // the whole capture and not just this feature.
  if (!InsertFeature(*state.current->display_list, std::move(node)))
    return status_of(give_up_capture("InsertFeature failed in cap_feat_end"));
  return Status::ok;
}

bool CaptureSimpleCommand(Command code, std::int32_t value) {
  OpenFeature& open = open_feature();
  if (!open.node) return false;
  try {
    open.commands.insert(open.commands.end(), {static_cast<std::int32_t>(code), value});
  } catch (const std::bad_alloc&) {
    return give_up_capture("malloc failed in CaptureSimpleCommand");
  }
  // Counted after the insertion has succeeded, as in the other commands, so that the count never
  // runs ahead of the words.
  open.words += 2;
  return true;
}

bool CaptureTwoPointCommand(Command code, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                            std::int32_t y2) {
  OpenFeature& open = open_feature();
  if (!open.node) return false;
  try {
    open.commands.insert(open.commands.end(), {static_cast<std::int32_t>(code), x1, y1, x2, y2});
  } catch (const std::bad_alloc&) {
    return give_up_capture("malloc failed in CaptureTwoPointCommand");
  }
  open.node->size = std::max(open.node->size, rounded_length(x1, y1, x2, y2));
  // Both ends widen the box, as the segment may run in either direction.
  widen(open.box, x1, y1);
  widen(open.box, x2, y2);
  open.words += 5;
  return true;
}

bool CaptureMultiPointCommand(Command code, std::span<const std::int32_t> points) {
  OpenFeature& open = open_feature();
  if (!open.node) return false;
  const std::size_t n = points.size() / 2;
  try {
    open.commands.push_back(static_cast<std::int32_t>(code));
    open.commands.push_back(static_cast<std::int32_t>(n));
    open.commands.insert(open.commands.end(), points.begin(),
                         points.begin() + static_cast<std::ptrdiff_t>(2 * n));
  } catch (const std::bad_alloc&) {
    return give_up_capture("malloc failed in CaptureMultiPointCommand");
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t x = points[2 * i], y = points[2 * i + 1];
    widen(open.box, x, y);
    // The first point has no predecessor; only steps between consecutive points count towards the
    // size.
    if (i > 0)
      open.node->size =
          std::max(open.node->size, rounded_length(points[2 * i - 2], points[2 * i - 1], x, y));
  }
  // The words really added are 2n + 2, and 4n + 1 is at least that from one point on: 5 against 4
  // for n = 1. For n = 0 it would give 1, too few for the code and the count, hence the separate
  // 2.
  open.words += n == 0 ? 2 : static_cast<std::int32_t>(4 * n + 1);
  return true;
}

void CaptureLine(double x1, double y1, double x2, double y2) {
  capture_primitive(false, [&] {
    return CaptureTwoPointCommand(Command::segment, grid(x1), grid(y1), grid(x2), grid(y2));
  });
}

void CapturePolyline(std::span<const float> points) {
  capture_primitive(false, [&] {
    const OpenFeature& open = open_feature();
    // In a grid of 1600 by 2000 one unit is 16 grid steps, so a coordinate of 12.5 becomes 200.
    // `SetCaptureSize` must have run before, or the sides are 0 and all points fall on 0.
    const double unit = std::min(open.grid_width, open.grid_height) / 100.0;
    return CaptureMultiPointCommand(Command::polyline, grid_points(points, unit));
  });
}

void CapturePolygon(std::span<const float> points) {
  capture_primitive(
      true, [&] { return CaptureMultiPointCommand(Command::polygon, grid_points(points, 1.0)); });
}

void SetCaptureActive(bool on) { captures().coverage_capture = on; }
bool capture_active() { return captures().coverage_capture; }
void SetFeatureStart(bool on) { open_feature().feature_start = on; }

void SetCaptureSize(std::int32_t width, std::int32_t height) {
  open_feature().grid_width = width;
  open_feature().grid_height = height;
}

}  // namespace zor::drawing::display_lists
