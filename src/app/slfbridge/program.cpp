/*
 * Receives an action code and that action's arguments, then converts in the direction asked.
 * `SLFBRIDGE` registers and announces itself before any argument is received, and the action code
 * must be taken first because it decides which arguments follow. Both directions turn a failed
 * status into a failed command, each in its own way.
 */
#include "app/slfbridge/program.h"

#include <string>

#include "app/slfbridge/export/export.h"
#include "app/slfbridge/import/import.h"
#include "platform/vkbase/messages.h"
#include "project/files/projection_file.h"
#include "support/status.h"
#include "zorlib/arguments/intake.h"
#include "zorlib/arguments/program.h"
#include "zorlib/protocols/argument_fields.h"
#include "zorlib/protocols/slf.h"

namespace zor::slf {
namespace {

void run_export() {
  const auto arguments = receive_arguments<ExportArguments>();
  // The end of the arguments is marked before the conversion starts, once all fields have been
  // received.
  ARGEND();
  const ExportRequest request{.slf_file = arguments.slf_file,
                              .header_file = arguments.header_file,
                              .lines_from_areas = arguments.area_lines == AreaLines::written,
                              .area_cover = arguments.area_cover,
                              .point_cover = arguments.point_cover,
                              .line_cover = arguments.line_cover,
                              .text_table = arguments.text_table};
  if (CRESLF(request) != Status::ok) ERROR(" Conversion to SLF failed.");
}

void run_import() {
  const auto arguments = receive_arguments<ImportArguments>();
  ARGEND();
  // The reader has said all there is to say; only the result word is left to set.
  if (SLFZOR(arguments.slf_file, arguments.cover) != Status::ok) {
    throw CommandAborted{ExitCode::error};
  }
}

}  // namespace

void SLFBRIDGE() {
  project::PRJREG();
  MESIAM("SLFBRIDGE");
  ARGRCV();
  // Each case returns, so the error below is reached only with a code that matches neither action.
  switch (receive_action<Action>()) {
    case Action::to_slf: return run_export();
    case Action::to_coverage: return run_import();
  }
  ERROR("Invalid action code.");
}

}  // namespace zor::slf
