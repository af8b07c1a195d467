/*
 * Guards one shared metafile writer: an element is written only when the writer's state permits it
 * and the arguments pass. Between begin and end, the routines hand `element` their name, the
 * permitted states, the code for a wrong state, an argument code and a lambda that does the
 * writing; the first nonzero code is reported and returned. The writer's state thus enforces the
 * order: begin the metafile, describe it, begin a picture, describe that, open its body, draw,
 * end. Begin and end stand outside `element` because they also set up and release the writer.
 */
#include "display/plot/cgm/cgm_interface.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace zor::drawing::plot {
namespace {

using cgm_writer::WriterState;

// The name is a view and not a copy; it stays valid because the routines pass string literals,
// which live as long as the program. It is empty until a first routine has run.
struct InterfaceState {
  cgm_writer::MetafileWriter writer;
  std::string_view routine;  ///< Always one of the routines' own names.
};

// Built on first use and then shared by all calls, so one metafile can be open at a time. Nothing
// here locks it: callers on several threads have to take turns.
InterfaceState& interface_state() {
  static InterfaceState state;
  return state;
}

using States = std::initializer_list<WriterState>;
constexpr States metafile_description{WriterState::metafile_description};
// `defaults` stands in this set and in both attribute sets, so the same routines also serve while
// the metafile defaults are being written.
constexpr States picture_descriptor{WriterState::picture_description, WriterState::defaults};
constexpr States attribute{WriterState::picture_body, WriterState::defaults};
// Text attributes are allowed while a text is open, so that its height or colour can change
// between parts. Other attributes, CGMLineWidth for one, are refused there with 51.
constexpr States text_attribute{WriterState::picture_body, WriterState::text_open,
                                WriterState::defaults};
constexpr States body{WriterState::picture_body};

/// Reports a nonzero `code` under the current routine and answers it.
int reported(int code) {
  // Zero passes back silently, so any result can be wrapped in this call. The report takes its
  // name from the shared state, which is why `routine` must be set before the first check that can
  // fail.
  auto& s = interface_state();
  if (code != 0) s.writer.report(code, s.routine);
  return code;
}

/// The common frame: name the routine, check the state, then the arguments (`argument_code`, 0
/// when they pass), then write.
template <class Write>
int element(std::string_view routine, States states, int state_code, int argument_code,
            Write write) {
  auto& s = interface_state();
  s.routine = routine;
  // The state is tested before the arguments, so a call wrong in both ways reports the state
  // alone: CGMVdcType(7) in a picture body gives 2, not 14. The caller has already worked out
  // `argument_code` by then, but it is not looked at.
  if (std::ranges::find(states, s.writer.state()) == states.end()) return reported(state_code);
  if (argument_code != 0) return reported(argument_code);
  return reported(write(s.writer));
}

// Both bounds are included: with 0 and 2, the value 2 passes and 3 gives 14.
int enumeration(int value, int low, int high) {
  return value >= low && value <= high ? 0 : enumeration_out_of_range;
}

// The corners must be apart and in ascending order: (0, 0) to (10, 0) has no height and (10, 0) to
// (0, 5) is reversed, so both give 16.
int rectangle(const VdcBox& box) {
  return box.x1 < box.x2 && box.y1 < box.y2 ? 0 : empty_rectangle;
}

/// A local colour precision of 1, 2 or 4 bits is reported and replaced by the default.
int local_precision(int& precision) {
  // The replacement goes back through the reference: 4 becomes 0 and 30 is reported, yet the
  // caller still goes on to write the element. Other values, 8 or 16 for example, stay as they
  // are.
  if (precision != 1 && precision != 2 && precision != 4) return 0;
  precision = 0;
  return reported(local_precision_replaced);
}

int points(std::size_t n, std::size_t least) { return n >= least ? 0 : too_few_points; }

}  // namespace

// Calls made through this reference skip the checks and reports here, but they move the same state
// that the next routine's check reads.
cgm_writer::MetafileWriter& cgm_writer_in_use() { return interface_state().writer; }
std::string_view cgm_current_routine() { return interface_state().routine; }

