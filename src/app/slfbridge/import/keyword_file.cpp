/*
 * Builds the keyword text by going through the rules of `header_keywords()` in their order, each
 * of which yields a line, several lines or nothing. Most values are cut by column from the
 * header's record or from the common part of the first feature, while the resolution and the
 * origin come from the values the import worked with. Readers tell values apart by position, which
 * is why gaps are filled with "#".
 */
#include "app/slfbridge/import/keyword_file.h"

#include <algorithm>
#include <ranges>

#include <fmt/format.h>

#include "app/slfbridge/format/header_keywords.h"

namespace zor::slf {
namespace {

using Values = std::vector<std::string_view>;

/// The line, unless no value is filled. An empty value before a filled one becomes the placeholder,
/// or the later values would be read into the wrong fields.
std::string line_of(std::string_view opening, Values values) {
  bool filled_follows = false;
  // Goes backwards because a gap matters only if something filled comes after it. The values "A",
  // " ", "C" give "A # C", while a blank at the end stays empty. A value that begins with "#" is
  // cut to "#" before a filled one and kept whole at the end.
  for (std::string_view& value : std::views::reverse(values)) {
    value = trim_right(value);
    if (filled_follows && (value.empty() || value.starts_with('#'))) value = "#";
    filled_follows = filled_follows || !value.empty();
  }
  return filled_follows ? fmt::format("{} {}\n", opening, fmt::join(values, " ")) : "";
}

std::string plain_line(const KeywordRule& rule, std::string_view record) {
  Values values;
  for (const ValueRule& value : rule.values)
    values.push_back(value.columns.of(record));
  // Needs a rule with at least one value, as `back()` has no meaning on an empty list.
  if (rule.keyword == "DSSG-SECURITY" && values.back().starts_with('#')) values.pop_back();
  const std::string line = line_of(rule.keyword, values);
  // This keyword gets its line even when no value is filled; others are left out then.
  return line.empty() && rule.keyword == "FEA-SECURITY" ? fmt::format("{}  \n", rule.keyword)
                                                        : line;
}

std::string data_set_line(std::string_view keyword, const Header& header) {
  if (is_blank(header[field::data_set_name])) return "";
  const std::string_view sheet = header[field::sheet];
  // One cut from the first overlay flag to the end of the data set name, so whatever lies between
  // them goes along unchanged.
  const std::string_view flags = header[{field::overlays.first, field::data_set_name.last}];
  // A sheet number that begins in its first column is told from the flags by its width.
  const std::string rest =
      sheet.starts_with(' ')
          ? fmt::format("{} {}", is_blank(sheet) ? "#" : trim(sheet), trim(flags))
          : fmt::format("{}{}", sheet, flags);
  // The series keeps its full width, blanks included, unless it is all blank. Only the end of the
  // line is trimmed.
  const std::string_view series = header[field::series];
  return fmt::format("{} {} {}\n", keyword, is_blank(series) ? "#" : series, trim_right(rest));
}

std::string match_lines(std::string_view keyword, const Header& header) {
  std::string lines;
  // A side with neither code nor date adds nothing, since `line_of` returns an empty text for it.
  for (std::size_t side = 0; side < side_letters.size(); ++side) {
    lines += line_of(fmt::format("{} {}", keyword, side_letters[side]),
                     {header[match_code_field(side)], header[match_date_field(side)]});
  }
  return lines;
}

std::string lines_of(const KeywordRule& rule, const Header& header, std::string_view common_part) {
  const Point origin = header.lattice.origin();
  switch (rule.form) {
    case LineForm::data_set: return data_set_line(rule.keyword, header);
    case LineForm::match: return match_lines(rule.keyword, header);
    // Takes the resolution in use, so a record that states 0 gives back the product's usual value.
    // It has six decimals: 0.1 becomes "0.100000".
    case LineForm::resolution: return fmt::format("{} {:f}\n", rule.keyword, header.resolution);
    case LineForm::origin:
      return line_of(rule.keyword,
                     {origin_text(origin.y, latitude), origin_text(origin.x, longitude)});
    case LineForm::plain:
    case LineForm::handling: break;
  }
  // The columns of a rule count within the text it belongs to, so the wrong source would yield
  // other fields without any error.
  return plain_line(rule,
                    rule.destination == Destination::common_part ? common_part : header.record);
}

}  // namespace

std::string keyword_text(const Header& header, std::string_view common_part) {
  std::string text;
  for (const KeywordRule& rule : header_keywords()) {
    // Rules for the project name have no place in this file and are passed over.
    if (rule.destination != Destination::project_name) text += lines_of(rule, header, common_part);
  }
  return text;
}

}  // namespace zor::slf
