// The feature level of display acceleration: while a coverage is captured, the drawing opens a
// feature for each feature it draws, the window layer's primitives and pen settings become integer
// commands of that feature instead of pixels, and the end of the feature packs them into its
// command block and puts it into the coverage's display list.
//
//   (void)cap_feat_start_(17, Anchor::scaled);
//   DRAWLINE(...);                              // reaches CaptureLine while capture is on
//   (void)cap_feat_end_();
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "display/display_lists/features.h"
#include "support/status.h"

namespace zor::drawing::display_lists {

/// The feature being captured.
struct OpenFeature {
  std::unique_ptr<FeatureNode> node;  ///< none: no feature is open
  std::vector<std::int32_t> commands;
  std::int32_t words =
      1;           ///< an upper bound of the block's words after word 0, terminator included
  GridRect box{};  ///< the accumulator, x before y as the points come
  bool feature_start = false;  ///< the pen is still to be recorded
  std::int32_t grid_width = 0, grid_height = 0;
};

[[nodiscard]] OpenFeature& open_feature();
/// Forgets the open feature and its commands.
void discard_open_feature();

/// Opens a feature (freeing one still open); failed after "malloc error in cap_feat_start", or
/// for record number 0, which no saved list could hold, after the message, with everything captured
/// given up.
[[nodiscard]] Status cap_feat_start_(std::int32_t record, Anchor anchor);
/// `cap_feat_start_` under the name of the feature drawing.
[[nodiscard]] inline Status cap_feat_start(std::int32_t record, Anchor anchor) {
  return cap_feat_start_(record, anchor);
}
/// Packs the open feature and puts it into the current coverage's display list; a feature that
/// recorded nothing is dropped. Failed without a list, coverage or feature, and after a failure
/// that discards the whole capture.
[[nodiscard]] Status cap_feat_end_();
/// The status of `cap_feat_end_` under the name of the feature drawing.
[[nodiscard]] inline int cap_feat_end() { return static_cast<int>(cap_feat_end_()); }

// The commands; each false when no feature is open.
[[nodiscard]] bool CaptureSimpleCommand(Command code, std::int32_t value);
[[nodiscard]] bool CaptureTwoPointCommand(Command code, std::int32_t x1, std::int32_t y1,
                                          std::int32_t x2, std::int32_t y2);
/// Points as x, y pairs of grid units.
[[nodiscard]] bool CaptureMultiPointCommand(Command code, std::span<const std::int32_t> points);

// The window layer's primitives while capture is on: a segment in pixels, a polyline in point-list
// units (a hundredth of the smaller window side), a polygon in pixels. Each records the canvas's
// pen first at a feature's first primitive; a failure switches capture off.
void CaptureLine(double x1, double y1, double x2, double y2);
void CapturePolyline(std::span<const float> points);
void CapturePolygon(std::span<const float> points);

/// The coverage-capture switch that the window layer's primitives test.
void SetCaptureActive(bool on);
[[nodiscard]] bool capture_active();
void SetFeatureStart(bool on);
void SetCaptureSize(std::int32_t width, std::int32_t height);

/// The feature's command block from its commands: word 0 the byte count, a 0 code word, filler.
[[nodiscard]] std::vector<std::int32_t> pack_commands(std::span<const std::int32_t> commands,
                                                      std::int32_t words);

}  // namespace zor::drawing::display_lists
