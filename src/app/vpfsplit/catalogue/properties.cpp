#include "app/vpfsplit/catalogue/properties.h"

#include <algorithm>

#include "app/vpfsplit/catalogue/query.h"
#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/elements.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "support/text.h"

namespace zor::vpf {
namespace {

struct KnownProjection {
  std::string_view abbreviation;
  std::string_view name;
};

/// In the order of `ProjectionCode`.
constexpr auto known_projections = std::to_array<KnownProjection>({
    {"  ", "Plate-Carree"},
    {"AC", "Albers Equal Area"},
    {"AK", "Azimuthal Equal Area"},
    {"AL", "Azimuthal Equal Distance"},
    {"GN", "Gnomonic"},
    {"LE", "Lambert Conformal Conic"},
    {"LJ", "Lambert Equal Area"},
    {"MC", "Mercator"},
    {"OC", "Oblique Mercator"},
    {"OD", "Orthographic"},
    {"PG", "Polar Stereographic"},
    {"TC", "Transverse Mercator"},
    {"UT", "UTM"},
});

/// In the order of `MapUnits`.
constexpr auto known_units =
    std::to_array<std::string_view>({"000", "001", "014", "021", "022", "999", "019"});

constexpr std::string_view projection_query = "vpfprop::library_projection:";

std::optional<Table> open_plainly(std::string_view who, const std::string& path) {
  return open_for_query(path, fmt::format("{} {} not found", who, path),
                        fmt::format("{} Error opening {}", who, path));
}

std::optional<std::string> text_of_first_row(std::optional<Table> table, std::string_view name,
                                             std::string_view complaint) {
  const auto column = table ? needed_column(*table, name, complaint) : std::nullopt;
  const auto row = column ? table->fetch_row(1) : std::nullopt;
  if (!row) return std::nullopt;
  return std::string(element_as_text(*column, *row));
}

MapUnits units_in(const TableRow& row, const Table& grt) {
  const auto column = needed_column(
      grt, "UNITS",
      fmt::format("{}\nInvalid GRT ({})- No UNITS field", projection_query, grt.path()));
  if (!column) return MapUnits::unknown;
  const std::string_view code = trimmed_text(*column, row);
  const auto* known = std::ranges::find(known_units, code);
  if (known != known_units.end()) return static_cast<MapUnits>(known - known_units.begin());
  diagnose("{}\n{} -  Unknown UNITS code ({})", projection_query, grt.path(), code);
  return MapUnits::unknown;
}

ProjectionCode projection_named(std::string_view text, const Table& grt) {
  // A code is two letters; only two blanks, not a shorter blank or empty text, is geographic.
  const std::string code = upper(text.substr(0, 2));
  const auto* known = std::ranges::find(known_projections, code, &KnownProjection::abbreviation);
  if (known != known_projections.end()) {
    return static_cast<ProjectionCode>(known - known_projections.begin());
  }
  diagnose("{}\n{} - Unknown projection code ({})", projection_query, grt.path(), code);
  return ProjectionCode::unknown;
}

double parameter_in(std::string_view name, const TableRow& row, const Table& grt) {
  const auto column = needed_column(
      grt, name,
      fmt::format("{}\nInvalid GRT ({})- No {} field", projection_query, grt.path(), name));
  return column ? measure_in(*column, row, grt) : 0;
}

std::int32_t level_in(std::size_t column, const TableRow& row, const Table& cat) {
  const ColumnType type = cat.columns()[column].type;
  if (type == ColumnType::int16) {
    INFORM(" WARNING: CAT field 'LEVEL' is type S, should be type I");
    return first_value<std::int16_t>(row[column]).value_or(0);
  }
  if (type != ColumnType::int32) INFORM("  Illegal CAT field 'LEVEL' type");
  return first_value<std::int32_t>(row[column]).value_or(0);
}

}  // namespace

std::optional<std::string> database_producer(std::string_view database) {
  const std::string path = EJOIN(database, "dht");
  return text_of_first_row(
      open_plainly("vpfprop::database_producer:", path), "ORIGINATOR",
      fmt::format("database_producer: Invalid DHT ({}) - missing ORIGINATOR field", path));
}

std::optional<std::string> library_description(std::string_view database,
                                               std::string_view library_name) {
  const std::string path = EJOIN(EJOIN(database, library_name), "lht");
  return text_of_first_row(
      open_plainly("vpfprop::library_description:", path), "DESCRIPTION",
      fmt::format("library_description: Invalid LHT ({}) - missing DESCRIPTION field", path));
}

Extent library_extent(std::string_view database, std::string_view library_name) {
  constexpr std::string_view who = "library_extent:";
  const std::string path = EJOIN(database, "lat");
  auto lat = open_plainly(who, path);
  if (!lat) return {};
  const auto name = needed_column(*lat, "LIBRARY_NAME",
                                  fmt::format("{} Missing LIBRARY_NAME field in {}", who, path));
  if (!name) return {};
  for (const std::string_view column : extent_columns) {
    const std::string_view indent = column == extent_columns.front() ? " " : "";
    if (!needed_column(
            *lat, column,
            fmt::format("{}{} Invalid LAT ({}) - missing {} field", indent, who, path, column))) {
      return {};
    }
  }
  if (const auto row = find_named_row(*lat, *name, library_name)) return extent_in(*row, *lat);
  diagnose("{} Library {} not found for database {}", who, library_name, database);
  return {};
}

SecurityClass library_security(std::string_view library) {
  constexpr std::string_view who = "vpfprop::library_security:";
  if (library.empty()) {
    diagnose("{} no path specified", who);
    return SecurityClass::unknown;
  }
  const std::string path = EJOIN(library, "lht");
  const auto text = text_of_first_row(
      open_plainly(who, path), "SECURITY_CLASS",
      fmt::format("{} Invalid LHT ({}) - missing SECURITY_CLASS field", who, path));
  constexpr std::string_view letters = "URCST";
  const std::size_t rank = text && !text->empty() ? letters.find(text->front()) : letters.npos;
  return rank == letters.npos ? SecurityClass::unknown : static_cast<SecurityClass>(rank + 1);
}

double library_tile_height(std::string_view library) {
  const std::string path = EJOIN(EJOIN(library, "tileref"), "fbr");
  auto fbr = open_for_query(path, "",
                            fmt::format("vpfprop::library_tile_height - \nError opening {}", path));
  if (!fbr) return 0;
  const auto column = [&](std::string_view name) {
    return needed_column(
        *fbr, name,
        fmt::format("vpfprop::library_tile_height:\nInvalid FBR ({}) - missing {} field", path,
                    name));
  };
  const auto ymin = column("YMIN");
  const auto ymax = ymin ? column("YMAX") : std::nullopt;
  if (!ymax) return 0;

  double height = null_float;
  const Status status = for_each_row(*fbr, [&](std::int32_t, const TableRow& row) {
    const double bottom = element_as_double(*ymin, row, *fbr);
    const double top = element_as_double(*ymax, row, *fbr);
    if (bottom != null_double && top != null_double) height = std::min(height, top - bottom);
  });
  return status == Status::ok ? height : 0;
}

VpfProjection library_projection(std::string_view library) {
  const std::string path = EJOIN(library, "grt");
  auto grt = open_for_query(path, fmt::format("{} \n{} not found", projection_query, path),
                            fmt::format("{} Error opening {}", projection_query, path));
  const auto row = grt ? grt->fetch_row(1) : std::nullopt;
  if (!row) return {};

  VpfProjection projection{.units = units_in(*row, *grt)};
  if (const auto column = grt->column_number("PROJECTION_CODE")) {
    projection.code = projection_named(element_as_text(*column, *row), *grt);
  } else if (projection.units == MapUnits::unknown) {
    projection.units = MapUnits::decimal_degrees;
  }
  projection.name = projection.code == ProjectionCode::unknown
                        ? "Unknown"
                        : known_projections.at(static_cast<std::size_t>(projection.code)).name;
  if (projection.code == ProjectionCode::plate_carree) return projection;

  for (std::size_t i = 0; i < projection.parameters.size(); ++i) {
    projection.parameters[i] = parameter_in(fmt::format("PARAMETER{}", i + 1), *row, *grt);
  }
  projection.false_origin = {parameter_in("FALSE_ORIGIN_X", *row, *grt),
                             parameter_in("FALSE_ORIGIN_Y", *row, *grt)};
  return projection;
}

std::optional<std::string> coverage_description(std::string_view library,
                                                std::string_view coverage) {
  const std::string path = EJOIN(library, "cat");
  auto cat = open_plainly("vpfprop::coverage_description:", path);
  if (!cat) return std::nullopt;
  const auto column = [&](std::string_view name) {
    return needed_column(*cat, name,
                         fmt::format(" coverage_description: ({}) - missing {} field", path, name));
  };
  const auto name = column("COVERAGE_NAME");
  const auto description = name ? column("DESCRIPTION") : std::nullopt;
  if (!description) return std::nullopt;
  if (const auto row = find_named_row(*cat, *name, coverage)) {
    return std::string(element_as_text(*description, *row));
  }
  diagnose("coverage_description: Cover {} not found for library {}", coverage, library);
  return std::nullopt;
}

std::int32_t coverage_topology_level(std::string_view library, std::string_view coverage) {
  constexpr std::string_view who = "coverage_topology_level:";
  constexpr std::int32_t full_topology = 3;
  const std::string path = EJOIN(library, "cat");
  auto cat = open_plainly(who, path);
  if (!cat) return 0;
  const auto name = needed_column(*cat, "COVERAGE_NAME",
                                  fmt::format("{} Missing COVERAGE_NAME field in {}", who, path));
  if (!name) return 0;
  const auto level = needed_column(
      *cat, "LEVEL", fmt::format("{} Invalid CAT ({}) - missing LEVEL field", who, path));
  if (!level) return 0;

  if (const auto row = find_named_row(*cat, *name, coverage)) return level_in(*level, *row, *cat);
  if (equal_ignoring_case(coverage, "TILEREF")) return full_topology;
  diagnose("{} Coverage {} not found for library {}", who, coverage, library);
  return 0;
}

}  // namespace zor::vpf
