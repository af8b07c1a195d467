/*
 * Decodes the fixed leading bytes of Sun, Impell and ERDAS images and judges whether a file can
 * hold the image its header describes. The read functions step through the header in the byte
 * order of its format without checking the image size. The damage functions take the decoded
 * header and the file's size and return a message or nothing. An ERDAS header can also be written
 * back, and its parser and writer share one set of field offsets.
 */
#include "raster/headers/fixed_headers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "raster/library/image_geometry.h"
#include "support/file.h"

namespace zor::raster {

namespace {

/// The first `count` bytes of the file at `path`, or nothing when it holds fewer.
std::optional<std::string> leading_bytes(std::string_view path, std::size_t count) {
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) return std::nullopt;
  std::string bytes(count, '\0');
  if (file->read_at(0, bytes) != File::Read::ok) return std::nullopt;
  return bytes;
}

/// The fields that both forms share, at their offsets; the reals follow one another from 108.
constexpr std::size_t pack_type_at = 6, bands_at = 8, size_at = 16, start_at = 24;
constexpr std::size_t map_type_at = 88, classes_at = 90, area_unit_at = 106, reals_at = 108;

}  // namespace

std::optional<SunHeader> sunReadHeader(std::string_view path) {
  const auto bytes = leading_bytes(path, sun_header_bytes);
  if (!bytes) return std::nullopt;
  ByteReader in(*bytes, std::endian::big);
  SunHeader header;
  // The list follows the order of the file, and each read moves on by 4 bytes, so reordering it
  // would mix up the fields.
  for (auto* field : {&header.magic, &header.width, &header.height, &header.depth, &header.length,
                      &header.type, &header.map_type, &header.map_length}) {
    *field = in.read<std::uint32_t>();
  }
  return header;
}

std::optional<ImpellHeader> impellReadHeader(std::string_view path) {
  const auto bytes = leading_bytes(path, impell_header_bytes);
  if (!bytes) return std::nullopt;
  ByteReader in(*bytes, std::endian::big);
  ImpellHeader header;
  header.rows = in.read<std::uint16_t>();
  header.columns = in.read<std::uint16_t>();
  return header;
}

std::optional<ErdasHeader> erdasReadHeader(std::string_view path) {
  const auto bytes = leading_bytes(path, erdas_header_bytes);
  return bytes ? erdasParseHeader(*bytes) : std::nullopt;
}

std::int64_t erdas_band_row_bytes(std::int16_t pack_type, std::int64_t columns) {
  switch (pack_type) {
    case 0: return columns;
    // Two cells share a byte and an odd last one takes its own: 5 columns take 3 bytes.
    case 1: return (columns + 1) / 2;
    default: return 2 * columns;
  }
}

std::optional<std::string> sun_damage(std::string_view path, const SunHeader& header,
                                      std::uint64_t file_size) {
  constexpr std::int64_t largest_side = std::numeric_limits<std::int32_t>::max();
  if (header.width < 1 || header.height < 1 || header.width > largest_side ||
      header.height > largest_side)
    return fmt::format("Invalid image size in Sun header of {}\n", path);
  constexpr std::array<std::uint32_t, 5> depths = {1, 8, 16, 24, 32};
  if (std::ranges::find(depths, header.depth) == depths.end())
    return fmt::format("Invalid depth in Sun header of {}\n", path);
  // Rows are padded to whole 16-bit units: 3 columns of 24 bits are 72 bits, (72 + 15) / 8 = 10,
  // and 10 / 2 * 2 = 10 bytes for 9 bytes of pixels.
  const std::int64_t row = (std::int64_t{header.width} * header.depth + 15) / 8 / 2 * 2;
  const std::uint64_t start = sun_header_bytes + std::uint64_t{header.map_length};
  const bool plain = header.type == 0 || header.type == 1;
  // For types other than 0 and 1, 256 / 3 = 85.3 is rounded up to 86, so the bound errs toward
  // accepting. A colour map that runs past the end of the file gives 0 instead of wrapping the
  // unsigned difference.
  const std::uint64_t most = start > file_size ? 0 : (file_size - start) * (plain ? 1 : 86);
  // The row is limited before it is multiplied, so the product fits 64 bits.
  if (row > largest_side || start > file_size || std::uint64_t(row) * header.height > most)
    return fmt::format("Image file {} is shorter than its header says\n", path);
  return std::nullopt;
}

std::optional<std::string> impell_damage(std::string_view path, const ImpellHeader& header,
                                         std::uint64_t file_size) {
  if (header.rows < 1 || header.columns < 1)
    return fmt::format("Invalid image size in Impell header of {}\n", path);
  constexpr std::uint64_t row_count_bytes = 2;
  // The first test keeps the subtraction from wrapping. A file of 104 bytes leaves 100 and so
  // allows at most 50 rows.
  if (file_size < impell_header_bytes ||
      header.rows > (file_size - impell_header_bytes) / row_count_bytes)
    return fmt::format("Image file {} is shorter than its header says\n", path);
  return std::nullopt;
}

