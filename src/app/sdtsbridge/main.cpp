// sdtsbridge: SDTS transfers to coverages and back. What each action reads is listed in
// zorlib/protocols/sdts.h.

#include "app/sdtsbridge/control/vocabulary.h"
#include "app/sdtsbridge/conversion/single_module.h"
#include "app/sdtsbridge/export/export.h"
#include "app/sdtsbridge/import/import.h"
#include "app/sdtsbridge/reports/description.h"
#include "app/sdtsbridge/reports/listing.h"
#include "database/slots/registration.h"
#include "display/startup.h"
#include "ksl/host/start_up.h"
#include "ksl/host/window_hooks.h"
#include "platform/vkbase/messages.h"
#include "project/files/projection_file.h"
#include "zorlib/arguments/intake.h"
#include "zorlib/arguments/program.h"
#include "zorlib/protocols/argument_fields.h"
#include "zorlib/protocols/sdts.h"

namespace zor::sdts {
namespace {

/// The workers have said why; this gives the parent its "ERROR".
void require(Status status, std::string_view complaint) {
  // A worker's status passes through here once its work is over, so a worker needs only to return
  // failed, and the complaint is raised in one place for the five actions.
  if (status != Status::ok) ERROR(complaint);
}

// Receives the import's own arguments, which follow the Command that SDTSBRIDGE has already taken.
// ARGEND stands between the last argument and the start of the work, the order that the other
// handlers keep too.
void sdtsimportC() {
  const auto arguments = receive_arguments<ImportArguments>();
  ARGEND();
  require(sdts_import({.transfer = arguments.transfer,
                       .cover = arguments.cover,
                       .point_cover = arguments.point_cover,
                       .layer = arguments.layer,
                       .skip_dictionary = arguments.skip_dictionary,
                       .verbose = arguments.verbose}),
          " SDTS import failed.");
}

// The fields are passed by name, so an argument can be added to ExportArguments without shifting
// the others; one that is not listed here keeps its default in the worker's options.
void sdtsexportC() {
  const auto arguments = receive_arguments<ExportArguments>();
  ARGEND();
  require(sdts_export({.cover = arguments.cover,
                       .transfer = arguments.transfer,
                       .point_cover = arguments.point_cover,
                       .attribute_cover = arguments.attribute_cover,
                       .master_prefix = arguments.master_prefix,
                       .control_file = arguments.control_file,
                       .ignore_x_shift = arguments.ignore_x_shift,
                       .ignore_y_shift = arguments.ignore_y_shift,
                       .x_scale = arguments.x_scale,
                       .y_scale = arguments.y_scale}),
          " SDTS export failed.");
}

void sdtslistC() {
  const auto arguments = receive_arguments<ListArguments>();
  ARGEND();
  require(sdts_list_module(arguments.module_file), " SDTS module listing failed.");
}

void sdtsdescC() {
  const auto arguments = receive_arguments<DescribeArguments>();
  ARGEND();
  require(sdts_describe(arguments.transfer), " SDTS description failed.");
}

// The option gives the direction: to_table runs sdtsmod_imp and from_table runs sdtsmod_exp, both
// with the same three arguments in the same order. It is checked before ModuleArguments is
// received, and the choice further down tests to_table alone, so a new option needs a change in
// both places.
void convert_single_module(Option option) {
  if (option != Option::to_table && option != Option::from_table) {
    ERROR("Invalid option code %1% (SDTSBRIDGE)", static_cast<std::int32_t>(option));
  }
  const auto arguments = receive_arguments<ModuleArguments>();
  ARGEND();
  require(option == Option::to_table
              ? sdtsmod_imp(arguments.from, arguments.to, arguments.control_file)
              : sdtsmod_exp(arguments.from, arguments.to, arguments.control_file),
          " SDTS module conversion failed.");
}

// Arguments come in two parts: first Command, which picks the handler, then the structure that
// this handler receives for itself. ARGRCV and ARGRML run once here, before the first of them,
// while ARGEND is left to the handler, because only it knows which arguments are still to come.
void SDTSBRIDGE() {
  install_control_vocabulary();
  project::PRJREG(project::Edition::definitions_only);
  MESIAM("SDTSBRIDGE");
  ARGRCV();
  ARGRML();
  const auto command = receive_arguments<Command>();
  switch (command.action) {
    case Action::import: return sdtsimportC();
    case Action::export_: return sdtsexportC();
    case Action::list: return sdtslistC();
    case Action::single_module: return convert_single_module(command.option);
    case Action::describe: return sdtsdescC();
  }
  // Each case returns, so control gets here only with a number that is none of the five actions.
  ERROR("Invalid action code %1% (SDTSBRIDGE)", static_cast<std::int32_t>(command.action));
}

}  // namespace
}  // namespace zor::sdts

int main(int argc, char** argv) {
  zor::ksl::install_window_hooks();
  zor::drawing::start_display();
  // A copy of the start-up steps is changed, so register_database is set for this program's run
  // and start_up_steps itself stays as it was.
  zor::StartUpSteps steps = zor::ksl::start_up_steps;
  steps.register_database = zor::database::REGDBM;
  return zor::run_command_program(argc, argv, zor::sdts::SDTSBRIDGE, steps);
}
