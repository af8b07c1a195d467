// The Caddox image file: the images of a picture written as binary records for the raster
// printing product, in place of the inline images of the document. One file a picture, named
// "zpimages.NNN" after the first number not yet taken in the current directory; each record is a
// 32-byte header, a table of row positions and the rows, run-length encoded, all integers
// big-endian.
//
//   if (psimg_open_file(name) == 0) ...;     // "%%Caddox Images: NAME" in the document
//   psimg_file_header(place, columns, rows, grey);  psimg_file_rows(columns, n, pixels);
//   psimg_close_file();
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "display/plot/postscript/image_writer.h"

namespace zor::drawing::plot::postscript {

/// Opens the file when none is open: 0 and its full name, 1 when it is open already, -1 after
/// "Error opening NAME." when no name is free or the file cannot be made.
[[nodiscard]] std::int32_t psimg_open_file(std::string& name);
/// Closes the file; a file whose writing failed is removed after "Error writing NAME.".
void psimg_close_file();
/// Starts a record: pixel type 0 (grey bytes) when `grey`, else 2 (four bytes a pixel).
void psimg_file_header(const ImagePlace& place, std::int32_t columns, std::int32_t rows, bool grey);
/// Writes rows of the current record; the last announced row completes it.
void psimg_file_rows(std::int32_t columns, std::int32_t count,
                     std::span<const std::int32_t> pixels);

}  // namespace zor::drawing::plot::postscript
