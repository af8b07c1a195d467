// [EXISTS], [FILELIST] and [LISTFILE]: whether a dataset exists, and which datasets of a kind
// match a pattern.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ksl/functions/answer_checks.h"
#include "ksl/functions/call.h"
#include "ksl/functions/choices/choice_list.h"
#include "ksl/functions/choices/choice_loop.h"
#include "ksl/functions/choices/library_choices.h"
#include "ksl/functions/existence.h"
#include "ksl/functions/families.h"
#include "ksl/functions/form_sources.h"
#include "ksl/functions/listers.h"
#include "ksl/state/settings.h"
#include "ksl/text/function_names.h"
#include "ksl/text/limits.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/file.h"
#include "support/result.h"
#include "support/status.h"
#include "support/text.h"
#include "workspace/library_description.h"

namespace zor::ksl {
namespace {

struct ExistsRequest {
  std::string name;
  std::string text;
  DatasetCode code;
};

using Request = Result<ExistsRequest, FunctionStatus>;

/// -QLDBMSTABLE table owner database: the three words as one name.
Request with_dbms_table_words(ExistsRequest request, const Arguments& words) {
  if (words.count() != 4) return FunctionStatus::argument_count;
  request.name = fmt::format("{}@{}@{}", words.unquoted(3), words.unquoted(4), words.unquoted(1));
  return request;
}

/// -QLHISTORY {history {table owner}}: the history of a layer, or of a table of a database.
Request with_history_words(ExistsRequest request, const Arguments& words) {
  const int count = words.count();
  if (!workspace::QLLPTH(request.name)) request.code.sub_kind = kinds::database_table;
  if (count == 4) return FunctionStatus::argument_count;
  if (count >= 3) request.text = words.unquoted(3);
  if (count == 5) {
    request.name = fmt::format("{}@{}@{}", words.unquoted(4), words.unquoted(5), words.unquoted(1));
    request.code.sub_kind = kinds::dbms_table;
  }
  return request;
}

/// -QLHISTORICALVIEW {kind}: the kind of what the view shows, a table or a layer.
Request with_viewed_kind(ExistsRequest request, const Arguments& words) {
  const int count = words.count();
  if (count > 3) return FunctionStatus::argument_count;
  if (count < 3) return request;
  const auto viewed = exists_option(words[3]);
  constexpr std::array viewed_kinds = {kinds::database_table, kinds::dbms_table,
                                       kinds::library_layer, kinds::managed_layer};
  const int kind = viewed ? viewed->code.kind : 0;
  if (std::ranges::find(viewed_kinds, kind) == viewed_kinds.end()) return invalid_argument(3);
  request.code.sub_kind = kind == kinds::library_layer ? kinds::managed_layer : kind;
  return request;
}

/// The managed-database options that take further words.
Request with_database_words(ExistsRequest request, const Arguments& words,
                            std::string_view option) {
  if (option == "-QLDBMSTABLE") return with_dbms_table_words(std::move(request), words);
  if (option == "-QLHISTORY") return with_history_words(std::move(request), words);
  if (option == "-QLHISTORICALVIEW" || option == "-QLHVIEW") {
    return with_viewed_kind(std::move(request), words);
  }
  if (words.count() > 2) return FunctionStatus::argument_count;
  return request;
}

Request FUNAEX(const Arguments& words) {
  ExistsRequest request{words.unquoted(1), "", {kinds::file_system, 1}};
  if (words.count() < 2) return request;
  const SplitWord split = FUNSPL(words[2]);
  const auto option = exists_option(split.first);
  if (!option || !FUNOCK(option->code, split.second)) return invalid_argument(2);
  request.code = option->code;
  request.text = split.second;
  if (option->word == "-LAYER" || option->word == "-QLLIBRARY") {
    const SplitWord name = FUNSPL(request.name);
    request.name = name.first;
    request.text = name.second;
  } else if (option->word == "-QLLAYER") {
    request.name = workspace::QLLPTH(request.name).value_or("");
  }
  const int kind = request.code.kind;
  if (kind < kinds::feature_class || kind > kinds::network) {
    return with_database_words(std::move(request), words, option->word);
  }
  if (words.count() > 2) return FunctionStatus::argument_count;
  request.code.kind = kind_in_store(request.name, kind);
  return request;
}

Answer fun_exists(const Arguments& arguments) {
  const Request request = FUNAEX(arguments);
  if (!request) return request.error();
  return logical_answer(FUNEXI(request->name, request->text, request->code));
}

// ---- Lists of datasets ----

constexpr auto type_options = std::to_array<DatasetOption>({
    {"-COVERAGE", {kinds::coverage, 1}},
    {"-LIBRARY", {kinds::library, 1}},
    {"-TILE", {kinds::tile, 1}},
    {"-LAYER", {kinds::library_layer, 1}},
    {"-QLDATABASE", {kinds::managed_database, 1}},
    {"-QLLIBRARY", {kinds::database_library, 1}},
    {"-QLLAYER", {kinds::managed_layer, 1}},
    {"-TIN", {kinds::tin, 1}},
    {"-GRID", {kinds::grid, 1}},
    {"-VAT", {kinds::grid, 2}},
    {"-DABL", {kinds::table, 1}},
    {"-DABLTABLE", {kinds::table, 1}},
    {"-FILE", {kinds::file_system, 1}},
    {"-DIRECTORY", {kinds::file_system, 2}},
    {"-WORKSPACE", {kinds::file_system, 3}},
    {"-STACK", {kinds::stack, 1}},
    {"-IMAGE", {kinds::image, 1}},
    {"-QLDABLTABLE", {kinds::database_table, 1}},
    {"-QLHISTORICALVIEW", {kinds::historical_view, 1}},
    {"-QLHVIEW", {kinds::historical_view, 1}},
});

constexpr const auto& class_options = coverage_part_options;

template <std::size_t size>
std::optional<DatasetCode> option_code(std::string_view word,
                                       const std::array<DatasetOption, size>& options) {
  const auto option = find_option(word, options);
  if (!option) return std::nullopt;
  return option->code;
}

bool takes_class(DatasetCode type) {
  return type.kind == kinds::coverage || type.kind == kinds::library_layer ||
         type.kind == kinds::managed_layer;
}

struct ListRequest {
  std::string pattern;
  std::string text;
  std::string output;
  DatasetCode code;
  bool full = false;
};

/// A class word after a type that takes one: it replaces a coverage's pair, and is added to a
/// layer's.
std::optional<ListRequest> with_class(ListRequest request, std::string_view word) {
  const SplitWord split = FUNSPL(word);
  const auto code = option_code(split.first, class_options);
  if (!code || !FUNOCK(*code, split.second)) return std::nullopt;
  if (request.code.kind == kinds::coverage) {
    request.code = *code;
  } else {
    if (code->sub_kind == 3 && code->kind == kinds::coverage) return std::nullopt;
    request.code = {request.code.kind - kinds::coverage + code->kind, code->sub_kind};
  }
  request.text = split.second;
  return request;
}

/// After a type of the managed database, a word that names what is listed.
ListRequest with_database_word(ListRequest request, std::string_view word) {
  if (request.code.kind == kinds::database_library) {
    const SplitWord split = FUNSPL(request.pattern);
    request.pattern = split.first;
    request.text = split.second;
    return request;
  }
  const auto viewed = exists_option(word);
  const int kind = viewed ? viewed->code.kind : 0;
  using namespace kinds;
  request.code.sub_kind = kind == table || kind == tin                     ? database_table
                          : kind == dbms_table                             ? dbms_table
                          : kind == library_layer || kind == managed_layer ? managed_layer
                                                                           : 1;
  return request;
}

bool takes_database_word(DatasetCode type) {
  return type.kind == kinds::database_library || type.kind == kinds::historical_view;
}

using ListParse = Result<ListRequest, FunctionStatus>;

/// [FILELIST pattern file {-FULL} type {class}]
ListParse FUNAFS(const Arguments& words) {
  if (words.count() < 3) return FunctionStatus::argument_count;
  ListRequest request{words.unquoted(1), "", words.unquoted(2), {}};
  int number = 3;
  if (equal_ignoring_case(words[number], "-FULL")) {
    request.full = true;
    ++number;
  }
  const auto type = option_code(words[number], type_options);
  if (!type) return invalid_argument(number);
  request.code = *type;
  if (!words.has(++number)) return request;
  if (words.has(number + 1)) return invalid_argument(number + 1);
  if (takes_class(*type)) {
    auto classed = with_class(std::move(request), words[number]);
    if (!classed) return invalid_argument(4);
    return std::move(*classed);
  }
  if (takes_database_word(*type)) return with_database_word(std::move(request), words[number]);
  return invalid_argument(number);
}

/// [LISTFILE pattern type {class} {-FULL} {file}]
ListParse FUNALF(const Arguments& words) {
  ListRequest request{words.unquoted(1), "", "", {}};
  const auto type = option_code(words[2], type_options);
  if (!type) return invalid_argument(2);
  request.code = *type;
  int number = 3;
  if (words.has(number) && takes_class(*type)) {
    if (auto classed = with_class(request, words[number])) {
      request = std::move(*classed);
      ++number;
    }
  }
  if (words.has(number) && equal_ignoring_case(words[number], "-FULL")) {
    request.full = true;
    ++number;
  }
  if (words.has(number)) request.output = words.unquoted(number++);
  if (words.has(number)) return FunctionStatus::argument_count;
  return request;
}

struct Listing {
  std::string directory;  ///< Of the full names.
  std::string user;       ///< Of full table names.
};

void take(const std::vector<std::string>& names) {
  CHLCLR();
  for (const std::string& name : names)
    append_choice(name);
}

/// Takes what a library or database lister found; its failure, which it has reported, refuses
/// the pattern.
ListStatus take(const ObjectListing& listed) {
  take(listed.names);
  return listed.status == 0 ? ListStatus::ok : ListStatus::no_directory;
}

/// Fills the choice list; nothing when the lister failed.
Result<Listing, FunctionStatus> list(const ListRequest& request) {
  const int kind = request.code.kind;
  const bool is_all = trim(request.pattern) == "*" || is_blank(request.pattern);
  std::string resolved =
      is_all ? EJOIN(ANAME("", PathCode::workspace), "*") : ANAME(request.pattern, PathCode::file);
  ListStatus status = ListStatus::ok;
  Listing listing{EDIR(resolved), ""};
  if (kind == kinds::table) {
    const TableName tables = DABPTH(is_blank(request.pattern) ? "*" : request.pattern);
    listing = {ANAME(tables.directory, PathCode::directory), tables.user};
    status = FUNLFL(request.pattern, request.code, NameForm::whole);
  } else if (kind == kinds::file_system) {
    status = FUNLFL(request.pattern, request.code, NameForm::whole);
  } else if ((kind >= kinds::coverage && kind <= kinds::network) || kind == kinds::tin ||
             kind == kinds::grid || kind == kinds::stack || kind == kinds::image) {
    std::string wildcard = EFILE(resolved);
    if (!CHRVWD(wildcard)) {
      listing.directory = resolved;
      wildcard = "*";
    }
    status = FUNLCV(listing.directory, wildcard, request.text, request.code);
  } else if (kind == kinds::library || kind == kinds::tile) {
    status = take(FUNLLB(request.pattern, kind));
  } else if (kind > through_library && kind <= through_library + kinds::network) {
    status = take(FUNLLY(request.pattern, request.text, request.code));
  } else if (kind >= kinds::managed_database && kind <= kinds::connection) {
    status = take(FUNLDB(request.pattern, request.text, request.code));
  } else if (kind > through_database && kind <= through_database + kinds::network) {
    status = take(FUNLAL(request.pattern, request.text, request.code));
  } else {
    FATAL("Invalid CODE (FUNLIS)");
  }
  if (status == ListStatus::blank_name) return FunctionStatus::silent;
  if (status != ListStatus::ok) return invalid_argument(1);
  FUNSRT();
  return listing;
}

std::string line_of(const ListRequest& request, const Listing& listing, std::string_view entry) {
  const bool is_table = request.code.kind == kinds::table;
  if (!request.full) return is_table ? CHRFCS(entry) : CHRLOW(entry);
  if (is_table) return handed_back_name({listing.directory, listing.user, std::string(entry)});
  return as_handed_back(EJOIN(listing.directory, entry));
}

constexpr std::string_view failed_list = "-1";
constexpr std::string_view blank_name_list = "-2";

Answer written(const ListRequest& request, const Listing& listing) {
  std::string lines;
  for (const std::string& entry : choice_list())
    lines.append(line_of(request, listing, entry)).push_back('\n');
  const std::string path = ANAME(request.output, PathCode::file);
  if (write_whole_file(path, lines) != Status::ok) return std::string(failed_list);
  return std::to_string(choice_list().size());
}

/// A wildcard of blanks names nothing: the answer is `blank_answer`, whatever the options say.
template <ListParse (*parse)(const Arguments&)>
Answer list_files(const Arguments& arguments, std::string_view blank_answer) {
  if (is_whitespace(arguments.unquoted(1))) return std::string(blank_answer);
  const ListParse request = parse(arguments);
  if (!request) return request.error();
  const auto listing = list(*request);
  if (!listing) {
    if (listing.error() == FunctionStatus::silent) return std::string(blank_name_list);
    return listing.error();
  }
  if (!is_blank(request->output)) return written(*request, *listing);
  std::string joined;
  for (const std::string& entry : choice_list()) {
    if (!joined.empty()) joined.push_back(',');
    joined += line_of(*request, *listing, entry);
    if (joined.size() > line_capacity) return FunctionStatus::too_long;
  }
  return joined.empty() ? std::string(quoted_blank) : joined;
}

// ---- [GETFILE] ----

struct FileRequest : FileChoice {
  std::string prompt;
  ChoiceFlags flags;
};

constexpr auto file_kinds = std::to_array<DatasetOption>({
    {"-FILE", {kinds::file_system, 1}},
    {"-DIRECTORY", {kinds::file_system, 2}},
    {"-WORKSPACE", {kinds::file_system, 3}},
    {"-DRIVES", {kinds::file_system, 4}},
    {"-DABL", {kinds::table, 1}},
});

std::optional<DatasetCode> file_kind(std::string_view word) {
  return option_code(trim(word).substr(0, 10), file_kinds);
}
bool is_no_extension(std::string_view word) {
  return FNDLST(trim(word).substr(0, 12), {"-NOEXTENSION"}) == 1;
}

/// [GETFILE {wildcard} {kind} {-NOEXTENSION} {prompt}]
Result<FileRequest, FunctionStatus> FUNAFL(const Arguments& arguments) {
  const ChoiceArguments split = FUNPOS(arguments, DefaultOrder::sorted);
  const auto& at = split.positions;
  if (at.size() > 4) return FunctionStatus::argument_count;
  FileRequest request;
  request.flags = split.flags;
  if (at.empty()) return request;
  const auto word = [&](std::size_t place) { return arguments[at[place]]; };
  request.wildcard = CHRUNQ(word(0));
  std::optional<int> fault;
  if (file_kind(word(0)) || is_no_extension(word(0))) fault = at[0];
  if (at.size() >= 2) {
    const auto kind = file_kind(word(1));
    if (kind) {
      request.code = *kind;
    } else if (at.size() > 2 || is_no_extension(word(1))) {
      fault = at[1];
    } else {
      request.prompt = word(1);
    }
  }
  if (at.size() >= 3) {
    const bool names_flag = is_no_extension(word(2));
    if (names_flag) request.form = NameForm::without_extension;
    if (at.size() == 4 && !names_flag) fault = at[2];
    if (at.size() == 3 && !names_flag) request.prompt = word(2);
  }
  if (at.size() == 4) request.prompt = word(3);
  if (fault) return invalid_argument(*fault);
  return request;
}

struct Question {
  std::string_view request;
  std::string_view rejection;
};

constexpr auto file_questions = std::to_array<Question>({{"Enter file", "Invalid file"},
                                                         {"Enter directory", "Invalid directory"},
                                                         {"Enter workspace", "Invalid workspace"},
                                                         {"Enter dabl file", "Invalid DABL file"}});

Answer FUNFIL(const Arguments& arguments) {
  const auto request = FUNAFL(arguments);
  if (!request) return request.error();
  if (!KSLOKT()) return FunctionStatus::reported;
  const ListStatus status = FUNLFL(request->wildcard, request->code, request->form);
  if (status == ListStatus::no_directory) return invalid_argument(1);
  if (status != ListStatus::ok) return FunctionStatus::evaluation_failed;
  // Drives are asked for as directories are.
  const int sub_kind = request->code.sub_kind;
  const Question& question = request->code.kind == kinds::table
                                 ? file_questions[3]
                                 : file_questions[sub_kind == 4 ? 1 : sub_kind - 1];
  const auto choice =
      offer_choices({.flags = request->flags,
                     .prompt = request->prompt,
                     .request = question.request,
                     .accepts = [&](std::string& answer) { return FUNVFL(answer, *request); },
                     .rejection = question.rejection});
  if (!choice) return choice.error();
  std::string result = choice->text;
  const bool is_table = request->code.kind == kinds::table;
  if (choice->entry > 0 && !FUNVFL(result, *request)) {
    if (is_table) return CHRLOW(result);
    const std::string_view wildcard =
        is_blank(request->wildcard) ? std::string_view("*") : std::string_view(request->wildcard);
    result = EJOIN(EDIR(ANAME(wildcard, PathCode::file)), result);
  }
  // What `FUNVFL` completed is handed back already.
  return is_table ? result : as_handed_back(result);
}

Answer FUNFLS(const Arguments& arguments) { return list_files<FUNAFS>(arguments, " "); }
Answer FUNLSF(const Arguments& arguments) { return list_files<FUNALF>(arguments, quoted_blank); }

using enum Splitting;

constexpr auto definitions = std::to_array<FunctionDefinition>({
    {Function::exists, 1, 5, commas_separate, fun_exists},
    {Function::filelist, 3, 5, commas_separate, FUNFLS},
    choosing<FUNFIL>(Function::getfile, 0, any_number, commas_separate),
    {Function::listfile, 2, 5, commas_separate, FUNLSF},
});

}  // namespace

std::optional<FileSource> FUNSFL(std::string_view line) {
  constexpr std::size_t most_tokens = 13;
  const auto tokens = source_tokens(line, most_tokens);
  if (!tokens) return std::nullopt;
  const auto request = FUNAFL(Arguments(*tokens));
  if (!request) return std::nullopt;
  FileSource source;
  static_cast<FileChoice&>(source) = *request;
  source.is_sorted = request->flags.sort;
  return source;
}

FunctionFamily dataset_functions() { return definitions; }

}  // namespace zor::ksl
