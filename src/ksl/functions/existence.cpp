#include "ksl/functions/existence.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/vkbase/call_slots.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "platform/vkgridio/description/grid_description.h"
#include "support/result.h"
#include "support/text.h"
#include "workspace/dataset_kinds.h"
#include "workspace/image_identification.h"
#include "workspace/library_description.h"
#include "zorlib/libraries/layer_tables.h"
#include "zorlib/libraries/managed_database.h"

namespace zor::ksl {
namespace {

constexpr DatasetCode refused{0, 0};

constexpr auto exists_options =
    joined_options(std::to_array<DatasetOption>({
                       {"-COVERAGE", {kinds::coverage, 1}},
                       {"-CLEAN", {kinds::coverage, 2}},
                   }),
                   coverage_class_options,
                   std::to_array<DatasetOption>({
                       {"-ANNOTATIONS", {kinds::any_class, 6}},
                       {"-NETWORK", {kinds::network, 4}},
                       {"-LINK", {kinds::network, 5}},
                       {"-LIBRARY", {kinds::library, 1}},
                       {"-QLDATABASE", {kinds::managed_database, 1}},
                       {"-QLCONNECT", {kinds::connection, 1}},
                       {"-QLLIBRARY", {kinds::database_library, 1}},
                       {"-LAYER", {kinds::library_layer, 1}},
                       {"-QLLAYER", {kinds::managed_layer, 1}},
                       {"-TIN", {kinds::tin, 1}},
                       {"-GRID", {kinds::grid, 1}},
                       {"-VAT", {kinds::grid, 2}},
                       {"-DABL", {kinds::table, 1}},
                       {"-FILE", {kinds::file_system, 1}},
                       {"-DIRECTORY", {kinds::file_system, 2}},
                       {"-WORKSPACE", {kinds::file_system, 3}},
                       {"-STACK", {kinds::stack, 1}},
                       {"-IMAGE", {kinds::image, 1}},
                       {"-DABLTABLE", {kinds::table, 1}},
                       {"-QLDABLTABLE", {kinds::database_table, 1}},
                       {"-DBMSTABLE", refused},
                       {"-QLDBMSTABLE", {kinds::dbms_table, 1}},
                       {"-QLHISTORY", {kinds::history, kinds::managed_layer}},
                       {"-QLHISTORICALVIEW", {kinds::historical_view, 1}},
                       {"-QLHVIEW", {kinds::historical_view, 1}},
                       {"-DEFLAYER", {kinds::default_layer, 1}},
                   }));

/// The kind of the datasets reached directly, for one reached through a library or the database.
int base_kind(int kind) {
  if (kind > through_database && kind <= through_database + kinds::network) {
    return kind - through_database;
  }
  if (kind > through_library && kind <= through_library + kinds::network) {
    return kind - through_library;
  }
  return kind;
}

bool is_subclass_class(int sub_kind) {
  return sub_kind == 6 || sub_kind == 7 || sub_kind == 8 || sub_kind == 11;
}

bool is_valid(DatasetCode code) {
  const int sub = code.sub_kind;
  switch (base_kind(code.kind)) {
    case kinds::coverage: return sub >= 1 && sub <= 3;
    case kinds::feature_class:
    case kinds::any_class: return sub >= 1 && sub <= 11 && sub != 10;
    case kinds::network: return sub == 4 || sub == 5;
    case kinds::history: return sub == 14 || sub == 15 || sub == 25;
    case kinds::grid: return sub == 1 || sub == 2;
    case kinds::file_system: return sub >= 1 && sub <= 3;
    case kinds::image: return sub >= 0;
    case kinds::library:
    case kinds::tile:
    case kinds::managed_database:
    case kinds::database_library:
    case kinds::database_table:
    case kinds::dbms_table:
    case kinds::historical_view:
    case kinds::connection:
    case kinds::default_layer:
    case kinds::tin:
    case kinds::table:
    case kinds::stack: return true;
    default: return false;
  }
}

bool coverage_exists(std::string_view cover, int sub_kind) {
  if (!CEXIST(cover)) return false;
  switch (sub_kind) {
    // Edit masks and stale polygons are the marks of an edited coverage.
    case 2:
      return !VexistC(ANAME(cover, PathCode::edit_masks)) &&
             !VexistC(ANAME(cover, PathCode::preliminary_polygons));
    case 3: return aexistC(ANAME(cover, PathCode::addresses));
    default: return true;
  }
}

/// The subclass that a text asks for: itself, the first one there is, or the first that matches.
std::optional<std::string> subclass_asked(std::string_view cover, FeatureClass feature_class,
                                          std::string_view text) {
  if (feature_class == FeatureClass::annotation && trim(text) == "-") return std::string();
  if (!is_blank(text) && !CHRVWD(text)) return std::string(trim(text));
  const auto entries = COPEN(cover, feature_class);
  if (!entries) return std::nullopt;
  for (const CoverageEntry& entry : *entries) {
    if (is_blank(text) || CHRMWD(entry.subclass, trim(text))) return entry.subclass;
  }
  return std::nullopt;
}

bool class_exists(std::string_view cover, DatasetCode code, std::string_view text) {
  const auto feature_class = static_cast<FeatureClass>(code.sub_kind);
  std::string subclass;
  if (is_subclass_class(code.sub_kind)) {
    auto asked = subclass_asked(cover, feature_class, text);
    if (!asked) return false;
    subclass = std::move(*asked);
  }
  const ClassState state = CFCEXI(cover, feature_class, subclass);
  return state == ClassState::with_table ||
         (state == ClassState::present && base_kind(code.kind) == kinds::any_class);
}

bool network_exists(std::string_view cover, int sub_kind) {
  const FeatureClass other = sub_kind == 4 ? FeatureClass::polygon : FeatureClass::point;
  return CFCEXI(cover, FeatureClass::arc) == ClassState::with_table &&
         CFCEXI(cover, other) == ClassState::with_table;
}

bool in_coverage(std::string_view name, std::string_view text, DatasetCode code) {
  const int kind = code.kind;
  if (kind > through_library && kind <= through_library + kinds::network) {
    const std::string library =
        kind == kinds::coverage + through_library ? std::string(name) : FUNSPL(name).first;
    if (!LDEXIS(library)) return false;
  }
  const auto cover = coverage_of(name, text, kind);
  if (!cover || is_blank(*cover)) return false;
  switch (base_kind(kind)) {
    case kinds::coverage: return coverage_exists(*cover, code.sub_kind);
    case kinds::network: return network_exists(*cover, code.sub_kind);
    default: return class_exists(*cover, code, text);
  }
}

/// An installation without a catalogue has no libraries, which is not worth a message.
std::optional<std::string> library_location(std::string_view library) {
  const TableName catalogue{.directory = MLNAME("", "", LibraryPart::catalogue),
                            .name = "LIBRARIES"};
  if (DABEXF(catalogue) == TableExistence::none) return std::nullopt;
  auto location = LDREAD(upper(trim(library)));
  if (!location) return std::nullopt;
  return std::move(*location);
}

bool tile_exists(std::string_view library, std::string_view tile) {
  const std::string wanted = upper(trim(tile));
  const auto location = library_location(library);
  if (wanted.empty() || !location) return false;
  const Table index = MLOPEN(*location, LibraryTable::index);
  if (!index) return false;
  const auto name_item = DABEXI(*index, "TILE-NAME");
  const auto location_item = DABEXI(*index, "LOCATION");
  if (!name_item || !location_item) return false;
  Record row = DABIBF(*index);
  for (int number = 2; number <= record_count(*index); ++number) {
    if (DABGET(*index, number, row) != ReadStatus::ok) continue;
    if (!is_blank(row.text(*location_item)) && upper(trim(row.text(*name_item))) == wanted) {
      return true;
    }
  }
  return false;
}

bool workspace_exists(std::string_view name) {
  const std::string directory = ANAME(name, PathCode::directory);
  return dexistC(directory) && WRKEXI(directory);
}

/// The database's answer to a question about a name, as the existence tests put it.
std::string ask_database(std::int32_t code, std::array<std::string_view, 4> words) {
  const auto given = std::ranges::count_if(words, [](std::string_view w) { return !is_blank(w); });
  return workspace::QLDESC(code, static_cast<std::int32_t>(std::min<std::ptrdiff_t>(given, 3)),
                           {words[0], words[1], words[2], words[3], "", ""},
                           workspace::longest_description)
      .answer;
}

bool described_by_database(std::string_view name, std::string_view text, DatasetCode code) {
  const auto parts = [&] {
    const std::string whole(trim(name));
    const auto first = whole.find('@');
    const auto second = first == whole.npos ? whole.npos : whole.find('@', first + 1);
    if (first == 0 || second == whole.npos) return std::array<std::string, 3>{};
    return std::array{whole.substr(0, first), whole.substr(first + 1, second - first - 1),
                      whole.substr(second + 1)};
  };
  std::string answer;
  if (code.kind == kinds::dbms_table) {
    const auto [database, owner, table] = parts();
    if (database.empty()) return false;
    answer = ask_database(19, {"DBMSTABLE", database, owner, table});
  } else if (code.kind == kinds::history) {
    const std::string_view word = code.sub_kind == kinds::managed_layer    ? "LAYER"
                                  : code.sub_kind == kinds::database_table ? "DABLTABLE"
                                                                           : "DBMSTABLE";
    const bool has_text = !is_blank(text) && trim(text) != "#";
    answer = ask_database(15, {word, name, has_text ? "AVAILABLE" : "", has_text ? text : ""});
  } else {
    answer = ask_database(16, {name, "", "", ""});
  }
  const std::string upper_answer = upper(trim(answer));
  return !upper_answer.empty() && upper_answer != ".FALSE.";
}

bool in_managed_database(std::string_view name, std::string_view text, DatasetCode code) {
  switch (code.kind) {
    case kinds::managed_database: {
      const auto directory = workspace::QLQDBP(lower(trim(name)));
      return directory && dexistC(*directory);
    }
    case kinds::database_library: {
      const auto directory = workspace::QLQDBP(lower(trim(name)));
      if (!directory) return false;
      const std::string library = EJOIN(*directory, trim(text));
      return dexistC(library) && WRKEXI(library);
    }
    case kinds::database_table: {
      const auto resolve = CALL_GetCall(managed_table_slot);
      const auto table = resolve ? resolve(name) : std::nullopt;
      return table && DABEXF(*table) != TableExistence::none;
    }
    case kinds::historical_view: return qlqregC(name);
    default: return described_by_database(name, text, code);
  }
}

/// Sub-kind 1 is an image of any type, a higher one an image of the type one below it.
bool image_exists(std::string_view name, int sub_kind) {
  if (sub_kind > 1) {
    const auto image = workspace::IMGTYP(name);
    return image && static_cast<int>(image->type) == sub_kind - 1;
  }
  if (sub_kind == 1) return workspace::IMGEXI(name).status == 1;
  return IMGDSX(name, dexistC(name) ? RasterTest::as_grid : RasterTest::by_extension);
}

}  // namespace

SplitWord FUNSPL(std::string_view word) {
  word = trim(word);
  if (word.starts_with('.')) word.remove_prefix(1);
  const auto point = word.find('.');
  if (point == word.npos || point == 0 || point + 1 == word.size()) return {std::string(word), ""};
  return {std::string(word.substr(0, point)), std::string(word.substr(point + 1))};
}

bool FUNOCK(DatasetCode code, std::string_view text) {
  if (is_blank(text)) return true;
  const int kind = base_kind(code.kind);
  if (kind == kinds::feature_class) return is_subclass_class(code.sub_kind);
  return kind == kinds::any_class && code.sub_kind == 6;
}

std::optional<DatasetOption> exists_option(std::string_view word) {
  auto option = find_option(word, exists_options);
  if (option && option->code == refused) return std::nullopt;
  return option;
}

std::optional<std::string> library_layer_path(std::string_view library, std::string_view layer) {
  const std::string wanted = upper(trim(layer));
  const auto location = library_location(library);
  if (wanted.empty() || !location) return std::nullopt;
  auto scan = MLLSTA(*location, std::array{wanted});
  if (!scan) return std::nullopt;
  const auto found = MLLNXT(*scan);
  MLLEND(*scan);
  if (!found) return std::nullopt;
  return MLNAME(*location, found->coverage, LibraryPart::member);
}

std::optional<std::string> coverage_of(std::string_view name, std::string_view text, int kind) {
  if (kind == kinds::coverage + through_library) return library_layer_path(name, text);
  if (kind > through_database) return workspace::QLLPTH(name);
  if (kind > through_library) {
    const SplitWord split = FUNSPL(name);
    return library_layer_path(split.first, split.second);
  }
  return std::string(name);
}

int kind_in_store(std::string_view name, int kind) {
  if (const auto cover = workspace::QLLPTH(name); cover && CEXIST(*cover))
    return kind + through_database;
  const SplitWord split = FUNSPL(name);
  if (!is_blank(split.second) && LDEXIS(split.first)) return kind + through_library;
  return kind;
}

bool FUNEXI(std::string_view name, std::string_view text, DatasetCode code) {
  if (!is_valid(code)) FATAL("Invalid codes %1% %2% (FUNEXI)", code.kind, code.sub_kind);
  if (is_blank(name)) return false;
  switch (base_kind(code.kind)) {
    case kinds::coverage:
    case kinds::feature_class:
    case kinds::any_class:
    case kinds::network: return in_coverage(name, text, code);
    case kinds::library: return LDEXIS(name);
    case kinds::tile: return tile_exists(name, text);
    case kinds::default_layer: return false;  // There are none.
    case kinds::tin: return TINEXI(name);
    case kinds::grid:
      return gridio::CLYEXI(name) &&
             (code.sub_kind == 1 || aexistC(ANAME(name, PathCode::value_table)));
    case kinds::table: return DABEXF(DABPTH(name)) != TableExistence::none;
    case kinds::file_system:
      if (code.sub_kind == 1) return aexistC(ANAME(name, PathCode::file));
      if (code.sub_kind == 3) return workspace_exists(name);
      return dexistC(ANAME(name, PathCode::directory));
    case kinds::stack: return gridio::STKEXI(name);
    case kinds::image: return image_exists(name, code.sub_kind);
    default: return in_managed_database(name, text, code);
  }
}

}  // namespace zor::ksl
