/*
 * Maps the six SDTS verbs onto messages for one program, SDTSBRIDGE. Each handler only fills a
 * message from the parsed arguments; the shared `run` template sends it and starts the program.
 * The type of the message selects the action, and an option beside it tells apart the two verbs
 * that share a message type.
 */
#include "host/zorexec/verbs.h"
#include "ksl/host/start_up.h"
#include "zorlib/protocols/argument_fields.h"
#include "zorlib/protocols/sdts.h"

namespace zor::zorexec {
namespace {

using sdts::Option;

// Used by import, export and describe. It is the first positional argument of import but the
// second of export, after COVER.
constexpr Parameter transfer{"TRANSFER", "", "The directory and the prefix of its files"};
constexpr Parameter control{"--control", "FILE", "A conversion control file"};

// `Message` must have a member `action`, which goes out in the Command ahead of the message
// itself. The macro arguments have to be started before either is sent, and the program runs only
// when both have been.
template <class Message>
Status run(const Message& message, Option option = Option::none) {
  ksl::start_macro_arguments();
  send_arguments(sdts::Command{Message::action, option});
  send_arguments(message);
  return run_program("SDTSBRIDGE");
}

// Options that were not given arrive as empty strings and flags as false, so the message is always
// sent with the same fields.
Status import_transfer(const Arguments& arguments) {
  return run(sdts::ImportArguments{.transfer = arguments.text("TRANSFER"),
                                   .cover = arguments.text("COVER"),
                                   .point_cover = arguments.text("--points"),
                                   .layer = arguments.text("--layer"),
                                   .skip_dictionary = arguments.has("--no-master-dictionary"),
                                   .verbose = arguments.has("--verbose")});
}

Status export_coverage(const Arguments& arguments) {
  // The further tables come from the --points coverage unless --attributes names another. With
  // `--points wells` alone both fields are "wells"; adding `--attributes owners` changes only
  // attribute_cover; with neither option both are empty.
  const std::string_view attributes = arguments.has("--attributes") ? "--attributes" : "--points";
  // One flag governs both axes, though the message has a field for each.
  const bool ignore_shift = arguments.has("--ignore-shift");
  // `--scale 10 5` sends 10 for x and 5 for y. The parser insists on two numbers, so one axis
  // cannot be given alone; without the option both are sent as 0.
  return run(sdts::ExportArguments{.cover = arguments.text("COVER"),
                                   .transfer = arguments.text("TRANSFER"),
                                   .point_cover = arguments.text("--points"),
                                   .attribute_cover = arguments.text(attributes),
                                   .master_prefix = arguments.text("--master-dictionary"),
                                   .control_file = arguments.text("--control"),
                                   .ignore_x_shift = ignore_shift,
                                   .ignore_y_shift = ignore_shift,
                                   .x_scale = arguments.real("--scale", 0, 0),
                                   .y_scale = arguments.real("--scale", 1, 0)});
}

Status list_module(const Arguments& arguments) {
  return run(sdts::ListArguments{.module_file = arguments.text("MODULE")});
}

Status describe_transfer(const Arguments& arguments) {
  return run(sdts::DescribeArguments{.transfer = arguments.text("TRANSFER")});
}

// Shares its message type, and so its action, with table_to_module. Only Option::to_table tells
// the program that `from` is the module and `to` the table.
Status module_to_table(const Arguments& arguments) {
  return run(sdts::ModuleArguments{.from = arguments.text("MODULE"),
                                   .to = arguments.text("TABLE"),
                                   .control_file = arguments.text("--control")},
             Option::to_table);
}

// The mirror of module_to_table: `from` and `to` change places, and the option has to change with
// them.
Status table_to_module(const Arguments& arguments) {
  return run(sdts::ModuleArguments{.from = arguments.text("TABLE"),
                                   .to = arguments.text("MODULE"),
                                   .control_file = arguments.text("--control")},
             Option::from_table);
}

}  // namespace

// The names here are the keys that the handlers look up, so a renamed parameter must be renamed
// there too. --points occurs twice with different roles: import creates that coverage, export
// reads it.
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
