/*
 * Repeats a drawing pass over the map canvases and plots text so that the overposting state learns
 * which area it covers. repeat_on_map_canvases saves the current canvas, runs the pass once or for
 * each usable canvas, and then goes back. OVTEXT draws a text, measures it and turns its box into
 * a closed ring, which OVPBLK stores if it meets the slot's box. The functions at the end read or
 * set single values of the shared map state.
 */
#include "display/annotation/text_plotting.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "display/kernel/entry.h"
#include "display/kernel/plot_library.h"
#include "display/labels/templates.h"
#include "display/labels/text_boxes.h"
#include "display/maps/canvases.h"
#include "display/maps/conversions.h"
#include "display/maps/overposting.h"
#include "display/maps/symbol_tables.h"
#include "display/text/primitives.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::drawing::annotation {
namespace {

constexpr double degrees_per_radian = 57.29578;
constexpr int slot_count_item = 1;
constexpr int current_canvas_item = 2;
constexpr int drawing_flag_item = 3;
constexpr int in_use_item = 4;
constexpr int class_item = 6;
constexpr int text_angle_item = 35;

[[nodiscard]] bool repeats(Repetition form) {
  // Line text drawn inside a running canvas loop gets a single pass, or it would be repeated for
  // each canvas once more.
  if (form == Repetition::line && maps::ctxcmn().canvas_loop) return false;
  return maps::VALCAN(in_use_item) != 1 && maps::VALCAN(drawing_flag_item) != 0;
}

void repeat_over_canvases(Repetition form, const std::function<void(bool)>& pass) {
  if (form == Repetition::annotation) maps::CANDRW(0);
  maps::ctxcmn().canvas_loop = true;
  const int slots = maps::VALCAN(slot_count_item);
  for (int i = 1; i <= slots; ++i) {
    // CANKUR has to come first: it makes slot i current, and the class is then read from the
    // current canvas.
    if (maps::CANKUR(i) != maps::Status::ok || maps::VALCAN(class_item) != 1) continue;
    if (i > 1) PLTHLD(true);
    // Only slot 1 is told to hand over, so the passes of one loop hand the annotation over at most
    // once.
    pass(i == 1);
    if (i > 1) PLTHLD(false);
  }
  maps::ctxcmn().canvas_loop = false;
}

}  // namespace

void repeat_on_map_canvases(Repetition form, const std::function<void(bool hand_over)>& pass) {
  // Both values are read before the loop, which changes the current canvas and, for annotation,
  // sets the drawing flag to 0.
  const int remembered = maps::VALCAN(current_canvas_item);
  const int drawing_flag = maps::VALCAN(drawing_flag_item);
  if (!repeats(form)) {
    // Without a loop the pass hands over only if canvas 1 is the current one.
    pass(remembered == 1);
    if (form == Repetition::line) (void)maps::CANKUR(remembered);
    return;
  }
  repeat_over_canvases(form, pass);
  (void)maps::CANKUR(remembered);
  if (form == Repetition::annotation) maps::CANDRW(drawing_flag);
}

void OVTEXT(std::string_view text) {
  if (text.empty()) return;
  const auto n = static_cast<std::int32_t>(text.size());
  if (!maps::QOVPST()) {
    text::TEXT(n, text);
    return;
  }
  // Taken before the text is drawn, so that it is the point where the text starts and about which
  // its box turns.
  const maps::PagePoint origin = maps::CWHERE();
  // Measuring sets the kernel's text state from the symbol; the box turns with the angle drawn.
  const float angle = VALOF(text_angle_item);
  text::TEXT(n, text);
  const maps::LabelBox measured = labels::CTXBOX(text, labels::LineLength::without_gap);
  text::TXANGL(angle);
  const std::array<double, 4> b{measured.box[0] + origin.x, measured.box[1] + origin.y,
                                measured.box[2] + origin.x, measured.box[3] + origin.y};
  const double a = angle / degrees_per_radian;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const std::array<std::array<double, 2>, 4> corners{
      {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}}};
  std::array<double, 5> x{};
  std::array<double, 5> y{};
  // Each corner turns about the origin. With origin (10, 10) and angle 90, a corner 4 right and 1
  // up of it goes to (9, 14).
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const double dx = corners[k][0] - origin.x;
    const double dy = corners[k][1] - origin.y;
    x[k] = origin.x + dx * c - dy * s;
    y[k] = origin.y + dy * c + dx * s;
  }
  // The fifth point repeats the first and closes the ring.
  x[4] = x[0];
  y[4] = y[0];
  OVPBLK(x, y);
}

void OVPBLK(std::span<const double> x, std::span<const double> y) {
  const maps::OverpostState& state = maps::ovpcmn();
  if (state.active.empty() || x.empty() || x.size() != y.size()) return;
  const Box points = BOXFND(x, y);
  // Two opposite corners are enough for the quick test against the slot's box; the ring itself is
  // converted point by point further down.
  const maps::PagePoint low = maps::TRNPGE(points.xmin, points.ymin, 0);
  const maps::PagePoint high = maps::TRNPGE(points.xmax, points.ymax, 0);
  const Box text_box{low.x, low.y, high.x, high.y};
  const Box slot{state.box[0], state.box[1], state.box[2], state.box[3]};
  if (BOXCMP(slot, text_box) == BoxRelation::apart) return;
  if (state.name.find_first_not_of(' ') == std::string::npos || state.active.front() == 0) return;
  std::vector<float> xp;
  std::vector<float> yp;
  xp.reserve(x.size());
  yp.reserve(y.size());
  for (std::size_t k = 0; k < x.size(); ++k) {
    const maps::PagePoint p = maps::TRNPGE(x[k], y[k], 0);
    xp.push_back(static_cast<float>(p.x));
    yp.push_back(static_cast<float>(p.y));
  }
  (void)labels::OVPPUT(state.name, xp, yp);
}

void CTXGCL(ColorRecord& colour) {
  const maps::TextTable& t = maps::ctxcmn();
  // `colour` keeps its value when there is no current symbol or it has no slot. Index 0 is not
  // accepted, so a map of 5 entries takes 1 to 4; the size is made signed before the subtraction,
  // so an empty map gives -1 and does not wrap.
  if (t.current < 1 || t.current > static_cast<std::int32_t>(t.slot_map.size()) - 1) return;
  const std::int32_t slot = t.slot_map[static_cast<std::size_t>(t.current)];
  if (slot < 1) return;
  colour = t.slots[static_cast<std::size_t>(slot)].colour;
}

std::array<double, 4> CTXENTBLK(std::string_view text) {
  return labels::CTXBOX(text, labels::LineLength::without_gap).box;
}

void CLNWED(bool on) { maps::clncmn().reduce = on; }

}  // namespace zor::drawing::annotation
