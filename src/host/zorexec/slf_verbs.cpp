#include "host/zorexec/verbs.h"
#include "zorlib/arguments/sub_program.h"

namespace zor::zorexec {
namespace {

constexpr int export_action = 1;
constexpr int import_action = 2;
constexpr int areas_only_option = 1;
constexpr int area_lines_option = 2;

Status import_file(const Arguments& arguments) {
  ARGSND();
  ARGSIN(import_action);
  send_name(arguments.text("FILE"));
  send_name(arguments.text("COVER"));
  return run_program("SLFBRIDGE");
}

Status export_coverages(const Arguments& arguments) {
  ARGSND();
  ARGSIN(export_action);
  send_name(arguments.text("FILE"));
  send_name(arguments.text("--header"));
  ARGSIN(arguments.has("--area-lines") ? area_lines_option : areas_only_option);
  for (const auto* option : {"--areas", "--points", "--lines", "--text"}) {
    send_name(arguments.text(option));
  }
  return run_program("SLFBRIDGE");
}

}  // namespace

std::vector<Verb> slf_verbs() {
  return {
      {"slf import",
       "Create coverages and tables from an SLF file",
       "valley.slf valley",
       {{"FILE", "", "The SLF file"},
        {"COVER", "", "The coverage to create; the points go into COVER_p"}},
       import_file},
      {"slf export",
       "Write up to three coverages as one SLF file",
       "new.slf --header valley.hdr --areas valley --area-lines --points valley_p",
       {{"FILE", "", "The SLF file to create"},
        {"--header", "FILE", "The header keyword file", Parameter::Kind::text, true},
        {"--areas", "COVER", "Area features, from this coverage and its .PCODE table"},
        {"--area-lines", "", "Line features from the area coverage too"},
        {"--lines", "COVER", "Line features, from this coverage and its .ACODE table"},
        {"--points", "COVER", "Point features, from this coverage and its .XCODE table"},
        {"--text", "TABLE", "Texts, from the items FEACODE, FEAT-ID and DESCR of this table"}},
       export_coverages},
  };
}

}  // namespace zor::zorexec