int CGMBeginMetafile(std::string_view name, int kind, int option, std::string_view identifier,
                     std::size_t buffer_size, std::FILE* errors) {
  auto& s = interface_state();
  s.routine = "CGMBeginMetafile";
  // Tested before `initialise`, which would otherwise run on a writer that still has a metafile
  // open.
  if (s.writer.state() != WriterState::closed) return reported(already_open);
  // The writer receives the error stream here, so this comes before the kind and option checks,
  // whose reports go out through the writer.
  if (const int code = s.writer.initialise(buffer_size, errors); code != 0) return reported(code);
  constexpr std::array passing{0, 1, 3, 4, 10100, 10110, 10120, 10150, 10160, 10170};
  constexpr std::array optional{2, 10, 11, 12, 13, 20, 21, 22, 23, 24};
  // The option counts only for the kinds in `optional`: kind 10 with option 3 gives 501, while
  // kind 0 with option 3 goes on to the writer. A kind in neither list, such as 5, gives 92.
  if (std::ranges::find(optional, kind) != optional.end()) {
    if (option < 0 || option > 2) return reported(option_out_of_range);
  } else if (std::ranges::find(passing, kind) == passing.end()) {
    return reported(unknown_metafile_kind);
  }
  return reported(s.writer.begin_metafile(name, kind, option, identifier));
}

int CGMMetafileVersion(std::int64_t version) {
  // An argument code of 0 means that only the state is tested before writing. The lambda may
  // capture by reference because `element` calls it before returning and does not keep it.
  return element("CGMMetafileVersion", metafile_description, not_in_metafile_description, 0,
                 [&](auto& w) { return w.metafile_version(version); });
}

int CGMMetafileDescription(std::string_view text) {
  return element("CGMMetafileDescription", metafile_description, not_in_metafile_description, 0,
                 [&](auto& w) { return w.metafile_description(text); });
}

int CGMMetafileElementList(std::span<const std::array<int, 2>> elements) {
  return element("CGMMetafileElementList", metafile_description, not_in_metafile_description, 0,
                 [&](auto& w) { return w.metafile_element_list(elements); });
}

int CGMVdcType(int type) {
  return element("CGMVdcType", metafile_description, not_in_metafile_description,
                 enumeration(type, 0, 1), [&](auto& w) { return w.vdc_type(type); });
}

int CGMIntPrecision(std::span<const std::int64_t> values) {
  return element("CGMIntPrecision", metafile_description, not_in_metafile_description, 0,
                 [&](auto& w) { return w.integer_precision(values); });
}

int CGMRealPrecision(std::span<const double> values) {
  return element("CGMRealPrecision", metafile_description, not_in_metafile_description, 0,
                 [&](auto& w) { return w.real_precision(values); });
}

int CGMIndexPrecision(std::span<const std::int64_t> values) {
  return element("CGMIndexPrecision", metafile_description, not_in_metafile_description, 0,
                 [&](auto& w) { return w.index_precision(values); });
}

int CGMColourPrecision(std::span<const std::int64_t> values) {
  return element("CGMColourPrecision", metafile_description, not_in_metafile_description, 0,
                 [&](auto& w) { return w.colour_precision(values); });
}

int CGMColourIndexPrecision(std::span<const std::int64_t> values) {
  return element("CGMColourIndexPrecision", metafile_description, not_in_metafile_description, 0,
                 [&](auto& w) { return w.colour_index_precision(values); });
}

int CGMMaxColourIndex(std::int64_t index) {
  return element("CGMMaxColourIndex", metafile_description, not_in_metafile_description, 0,
                 [&](auto& w) { return w.maximum_colour_index(index); });
}

int CGMColorValueExtent(const std::array<std::int32_t, 3>& low,
                        const std::array<std::int32_t, 3>& high) {
  return element("CGMColorValueExtent", metafile_description, not_in_metafile_description, 0,
                 [&](auto& w) { return w.colour_value_extent(low, high); });
}

int CGMBeginMetafileDef() {
  return element("CGMBeginMetafileDef", metafile_description, not_in_metafile_description, 0,
                 [&](auto& w) { return w.begin_defaults(); });
}

