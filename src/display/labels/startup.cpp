/*
 * Fills the call tables through which the map display and the feature channels reach the label
 * code. start_labels fetches the map display's table once and passes it to three installers, while
 * the channel installer writes to the channels' own table. Functions that fit an entry are stored
 * directly, and lambdas adapt the rest by turning plain numbers into enums or reducing a result.
 * Calls through these entries depend on start_labels having run first.
 */
#include "display/labels/startup.h"

#include "display/channels/manager/drawing_calls.h"
#include "display/labels/annotation.h"
#include "display/labels/annotation_lines.h"
#include "display/labels/arrow_heads.h"
#include "display/labels/canvas_drawing.h"
#include "display/labels/leader_lines.h"
#include "display/labels/page_overposting.h"
#include "display/labels/templates.h"
#include "display/labels/text_boxes.h"
#include "display/labels/text_symbols.h"
#include "display/maps/label_calls.h"

namespace zor::drawing::labels {
namespace {

void install_text_calls(maps::LabelCalls& calls) {
  // Measured without the gap after the last character, unlike the channels' text_extent, which
  // goes through CTXENT and includes it.
  calls.text_box = [](std::string_view text) { return CTXBOX(text, LineLength::without_gap); };
  calls.locate = TXTLOC;
  calls.overpost_text = OVPTXT;
  calls.annotate = [](std::string_view text, std::span<const double> xy) { ANNPUT(text, xy); };
  calls.plot_codes = [](std::span<const std::int32_t> codes, double angle, Point& at,
                        bool upright) {
    CTXPLTV(codes, angle, at, upright ? Upright::yes : Upright::no);
  };
}

/// The feature channels measure the texts of the features they draw.
void install_channel_calls() {
  // Only the size is passed on, as differences of the corners, so the caller learns nothing of
  // where the box lies.
  channels::drawing_calls().text_extent =
      [](std::string_view text) -> std::optional<channels::TextExtent> {
    const std::array<double, 4> box = CTXENT(text);
    return channels::TextExtent{box[2] - box[0], box[3] - box[1]};
  };
  channels::drawing_calls().annotation_footprint = [](channels::BoxTable& boxes,
                                                      std::int32_t record, const Annotation& note) {
    BCTBD5(boxes, record, ANNCPL(note, 0, 0).box);
  };
}

void install_drawing_calls(maps::LabelCalls& calls) {
  calls.leader = LDRPOL;
  calls.shade_polygon = CPOLY2;
  calls.line_batch = CLNBAT;
  calls.arrow = [](std::span<const double> xy, float size, float angle, std::int32_t kind,
                   std::int32_t filled, std::int32_t ends) {
    // Unlisted numbers fall to the last choice instead of failing: kind 1, filled 0, ends 2 gives
    // a half arrow drawn in lines at both ends, while ends 7 means the last end.
    DRWARW(xy, size, angle, kind == 1 ? ArrowKind::half : ArrowKind::full,
           filled == 0 ? ArrowFill::lines : ArrowFill::shaded,
           ends == 1   ? ArrowEnds::first
           : ends == 2 ? ArrowEnds::both
                       : ArrowEnds::last);
  };
}

void install_template_calls(maps::LabelCalls& calls) {
  calls.templates_start = OVPINT;
  calls.templates_reset = [](std::int32_t option, std::string_view name) {
    // An empty result becomes 0, so the caller cannot tell it from a returned 0.
    return OVPRST(option, name).value_or(0);
  };
  calls.template_put = OVPPUT;
  calls.template_test = OVPPTR;
  // Searches and marks in one call, so a successful fit needs no template_put after it.
  calls.template_fit_put = OVPFTM;
}

}  // namespace

void start_labels() {
  maps::LabelCalls& calls = maps::label_calls();
  install_text_calls(calls);
  install_template_calls(calls);
  install_channel_calls();
  install_drawing_calls(calls);
}

}  // namespace zor::drawing::labels
