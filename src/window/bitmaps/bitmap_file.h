// Reading a picture from a bitmap file: uncompressed files of 1, 4, 8 or 24 bits a pixel, rows
// from the bottom up. The palette holds the count the
// header gives (2 to the bits when it gives 0, none above 8 bits); every size, count and offset
// is checked against the file before anything is read, so a cut or forged file gives nothing.
//
//   if (auto picture = xl_ReadBitmapFile(context, "face.bmp")) show(picture->bitmap);
#pragma once

#include <optional>
#include <string>

#include "window/wrappers/drawing.h"

namespace zor::window {

struct BitmapPicture {
  BitmapHandle bitmap;
  int width = 0;
  int height = 0;
};

/// The file's picture as a bitmap of the context's kind; nothing when the file cannot be read
/// or is not a bitmap file this reads.
[[nodiscard]] std::optional<BitmapPicture> xl_ReadBitmapFile(const DrawingContext& context,
                                                             const std::string& path);

}  // namespace zor::window
