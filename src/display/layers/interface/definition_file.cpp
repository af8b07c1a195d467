/*
 * Turns layer definitions into printed lines and into file entries, and reads such entries back.
 * definition_entry and read_entry mirror each other: a fixed-size record, then the optional
 * shapes, so a change on one side needs the same change on the other. LAYER_Restore and
 * LAYER_ListFile both go through read_file, which yields the whole file or nothing, so a damaged
 * last entry still leaves the table untouched. Listings are built in full by listing_lines, then
 * written line by line until P23WRT answers other than ok.
 */
#include "display/layers/interface/definition_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/vkbase/message_text.h"
#include "platform/vkbase/paging.h"
#include "support/bytes.h"
#include "support/file.h"

namespace zor::layers {
namespace {

// The fields add up to this: 2056 bytes from the name to the query, 84 for the search, 88 for the
// filter, 36 for the extent and 32 of padding. Shapes follow the record and are not counted.
constexpr std::size_t record_size = 2296;
constexpr std::size_t query_line = 71;

/// A text field of the record: NUL-terminated, zeros after.
void put_text(ByteWriter& out, std::string_view text, std::size_t width) {
  // Cutting to width - 1 leaves room for a NUL: in a 64-byte field, a text of 70 characters is
  // stored as its first 63 and one zero.
  out.text(text.substr(0, width - 1), width, '\0');
}

std::string take_text(ByteReader& in, std::size_t width) {
  const std::string_view field = in.bytes(width);
  return std::string(field.substr(0, std::min(field.find('\0'), field.size())));
}

// Writes 84 bytes, or 88 with the include flag, which only the filter has. The last flag must
// agree with the shapes definition_entry appends, as the reader relies on it to find them.
void put_condition(ByteWriter& big, const SpatialCondition& condition, bool with_include) {
  big.write(static_cast<std::int32_t>(condition.relation));
  put_text(big, condition.layer, 64);
  big.write(condition.feature);
  if (with_include) big.write(std::int32_t{condition.include ? 1 : 0});
  big.write(condition.distance);
  big.write(std::int32_t{condition.shape ? 1 : 0});
}

/// The condition's fields; whether a shape record follows.
bool take_condition(ByteReader& big, SpatialCondition& condition, bool with_include) {
  condition.relation = static_cast<SpatialRelation>(big.read<std::int32_t>());
  condition.layer = take_text(big, 64);
  condition.feature = big.read<std::int32_t>();
  if (with_include) condition.include = big.read<std::int32_t>() != 0;
  condition.distance = big.read<double>();
  return big.read<std::int32_t>() != 0;
}

// take_condition casts the file's number to the enum untested, so the range is checked here, both
// ends included.
bool known_relation(SpatialRelation relation) {
  const auto code = static_cast<std::int32_t>(relation);
  return code >= 0 && code <= static_cast<std::int32_t>(SpatialRelation::identical);
}

/// Whether a layer name is one a definition takes: no longer than one, and no control bytes.
bool plain_name(std::string_view name) {
  // The record's 128-byte name field has room for more than max_layer_name, hence the length test.
  // Without the cast, bytes from 128 up could be negative and pass for control bytes.
  return name.size() <= max_layer_name && std::ranges::none_of(name, [](char c) {
           return static_cast<unsigned char>(c) < 32 || c == 127;
         });
}

/// Whether the names, codes and numbers of a definition read back are ones a definition holds.
bool holds_together(const LayerDef& layer) {
  // NaN and infinities fail the entry. The kind and feature type are not judged here:
  // LAYER_Restore leaves them to LAYER_Check, and the listing has a word for unknown kinds.
  const std::array numbers{layer.search.distance, layer.filter.distance, layer.extent.xmin,
                           layer.extent.ymin,     layer.extent.xmax,     layer.extent.ymax};
  return plain_name(layer.name) && plain_name(layer.search.layer) &&
         plain_name(layer.filter.layer) && known_relation(layer.search.relation) &&
         known_relation(layer.filter.relation) &&
         std::ranges::all_of(numbers, [](double value) { return std::isfinite(value); });
}

/// One entry of the file, or nothing when it is cut or damaged.
std::optional<LayerDef> read_entry(ByteReader& in) {
  // Taking the record as one block leaves the outer reader at the first shape, however many fields
  // are read from the block; the padding at its end is skipped this way.
  ByteReader big(in.bytes(record_size), std::endian::big);
  if (!in.ok()) return std::nullopt;
  LayerDef layer;
  layer.name = take_text(big, 128);
  layer.kind = static_cast<DatasourceKind>(big.read<std::int32_t>());
  layer.datasource = take_text(big, 256);
  layer.resolved_datasource = take_text(big, 256);
  layer.dataset = take_text(big, 128);
  layer.feature_class = take_text(big, 128);
  layer.feature_subclass = take_text(big, 128);
  layer.feature_type = big.read<std::int32_t>();
  layer.query = take_text(big, 1024);
  const bool searched = take_condition(big, layer.search, false);
  const bool filtered = take_condition(big, layer.filter, true);
  // The extent is little-endian inside an otherwise big-endian record: a 4-byte flag and four
  // doubles, 36 bytes.
  ByteReader native(big.bytes(36), std::endian::little);
  layer.extent_known = native.read<std::int32_t>() != 0;
  // Braced initialisers are evaluated left to right, so the reads follow the file's order; as
  // plain function arguments they would have no fixed order.
  layer.extent = {native.read<double>(), native.read<double>(), native.read<double>(),
                  native.read<double>()};
  if (!holds_together(layer)) return std::nullopt;
  if (searched) {
    layer.search.shape = read_shape(in);
    if (!layer.search.shape) return std::nullopt;
  }
  if (filtered) {
    layer.filter.shape = read_shape(in);
    if (!layer.filter.shape) return std::nullopt;
  }
  return layer;
}

/// Every entry of the file; nothing when it cannot be read or holds a damaged one.
std::optional<std::vector<LayerDef>> read_file(std::string_view path, std::int32_t& failure) {
  auto file = File::open(std::string(path), File::Mode::read);
  // Stays -1 until the bytes are in memory, then turns to -2, so a failure in the loop is reported
  // as bad content.
  failure = -1;
  if (!file) return std::nullopt;
  std::string bytes(file->size(), '\0');
  if (!bytes.empty() && file->read_at(0, bytes) != File::Read::ok) return std::nullopt;
  failure = -2;
  std::vector<LayerDef> entries;
  ByteReader in(bytes, std::endian::big);
  // Each pass uses up at least a whole record or fails, so the loop ends. An empty file gives an
  // empty list, while a tail shorter than a record fails the whole file.
  while (in.remaining() > 0) {
    auto entry = read_entry(in);
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

// Coverage, managed and library kinds share one word here; kind_name tells them apart.
std::string kind_word(DatasourceKind kind) {
  switch (kind) {
    case DatasourceKind::server: return "RVX";
    case DatasourceKind::shapefile: return "SHAPE";
    case DatasourceKind::coverage:
    case DatasourceKind::managed:
    case DatasourceKind::library: return "COVER";
    default: return "Unknown";
  }
}

/// The query cut into lines of at most 71 characters, at blanks where there are any.
std::vector<std::string_view> query_segments(std::string_view query) {
  std::vector<std::string_view> segments;
  while (query.size() > query_line) {
    // Looks one character past the limit, so a blank just after a full line still counts: with the
    // last blank at index 71, the line gets characters 0 to 70 and the blank is dropped. With no
    // blank among the first 72 characters, the cut falls at 71 and nothing is lost.
    const std::size_t blank = query.substr(0, query_line + 1).rfind(' ');
    const std::size_t cut = blank == std::string_view::npos ? query_line : blank;
    if (cut == 0) return segments;
    segments.push_back(query.substr(0, cut));
    query.remove_prefix(blank == std::string_view::npos ? cut : cut + 1);
  }
  if (!query.empty()) segments.push_back(query);
  return segments;
}

std::vector<std::string> shape_lines(const LayerShape& shape) {
  // An index past the end gives a default Point, so a shape with too few points can still be
  // listed.
  const auto at = [&](std::size_t i) {
    const Point p = i < shape.points.size() ? shape.points[i] : Point{};
    return std::pair{Decimals{p.x, 3}, Decimals{p.y, 3}};
  };
  switch (shape.type) {
    case ShapeType::point: {
      const auto [x, y] = at(0);
      return {MESSUB("          Point %1%,%2%", x, y)};
    }
    case ShapeType::line: return {MESSUB("          Line of %1% points", shape.count())};
    case ShapeType::polygon: return {MESSUB("          Polygon of %1% points", shape.count())};
    case ShapeType::donut: return {MESSUB("          Donut Polygon of %1% points", shape.count())};
    case ShapeType::box: {
      const auto [x0, y0] = at(0);
      const auto [x1, y1] = at(1);
      return {MESSUB("          Box minimums: %1%,%2%", x0, y0),
              MESSUB("              maximums: %1%,%2%", x1, y1)};
    }
    default: return {"          Unknown"};
  }
}

void condition_lines(std::vector<std::string>& lines, std::string_view label,
                     const SpatialCondition& condition, bool is_filter) {
  if (condition.relation == SpatialRelation::none) {
    lines.push_back(MESSUB("  %1%: NONE", label));
    return;
  }
  const std::string_view keyword = relation_keyword(condition.relation);
  const bool within = condition.distance > 0;
  const std::string distance =
      within ? MESSUB("%1%", Decimals{condition.distance, 3}) : std::string(" ");
  if (is_filter) {
    lines.push_back(MESSUB("  %1%: %2%%3%%4%%5%", label, keyword, condition.include ? " " : " NOT ",
                           within ? "within " : " ", distance));
  } else {
    lines.push_back(
        MESSUB("  %1%: %2%%3%%4%", label, keyword, within ? " within " : " ", distance));
  }
  // A feature number other than 0 marks a condition by another layer and takes precedence over a
  // shape.
  if (condition.feature != 0) {
    lines.push_back(
        MESSUB("          Feature %1% from layer '%2%'", condition.feature, condition.layer));
  } else if (condition.shape) {
    for (std::string& line : shape_lines(*condition.shape))
      lines.push_back(std::move(line));
  } else {
    lines.emplace_back("          NONE");
  }
}

std::vector<std::string> listing_lines(const LayerDef& layer) {
  std::vector<std::string> lines;
  lines.push_back(MESSUB("Layer: %1,32% Type: %2%", layer.name, layer.feature_class));
  lines.push_back(MESSUB("  Datasource: %1% %2% '%3%'", kind_word(layer.kind),
                         layer.kind == DatasourceKind::server ? layer.dataset : " ",
                         layer.datasource));
  if (layer.query.empty()) lines.emplace_back("  Query: NONE");
  bool first = true;
  for (const std::string_view segment : query_segments(layer.query)) {
    lines.push_back(MESSUB("%1,8% %2%", first ? "  Query:" : "", segment));
    first = false;
  }
  condition_lines(lines, "Search", layer.search, false);
  condition_lines(lines, "Filter", layer.filter, true);
  return lines;
}

}  // namespace

std::string definition_entry(const LayerDef& layer) {
  std::string out;
  out.reserve(record_size);
  ByteWriter big(out, std::endian::big);
  put_text(big, layer.name, 128);
  big.write(static_cast<std::int32_t>(layer.kind));
  put_text(big, layer.datasource, 256);
  put_text(big, layer.resolved_datasource, 256);
  put_text(big, layer.dataset, 128);
  put_text(big, layer.feature_class, 128);
  put_text(big, layer.feature_subclass, 128);
  big.write(layer.feature_type);
  put_text(big, layer.query, 1024);
  put_condition(big, layer.search, false);
  put_condition(big, layer.filter, true);
  // Both writers append to the same string, so this one carries on where the big-endian one
  // stopped.
  ByteWriter native(out, std::endian::little);
  native.write(std::int32_t{layer.extent_known ? 1 : 0});
  for (const double value :
       {layer.extent.xmin, layer.extent.ymin, layer.extent.xmax, layer.extent.ymax})
    native.write(value);
  // 2264 bytes are written by now; these zeros bring the record to record_size, without which the
  // reader would take the first shape or the next entry as part of it.
  out.append(32, '\0');
  if (layer.search.shape) write_shape(*layer.search.shape, out);
  if (layer.filter.shape) write_shape(*layer.filter.shape, out);
  return out;
}

std::int32_t LAYER_List() {
  bool any = false;
  for (const LayerDef* layer : LAYER_GetAll()) {
    any = true;
    const std::string line =
        MESSUB("Layer: %1%, Source %2%: %3%, Feature %4%", layer->name, kind_name(layer->kind),
               layer->datasource, feature_type_name(layer->feature_type));
    if (P23WRT(line) != Status::ok) return 0;
  }
  if (!any) static_cast<void>(P23WRT("No layers to list"));
  return 0;
}

// Calls neither P23INI nor P23END, which lets LAYER_ListFile put several definitions into one
// paged listing.
std::int32_t LAYER_Listing(const LayerDef& layer) {
  for (const std::string& line : listing_lines(layer)) {
    if (P23WRT(line) != Status::ok) return 1;
  }
  return 0;
}

std::int32_t LAYER_Describe(std::string_view name) {
  // Looked up before P23INI, so an unknown name never opens the paged output.
  const LayerDef* layer = LAYER_Find(name);
  if (layer == nullptr) return -1;
  P23INI();
  static_cast<void>(LAYER_Listing(*layer));
  P23END();
  return 0;
}

std::int32_t LAYER_Save(std::string_view path) {
  auto file = FileReplacement::begin(std::string(path));
  if (!file) return -1;
  std::string bytes;
  for (const LayerDef* layer : LAYER_GetAll())
    bytes += definition_entry(*layer);
  // A failed write skips the commit. An empty table is saved as an empty file, which LAYER_Restore
  // reads as no entries and answers with 0.
  if (file->file().write(bytes) != Status::ok || file->commit() != Status::ok) return -2;
  return 0;
}

std::int32_t LAYER_Restore(std::string_view path) {
  std::int32_t failure = 0;
  auto entries = read_file(path, failure);
  if (!entries) return failure;
  std::int32_t added = 0;
  for (LayerDef& entry : *entries) {
    // Tested against the table as it grows: if the file holds Roads and then ROADS, and Roads is
    // added, ROADS is skipped. Finding the name first spares asking a driver about layers already
    // defined.
    if (LAYER_Find(entry.name) != nullptr || LAYER_Check(entry) == 0) continue;
    add_definition(std::make_unique<LayerDef>(std::move(entry)));
    ++added;
  }
  touch_layers();
  return added;
}

std::int32_t LAYER_ListFile(std::string_view path) {
  std::int32_t failure = 0;
  // The entries come from the file alone, with no LAYER_Check, so one whose datasource is gone is
  // listed too.
  const auto entries = read_file(path, failure);
  if (!entries) return failure;
  P23INI();
  bool first = true;
  for (const LayerDef& entry : *entries) {
    if (!first && P23WRT(" ") != Status::ok) break;
    first = false;
    // Leaves the loop and not the function, so that P23END still runs.
    if (LAYER_Listing(entry) != 0) break;
  }
  P23END();
  return 0;
}

}  // namespace zor::layers
