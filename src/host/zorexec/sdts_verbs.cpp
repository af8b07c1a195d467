#include "host/zorexec/verbs.h"
#include "ksl/host/start_up.h"
#include "zorlib/arguments/sub_program.h"

namespace zor::zorexec {
namespace {

enum class Action { import = 1, export_ = 2, list = 3, single_module = 4, describe = 5 };
enum class Option { none = 0, to_table = 1, from_table = 2 };

constexpr std::size_t layer_name_length = 32;

constexpr Parameter transfer{"TRANSFER", "", "The directory and the prefix of its files"};
constexpr Parameter control{"--control", "FILE", "A conversion control file"};

/// Sends the action and the names that its arguments begin with.
void begin(Action action, Option option, const Arguments& arguments,
           std::initializer_list<std::string_view> names) {
  ksl::start_macro_arguments();
  ARGSIN(static_cast<std::int32_t>(action));
  ARGSIN(static_cast<std::int32_t>(option));
  for (const std::string_view name : names) {
    send_name(arguments.text(name));
  }
}

Status run() { return run_program("SDTSBRIDGE"); }

Status import_transfer(const Arguments& arguments) {
  begin(Action::import, Option::none, arguments, {"TRANSFER", "COVER", "--points"});
  send_name(arguments.text("--layer"), layer_name_length);
  ARGSCH("");
  ARGSIN(arguments.has("--no-master-dictionary") ? 1 : 0);
  ARGSIN(arguments.has("--verbose") ? 1 : 0);
  return run();
}

Status export_coverage(const Arguments& arguments) {
  const std::string_view attributes = arguments.has("--attributes") ? "--attributes" : "--points";
  begin(Action::export_, Option::none, arguments,
        {"COVER", "TRANSFER", "--points", attributes, "--master-dictionary", "--control"});
  const double ignore_shift = arguments.has("--ignore-shift") ? 1 : 0;
  ARGSDB(ignore_shift);
  ARGSDB(ignore_shift);
  ARGSDB(arguments.real("--scale", 0, 0));
  ARGSDB(arguments.real("--scale", 1, 0));
  return run();
}

Status list_module(const Arguments& arguments) {
  begin(Action::list, Option::none, arguments, {"MODULE"});
  return run();
}

Status describe_transfer(const Arguments& arguments) {
  begin(Action::describe, Option::none, arguments, {"TRANSFER"});
  return run();
}

Status module_to_table(const Arguments& arguments) {
  begin(Action::single_module, Option::to_table, arguments, {"MODULE", "TABLE", "--control"});
  return run();
}

Status table_to_module(const Arguments& arguments) {
  begin(Action::single_module, Option::from_table, arguments, {"TABLE", "MODULE", "--control"});
  return run();
}

}  // namespace

std::vector<Verb> sdts_verbs() {
  return {
      {"sdts import",
       "Create a coverage from one layer of an SDTS transfer",
       "archive/TR01 parcels",
       {transfer,
        {"COVER", "", "The coverage to create"},
        {"--points", "COVER", "Also create this coverage from the entity points"},
        {"--layer", "NAME", "The layer; by default that of the first line module"},
        {"--no-master-dictionary", "",
         "Leave out definitions, domains and any master data dictionary"},
        {"--verbose", "", "Report each step; a failed import then leaves what it made"}},
       import_transfer},
      {"sdts export",
       "Write a coverage as an SDTS transfer",
       "parcels out/TR01",
       {{"COVER", "", "The coverage; it needs polygon topology and a projection"},
        transfer,
        {"--points", "COVER", "Write this coverage's points as entity points"},
        {"--attributes", "COVER", "Take further tables from this coverage (default: --points)"},
        {"--master-dictionary", "PREFIX",
         "Keep the data dictionary in a master transfer of this prefix"},
        control,
        {"--ignore-shift", "", "Do not take the projection's shift for the origin"},
        {"--scale", "X Y", "The map units in one step of the coordinates", Parameter::Kind::real}},
       export_coverage},
      {"sdts describe",
       "Summarise an SDTS transfer",
       "archive/TR01",
       {transfer},
       describe_transfer},
      {"sdts list",
       "Print every value in one SDTS module",
       "archive/TR01LE01.DDF",
       {{"MODULE", "", "The module's file"}},
       list_module},
      {"sdts to-table",
       "Copy one SDTS module into a new table",
       "archive/TR01AP01.DDF OWNERS",
       {{"MODULE", "", "The module's file"}, {"TABLE", "", "The table to create"}, control},
       module_to_table},
      {"sdts from-table",
       "Write a table as one SDTS module",
       "OWNERS TR01AP01.DDF",
       {{"TABLE", "", "The table"},
        {"MODULE", "", "The file to create; the last four letters of its name begin with A or B"},
        control},
       table_to_module},
  };
}

}  // namespace zor::zorexec
