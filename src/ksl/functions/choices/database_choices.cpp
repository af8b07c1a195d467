// The managed-database half of library_choices.h: [GETDATABASE] and its lists, which the
// database's description answers.
#include <algorithm>
#include <optional>

#include "ksl/functions/choices/choice_loop.h"
#include "ksl/functions/choices/library_choices.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"
#include "workspace/library_description.h"
#include "zorlib/libraries/database_definition.h"
#include "zorlib/libraries/layer_tables.h"

namespace zor::ksl {
namespace {

// The length of -QLHISTORICALVIEW, the longest word below. Anything after the 17th character is
// ignored, so -QLHISTORICALVIEWS is looked up as that word.
constexpr std::size_t significant_object_word = 17;
constexpr std::size_t layer_name_width = 16;
constexpr std::size_t library_name_width = 32;
// The status FUNLAL hands back, in place of names, when the layer table or one of the two items it
// needs cannot be had.
constexpr std::int32_t no_layer_table = -13;

// The kind found here selects the parsing method, the listing and the wording of the question.
// Sub-kind 1 is a starting value, which a class word read by layers() or views() may replace.
constexpr auto database_objects = std::to_array<DatasetOption>({
    {"-DATABASE", {kinds::managed_database, 1}},
    {"-QLDATABASE", {kinds::managed_database, 1}},
    {"-LIBRARY", {kinds::database_library, 1}},
    {"-QLLIBRARY", {kinds::database_library, 1}},
    {"-LAYER", {kinds::managed_layer, 1}},
    {"-QLLAYER", {kinds::managed_layer, 1}},
    {"-QLDABLTABLE", {kinds::database_table, 1}},
    {"-QLDBMSTABLE", {kinds::dbms_table, 1}},
    {"-QLHISTORICALVIEW", {kinds::historical_view, 1}},
    {"-QLHVIEW", {kinds::historical_view, 1}},
    {"-QLCONNECT", {kinds::connection, 1}},
});

/// The kinds of historical view, as sub-kinds.
constexpr auto view_kinds = std::to_array<DatasetOption>({
    {"-LAYER", {kinds::historical_view, kinds::managed_layer}},
    {"-DABLTABLE", {kinds::historical_view, kinds::database_table}},
    {"-DBMSTABLE", {kinds::historical_view, kinds::dbms_table}},
});

// Gives the sub-kind alone, as the rows of view_kinds share one kind. For another word it gives
// nothing, which lets views() read that word as a wildcard or a prompt.
std::optional<int> view_kind(std::string_view word) {
  const auto found =
      find_option(word.substr(0, std::min(word.size(), significant_object_word)), view_kinds);
  if (!found) return std::nullopt;
  return found->code.sub_kind;
}

/// The arguments of one object kind, by their number `n`; `at` are their argument numbers.
class DatabaseWords {
 public:
  // Holds references, so the arguments, the positions and the request must outlive it. Place 0 is
  // the object word itself: an n() of 2 means one word after it. The methods check n() before they
  // name a place, since word() does not.
  DatabaseWords(const Arguments& arguments, const std::vector<int>& at, ObjectRequest& request)
      : arguments_(arguments), at_(at), request_(request) {}

  [[nodiscard]] std::size_t n() const { return at_.size(); }
  [[nodiscard]] std::string word(std::size_t place) const {
    return arguments_.unquoted(at_[place]);
  }
  // Turns a place back into the number the argument has in the call: in `-SORT -LAYER lib`, `lib`
  // is place 1 but argument 3.
  [[nodiscard]] FunctionStatus invalid(std::size_t place) const {
    return invalid_argument(at_[place]);
  }

  // The object word, a name and a prompt; a fourth word is the one reported.
  FunctionStatus databases() {
    if (n() >= 4) return invalid(3);
    if (n() >= 2) request_.name = word(1);
    if (n() == 3) request_.prompt = word(2);
    return FunctionStatus::ok;
  }

  /// Libraries and DABL tables: the database, a wildcard, a prompt.
  FunctionStatus named_objects() {
    // A missing name is an error of count, while a blank one gets past here and is refused by
    // FUNDBE.
    if (n() == 1) return FunctionStatus::argument_count;
    request_.name = word(1);
    if (n() >= 3) request_.second = word(2);
    if (n() >= 4) request_.prompt = word(3);
    return FunctionStatus::ok;
  }

