/*
 * Receives an action code and hands over to one of two converters, which take their own arguments,
 * run the export or import and report a failure by the name of what was not converted. The
 * arguments come from one stream, so the order of reading matters: the action first, then the
 * fields of that action, then the end of the list.
 */
#include "app/mossbridge/actions.h"

#include <string>

#include "app/mossbridge/export.h"
#include "app/mossbridge/format.h"
#include "app/mossbridge/import.h"
#include "platform/vkbase/messages.h"
#include "support/status.h"
#include "zorlib/arguments/intake.h"
#include "zorlib/attributes/attribute_channel.h"
#include "zorlib/protocols/argument_fields.h"
#include "zorlib/protocols/moss.h"

namespace zor::moss {
namespace {

void convert_to_moss() {
  const auto arguments = receive_arguments<ExportArguments>();
  // The list is closed once the fields are in and before the conversion starts.
  ARGEND();
  const ExportRequest request{
      .cover = arguments.cover,
      .file = arguments.file,
      .form = arguments.coordinates == Coordinates::planar ? Form::planar : Form::geographic,
      .features = arguments.features,
      .item = arguments.item,
      .lookup_table = arguments.lookup_table};
  if (zormos(request) != ExportStatus::ok) ERROR("%1% not converted.", request.cover);
}

void convert_from_moss() {
  const auto arguments = receive_arguments<ImportArguments>();
  ARGEND();
  if (moszor(arguments.file, arguments.cover, arguments.features) != Status::ok) {
    ERROR("%1% not converted.", arguments.file);
  }
}

}  // namespace

void MOSSBRIDGE() {
  GETINT();
  ARGRCV();
  switch (receive_action<Action>()) {
    case Action::to_moss: return convert_to_moss();
    case Action::from_moss: return convert_from_moss();
  }
  // Both cases return, so only a code that matches neither gets here.
  ERROR("Invalid action code (MOSSBRIDGE)");
}

}  // namespace zor::moss
