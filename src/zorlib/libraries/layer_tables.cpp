/*
 * Finds where a map library lies from the installation's catalogue, and picks wanted layers out of
 * a library's own layers table. LDREAD and LDEXIS search the catalogue, while MLOPEN opens a table
 * inside a library. MLLSTA opens the layers table and keeps the wanted names in a LayerScan,
 * through which MLLNXT then moves one match at a time. Asked-for and stored names go through the
 * same shortening and upper-casing, so letter case and trailing blanks do not matter.
 */
#include "zorlib/libraries/layer_tables.h"

#include <algorithm>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/reports.h"
#include "support/text.h"

namespace zor {
namespace {

constexpr std::size_t library_name_length = 32;
constexpr std::size_t layer_name_length = 16;
constexpr std::size_t most_layers = 500;

// The cut comes before the trim, so blanks left at the end by the cut go too. Names that agree in
// their first `length` characters count as equal: with 16, a seventeenth character makes no
// difference.
std::string comparable(std::string_view name, std::size_t length) {
  return upper(trim_right(name.substr(0, length)));
}

/// A path from a table; a control byte, which would cut the path there, is damage.
std::string_view path_text(std::string_view text, std::string_view table_name) {
  if (std::ranges::any_of(text, is_control)) ERROR("Unable to read %1%.", table_name);
  return text;
}

/// Passes over a deleted record; a table that cannot be read must not look like a short one.
bool read_row(TableHandle table, std::int32_t number, Record& row, std::string_view table_name) {
  const auto status = DABGET(table, number, row);
  if (status == ReadStatus::failed) ERROR("Unable to read %1%.", table_name);
  return status == ReadStatus::ok;
}

// The division is in whole numbers: points, arcs and polygons give 5 * 3 / 2 + 1 = 8, arcs and
// polygons 2 * 3 / 2 + 1 = 4, and polygons alone 0 + 1 = 1.
std::int32_t classes_of(std::string_view cover) {
  const auto has = [&](FeatureClass c) { return CFCEXI(cover, c) == ClassState::with_table; };
  const std::int32_t sum = (has(FeatureClass::point) ? 3 : 0) + (has(FeatureClass::arc) ? 2 : 0);
  return has(FeatureClass::polygon) ? sum * 3 / 2 + 1 : sum;
}

/// The layer of `row` if it is wanted, spelt as the name that asks for it is.
std::optional<LibraryLayer> wanted_layer(const LayerScan& scan, const Record& row) {
  const auto name = row.text(scan.name_item);
  const auto coverage = path_text(row.text(scan.coverage_item), "layers");
  const auto plain = comparable(name, layer_name_length);
  const auto resolved = HSTNAM_F(plain);
  // The first hit returns, so a name asked for twice still yields this row once.
  for (const auto& wanted : scan.wanted) {
    if (wanted == plain) return LibraryLayer{std::string(name), std::string(coverage)};
    // A match on the resolved name returns the name and coverage resolved too, taken from the
    // row's own text and not from the shortened upper-case form.
    if (wanted == resolved) return LibraryLayer{HSTNAM_F(name), HSTNAM_F(coverage)};
  }
  return std::nullopt;
}

}  // namespace

Result<std::string, CatalogueStatus> LDREAD(std::string_view library) {
  const TableName name{.directory = MLNAME("", "", LibraryPart::catalogue), .name = "LIBRARIES"};
  const auto catalogue = DABOPN(name);
  const auto name_item = DABEXI(*catalogue, "NAME");
  const auto location_item = DABEXI(*catalogue, "LOCATION");
  if (!name_item || !location_item) {
    CANTMS(name.name, TableAccess::read);
    return CatalogueStatus::no_catalogue;
  }
  const auto wanted = comparable(library, library_name_length);
  Record row = DABIBF(*catalogue);
  // Records count from 1, and the first one that matches wins if a name is there twice.
  for (std::int32_t number = 1; number <= record_count(*catalogue); ++number) {
    if (read_row(*catalogue, number, row, name.name) &&
        comparable(row.text(*name_item), library_name_length) == wanted) {
      return UNIX2WIN(path_text(row.text(*location_item), name.name));
    }
  }
  return CatalogueStatus::no_library;
}

bool LDEXIS(std::string_view library) {
  const TableName catalogue{.directory = MLNAME("", "", LibraryPart::catalogue),
                            .name = "LIBRARIES"};
  // A blank name would equal a record whose NAME is blank, so it is refused first. The table's
  // existence is asked before LDREAD, which would report a catalogue it cannot open.
  if (is_blank(library) || DABEXF(catalogue) == TableExistence::none) return false;
  return LDREAD(library).has_value();
}

Table MLOPEN(std::string_view location, LibraryTable which) {
  if (which == LibraryTable::index) {
    return DABOPN(DABNAM(DABZOR(MLNAME(location, "", LibraryPart::index)), TableKind::polygon));
  }
  if (which == LibraryTable::layers) {
    return DABOPN({MLNAME(location, "", LibraryPart::database), "zor", "layers"});
  }
  MESRTN("MLOPEN");
  FATAL("Illegal code");
}

std::optional<LayerScan> MLLSTA(std::string_view location, std::span<const std::string> names) {
  auto table = MLOPEN(location, LibraryTable::layers);
  const auto name_item = DABEXI(*table, "NAME");
  const auto coverage_item = DABEXI(*table, "COVERAGE");
  if (!name_item || !coverage_item) return std::nullopt;
  if (names.size() > most_layers) {
    // Of 620 names the last 120 are dropped, with a message but without failing the scan.
    INFORM("%1% layers exceeds the allowed maximum of %2%", names.size(), most_layers);
    WARN("Only the first %1% will be processed", most_layers);
    names = names.first(most_layers);
  }
  LayerScan scan{std::string(location), std::move(table), *name_item, *coverage_item};
  // Stored in the form that wanted_layer compares with. An empty list leaves nothing to match, so
  // the scan then yields no layer.
  for (const auto& name : names)
    scan.wanted.push_back(comparable(name, layer_name_length));
  return scan;
}

std::optional<LibraryLayer> MLLNXT(LayerScan& scan) {
  Record row = DABIBF(*scan.table);
  while (scan.current < record_count(*scan.table)) {
    // `current` is the last record read, 0 before the first. It moves on before the row is judged,
    // so the next call resumes behind a layer just returned and a deleted record is not read
    // again.
    if (!read_row(*scan.table, ++scan.current, row, "layers")) continue;
    if (auto layer = wanted_layer(scan, row)) {
      layer->classes = classes_of(MLNAME(scan.location, layer->coverage, LibraryPart::member));
      return layer;
    }
  }
  return std::nullopt;
}

}  // namespace zor
