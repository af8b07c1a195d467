/*
 * Reads the tile counts, placement and tile index map of an ADRG image from fixed positions in the
 * records of a companion file. The ending of the path decides which companion is opened and which
 * record describes the image. The public readers find that record by walking the file from its
 * start, then turn its text fields into numbers, giving up at the first field that is short or
 * does not parse. Reading an image also leaves a zone number in shared state, which
 * adrgZoneLatitude looks up, so a reader has to run before it.
 */
#include "raster/adrg/general_information.h"

#include <array>
#include <cmath>
#include <numbers>

#include "platform/vkbase/messages.h"
#include "project/definition/angles.h"
#include "raster/nitf/fields.h"
#include "support/file.h"
#include "support/text.h"

namespace zor::raster {

namespace {

// Record length and start of the field area are decimal text inside these bytes, so neither can be
// smaller than this.
constexpr std::size_t leader_bytes = 24;
// Metres per degree of latitude: polar_scale / 360.
constexpr double polar_metres = 111217.77777777778;
constexpr double radians_per_degree = 0.017453292519943;
constexpr double polar_scale = 40'038'400;
// Arc seconds in a full turn, 360 * 3600.
constexpr double arc_second_scale = 1'296'000;
constexpr double no_placement = -999'999.0;
constexpr int tile_pixels = 128;

// Kept between calls for the whole program. Zone 0 means none has been read, and adrgZoneLatitude
// then answers latitude 0 and non-polar.
struct AdrgState {
  int zone = 0;
};

AdrgState& state() {
  static AdrgState adrg;
  return adrg;
}

/// The records of an ISO 8211 file, each reached through the length of the one before.
class RecordReader {
 public:
  explicit RecordReader(File& file) : file_(file) {}

  /// The field area of the next record; nothing when the leader or the record is cut short.
  std::optional<std::string> next() {
    std::array<char, leader_bytes> leader{};
    if (file_.read_at(at_, leader) != File::Read::ok) return std::nullopt;
    const auto view = std::string_view(leader.data(), leader.size());
    const auto length = parse_int64(view.substr(0, 5));
    const auto base = parse_int64(view.substr(12, 5));
    // With base no greater than length, the subtraction below cannot go negative. A length of at
    // least 24 makes every successful call move forward.
    if (!length || !base || *length < std::int64_t(leader_bytes) ||
        *base < std::int64_t(leader_bytes) || *base > *length) {
      return std::nullopt;
    }
    // A record of length 500 with base 100 gives an area of 400 bytes, read from 100 bytes past
    // the record's start; the next record begins at 500. Field positions elsewhere count from the
    // start of this area, not of the record.
    std::string area(std::size_t(*length - *base), '\0');
    if (file_.read_at(at_ + std::uint64_t(*base), area) != File::Read::ok) return std::nullopt;
    at_ += std::uint64_t(*length);
    return area;
  }

  // Reads the skipped records in full, so one that is cut short is noticed here too.
  bool skip(int count) {
    for (int at = 0; at < count; ++at) {
      if (!next()) return false;
    }
    return true;
  }

