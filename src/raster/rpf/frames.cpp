/*
 * Fills an RpfFrame from a NITF file and answers lookups in its location records. rpfOpenFrame
 * takes the header record from the file header's user-defined data and the image sections from the
 * first image subheader, then follows the location records to the compression tables, the mask and
 * the display parameters. The parsers read big-endian data front to back, so the order of their
 * calls and fields is the order of the bytes. A flaw in a required part fails the open, while the
 * mask and display parts may be missing. What is kept is copied into the frame, which does not
 * depend on the subheader afterwards.
 */
#include "raster/rpf/frames.h"

#include <bit>
#include <cmath>

#include "raster/nitf/fields.h"
#include "raster/nitf/subheaders.h"
#include "support/bytes.h"

namespace zor::raster {

namespace {

// Ids to look for in the location records. Only the compression id must be there for a frame to
// open; without one of the others, the matching part of RpfFrame keeps its defaults.
constexpr std::uint16_t coverage_id = 130;
constexpr std::uint16_t compression_id = 131;
constexpr std::uint16_t display_id = 137;
constexpr std::uint16_t mask_id = 138;
// Length of the header record after its tag and digits: one leading byte that must be 0, plus
// fields of 2 + 12 + 1 + 15 + 8 + 1 + 2 + 2 + 4 = 47 bytes.
constexpr std::size_t header_record_length = 48;

/// Reads "TAG" and its five-digit length at the start of `data`.
bool read_tag(ByteReader& in, std::string_view tag, std::int64_t& length) {
  if (in.bytes(tag.size()) != tag) return false;
  const auto digits = in.bytes(5);
  if (digits.size() != 5) return false;
  length = nitf::decimal_value(digits);
  return true;
}

// Splits the fixed-length record into strings. The fields stay the raw bytes of the record;
// nothing here turns them into numbers.
bool read_header_section(std::string_view data, RpfHeaderSection& header) {
  ByteReader in(data, std::endian::big);
  std::int64_t length = 0;
  if (!read_tag(in, "RPFHDR", length) || length != std::int64_t(header_record_length)) {
    return false;
  }
  if (in.read<std::uint8_t>() != 0) return false;
  // The list follows the byte order of the record, so moving an entry would put bytes into the
  // wrong members.
  for (auto [member, width] :
       std::initializer_list<std::pair<std::string*, std::size_t>>{{&header.section_length, 2},
                                                                   {&header.file_name, 12},
                                                                   {&header.update_indicator, 1},
                                                                   {&header.standard_number, 15},
                                                                   {&header.standard_date, 8},
                                                                   {&header.classification, 1},
                                                                   {&header.country_code, 2},
                                                                   {&header.release_marking, 2},
                                                                   {&header.location_section, 4}}) {
    *member = in.bytes(width);
  }
  return in.ok();
}

// Reads the location section and checks it twice: the record count against the bytes left before a
// record is stored, and the sum of the component lengths against the aggregate length. Two
// components of 100 and 250 bytes need an aggregate of 350.
bool read_locations(ByteReader& in, RpfFrame& frame) {
  frame.location_length = in.read<std::uint16_t>();
  frame.location_table_offset = in.read<std::uint32_t>();
  const auto count = in.read<std::uint16_t>();
  frame.location_record_length = in.read<std::uint16_t>();
  frame.aggregate_length = in.read<std::uint32_t>();
  if (!in.holds(count, 10)) return false;
  // Summed in 64 bits, since up to 65535 lengths of 32 bits could wrap a 32-bit sum round to a
  // matching aggregate.
  std::uint64_t total = 0;
  for (std::uint16_t at = 0; at < count; ++at) {
    // Braces fix the evaluation from left to right; as arguments of an ordinary call the three
    // reads could run in another order and mix up the fields. The three fields make the 10 bytes
    // tested above.
    RpfLocation record{in.read<std::uint16_t>(), in.read<std::uint32_t>(),
                       in.read<std::uint32_t>()};
    total += record.length;
    frame.locations.push_back(record);
  }
  return in.ok() && total == frame.aggregate_length;
}

/// False when a corner, resolution or interval is not finite: the frame lies nowhere.
bool read_coverage(ByteReader& in, RpfCoverage& coverage) {
  bool finite = true;
  for (double* value :
       {&coverage.nw_lat, &coverage.nw_lon, &coverage.sw_lat, &coverage.sw_lon, &coverage.ne_lat,
        &coverage.ne_lon, &coverage.se_lat, &coverage.se_lon, &coverage.ns_resolution,
        &coverage.ew_resolution, &coverage.lat_interval, &coverage.lon_interval}) {
    *value = in.read<double>();
    finite = finite && std::isfinite(*value);
  }
  return finite;
}

/// `count` bytes as a text; nothing when the input holds fewer.
std::optional<std::string> take(ByteReader& in, std::uint64_t count) {
  // Tested before the string is made, so that a huge count in the file does not lead to a huge
  // allocation. The largest product a caller passes stays below 2^61, which the signed type holds.
  if (!in.holds(std::int64_t(count), 1)) return std::nullopt;
  return std::string(in.bytes(std::size_t(count)));
}

// Reads the colour section in passes that mirror its layout: the headers of the tables, their
// colour bytes, their histograms, then the converters in the same way. The offsets are stored but
// not followed, so the data must lie back to back in table order.
bool read_colours(ByteReader& in, RpfFrame& frame) {
  const auto tables = in.read<std::uint8_t>();
  const auto converters = in.read<std::uint8_t>();
  frame.external_colour_file = in.bytes(12);
  frame.colour_table_offset = in.read<std::uint32_t>();
  frame.colour_record_length = in.read<std::uint16_t>();
  for (int at = 0; at < tables; ++at) {
    RpfColourTable table;
    table.id = in.read<std::uint16_t>();
    table.records = in.read<std::uint32_t>();
    table.element_length = in.read<std::uint8_t>();
    table.histogram_length = in.read<std::uint16_t>();
    table.colour_offset = in.read<std::uint32_t>();
    table.histogram_offset = in.read<std::uint32_t>();
    frame.colours.push_back(table);
  }
  for (auto& table : frame.colours) {
    // Widened to 64 bits before multiplying, as the product can exceed 32 bits. A table of 216
    // records of 4 bytes takes 864 bytes.
    const auto colours = take(in, std::uint64_t(table.records) * table.element_length);
    if (!colours) return false;
    table.colours = *colours;
  }
  for (auto& table : frame.colours) {
    const auto histogram = take(in, std::uint64_t(table.records) * table.histogram_length);
    if (!histogram) return false;
    table.histogram = *histogram;
  }
  frame.converter_table_offset = in.read<std::uint32_t>();
  frame.converter_offset_length = in.read<std::uint16_t>();
  frame.converter_record_length = in.read<std::uint16_t>();
  for (int at = 0; at < converters; ++at) {
    RpfConverter converter;
    converter.id = in.read<std::uint16_t>();
    converter.records = in.read<std::uint32_t>();
    converter.table_offset = in.read<std::uint32_t>();
    converter.source_offset = in.read<std::uint32_t>();
    converter.target_offset = in.read<std::uint32_t>();
    frame.converters.push_back(converter);
  }
  for (auto& converter : frame.converters) {
    // The count comes from the file, so it is held against the bytes left before the resize
    // allocates for it.
    if (!in.holds(converter.records, 4)) return false;
    converter.values.resize(converter.records);
    for (auto& value : converter.values)
      value = in.read<std::uint32_t>();
  }
  return in.ok();
}

// Takes six 16-bit and then four 32-bit numbers, 28 bytes in all. A short input is not reported
// here; the caller asks the reader afterwards.
void read_description(ByteReader& in, RpfImageDescription& description) {
  for (std::uint16_t* value :
       {&description.spectral_groups, &description.subframe_tables, &description.band_tables,
        &description.band_lines, &description.subframes_across, &description.subframes_down}) {
    *value = in.read<std::uint16_t>();
  }
  for (std::uint32_t* value :
       {&description.columns, &description.rows, &description.subframe_mask_offset,
        &description.transparency_mask_offset}) {
    *value = in.read<std::uint32_t>();
  }
}

// Gives a CIB frame its fixed geometry and keeps only the two mask offsets of what was read.
// has_frame_geometry therefore holds for a CIB frame whatever geometry its file states.
RpfImageDescription cib_description(const RpfImageDescription& read) {
  return {1, 36, 1, 1, 6, 6, 256, 256, read.subframe_mask_offset, read.transparency_mask_offset};
}

// Reads the sections of the image record one after the other. The locations come first because
// they tell whether a coverage section follows; passing over one that is there would make the
// colour fields start inside it.
bool read_image_sections(std::string_view data, RpfFrame& frame) {
  ByteReader in(data, std::endian::big);
  std::int64_t length = 0;
  if (!read_tag(in, "RPFIMG", length) || !read_locations(in, frame)) return false;
  if (frame.location_of(coverage_id) && !read_coverage(in, frame.coverage)) return false;
  if (!read_colours(in, frame)) return false;
  RpfImageDescription description;
  read_description(in, description);
  frame.description = frame.kind == RpfKind::cib ? cib_description(description) : description;
  return in.ok();
}

/// The bytes from `offset` to the end of the file, at most `limit` of them.
std::optional<std::string> file_bytes(File& file, std::uint64_t offset, std::uint64_t limit) {
  // Refused before the unsigned subtraction below, which would wrap. Near the end of the file the
  // result is shorter than `limit`, so callers check what they got.
  if (offset > file.size()) return std::nullopt;
  std::string bytes(std::size_t(std::min(limit, file.size() - offset)), '\0');
  if (file.read_at(offset, bytes) != File::Read::ok) return std::nullopt;
  return bytes;
}

/// Sections outside the user-defined data are read in one piece of at most this much.
constexpr std::uint64_t section_limit = 16 * 1024 * 1024;

// Reads the tables that turn codes into pixels; no row can be expanded without them, so a failure
// here fails the open. The table headers come first and the values follow back to back.
bool read_compression(File& file, RpfFrame& frame) {
  const auto at = frame.location_of(compression_id);
  if (!at) return false;
  const auto bytes = file_bytes(file, *at, section_limit);
  if (!bytes) return false;
  ByteReader in(*bytes, std::endian::big);
  frame.algorithm = in.read<std::uint16_t>();
  const auto tables = in.read<std::uint16_t>();
  frame.parameter_records = in.read<std::uint16_t>();
  frame.lookup_table_offset = in.read<std::uint32_t>();
  frame.lookup_record_length = in.read<std::uint16_t>();
  // A table header takes 2 + 4 + 2 + 2 + 4 = 14 bytes.
  if (!in.holds(tables, 14)) return false;
  for (std::uint16_t k = 0; k < tables; ++k) {
    RpfLookupTable table;
    table.id = in.read<std::uint16_t>();
    table.records = in.read<std::uint32_t>();
    table.values_per_record = in.read<std::uint16_t>();
    table.value_bits = in.read<std::uint16_t>();
    table.offset = in.read<std::uint32_t>();
    frame.lookup.push_back(table);
  }
  for (auto& table : frame.lookup) {
    // Counts whole bytes per value, so 4096 records of 4 values of 8 bits take 16384 bytes. The
    // row reader refuses tables of another value width.
    const auto values =
        take(in, std::uint64_t(table.records) * table.values_per_record * (table.value_bits / 8u));
    if (!values) return false;
    table.values = *values;
  }
  return in.ok();
}

// Reads the optional mask section; a shortfall merely ends the reading. With no subframe table
// stored, the row reader places a subframe by its number: subframe 7 starts 7 * 6144 = 43008 bytes
// into the spatial data.
void read_mask(File& file, RpfFrame& frame) {
  const auto at = frame.location_of(mask_id);
  if (!at) return;
  const auto bytes = file_bytes(file, *at, section_limit);
  if (!bytes) return;
  ByteReader in(*bytes, std::endian::big);
  auto& mask = frame.mask;
  mask.subframe_record_length = in.read<std::uint16_t>();
  mask.transparency_record_length = in.read<std::uint16_t>();
  mask.transparent_code_bits = in.read<std::uint16_t>();
  if (mask.transparent_code_bits != 0 && mask.transparent_code_bits != 8) return;
  if (mask.transparent_code_bits == 8) mask.transparent_code = in.read<std::uint8_t>();
  const auto& description = frame.description;
  // rpfOpenFrame has checked the geometry by now, so this is 36 entries, or 144 bytes, for each
  // spectral group. The 64-bit first factor keeps the product from overflowing int.
  const std::int64_t entries = std::int64_t{description.spectral_groups} *
                               description.subframes_down * description.subframes_across;
  const auto read_table = [&](std::vector<std::uint32_t>& table) {
    if (!in.holds(entries, 4)) return false;
    table.resize(std::size_t(entries));
    for (auto& entry : table)
      entry = in.read<std::uint32_t>();
    return true;
  };
  // The transparency table lies behind the subframe table, so if the first cannot be read the
  // second is not tried.
  if (mask.subframe_record_length != 0 && !read_table(mask.subframe_mask)) return;
  if (mask.transparency_record_length != 0) static_cast<void>(read_table(mask.transparency_mask));
}

// Reads the optional display parameters of 4 + 4 + 1 = 9 bytes; with fewer, the defaults stay.
void read_display(File& file, RpfFrame& frame) {
  const auto at = frame.location_of(display_id);
  if (!at) return;
  const auto bytes = file_bytes(file, *at, 9);
  if (!bytes || bytes->size() < 9) return;
  ByteReader in(*bytes, std::endian::big);
  frame.display = {in.read<std::uint32_t>(), in.read<std::uint32_t>(), in.read<std::uint8_t>()};
}

/// A frame of 6 x 6 subframes of 256 x 256 pixels: the only geometry the rows are read in.
bool has_frame_geometry(const RpfImageDescription& description) {
  return description.subframes_across == rpf_subframes &&
         description.subframes_down == rpf_subframes &&
         description.columns == std::uint32_t(rpf_subframe_pixels) &&
         description.rows == std::uint32_t(rpf_subframe_pixels);
}

}  // namespace

std::optional<std::uint32_t> RpfFrame::location_of(std::uint16_t id) const {
  std::optional<std::uint32_t> found;
  // There is no early exit, so a later duplicate wins: records of one id at 500 and then 900 give
  // 900.
  for (const auto& record : locations) {
    if (record.id == id) found = record.location;
  }
  return found;
}

RpfFrame rpfResetFrame(RpfKind kind) {
  RpfFrame frame;
  frame.kind = kind;
  if (kind == RpfKind::cib) frame.description = cib_description({});
  return frame;
}

// The steps depend on this order: the location records must be known before read_compression looks
// up its section, and the geometry must be checked before read_mask sizes its tables. Earlier
// content of `frame` is dropped even when the open fails.
Status rpfOpenFrame(NitfFile& nitf, RpfKind kind, RpfFrame& frame) {
  frame = rpfResetFrame(kind);
  if (!nitf.file || !read_header_section(nitf.header.udhd, frame.header)) return Status::failed;
  NitfImageSubheader image;
  if (nitfReadImageSubheader(0, nitf, image) != Status::ok ||
      !read_image_sections(image.udid, frame) || !has_frame_geometry(frame.description) ||
      !read_compression(*nitf.file, frame)) {
    // The steps above may have filled some tables already, so a half-read frame is reset.
    rpfReleaseFrame(frame);
    return Status::failed;
  }
  read_mask(*nitf.file, frame);
  read_display(*nitf.file, frame);
  return Status::ok;
}

// The kind is read before the assignment and so survives: a released CIB frame still has its
// preset description.
void rpfReleaseFrame(RpfFrame& frame) { frame = rpfResetFrame(frame.kind); }

}  // namespace zor::raster