int CGMEndMetafileDef() {
  // The one element that needs the `defaults` state and no other; anywhere else it gives 53. While
  // defaults are open, routines that ask for the metafile description alone, such as
  // CGMMaxColourIndex, are refused with 2.
  return element("CGMEndMetafileDef", States{WriterState::defaults}, defaults_end_without_begin, 0,
                 [&](auto& w) { return w.end_defaults(); });
}

int CGMBeginPicture(std::string_view name) {
  // A picture may also begin from the body of the one before it, as the interface has no separate
  // routine to end a picture.
  return element("CGMBeginPicture",
                 (States{WriterState::metafile_description, WriterState::picture_body}),
                 picture_out_of_place, 0, [&](auto& w) { return w.begin_picture(name); });
}

int CGMScalingMode(int mode, double factor) {
  // Only the mode is checked here; the factor goes to the writer as given.
  return element("CGMScalingMode", picture_descriptor, descriptor_out_of_place,
                 enumeration(mode, 0, 1), [&](auto& w) { return w.scaling_mode(mode, factor); });
}

int CGMVDCExtent(const VdcBox& extent) {
  return element("CGMVDCExtent", picture_descriptor, descriptor_out_of_place, rectangle(extent),
                 [&](auto& w) { return w.vdc_extent(extent); });
}

int CGMLineWidthSpecMode(int mode) {
  return element("CGMLineWidthSpecMode", picture_descriptor, descriptor_out_of_place,
                 enumeration(mode, 0, 1),
                 [&](auto& w) { return w.line_width_specification_mode(mode); });
}

int CGMColourSelectionMode(int mode) {
  return element("CGMColourSelectionMode", picture_descriptor, descriptor_out_of_place,
                 enumeration(mode, 0, 1), [&](auto& w) { return w.colour_selection_mode(mode); });
}

int CGMBeginPictureBody() {
  // `defaults` is left out of the permitted states, so a body opens only from a picture's own
  // description. Once in the body, a descriptor such as CGMVDCExtent gives 50.
  return element("CGMBeginPictureBody", States{WriterState::picture_description},
                 not_in_picture_description, 0, [&](auto& w) { return w.begin_picture_body(); });
}

int CGMTransparency(int flag) {
  return element("CGMTransparency", attribute, attribute_out_of_place, enumeration(flag, 0, 1),
                 [&](auto& w) { return w.transparency(flag); });
}

int CGMVDCIntPrecision(std::span<const std::int64_t> values) {
  return element("CGMVDCIntPrecision", attribute, attribute_out_of_place, 0,
                 [&](auto& w) { return w.vdc_integer_precision(values); });
}

int CGMTextPrecision(int precision) {
  return element("CGMTextPrecision", text_attribute, text_attribute_out_of_place,
                 enumeration(precision, 0, 2),
                 [&](auto& w) { return w.text_precision(precision); });
}

int CGMLineWidth(double width) {
  return element("CGMLineWidth", attribute, attribute_out_of_place, 0,
                 [&](auto& w) { return w.line_width(width); });
}

int CGMLineType(std::int64_t type) {
  // Only 0 is refused. Negative types pass, and there is no upper limit, unlike the marker and
  // edge types.
  return element("CGMLineType", attribute, attribute_out_of_place,
                 type != 0 ? 0 : type_out_of_range, [&](auto& w) { return w.line_type(type); });
}

int CGMLineColour(const Colour& colour) {
  return element("CGMLineColour", attribute, attribute_out_of_place, 0,
                 [&](auto& w) { return w.line_colour(colour); });
}

int CGMMarkerType(std::int64_t type) {
  // The limit is on one side: 1 to 5 and all negative types pass, 0 and 6 give 19.
  return element("CGMMarkerType", attribute, attribute_out_of_place,
                 type != 0 && type < 6 ? 0 : type_out_of_range,
                 [&](auto& w) { return w.marker_type(type); });
}

int CGMMarkerColour(const Colour& colour) {
  return element("CGMMarkerColour", attribute, attribute_out_of_place, 0,
                 [&](auto& w) { return w.marker_colour(colour); });
}

