/*
 * Answers coded questions about managed databases, their libraries, layers, tables and access
 * rights from definitions and directories on disk. QLDESC packs loose arguments into a request for
 * ql_describe, which turns away server codes, finds the code in a table of questions, checks the
 * arguments and runs the answer function. Lists are built in AnswerList, which stops at the first
 * item that does not fit. A positive status is the number of the argument at fault, a negative one
 * a failure or a cut text. The loaded tiling and the message mode are shared state, put back after
 * use.
 */
#include "workspace/library_description.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <span>

#include <fmt/format.h>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"
#include "workspace/history_switching.h"
#include "zorlib/files/workspaces.h"
#include "zorlib/libraries/database_definition.h"
#include "zorlib/libraries/layer_tables.h"
#include "zorlib/libraries/table_specification.h"
#include "zorlib/libraries/tilings.h"

namespace zor::workspace {
namespace {

namespace fs = std::filesystem;

// Serves two cases: an argument count outside the question's range, and a code that needs a
// server. Only the message from no_server tells them apart.
constexpr std::int32_t wrong_count = -1;
constexpr std::int32_t failed = -17;
constexpr std::int32_t no_stat = -33;
constexpr std::int32_t no_coverage = -38;
constexpr std::int32_t truncated = -111;
// QLQDBP takes a place with this number to mean no database, so the number of a default
// DatabasePlace has to agree with it.
constexpr std::int32_t no_definition = -999;

constexpr auto npos = std::string_view::npos;
constexpr std::string_view tiling_file = "tiles.ts";
constexpr std::string_view default_place = "quillary";
constexpr std::string_view table_directory = "dabltabs";

/// The list of an answer: items in capitals joined by commas while they fit.
class AnswerList {
 public:
  explicit AnswerList(std::size_t maximum) : room_(std::min(maximum, longest_description)) {}

  /// False once an item did not fit; that item and every later one is left out.
  bool add(std::string_view item) {
    // Once full, the list stays full: a shorter later item could otherwise slip in behind the one
    // left out, and the gap would not show.
    if (full_) return false;
    // Counts the comma before the item and one spare character at the end. With a room of 10,
    // "ROADS" needs 6 and goes in; "CITY" would then need 5 + 1 + 4 + 1 = 11, so the answer stays
    // "ROADS" with status -111.
    const std::size_t length = text_.size() + (text_.empty() ? 0 : 1) + item.size() + 1;
    if (length > room_) {
      full_ = true;
      return false;
    }
    if (!text_.empty()) text_ += ',';
    text_ += upper(item);
    return true;
  }

  [[nodiscard]] Description done() const { return {full_ ? truncated : 0, text_}; }

