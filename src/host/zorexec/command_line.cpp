/*
 * Builds a CLI11 parser from the verb tables, parses one command with it and runs the verb that
 * was named. Parameters are checked against their kinds during parsing, before the verb sees them.
 * A command that does not parse is answered with help, the version or an error before anything is
 * staged. Otherwise the verb runs between begin_staged_run and finish_staged_run, and the latter
 * is told whether the run succeeded.
 */
#include "host/zorexec/command_line.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <sstream>
#include <utility>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "host/zorexec/verbs.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/staging.h"
#include "platform/vkfeat/library.h"
#include "support/text.h"
#include "zorlib/arguments/program.h"
#include "zorlib/topology/build.h"

namespace zor::zorexec {
namespace {

using Kind = Parameter::Kind;

// First words that get a command group of their own; a verb whose first word is not here, such as
// "topology", sits directly under the root.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> formats{{
    {"moss", "MOSS exchange files"},
    {"slf", "Standard Linear Format files"},
    {"sdts", "Spatial Data Transfer Standard transfers and modules"},
    {"vpf", "Vector Product Format libraries"},
}};

/// What is wrong with `value`; empty when nothing is.
std::string fault_in(const std::string& value, const Parameter& parameter) {
  switch (parameter.kind) {
    case Kind::integer: return parse_int(value) ? "" : value + " is not a whole number";
    case Kind::real: return parse_double(value) ? "" : value + " is not a number";
    case Kind::choice:
      // Whole words are compared, and case counts: with "poly|line|point", "line" passes and
      // "lines" yields the message.
      return std::ranges::count(split(parameter.values, '|'), value) != 0
                 ? ""
                 : fmt::format("{} is not one of {}", value, parameter.values);
    case Kind::built_class:
      return is_buildable_class(value)
                 ? ""
                 : fmt::format("{} is not a feature class that topology builds ({}, anno.SUBCLASS)",
                               value, parameter.values);
    default: return "";
  }
}

bool is_option(const Parameter& parameter) { return parameter.name.starts_with("--"); }
// The name has to be tested too, because a positional argument such as COVER also has empty
// `values`.
bool is_flag(const Parameter& parameter) {
  return is_option(parameter) && parameter.values.empty();
}

void add_parameter(CLI::App& command, const Parameter& parameter) {
  const std::string name(parameter.name);
  const std::string help(parameter.help);
  if (is_flag(parameter)) {
    command.add_flag(name, help);
    return;
  }
  // The callback is empty because nothing is stored during parsing; arguments_of reads the results
  // from the option afterwards.
  CLI::Option* option = command.add_option(name, CLI::callback_t(), help);
  if (parameter.kind == Kind::rest) {
    option->expected(0, -1)->allow_extra_args();
    // After the first positional argument the remaining words are positional too, so `run
    // convert.ksl --x` hands --x to the macro instead of failing on an unknown option.
    command.positionals_at_end();
    return;
  }
  const bool required = parameter.required || !is_option(parameter);
  // One value for each word parted by a blank: "X Y" makes --scale take exactly two, "NAME" stands
  // for one.
  option->required(required)->expected(static_cast<int>(split(parameter.values, ' ').size()));
  // The check keeps a reference to the parameter, so the Verb that holds it must stay in place
  // until parsing is over.
  option->check([&parameter](const std::string& value) { return fault_in(value, parameter); });
  if (is_option(parameter)) {
    option->option_text(std::string(parameter.values) + (required ? " REQUIRED" : ""));
  }
}

CLI::App& parent_of(const Verb& verb, CLI::App& root) {
  const std::string format(split(verb.words, ' ').front());
  const auto* known = std::ranges::find(formats, format, [](const auto& row) { return row.first; });
  if (known == formats.end()) return root;
  // The first verb of a format creates the group and later ones find it: "moss import" adds moss,
  // "moss export" reuses it.
  const auto added = root.get_subcommands([&](CLI::App* app) { return app->check_name(format); });
  if (!added.empty()) return *added.front();
  return *root.add_subcommand(format, std::string(known->second))->require_subcommand(1);
}

CLI::App* add_verb(const Verb& verb, CLI::App& root) {
  CLI::App* command =
      parent_of(verb, root)
          .add_subcommand(std::string(split(verb.words, ' ').back()), std::string(verb.summary));
  command->footer(fmt::format("Example:\n  zorexec {} {}", verb.words, verb.example));
  for (const Parameter& parameter : verb.parameters)
    add_parameter(*command, parameter);
  return command;
}

