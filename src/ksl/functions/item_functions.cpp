// The functions over the items of attribute tables, [LISTITEM], [LISTUNIQUE], [ITEMINFO],
// [GETITEM] and [GETUNIQUE], and [SORT].

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "ksl/functions/answer_checks.h"
#include "ksl/functions/choices/choice_list.h"
#include "ksl/functions/choices/choice_loop.h"
#include "ksl/functions/existence.h"
#include "ksl/functions/families.h"
#include "ksl/functions/item_requests.h"
#include "ksl/functions/listers.h"
#include "ksl/text/quoting.h"
#include "platform/vkbase/dates.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/expressions/expression.h"
#include "platform/vkfeat/tables/relates.h"
#include "support/file.h"

namespace zor::ksl {
namespace {

constexpr auto dataset_words = joined_options(coverage_class_options, std::to_array<DatasetOption>({
                                                                          {"-VAT", {40, 2}},
                                                                          {"-DABL", {50, 1}},
                                                                          {"-STACK", {70, 1}},
                                                                      }));

constexpr std::size_t dataset_word_length = 8;

/// The dataset of `name` and the class word after it; a coverage of another store changes the
/// kind. Nothing when the word is no class or takes no such subclass.
std::optional<Dataset> dataset_of(std::string name, std::string_view word) {
  const SplitWord split = FUNSPL(word);
  const auto option =
      find_option(std::string_view(split.first).substr(0, dataset_word_length), dataset_words);
  if (!option) return std::nullopt;
  Dataset dataset{std::move(name), split.second, option->code};
  if (!FUNOCK(dataset.code, dataset.text)) return std::nullopt;
  if (dataset.code.kind == kinds::feature_class) {
    const int kind = kind_in_store(dataset.name, kinds::feature_class);
    // Items reach a managed coverage through any feature class, attribute table or not.
    dataset.code.kind = kind > through_database ? kinds::any_class + through_database : kind;
  }
  return dataset;
}

template <class Value>
struct Keyword {
  std::string_view word;
  Value value;
};

constexpr auto selections = std::to_array<Keyword<ItemSelection>>({
    {"-ORDINARY", ItemSelection::ordinary},
    {"-REDEFINED", ItemSelection::redefined},
    {"-ALL", ItemSelection::all},
});

constexpr auto item_types = std::to_array<Keyword<int>>({
    {"-DATE", 1},
    {"-CHARACTER", 2},
    {"-INTEGER", 3},
    {"-NUMERIC", 4},
    {"-BINARY", 5},
    {"-FLOAT", 6},
    {"-NONCHARACTER", 7},
    {"-ALL", any_item_type},
});

template <class Value, std::size_t size>
std::optional<Value> keyword(std::string_view word, const std::array<Keyword<Value>, size>& list,
                             std::size_t significant) {
  const int place = FNDLST(trim(word).substr(0, significant), list, &Keyword<Value>::word);
  if (place <= 0) return std::nullopt;
  return list[static_cast<std::size_t>(place) - 1].value;
}

std::optional<ItemSelection> selection_of(std::string_view word) {
  return keyword(word, selections, 10);
}
std::optional<int> type_of(std::string_view word) { return keyword(word, item_types, 14); }

}  // namespace

Result<ItemRequest, FunctionStatus> FUNAIT(const Arguments& arguments) {
  const ChoiceArguments split = FUNPOS(arguments);
  const auto& at = split.positions;
  if (at.size() < 2 || at.size() > 5) return FunctionStatus::argument_count;
  const auto word = [&](std::size_t place) { return arguments[at[place]]; };
  auto dataset = dataset_of(arguments.unquoted(at[0]), word(1));
  if (!dataset) return invalid_argument(at[1]);
  ItemRequest request{std::move(*dataset)};
  request.flags = split.flags;
  const auto selection = at.size() > 2 ? selection_of(word(2)) : std::nullopt;
  if (selection) request.selection = *selection;
  switch (at.size()) {
    case 3:
      if (selection) break;
      if (const auto type = type_of(word(2))) {
        request.item_type = *type;
      } else {
        request.prompt = word(2);
      }
      break;
    case 4: {
      const auto type = type_of(word(selection ? 3 : 2));
      if (!selection && !type) return invalid_argument(at[2]);
      if (type) request.item_type = *type;
      if (!selection || !type) request.prompt = word(3);
      break;
    }
    case 5: {
      const auto type = type_of(word(3));
      if (!selection) return invalid_argument(at[2]);
      if (!type) return invalid_argument(at[3]);
      request.item_type = *type;
      request.prompt = word(4);
      break;
    }
    default: break;
  }
  return request;
}

Result<UniqueRequest, FunctionStatus> FUNAUN(const Arguments& arguments) {
  const ChoiceArguments split = FUNPOS(arguments, DefaultOrder::sorted);
  const auto& at = split.positions;
  if (at.size() != 3 && at.size() != 4) return FunctionStatus::argument_count;
  auto dataset = dataset_of(arguments.unquoted(at[0]), arguments[at[1]]);
  if (!dataset) return invalid_argument(at[1]);
  return UniqueRequest{std::move(*dataset), arguments.unquoted(at[2]),
                       at.size() == 4 ? arguments.unquoted(at[3]) : std::string(), split.flags};
}

namespace {

constexpr std::string_view failed_file = "-1";

/// The entries, one to a line, in a new file; the answer is their number.
Answer written_entries(std::string_view output) {
  std::string lines;
  for (const std::string& entry : choice_list())
    lines.append(entry).push_back('\n');
  if (write_whole_file(ANAME(output, PathCode::file), lines) != Status::ok) {
    return std::string(failed_file);
  }
  return std::to_string(choice_list().size());
}

Answer joined_entries(char separator, std::string (*form)(std::string_view entry)) {
  std::string joined;
  for (const std::string& entry : choice_list()) {
    if (!joined.empty()) joined.push_back(separator);
    joined += form(entry);
    if (joined.size() > line_capacity) return FunctionStatus::too_long;
  }
  return joined.empty() ? std::string(quoted_blank) : joined;
}

std::string as_listed(std::string_view entry) { return std::string(entry); }
std::string quoted_if_blank(std::string_view entry) {
  return entry.find(' ') == entry.npos ? std::string(entry) : STRQOT(entry);
}

Answer FUNITL(const Arguments& arguments) {
  const auto request = FUNAIT(arguments);
  if (!request) return request.error();
  const auto& [dataset, selection, type, output, flags] = *request;
  const ItemList list = FUNLIT(dataset.name, dataset.text, dataset.code, selection, type);
  if (list.status != ListStatus::ok) return invalid_argument(1);
  if (!is_blank(output)) return written_entries(output);
  return joined_entries(' ', as_listed);
}

Answer FUNLUN(const Arguments& arguments) {
  const auto request = FUNAUN(arguments);
  if (!request) return request.error();
  const auto& dataset = request->dataset;
  const UniqueValues values = FUNLUI(dataset.name, dataset.text, dataset.code, request->item);
  if (values.status != UniqueStatus::ok) return FunctionStatus::evaluation_failed;
  if (!is_blank(request->prompt)) return written_entries(request->prompt);
  return joined_entries(',', quoted_if_blank);
}

// ---- [ITEMINFO] ----

enum class InfoOption { definition = 1, redefined, indexed, exists, full_definition };

Answer FUNITI(const Arguments& arguments) {
  const auto dataset = dataset_of(arguments.unquoted(1), arguments[2]);
  if (!dataset) return invalid_argument(2);
  const auto option = arguments.option(
      4, {"-DEFINITION", "-REDEFINED", "-INDEXED", "-EXISTS", "-FULLDEF"}, InfoOption::definition);
  if (!option) return invalid_argument(4);
  const std::string item = arguments.unquoted(3);
  if (is_blank(dataset->name)) return invalid_argument(1);
  const Table table = FUNOIT(dataset->name, dataset->text, dataset->code);
  if (!table) {
    static_cast<void>(is_damaged_dataset_table(dataset->name, dataset->text, dataset->code));
    return invalid_argument(1);
  }
  if (is_blank(item)) return invalid_argument(2);
  DABXTD(false);
  const ItemLookup found = DABEX2(*table, item);
  DABXTD(true);
  const bool describes = option == InfoOption::definition || option == InfoOption::full_definition;
  if (!found) return describes ? std::string(quoted_blank) : logical_answer(false);
  const ItemDescriptor& it = found.item;
  const std::string definition = fmt::format("{},{},{},{}", it.width, it.output_width,
                                             type_letter(it.type), std::max(it.decimals, 0));
  switch (*option) {
    case InfoOption::definition: return definition;
    case InfoOption::full_definition: return fmt::format("{},{}", it.position, definition);
    case InfoOption::redefined: return logical_answer(found.kind == ItemKind::redefined);
    case InfoOption::indexed: return logical_answer(found.indexed);
    case InfoOption::exists: return logical_answer(true);
  }
  return logical_answer(false);
}

// ---- [GETITEM] and [GETUNIQUE] ----

Answer FUNITM(const Arguments& arguments) {
  const auto request = FUNAIT(arguments);
  if (!request) return request.error();
  if (!KSLOKT()) return FunctionStatus::reported;
  const auto& [dataset, selection, type, prompt, flags] = *request;
  const ItemList list = FUNLIT(dataset.name, dataset.text, dataset.code, selection, type);
  if (list.status == ListStatus::blank_name || list.status == ListStatus::cannot_open) {
    return invalid_argument(1);
  }
  if (list.status != ListStatus::ok) return FunctionStatus::evaluation_failed;
  const auto choice = offer_choices({.flags = flags,
                                     .prompt = prompt,
                                     .request = "Enter item",
                                     // An accepted item comes back as it was typed.
                                     .accepts =
                                         [&](const std::string& answer) {
                                           std::string checked = answer;
                                           return FUNVIT(checked, dataset, type, selection, flags);
                                         },
                                     .rejection = "Invalid item"});
  if (!choice) return choice.error();
  return choice->text;
}

constexpr std::size_t narrowest_value_list = 7;

Answer FUNUNI(const Arguments& arguments) {
  const auto request = FUNAUN(arguments);
  if (!request) return request.error();
  if (!KSLOKT()) return FunctionStatus::reported;
  const auto& [dataset, item, prompt, flags] = *request;
  if (is_blank(dataset.name)) return invalid_argument(1);
  if (is_blank(item)) return invalid_argument(3);
  const UniqueValues values = FUNLUI(dataset.name, dataset.text, dataset.code, item);
  if (values.status != UniqueStatus::ok) return invalid_argument(static_cast<int>(values.status));
  const auto choice =
      offer_choices({.flags = flags,
                     .prompt = prompt,
                     .widest = std::max(choice_width(), narrowest_value_list),
                     .request = "Enter item value",
                     .accepts = [&](std::string& answer) { return FUNVUN(answer, dataset, item); },
                     // Shown as information: an error would end the macro under its error
                     // action, where the value is to be asked for again.
                     .rejection = "Invalid item value"});
  if (!choice) return choice.error();
  return values.item.is_text() ? choice->text : std::string(trim(choice->text));
}

// ---- [SORT] ----

struct SortEntry {
  std::string text;
  double value = 0;
};

std::optional<double> numeric_value(const std::string& entry) {
  const auto value = evaluate(entry, ReportErrors::none);
  if (value && value->type == ValueType::numeric) return value->number;
  const bool is_syntax = !value && is_translation_error(value.error());
  NONFTL(is_syntax ? "ERROR - Illegal expression >> %1% << in sort list"
         : value   ? "ERROR - Non-Numeric argument >> %1% << in sort list"
                   : "ERROR - Invalid expression >> %1% << in sort list",
         entry);
  return std::nullopt;
}

std::string sorted_form(std::string_view entry) {
  if (entry.empty()) return std::string(quoted_blank);
  if (entry.find_first_of(" ',") != entry.npos) return STRQOT(entry);
  return std::string(entry);
}

Answer FUNSOR(const Arguments& arguments) {
  const auto is_word = [&](int number, std::string_view word) {
    return equal_ignoring_case(arguments[number], word);
  };
  bool is_numeric = false;
  for (int number = 1; number <= arguments.count(); ++number)
    is_numeric = is_numeric || is_word(number, "-NUMERIC");
  std::optional<bool> descending;
  bool numeric_skipped = !is_numeric;
  std::vector<SortEntry> entries;
  for (int number = 1; number <= arguments.count(); ++number) {
    if (!descending && (is_word(number, "-ASCEND") || is_word(number, "-DESCEND"))) {
      descending = is_word(number, "-DESCEND");
    } else if (!numeric_skipped && is_word(number, "-NUMERIC")) {
      numeric_skipped = true;
    } else {
      SortEntry entry{arguments.unquoted(number)};
      if (is_numeric) {
        const auto value = numeric_value(entry.text);
        if (!value) return FunctionStatus::evaluation_failed;
        entry.value = *value;
      }
      entries.push_back(std::move(entry));
    }
  }
  std::ranges::stable_sort(entries, [&](const SortEntry& a, const SortEntry& b) {
    return is_numeric ? a.value < b.value : CHRCOL(a.text, b.text) < 0;
  });
  if (descending.value_or(false)) std::ranges::reverse(entries);
  std::string joined;
  for (const SortEntry& entry : entries) {
    if (!joined.empty()) joined.push_back(',');
    joined += sorted_form(entry.text);
  }
  if (joined.size() > line_capacity) return FunctionStatus::too_long;
  return joined;
}

using enum Splitting;

constexpr auto definitions = std::to_array<FunctionDefinition>({
    choosing<FUNITM>(Function::getitem, 0, any_number, commas_separate),
    choosing<FUNUNI>(Function::getunique, 0, any_number, commas_separate),
    {Function::iteminfo, 3, 4, commas_separate, FUNITI},
    {Function::listitem, 2, any_number, commas_separate, FUNITL},
    {Function::listunique, 3, any_number, commas_separate, FUNLUN},
    {Function::sort, 1, any_number, commas_separate, FUNSOR},
});

}  // namespace

FunctionFamily item_functions() { return definitions; }

}  // namespace zor::ksl