 private:
  std::size_t room_;
  std::string text_;
  bool full_ = false;
};

Description no_server() {
  NONFTL("No Quillary database connection available.");
  return {wrong_count, ""};
}

// Gives a view, so the text behind the request has to outlive it. The index is checked against the
// size of the array, not against `count`.
std::string_view argument(const DescribeRequest& request, std::size_t which) {
  return trim(request.arguments.at(which));
}

/// A wildcard of name characters, "*" and "?".
bool valid_wildcard(std::string_view pattern) {
  // An empty pattern is refused, and so is one with a point, a space or a comma.
  return !pattern.empty() && std::ranges::all_of(pattern, [](char c) {
    return is_letter(c) || (c >= '0' && c <= '9') || std::string_view("_-$#*?").find(c) != npos;
  });
}

/// A name and the wildcard that may follow it after a point, or come as the second argument.
struct NameAndPattern {
  std::string name;
  std::string pattern = "*";
  std::int32_t status = 0;
};

// With two arguments the second is the pattern and the first is kept whole. With one, the name is
// cut only if it has more than `points_before` points: for layers (last point, 1 before)
// "db.lib.road*" gives "db.lib" and "road*", while "db.lib" keeps the pattern "*". A pattern cut
// from the name is in lower case; one given separately keeps its case. A bad pattern is status 2
// either way.
NameAndPattern split_pattern(const DescribeRequest& request, bool at_last_point,
                             std::size_t points_before) {
  NameAndPattern split{lower(argument(request, 0))};
  if (request.count == 2) {
    split.pattern = argument(request, 1);
    if (!valid_wildcard(split.pattern)) split.status = 2;
    return split;
  }
  const auto points = std::ranges::count(split.name, '.');
  if (points <= static_cast<std::ptrdiff_t>(points_before)) return split;
  const auto at = at_last_point ? split.name.rfind('.') : split.name.find('.');
  // The pattern has to be copied out before the name is shortened, as the resize drops that text.
  split.pattern = split.name.substr(at + 1);
  split.name.resize(at);
  if (!valid_wildcard(split.pattern)) split.status = 2;
  return split;
}

/// The names of the entries of `directory` that `keep` accepts, in name order.
std::vector<std::string> entries_of(const std::string& directory,
                                    const std::function<bool(const fs::directory_entry&)>& keep) {
  std::vector<std::string> names;
  std::error_code error;
  // A directory that cannot be opened yields an empty range through `error`, so the caller sees no
  // entries instead of an exception.
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    if (keep(entry)) names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting makes the answer, and the place where a full list
  // stops, repeatable.
  std::ranges::sort(names);
  return names;
}

Description listed(const std::vector<std::string>& names, std::string_view pattern,
                   std::size_t maximum) {
  AnswerList list(maximum);
  for (const auto& name : names) {
    // The pattern is tried first, so a name that does not match can neither take room nor end the
    // list.
    if (CHRMWD(name, pattern) && !list.add(name)) break;
  }
  return list.done();
}

// ---- The questions, one for each code ----

Description databases(const DescribeRequest& request) {
  const std::string pattern = request.count == 1 ? std::string(argument(request, 0)) : "*";
  if (!valid_wildcard(pattern)) return {1, ""};
  // The name "x" only serves to build a path, of which the directory is kept.
  const auto directory = EDIR(ANAME("x", PathCode::database_definitions));
  const auto names = entries_of(directory, [](const fs::directory_entry& entry) {
    if (!entry.is_regular_file()) return false;
    // A file counts as a database only if it reads as a definition and the location it names
    // exists.
    const auto definition = qldef_readC(entry.path().filename().string());
    return definition && dexistC(definition->location);
  });
  return listed(names, pattern, request.maximum);
}

Description database_facts(const DescribeRequest& request) {
  const auto definition = qldef_readC(lower(argument(request, 0)));
  if (!definition) return {};
  std::error_code error;
  if (!fs::exists(definition->location, error) || error) {
    NONFTL("Can not get stat of file: %1%.", definition->location);
    return {no_stat, ""};
  }
  auto text = fmt::format("{},{},{},{}", definition->number, definition->node, definition->location,
                          "owner not found");
  // One character is kept spare as in AnswerList, but here the text is cut in mid-field: a maximum
  // of 10 leaves 9 characters. The subtraction cannot wrap because ql_describe refuses a maximum
  // below 1.
  if (text.size() + 1 > std::min(request.maximum, longest_description)) {
    text.resize(std::min(request.maximum, longest_description) - 1);
    return {truncated, text};
  }
  return {0, text};
}

Description libraries(const DescribeRequest& request) {
  const auto split = split_pattern(request, false, 0);
  if (split.status != 0) return {split.status, ""};
  const auto definition = qldef_readC(split.name);
  if (!definition) return {};
  const auto names = entries_of(definition->location, [](const fs::directory_entry& entry) {
    std::error_code error;
    // What makes a directory a library is its tiling file; other directories under the database
    // are passed over.
    return entry.is_directory() && fs::is_regular_file(entry.path() / tiling_file, error);
  });
  return listed(names, split.pattern, request.maximum);
}

Description library_extent(const DescribeRequest& request) {
  const auto what = upper(argument(request, 1));
  if (what != "EXTENT" && what != "PROJECTION") return {2, ""};
  const auto library = QLJOIN(lower(argument(request, 0)));
  if (!library) return {failed, ""};
  // The projection gets a default answer, but only after the library name has been resolved.
  if (what == "PROJECTION") return {};
  if (tiling_load(EJOIN(*library, tiling_file)) != 0) return {failed, ""};
  // The box is copied out before tiling_free, since load, extent and free all work on one tiling
  // held elsewhere.
  const auto box = tiling_extent();
  tiling_free();
  return {0, fmt::format("{},{},{},{}", box.xmin, box.ymin, box.xmax, box.ymax)};
}

Description library_layers(const DescribeRequest& request) {
  const auto split = split_pattern(request, true, 1);
  if (split.status != 0) return {split.status, ""};
  const auto library = QLJOIN(split.name);
  if (!library) return {failed, ""};
  const auto table = MLOPEN(*library, LibraryTable::layers);
  // Each lookup is guarded by `table`, so a table that did not open ends in the same failure as
  // one without the NAME or COVERAGE item.
  const auto name_item = table ? DABEXI(*table, "NAME") : std::nullopt;
  const auto coverage_item = table ? DABEXI(*table, "COVERAGE") : std::nullopt;
  if (!name_item || !coverage_item) return {failed, ""};
  AnswerList list(request.maximum);
  Record row = DABIBF(*table);
  // Record numbers start at 1 and run through the count itself. A record that does not read is
  // skipped and does not end the list.
  for (std::int32_t number = 1; number <= record_count(*table); ++number) {
    if (DABGET(*table, number, row) != ReadStatus::ok) continue;
    const auto name = trim(row.text(*name_item));
    const auto coverage = UNIX2WIN(trim(row.text(*coverage_item)));
    // A layer is listed under its NAME, but only if the coverage that its row points to exists in
    // the library.
    if (!CHRMWD(name, split.pattern) || !CEXIST(MLNAME(*library, coverage, LibraryPart::member))) {
      continue;
    }
    if (!list.add(name)) break;
  }
  return list.done();
}

// Joins the subclass to the four classes that carry one, as in "ROUTE.BUS". Every other class
// falls to "POINT", which is right for ql_get_fclass_list because it passes on just the eight
// classes handled here.
std::string class_word(FeatureClass feature_class, std::string_view subclass) {
  switch (feature_class) {
    case FeatureClass::region: return fmt::format("REGION.{}", subclass);
    case FeatureClass::route: return fmt::format("ROUTE.{}", subclass);
    case FeatureClass::section: return fmt::format("SECTION.{}", subclass);
    case FeatureClass::annotation: return fmt::format("ANNOTATION.{}", subclass);
    case FeatureClass::node: return "NODE";
    case FeatureClass::polygon: return "POLYGON";
    case FeatureClass::arc: return "ARC";
    default: return "POINT";
  }
}

std::string_view truth(bool value) { return value ? ".TRUE." : ".FALSE."; }

Description layer_facts(const DescribeRequest& request) {
  const auto cover = QLLPTH(argument(request, 0));
  if (!cover) return {1, ""};
  const auto what = upper(argument(request, 1));
  if (what == "HISTORYENABLED") {
    const auto state = qlh_coverage_state(*cover);
    // Any state besides on and off is reported as a fault of the first argument, not as ".FALSE.".
    if (state != history_on && state != history_off) return {1, ""};
    return {0, std::string(truth(state == history_on))};
  }
  if (what == "NETWORKINDEXED") return {0, std::string(truth(false))};
  if (what != "FEATURECLASSES") return {2, ""};
  const auto found = ql_get_fclass_list(*cover);
  if (found.status != 0) return {found.status, ""};
  AnswerList list(request.maximum);
  for (const auto& [feature_class, subclass] : found.classes) {
    if (!list.add(class_word(feature_class, subclass))) break;
  }
  return list.done();
}

/// Every table of the workspaces under the database's place.
Description database_tables(const DescribeRequest& request) {
  std::string first(argument(request, 0));
  std::string pattern = "*";
  const auto at = first.find('@');
  if (request.count == 2) {
    pattern = argument(request, 1);
  } else if (const auto cut = first.find_first_of("@.!", at == first.npos ? 0 : at + 1);
             at != first.npos && cut != first.npos) {
    pattern = first.substr(cut + 1);
    first.resize(cut);
  }
  // The status names the argument that the pattern came from.
  if (!valid_wildcard(pattern)) return {request.count == 2 ? 2 : 1, ""};
  const auto database = lower(first.substr(0, first.find('@')));
  const auto place = at == std::string::npos ? std::string(default_place) : first.substr(at + 1);
  const auto definition = qldef_readC(database);
  if (!definition) return {1, ""};
  const auto root = EJOIN(EJOIN(definition->location, lower(place)), table_directory);
  std::vector<std::string> names;
  for (const auto& workspace : entries_of(root, [](const auto& e) { return e.is_directory(); })) {
    const TableName tables{EJOIN(EJOIN(root, workspace), "dabl"), "ZOR", "X"};
    const auto entries = DABOD0(DABBD0(tables));
    // A list that is there and cannot be read would leave its tables out of the answer.
    if (!entries && is_damaged_table_list(tables)) return {failed, ""};
    for (const auto& entry : entries.value_or(std::vector<DirectoryEntry>{})) {
      // Names are gathered workspace by workspace, so they are sorted by workspace and not by
      // table, and a name found in two workspaces appears twice.
      if (!entry.deleted) names.emplace_back(trim(entry.name));
    }
  }
  return listed(names, pattern, request.maximum);
}

/// The file behind a name for its access rights: a database's location, a table's data file, a
/// managed layer or table. Empty when none is found.
std::optional<std::string> file_behind(std::string_view name) {
  // The first reading that fits wins, so the order matters. A name that splits as a table but does
  // not open ends the search with no file.
  if (const auto definition = qldef_readC(lower(name))) return definition->location;
  if (const auto spec = tabspec_splitC(name)) {
    const auto table = DABOPN(spec->table);
    return table ? DABGF0(*table) : std::nullopt;
  }
  // QLLPTH does not check that the path exists, so a three-part name of a known database stops
  // here; the access test then finds a missing file.
  if (auto cover = QLLPTH(name)) return cover;
  if (auto table = QLJOIN(lower(name))) return std::move(*table);
  return std::nullopt;
}

Description access_rights(const DescribeRequest& request) {
  const auto file = file_behind(argument(request, 0));
  // Tested for the effective user. A name with no file behind it answers "NONE" with status 0, not
  // an error.
  const bool readable = file && ::euidaccess(file->c_str(), R_OK) == 0;
  const bool writable = file && ::euidaccess(file->c_str(), W_OK) == 0;
  if (!readable && !writable) return {0, "NONE"};
  if (!writable) return {0, "READ"};
  return {0, readable ? "READ,WRITE" : "WRITE"};
}

/// The coverages of a workspace that belong to a managed database (any, or the one named).
Description database_coverages(const DescribeRequest& request) {
  // Arguments are read without looking at `count`, so ones not given are expected to be empty.
  const auto which = upper(argument(request, 2));
  if (which == "ACTIVE" || which == "INACTIVE") return no_server();
  if (!which.empty() && which != "ALL") return {3, ""};
  const auto given = argument(request, 0);
  const auto workspace = given.empty() || given == "#" ? ANAME("", PathCode::workspace)
                                                       : ANAME(given, PathCode::directory);
  std::optional<std::int32_t> number;
  if (const auto database = argument(request, 1); !database.empty()) {
    const auto definition = qldef_readC(lower(database));
    if (!definition) return {2, ""};
    number = definition->number;
  }
  if (!WRKEXI(workspace)) return {1, ""};
  // Messages are silenced just for the listing and have to come back on before the early return
  // below.
  MESOFF(MessageMode::off);
  int cursor = 1;
  auto covers = WRKCOV(workspace, std::numeric_limits<std::size_t>::max(), cursor);
  MESON();
  if (!covers) return {1, ""};
  AnswerList list(request.maximum);
  for (const auto& cover : *covers) {
    const auto tolerances = TOLGET(EJOIN(workspace, cover));
    if (!tolerances) continue;
    // A value above 0 in this tolerance marks the coverage as managed, and its state holds the
    // database number: a state of 4 matches a definition numbered 4.
    const auto& mark = (*tolerances)[static_cast<ToleranceCode>(2)];
    if (mark.value <= 0) continue;
    if (number && static_cast<std::int32_t>(mark.state) != *number) continue;
    if (!list.add(cover)) break;
  }
  return list.done();
}

/// The argument counts that each code takes, and its answer.
struct Question {
  std::int32_t code;
  std::int32_t fewest;
  std::int32_t most;
  Description (*answer)(const DescribeRequest&);
};

// These codes and those of for_the_server do not overlap. `most` must stay within the three
// arguments that a request holds.
constexpr std::array questions{
    Question{2, 0, 1, databases},           Question{3, 1, 1, database_facts},
    Question{4, 1, 2, libraries},           Question{5, 2, 2, library_extent},
    Question{6, 1, 2, library_layers},      Question{7, 2, 2, layer_facts},
    Question{8, 1, 2, database_tables},     Question{10, 1, 1, access_rights},
    Question{17, 0, 3, database_coverages},
};

bool for_the_server(std::int32_t code) {
  return code == 1 || code == 9 || (code >= 11 && code <= 16) || (code >= 18 && code <= 24);
}

/// The first argument that the question needs and lacks.
std::int32_t missing_argument(const DescribeRequest& request, std::int32_t code) {
  // Code 17 gives blank arguments a meaning of their own, and code 2 refuses a blank pattern
  // itself, also with status 1.
  if (code == 17 || code == 2) return 0;
  for (std::int32_t which = 0; which < request.count; ++which) {
    if (argument(request, static_cast<std::size_t>(which)).empty()) return which + 1;
  }
  return 0;
}

}  // namespace

Description ql_describe(const DescribeRequest& request) {
  // Has to come first: database_facts subtracts 1 from the maximum.
  if (request.maximum < 1) return {failed, ""};
  if (for_the_server(request.code)) return no_server();
  const auto* question = std::ranges::find(questions, request.code, &Question::code);
  if (question == questions.end()) return {failed, ""};
  if (request.count < question->fewest || request.count > question->most) {
    return {wrong_count, ""};
  }
  if (const auto missing = missing_argument(request, request.code); missing != 0) {
    return {missing, ""};
  }
  auto answer = question->answer(request);
  // Catches the answers built without AnswerList. With a maximum of 4, "READ,WRITE" becomes
  // "READ", and only status -111 tells it from a whole answer.
  if (answer.answer.size() > request.maximum) {
    answer.answer.resize(request.maximum);
    answer.status = truncated;
  }
  return answer;
}

Description QLDESC(std::int32_t code, std::int32_t count, std::array<std::string_view, 6> texts,
                   std::size_t maximum) {
  // The last three texts travel in the request, but the questions here read only the first three.
  // The cap on the maximum is applied here and not in ql_describe.
  return ql_describe({code,
                      count,
                      {texts[0], texts[1], texts[2]},
                      {texts[3], texts[4], texts[5]},
                      std::min(maximum, longest_description)});
}

ClassList ql_get_fclass_list(std::string_view cover) {
  MESRTN("ql_get_fclass_list");
  if (is_blank(cover)) {
    NONFTL("Invalid coverage name.");
    return {failed};
  }
  const auto entries = COPEN(cover);
  if (!entries) {
    NONFTL("Unable to access coverage %1%.", cover);
    return {no_coverage};
  }
  constexpr std::array listed{FeatureClass::point, FeatureClass::arc,        FeatureClass::polygon,
                              FeatureClass::node,  FeatureClass::annotation, FeatureClass::section,
                              FeatureClass::route, FeatureClass::region};
  ClassList found;
  for (const auto& entry : *entries) {
    if (entry.state == ClassState::absent ||
        std::ranges::find(listed, entry.feature_class) == listed.end()) {
      continue;
    }
    // Without a subclass the word would come out as a bare "ANNOTATION.".
    if (entry.feature_class == FeatureClass::annotation && is_blank(entry.subclass)) continue;
    // Nodes come with every arc; only a node attribute table makes them a class of their own.
    if (entry.feature_class == FeatureClass::node && entry.state != ClassState::with_table)
      continue;
    found.classes.emplace_back(entry.feature_class, upper(trim(entry.subclass)));
  }
  // Sorts by the numeric value of the class, highest first, so renumbering FeatureClass would
  // reorder answers. The stable sort keeps subclasses of one class in coverage order.
  std::ranges::stable_sort(found.classes, std::greater{}, [](const auto& entry) {
    return static_cast<std::int32_t>(entry.first);
  });
  return found;
}

// Drops one leading point, then splits at the first two: ".Parcels.City.roads.x" gives database
// "parcels", library "city" and the rest "roads.x", later points included. Status is -1 for fewer
// than two points and -2 for an unknown database; whether the resulting path exists is left to the
// caller.
ManagedPath managed_path(std::string_view name) {
  auto text = lower(trim(name));
  if (text.starts_with('.')) text.erase(0, 1);
  const auto first = text.find('.');
  const auto second = first == std::string::npos ? first : text.find('.', first + 1);
  if (second == std::string::npos) return {-1};
  const auto definition = qldef_readC(text.substr(0, first));
  if (!definition) return {-2};
  const auto library = text.substr(first + 1, second - first - 1);
  return {0, EJOIN(EJOIN(definition->location, library), text.substr(second + 1))};
}

std::optional<std::string> QLLPTH(std::string_view name) {
  auto resolved = managed_path(name);
  if (resolved.status != 0) return std::nullopt;
  return std::move(resolved.path);
}

// The name is trimmed but keeps its case, unlike in the questions above, which lower it first.
DatabasePlace ql_definition(std::string_view database) {
  const auto definition = qldef_readC(trim(database));
  if (!definition) return {};
  return {definition->location, definition->node, definition->number};
}

std::optional<std::string> QLQDBP(std::string_view database) {
  auto place = ql_definition(database);
  if (place.number == no_definition) return std::nullopt;
  return std::move(place.location);
}

}  // namespace zor::workspace
