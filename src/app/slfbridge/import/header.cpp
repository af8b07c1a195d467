/*
 * Turns the start of a new stream into a checked `Header`. `slf_read_header` first lays the record
 * out as one text in fixed columns, and the fields are cut from that text rather than from the
 * stream. The resolution and the angles are judged before the lattice is made of them, and the
 * counts follow. The stream only moves forward, so each section has to be consumed at its exact
 * width, wanted or not, for the next to be read from the right place.
 */
#include "app/slfbridge/import/header.h"

#include <algorithm>
#include <array>

namespace zor::slf {
namespace {

constexpr std::size_t section_tag_width = 4;

/// A control character in the texts of the record is damage, which would go on into the header
/// file or shift the sections that follow.
void check_characters(std::string_view text, std::size_t first_column) {
  // The offset found counts from 0 and `first_column` from 1, so damage in the first character of
  // `text` is reported as `first_column` itself.
  if (const auto at = control_character_in(text)) {
    fail_stream("Column %1% of the DSI record holds the byte %2%, which no text has",
                first_column + *at, byte_text(text[*at]));
  }
}

std::string read_record(Stream& in) {
  constexpr std::size_t frame_length = width::tag + width::sequence_number;
  constexpr std::size_t closing_section_length = 54;
  std::size_t column = frame_length + 1;
  const auto read_text = [&](std::size_t count) {
    const std::string_view text = slf_read_chars(in, count);
    check_characters(text, column);
    column += count;
    return text;
  };
  // The tag and the sequence number are not read here. Blanks hold their place, so that a field's
  // columns cut the same text from `record` as they name in the file.
  std::string record(frame_length, ' ');
  record += read_text(field::map_section_tag.last - frame_length);
  if (field::map_section_tag.of(record) == map_section_tag) {
    record += read_text(field::map_section.width());
  }
  // Without a map section this fills its columns with blanks, and the history section still lands
  // where its fields expect it. `column` counts only what was read, so a complaint about such a
  // file names the column in the file, not the one in `record`.
  record.resize(field::map_section.last, ' ');
  record += read_text(field::history_section.width());
  // Read only to move the stream on: these characters are neither checked nor kept.
  slf_read_chars(in, closing_section_length);
  return record;
}

/// A count of the header, read leniently as its format allows: blanks around an integer.
std::int64_t count_in(const Header& header, std::string_view name, Columns columns) {
  std::string_view text = trim(header[columns]);
  // The sign is dropped for the digit test alone, and the conversion below gets the whole field. "
  // 12 " passes and "1 2" fails on its inner blank. An all-blank field passes too, since `all_of`
  // holds for an empty text.
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  if (!std::ranges::all_of(text, is_digit)) {
    fail_stream("The DSI record's %1% <%2%> is no count", name, header[columns]);
  }
  return lenient_integer(header[columns]);
}

double resolution_of(const Header& header) {
  constexpr double coarsest = 99'999;
  const std::optional<double> read = finite_real(header[field::resolution]);
  // A field that is no finite number becomes -1, so that one range test turns away unreadable and
  // negative values alike. Zero passes it and means that the product type decides.
  const double stated = read.value_or(-1);
  if (stated < 0 || stated > coarsest) {
    fail_stream("WARNING: horizontal resolution units is %1%. Cannot process data",
                trim(header[field::resolution]));
  }
  if (stated > 0) return stated;
  const auto usual = resolution_of_product(header[field::product]);
  if (!usual) {
    fail_stream(
        "WARNING: unknown product type and horizontal resolution units is 0. Cannot process data");
  }
  INFORM("WARNING: horizontal resolution units is 0 - setting to %1% for %2%", Decimals{*usual, 3},
         header[field::product]);
  return *usual;
}

std::size_t read_list_length(Stream& in, std::size_t width) {
  // The length goes through `checked_count` before a caller multiplies it by the size of an entry.
  return checked_count(lenient_integer(slf_read_chars(in, width)));
}

/// A data set in another coordinate system carries registration points and accuracy outlines,
/// which have no place in a coverage.
void pass_over_lists(Stream& in) {
  constexpr std::size_t list_length_width = 3;
  constexpr std::size_t registration_length = 64;
  constexpr std::size_t accuracies_length = 16;
  constexpr std::size_t outline_length_width = 2;
  constexpr std::size_t position_length = 19;
  // The lists are walked only for their lengths. A registration length of 2 passes over 128
  // characters. Each outline then has its own length after its accuracies, so one of 5 positions
  // takes 16 + 2 + 95 characters, and the outlines cannot be skipped in one step.
  slf_read_chars(in, section_tag_width);
  slf_read_chars(in, read_list_length(in, list_length_width) * registration_length);
  slf_read_chars(in, section_tag_width);
  for (std::size_t left = read_list_length(in, list_length_width); left > 0; --left) {
    slf_read_chars(in, accuracies_length);
    slf_read_chars(in, read_list_length(in, outline_length_width) * position_length);
  }
}

struct AngleField {
  std::string_view name;
  Columns columns;
  Axis axis;
};

/// Read leniently, a damaged origin or corner would move every point or tic without a word.
void check_angles(const Header& header) {
  constexpr auto fields = std::to_array<AngleField>({
      {"origin latitude", field::origin_latitude, latitude},
      {"origin longitude", field::origin_longitude, longitude},
      {"south latitude", field::south, latitude},
      {"west longitude", field::west, longitude},
      {"north latitude", field::north, latitude},
      {"east longitude", field::east, longitude},
  });
  for (const auto& [name, columns, axis] : fields) {
    if (!is_angle(header[columns], axis)) {
      fail_stream("The DSI record's %1% <%2%> is no angle of the form %3%", name, header[columns],
                  axis.form);
    }
  }
}

}  // namespace

std::vector<Theme> Header::themes() const {
  const std::string_view flags = (*this)[field::overlays];
  std::vector<Theme> flagged;
  // A flag counts only when it is the letter of its own position. `Theme` starts at 1, so the
  // third position gives theme 3, and the result is in the order of `theme_letters`.
  for (std::size_t i = 0; i < theme_letters.size(); ++i) {
    if (flags[i] == theme_letters[i]) flagged.push_back(static_cast<Theme>(i + 1));
  }
  return flagged;
}

Box Header::corners() const {
  const Header& header = *this;
  // West, south, east, north: `write_tics` unpacks the box in this order.
  return {degrees_of(header[field::west], longitude), degrees_of(header[field::south], latitude),
          degrees_of(header[field::east], longitude), degrees_of(header[field::north], latitude)};
}

Header slf_read_header(Stream& in) {
  Header header{read_record(in)};
  header.resolution = resolution_of(header);
  check_angles(header);
  // Needs the positive resolution from `resolution_of` and origin fields that `check_angles` has
  // passed, so both calls stay above.
  header.lattice = Lattice({degrees_of(header[field::origin_longitude], longitude),
                            degrees_of(header[field::origin_latitude], latitude)},
                           header.resolution);
  const auto count = [&](std::string_view name, Columns field) {
    return static_cast<std::int64_t>(checked_count(count_in(header, name, field)));
  };
  header.feature_count = count("feature count", field::feature_count);
  // The segment count alone does without `checked_count`; `read_map` turns away a value below 1
  // before it reads any segment.
  header.counts = {count("point feature count", field::point_count),
                   count("line feature count", field::line_count),
                   count("area feature count", field::area_count),
                   count_in(header, "segment count", field::segment_count)};
  if (header[field::coordinate_system] != geographic_system) {
    WARN("Coordinate system <%1%> not supported.  The coordinates are taken as geographic",
         header[field::coordinate_system]);
    pass_over_lists(in);
  }
  // The lists of another coordinate system must have been passed over by now, as this skips what
  // is left of the header's blocks up to the first segment.
  slf_skip_blocks(in, header_tag);
  return header;
}

}  // namespace zor::slf
