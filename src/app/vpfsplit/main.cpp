// vpfsplit joins the tiles of a VPF library. Its argument file has no action code: it holds the
// library's path and the number of significant digits.
#include <string>

#include "app/vpfsplit/crosstile/topology.h"
#include "database/slots/registration.h"
#include "platform/vkbase/messages.h"
#include "zorlib/arguments/intake.h"
#include "zorlib/arguments/program.h"

namespace zor::vpf {
namespace {

void VPFSPLIT() {
  MESIAM("VPFSPLIT");
  ARGRCV();
  const std::string library = ARGRCH();
  const int digits = ARGRIN();
  ARGEND();
  if (generate_crosstile_topology(library, digits) != Status::ok) {
    ERROR("Unable to generate cross-tile topology for %1%.", library);
  }
}

}  // namespace
}  // namespace zor::vpf

int main(int argc, char** argv) {
  return zor::run_command_program(argc, argv, zor::vpf::VPFSPLIT,
                                  {.register_database = zor::database::REGDBM});
}
