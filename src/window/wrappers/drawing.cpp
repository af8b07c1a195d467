#include "window/wrappers/drawing.h"

#include <type_traits>

#include "platform/window_system/errors/errors.h"
#include "window/checked_calls/api_error.h"

namespace zor::window {
namespace {

namespace ws = window_system;

bool refused(std::string_view reported_as,
             std::source_location place = std::source_location::current()) {
  return drawing_call_refused(reported_as, place);
}

// The largest side a bitmap is made with: the screen's pixels many times over.
constexpr int largest_side = 32767;

bool usable_size(int width, int height) {
  return width >= 0 && height >= 0 && width <= largest_side && height <= largest_side;
}

// One setting of the context changed, what it replaced kept in `old` when there is one.
template <class Setting>
Status16 change(DrawingContext& context, Setting (DrawingContext::*setter)(Setting),
                std::type_identity_t<Setting> value, std::type_identity_t<Setting>* old,
                std::string_view reported_as,
                std::source_location place = std::source_location::current()) {
  if (refused(reported_as, place)) return 1;
  const Setting replaced = (context.*setter)(value);
  if (old) *old = replaced;
  return 1;
}

Status16 change_mix(DrawingContext& context, ws::Mix mix, std::int16_t* old) {
  if (refused("SetROP2")) return 1;
  const ws::Mix replaced = context.set_mix(mix);
  if (old) *old = static_cast<std::int16_t>(replaced);
  return 1;
}

}  // namespace

bool drawing_call_refused(std::string_view reported_as, std::source_location place) {
  // A call of the drawing family fails only when a test says so; it is then reported.
  if (!ws::injected_failure(reported_as)) return false;
  report_failure(reported_as, place);
  return true;
}

Status16 xl_GetDC(Window window, Context& context) {
  context.reset();
  if (auto made = ws::drawing_context_of(window))
    context = std::make_unique<DrawingContext>(std::move(*made));
  else
    report_failure("GetDC");
  return 1;
}

Status16 xl_ReleaseDC(Window, Context& context) {
  if (!refused("ReleaseDC")) context.reset();
  return 1;
}

Status16 xl_SetRop2Not(DrawingContext& context, std::int16_t& old) {
  return change_mix(context, ws::Mix::invert, &old);
}

Status16 xl_SetRop2Xor(DrawingContext& context, std::int16_t& old) {
  return change_mix(context, ws::Mix::xor_pen, &old);
}

Status16 xl_SetRop2(DrawingContext& context, std::int16_t mix) {
  return change_mix(context, static_cast<ws::Mix>(mix), nullptr);
}

Status16 xl_SelectNullBrush(DrawingContext& context, Brush& old) {
  if (!refused("GetStockObject") && !refused("SelectObject")) old = context.select_brush(Brush());
  return 1;
}

Status16 xl_SelectNullPen(DrawingContext& context, Pen& old) {
  if (!refused("GetStockObject") && !refused("SelectObject")) old = context.select_pen(Pen::none());
  return 1;
}

Status16 xl_SelectBrush(DrawingContext& context, const Brush* brush, Brush& old) {
  if (!brush) return 0;
  if (!refused("SelectObject")) old = context.select_brush(*brush);
  return 1;
}

Status16 xl_RestoreBrush(DrawingContext& context, const Brush* brush) {
  Brush replaced;
  return xl_SelectBrush(context, brush, replaced);
}

Status16 xl_SelectPen(DrawingContext& context, const Pen* pen, Pen& old) {
  if (!pen) return 0;
  if (!refused("SelectObject")) old = context.select_pen(*pen);
  return 1;
}

Status16 xl_RestorePen(DrawingContext& context, const Pen* pen) {
  Pen replaced;
  return xl_SelectPen(context, pen, replaced);
}

Status16 xl_SelectObject(DrawingContext& context, const BitmapHandle& bitmap) {
  if (!bitmap) return 0;
  if (!refused("SelectObject")) (void)context.select_bitmap(bitmap);
  return 1;
}

Status16 xl_CreateCompatibleDC(const DrawingContext*, Context& created) {
  created.reset();
  if (!refused("CreateCompatibleDC")) created = std::make_unique<DrawingContext>();
  return 1;
}

Status16 xl_DeleteDC(Context& context) {
  if (refused("DeleteDC")) return 0;
  context.reset();
  return 1;
}

Status16 xl_SetTextColor(DrawingContext& context, Pixel colour, Pixel& old) {
  return change(context, &DrawingContext::set_text_colour, colour, &old, "SetTextColor");
}

Status16 xl_RestoreTextColor(DrawingContext& context, Pixel colour) {
  return change(context, &DrawingContext::set_text_colour, colour, nullptr, "SetTextColor");
}

Status16 xl_SetBkColor(DrawingContext& context, Pixel colour, Pixel& old) {
  return change(context, &DrawingContext::set_background_colour, colour, &old, "SetBkColor");
}

Status16 xl_RestoreBkColor(DrawingContext& context, Pixel colour) {
  return change(context, &DrawingContext::set_background_colour, colour, nullptr, "SetBkColor");
}

Status16 xl_GetObject(const BitmapHandle& bitmap, std::int16_t& height, std::int16_t& width) {
  if (!bitmap) return 0;
  if (refused("GetObject")) return 0;
  height = static_cast<std::int16_t>(bitmap->height());
  width = static_cast<std::int16_t>(bitmap->width());
  return 1;
}

Status16 xl_CreateBitmap(int width, int height, std::span<const std::uint8_t> bits,
                         BitmapHandle& bitmap) {
  bitmap.reset();
  if (!usable_size(width, height)) ws::set_last_error(ws::ErrorCode::bad_argument);
  if (!usable_size(width, height) || ws::injected_failure("CreateBitmap")) {
    report_failure("CreateBitmap");
    return 0;
  }
  bitmap = ws::Bitmap::mono(width, height, bits);
  return 1;
}

Status16 xl_CreateCompatibleBitmap(int width, int height, const DrawingContext& context,
                                   BitmapHandle& bitmap) {
  bitmap.reset();
  if (!usable_size(width, height)) ws::set_last_error(ws::ErrorCode::bad_argument);
  if (!usable_size(width, height) || ws::injected_failure("CreateCompatibleBitmap")) {
    report_failure("CreateCompatiableBitmap");
    return 0;
  }
  // A context on a window makes colour bitmaps; one on a bitmap makes bitmaps of its kind.
  bitmap = context.is_mono() && context.on_bitmap() ? ws::Bitmap::mono(width, height)
                                                    : ws::Bitmap::colour(width, height);
  return 1;
}

}  // namespace zor::window
