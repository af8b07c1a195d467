#include "host/zorexec/verbs.h"
#include "platform/vkbase/strings.h"
#include "zorlib/arguments/sub_program.h"

namespace zor::zorexec {
namespace {

constexpr int export_action = 1;
constexpr int import_action = 2;
constexpr int planar_mode = 1;
constexpr int geographic_mode = 2;

constexpr Parameter feature_class{"--class", "poly|line|point", "The kind of feature",
                                  Parameter::Kind::choice, true};

void send_feature_class(const Arguments& arguments) {
  ARGSIN(FNDLST(arguments.text("--class"), {"poly", "line", "point"}));
}

Status import_file(const Arguments& arguments) {
  ARGSND();
  ARGSIN(import_action);
  send_name(arguments.text("FILE"));
  send_name(arguments.text("COVER"));
  send_feature_class(arguments);
  return run_program("MOSSBRIDGE");
}

Status export_coverage(const Arguments& arguments) {
  ARGSND();
  ARGSIN(export_action);
  ARGSRE();
  send_name(arguments.text("COVER"));
  send_name(arguments.text("FILE"));
  ARGSIN(arguments.has("--geographic") ? geographic_mode : planar_mode);
  send_name(arguments.text("--item"));
  send_name(arguments.text("--lookup"));
  send_feature_class(arguments);
  return run_program("MOSSBRIDGE");
}

}  // namespace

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
