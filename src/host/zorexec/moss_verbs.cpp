/*
 * Turns the two MOSS verbs into argument messages for one program, MOSSBRIDGE. Each handler calls
 * ARGSND, sends a single message filled from the parsed arguments and then runs the program, whose
 * outcome becomes the status of the verb. The type of the message tells import from export.
 */
#include "host/zorexec/verbs.h"
#include "platform/vkbase/strings.h"
#include "zorlib/arguments/sub_program.h"
#include "zorlib/protocols/argument_fields.h"
#include "zorlib/protocols/moss.h"

namespace zor::zorexec {
namespace {

// Shared by both verbs. A further word has to be added here, for the parser to accept it, and in
// the list in features_of, which turns it into a number.
constexpr Parameter feature_class{"--class", "poly|line|point", "The kind of feature",
                                  Parameter::Kind::choice, true};

/// The words of `--class` are in the order of the numbers.
moss::Features features_of(const Arguments& arguments) {
  return moss::Features{FNDLST(arguments.text("--class"), {"poly", "line", "point"})};
}

Status import_file(const Arguments& arguments) {
  ARGSND();
  send_action(moss::ImportArguments{.file = arguments.text("FILE"),
                                    .cover = arguments.text("COVER"),
                                    .features = features_of(arguments)});
  return run_program("MOSSBRIDGE");
}

Status export_coverage(const Arguments& arguments) {
  using moss::Coordinates;
  ARGSND();
  // An --item or --lookup that was not given is sent as an empty string; --geographic counts by
  // its presence alone.
  send_action(moss::ExportArguments{
      .cover = arguments.text("COVER"),
      .file = arguments.text("FILE"),
      .coordinates = arguments.has("--geographic") ? Coordinates::geographic : Coordinates::planar,
      .item = arguments.text("--item"),
      .lookup_table = arguments.text("--lookup"),
      .features = features_of(arguments)});
  return run_program("MOSSBRIDGE");
}

}  // namespace

// Positional arguments are filled in the order listed, so import takes FILE before COVER and
// export the reverse. The handlers fetch values by these names, and a name that does not match
// reads as not given.
std::vector<Verb> moss_verbs() {
  return {
      {"moss import",
       "Create a coverage from a MOSS file",
       "roads.moss roads --class line",
       {{"FILE", "", "The MOSS file"}, {"COVER", "", "The coverage to create"}, feature_class},
       import_file},
      {"moss export",
       "Write the features of a coverage as a MOSS file",
       "roads roads.moss --class line --item DATA",
       {{"COVER", "", "The coverage; for polygons it needs topology"},
        {"FILE", "", "The MOSS file to create or replace"},
        feature_class,
        {"--item", "NAME", "The attribute item that names the features"},
        {"--lookup", "TABLE", "Take the name from this table's DATA, by the item's value"},
        {"--geographic", "", "Write signed degrees with five decimals"}},
       export_coverage},
  };
}

}  // namespace zor::zorexec
