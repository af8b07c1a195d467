// The checked wrappers of drawing contexts and bitmaps: a context on a window or a bitmap, its mix,
// pen, brush, bitmap and colours, each change giving back what it replaced for the matching
// restore. They report failures as the other wrappers do.
//
//   std::unique_ptr<DrawingContext> context;
//   xl_GetDC(drawing, context);
//   std::int16_t old_mix = 0;
//   xl_SetRop2Xor(*context, old_mix);  ...  xl_SetRop2(*context, old_mix);
//   xl_ReleaseDC(drawing, context);
#pragma once

#include <cstdint>
#include <memory>
#include <source_location>
#include <span>
#include <string_view>

#include "platform/window_system/drawing/context.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {

using window_system::BitmapHandle;
using window_system::Brush;
using window_system::DrawingContext;
using window_system::Pen;
using window_system::Pixel;
using Context = std::unique_ptr<DrawingContext>;

/// 1; `context` is the window's, or null when it cannot be had.
Status16 xl_GetDC(Window window, Context& context);
Status16 xl_ReleaseDC(Window window, Context& context);
/// The mixes: inverting, exclusive-or with the pen, or the given one; the previous in `old`.
Status16 xl_SetRop2Not(DrawingContext& context, std::int16_t& old);
Status16 xl_SetRop2Xor(DrawingContext& context, std::int16_t& old);
Status16 xl_SetRop2(DrawingContext& context, std::int16_t mix);
Status16 xl_SelectNullBrush(DrawingContext& context, Brush& old);
Status16 xl_SelectNullPen(DrawingContext& context, Pen& old);
/// 0 without a change for no brush or pen; else 1, the previous in `old`.
Status16 xl_SelectBrush(DrawingContext& context, const Brush* brush, Brush& old);
Status16 xl_RestoreBrush(DrawingContext& context, const Brush* brush);
Status16 xl_SelectPen(DrawingContext& context, const Pen* pen, Pen& old);
Status16 xl_RestorePen(DrawingContext& context, const Pen* pen);
/// Puts the bitmap in a bitmap context; 0 without a change for no bitmap.
Status16 xl_SelectObject(DrawingContext& context, const BitmapHandle& bitmap);
/// 1; `created` is a new bitmap context, or null when it cannot be had.
Status16 xl_CreateCompatibleDC(const DrawingContext* context, Context& created);
Status16 xl_DeleteDC(Context& context);
Status16 xl_SetTextColor(DrawingContext& context, Pixel colour, Pixel& old);
Status16 xl_RestoreTextColor(DrawingContext& context, Pixel colour);
Status16 xl_SetBkColor(DrawingContext& context, Pixel colour, Pixel& old);
Status16 xl_RestoreBkColor(DrawingContext& context, Pixel colour);

/// True, after reporting it under `reported_as`, when a test has set the window system to fail
/// that call; drawing calls fail no other way.
[[nodiscard]] bool drawing_call_refused(
    std::string_view reported_as, std::source_location place = std::source_location::current());

/// 0 for no bitmap; else 1 with its height and width (16 bits each).
Status16 xl_GetObject(const BitmapHandle& bitmap, std::int16_t& height, std::int16_t& width);
/// A one-bit bitmap from rows padded to 16 bits; 0 when it cannot be made.
Status16 xl_CreateBitmap(int width, int height, std::span<const std::uint8_t> bits,
                         BitmapHandle& bitmap);
/// A bitmap of the context's kind; reported as "CreateCompatiableBitmap".
Status16 xl_CreateCompatibleBitmap(int width, int height, const DrawingContext& context,
                                   BitmapHandle& bitmap);

}  // namespace zor::window
