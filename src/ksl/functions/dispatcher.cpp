#include "ksl/functions/dispatcher.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "ksl/functions/families.h"
#include "ksl/report/messages.h"
#include "ksl/text/usage.h"

namespace zor::ksl {
namespace {

constexpr auto families = std::to_array<FunctionFamily (*)()>({
    angle_functions,    //
    choice_functions,   //
    dataset_functions,  //
    date_functions,     //
    file_functions,     //
    iac_functions,      //
    item_functions,     //
    list_functions,     //
    menu_functions,     //
    number_functions,   //
    path_functions,     //
    prompt_functions,   //
    task_functions,     //
    text_functions,     //
    unit_functions,     //
    value_functions,    //
});

constexpr std::size_t highest_code = 100;

std::string whole_text(std::span<const Token> fragments) {
  if (!fragments.empty() && fragments.front().kind == TokenKind::blanks) {
    fragments = fragments.subspan(1);
  }
  std::string text;
  for (const Token& fragment : fragments)
    text += fragment.text;
  return text;
}

/// Fragments that touch make one argument. An empty fragment still makes one.
std::vector<std::string> split_arguments(std::span<const Token> fragments, Splitting splitting) {
  std::vector<std::string> words;
  if (splitting == Splitting::whole) {
    words.push_back(whole_text(fragments));
    return words;
  }
  words.reserve((fragments.size() + 1) / 2);
  bool in_word = false;
  for (const Token& fragment : fragments) {
    const bool separates =
        fragment.kind == TokenKind::blanks ||
        (fragment.kind == TokenKind::commas && splitting == Splitting::commas_separate);
    if (!separates) (in_word ? words.back() : words.emplace_back()) += fragment.text;
    in_word = !separates;
  }
  return words;
}

/// In the messages, %1% is the function's name, %2% the argument at fault and %3% the name as
/// typed.
struct Complaint {
  FunctionStatus status;
  std::string_view message;
  bool shows_usage = false;
};

constexpr bool with_usage = true;

constexpr Complaint invalid{invalid_argument(1), "Argument  >> %2% <<  invalid, function %1%",
                            with_usage};
constexpr Complaint unexplained{FunctionStatus::ok, "Unknown error in function %1%", with_usage};

constexpr auto complaints = std::to_array<Complaint>({
    {FunctionStatus::argument_count, "Invalid number of arguments, function %1%", with_usage},
    {FunctionStatus::fifth_argument, "Invalid number of arguments, function %1%", with_usage},
    {FunctionStatus::evaluation_failed, "Error evaluating function %1%", with_usage},
    {FunctionStatus::too_long, "Result too long, function %1%"},
    {FunctionStatus::variable_name, "Invalid variable name: %2%"},
    {FunctionStatus::read_failed, "Unknown [READ] error"},
    {FunctionStatus::overflow, "Numeric overflow occurred during evaluation of function %1%"},
    {FunctionStatus::not_numeric, "Invalid numeric argument, function %1%", with_usage},
    {FunctionStatus::task_failed, "Problem in executing TASK function"},
    {FunctionStatus::task_not_found, "Error finding program file %2% in function TASK"},
    {FunctionStatus::unknown_name, "Invalid function name -- %3% -- not found"},
    {FunctionStatus::ambiguous_name, "Invalid function name -- %3% -- ambiguous"},
});

constexpr bool names_an_argument(FunctionStatus status) {
  return status > FunctionStatus::ok && status < FunctionStatus::fifth_argument;
}

const Complaint& complaint_about(FunctionStatus status) {
  if (names_an_argument(status)) return invalid;
  const auto* complaint = std::ranges::find(complaints, status, &Complaint::status);
  return complaint == std::end(complaints) ? unexplained : *complaint;
}

std::string_view argument_at_fault(FunctionStatus status, const Arguments& arguments) {
  if (names_an_argument(status)) return arguments[static_cast<int>(status)];
  if (status != FunctionStatus::variable_name) return arguments[1];
  for (int number = arguments.count(); number > 0; --number) {
    if (is_reserved_form(arguments[number])) return arguments[number];
  }
  return {};
}

enum class Usage { shown, left_out };

void report_failure(FunctionStatus status, Function function, std::string_view typed_name,
                    const Arguments& arguments, Usage usage = Usage::shown) {
  if (status == FunctionStatus::reported || status == FunctionStatus::silent) return;
  if (function == Function::show) {
    complain("Argument %1% >> %2% << invalid, function %3%", static_cast<int>(status), arguments[1],
             FUNNAM(function));
    return;
  }
  const Complaint& complaint = complaint_about(status);
  complain(complaint.message, FUNNAM(function), argument_at_fault(status, arguments), typed_name);
  if (complaint.shows_usage && usage == Usage::shown) KSLUSG(function);
}

}  // namespace

const FunctionDefinition* definition_of(Function function) {
  static const auto by_code = [] {
    std::array<const FunctionDefinition*, highest_code + 1> table{};
    for (const auto family : families) {
      for (const FunctionDefinition& definition : family()) {
        table.at(static_cast<std::size_t>(definition.function)) = &definition;
      }
    }
    return table;
  }();
  const auto code = static_cast<std::size_t>(function);
  return code < by_code.size() ? by_code[code] : nullptr;
}

namespace {

Answer run_body(const FunctionDefinition& definition, FunctionBody* body,
                const Arguments& arguments) {
  if (arguments.count() < definition.least_arguments ||
      arguments.count() > definition.most_arguments) {
    return FunctionStatus::argument_count;
  }
  Answer answer = body(arguments);
  if (answer && answer->size() > result_capacity) return FunctionStatus::too_long;
  return answer;
}

}  // namespace

Answer kslsvr_dispatch(Function function, const Arguments& arguments) {
  if (function == Function::ambiguous) return FunctionStatus::ambiguous_name;
  const FunctionDefinition* definition = definition_of(function);
  if (!definition) return FunctionStatus::unknown_name;
  return run_body(*definition, definition->body, arguments);
}

Answer kslsvr_choose(Function function, const Arguments& arguments) {
  const FunctionDefinition* definition = definition_of(function);
  if (!definition || !definition->chooser) return FunctionStatus::unknown_name;
  Answer answer = run_body(*definition, definition->chooser, arguments);
  // What a form's message line can show is the one line that says what is wrong.
  if (!answer)
    report_failure(answer.error(), function, FUNNAM(function), arguments, Usage::left_out);
  return answer;
}

std::optional<std::string> kslsvr_call_function(std::string_view name,
                                                std::span<const Token> fragments) {
  const Function function = FUNNDX(name);
  const FunctionDefinition* definition = definition_of(function);
  const auto words =
      definition ? split_arguments(fragments, definition->splitting) : std::vector<std::string>();
  const Arguments arguments(words);
  Answer answer = kslsvr_dispatch(function, arguments);
  if (answer) return std::move(*answer);
  report_failure(answer.error(), function, name, arguments);
  return std::nullopt;
}

}  // namespace zor::ksl
