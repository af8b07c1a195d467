#include "display/images/placement/placement.h"

#include <algorithm>
#include <cmath>

#include "display/images/record/allocation.h"
#include "raster/information/image_types.h"

namespace zor::images {
namespace {

/// Truncation toward zero of a value held to the range that leaves room for the extra cell.
std::int32_t truncate_held(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int32_t>(std::clamp(value, -2147483646.0, 2147483645.0));
}

/// Small cross terms relative to the scale are ignored; larger ones mean rotation or shear.
bool rotates(const ImageTransform& m) {
  return (std::abs(m[2]) > 0.001 || std::abs(m[1]) > 0.001) &&
         (std::abs(m[1] / m[0]) > 0.006 || std::abs(m[2] / m[3]) > 0.006);
}

bool placeable(const ImageTransform& m) {
  return std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); }) && m[0] != 0 &&
         m[3] != 0;
}

/// Step 3 of the placement on one axis: an image that begins inside the window starts at its edge.
void clamp_start(float& start, std::int32_t& output, double scale, double offset,
                 std::int32_t last) {
  if (start >= -0.5f) return;
  start = -0.5f;
  output = truncate_held(scale * -0.5 + offset + 0.5);
  if (output > last) output = last + 1;
}

/// The first cell, its fraction, the last cell and the output count on one axis.
struct Axis {
  std::int32_t first = 0, last = 0, cells = 0;
  float fraction = 0;
  std::int32_t output = 0, outputCount = 0;
};

Axis window_axis(float start, std::int32_t output, std::int32_t device, float scale,
                 std::int32_t size) {
  Axis a;
  if (start < -0.5f) {
    // A caller that did not clamp: move the output to the image edge and shrink the device cells.
    const std::int32_t moved =
        truncate_held(-0.5 * scale + (output - truncate_held(double{start} * scale)) + 0.5);
    device -= moved - output;
    output = moved;
    start = -0.5f;
  }
  const std::int32_t covered = truncate_held(device / double{scale} + 0.5);
  a.first = std::max(0, round_cell(start));
  a.fraction = start - static_cast<float>(a.first);
  const std::int64_t beyond = std::int64_t{a.first} + covered + 1;
  a.last = static_cast<std::int32_t>(std::min<std::int64_t>(size - 1, beyond));
  a.cells = a.last - a.first + 1;
  a.output = output;
  a.outputCount =
      size - 1 < beyond ? round_cell(scale * (a.cells - (double{a.fraction} + 0.5))) : device;
  return a;
}

/// Cuts the output back to the device cells; false when nothing is left.
bool fit_output(std::int32_t output, std::int32_t& count, std::int32_t& last, std::int32_t device) {
  last = output + count - 1;
  if (last > output + device - 1) {
    last = output + device - 1;
    count = device;
  }
  return last >= output;
}

}  // namespace

std::int32_t round_cell(double value) { return truncate_held(value + 0.5); }

int IMGSCL(const ImageTransform& m, const DeviceWindow& window, Placement& placed) {
  if (!placeable(m) || rotates(m)) return -1;
  const auto [x0, y0, x1, y1] = window;
  Placement p;
  p.sx = static_cast<float>(m[0]);
  p.sy = static_cast<float>(std::abs(m[3]));
  p.c0 = static_cast<float>((x0 - m[4]) / m[0]);
  p.r0 = static_cast<float>((y0 - m[5]) / m[3]);
  p.outputX = x0;
  p.outputY = y0;
  clamp_start(p.c0, p.outputX, m[0], m[4], x1);
  clamp_start(p.r0, p.outputY, m[3], m[5], y1);
  p.deviceColumns = std::max(0, x1 - p.outputX + 1);
  p.deviceRows = std::max(0, y1 - p.outputY + 1);
  placed = p;
  return 0;
}

int imgSetWindow(ImageRecord& record, std::int32_t imageType, Placement placed) {
  if (!(placed.sx > 0) || !(placed.sy > 0)) return -1;
  const Axis cols =
      window_axis(placed.c0, placed.outputX, placed.deviceColumns, placed.sx, record.columns);
  const Axis rows =
      window_axis(placed.r0, placed.outputY, placed.deviceRows, placed.sy, record.rows);
  if (cols.last < cols.first || rows.last < rows.first) return -1;

  record.firstColumn = cols.first;
  record.lastColumn = cols.last;
  record.columnFraction = cols.fraction;
  record.windowColumns = cols.cells;
  record.firstRow = rows.first;
  record.lastRow = rows.last;
  record.rowFraction = rows.fraction;
  record.windowRows = rows.cells;

  const std::int64_t d = record.bitsPerSample;
  record.windowByteOffset = cols.first * d / 8;
  record.windowBitOffset = static_cast<std::int32_t>(cols.first * d % 8);
  record.lastByteOffset = cols.last * d / 8;
  record.lastBitOffset = static_cast<std::int32_t>(cols.last * d % 8);
  // From the window's first bit to its last, so that a window starting mid-byte keeps its end.
  record.windowBytes = (record.windowBitOffset + d * cols.cells + 7) / 8;
  record.windowWords = (record.windowBytes + 3) / 4;

  record.outputX = cols.output;
  record.outputY = rows.output;
  record.outputColumns = cols.outputCount;
  record.outputRows = rows.outputCount;
  const std::int32_t deviceColumns = placed.deviceColumns - (cols.output - placed.outputX);
  const std::int32_t deviceRows = placed.deviceRows - (rows.output - placed.outputY);
  if (!fit_output(record.outputX, record.outputColumns, record.outputLastX, deviceColumns) ||
      !fit_output(record.outputY, record.outputRows, record.outputLastY, deviceRows))
    return -1;

  if (!allocate(record.columnMap, static_cast<std::size_t>(record.outputColumns))) return -1;
  for (std::int32_t i = 0; i < record.outputColumns; ++i)
    record.columnMap[i] = round_cell(record.columnFraction + i / double{placed.sx});
  const std::int32_t lastWindowColumn = record.windowColumns - 1;
  for (auto entry = record.columnMap.rbegin();
       entry != record.columnMap.rend() && *entry > lastWindowColumn; ++entry)
    *entry = lastWindowColumn;

  if (imageType == static_cast<std::int32_t>(raster::ImageType::rlc)) {
    record.mirroredLastColumn = record.columns - record.lastColumn - 1;
    record.mirroredFirstColumn = record.columns - record.firstColumn - 1;
    return 1;
  }
  return imgDriverWindow(record);
}

}  // namespace zor::images
