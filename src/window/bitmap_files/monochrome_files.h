// Monochrome pictures from text files, for picture buttons and icon controls: X bitmaps ("#define
// name_width 16" ...; items "0x01, " six characters apart, the first pixel of a byte in its lowest
// bit, 1 black) and Sun icon texts ("/* ... Width=16, Height=16 ..."; 16-bit items "0x00ff,"
// seven characters apart, the first pixel in the highest bit, 1 black). Both become one-bit
// bitmaps of the window system, rows padded to 16 bits, 1 white.
//
//   if (const auto picture = bitmap_file_read("arrow.xbm")) draw(picture->bitmap);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/window_system/drawing/bitmaps/bitmap.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {

/// The largest width or height a file may give.
inline constexpr int largest_picture_side = 32767;

struct MonochromePicture {
  window_system::BitmapHandle bitmap;
  int width = 0;
  int height = 0;
};

/// The picture, or nothing when the file cannot be read, is of neither format, gives a width or
/// height outside 1 to `largest_picture_side` or none, or (X bitmaps) has a data line without an
/// item before every row is read, or ends before its items fill the picture (a file cut short is
/// refused as one of neither format is); items beyond the picture are ignored.
[[nodiscard]] std::optional<MonochromePicture> bitmap_file_read(const std::string& path);

/// An icon of a program or icon file: this window system reads icons from neither, so nothing.
[[nodiscard]] std::optional<int> icon_file_extract(Window window, std::string_view path);
/// Draws the window system's icon `icon` with its top left at (x, y) of the window's client
/// area; 1.
Status16 icon_draw(Window window, int icon, int x, int y);

}  // namespace zor::window
