/*
 * Finds and parses the text files that describe a GRASS raster: its cell header, its reclass table
 * and its value range. Paths are built by grsPath from one root shared by the whole process, so
 * grsSetBase, or grsReadCellHeaderPath which calls it, has to come before any lookup. A header is
 * parsed in two passes, projection and zone first because the coordinates are scanned according to
 * the projection, and the region is adjusted last. Reclass headers hold no region of their own;
 * grsReadCellHeader follows them to the raster they name, while grsReadReclass returns their
 * table.
 */
#include "raster/grass/cell_headers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "platform/vkbase/paths.h"
#include "raster/grass/text_fields.h"
#include "raster/library/messages.h"
#include "support/file.h"

namespace zor::raster {

namespace {

using grass::is_space;
using grass::lines_of;
using grass::skip_space;

struct GrassDatabase {
  std::string root;
};

// The one root that grsSetBase writes and grsPath reads. Setting it again redirects every later
// lookup, also for rasters named earlier.
GrassDatabase& database() {
  static GrassDatabase state;
  return state;
}

/// The longest element file read: headers, tables and ranges are far smaller.
constexpr std::size_t element_file_limit = 16 * 1024 * 1024;

// An unusable path, a file that gives no text and one over the limit all give nothing, so callers
// report them alike.
std::optional<std::string> read_element(std::string_view element, std::string_view name,
                                        std::string_view mapset) {
  const auto path = grsPath(element, name, mapset);
  if (!path) return std::nullopt;
  auto text = read_whole_file(*path);
  if (text && text->size() > element_file_limit) return std::nullopt;
  return text;
}

/// An integer and nothing but blanks after it ("%d%1s").
std::optional<std::int32_t> whole_integer(std::string_view text) {
  // "12" and "12 " are read as 12; "12a" and "12 3" are refused because something other than
  // blanks is left.
  const auto read = grass::leading_number<std::int32_t>(text);
  if (!read || !skip_space(read->second).empty()) return std::nullopt;
  return read->first;
}

bool is_comment_or_blank(std::string_view line) {
  // Stripped first, so an indented '#' still starts a comment.
  const auto text = grsStrip(line);
  return text.empty() || text.front() == '#';
}

// Both views point into the line that was split and are valid only while its text lives.
struct KeyValue {
  std::string_view key;
  std::string_view value;
};

/// Key and value split at the first colon, both stripped ("%[^:]:%[^\n]").
std::optional<KeyValue> split_field(std::string_view line) {
  // Only the first colon separates, so "north: 45:30:15N" keeps "45:30:15N" whole as its value. A
  // line that starts with a colon has no key and is refused.
  const auto colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
  return KeyValue{grsStrip(line.substr(0, colon)), grsStrip(line.substr(colon + 1))};
}

/// The key before the first colon as it stands and the first word after it ("%[^:]:%s").
std::optional<KeyValue> split_word(std::string_view line) {
  const auto colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
  auto value = skip_space(line.substr(colon + 1));
  std::size_t end = 0;
  // The value ends at the first blank: "name: roads old" gives "roads". A line with nothing after
  // the colon is refused.
  while (end < value.size() && !is_space(value[end]))
    ++end;
  if (end == 0) return std::nullopt;
  return KeyValue{line.substr(0, colon), value.substr(0, end)};
}

// `count` must be at least 1, while `integer` takes any whole number. The first three kinds choose
// the scanner in scan_real.
enum class FieldKind { northing, easting, resolution, count, integer };

/// One field of pass 2, known by the first four characters of its key.
struct CellField {
  // Exactly one of `real` and `whole` is set in a table entry; store_field tests `real` to tell
  // how the value is read and where it goes.
  std::string_view prefix;
  FieldKind kind;
  std::string_view duplicate;
  double CellHead::*real;
  std::int32_t CellHead::*whole;
};

// The order has to match FieldIndex: read_fields marks a field as seen by its position here, and
// missing_field looks it up by name.
constexpr std::array<CellField, 10> cell_fields = {{
    {"nort", FieldKind::northing, "duplicate north field", &CellHead::north, nullptr},
    {"sout", FieldKind::northing, "duplicate south field", &CellHead::south, nullptr},
    {"east", FieldKind::easting, "duplicate east field", &CellHead::east, nullptr},
    {"west", FieldKind::easting, "duplicate west field", &CellHead::west, nullptr},
    {"e-w ", FieldKind::resolution, "duplicate e-w resolution field", &CellHead::ew_res, nullptr},
    {"n-s ", FieldKind::resolution, "duplicate n-s resolution field", &CellHead::ns_res, nullptr},
    {"rows", FieldKind::count, "duplicate rows field", nullptr, &CellHead::rows},
    {"cols", FieldKind::count, "duplicate cols field", nullptr, &CellHead::cols},
    {"form", FieldKind::integer, "duplicate format field", nullptr, &CellHead::format},
    {"comp", FieldKind::integer, "duplicate compressed field", nullptr, &CellHead::compressed},
}};
// Names the positions that are asked about later. Format and compressed come after them in the
// table and have no name, since a header may omit both.
enum FieldIndex {
  north_field,
  south_field,
  east_field,
  west_field,
  ew_field,
  ns_field,
  rows_field,
  cols_field
};

bool has_prefix(std::string_view key, std::string_view prefix) { return key.starts_with(prefix); }

/// The two fields of pass 1.
struct LeadingField {
  // The three texts are the reasons given for a repeated field, an unreadable value and an absent
  // field.
  std::string_view prefix, duplicate, invalid, missing;
  std::int32_t CellHead::*member;
};
// The positions here are those of the `seen` array in read_projection.
constexpr std::array<LeadingField, 2> leading_fields = {{
    {"proj", "duplicate projection field", "invalid projection field", "projection field missing",
     &CellHead::proj},
    {"zone", "duplicate zone field", "invalid zone field", "zone field missing", &CellHead::zone},
}};

/// One line of pass 1; nothing, or why it refuses the header.
std::optional<std::string_view> read_leading_line(std::string_view line, CellHead& header,
                                                  std::array<bool, 2>& seen) {
  if (is_comment_or_blank(line)) return std::nullopt;
  const auto field = split_field(line);
  if (!field) return "syntax error";
  for (std::size_t k = 0; k < leading_fields.size(); ++k) {
    const auto& known = leading_fields[k];
    // Keys that match neither prefix are passed over in silence; whether they are known is for
    // pass 2 to decide.
    if (!has_prefix(field->key, known.prefix)) continue;
    if (seen[k]) return known.duplicate;
    const auto value = whole_integer(field->value);
    if (!value) return known.invalid;
    header.*known.member = *value;
    seen[k] = true;
  }
  return std::nullopt;
}

/// Pass 1: projection and zone, wherever they stand; the pass ends once both are read.
std::optional<std::string_view> read_projection(std::span<const std::string_view> lines,
                                                CellHead& header) {
  std::array<bool, 2> seen{};
  for (const auto line : lines) {
    // Ending early leaves later lines unexamined here; read_fields goes over all of them again
    // from the start.
    if (seen[0] && seen[1]) break;
    if (const auto refusal = read_leading_line(line, header, seen)) return refusal;
  }
  for (std::size_t k = 0; k < leading_fields.size(); ++k) {
    if (!seen[k]) return leading_fields[k].missing;
  }
  return std::nullopt;
}

// The projection must have been read by now, since it is handed to every scanner. The default
// branch serves resolutions, as store_field calls this only for fields held as a double.
std::optional<double> scan_real(FieldKind kind, std::string_view text, std::int32_t proj) {
  switch (kind) {
    case FieldKind::northing: return grsScanNorthing(text, proj);
    case FieldKind::easting: return grsScanEasting(text, proj);
    default: return grsScanResolution(text, proj);
  }
}

bool store_field(const CellField& field, std::string_view text, CellHead& header) {
  if (field.real) {
    const auto value = scan_real(field.kind, text, header.proj);
    if (!value) return false;
    header.*field.real = *value;
    return true;
  }
  const auto value = whole_integer(text);
  // Zero or negative rows and columns are refused before they can reach grsAdjustRegion. The
  // header is changed only after the value has passed.
  if (!value || (field.kind == FieldKind::count && *value < 1)) return false;
  header.*field.whole = *value;
  return true;
}

/// Pass 2: every other field once.
std::optional<std::string_view> read_fields(std::span<const std::string_view> lines,
                                            CellHead& header, std::array<bool, 10>& seen) {
  for (const auto line : lines) {
    if (is_comment_or_blank(line)) continue;
    const auto field = split_field(line);
    if (!field) return "syntax error";
    // Pass 1 has dealt with these two, and they are not in the table, so without this line they
    // would be refused as unknown.
    if (has_prefix(field->key, "proj") || has_prefix(field->key, "zone")) continue;
    const auto* known = std::ranges::find_if(
        cell_fields, [&](const CellField& f) { return has_prefix(field->key, f.prefix); });
    // Any key outside the table refuses the whole header, so a new kind of field needs an entry
    // there first.
    if (known == cell_fields.end()) return "unknown field";
    const auto index = static_cast<std::size_t>(known - cell_fields.begin());
    if (seen[index]) return known->duplicate;
    if (!store_field(*known, field->value, header)) return "invalid value";
    seen[index] = true;
  }
  return std::nullopt;
}

// The four edges are required, but for each direction either the resolution or the count is
// enough: "e-w resol" without "cols" passes, and so does "cols" without "e-w resol". An absent
// format or compressed field is no error.
std::optional<std::string_view> missing_field(const std::array<bool, 10>& seen) {
  if (!seen[north_field]) return "north field missing";
  if (!seen[south_field]) return "south field missing";
  if (!seen[west_field]) return "west field missing";
  if (!seen[east_field]) return "east field missing";
  if (!seen[ew_field] && !seen[cols_field]) return "cols field missing";
  if (!seen[ns_field] && !seen[rows_field]) return "rows field missing";
  return std::nullopt;
}

bool starts_reclass(std::string_view text) { return text.starts_with("reclas"); }

/// The raster a reclass header names, from the two lines after its first.
struct ReclassSource {
  // Owned strings, so the names outlive the file text that they were read from.
  std::string name;
  std::string mapset;
};

/// `source` with what the two lines after the first give it: each line replaces the name or the
/// mapset, so that a header naming one of them twice leaves the other as it came.
std::optional<ReclassSource> reclass_source(std::span<const std::string_view> lines,
                                            ReclassSource source) {
  // The first line marks the reclass and the next two name the raster, so fewer than three cannot
  // be complete. The name and the mapset may come in either order.
  if (lines.size() < 3) return std::nullopt;
  for (const auto line : lines.subspan(1, 2)) {
    const auto field = split_word(line);
    if (!field) return std::nullopt;
    if (field->key.starts_with("maps")) {
      source.mapset = field->value;
    } else if (field->key.starts_with("name")) {
      source.name = field->value;
    } else {
      return std::nullopt;
    }
  }
  return source;
}

/// A reclass header names a raster of the database, never a path.
bool is_raster_name(std::string_view name) {
  return name.size() <= grass_reclass_name_limit && is_plain_name(name);
}

/// Says why the header of the raster the caller named could not be read; no header.
std::optional<CellHead> refuse_header(std::string_view name, std::string_view mapset,
                                      std::string_view reason) {
  // Returns the empty result itself so that callers can report and return in one statement.
  imgInform(fmt::format("cell header for [{}] in mapset [{}] {}", name, mapset, reason));
  return std::nullopt;
}

}  // namespace

Status grsSetBase(std::string_view root) {
  // A root that is too long leaves the previous one in force.
  if (root.size() > grass_root_limit) return Status::failed;
  database().root = root;
  return Status::ok;
}

// The parts are joined as root, mapset, element, name, so the mapset comes before the element
// although it is the last argument. The length limit applies to the joined path.
std::optional<std::string> grsPath(std::string_view element, std::string_view name,
                                   std::string_view mapset) {
  auto path = EJOIN(EJOIN(EJOIN(database().root, mapset), element), name);
  if (path.size() > grass_path_limit) return std::nullopt;
  return path;
}

std::optional<GrassRasterPath> grsSplitPath(std::string_view path) {
  // Works from the right, so the root may have any depth: "/data/world/user/cell/roads" gives the
  // root "/data/world", the mapset "user" and the name "roads". The directory above the name must
  // be exactly "cell".
  const auto last = path.rfind('/');
  if (last == std::string_view::npos || last == 0) return std::nullopt;
  const auto cell = path.rfind('/', last - 1);
  // A slash at position 0 leaves no room for a mapset, and `cell - 1` below would wrap.
  if (cell == std::string_view::npos || cell == 0) return std::nullopt;
  if (path.substr(cell + 1, last - cell - 1) != "cell") return std::nullopt;
  const auto mapset = path.rfind('/', cell - 1);
  if (mapset == std::string_view::npos) return std::nullopt;
  return GrassRasterPath{std::string(path.substr(0, mapset)), std::string(path.substr(last + 1)),
                         std::string(path.substr(mapset + 1, cell - mapset - 1))};
}

std::optional<CellHead> grsReadCellHeaderPath(std::string_view path) {
  const auto parts = grsSplitPath(path);
  // The root of this path stays set after the call and applies to later lookups by name and
  // mapset.
  if (!parts || grsSetBase(parts->root) != Status::ok) {
    imgInform("Invalid format for GRASS name\n");
    return std::nullopt;
  }
  return grsReadCellHeader(parts->name, parts->mapset);
}

CellHeaderParse grsParseCellHeader(std::string_view text) {
  const auto lines = lines_of(text);
  // What an optional field holds when the text lacks it: format 0 and compressed -1. The -1 of
  // projection and zone never reaches a caller, because a header without them is refused.
  CellHead header{.format = 0, .compressed = -1, .proj = -1, .zone = -1};
  if (const auto refusal = read_projection(lines, header)) return {std::nullopt, *refusal};
  std::array<bool, 10> seen{};
  if (const auto refusal = read_fields(lines, header, seen)) return {std::nullopt, *refusal};
  if (const auto refusal = missing_field(seen)) return {std::nullopt, *refusal};
  // Runs last because it needs the edges, and it is told whether the rows and columns were given
  // or have to be worked out.
  if (const auto refusal = grsAdjustRegion(header, seen[rows_field], seen[cols_field])) {
    return {std::nullopt, *refusal};
  }
  return {header, {}};
}

std::optional<CellHead> grsReadCellHeader(std::string_view name, std::string_view mapset) {
  std::string current_name(name), current_mapset(mapset);
  // The first round reads the raster asked for and the second the one that its reclass header
  // names. Messages keep using the caller's name and mapset, even when the fault lies in the
  // second file.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto text = read_element("cellhd", current_name, current_mapset);
    if (!text) return refuse_header(name, mapset, "missing");
    const auto lines = lines_of(*text);
    if (lines.empty()) return refuse_header(name, mapset, "invalid");
    if (!starts_reclass(lines.front())) {
      auto parse = grsParseCellHeader(*text);
      if (!parse.header) return refuse_header(name, mapset, "invalid");
      return parse.header;
    }
    // A reclass of a reclass is not followed, so two headers that name each other cannot loop.
    if (attempt == 1) break;
    // Starts from the current raster, so a header that gives only a name keeps the mapset, and one
    // that gives only a mapset keeps the name.
    const auto source = reclass_source(lines, {current_name, current_mapset});
    if (!source || !is_raster_name(source->name) || !is_raster_name(source->mapset)) {
      return refuse_header(name, mapset, "invalid reclass");
    }
    current_name = source->name;
    current_mapset = source->mapset;
  }
  return refuse_header(name, mapset, "illegal reclass");
}

