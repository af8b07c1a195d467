// CIB and CADRG frames: NITF 2.0 files that carry the sections of the Raster Product Format. The
// file header's user-defined data holds the "RPFHDR" record, image subheader 0's the "RPFIMG"
// record with the location, coverage, colour and image description sections, and the location
// records lead to the compression tables, the mask subsection and the display parameters. A
// frame's rows are 1536 pixels of 6 x 6 subframes, stored as 12-bit codes that stand for 4 x 4
// pixels through the compression tables; the pixels index colour table 0.
//
//   RpfFrame frame;
//   if (rpfOpenFrame(nitf, RpfKind::cadrg, frame) != Status::ok) return Status::failed;
//   if (rpfReadRowColour(nitf, frame, row, {{0, 1, 2}, 3}, planes) != Status::ok) ...
//
// Every count, offset, code and colour index is checked against its table and the file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "raster/nitf/file_header.h"

namespace zor::raster {

enum class RpfKind : int { cib = 1, cadrg = 2 };

inline constexpr int rpf_subframes = 6;
inline constexpr int rpf_subframe_pixels = 256;
inline constexpr int rpf_frame_pixels = rpf_subframes * rpf_subframe_pixels;
/// The value of a mask entry for a subframe that is not present.
inline constexpr std::uint32_t rpf_absent = 0xFFFFFFFF;

struct RpfHeaderSection {
  bool present = true;
  std::string section_length, file_name, update_indicator, standard_number, standard_date,
      classification, country_code, release_marking, location_section;
};

struct RpfLocation {
  std::uint16_t id = 0;
  std::uint32_t length = 0;
  std::uint32_t location = 0;
};

struct RpfCoverage {
  double nw_lat = 0, nw_lon = 0, sw_lat = 0, sw_lon = 0, ne_lat = 0, ne_lon = 0, se_lat = 0,
         se_lon = 0, ns_resolution = 0, ew_resolution = 0, lat_interval = 0, lon_interval = 0;
};

struct RpfLookupTable {
  std::uint16_t id = 0;
  std::uint32_t records = 0;
  std::uint16_t values_per_record = 0;
  std::uint16_t value_bits = 0;
  std::uint32_t offset = 0;
  /// records x values per record bytes of 8-bit values.
  std::string values;
};

struct RpfColourTable {
  std::uint16_t id = 0;
  std::uint32_t records = 0;
  std::uint8_t element_length = 0;
  std::uint16_t histogram_length = 0;
  std::uint32_t colour_offset = 0;
  std::uint32_t histogram_offset = 0;
  std::string colours;
  std::string histogram;
};

struct RpfConverter {
  std::uint16_t id = 0;
  std::uint32_t records = 0;
  std::uint32_t table_offset = 0, source_offset = 0, target_offset = 0;
  std::vector<std::uint32_t> values;
};

struct RpfImageDescription {
  std::uint16_t spectral_groups = 0, subframe_tables = 0, band_tables = 0, band_lines = 0,
                subframes_across = 0, subframes_down = 0;
  std::uint32_t columns = 0, rows = 0, subframe_mask_offset = 0, transparency_mask_offset = 0;
};

struct RpfMask {
  std::uint16_t subframe_record_length = 0, transparency_record_length = 0,
                transparent_code_bits = 0;
  std::uint8_t transparent_code = 0;
  /// [spectral group][subframe row][subframe column], north to south and west to east.
  std::vector<std::uint32_t> subframe_mask;
  std::vector<std::uint32_t> transparency_mask;
};

struct RpfDisplay {
  std::uint32_t rows = 0;
  std::uint32_t codes_per_row = 0;
  std::uint8_t code_bits = 0;
};

struct RpfFrame {
  RpfKind kind = RpfKind::cadrg;
  RpfHeaderSection header;
  std::uint16_t location_length = 0;
  std::uint32_t location_table_offset = 0;
  std::uint16_t location_record_length = 0;
  std::uint32_t aggregate_length = 0;
  std::vector<RpfLocation> locations;
  RpfCoverage coverage;
  std::uint16_t algorithm = 1;
  std::uint16_t parameter_records = 0;
  std::uint32_t lookup_table_offset = 0;
  std::uint16_t lookup_record_length = 0;
  std::vector<RpfLookupTable> lookup;
  std::string external_colour_file;
  std::uint32_t colour_table_offset = 0;
  std::uint16_t colour_record_length = 0;
  std::vector<RpfColourTable> colours;
  std::uint32_t converter_table_offset = 0;
  std::uint16_t converter_offset_length = 0;
  std::uint16_t converter_record_length = 0;
  std::vector<RpfConverter> converters;
  RpfImageDescription description;
  RpfMask mask;
  RpfDisplay display;

  /// The component location of the last location record of `id`.
  [[nodiscard]] std::optional<std::uint32_t> location_of(std::uint16_t id) const;
};

/// The frame as a reset leaves it; a CIB frame's image description preset to one group of 36
/// subframes of 256 x 256 in 6 x 6.
[[nodiscard]] RpfFrame rpfResetFrame(RpfKind kind);

/// Reads the frame's sections. Fails for a missing or malformed "RPFHDR" or "RPFIMG" record,
/// location lengths that do not add up, a missing compression section, or anything that claims
/// more than its record or the file holds. The mask and display sections are read when there.
[[nodiscard]] Status rpfOpenFrame(NitfFile& nitf, RpfKind kind, RpfFrame& frame);
void rpfReleaseFrame(RpfFrame& frame);

/// Which byte of a colour record each plane delivers.
struct RpfBands {
  std::array<int, 3> bands{0, 1, 2};
  int count = 1;
};

/// The 64 codes of the code row of frame row `row` (0 to 1535) in subframe `subframe` (0 to 35).
[[nodiscard]] Status rpfReadCodeRow(NitfFile& nitf, const RpfFrame& frame, int subframe, int row,
                                    std::span<std::uint16_t, 64> codes);
/// A CADRG row as `bands.count` planes of 1536 bytes.
[[nodiscard]] Status rpfReadRowColour(NitfFile& nitf, const RpfFrame& frame, int row,
                                      const RpfBands& bands, std::span<std::uint8_t> out);
/// A CIB row as one plane of 1536 bytes.
[[nodiscard]] Status rpfReadRowGrey(NitfFile& nitf, const RpfFrame& frame, int row,
                                    std::span<std::uint8_t> out);

}  // namespace zor::raster