  // The number of words decides what the third one is. If it is a class, a fourth word is the
  // prompt, and with five the fourth is `second` and the fifth the prompt. If it is no class, it
  // is the prompt when it comes last and `second` when a prompt follows: `-LAYER lib x y` gives
  // `second` x and prompt y.
  FunctionStatus layers() {
    if (n() == 1) return FunctionStatus::argument_count;
    request_.name = word(1);
    if (n() == 2) return FunctionStatus::ok;
    const auto code = layer_class(arguments_[at_[2]], through_database);
    if (code) request_.code = *code;
    // Five words fit just one reading, with a class in third place, so any other word there is an
    // error.
    if (n() == 5 && !code) return invalid(2);
    if (n() == 3 && !code) request_.prompt = word(2);
    if (n() == 4 && !code) request_.second = word(2);
    if (n() >= 4) request_.prompt = word(n() - 1);
    if (n() == 5) request_.second = word(3);
    return FunctionStatus::ok;
  }

  FunctionStatus dbms_tables() {
    if (n() < 3) return FunctionStatus::argument_count;
    // The request has one field for the name, so database and connection travel as `db@conn` until
    // asking() parts them again.
    request_.name = word(1) + "@" + word(2);
    if (n() >= 4) request_.second = word(3);
    if (n() == 5) request_.prompt = word(4);
    return FunctionStatus::ok;
  }

  // No database is named here, so the class may follow the object word directly. Of two words the
  // last is a class or the prompt; of three, the middle one is a class or the wildcard, and the
  // prompt comes last.
  FunctionStatus views() {
    if (n() == 5) return FunctionStatus::argument_count;
    if (n() < 2) return FunctionStatus::ok;
    const auto sub_kind = view_kind(arguments_[at_[1]]);
    if (sub_kind) request_.code.sub_kind = *sub_kind;
    if (n() == 4 && !sub_kind) return invalid(1);
    if (n() == 2 && !sub_kind) request_.prompt = word(1);
    if (n() == 3 && !sub_kind) request_.second = word(1);
    if (n() >= 3) request_.prompt = word(n() - 1);
    if (n() == 4) request_.name = word(2);
    return FunctionStatus::ok;
  }

  FunctionStatus connections() {
    if (n() >= 3) return invalid(2);
    if (n() == 2) request_.prompt = word(1);
    return FunctionStatus::ok;
  }