int CGMFillIntStyle(int style) {
  return element("CGMFillIntStyle", attribute, attribute_out_of_place, enumeration(style, 0, 4),
                 [&](auto& w) { return w.interior_style(style); });
}

int CGMFillColour(const Colour& colour) {
  return element("CGMFillColour", attribute, attribute_out_of_place, 0,
                 [&](auto& w) { return w.fill_colour(colour); });
}

int CGMHatchIndex(std::int64_t index) {
  // Here 6 itself still passes, and so do negative indexes; 0 and 7 give 18.
  return element("CGMHatchIndex", attribute, attribute_out_of_place,
                 index != 0 && index <= 6 ? 0 : index_out_of_range,
                 [&](auto& w) { return w.hatch_index(index); });
}

int CGMPatternIndex(std::int64_t index) {
  return element("CGMPatternIndex", attribute, attribute_out_of_place,
                 index > 0 ? 0 : index_out_of_range,
                 [&](auto& w) { return w.pattern_index(index); });
}

int CGMPatternSize(const VdcBox& vectors) {
  // The box holds two vectors and not two corners, so `rectangle` must not be applied: height (0,
  // 10) with width (10, 0) is a sound pair, but y1 = 10 and y2 = 0 would be refused as an empty
  // rectangle.
  return element("CGMPatternSize", attribute, attribute_out_of_place, 0,
                 [&](auto& w) { return w.pattern_size(vectors); });
}

int CGMEdgeType(std::int64_t type) {
  return element("CGMEdgeType", attribute, attribute_out_of_place,
                 type != 0 && type < 6 ? 0 : type_out_of_range,
                 [&](auto& w) { return w.edge_type(type); });
}

int CGMEdgeVisbility(int flag) {
  return element("CGMEdgeVisbility", attribute, attribute_out_of_place, enumeration(flag, 0, 1),
                 [&](auto& w) { return w.edge_visibility(flag); });
}

int CGMCharOrientation(const VdcBox& vectors) {
  // No rectangle check, for the same reason as in CGMPatternSize: an upright text has up (0, 1)
  // and base (1, 0), which does not ascend in y.
  return element("CGMCharOrientation", attribute, attribute_out_of_place, 0,
                 [&](auto& w) { return w.character_orientation(vectors); });
}

int CGMCharHeight(std::int64_t height) {
  return element("CGMCharHeight", text_attribute, text_attribute_out_of_place, 0,
                 [&](auto& w) { return w.character_height(height); });
}

int CGMCharExpansionFactor(double factor) {
  // A factor of 0 passes. A NaN is refused with 21, because its comparison with 0 is false.
  return element("CGMCharExpansionFactor", text_attribute, text_attribute_out_of_place,
                 factor >= 0 ? 0 : negative_expansion,
                 [&](auto& w) { return w.character_expansion(factor); });
}

int CGMCharSpacing(double spacing) {
  return element("CGMCharSpacing", text_attribute, text_attribute_out_of_place, 0,
                 [&](auto& w) { return w.character_spacing(spacing); });
}

int CGMTextColour(const Colour& colour) {
  return element("CGMTextColour", text_attribute, text_attribute_out_of_place, 0,
                 [&](auto& w) { return w.text_colour(colour); });
}

int CGMClipRectangle(const VdcBox& box) {
  return element("CGMClipRectangle", attribute, attribute_out_of_place, rectangle(box),
                 [&](auto& w) { return w.clip_rectangle(box); });
}

int CGMClipIndicator(int flag) {
  return element("CGMClipIndicator", attribute, attribute_out_of_place, enumeration(flag, 0, 1),
                 [&](auto& w) { return w.clip_indicator(flag); });
}

int CGMColourTable(std::int64_t first, std::span<const std::array<std::int32_t, 3>> colours) {
  // Only the first index is tested; the number of colours, even none, is left to the writer.
  return element("CGMColourTable", attribute, attribute_out_of_place,
                 first >= 0 ? 0 : negative_colour_index,
                 [&](auto& w) { return w.colour_table(first, colours); });
}

