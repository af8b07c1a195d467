#include "ksl/state/host_program.h"

#include "support/text.h"

namespace zor::ksl {
namespace {

HostProgram plain_program;
HostProgram* installed = &plain_program;

}  // namespace

std::optional<std::string> HostProgram::SHOW(std::string_view keyword) const {
  if (!equal_ignoring_case(trim(keyword), "PIZZA")) return std::nullopt;
  return "'double cheese', with olives, mushrooms, and tomatoes";
}

HostProgram& host_program() { return *installed; }

void install_host_program(HostProgram* program) { installed = program ? program : &plain_program; }

}  // namespace zor::ksl
