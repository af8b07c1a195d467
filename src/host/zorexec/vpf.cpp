#include "zorlib/protocols/vpf.h"

#include "host/zorexec/verbs.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "zorlib/arguments/sub_program.h"
#include "zorlib/protocols/argument_fields.h"

namespace zor::zorexec {
namespace {

Status join(const Arguments& arguments) {
  const std::string library = arguments.text("LIBRARY");
  // vpfsplit would take a mistyped name for a library without tiles.
  if (!dexistC(library)) ERROR("Library %1% does not exist.", library);
  ARGSND();
  send_arguments(vpf::JoinArguments{
      .library = library,
      .digits = arguments.integer("--digits", vpf::JoinArguments::default_digits)});
  return run_program("VPFSPLIT");
}

}  // namespace

std::vector<Verb> vpf_verbs() {
  return {{.words = "vpf join",
           .summary = "Write the references between the tiles of a VPF library",
           .example = "valley/topo --digits 5",
           .parameters = {{"LIBRARY", "", "The library's directory; its edge tables are rewritten"},
                          {"--digits", "N", "Decimal places to which points must agree (default 4)",
                           Parameter::Kind::integer}},
           .run = join}};
}

}  // namespace zor::zorexec
