/*
 * Holds the process's one editing module, built on first use.
 */
#include "display/cogo/editing_module.h"

namespace zor::drawing::cogo {

EditingModule& editing_module() {
  static EditingModule module;
  return module;
}

}  // namespace zor::drawing::cogo