 private:
  File& file_;
  std::uint64_t at_ = 0;
};

/// Field text at a position of a field area; nothing when the area is shorter.
std::optional<std::string_view> field(std::string_view area, std::size_t from, std::size_t width) {
  // Without this check substr would shorten the field silently, or throw when it starts past the
  // end.
  if (from + width > area.size()) return std::nullopt;
  return area.substr(from, width);
}

// A numeric field is the number alone, with blanks around it: one that holds anything else is
// damage, never the number of its first digits or 0.
std::optional<std::int64_t> integer_at(std::string_view area, std::size_t from, std::size_t width) {
  const auto text = field(area, from, width);
  return text ? parse_int64(*text) : std::nullopt;
}

std::optional<double> real_at(std::string_view area, std::size_t from, std::size_t width) {
  const auto text = field(area, from, width);
  return text ? parse_double(*text) : std::nullopt;
}

/// Packed degrees, minutes and seconds, in degrees.
std::optional<double> degrees_at(std::string_view area, std::size_t from, std::size_t width) {
  const auto packed = real_at(area, from, width);
  if (!packed) return std::nullopt;
  // DMSRAD gives radians, and the placement below works in degrees.
  return project::DMSRAD(*packed) * 180 / std::numbers::pi;
}

bool same_name(std::string_view a, std::string_view b) { return nitf::same_letters(a, b); }

/// The last component of a path.
std::string_view file_name(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

/// The path without its last `cut` characters plus `lower`, else plus `upper`; nothing for a
/// shorter path or when neither opens.
std::optional<File> companion(std::string_view path, std::size_t cut, std::string_view lower,
                              std::string_view upper) {
  // The cut counts characters from the end: "ABCDEF01.IMG" cut by 6 leaves "ABCDEF", to which
  // "01.gen" is added. A cut of 12 removes a whole name of eight characters, dot and extension,
  // and keeps the directory with its slash.
  if (path.size() < cut) return std::nullopt;
  const auto stem = std::string(path.substr(0, path.size() - cut));
  for (const auto ending : {lower, upper}) {
    if (auto file = File::open(stem + std::string(ending), File::Mode::read)) {
      return std::move(*file);
    }
  }
  return std::nullopt;
}

std::optional<File> general_file(std::string_view path) {
  auto file = companion(path, 6, "01.gen", "01.GEN");
  if (!file) INFORM("Can not open .GEN file");
  return file;
}

std::optional<File> source_file(std::string_view path) {
  // The legend lies in the directory whose eight-character name the ".SOU" file takes.
  if (path.size() >= 21) {
    // 21 is 8 for the directory, 1 for the slash and 12 for the file name: "ABCDEF01/ABCDEF01.L01"
    // leads to "ABCDEF01/ABCDEF01.sou".
    const auto directory = std::string(path.substr(path.size() - 21, 8));
    auto file = companion(path, 12, directory + ".sou", directory + ".SOU");
    if (file) return file;
  }
  INFORM("Can not open .GEN file");
  return std::nullopt;
}

/// Where the fields of an image's record lie.
struct RecordLayout {
  // Positions count from the start of the field area. The suffix completes the eight-character
  // name in the record, and also tells placed() whether it has an overview.
  std::size_t name, arv, brv, longitude, latitude, rows, columns, flag, map;
  std::string_view suffix;
};
constexpr RecordLayout overview_layout = {10, 20, 28, 36, 47, 82, 85, 117, 165, ".OVR"};
constexpr RecordLayout image_layout = {10, 136, 144, 152, 163, 262, 265, 297, 345, ".IMG"};

// Owns the text of the record; the layout points to one of the two constants above, which outlive
// it.
struct ImageRecord {
  std::string area;
  const RecordLayout* layout;
};

bool names_image(const ImageRecord& record, std::string_view path) {
  const auto name = field(record.area, record.layout->name, 8);
  return name &&
         same_name(std::string(*name) + std::string(record.layout->suffix), file_name(path));
}

/// The record of the image in its general-information file.
std::optional<ImageRecord> image_record(std::string_view path, AdrgKind kind) {
  auto file = general_file(path);
  if (!file) return std::nullopt;
  RecordReader records(*file);
  // The second record holds the number of image records, the third describes the overview, and the
  // image records follow. The third is read even for an ".IMG", because the reader reaches a
  // record only through those before it.
  const auto second = records.skip(1) ? records.next() : std::nullopt;
  const auto count = second ? integer_at(*second, 10, 2) : std::nullopt;
  auto overview = count ? records.next() : std::nullopt;
  if (!overview) return std::nullopt;
  if (kind == AdrgKind::ovr) {
    ImageRecord record{std::move(*overview), &overview_layout};
    if (!names_image(record, path)) {
      INFORM("No match in image .OVR data file");
      return std::nullopt;
    }
    return record;
  }
  for (std::int64_t at = 0; at < *count; ++at) {
    auto area = records.next();
    if (!area) return std::nullopt;
    ImageRecord record{std::move(*area), &image_layout};
    // Stored before the name is compared, so that on a match the state holds the zone of the
    // matching record. A zone that does not parse leaves the earlier value in place.
    if (const auto zone = integer_at(record.area, 128, 2)) state().zone = int(*zone);
    if (names_image(record, path)) return record;
  }
  return std::nullopt;
}

std::optional<AdrgGeneral> placed(const ImageRecord& record) {
  const auto& layout = *record.layout;
  const auto arv = integer_at(record.area, layout.arv, 8);
  const auto brv = integer_at(record.area, layout.brv, 8);
  const auto longitude = degrees_at(record.area, layout.longitude, 11);
  const auto latitude = degrees_at(record.area, layout.latitude, 10);
  const auto rows = integer_at(record.area, layout.rows, 3);
  const auto columns = integer_at(record.area, layout.columns, 3);
  const auto flag = field(record.area, layout.flag, 1);
  // Both counts are divisors of the pixel size below, so zero is refused along with missing
  // fields.
  if (!arv || !brv || !longitude || !latitude || !rows || !columns || !flag || *arv == 0 ||
      *brv == 0) {
    return std::nullopt;
  }
  AdrgGeneral general;
  general.tile_rows = std::int32_t(*rows);
  general.tile_columns = std::int32_t(*columns);
  general.tile_index = *flag == "Y";
  const double lambda = *longitude, phi = *latitude;
  // These are the polar values: metres on both axes, with brv as the pixel count for x as well.
  // The middle branch replaces both.
  double scale = polar_scale, x_pixels = double(*brv);
  // The distance from the pole is the degrees from it times polar_metres. At longitude 0 and
  // latitude 85 the corner is x = 0, y = -556088.9; the southern branch has y positive instead.
  if (phi > 80) {
    general.upper_left_x = std::sin(lambda * radians_per_degree) * (90 - phi) * polar_metres;
    general.upper_left_y = -std::cos(lambda * radians_per_degree) * (90 - phi) * polar_metres;
    // No zone is read from an overview's record, so the latitude supplies it here: 9 for the north
    // pole, 18 for the south.
    if (layout.suffix == ".OVR") state().zone = 9;
  } else if (phi >= -80) {
    // Away from the poles the corner is in arc seconds, and x takes its pixel size from arv while
    // y keeps brv.
    general.upper_left_x = lambda * 3600;
    general.upper_left_y = phi * 3600;
    scale = arc_second_scale;
    x_pixels = double(*arv);
  } else {
    general.upper_left_x = std::sin(lambda * radians_per_degree) * (phi + 90) * polar_metres;
    general.upper_left_y = std::cos(lambda * radians_per_degree) * (phi + 90) * polar_metres;
    if (layout.suffix == ".OVR") state().zone = 18;
  }
  const double pixel_columns = double(general.tile_columns) * tile_pixels;
  const double pixel_rows = double(general.tile_rows) * tile_pixels;
  // The corners belong to the first and last pixels, hence one step fewer than there are pixels.
  // With 2 tile columns, arv 1296000 and a left edge of 36000, the right edge is 36000 + 255 * 1 =
  // 36255.
  general.lower_right_x = general.upper_left_x + (pixel_columns - 1) * scale / x_pixels;
  general.lower_right_y = general.upper_left_y - (pixel_rows - 1) * scale / double(*brv);
  return general;
}

AdrgGeneral unplaced(std::int64_t rows, std::int64_t columns, bool tile_index) {
  // The initializer follows the member order of AdrgGeneral, columns before rows, the reverse of
  // the parameters.
  return {no_placement,          no_placement,       no_placement, no_placement,
          std::int32_t(columns), std::int32_t(rows), tile_index};
}

std::optional<AdrgGeneral> transmittal_general(std::string_view path) {
  auto file = companion(path, 12, "transh01.thf", "TRANSH01.THF");
  if (!file) {
    INFORM("Can not open .THF file");
    return std::nullopt;
  }
  RecordReader records(*file);
  // The tile counts are in the fourth record. The index flag is always false here, in step with
  // adrgReadLayout, which gives no map for this kind.
  const auto fourth = records.skip(3) ? records.next() : std::nullopt;
  const auto rows = fourth ? integer_at(*fourth, 726, 3) : std::nullopt;
  const auto columns = fourth ? integer_at(*fourth, 729, 3) : std::nullopt;
  if (!rows || !columns) return std::nullopt;
  return unplaced(*rows, *columns, false);
}

/// The source record of a legend image.
std::optional<std::string> legend_record(std::string_view path) {
  auto file = source_file(path);
  if (!file) return std::nullopt;
  RecordReader records(*file);
  const auto second = records.skip(1) ? records.next() : std::nullopt;
  const auto count = second ? integer_at(*second, 10, 2) : std::nullopt;
  if (!count) return std::nullopt;
  for (std::int64_t at = 0; at < *count; ++at) {
    auto area = records.next();
    if (!area) return std::nullopt;
    // The name here is 12 characters with its extension, so it is compared with the file name
    // directly, without a suffix.
    const auto name = field(*area, 63, 12);
    if (name && same_name(*name, file_name(path))) return area;
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint16_t>> tile_map(std::string_view area, std::size_t from,
                                                   std::int32_t rows, std::int32_t columns) {
  if (rows < 0 || columns < 0) return std::nullopt;
  const auto count = std::size_t(rows) * std::size_t(columns);
  // Each tile number takes five characters. Testing the start first keeps the unsigned subtraction
  // from wrapping, and dividing the space avoids multiplying the count. An area of 200 with the
  // map at 123 has room for 77 / 5 = 15 tiles, so 4 x 4 is refused.
  if (from > area.size() || count > (area.size() - from) / 5) return std::nullopt;
  std::vector<std::uint16_t> map(count);
  for (std::size_t at = 0; at < count; ++at) {
    const auto tile = parse_int(area.substr(from + at * 5, 5));
    // Five digits can reach 99999, more than the 16-bit result holds; one such number fails the
    // whole map.
    if (!tile || *tile < 0 || *tile > 0xFFFF) return std::nullopt;
    map[at] = static_cast<std::uint16_t>(*tile);
  }
  return map;
}

// In radians, for zones 1 to 9 in order; the last is the pole, pi / 2. Zones 10 to 18 use the same
// values negated.
constexpr std::array<double, 9> zone_latitudes = {
    0.40051672069074346, 0.7177984420407237, 0.9126082178192564,
    1.0528487426587028,  1.1535617150458284, 1.2236322323530107,
    1.2938527423834447,  1.3643734000014698, 1.5707963267948701};

}  // namespace

std::optional<AdrgKind> adrgFileKind(std::string_view path) {
  const auto ends = [&](std::string_view ending) {
    return path.size() >= ending.size() &&
           same_name(path.substr(path.size() - ending.size()), ending);
  };
  if (ends(".CPH")) return AdrgKind::cph;
  if (ends(".IMG")) return AdrgKind::img;
  if (ends(".OVR")) return AdrgKind::ovr;
  if (path.size() >= 4 && same_name(path.substr(path.size() - 4, 2), ".L")) {
    return AdrgKind::legend;
  }
  INFORM("Unable to identify image file %1%", path);
  return std::nullopt;
}

std::optional<AdrgGeneral> adrgReadGeneral(std::string_view path) {
  const auto kind = adrgFileKind(path);
  if (!kind) return std::nullopt;
  switch (*kind) {
    case AdrgKind::cph: return transmittal_general(path);
    case AdrgKind::legend: {
      const auto record = legend_record(path);
      const auto rows = record ? integer_at(*record, 40, 3) : std::nullopt;
      const auto columns = record ? integer_at(*record, 43, 3) : std::nullopt;
      const auto flag = record ? field(*record, 75, 1) : std::nullopt;
      if (!rows || !columns || !flag) return std::nullopt;
      return unplaced(*rows, *columns, *flag == "Y");
    }
    // Images and overviews share this path; image_record picks the layout by kind, and placed()
    // follows it.
    default: {
      const auto record = image_record(path, *kind);
      if (!record) return std::nullopt;
      return placed(*record);
    }
  }
}

std::optional<std::vector<std::uint16_t>> adrgReadLayout(std::string_view path, std::int32_t rows,
                                                         std::int32_t columns) {
  const auto kind = adrgFileKind(path);
  if (!kind) return std::nullopt;
  if (*kind == AdrgKind::cph) {
    INFORM("No TIM for .CPH file");
    return std::nullopt;
  }
  if (*kind == AdrgKind::legend) {
    const auto record = legend_record(path);
    // An empty map means no record was found, which includes a companion that did not open.
    // Nothing is returned when the record exists but its map is short or malformed, so callers
    // have to tell the two apart.
    if (!record) return std::vector<std::uint16_t>{};
    return tile_map(*record, 123, rows, columns);
  }
  const auto record = image_record(path, *kind);
  if (!record) return std::vector<std::uint16_t>{};
  return tile_map(record->area, record->layout->map, rows, columns);
}

AdrgZone adrgZoneLatitude() {
  const int zone = state().zone;
  AdrgZone answer;
  // Zone 3 gives entry 2, 0.9126, and zone 12 gives the same entry negated. Any number outside 1
  // to 18 keeps latitude 0.
  if (zone >= 1 && zone <= 9) answer.latitude = zone_latitudes[std::size_t(zone - 1)];
  if (zone >= 10 && zone <= 18) answer.latitude = -zone_latitudes[std::size_t(zone - 10)];
  answer.non_polar = zone != 9 && zone != 18;
  return answer;
}

std::optional<World> adrg_world(const AdrgGeneral& general) {
  const double columns = double(general.tile_columns) * tile_pixels - 1;
  const double rows = double(general.tile_rows) * tile_pixels - 1;
  // The values are pixel counts less one and serve as divisors, so this also rules out zero or
  // negative tile counts.
  if (columns < 1 || rows < 1) return std::nullopt;
  double width = general.lower_right_x - general.upper_left_x;
  // From 179 degrees east (644400) to 179 west (-644400) the difference is -1288800; adding a full
  // turn gives 7200, two degrees.
  if (width < 0) width += arc_second_scale;
  // The y step is negative because rows run down from the upper left corner. Corners from
  // unplaced() are all equal, so both steps come out as 0 and places_image refuses them.
  const World world{width / columns,
                    0,
                    0,
                    -(general.upper_left_y - general.lower_right_y) / rows,
                    general.upper_left_x,
                    general.upper_left_y};
  if (!places_image(world)) return std::nullopt;
  return world;
}

}  // namespace zor::raster