// A result of 0 means the header was read and is no reclass, and 1 that the table is complete. On
// any other return `result` keeps its initial value, and the table may be partly filled, so check
// `result` before using it.
ReclassReading grsReadReclass(std::string_view name, std::string_view mapset) {
  ReclassReading reading;
  const auto text = read_element("cellhd", name, mapset);
  if (!text) return reading;
  const auto lines = lines_of(*text);
  if (lines.empty() || !starts_reclass(lines.front())) {
    reading.result = 0;
    return reading;
  }
  auto& reclass = reading.reclass;
  // Starts from empty names, unlike grsReadCellHeader, so the header itself has to give both.
  const auto source = reclass_source(lines, {});
  if (!source || source->name.empty() || source->mapset.empty() || !is_raster_name(source->name) ||
      !is_raster_name(source->mapset)) {
    reclass.type = ReclassType::unusable;
    return reading;
  }
  reclass.name = source->name;
  reclass.mapset = source->mapset;
  std::size_t at = 3;
  // A fourth line such as "#5" gives the category of the first entry. Without it the table starts
  // right there and `min` keeps its initial value. A '#' with no number after it is not skipped
  // but goes to the loop below as an entry.
  if (at < lines.size() && lines[at].starts_with('#')) {
    const auto first = grass::leading_number<std::int32_t>(lines[at].substr(1));
    if (first) {
      reclass.min = first->first;
      ++at;
    }
  }
  for (; at < lines.size(); ++at) {
    // Only the number at the start of the line is used; whatever follows it is ignored.
    const auto entry = grass::leading_number<std::int32_t>(lines[at]);
    if (!entry) {
      imgInform(fmt::format("Illegal reclass format in cell header for [{} in {}]", name, mapset));
      return reading;
    }
    reclass.table.push_back(entry->first);
  }
  // Entries belong to consecutive categories, so a `min` of 5 with 3 entries gives a `max` of 7.
  // The sum is taken in 64 bits because it can pass the 32-bit limit, which is refused before the
  // cast.
  const auto last = std::int64_t{reclass.min} + std::int64_t(reclass.table.size()) - 1;
  if (last > std::numeric_limits<std::int32_t>::max()) return reading;
  reclass.max = static_cast<std::int32_t>(last);
  reclass.type = ReclassType::table;
  reading.result = 1;
  return reading;
}

