// The CGM interface: one routine for each element the CGM driver writes, between the driver and the
// CGM writing kit. Each routine checks the writer's state and its arguments, names itself for the
// writer's reports, writes the element and reports every failure code once on the error stream
// given to `CGMBeginMetafile`; callers go on whatever the code.
//
//   if (CGMBeginMetafile("map.cgm", 0, 0, "", 40000, stderr) != 0) ...
//   CGMBeginPicture("");  ...  CGMBeginPictureBody();  CGMPolyline(xs, ys);
//   CGMEndMetafile();
//
// Precision values are those of the encoding: a width in bits in the binary and character
// encodings, the smallest and largest value in clear text (see the writing kit).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "platform/cgm_writer/metafile_writer.h"

namespace zor::drawing::plot {

using cgm_writer::Colour;
using cgm_writer::VdcBox;

/// Codes of the interface itself; the writer's pass through.
enum CgmCode : int {
  already_open = 1,
  not_in_metafile_description = 2,
  not_in_picture_description = 3,
  not_in_picture_body = 4,
  picture_out_of_place = 10,
  no_metafile = 12,
  too_few_points = 13,
  enumeration_out_of_range = 14,
  empty_rectangle = 16,
  index_out_of_range = 18,
  type_out_of_range = 19,
  negative_colour_index = 20,
  negative_expansion = 21,
  local_precision_replaced = 30,
  descriptor_out_of_place = 50,
  attribute_out_of_place = 51,
  text_attribute_out_of_place = 52,
  defaults_end_without_begin = 53,
  unknown_metafile_kind = 92,
  option_out_of_range = 501,
};

/// The writer the interface drives; its state is 0 when no metafile is open.
[[nodiscard]] cgm_writer::MetafileWriter& cgm_writer_in_use();
/// The routine named last, as the writer's reports give it.
[[nodiscard]] std::string_view cgm_current_routine();

int CGMBeginMetafile(std::string_view name, int kind, int option, std::string_view identifier,
                     std::size_t buffer_size, std::FILE* errors);
int CGMMetafileVersion(std::int64_t version);
int CGMMetafileDescription(std::string_view text);
int CGMMetafileElementList(std::span<const std::array<int, 2>> elements);
int CGMVdcType(int type);
int CGMIntPrecision(std::span<const std::int64_t> values);
int CGMRealPrecision(std::span<const double> values);
int CGMIndexPrecision(std::span<const std::int64_t> values);
int CGMColourPrecision(std::span<const std::int64_t> values);
int CGMColourIndexPrecision(std::span<const std::int64_t> values);
int CGMMaxColourIndex(std::int64_t index);
int CGMColorValueExtent(const std::array<std::int32_t, 3>& low,
                        const std::array<std::int32_t, 3>& high);
int CGMBeginMetafileDef();
int CGMEndMetafileDef();
int CGMBeginPicture(std::string_view name);
int CGMScalingMode(int mode, double factor);
int CGMVDCExtent(const VdcBox& extent);
int CGMLineWidthSpecMode(int mode);
int CGMColourSelectionMode(int mode);
int CGMBeginPictureBody();
int CGMTransparency(int flag);
int CGMVDCIntPrecision(std::span<const std::int64_t> values);
int CGMTextPrecision(int precision);
int CGMLineWidth(double width);
int CGMLineType(std::int64_t type);
int CGMLineColour(const Colour& colour);
int CGMMarkerType(std::int64_t type);
int CGMMarkerColour(const Colour& colour);
int CGMFillIntStyle(int style);
int CGMFillColour(const Colour& colour);
int CGMHatchIndex(std::int64_t index);
int CGMPatternIndex(std::int64_t index);
int CGMPatternTable(std::int64_t index, int nx, int ny, int precision,
                    std::span<const Colour> cells);
/// Height vector (x1, y1) and width vector (x2, y2).
int CGMPatternSize(const VdcBox& vectors);
int CGMEdgeType(std::int64_t type);
int CGMEdgeVisbility(int flag);
/// Up vector (x1, y1) and base vector (x2, y2).
int CGMCharOrientation(const VdcBox& vectors);
int CGMCharHeight(std::int64_t height);
int CGMCharExpansionFactor(double factor);
int CGMCharSpacing(double spacing);
int CGMTextColour(const Colour& colour);
int CGMClipRectangle(const VdcBox& box);
int CGMClipIndicator(int flag);
int CGMColourTable(std::int64_t first, std::span<const std::array<std::int32_t, 3>> colours);
int CGMPolyline(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys);
int CGMPolygon(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys);
int CGMPolygonSet(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys,
                  std::span<const int> flags);
int CGMPolymarker(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys);
int CGMText(std::int64_t x, std::int64_t y, int final_flag, std::string_view text);
int CGMCellArray(const std::array<std::int64_t, 6>& corners, int nx, int ny, int precision,
                 std::span<const Colour> cells);
int CGMEscape(std::int64_t identifier, std::span<const std::int64_t> integers,
              std::span<const double> reals, std::string_view text);
/// Ends the metafile; the writer's buffers are released in every case.
int CGMEndMetafile();

}  // namespace zor::drawing::plot
