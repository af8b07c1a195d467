/*
 * Parses the lines that say where a list of choices comes from, and finds a date for the files
 * behind such a source, so that a change in them can be noticed. The FUNS functions cut a line
 * into tokens and pass them to the option parser of a GET function. The FUND functions find the
 * path that stands for a source and take its date through KFLSDR. Those that return an optional
 * give nothing when the source cannot be reached, while FUNDDB and FUNDLB return a status beside
 * the date. Nothing is remembered between calls, so comparing dates is left to the caller.
 */
#include "ksl/functions/form_sources.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <span>
#include <type_traits>

#include "ksl/report/messages.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"
#include "workspace/library_description.h"
#include "zorlib/libraries/database_definition.h"
#include "zorlib/libraries/layer_tables.h"

namespace zor::ksl {
namespace {

// Limits passed to the tokenizer. The second serves item, unique and object lines, and also
// FUNDCH.
constexpr std::size_t dataset_tokens = 8;
constexpr std::size_t option_tokens = 13;
constexpr std::size_t symbol_tokens = 7;

/// The line's tokens handed to a GET function's option parser in place of its arguments.
template <class Request, class Parse>
std::optional<Request> parsed(std::string_view line, std::size_t most, Parse parse,
                              Commas commas = Commas::part) {
  // The tokens live only until this function returns, so a parser must not leave views of them in
  // its result.
  const auto tokens = source_tokens(line, most, commas);
  if (!tokens) return std::nullopt;
  auto request = [&] {
    // Parsers come in two shapes. One that can be called with a span gets the tokens directly;
    // otherwise they are wrapped as Arguments, as for a macro call.
    if constexpr (std::is_invocable_v<Parse, std::span<const std::string>>) {
      return parse(std::span<const std::string>(*tokens));
    } else {
      return parse(Arguments(*tokens));
    }
  }();
  if (!request) return std::nullopt;
  return Request(std::move(*request));
}

// Both check and place become part of the trace form, so they must not contain percent signs. A
// path without a date is traced with status -1 and date 0, and gives nothing.
std::optional<int> dated(std::string_view check, std::string_view place, std::string_view name) {
  const std::optional<int> date = KFLSDR(name);
  trace(Module::menus,
        std::string(check) + ", status %1%, date %2%, " + std::string(place) + " %3%",
        date ? 0 : -1, date.value_or(0), name);
  return date;
}

/// The coverage whose tables a dataset of a coverage kind reads, whichever store holds it.
std::optional<TableName> coverage_tables(const Dataset& dataset) {
  const auto cover = coverage_of(dataset.name, dataset.text, dataset.code.kind);
  if (!cover) return std::nullopt;
  return DABZOR(*cover);
}

// Sections and routes need a subclass name; other classes pass with a blank text. The code {2, 8}
// of -ROUTE with a blank text gives false, and {2, 2} of -LINE gives true.
bool names_subclass(const Dataset& dataset) {
  const auto feature_class = static_cast<FeatureClass>(dataset.code.sub_kind);
  const bool needs_text =
      feature_class == FeatureClass::section || feature_class == FeatureClass::route;
  return !needs_text || !is_blank(dataset.text);
}

/// The attribute table that the item functions read for a dataset.
std::optional<TableName> attribute_table(const Dataset& dataset) {
  // These kinds find their table from the name alone and return before the sub-kind is read as a
  // feature class. Classes reached through a store, such as 22 or 26, go on to the lookup of their
  // coverage below.
  switch (dataset.code.kind) {
    case kinds::table: return DABPTH(dataset.name);
    case kinds::grid: return DABCOV(DABZOR(dataset.name), FeatureClass::grid);
    case kinds::stack: return DABCOV(DABZOR(dataset.name), FeatureClass::stack);
    case kinds::coverage: return DABNAM(DABZOR(dataset.name), TableKind::address);
    default: break;
  }
  if (!names_subclass(dataset)) return std::nullopt;
  const auto cover = coverage_tables(dataset);
  if (!cover) return std::nullopt;
  return DABCOV(*cover, static_cast<FeatureClass>(dataset.code.sub_kind), dataset.text);
}

// The checks' own failures start at -2, so a path that merely has no date can be told apart from
// them.
constexpr std::int32_t no_date = -1;

/// A failure of a date check: reported, and no date.
SourceDate failed_date(std::int32_t status, std::string_view message) {
  // The message is passed as a value and not as the form, so a percent sign in it is not taken for
  // a placeholder.
  NONFTL("%1%", message);
  return {status, 0};
}

/// The date of one path as a check reports it, traced with `form`.
SourceDate date_of(std::string_view form, std::string_view path) {
  const auto date = KFLSDR(path);
  const SourceDate found{date ? 0 : no_date, date.value_or(0)};
  trace(Module::menus, form, found.status, found.date, path);
  return found;
}

/// The mean date of the workspaces in a directory of DABL workspaces, each by its table
/// directory; 0 without one. The dates are scaled down first so that their sum cannot overflow.
SourceDate mean_workspace_date(const std::string& tables) {
  constexpr double scale = 1000000.0;
  std::error_code error;
  std::filesystem::directory_iterator entries(tables, error);
  if (error) return failed_date(-6, "Error opening dabltabs directory");
  double sum = 0;
  int count = 0;
  for (const auto& entry : entries) {
    const auto workspace = entry.path().string();
    if (!entry.is_directory(error) || !WRKEXI(workspace)) continue;
    // A workspace whose table directory has no date adds 0 but is still counted.
    sum += KFLSDR(EJOIN(EJOIN(workspace, "dabl"), "zor.dir")).value_or(0) / scale;
    ++count;
  }
  // Dates of 2000000 and 4000000 were summed as 2 + 4, so the mean is 6 / 2 * 1000000 = 3000000.
  // The test for no workspaces avoids dividing by zero.
  const int mean = count == 0 ? 0 : static_cast<int>(std::round(sum / count * scale));
  return {0, mean};
}

SourceDate database_tables_date(std::string_view name) {
  const std::string text(trim(name));
  const auto at = text.find('@');
  const auto database = lower(text.substr(0, at));
  std::string library;
  // In "Land@Roads@x" the points are at 4 and 10, so 10 - 4 - 1 = 5 characters give "Roads".
  // Without a second @ the length is larger than what remains, and substr stops at the end of the
  // text.
  if (at != std::string::npos) library = text.substr(at + 1, text.find('@', at + 1) - at - 1);
  const auto directory = workspace::QLQDBP(database);
  if (!directory || !dexistC(*directory)) {
    return failed_date(-3, "Error locating Quillary database directory");
  }
  // A name without a library part stands for the library directory "quillary".
  const auto place = EJOIN(*directory, is_blank(library) ? std::string("quillary") : library);
  if (!dexistC(place)) return failed_date(-4, "Error locating Quillary library directory");
  const auto tables = EJOIN(place, "dabltabs");
  if (!dexistC(tables)) return failed_date(-5, "Error locating dabltabs directory");
  auto mean = mean_workspace_date(tables);
  // A failure was already reported where it arose, so only a success is traced.
  if (mean.status == 0)
    trace(Module::menus, "FUNDDB, status %1%, date %2%", mean.status, mean.date);
  return mean;
}

}  // namespace

std::optional<std::vector<std::string>> source_tokens(std::string_view line, std::size_t most,
                                                      Commas commas) {
  const auto views = commas == Commas::part ? CHRTKN(line, most) : CHRTKN_NOCOMMA(line, most);
  if (!views) return std::nullopt;
  // The tokenizer gives views, which are copied so that the tokens do not depend on how long the
  // line lives.
  return std::vector<std::string>(views->begin(), views->end());
}

// A line that cannot be split gives an empty list, the same as a line without words.
std::vector<std::string> source_words(std::string_view line, Commas commas) {
  return source_tokens(line, std::numeric_limits<std::size_t>::max(), commas)
      .value_or(std::vector<std::string>());
}

// From here to FUNSLAYERS the functions differ only in request type, token limit, parser and
// treatment of commas. Each gives nothing when either the splitting or the parser fails.
std::optional<ItemRequest> FUNSIT(std::string_view line) {
  return parsed<ItemRequest>(line, option_tokens, FUNAIT);
}
std::optional<UniqueRequest> FUNSUN(std::string_view line) {
  return parsed<UniqueRequest>(line, option_tokens, FUNAUN);
}
std::optional<DatasetRequest> FUNSCV(std::string_view line) {
  return parsed<DatasetRequest>(line, dataset_tokens, FUNACV);
}
std::optional<DatasetRequest> FUNSTN(std::string_view line) {
  return parsed<DatasetRequest>(line, dataset_tokens, FUNATN);
}
std::optional<DatasetRequest> FUNSGR(std::string_view line) {
  return parsed<DatasetRequest>(line, dataset_tokens, FUNAGR);
}
std::optional<DatasetRequest> FUNSSK(std::string_view line) {
  return parsed<DatasetRequest>(line, dataset_tokens, FUNASK);
}
std::optional<DatasetRequest> FUNSIM(std::string_view line) {
  return parsed<DatasetRequest>(line, dataset_tokens, FUNAIM);
}
// Commas stay inside the tokens here, while the other FUNS functions split at them.
std::optional<SymbolRequest> FUNSSY(std::string_view line) {
  return parsed<SymbolRequest>(line, symbol_tokens, FUNASY, Commas::kept);
}

std::optional<ObjectRequest> FUNSLB(std::string_view line) {
  return parsed<ObjectRequest>(line, option_tokens, FUNALB);
}
std::optional<ObjectRequest> FUNSDB(std::string_view line) {
  return parsed<ObjectRequest>(line, option_tokens, FUNADB);
}
std::optional<LayerRequest> FUNSLAYERS(std::string_view line) {
  return parsed<LayerRequest>(line, dataset_tokens, FUNALAYERS);
}

// The limit grows with the line because the choices have no fixed number: "a b c" has 5
// characters, and 5 / 2 + 1 = 3 leaves room for its three tokens.
std::optional<GivenChoices> FUNTKL(std::string_view line, ChoiceField field) {
  const auto tokens = source_tokens(line, line.size() / 2 + 1);
  if (!tokens) return std::nullopt;
  return GETCHOICE_LIST(Arguments(*tokens), field);
}

std::optional<std::string> FUNTK1(std::string_view line) {
  // A limit of 1 and the size test together accept just one token, so an empty line gives nothing.
  const auto tokens = source_tokens(line, 1);
  if (!tokens || tokens->size() != 1) return std::nullopt;
  return CHRUNQ(tokens->front());
}

std::optional<int> KFLSDR(std::string_view name) {
  const auto facts = STATF(name);
  if (!facts) return std::nullopt;
  // Milliseconds, so that a change within one second shows; only equality is ever asked of it.
  return static_cast<int>(facts->modified * 1000 + facts->modified_nanoseconds / 1000000);
}

std::optional<int> FUNDCH(std::string_view line) {
  const auto tokens = source_tokens(line, option_tokens);
  if (!tokens || tokens->empty()) return std::nullopt;
  const std::string source = CHRLOW(tokens->front());
  // The word may be in either case but must be written in full, as it is compared and not looked
  // up in an option list.
  if (source != "-file" && source != "-dabl") return std::nullopt;
  const std::string named = tokens->size() > 1 ? CHRUNQ((*tokens)[1]) : std::string();
  // This view may point into named, which therefore has to stay alive until the end of the
  // function.
  const std::string_view asked = is_blank(named) ? std::string_view("*") : std::string_view(named);
  if (source == "-file") return dated("FUNDCI", "directory", ANAME(asked, PathCode::file));
  const auto path = DABLOC(DABPTH(asked));
  if (!path) return std::nullopt;
  return dated("FUNDCI", "directory", *path);
}

// The date is that of the directory, which moves when an entry is added, removed or renamed. That
// is what changes a list of names; editing a file in place need not move it.
std::optional<int> FUNDFL(const FileChoice& files) {
  const std::string_view asked =
      is_blank(files.wildcard) ? std::string_view("*") : std::string_view(files.wildcard);
  if (files.code.kind == kinds::table) {
    TableName tables = DABPTH(asked);
    tables.directory = ANAME(tables.directory, PathCode::directory);
    return dated("FUNDIN", "dabl directory", DABBD0(tables));
  }
  const std::string directory = split_wildcard(asked).directory;
  // A wildcard without a directory part is looked up in the current directory.
  return dated("FUNDFI", "directory", directory.empty() ? std::string(".") : directory);
}

std::optional<int> FUNDCV(const DatasetRequest& datasets) {
  // TINs and images may be listed from a plain directory, while the other kinds need a workspace.
  const bool takes_any_directory =
      datasets.code.kind == kinds::tin || datasets.code.kind == kinds::image;
  const bool exists = takes_any_directory
                          ? dexistC(datasets.workspace)
                          : dexistC(datasets.workspace) && WRKEXI(datasets.workspace);
  if (!exists) return std::nullopt;
  return dated("FUNDCV", "workspace", datasets.workspace);
}

// This dates the directory that holds the tables, not the table itself, so grids and stacks need
// no table of their own class here. A section or route without its subclass name leaves tables
// empty and gives nothing.
std::optional<int> FUNDIT(const Dataset& dataset) {
  if (is_blank(dataset.name)) return std::nullopt;
  std::optional<TableName> tables;
  switch (dataset.code.kind) {
    case kinds::table: tables = DABPTH(dataset.name); break;
    case kinds::grid:
    case kinds::stack: tables = DABZOR(dataset.name); break;
    default:
      if (names_subclass(dataset)) tables = coverage_tables(dataset);
      break;
  }
  if (!tables) return std::nullopt;
  return dated("FUNDIT", "dabl directory", DABBD0(*tables));
}

// An item's values change when records are edited, so the table's own data file is dated. The item
// is only tested for being blank: every item of a table has the same date.
std::optional<int> FUNDUI(const Dataset& dataset, std::string_view item) {
  if (is_blank(dataset.name) || is_blank(item)) return std::nullopt;
  const auto table = attribute_table(dataset);
  if (!table) return std::nullopt;
  const auto path = DABLOC(*table);
  if (!path) return std::nullopt;
  return dated("FUNDUI", "dabl data file", *path);
}

SourceDate FUNDDB(std::string_view name, int kind) {
  // Kinds 12 to 28 are taken, and another one ends the program. The tests below go upwards by
  // kind, so each relies on the lower kinds having returned.
  if (kind < kinds::managed_database || kind > kinds::network + through_database) {
    MESRTN("FUNDDB");
    FATAL("Invalid code (FUNDDB)");
  }
  if (kind == kinds::managed_database) {
    const auto definitions = EJOIN(GETEXE(), "quillary");
    if (!dexistC(definitions)) return failed_date(-2, "Error locating $ZORHOME/quillary");
    return date_of("FUNDDB, status %1%, date %2%", definitions);
  }
  if (kind == kinds::database_library) {
    const auto directory = workspace::QLQDBP(lower(EFILE(trim(name))));
    if (!directory || !dexistC(*directory)) {
      return failed_date(-3, "Error locating Quillary database directory");
    }
    return date_of("FUNDDB, status %1%, date %2%", *directory);
  }
  if (kind == kinds::database_table) return database_tables_date(name);
  // Kinds 15 to 20 have no path to date and give a default result without a report.
  if (kind <= through_library) return {};
  const auto library = QLJOIN(upper(trim(name)));
  if (!library) return failed_date(-8, "Error locating Quillary library");
  // The remaining kinds, 21 to 28, share one date for a whole library, since its LAYERS table
  // lists the layers of every kind.
  const auto layers = DABLOC({MLNAME(*library, "", LibraryPart::database), "ZOR", "LAYERS"});
  if (!layers) return failed_date(-9, "Error accessing LAYERS file");
  return date_of("FUNDDB, status %1%, date %2%", *layers);
}

SourceDate FUNDLB(std::string_view name, int kind) {
  // Layer kinds are the coverage to network kinds plus 20, so 21 to 24.
  const bool layers = kind > through_library && kind <= through_library + kinds::network;
  if (kind != kinds::library && kind != kinds::tile && !layers) {
    MESRTN("FUNDLB");
    FATAL("Invalid code (FUNDLB)");
  }
  constexpr std::string_view form = "FUNDLB, status %1%, date %2%, library dabl file %3%";
  if (kind == kinds::library) {
    // The list of libraries comes from one catalogue, so the name is not used for this kind.
    const auto catalogue = DABLOC({MLNAME("", "", LibraryPart::catalogue), "ZOR", "LIBRARIES"});
    if (!catalogue) return failed_date(-2, "Error accessing LIBRARIES");
    return date_of(form, *catalogue);
  }
  // Tiles and layers belong to a library, which must be found before either table can be.
  const auto location = LDREAD(upper(trim(name)));
  if (!location) return failed_date(-3, "Library does not exist");
  if (kind == kinds::tile) {
    // The tiles are the polygons of the library's index coverage, so its polygon table is dated.
    const auto index =
        DABLOC(DABNAM(DABZOR(MLNAME(*location, "", LibraryPart::index)), TableKind::polygon));
    if (!index) return failed_date(-4, "Error accessing INDEX.PAT");
    return date_of(form, *index);
  }
  const auto table = DABLOC({MLNAME(*location, "", LibraryPart::database), "ZOR", "LAYERS"});
  if (!table) return failed_date(-5, "Error accessing LAYERS");
  return date_of(form, *table);
}

// The existence test uses the name as typed, and upper case is applied only to the result. When no
// such TIN exists, answer keeps what the user gave.
bool FUNVTN(std::string& answer, std::string_view workspace) {
  const auto joined = EJOIN(workspace, trim(answer));
  if (!FUNEXI(joined, "", {kinds::tin, 1})) return false;
  answer = upper(joined);
  return true;
}

}  // namespace zor::ksl