int CGMPolyline(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys) {
  // The count is taken from `xs`: a single point gives 13. CGMPolygon asks for three in the same
  // way, and CGMPolymarker for one.
  return element("CGMPolyline", body, not_in_picture_body, points(xs.size(), 2),
                 [&](auto& w) { return w.polyline(xs, ys); });
}

int CGMPolygon(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys) {
  return element("CGMPolygon", body, not_in_picture_body, points(xs.size(), 3),
                 [&](auto& w) { return w.polygon(xs, ys); });
}

int CGMPolymarker(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys) {
  return element("CGMPolymarker", body, not_in_picture_body, points(xs.size(), 1),
                 [&](auto& w) { return w.polymarker(xs, ys); });
}

int CGMEscape(std::int64_t identifier, std::span<const std::int64_t> integers,
              std::span<const double> reals, std::string_view text) {
  return element("CGMEscape", body, not_in_picture_body, 0,
                 [&](auto& w) { return w.escape(identifier, integers, reals, text); });
}

int CGMPatternTable(std::int64_t index, int nx, int ny, int precision,
                    std::span<const Colour> cells) {
  // Set by hand because `local_precision` may report before `element` has named the routine.
  interface_state().routine = "CGMPatternTable";
  // Tested ahead of the precision, so that a call out of place reports 51 alone and not 30 first.
  if (std::ranges::find(attribute, interface_state().writer.state()) == attribute.end())
    return reported(attribute_out_of_place);
  (void)local_precision(precision);
  // The lambda sees the replaced precision, as it captures the parameter by reference. Precision 4
  // with index 0 makes two reports, 30 and then 18, and returns 18; with a good index the 30 is
  // reported but the writer's code is returned.
  return element("CGMPatternTable", attribute, attribute_out_of_place,
                 index > 0 ? 0 : index_out_of_range,
                 [&](auto& w) { return w.pattern_table(index, nx, ny, precision, cells); });
}

int CGMPolygonSet(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys,
                  std::span<const int> flags) {
  // Too few points take precedence over a bad flag: two points with a flag of 7 give 13. Neither
  // is reported until `element` has passed the state.
  int code = points(xs.size(), 3);
  if (code == 0 && std::ranges::any_of(flags, [](int f) { return f < 0 || f > 3; }))
    code = enumeration_out_of_range;
  return element("CGMPolygonSet", body, not_in_picture_body, code,
                 [&](auto& w) { return w.polygon_set(xs, ys, flags); });
}

int CGMText(std::int64_t x, std::int64_t y, int final_flag, std::string_view text) {
  auto& s = interface_state();
  // Named before the flag check, whose report comes ahead of `element`. A flag of 2 with no
  // picture open therefore gives 14, not 4.
  s.routine = "CGMText";
  // The flag is checked before the state.
  if (const int code = enumeration(final_flag, 0, 1); code != 0) return reported(code);
  return element("CGMText", body, not_in_picture_body, 0,
                 [&](auto& w) { return w.text(x, y, final_flag, text); });
}

int CGMCellArray(const std::array<std::int64_t, 6>& corners, int nx, int ny, int precision,
                 std::span<const Colour> cells) {
  interface_state().routine = "CGMCellArray";
  // Same order as in CGMPatternTable: without this test, a call outside a body with precision 1
  // would report 30 before 4.
  if (interface_state().writer.state() != WriterState::picture_body)
    return reported(not_in_picture_body);
  (void)local_precision(precision);
  return element("CGMCellArray", body, not_in_picture_body, 0,
                 [&](auto& w) { return w.cell_array(corners, nx, ny, precision, cells); });
}

int CGMEndMetafile() {
  auto& s = interface_state();
  s.routine = "CGMEndMetafile";
  const auto state = s.writer.state();
  // In these states no end element is written: the buffers are released and 12 is returned. The
  // remaining states, both descriptions included, go on to the writer's own end.
  if (state == WriterState::closed || state == WriterState::text_open ||
      state == WriterState::defaults) {
    s.writer.release();
    return reported(no_metafile);
  }
  // The end is written and its code kept before the release, so a failure still reaches the caller
  // and the buffers are released all the same.
  const int code = reported(s.writer.end_metafile());
  s.writer.release();
  return code;
}

}  // namespace zor::drawing::plot
