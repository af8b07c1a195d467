/*
 * Passes each call on to a std::function held in one process-wide record, and supplies a fixed
 * answer or does nothing when that hook is empty, so callers need no test of their own. The hook
 * is looked up afresh on each call, so one installed or removed takes effect from the next call.
 * SwapColorRecord alone uses no hook and works on its argument.
 */
#include "window/map_layer/map_layer.h"

namespace zor::window {

// Built on the first call and kept until the program ends. The reference is mutable: a hook is
// installed by assigning to a member. No lock guards the members, so an assignment must not
// overlap a call on another thread.
MapLayer& map_layer() {
  static MapLayer hooks;
  return hooks;
}

// The hook is run through a reference, not a copy, here and in the functions below, so a hook must
// not reassign its own member while it runs.
std::int32_t CANGZM(int canvas_class) {
  const auto& hook = map_layer().canvas_zoom;
  return hook ? hook(canvas_class) : 0;
}

std::int32_t CANGUI(int canvas_class) {
  const auto& hook = map_layer().canvas_units;
  return hook ? hook(canvas_class) : 0;
}

// With no hook the record stays as the caller left it, so test the status before reading the
// colour.
ColorFileStatus colorfile_lookup(std::string_view name, double intensity, ColorRecord& record) {
  const auto& hook = map_layer().colorfile_lookup;
  return hook ? hook(name, intensity, record) : ColorFileStatus::no_file;
}

void CANCLR(int canvas_number) {
  if (const auto& hook = map_layer().canvas_cleared) hook(canvas_number);
}

void VGKRESIZE(int width, int height, int canvas_number) {
  if (const auto& hook = map_layer().viewport_resized) hook(width, height, canvas_number);
}

void CMAP() {
  if (const auto& hook = map_layer().recompute_map) hook();
}

void CANPN2(int number, double x, double y) {
  if (const auto& hook = map_layer().canvas_pan) hook(number, x, y);
}

void CANZM2(int number, int kind, double a, double b, double c, double d) {
  if (const auto& hook = map_layer().canvas_zoom_to) hook(number, kind, a, b, c, d);
}

void CANS12(int number, int source, double x, double y) {
  if (const auto& hook = map_layer().canvas_scale_one) hook(number, source, x, y);
}

void CANSP2(const BoxCanvasRequest& request) {
  if (const auto& hook = map_layer().canvas_from_box) hook(request);
}

void CANINW(int number, std::string_view caption) {
  if (const auto& hook = map_layer().canvas_information) hook(number, caption);
}

std::optional<std::array<double, 4>> GTOBND(int canvas_class) {
  const auto& hook = map_layer().canvas_bounds;
  return hook ? hook(canvas_class) : std::nullopt;
}

void SYMRDW(double x, double y, int number) {
  if (const auto& hook = map_layer().symbol_window_draw) hook(x, y, number);
}

// The unset answer is 1 because 0 means the buffer was written; here it is left untouched.
int pat_get(int slot, int columns, int rows, std::span<std::uint8_t> buffer) {
  const auto& hook = map_layer().pattern;
  return hook ? hook(slot, columns, rows, buffer) : 1;
}

// A word of 5 (0x00000005) becomes 0x00050000, and a second call restores it; -1 stays -1. The
// shifts work on unsigned bits because a signed right shift would spread the sign into the upper
// half.
void SwapColorRecord(ColorRecord& record) {
  for (std::int32_t& word : record) {
    const auto bits = static_cast<std::uint32_t>(word);
    word = static_cast<std::int32_t>(bits << 16U | bits >> 16U);
  }
}

// The test for an empty hook must come first: calling an empty std::function throws.
bool capture_on() {
  const auto& active = map_layer().capture_active;
  return active && active();
}

void capture_off() {
  if (const auto& stop = map_layer().capture_stop) stop();
}

bool CaptureSimpleCommand(CaptureCommand command, std::int64_t value) {
  const auto& record = map_layer().capture_simple_command;
  return record && record(command, value);
}

void DrawCapturedLine(double x1, double y1, double x2, double y2) {
  if (const auto& record = map_layer().draw_captured_line) record(x1, y1, x2, y2);
}

void DrawCapturedPolyline(std::span<const float> points) {
  if (const auto& record = map_layer().draw_captured_polyline) record(points);
}

void DrawCapturedPolygon(std::span<const float> points) {
  if (const auto& record = map_layer().draw_captured_polygon) record(points);
}

int SYMWIN(int window_number) {
  const auto& hook = map_layer().symbol_selected;
  return hook ? hook(window_number) : -1;
}

int SYMPCK(int window_number, double x, double y) {
  const auto& hook = map_layer().symbol_pick;
  return hook ? hook(window_number, x, y) : -1;
}

int SYMCLS(int window_number) {
  const auto& hook = map_layer().symbol_close;
  return hook ? hook(window_number) : -1;
}

}  // namespace zor::window
