#include "app/vpfsplit/catalogue/feature_classes.h"

#include <algorithm>
#include <initializer_list>
#include <map>

#include "app/vpfsplit/catalogue/catalogue.h"
#include "app/vpfsplit/catalogue/schema.h"
#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/elements.h"
#include "app/vpfsplit/tables/files.h"
#include "app/vpfsplit/tables/tokens.h"
#include "platform/vkbase/paths.h"

namespace zor::vpf {
namespace {

/// The text as it can be shown: a byte that prints as nothing, or moves the terminal, as its code.
std::string shown(std::string_view text) {
  std::string visible;
  for (const char c : text) {
    if (c >= ' ' && c <= '~') {
      visible += c;
    } else {
      visible += fmt::format("\\x{:02X}", static_cast<unsigned char>(c));
    }
  }
  return visible;
}

/// How a query introduces its complaints.
struct Voice {
  std::string_view name;
  char before_open_error;
};

constexpr Voice names_query{"vpfprop::coverage_feature_class_names:", ' '};
constexpr Voice primitive_query{"vpfprop::feature_class_primitive_type:", '\n'};
constexpr Voice table_query{"vpfprop::feature_class_table:", ' '};
constexpr std::string_view description_query = "vpfprop::feature_class_description:";

PrimitiveClass by_first_number(PrimitiveClass primitive) {
  constexpr int second_numbering = 2200;
  const int number = static_cast<int>(primitive);
  return static_cast<PrimitiveClass>(number > second_numbering ? number - second_numbering
                                                               : number);
}

std::string schema_path(std::string_view coverage_path) { return EJOIN(coverage_path, "fcs"); }

std::string missing_column(const Voice& voice, std::string_view path, std::string_view column) {
  return fmt::format("{}\nInvalid FCS ({}) - missing {} field", voice.name, path, column);
}

/// The first of `needed` that the schema lacks.
std::optional<std::string_view> first_missing(const Table& fcs,
                                              std::initializer_list<std::string_view> needed) {
  const auto* missing = std::ranges::find_if(
      needed, [&](std::string_view column) { return !fcs.column_number(column); });
  return missing == needed.end() ? std::nullopt : std::optional(*missing);
}

std::optional<Table> open_schema(const Voice& voice, std::string_view coverage_path,
                                 std::initializer_list<std::string_view> needed) {
  const std::string path = schema_path(coverage_path);
  auto fcs = open_for_query(
      path, fmt::format("{}\nInvalid VPF coverage ({}) - missing FCS", voice.name, coverage_path),
      fmt::format("{}{}Error opening {}", voice.name, voice.before_open_error, path));
  if (!fcs) return std::nullopt;
  if (const auto missing = first_missing(*fcs, needed)) {
    vpf_diagnostic(missing_column(voice, path, *missing));
    return std::nullopt;
  }
  return fcs;
}

std::optional<Schema> load_schema(const Voice& voice, std::string_view coverage_path,
                                  std::initializer_list<std::string_view> needed) {
  auto fcs = open_schema(voice, coverage_path, needed);
  return fcs ? read_schema(*fcs) : std::nullopt;
}

/// The rows of one class; complains when there are none.
Schema rows_of(std::string_view feature_class, Schema schema, const Voice& voice,
               std::string_view coverage_path) {
  std::erase_if(schema, [&](const SchemaRow& row) {
    return !equal_ignoring_case(row.feature_class, trim_right_white(feature_class));
  });
  if (schema.empty()) {
    diagnose("{}\nFeature class ({}) not found in FCS ({})", voice.name, feature_class,
             schema_path(coverage_path));
  }
  return schema;
}

Names class_names_in(const Schema& schema) {
  Names names;
  std::set<std::string> seen;
  for (const SchemaRow& row : schema) {
    if (seen.insert(upper(row.feature_class)).second) names.push_back(row.feature_class);
  }
  return names;
}

void add_primitives(const RelateLink& link, PrimitiveFlags& flags) {
  flags.insert({primitive_table_code(link.table1), primitive_table_code(link.table2)});
  flags.erase(PrimitiveClass::none);
}

void complain_of_no_primitive(std::string_view coverage_path, std::string_view feature_class) {
  diagnose("{}\n({}) - No primitive table found for feature class {}", primitive_query.name,
           schema_path(coverage_path), feature_class);
}

enum class OtherNumbers { ignored, reported };

/// The classes come from the schema, and then each one's primitives, which a schema without the
/// columns that name them cannot give: that is said of every class in turn.
Names classes_built_on(PrimitiveClass primitive, std::string_view coverage_path,
                       OtherNumbers others) {
  auto fcs = open_schema(names_query, coverage_path, {"FEATURE_CLASS"});
  const auto schema = fcs ? read_schema(*fcs) : std::nullopt;
  if (!schema) return {};
  const auto unlinked = first_missing(*fcs, {"TABLE1", "TABLE2"});
  std::map<std::string, PrimitiveFlags> primitives_of;
  for (const SchemaRow& row : *schema) {
    add_primitives(row.link, primitives_of[upper(row.feature_class)]);
  }
  Names selected;
  for (const std::string& name : class_names_in(*schema)) {
    const PrimitiveFlags& flags = primitives_of[upper(name)];
    if (unlinked) {
      vpf_diagnostic(missing_column(primitive_query, schema_path(coverage_path), *unlinked));
    } else if (flags.empty()) {
      complain_of_no_primitive(coverage_path, name);
    }
    if (!unlinked && flags.contains(primitive)) selected.push_back(name);
    if (others == OtherNumbers::reported && primitive_table_name(primitive).empty()) {
      diagnose("Feature class <{}> not supported.", name);
    }
  }
  return selected;
}

std::optional<std::string> find_feature_table(std::string_view coverage_path,
                                              std::string_view feature_class,
                                              std::optional<PrimitiveClass> primitive) {
  auto schema = primitive
                    ? load_schema(table_query, coverage_path, {"FEATURE_CLASS", "TABLE1", "TABLE2"})
                    : load_schema(table_query, coverage_path, {"FEATURE_CLASS", "TABLE1"});
  if (!schema) return std::nullopt;
  const Schema rows = rows_of(feature_class, std::move(*schema), table_query, coverage_path);
  if (rows.empty()) return std::nullopt;

  std::string_view table;
  for (const auto& [name, link] : rows) {
    if (primitive && primitive_table_code(link.table2) != *primitive) continue;
    if (table.empty() ? is_feature_table(link.table1) : is_complex_feature_table(link.table1)) {
      table = link.table1;
    }
  }
  if (table.empty()) {
    diagnose("{}\n({}) - No feature table found for feature class {}", table_query.name,
             schema_path(coverage_path), feature_class);
    return std::nullopt;
  }
  if (!check_table_name(table)) return std::nullopt;
  return EJOIN(coverage_path, lower(table));
}

std::optional<std::string> description_in_fca(const std::string& path,
                                              std::string_view feature_class) {
  auto fca = open_for_query(path, "", fmt::format("{} Error opening {}", description_query, path));
  if (!fca) return std::nullopt;
  const auto missing = [&](std::string_view column) {
    return fmt::format("{}\nInvalid FCA ({}) - missing {} field", description_query, path, column);
  };
  const auto name = needed_column(*fca, "FCLASS", missing("FCLASS"));
  if (!name) return std::nullopt;
  const auto description = needed_column(
      *fca, fca->column_number("DESCRIPTION") ? "DESCRIPTION" : "DESCR", missing("DESCRIPTION"));
  if (!description) return std::nullopt;
  if (const auto row = find_named_row(*fca, *name, feature_class)) {
    return std::string(element_as_text(*description, *row));
  }
  diagnose("{}\nFeature class ({}) not found in FCA ({})", description_query, feature_class, path);
  return std::nullopt;
}

std::optional<std::string> description_of(const std::optional<Table>& table) {
  return table ? std::optional(table->header().description) : std::nullopt;
}

}  // namespace

std::optional<Names> coverage_feature_class_names(std::string_view library,
                                                  std::string_view coverage) {
  const auto schema = load_schema(names_query, EJOIN(library, coverage), {"FEATURE_CLASS"});
  return schema ? std::optional(class_names_in(*schema)) : std::nullopt;
}

std::optional<Names> library_feature_class_names(std::string_view library) {
  if (!file_exists(library)) {
    diagnose("library_feature_class_names: {} not found", library);
    return std::nullopt;
  }
  const auto coverages = library_coverage_names(library);
  if (!coverages || coverages->empty()) {
    diagnose("library_feature_class_names: No coverages in library {}", library);
    return std::nullopt;
  }
  Names names;
  for (const std::string& stored : *coverages) {
    const std::string_view coverage = trim_right_white(stored);
    if (!is_plain_name(coverage)) {
      diagnose("library_feature_class_names: <{}> is not the name of a coverage", shown(coverage));
      continue;
    }
    for (const auto& name : coverage_feature_class_names(library, coverage).value_or(Names())) {
      names.push_back(fmt::format("{}\\{}", coverage, name));
    }
  }
  return names;
}

PrimitiveFlags feature_class_primitive_type(std::string_view library, std::string_view coverage,
                                            std::string_view feature_class) {
  const std::string path = EJOIN(library, coverage);
  auto schema = load_schema(primitive_query, path, {"FEATURE_CLASS", "TABLE1", "TABLE2"});
  if (!schema) return {};
  PrimitiveFlags flags;
  for (const SchemaRow& row : rows_of(feature_class, std::move(*schema), primitive_query, path)) {
    add_primitives(row.link, flags);
  }
  if (flags.empty()) complain_of_no_primitive(path, feature_class);
  return flags;
}

std::optional<std::string> feature_class_table(std::string_view library, std::string_view coverage,
                                               std::string_view feature_class) {
  return find_feature_table(EJOIN(library, coverage), feature_class, std::nullopt);
}

std::optional<std::string> feature_class_table(std::string_view library, std::string_view coverage,
                                               PrimitiveClass primitive,
                                               std::string_view feature_class) {
  return find_feature_table(EJOIN(library, coverage), feature_class, by_first_number(primitive));
}

std::optional<std::string> feature_class_description(std::string_view library,
                                                     std::string_view coverage,
                                                     std::string_view feature_class) {
  if (const std::string fca = EJOIN(EJOIN(library, coverage), "fca"); file_exists(fca)) {
    return description_in_fca(fca, feature_class);
  }
  const auto path = feature_class_table(library, coverage, feature_class);
  if (!path) return std::nullopt;
  return description_of(
      open_for_query(*path, fmt::format("{}\n{} not found", description_query, *path),
                     fmt::format("{}\nError opening {}", description_query, *path)));
}

std::optional<std::string> feature_class_table_description(std::string_view table) {
  return description_of(
      open_for_query(table, fmt::format(" feature_class_table_description: {} not found", table),
                     fmt::format("feature_class_table_description: Error opening {}", table)));
}

Names primitive_feature_classes(std::string_view library, std::string_view coverage,
                                PrimitiveClass primitive) {
  return classes_built_on(primitive, EJOIN(library, coverage), OtherNumbers::ignored);
}

Names cov_subcls_nam(std::string_view coverage_path, PrimitiveClass primitive) {
  return classes_built_on(by_first_number(primitive), coverage_path, OtherNumbers::reported);
}

std::optional<std::string> primitive_feature_table(std::string_view coverage_path,
                                                   PrimitiveClass primitive) {
  primitive = by_first_number(primitive);
  const std::string_view name = primitive_table_name(primitive);
  if (name.empty()) diagnose("Feature class <{}> not supported.", static_cast<int>(primitive));
  const Names classes = cov_subcls_nam(coverage_path, primitive);
  if (classes.empty()) return std::nullopt;
  if (classes.size() > 1) diagnose("More than one feature class in coverage related to {}.", name);
  return find_feature_table(coverage_path, classes.front(), primitive);
}

}  // namespace zor::vpf