std::optional<GrassRange> grsParseRange(std::string_view line) {
  std::array<std::int32_t, 4> values{};
  std::size_t count = 0;
  // Reads up to four numbers and stops at the first thing that is not one, so a shorter line is
  // accepted as long as it has at least one.
  for (; count < values.size(); ++count) {
    const auto read = grass::leading_number<std::int32_t>(line);
    if (!read) break;
    values[count] = read->first;
    line = read->second;
  }
  if (count == 0) return std::nullopt;
  GrassRange range;
  const auto widen = [](std::int32_t value, std::int32_t& low, std::int32_t& high) {
    // A bound of 0 means not set yet, which works because zero values are never passed in.
    if (low == 0 || low > value) low = value;
    if (high == 0 || high < value) high = value;
  };
  // The sign decides which range a number widens, not its position: "-5 -1 2 9" gives -5 to -1 and
  // 2 to 9, and "0 0 1 12" gives only the positive range 1 to 12.
  for (std::size_t at = count; at-- > 0;) {
    if (values[at] < 0) widen(values[at], range.negative_min, range.negative_max);
    if (values[at] > 0) widen(values[at], range.positive_min, range.positive_max);
  }
  return range;
}

RangeReading grsReadRange(std::string_view name, std::string_view mapset) {
  const auto path = grsPath("cell_misc", fmt::format("{}/range", name), mapset);
  if (!path) return {};
  // Asked before reading, because read_element gives the same empty result for an absent file as
  // for an unreadable one. An absent range is reported as 0, the other failures by the default
  // result.
  if (!std::filesystem::exists(*path)) return {0, {}};
  const auto text = read_element("cell_misc", fmt::format("{}/range", name), mapset);
  if (!text) return {};
  // Only the first line counts; without a line break the search gives npos and the whole text is
  // taken.
  const auto range = grsParseRange(std::string_view(*text).substr(0, text->find('\n')));
  if (!range) return {};
  return {1, *range};
}

}  // namespace zor::raster