 private:
  const Arguments& arguments_;
  const std::vector<int>& at_;
  ObjectRequest& request_;
};

/// The description request of a listed kind, with its texts.
struct Asking {
  // The number of the request that QLDESC is given. The texts go with it in order, and those a
  // kind does not use stay empty.
  std::int32_t code = 0;
  std::array<std::string, 3> texts{};
};

// Gives nothing for a kind that has no request and for a DBMS name that cannot be parted; FUNLDB
// answers both with an empty listing.
std::optional<Asking> asking(std::string_view name, std::string_view second, DatasetCode code) {
  const std::string first(trim(name));
  switch (code.kind) {
    case kinds::managed_database: return Asking{2, {first}};
    case kinds::database_library: return Asking{4, {first, std::string(trim(second))}};
    case kinds::database_table: return Asking{8, {first, std::string(trim(second))}};
    case kinds::dbms_table: {
      // The search starts at the second character, so that the database part has at least one:
      // `db@conn` gives `db` and `conn`, while `@conn` is not parted at all.
      const auto at = first.find('@', 1);
      if (at == std::string::npos) return std::nullopt;
      return Asking{9, {first.substr(0, at), first.substr(at + 1), std::string(trim(second))}};
    }
    case kinds::historical_view: {
      const auto which = code.sub_kind == kinds::managed_layer    ? "LAYER"
                         : code.sub_kind == kinds::database_table ? "DABLTABLE"
                         : code.sub_kind == kinds::dbms_table     ? "DBMSTABLE"
                                                                  : "";
      return Asking{13, {std::string(trim(second)), which}};
    }
    case kinds::connection: return Asking{1, {"NOSRV"}};
    default: return std::nullopt;
  }
}

// The status tells which text was refused, so its meaning hangs on the kind: a bad wildcard is 2
// for libraries and tables, but 1 for databases and views. Any other status brings no message
// here, though FUNLDB still returns it.
void report_failure(std::int32_t status, std::string_view name, std::string_view second, int kind) {
  const auto wild_card = [](std::string_view text) { NONFTL("Invalid wild card: %1%.", text); };
  switch (kind) {
    case kinds::managed_database:
      if (status == 1) wild_card(name);
      break;
    case kinds::database_library:
      if (status == 1) NONFTL("Invalid database: %1%.", name);
      if (status == 2) wild_card(second);
      break;
    case kinds::database_table:
      if (status == 1) NONFTL("Invalid database or library: %1%.", name);
      if (status == 2) wild_card(second);
      break;
    case kinds::dbms_table:
      if (status == 1) NONFTL("Invalid database or connection: %1%.", name);
      if (status == 2) wild_card(second);
      break;
    case kinds::historical_view:
      if (status == 1) wild_card(second);
      break;
    default: break;
  }
}

/// The layers kind without its store: 1 to 4.
int reduced_kind(int kind) {
  // Kinds reached through a database lie above those reached through a library, so they are tested
  // first; otherwise they would be reduced by the wrong offset.
  return kind > through_database ? kind - through_database : kind - through_library;
}

// The layer kinds have no case of their own and share the default, whatever their class.
std::string_view request_text(int kind) {
  switch (kind) {
    case kinds::managed_database:
    case kinds::connection: return "Enter database";
    case kinds::database_library: return "Enter library";
    case kinds::database_table: return "Enter DABL table";
    case kinds::dbms_table: return "Enter DBMS table";
    case kinds::historical_view: return "Enter historical view";
    default: return "Enter layer";
  }
}

std::string_view rejection_text(int kind) {
  switch (kind) {
    case kinds::managed_database:
    case kinds::connection: return "Invalid database";
    case kinds::database_library: return "Invalid library";
    case kinds::database_table: return "Invalid DABL table";
    case kinds::dbms_table: return "Invalid DBMS table";
    case kinds::historical_view: return "Invalid historical view";
    default: return "Invalid layer";
  }
}

}  // namespace

// Looks up the object word and leaves the rest to the method for its kind, which fills `request`
// by reference. With no words left after the options, the request is for databases. The object
// word is looked up as written, while the words stored in the request are unquoted.
ObjectParse FUNADB(const Arguments& arguments) {
  const ChoiceArguments split = FUNPOS(arguments, DefaultOrder::sorted);
  const auto& at = split.positions;
  // Five is the longest form, so the methods below need not look beyond it.
  if (at.size() > 5) return FunctionStatus::argument_count;
  ObjectRequest request{.code = {kinds::managed_database, 1}, .flags = split.flags};
  if (at.empty()) return request;
  const auto word = arguments[at[0]];
  const auto object =
      find_option(word.substr(0, std::min(word.size(), significant_object_word)), database_objects);
  if (!object) return invalid_argument(at[0]);
  request.code = object->code;
  DatabaseWords words(arguments, at, request);
  FunctionStatus status = FunctionStatus::ok;
  switch (request.code.kind) {
    case kinds::managed_database: status = words.databases(); break;
    case kinds::database_library:
    case kinds::database_table: status = words.named_objects(); break;
    case kinds::managed_layer: status = words.layers(); break;
    case kinds::dbms_table: status = words.dbms_tables(); break;
    case kinds::historical_view: status = words.views(); break;
    default: status = words.connections(); break;
  }
  // A method that fails may have filled part of the request, which is dropped here.
  if (status != FunctionStatus::ok) return status;
  return request;
}

// Makes a single QLDESC call and takes its answer apart at the commas. On failure the listing
// holds the status and no names.
ObjectListing FUNLDB(std::string_view name, std::string_view second, DatasetCode code) {
  // A kind outside this range is an error of the calling code and not of the macro, so it goes to
  // FATAL instead of becoming a status.
  if (code.kind < kinds::managed_database || code.kind > kinds::connection) {
    MESRTN("FUNLDB");
    FATAL("Invalid CODE (FUNLDB)");
  }
  const auto question = asking(name, second, code);
  if (!question) return {};
  const auto& texts = question->texts;
  // The texts in use end at the first blank one: a library request with a database but no wildcard
  // counts 1, and with both it counts 2.
  const auto given = std::ranges::find_if(texts, [](const auto& t) { return is_blank(t); });
  const auto count = static_cast<std::int32_t>(given - texts.begin());
  auto described =
      workspace::QLDESC(question->code, count, {texts[0], texts[1], texts[2], "", "", ""},
                        workspace::longest_description);
  auto status = described.status;
  // A DBMS request has its name in two texts, database and connection. Statuses 1 and 2 therefore
  // both become 1, and 3, the wildcard, becomes 2, which is the numbering report_failure expects.
  if (code.kind == kinds::dbms_table && status > 1) --status;
  if (status != 0) {
    report_failure(status, name, second, code.kind);
    return {status};
  }
  ObjectListing found;
  const auto answer = upper(described.answer);
  for (const auto item : split(answer, ',')) {
    // An empty answer or a doubled comma makes blank pieces, which must not become entries.
    if (!is_blank(item)) found.names.emplace_back(trim(item));
  }
  return found;
}

// Reads the library's own layer table and, for a class, looks into the coverage behind each layer.
// The name may end in a wildcard for coverages, after its last point.
ObjectListing FUNLAL(std::string_view name, std::string_view second, DatasetCode code) {
  std::string library(trim(name.substr(0, std::min(name.size(), library_name_width))));
  std::string wildcard = "*";
  // `world.road*` gives the library `world` and the wildcard `ROAD*`. The point needs text on both
  // sides. Without a wildcard character nothing is split, so `world.road` is taken whole as a
  // library name.
  if (const auto point = library.rfind('.');
      CHRVWD(library) && point != std::string::npos && point != 0 && point + 1 != library.size()) {
    wildcard = upper(library.substr(point + 1));
    library.resize(point);
  }
  const auto path = QLJOIN(upper(library));
  const auto layers = path ? MLOPEN(*path, LibraryTable::layers) : Table{};
  const auto name_item = layers ? DABEXI(*layers, "NAME") : std::nullopt;
  const auto coverage_item = layers ? DABEXI(*layers, "COVERAGE") : std::nullopt;
  // One test catches three failures, since each step above gives nothing when the one before it
  // did: no library path, no layer table, or a table without one of the items.
  if (!name_item || !coverage_item) {
    NONFTL("Cannot open layer file");
    return {no_layer_table};
  }
  const int kind = reduced_kind(code.kind);
  ObjectListing found;
  Record row = DABIBF(*layers);
  for (std::int32_t number = 1; number <= record_count(*layers); ++number) {
    // A record that cannot be read is passed over and does not end the listing.
    if (DABGET(*layers, number, row) != ReadStatus::ok) continue;
    const auto layer = trim(row.text(*name_item).substr(0, layer_name_width));
    const auto coverage = UNIX2WIN(trim(row.text(*coverage_item)));
    // The wildcard is held against the coverage, although the layer's name is what gets listed.
    if (!CHRMWD(coverage, wildcard)) continue;
    // Kind 1 asks for layers as such, so their coverages are not examined. For a higher kind the
    // coverage must hold the wanted class.
    if (kind > 1 &&
        !FUNEXI(MLNAME(*path, coverage, LibraryPart::member), second, {kind, code.sub_kind})) {
      continue;
    }
    found.names.push_back(upper(layer));
  }
  return found;
}

// Tests a typed answer by looking the object up. An accepted answer is replaced by its trimmed
// upper-case form; a refused one stays as typed.
bool FUNVDB(std::string& answer, const ObjectRequest& request) {
  const auto wanted = upper(trim(answer));
  const auto name = upper(trim(request.name));
  const int kind = request.code.kind;
  bool accepted = false;
  // Databases and connections stand alone. The kinds up to historical_view are looked up within
  // the request's name, and what remains are layers, found through their library.
  if (kind == kinds::managed_database || kind == kinds::connection) {
    accepted = FUNEXI(wanted, "", request.code);
  } else if (kind <= kinds::historical_view) {
    accepted = FUNEXI(name, wanted, request.code);
  } else if (const auto path = QLJOIN(name)) {
    // The scan is limited to the one wanted name, so its first layer settles whether it exists. It
    // is ended before the result is used, whether or not a layer came.
    auto scan = MLLSTA(*path, std::array{wanted});
    const auto layer = scan ? MLLNXT(*scan) : std::nullopt;
    if (scan) MLLEND(*scan);
    // For a class it is not enough that the layer exists: its coverage must hold that class too,
    // the rule FUNLAL lists by.
    accepted = layer && (kind == kinds::managed_layer ||
                         FUNEXI(MLNAME(*path, layer->coverage, LibraryPart::member), request.second,
                                {kind - through_database, request.code.sub_kind}));
  }
  if (accepted) answer = wanted;
  return accepted;
}

// Checks what the parser let through, then lists and offers. FUNVDB goes along as the test for an
// answer.
Answer FUNDBE(const ObjectRequest& request) {
  const int kind = request.code.kind;
  if (kind < kinds::managed_database || kind > kinds::network + through_database) {
    return invalid_argument(2);
  }
  // These three kinds are not listed from within a named object, so a blank name is accepted for
  // them alone.
  const bool needs_name = kind != kinds::managed_database && kind != kinds::historical_view &&
                          kind != kinds::connection;
  if (needs_name && is_blank(request.name)) return invalid_argument(1);
  // Kinds above through_library are layers and come from the library's table; the lower ones are
  // answered by the database's description.
  const auto listed = kind > through_library ? FUNLAL(request.name, request.second, request.code)
                                             : FUNLDB(request.name, request.second, request.code);
  return offer_objects(listed, request, {request_text(kind), rejection_text(kind)}, FUNVDB);
}

}  // namespace zor::ksl