std::optional<std::string> erdas_damage(std::string_view path, const ErdasHeader& header,
                                        std::uint64_t file_size) {
  constexpr double largest_side = std::numeric_limits<std::int32_t>::max();
  // Sizes of the "HEADER" form are reals, so 512.7 counts as 512. NaN fails the comparisons below,
  // and the negated condition then refuses it.
  const double rows = std::trunc(header.rows), columns = std::trunc(header.columns);
  if (!(rows >= 1 && rows <= largest_side && columns >= 1 && columns <= largest_side &&
        header.bands >= 1))
    return fmt::format("Invalid image size in Erdas header of {}\n", path);
  // A map type that places the image must place it somewhere.
  const bool placed = header.map_type != 0 && (header.map_type == 99 || header.map_type < 21);
  // Map type 0 and types from 21 up, other than 99, skip this test.
  if (placed && !places_image({header.cell_width, 0, 0, -double(header.cell_height), header.map_x,
                               header.map_y}))
    return fmt::format("Invalid map placement in Erdas header of {}\n", path);
  const std::int64_t row =
      erdas_band_row_bytes(header.pack_type, static_cast<std::int64_t>(columns)) * header.bands;
  // Taking the smaller of the two leaves 0 data bytes for a file shorter than the header, where a
  // plain subtraction would wrap.
  const std::uint64_t data = file_size - std::min<std::uint64_t>(file_size, erdas_header_bytes);
  // Dividing the data by the rows avoids a large product: 15000 bytes over 50 rows allow 300 bytes
  // a row, so a row of exactly 300 passes.
  if (row > std::numeric_limits<std::int32_t>::max() ||
      static_cast<std::uint64_t>(row) > data / static_cast<std::uint64_t>(rows))
    return fmt::format("Image file {} is shorter than its header says\n", path);
  return std::nullopt;
}

std::endian erdas_byte_order(ErdasForm form) {
  return form == ErdasForm::head74 ? std::endian::little : std::endian::big;
}

std::optional<ErdasHeader> erdasParseHeader(std::string_view bytes) {
  if (bytes.size() < erdas_header_bytes) return std::nullopt;
  ErdasHeader header;
  if (bytes.starts_with("HEAD74")) {
    header.form = ErdasForm::head74;
  } else if (bytes.starts_with("HEADER")) {
    header.form = ErdasForm::header;
  } else {
    return std::nullopt;
  }
  // Keeps the bytes that have no field of their own, so that erdasHeaderToFile can give them back.
  std::copy_n(bytes.begin(), erdas_header_bytes, header.bytes.begin());
  ByteReader in(bytes.substr(0, erdas_header_bytes), erdas_byte_order(header.form));
  const bool head74 = header.form == ErdasForm::head74;
  in.seek(pack_type_at);
  header.pack_type = in.read<std::int16_t>();
  in.seek(bands_at);
  header.bands = in.read<std::int16_t>();
  in.seek(size_at);
  for (auto* field : {&header.columns, &header.rows}) {
    *field = head74 ? double(in.read<std::int32_t>()) : double(in.read<float>());
  }
  // No seek is needed: two 4-byte sizes from 16 end at 24, where the start values begin. The types
  // are the reverse of those of the size.
  for (auto* field : {&header.x_start, &header.y_start}) {
    *field = head74 ? double(in.read<float>()) : double(in.read<std::int32_t>());
  }
  in.seek(map_type_at);
  header.map_type = in.read<std::int16_t>();
  in.seek(classes_at);
  header.classes = in.read<std::int16_t>();
  in.seek(area_unit_at);
  header.area_unit = in.read<std::int16_t>();
  in.seek(reals_at);
  for (auto* field : {&header.area_per_cell, &header.map_x, &header.map_y, &header.cell_width,
                      &header.cell_height}) {
    *field = in.read<float>();
  }
  return header;
}

std::optional<std::string> erdasHeaderToFile(const ErdasHeader& header) {
  const auto fits = [](double value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
  };
  // Converting a double outside an integer type's range is undefined, so the size is tested before
  // the casts; NaN fails as well.
  if (!fits(header.columns) || !fits(header.rows)) return std::nullopt;
  std::string bytes(header.bytes.begin(), header.bytes.end());
  // The type of `value` is deduced from the argument, so the casts in the calls decide what is
  // stored.
  const auto put = [&bytes](std::size_t at, auto value) {
    store(bytes.data() + at, value, std::endian::little);
  };
  std::copy_n("HEAD74", 6, bytes.begin());
  put(pack_type_at, header.pack_type);
  put(bands_at, header.bands);
  // The cast drops a fraction, in line with the truncation in erdas_damage.
  put(size_at, static_cast<std::int32_t>(header.columns));
  put(size_at + 4, static_cast<std::int32_t>(header.rows));
  put(start_at, static_cast<float>(header.x_start));
  put(start_at + 4, static_cast<float>(header.y_start));
  put(map_type_at, header.map_type);
  put(classes_at, header.classes);
  put(area_unit_at, header.area_unit);
  std::size_t at = reals_at;
  // Same order as in erdasParseHeader, at 108, 112, 116, 120 and 124, which fills the header to
  // its end.
  for (const float value :
       {header.area_per_cell, header.map_x, header.map_y, header.cell_width, header.cell_height}) {
    put(at, value);
    at += 4;
  }
  return bytes;
}

}  // namespace zor::raster