Arguments arguments_of(const Verb& verb, const CLI::App& command) {
  Arguments arguments;
  for (const Parameter& parameter : verb.parameters) {
    const CLI::Option* option = command.get_option(std::string(parameter.name));
    // A parameter that was not given stays unset, which makes Arguments::has false for it and lets
    // the defaults apply.
    if (option->count() != 0) arguments.set(parameter.name, option->results());
  }
  return arguments;
}

/// For words that stop at a command that takes a verb, or give it one it does not have: which
/// word was not understood, and the verbs there are. Empty when the words reach a verb.
std::string unknown_verb(const CLI::App& root, const std::vector<std::string>& words) {
  const CLI::App* at = &root;
  std::string path = "zorexec";
  // The filter that accepts everything is needed: get_subcommands without an argument returns only
  // those that were parsed.
  const auto verbs = [&] { return at->get_subcommands([](const CLI::App*) { return true; }); };
  for (const std::string& word : words) {
    const auto under = verbs();
    // A command with nothing under it is a verb, so its name was understood and CLI11's own
    // message stands.
    if (under.empty()) return {};
    const auto next = std::ranges::find_if(
        under, [&](const CLI::App* command) { return command->check_name(word); });
    if (next == under.end()) {
      return fmt::format("{}: \"{}\" is not understood; the verbs are {}", path, word,
                         fmt::join(under | std::views::transform(&CLI::App::get_name), ", "));
    }
    at = *next;
    path += " " + word;
  }
  const auto under = verbs();
  if (under.empty()) return {};
  return fmt::format("{} needs one of the verbs {}", path,
                     fmt::join(under | std::views::transform(&CLI::App::get_name), ", "));
}

ExitStatus answer_without_running(const CLI::App& root, const std::vector<std::string>& words,
                                  const CLI::ParseError& outcome) {
  std::ostringstream text;
  // CLI11 raises requests for help and the version as parse errors too, with exit code 0. They
  // must skip unknown_verb, which would take the "--help" of `moss --help` for a verb that does
  // not exist.
  const bool asked_for = root.exit(outcome, text, text) == 0;
  if (const std::string unknown = asked_for ? "" : unknown_verb(root, words); !unknown.empty()) {
    MESLIN(unknown + "\nRun with --help for more information.", Stream::error);
    return ExitStatus::wrong_usage;
  }
  const std::string lines = text.str();
  MESLIN(lines.substr(0, lines.find_last_not_of('\n') + 1),
         asked_for ? Stream::output : Stream::error);
  return asked_for ? ExitStatus::done : ExitStatus::wrong_usage;
}

}  // namespace

ExitStatus run_command(std::vector<std::string> words) {
  CLI::App root(
      "Moves vector maps between coverages and the MOSS, SLF, SDTS and VPF formats.\n"
      "The current directory is the workspace.",
      "zorexec");
  root.set_version_flag("--version", fmt::format("zorexec {}", AEXVER()));
  root.require_subcommand(1);
  const std::vector<Verb> verbs = all_verbs();
  std::vector<CLI::App*> commands;
  commands.reserve(verbs.size());
  for (const Verb& verb : verbs)
    commands.push_back(add_verb(verb, root));

  try {
    std::vector<std::string> reversed(words.rbegin(), words.rend());  // as CLI11 takes them
    root.parse(reversed);
  } catch (const CLI::ParseError& outcome) {
    return answer_without_running(root, words, outcome);
  }

  // `commands` and `verbs` were filled in the same order and the groups are in neither, so
  // positions agree: `slf import` is found at 2, and verbs.at(2) describes it.
  const auto chosen = std::ranges::find_if(commands, &CLI::App::parsed);
  const Verb& verb = verbs.at(chosen - commands.begin());
  // Stays failed when the verb ends without returning a status.
  Status status = Status::failed;
  const ExitCode code = run_to_end([&] {
    // Without its scratch directory no verb can stage what it makes, or run a program.
    begin_staged_run();
    status = verb.run(arguments_of(verb, **chosen));
    // What the verb wrote itself must be on disk before its success is reported.
    if (FEATEND() != Status::ok) ERROR("Unable to write the coverages and tables.");
  });
  // Both are tested, since status may already be ok when a failing FEATEND leads to ERROR.
  const bool succeeded = code == ExitCode::normal && status == Status::ok;
  // The last step of every verb: what it made comes into sight, or goes.
  if (finish_staged_run(succeeded) != Status::ok) {
    NONFTL("Unable to put the new coverages and tables in place.");
    return ExitStatus::failed;
  }
  return succeeded ? ExitStatus::done : ExitStatus::failed;
}

}  // namespace zor::zorexec
