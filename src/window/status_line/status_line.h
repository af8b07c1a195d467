// The drawing status line: a one-line sunken panel under a canvas frame's drawing area that shows
// read-outs (the cursor position, a distance, an area) in a font of its own. The frame makes it,
// keeps it at the bottom of its client area, writes into it and destroys it with itself. Its
// height is the font's character height + 3.
//
//   statline_create(frame, 300, "", 0, "");
//   statline_set_text(frame, "X:4.00000 Y:5.00000");
//   statline_destroy(frame);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/window_system/drawing/text/font.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {

struct StatusLineRec {
  std::int16_t id = 0;
  Window frame;
  Window window;
  std::optional<window_system::Font> font;
  std::int16_t char_width = 0, char_height = 0;
  std::int16_t marker = 0;
};

inline constexpr std::string_view status_line_class = "DrawingStatusLine";

/// 1 when the frame has its status line afterwards; 0 when it had one or the window cannot be
/// made; else the failing step's status.
Status16 statline_create(Window frame, int id, std::string_view face, int size,
                         std::string_view text);
/// The font of the face at the size; without a face or with size 0 only the current font is
/// measured. 0 when no such font can be made: the line is then measured by the font it writes in.
Status16 statline_set_font(Window frame, std::string_view face, int size);
/// Across the bottom of the frame's client area.
Status16 statline_layout(Window frame);
/// Writes the text and shows it at once; 1.
Status16 statline_set_text(Window frame, std::string_view text);
/// The height, 0 when the frame has no status line; the lookup's status.
Status16 statline_height(Window frame, int& height);
Status16 statline_destroy(Window frame);
/// The lookups: 1 and the record, 0 for none, 102 for a record that is not valid, or the
/// registry's status.
[[nodiscard]] Status16 statline_find(Window frame, StatusLineRec*& record);
[[nodiscard]] Status16 statline_find_by_window(Window window, StatusLineRec*& record);
std::int64_t statline_wndproc(const window_system::Message& message);

}  // namespace zor::window
