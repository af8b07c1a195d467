/*
 * Turns the two SLF verbs into argument messages for one program, SLFBRIDGE. As with the MOSS
 * verbs, ARGSND comes first, then one message, then the program, whose outcome is the status of
 * the verb.
 */
#include "host/zorexec/verbs.h"
#include "zorlib/arguments/sub_program.h"
#include "zorlib/protocols/argument_fields.h"
#include "zorlib/protocols/slf.h"

namespace zor::zorexec {
namespace {

Status import_file(const Arguments& arguments) {
  ARGSND();
  send_action(
      slf::ImportArguments{.slf_file = arguments.text("FILE"), .cover = arguments.text("COVER")});
  return run_program("SLFBRIDGE");
}

Status export_coverages(const Arguments& arguments) {
  using slf::AreaLines;
  ARGSND();
  // Sources that were not given are sent as empty strings, so one message serves every combination
  // of areas, lines, points and texts. --area-lines names no coverage of its own: it concerns the
  // one given by --areas.
  send_action(slf::ExportArguments{
      .slf_file = arguments.text("FILE"),
      .header_file = arguments.text("--header"),
      .area_lines = arguments.has("--area-lines") ? AreaLines::written : AreaLines::none,
      .area_cover = arguments.text("--areas"),
      .point_cover = arguments.text("--points"),
      .line_cover = arguments.text("--lines"),
      .text_table = arguments.text("--text")});
  return run_program("SLFBRIDGE");
}

}  // namespace

// --header is an option that must be given: the last field of its entry makes the parser refuse a
// command without it, and the help marks it REQUIRED. The other options of export may be left out.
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
