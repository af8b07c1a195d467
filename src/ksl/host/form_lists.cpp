#include "ksl/host/form_lists.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "ksl/functions/choices/choice_list.h"
#include "ksl/functions/choices/layer_choices.h"
#include "ksl/functions/choices/library_choices.h"
#include "ksl/functions/form_sources.h"
#include "ksl/functions/listers.h"
#include "ksl/menus/symbol_lists.h"

namespace zor::ksl {
namespace {

namespace source {
constexpr int choice = -1;
constexpr int item = -2;
constexpr int unique = -3;
constexpr int coverage = -4;
constexpr int tin = -5;
constexpr int file = -6;
constexpr int library = -7;
constexpr int symbols = -8;
constexpr int symbol_numbers = -88;
constexpr int grid = -9;
constexpr int stack = -10;
constexpr int image = -11;
constexpr int database = -12;
constexpr int defined_layers = -13;
constexpr int data_layer = -14;
constexpr int layer_columns = -15;
}  // namespace source

constexpr int parse_failed = -1;
constexpr int build_failed = -2;

/// The parser of each dataset source.
std::optional<DatasetRequest> datasets_of(int kind, std::string_view line) {
  switch (kind) {
    case source::coverage: return FUNSCV(line);
    case source::tin: return FUNSTN(line);
    case source::grid: return FUNSGR(line);
    case source::stack: return FUNSSK(line);
    case source::image: return FUNSIM(line);
    default: return std::nullopt;
  }
}

bool is_dataset_source(int kind) {
  return kind == source::coverage || kind == source::tin ||
         (kind <= source::grid && kind >= source::image);
}

void take(const std::vector<std::string>& entries) {
  CHLCLR();
  for (const std::string& entry : entries)
    append_choice(entry);
}

/// A list that the options ask to sort is sorted once built, if it was.
SourceList sorted(SourceList built, bool sorts) {
  built.is_sorted = sorts;
  if (sorts && (built.status == 0 || built.status == -11)) FUNSRT();
  return built;
}

SourceList list_of(ListStatus status, std::optional<int> date, bool sorts) {
  return sorted({.status = static_cast<int>(status), .date = date.value_or(0)}, sorts);
}

/// The list of a LIBRARY or DATABASE source, dated by what it was built from.
SourceList list_of_objects(const std::optional<ObjectRequest>& request, bool of_libraries) {
  if (!request) return {.status = parse_failed};
  const int kind = request->code.kind;
  const auto listed = [&] {
    if (of_libraries) {
      return kind <= kinds::tile ? FUNLLB(request->name, kind)
                                 : FUNLLY(request->name, request->second, request->code);
    }
    return kind > through_library ? FUNLAL(request->name, request->second, request->code)
                                  : FUNLDB(request->name, request->second, request->code);
  }();
  if (listed.status != 0) return {.status = build_failed};
  take(listed.names);
  const auto date = of_libraries ? FUNDLB(request->name, kind) : FUNDDB(request->name, kind);
  return sorted({.date = date.date}, request->flags.sort);
}

SourceList list_of_names(const std::optional<std::vector<std::string>>& names) {
  if (!names) return {.status = build_failed};
  take(*names);
  return {};
}

SourceList dataset_list(int kind, std::string_view line) {
  const auto request = datasets_of(kind, line);
  if (!request) return {.status = parse_failed};
  const ListStatus status =
      FUNLCV(request->workspace, request->pattern, request->text, request->code);
  const bool built = status == ListStatus::ok || status == ListStatus::blank_name;
  return list_of(status, built ? FUNDCV(*request) : std::nullopt, request->flags.sort);
}

SourceList file_list(std::string_view line) {
  const auto request = FUNSFL(line);
  if (!request) return {.status = parse_failed};
  const ListStatus status = FUNLFL(request->wildcard, request->code, request->form);
  const bool built = status == ListStatus::ok || status == ListStatus::blank_name;
  return list_of(status, built ? FUNDFL(*request) : std::nullopt, request->is_sorted);
}

SourceList item_list(std::string_view line) {
  const auto request = FUNSIT(line);
  if (!request) return {.status = parse_failed};
  const Dataset& dataset = request->dataset;
  const ItemList list =
      FUNLIT(dataset.name, dataset.text, dataset.code, request->selection, request->item_type);
  const bool built = list.status == ListStatus::ok || list.status == ListStatus::blank_name;
  return list_of(list.status, built ? FUNDIT(dataset) : std::nullopt, request->flags.sort);
}

SourceList unique_list(std::string_view line) {
  const auto request = FUNSUN(line);
  if (!request) return {.status = parse_failed};
  const Dataset& dataset = request->dataset;
  // The values come sorted as their item orders them; sorting them as text would not.
  const UniqueValues values = FUNLUI(dataset.name, dataset.text, dataset.code, request->item);
  if (values.status != UniqueStatus::ok) return {.status = build_failed};
  return {.date = FUNDUI(dataset, request->item).value_or(0)};
}

SourceList choice_list_of(std::string_view line, int form_key, int field) {
  const auto given = FUNTKL(line, {form_key, field});
  if (!given) return {.status = parse_failed};
  return {.date = FUNDCH(line).value_or(0)};
}

SourceList symbol_list(std::string_view line) {
  const auto request = FUNSSY(line);
  if (!request) return {.status = parse_failed};
  const SymbolList list = SMGSLS(request->kind, request->range);
  if (list.status != 0) return {.status = build_failed};
  take(list.entries);
  return sorted({}, request->flags.sort);
}

std::optional<std::vector<std::string>> data_layers(std::string_view line) {
  const auto database = FUNTK1(line);
  if (!database) return std::nullopt;
  return FUNLDL(*database);
}

std::optional<std::vector<std::string>> layer_columns(std::string_view line) {
  const auto layer = FUNTK1(line);
  if (!layer) return std::nullopt;
  return FUNLLC(*layer);
}

constexpr auto file_kind_words =
    std::to_array<std::string_view>({"file", "directory", "workspace", "dabl file"});

constexpr auto coverage_kind_words = std::to_array<std::string_view>(
    {"coverage", "point coverage", "line coverage", "polygon coverage", "node coverage",
     "tic coverage", "annotation coverage", "section coverage", "route coverage", "link coverage",
     "network coverage", "linked coverage", "tin", "real value grid", "integer grid"});

/// The place, from 1, of a dataset code's word among `coverage_kind_words`.
int coverage_word_number(DatasetCode code) {
  switch (code.kind) {
    case kinds::feature_class:
    case kinds::any_class: return code.sub_kind + 1;
    case kinds::network: return code.sub_kind + 7;
    case kinds::tin: return 13;
    case kinds::grid: return code.sub_kind + 13;
    default: return 1;
  }
}

constexpr auto library_kind_words = std::to_array<std::string_view>(
    {"library", "tile", "layer", "point layer", "line layer", "polygon layer", "node layer",
     "tic layer", "annotation layer", "section layer", "route layer", "link layer", "network layer",
     "linked layer", "library object"});

/// The same words for what a managed database holds: its databases and their libraries.
constexpr auto database_kind_words = [] {
  auto words = library_kind_words;
  words.front() = "database";
  words[1] = "library";
  words.back() = "database object";
  return words;
}();

/// The place, from 1, of an object code's word among `library_kind_words` or
/// `database_kind_words`; `first` is the kind of the first word (a library, or a database), the
/// next kind gives the second.
int object_word_number(DatasetCode code, int first) {
  if (code.kind == first || code.kind == first + 1) return code.kind - first + 1;
  // A layer, of a map library or of a managed one, by the kind of coverage it is.
  const int layer =
      code.kind > through_database ? code.kind - through_database : code.kind - through_library;
  switch (layer) {
    case kinds::coverage: return 3;
    case kinds::feature_class:
    case kinds::any_class: return code.sub_kind + 3;
    case kinds::network: return code.sub_kind + 9;
    default: return static_cast<int>(library_kind_words.size());
  }
}

template <std::size_t size>
std::string word_at(const std::array<std::string_view, size>& words, int number) {
  return std::string(words[static_cast<std::size_t>(std::clamp(number, 1, int{size})) - 1]);
}

}  // namespace

SourceList build_form_list(int kind, std::string_view line, int form_key, int field) {
  if (is_dataset_source(kind)) return dataset_list(kind, line);
  switch (kind) {
    case source::choice: return choice_list_of(line, form_key, field);
    case source::item: return item_list(line);
    case source::unique: return unique_list(line);
    case source::file: return file_list(line);
    case source::symbol_numbers: return symbol_list(line);
    case source::library: return list_of_objects(FUNSLB(line), true);
    case source::database: return list_of_objects(FUNSDB(line), false);
    case source::defined_layers: {
      const auto request = FUNSLAYERS(line);
      if (!request) return {.status = parse_failed};
      return sorted(list_of_names(FUNLLD(request->feature_class, request->source)),
                    request->flags.sort);
    }
    case source::data_layer:
      if (!FUNTK1(line)) return {.status = parse_failed};
      return list_of_names(data_layers(line));
    case source::layer_columns:
      if (!FUNTK1(line)) return {.status = parse_failed};
      return list_of_names(layer_columns(line));
    default: return {.status = parse_failed};
  }
}

namespace {

FieldCheck tested(bool accepted, int entry = 0) {
  return accepted ? FieldCheck{.status = FieldCheck::ok, .list_index = entry}
                  : FieldCheck{.status = FieldCheck::refused};
}

/// A CHOICE value, tested against the entries its line gives: the number of the entry it names.
FieldCheck check_choice(std::string_view line, std::string_view text, int form_key, int field) {
  // The line was read when the list was built: reading it again to test a value says nothing.
  SYMOPT(false);
  const auto given = FUNTKL(line, {form_key, field});
  SYMOPT(true);
  if (!given) return {.status = FieldCheck::bad_source};
  const auto entries = choice_list();
  std::string answer(text);
  if (!FUNVCH(answer, static_cast<int>(entries.size()), given->flags)) return tested(false);
  const auto found = std::ranges::find(entries, answer);
  return tested(true, found == entries.end() ? 0 : static_cast<int>(found - entries.begin()) + 1);
}

template <class Request, class Test>
FieldCheck check_with(const std::optional<Request>& request, Test test) {
  if (!request) return {.status = FieldCheck::bad_source};
  return tested(test(*request));
}

}  // namespace

FieldCheck check_form_value(int kind, std::string_view line, std::string_view text, int form_key,
                            int field) {
  std::string answer(text);
  // A TIN value names a TIN of the field's workspace, wherever below it the TIN lies.
  if (kind == source::tin)
    return check_with(FUNSTN(line), [&](const DatasetRequest& request) {
      return FUNVTN(answer, request.workspace);
    });
  if (is_dataset_source(kind))
    return check_with(datasets_of(kind, line),
                      [&](const DatasetRequest& request) { return FUNVCV(answer, request); });
  switch (kind) {
    case source::choice: return check_choice(line, text, form_key, field);
    case source::item:
      return check_with(FUNSIT(line), [&](const ItemRequest& request) {
        return FUNVIT(answer, request.dataset, request.item_type, request.selection, request.flags);
      });
    case source::unique:
      return check_with(FUNSUN(line), [&](const UniqueRequest& request) {
        return FUNVUN(answer, request.dataset, request.item);
      });
    case source::file:
      return check_with(FUNSFL(line),
                        [&](const FileSource& request) { return FUNVFL(answer, request); });
    case source::symbols:
    case source::symbol_numbers:
      return check_with(FUNSSY(line), [&](const SymbolRequest& request) {
        return SMGSNO(text, request.kind, request.range).has_value();
      });
    case source::library:
      return check_with(FUNSLB(line),
                        [&](const ObjectRequest& request) { return FUNVLB(answer, request); });
    case source::database: return tested(true);
    case source::defined_layers:
      return check_with(FUNSLAYERS(line), [&](const LayerRequest& request) {
        return FUNVLD(request.feature_class, request.source, answer) == 0;
      });
    case source::data_layer:
    case source::layer_columns:
      return check_with(FUNTK1(line), [](const std::string&) { return true; });
    default: return {.status = FieldCheck::bad_source};
  }
}

std::optional<int> form_source_date(int kind, std::string_view line) {
  if (is_dataset_source(kind)) {
    const auto request = datasets_of(kind, line);
    return request ? FUNDCV(*request) : std::nullopt;
  }
  switch (kind) {
    case source::choice: return FUNDCH(line);
    case source::item:
      if (const auto request = FUNSIT(line)) return FUNDIT(request->dataset);
      return std::nullopt;
    case source::unique:
      if (const auto request = FUNSUN(line)) return FUNDUI(request->dataset, request->item);
      return std::nullopt;
    case source::file:
      if (const auto request = FUNSFL(line)) return FUNDFL(*request);
      return std::nullopt;
    case source::library:
    case source::database: {
      const auto request = kind == source::library ? FUNSLB(line) : FUNSDB(line);
      if (!request) return std::nullopt;
      const auto dated = kind == source::library ? FUNDLB(request->name, request->code.kind)
                                                 : FUNDDB(request->name, request->code.kind);
      if (dated.status != 0) return std::nullopt;
      return dated.date;
    }
    default: return std::nullopt;
  }
}

std::string form_source_kind(int kind, std::string_view line) {
  if (kind == source::file) {
    const auto request = FUNSFL(line);
    if (!request) return {};
    return word_at(file_kind_words,
                   request->code.kind == kinds::table ? 4 : request->code.sub_kind);
  }
  if (kind == source::coverage) {
    const auto request = FUNSCV(line);
    if (!request) return {};
    return word_at(coverage_kind_words, coverage_word_number(request->code));
  }
  if (kind == source::library) {
    const auto request = FUNSLB(line);
    if (!request) return {};
    return word_at(library_kind_words, object_word_number(request->code, kinds::library));
  }
  if (kind == source::database) {
    const auto request = FUNSDB(line);
    if (!request) return {};
    return word_at(database_kind_words, object_word_number(request->code, kinds::managed_database));
  }
  return {};
}

std::optional<SymbolSource> form_symbol_source(std::string_view line) {
  const auto request = FUNSSY(line);
  if (!request) return std::nullopt;
  return SymbolSource{static_cast<int>(request->kind), request->range, request->numbered ? 1 : 2};
}

}  // namespace zor::ksl
