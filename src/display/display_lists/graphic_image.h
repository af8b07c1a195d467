// The graphic image file (".gri"): everything display acceleration has captured, saved so that a
// drawing can be redrawn, zoomed and selected again without its coverages. The layout, little-endian
// fixed records, is in docs/storage.md.
//
//   write_graphic_("roads");                       // roads.gri
//   const GraphicRead read = read_graphic_("roads");
//   if (read.status == 0) ... read.factor ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zor::drawing::display_lists {

/// The file name of a graphic image: ".gri" appended unless the name holds it anywhere.
[[nodiscard]] std::string graphic_file_name(std::string_view name);

/// Saves the capture: every feature of every captured coverage in ascending record number. The
/// file is written beside its name and renamed, so a failure keeps an older file whole. Nothing is
/// written while no capture list exists.
void write_graphic_(std::string_view name);

struct GraphicRead {
  /// 0 read; -1 not read (name too long, no file, no graphic image header): the capture stays;
  /// 1 bad data after the header: no capture is left.
  int status = -1;
  std::int32_t factor = 0;
};
/// Replaces the capture by the file's.
[[nodiscard]] GraphicRead read_graphic_(std::string_view name);

}  // namespace zor::drawing::display_lists
