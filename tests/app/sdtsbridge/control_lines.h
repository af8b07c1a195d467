/*
 * Lets a test parse control-file text by writing it to lines.ccf and redirecting line input there.
 */
#pragma once

#include <string_view>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/control/vocabulary.h"
#include "harness/workspace.h"
#include "platform/vkbase/line_input.h"
#include "support/rollback.h"

namespace zor::sdts {

/// Parses a control file without the macro interpreter.
inline Result<ConvCtrl> control_from(std::string_view text) {
  install_control_vocabulary();
  test::write_file("lines.ccf", text);
  if (RDFILE("lines.ccf") != Status::ok) return Status::failed;
  // Ends the redirection on return, whether or not the parsing succeeds.
  const Rollback end_redirection(RDKSL);
  return parse_control_lines();
}

}  // namespace zor::sdts
