#include "raster/user_formats/drivers.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "platform/vkbase/paths.h"
#include "platform/vkbase/scratch.h"
#include "raster/library/image_geometry.h"
#include "raster/library/messages.h"
#include "raster/nitf/fields.h"
#include "raster/nitf/image_blocks.h"
#include "raster/rpf/frames.h"

namespace zor::raster {

namespace {

/// The raw copies of multi-block JPEG images made in this run, by full path and bands.
using RawKey = std::pair<std::string, std::array<int, 4>>;

struct UdfState {
  NitfFile nitf;
  NitfImageSubheader image;
  NitfBands bands;
  RpfFrame frame;
  std::optional<File> raw;
  std::map<RawKey, ScratchFile> raw_files;
};

UdfState& state() {
  static UdfState udf;
  return udf;
}

bool has_many_blocks(const NitfImageSubheader& image) { return image.nbpr > 1 || image.nbpc > 1; }
bool has_colour_table(const NitfImageSubheader& image) {
  return image.nbands == 1 && image.irep.starts_with("RGB/LUT");
}

/// The image data that the file holds of its first image: its segment's length, as far as the
/// file reaches.
std::uint64_t image_bytes_held(const NitfFile& nitf) {
  const auto& images = nitf.header.group(NitfSegment::image);
  const auto at = nitfSegmentOffset(NitfSegment::image, 0, nitf);
  const std::uint64_t size = nitf.file->size();
  if (!at || images.count() == 0 || images.subheader_lengths[0] < 0 || images.data_lengths[0] < 0 ||
      *at > size || std::uint64_t(images.subheader_lengths[0]) > size - *at)
    return 0;
  const std::uint64_t start = *at + std::uint64_t(images.subheader_lengths[0]);
  return std::min(size - start, std::uint64_t(images.data_lengths[0]));
}

/// A coded block of 8 x 8 samples takes some bits at the least: a stream of n bytes holds fewer
/// than this many pixels of each band.
constexpr std::uint64_t coded_pixels_per_byte = 1024;
/// The longest row of a coded or masked image, whose rows the file's length does not bound.
constexpr std::uint64_t coded_row_limit = std::uint64_t{64} << 20;

/// Whether the file can hold the image its first subheader sizes: all the samples of a plain
/// image, and of a coded or masked one no more pixels than its bytes can code, in rows of at most
/// `coded_row_limit` bytes. Sizes past 32-bit counts are refused.
bool holds_image(const NitfFile& nitf, const NitfImageSubheader& image) {
  constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
  if (image.nrows < 1 || image.ncols < 1 || image.nbands < 1 || image.nbpp < 1 ||
      image.nrows > most || image.ncols > most)
    return false;
  const std::uint64_t held = image_bytes_held(nitf);
  const std::uint64_t rows = image.nrows, columns = image.ncols, bands = image.nbands;
  const std::uint64_t row_bits = columns * bands * std::uint64_t(image.nbpp);
  if (image.ic == "NC") return (row_bits + 7) / 8 <= held / rows;
  return columns <= held * coded_pixels_per_byte / rows && columns * bands * 2 <= coded_row_limit;
}

/// Opens `path` and reads its first image subheader; the file stays open on success.
bool open_first_image(std::string_view path, UdfState& udf) {
  if (nitfOpen(path, NitfMode::read, udf.nitf) != Status::ok) return false;
  if (nitfReadImageSubheader(0, udf.nitf, udf.image) != Status::ok) {
    static_cast<void>(nitfClose(udf.nitf));
    return false;
  }
  if (!holds_image(udf.nitf, udf.image)) {
    imgInform(fmt::format("Image file {} is shorter than its header says\n", path));
    static_cast<void>(nitfClose(udf.nitf));
    return false;
  }
  return true;
}

/// The IID of the first image of the NITF 2.0 file at `path`, or nothing.
std::optional<std::string> first_identifier(std::string_view path) {
  NitfFile nitf;
  NitfImageSubheader image;
  if (nitfOpen(path, NitfMode::read, nitf) != Status::ok) return std::nullopt;
  const bool read =
      nitfReadImageSubheader(0, nitf, image) == Status::ok && nitf.header.fhdr == "NITF02.00";
  static_cast<void>(nitfClose(nitf));
  if (!read) return std::nullopt;
  return image.iid;
}

bool identify_frame(std::string_view path, std::string& name, std::string_view prefix) {
  name = path;
  const auto identifier = first_identifier(path);
  return identifier && identifier->starts_with(prefix);
}

bool udfCibIdentify(std::string_view path, std::string& name) {
  return identify_frame(path, name, "CIB");
}
bool udfCadrgIdentify(std::string_view path, std::string& name) {
  return identify_frame(path, name, "CADRG");
}

/// A frame is the file of the path given; a NITF file may also have its extension.
constexpr std::array<std::string_view, 1> frame_endings = {""};
constexpr std::array<std::string_view, 3> nitf_endings = {"", ".ntf", ".NTF"};

bool udfNitfIdentify(std::string_view path, std::string& name) {
  std::optional<std::string> found;
  for (const std::string_view ending : nitf_endings) {
    if (auto candidate = std::string(path) + std::string(ending);
        File::open(candidate, File::Mode::read)) {
      found = std::move(candidate);
      break;
    }
  }
  if (!found) return false;
  name = *found;
  const auto identifier = first_identifier(*found);
  return identifier && !identifier->starts_with("CIB") && !identifier->starts_with("CADRG");
}

NitfBands band_selection(int band, int red, int green, int blue, bool one_band_default) {
  if (band >= 1) return {{band - 1, 0, 0}, 1};
  if (red != 0 && green != 0 && blue != 0) return {{red - 1, green - 1, blue - 1}, 3};
  if (one_band_default) return {{0, 0, 0}, 1};
  return {{0, 1, 2}, 3};
}

Status open_frame(std::string_view path, RpfKind kind, int band, int red, int green, int blue,
                  UdfImageInfo& info) {
  auto& udf = state();
  udfResetInfo(info);
  if (!open_first_image(path, udf)) return Status::failed;
  if (rpfOpenFrame(udf.nitf, kind, udf.frame) != Status::ok ||
      udf.image.nrows != rpf_frame_pixels || udf.image.ncols != rpf_frame_pixels) {
    rpfReleaseFrame(udf.frame);
    static_cast<void>(nitfClose(udf.nitf));
    return Status::failed;
  }
  udf.bands = kind == RpfKind::cib ? NitfBands{{0, 0, 0}, 1}
                                   : band_selection(band, red, green, blue, false);
  info.type = kind == RpfKind::cib ? 1000 : 1001;
  info.bits = 8;
  info.rows = std::int32_t(udf.image.nrows);
  info.columns = std::int32_t(udf.image.ncols);
  info.bands =
      kind == RpfKind::cib ? 1 : std::int32_t(has_colour_table(udf.image) ? 3 : udf.image.nbands);
  const auto& coverage = udf.frame.coverage;
  info.upper_left_x = coverage.nw_lon;
  info.upper_left_y = coverage.nw_lat;
  const bool spaced = coverage.lon_interval != 0 && coverage.lat_interval != 0;
  info.cell_width = spaced ? coverage.lon_interval : 1.0;
  info.cell_height = spaced ? coverage.lat_interval : 1.0;
  return Status::ok;
}

Status udfCibOpen(std::string_view path, int, int, int, int, UdfImageInfo& info) {
  return open_frame(path, RpfKind::cib, 0, 0, 0, 0, info);
}
Status udfCadrgOpen(std::string_view path, int band, int red, int green, int blue,
                    UdfImageInfo& info) {
  return open_frame(path, RpfKind::cadrg, band, red, green, blue, info);
}

Status close_frame() {
  auto& udf = state();
  rpfReleaseFrame(udf.frame);
  udf.image = nitf_reset_image_subheader();
  return nitfClose(udf.nitf);
}

Status udfCibReadRow(std::int64_t row, std::span<std::uint8_t> out) {
  auto& udf = state();
  if (row < 0 || row >= rpf_frame_pixels) return Status::failed;
  return rpfReadRowGrey(udf.nitf, udf.frame, int(row), out);
}

Status udfCadrgReadRow(std::int64_t row, std::span<std::uint8_t> out) {
  auto& udf = state();
  if (row < 0 || row >= rpf_frame_pixels) return Status::failed;
  return rpfReadRowColour(udf.nitf, udf.frame, int(row), {udf.bands.bands, udf.bands.count}, out);
}

/// The raw copy of a multi-block JPEG image, made on its first open in the run.
Status open_raw_copy(std::string_view path, UdfState& udf) {
  std::error_code error;
  const auto full = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
  const RawKey key{error ? std::string(path) : full.string(),
                   {udf.bands.count, udf.bands.bands[0], udf.bands.bands[1], udf.bands.bands[2]}};
  auto made = udf.raw_files.find(key);
  if (made == udf.raw_files.end()) {
    auto scratch = ScratchFile::create();
    if (!scratch) return Status::failed;
    auto raw = File::open(scratch->path(), File::Mode::update);
    if (!raw || nitfJpegToRaw(udf.image, udf.bands, udf.image.ncols, *raw) != Status::ok ||
        raw->close() != Status::ok) {
      return Status::failed;
    }
    made = udf.raw_files.emplace(key, std::move(*scratch)).first;
  }
  auto raw = File::open(made->second.path(), File::Mode::read);
  if (!raw) return Status::failed;
  udf.raw.emplace(std::move(*raw));
  return Status::ok;
}

Status udfNitfOpen(std::string_view path, int band, int red, int green, int blue,
                   UdfImageInfo& info) {
  auto& udf = state();
  udfResetInfo(info);
  if (!open_first_image(path, udf)) return Status::failed;
  const auto& image = udf.image;
  udf.bands = band_selection(band, red, green, blue, image.nbands == 1);
  info.bands = std::int32_t(has_colour_table(image) ? 3 : image.nbands);
  const bool geographic = image.icords == "G" || image.icords == "C";
  const auto placement = geographic
                             ? nitf_geographic_placement(image.igeolo, image.nrows, image.ncols)
                             : NitfPlacement{};
  // Corners that are one point, or one line, place cells of no size: damage, not a placement.
  if (!places_image({placement.cell_width, 0, 0, -placement.cell_height, placement.upper_left_x,
                     placement.upper_left_y})) {
    imgInform(fmt::format("The corners of NITF image {} span no cells\n", path));
    static_cast<void>(nitfClose(udf.nitf));
    return Status::failed;
  }
  info.upper_left_x = placement.upper_left_x;
  info.upper_left_y = placement.upper_left_y;
  info.cell_width = placement.cell_width;
  info.cell_height = placement.cell_height;
  info.type = 1002;
  info.bits = image.nbpp <= 8 ? 8 : 16;
  info.rows = std::int32_t(image.nrows);
  info.columns = std::int32_t(image.ncols);
  if (image.ic == "C3") {
    if (image.nbpp != 8 || nitfJpegStart(udf.nitf, image, 0) != Status::ok) return Status::failed;
    if (has_many_blocks(image)) return open_raw_copy(path, udf);
  } else if (image.ic == "M3") {
    // A masked JPEG image of one block is decoded as it is read.
    if (image.nbpp != 8 || has_many_blocks(image) ||
        nitfJpegStart(udf.nitf, image, 0) != Status::ok) {
      return Status::failed;
    }
  }
  return Status::ok;
}

/// Brings samples deeper than 8 bits to the whole range of their 16 bits, as unsigned values: the
/// actual bits go to the top, so that the display's stretch of 16-bit samples, which keeps their
/// high byte, shows them over 0 to 255. Samples of one byte (a header that claims more actual
/// bits than it stores) keep their high bits.
void scale_deep_samples(const NitfImageSubheader& image, std::span<std::uint8_t> out,
                        std::size_t count) {
  const int actual = int(std::min<std::int64_t>(image.abpp, 16));
  if (nitf_sample_bytes(image) == 2) {
    const int shift = 16 - actual;
    for (std::size_t at = 0; at < count && at * 2 + 1 < out.size(); ++at) {
      std::uint16_t sample = 0;
      std::memcpy(&sample, out.data() + at * 2, 2);
      sample = static_cast<std::uint16_t>(sample << shift);
      std::memcpy(out.data() + at * 2, &sample, 2);
    }
  } else {
    const int shift = actual - 8;
    for (std::size_t at = 0; at < count && at < out.size(); ++at)
      out[at] = static_cast<std::uint8_t>(out[at] >> shift);
  }
}

Status udfNitfReadRow(std::int64_t row, std::span<std::uint8_t> out) {
  auto& udf = state();
  const auto& image = udf.image;
  const Status read = udf.raw
                          ? nitfReadRawRow(image, *udf.raw, row, udf.bands.count, image.ncols, out)
                          : nitfReadRows(udf.nitf, image, udf.bands, row, out);
  if (read != Status::ok) return Status::failed;
  if (image.abpp > 8) {
    const auto planes = std::size_t(has_colour_table(image) ? 3 : udf.bands.count);
    scale_deep_samples(image, out, planes * std::size_t(image.ncols));
  }
  return Status::ok;
}

Status udfNitfClose() {
  auto& udf = state();
  Status closed = Status::ok;
  if (udf.raw) {
    closed = udf.raw->close();
    udf.raw.reset();
  }
  nitfJpegEnd();
  // A 12-bit image reports its close as failed, as it always has, but its file is released.
  if (udf.image.nbpp == 12) closed = Status::failed;
  udf.image = nitf_reset_image_subheader();
  if (nitfClose(udf.nitf) != Status::ok) closed = Status::failed;
  return closed;
}

constexpr std::array<UdfDriver, 3> drivers = {{
    {1000, udfCibIdentify, udfCibOpen, close_frame, udfCibReadRow, "CIB", ".CIB", frame_endings},
    {1001, udfCadrgIdentify, udfCadrgOpen, close_frame, udfCadrgReadRow, "CADRG", ".",
     frame_endings},
    {1002, udfNitfIdentify, udfNitfOpen, udfNitfClose, udfNitfReadRow, "NITF", ".ntf",
     nitf_endings},
}};

/// A packed ddmmss or dddmmss value in degrees.
double packed_degrees(std::int64_t value) {
  const auto degrees = value / 10000;
  const auto minutes = (value - degrees * 10000) / 100;
  const auto seconds = value - degrees * 10000 - minutes * 100;
  return double(degrees) + double(minutes) / 60 + double(seconds) / 3600;
}

struct Corner {
  double latitude = 0;
  double longitude = 0;
};

Corner corner_at(std::string_view igeolo, std::size_t at) {
  const auto part = [&](std::size_t from, std::size_t width) {
    return from + width <= igeolo.size() ? igeolo.substr(from, width) : std::string_view{};
  };
  const auto letter = [&](std::size_t from) { return from < igeolo.size() ? igeolo[from] : ' '; };
  Corner corner{packed_degrees(nitf::decimal_value(part(at, 6))),
                packed_degrees(nitf::decimal_value(part(at + 7, 7)))};
  if (letter(at + 6) == 'S') corner.latitude = -corner.latitude;
  if (letter(at + 14) == 'W') corner.longitude = -corner.longitude;
  return corner;
}

/// Metres per degree and radians per degree of the polar zones.
constexpr double polar_metres = 111217.77777777778;
constexpr double radians_per_degree = 0.017453292519943;

/// A corner in metres from the pole, as the ADRG polar zones place it.
std::pair<double, double> polar_point(const Corner& corner, bool north) {
  const double angle = corner.longitude * radians_per_degree;
  const double distance = (north ? 90 - corner.latitude : corner.latitude + 90) * polar_metres;
  return {std::sin(angle) * distance, (north ? -1 : 1) * std::cos(angle) * distance};
}

}  // namespace

void udfResetInfo(UdfImageInfo& info) { info = UdfImageInfo{}; }

const UdfDriver* imgUdfByCode(int code) {
  for (const auto& driver : drivers) {
    if (driver.code == code) return &driver;
  }
  return nullptr;
}

const UdfDriver* imgUdfByIndex(int index) {
  if (index < 0 || index >= int(drivers.size())) return nullptr;
  return &drivers[std::size_t(index)];
}

NitfPlacement nitf_geographic_placement(std::string_view igeolo, std::int64_t rows,
                                        std::int64_t columns) {
  if (rows < 1 || columns < 1) return {};
  const auto upper_left = corner_at(igeolo, 0);
  const auto lower_right = corner_at(igeolo, 30);
  if (lower_right.latitude <= 80 && upper_left.latitude >= -80) {
    return {upper_left.longitude, upper_left.latitude,
            (lower_right.longitude - upper_left.longitude) / double(columns),
            (upper_left.latitude - lower_right.latitude) / double(rows)};
  }
  const bool north = lower_right.latitude > 80;
  const auto [x0, y0] = polar_point(upper_left, north);
  const auto [x1, y1] = polar_point(lower_right, north);
  return {x0, y0, (x1 - x0) / double(columns), (y0 - y1) / double(rows)};
}

}  // namespace zor::raster
