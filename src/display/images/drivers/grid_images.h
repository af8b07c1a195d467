// The format driver of grids (image type 10): one band of a cell layer, of a member of a grid
// stack or of the memory grid, with its statistics, its remap and its colour map, or three members
// of a stack as red, green and blue (or hue, saturation and value). Rows are then read by the grid
// row readers; block display sets the layer's reading mode first.
//
//   record.remapText = "LINEAR WRAP"; record.colourText = "";   // as imgOpen passes them
//   if (imgOpenGrid(record, "elev", 1, kind_display) == -1) return -1;
//   imgSetGridWindow(record, column, row, columns, rows);
#pragma once

#include <cstdint>
#include <string_view>

#include "display/images/record/image_record.h"

namespace zor::images {

inline constexpr std::int32_t grid_image_type = 10;

/// Opens band `band` (from 1) of the grid, stack or memory grid `name` with the record's remap and
/// colour texts; the colour text becomes the colour source used. 1, or -1 after its message.
[[nodiscard]] int imgOpenGrid(ImageRecord& record, std::string_view name, std::int32_t band,
                              std::int32_t kind);
/// The open of the memory grid "__grdmem__"; LINEAR and EQUALAREA are refused. 1 or -1.
[[nodiscard]] int imgOpenMemoryGrid(ImageRecord& record, std::string_view name);
/// Reads a layer stored by runs by runs where they are long enough to pay; 1 or -1.
[[nodiscard]] int imgSetGridIoMode(ImageRecord& record);
/// Lays the grid library's window over `columns` x `rows` image cells from (column, row); 1, or
/// -1 when the library's window has another size.
[[nodiscard]] int imgSetGridWindow(ImageRecord& record, std::int32_t column, std::int32_t row,
                                   std::int32_t columns, std::int32_t rows);
/// Frees the remap that the open made and closes the layer.
void imgCloseGrid(ImageRecord& record);

/// Opens members `red`, `green`, `blue` (from 1) of the stack `name` as one colour image; the
/// colour text "HSV" takes them as hue, saturation and value. 1, or -1.
[[nodiscard]] int imgOpenGridStackRgb(ImageRecord& record, std::string_view name, std::int32_t red,
                                      std::int32_t green, std::int32_t blue, std::int32_t kind);
/// Block display of the three layers reads them cell by cell; 1 or -1.
[[nodiscard]] int imgSetGridStackIoMode(ImageRecord& record);
void imgCloseGridStackRgb(ImageRecord& record);

/// Readies the grid library on the first call in the process; the grid, stack and ADRG opens make
/// it before anything else.
void imgGridLibraryInit();

/// Installs the driver of image type 10.
void install_grid_images();

}  // namespace zor::images
