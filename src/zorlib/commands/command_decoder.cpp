#include "zorlib/commands/command_decoder.h"

#include <algorithm>
#include <numeric>

#include "platform/vkbase/line_input.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"
#include "zorlib/commands/token_readers.h"

namespace zor {
namespace {

using commands::Mismatch;
using commands::UsageForm;
using WordList = std::vector<std::string_view>;

constexpr std::size_t most_words = 100;

struct {
  std::string line;
  std::vector<CommandArgument> arguments;
} state;

/// None when the line cannot be split.
WordList words_of(std::string_view line) {
  state.line = trim_right(line.substr(0, command_line_width));
  return CHRTKN(state.line, most_words).value_or(WordList{});
}

WordList read_words(From from) {
  if (from == From::same_line) return words_of(PRSRST(From::same_line).value_or(""));
  if (from != From::new_line) {
    MESRTN("CLINEXT");
    FATAL("Bad IOPT code.");
  }
  while (const auto line = RDLINE()) {
    if (WordList words = words_of(*line); !words.empty()) return words;
  }
  return {};
}

UsageForm compiled(std::string_view text, std::string_view command) {
  auto form = commands::compile_form(text);
  if (!form) FATAL("Cannot decode usage for %1%", command);
  if (form->parameters.size() > commands::most_arguments) {
    FATAL("More arguments in usage than array limit %1%", commands::most_arguments);
  }
  return *std::move(form);
}

/// Prints the forms by their keys. When they are `marked`, each of several forms is: `best`, the one
/// that came farthest, with ">", the others with a blank.
void print_forms(std::span<const UsageForm> forms, std::string_view command, bool marked = false,
                 std::optional<std::size_t> best = std::nullopt) {
  std::vector<std::size_t> order(forms.size());
  std::iota(order.begin(), order.end(), 0);
  std::ranges::stable_sort(order, {}, [&](std::size_t i) { return forms[i].key; });
  for (const std::size_t i : order) {
    const bool has_marks = marked && forms.size() > 1;
    commands::print_form(forms[i], command, !has_marks ? "" : i == best ? ">" : " ");
  }
}

const CommandArgument& argument(int number, std::string_view routine) {
  if (number < 1 || number > std::ssize(state.arguments)) {
    MESRTN(routine);
    FATAL("%1% is a bad argument number!", number);
  }
  return state.arguments[number - 1];
}

template <class T>
T value_of(const CommandArgument& fetched, std::string_view routine) {
  if (const T* value = std::get_if<T>(&fetched.value)) return *value;
  MESRTN(routine);
  FATAL("Argument type mis-match!");
}

template <class T>
T fetch(int number, std::string_view routine) {
  return value_of<T>(argument(number, routine), routine);
}

}  // namespace

Status CLIINI(std::string_view usage_file) {
  CLIEND();
  if (is_blank(usage_file) || USGRD(usage_file) == Status::ok) return Status::ok;
  return USGRD(ANAME(usage_file, PathCode::usage));
}

Result<DecodedCommand, CommandError> CLINEXT(From from) {
  state.arguments.clear();
  const WordList words = read_words(from);
  if (words.empty()) return CommandError::no_command;
  const auto usage = USGFND(words.front());
  if (!usage) return usage.error();

  std::vector<UsageForm> forms;
  Mismatch farthest;
  std::optional<std::size_t> best;
  for (const std::string& text : usage->forms) {
    const UsageForm& form = forms.emplace_back(compiled(text, usage->name));
    auto arguments = commands::match_form(form, std::span(words).subspan(1));
    if (arguments) {
      state.arguments = *std::move(arguments);
      return DecodedCommand{usage->name, usage->command_class, form.key,
                            static_cast<int>(state.arguments.size())};
    }
    if (arguments.error().argument > farthest.argument) {
      farthest = arguments.error();
      best = forms.size() - 1;
    }
  }
  if (farthest.message) NONFTL("%1%", farthest.message);
  print_forms(forms, usage->name, true, best);
  return CommandError::no_form_fits;
}

Result<CommandWithArguments, CommandError> CLIALL(From from) {
  const auto command = CLINEXT(from);
  if (!command) return command.error();
  return CommandWithArguments{*command, state.arguments};
}

ArgumentType CLIKND(int number) { return argument(number, "CLIKND").type; }

std::int32_t CLIINT(int number) { return fetch<std::int32_t>(number, "CLIINT"); }

float CLIREL(int number) { return fetch<float>(number, "CLIREL"); }

double CLIDBL(int number) { return fetch<double>(number, "CLIDBL"); }

std::string CLISTR(int number) { return fetch<std::string>(number, "CLISTR"); }

Box CLIBOX(int number) {
  const auto& [type, value] = argument(number, "CLIBOX");
  if (const Box* box = std::get_if<Box>(&value)) return *box;
  const bool is_star = commands::is_geometric(type) && std::holds_alternative<std::string>(value);
  const int code = static_cast<int>(type);
  MESRTN("CLIBOX");
  FATAL("Argument type mis-match on %1%: got %2%, expected 9.", number, is_star ? -code : code);
}

Point CLIPNT(int number) { return value_of<Point>(argument(number, "CLIPOINT"), "CLIPNT"); }

std::vector<Point> CLIPLY(int number) { return fetch<std::vector<Point>>(number, "CLIPLY"); }

void CLIUSG(std::string_view command) {
  const auto usage = USGFND(command);
  if (!usage) return NONFTL("%1% not found", command);
  std::vector<UsageForm> forms;
  for (const std::string& text : usage->forms)
    forms.push_back(compiled(text, usage->name));
  print_forms(forms, usage->name);
}

void CLIEND() {
  state.arguments.clear();
  USGEND();
}

std::string CLIGLN() { return state.line; }

}  // namespace zor
