#include "ksl/menus/windows/interpreter_services.h"

#include <utility>

namespace zor::ksl {
namespace {

InterpreterServices& installed() {
  static InterpreterServices services;
  return services;
}

}  // namespace

void install_interpreter_services(InterpreterServices services) {
  installed() = std::move(services);
}

const InterpreterServices& interpreter_services() { return installed(); }

}  // namespace zor::ksl
