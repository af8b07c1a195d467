// The argument file holds the macro environment, an action, an option and the action's arguments.
// The option is always there; only the single-module action has a use for it.

#include "app/sdtsbridge/control/vocabulary.h"
#include "app/sdtsbridge/conversion/single_module.h"
#include "app/sdtsbridge/export/export.h"
#include "app/sdtsbridge/import/import.h"
#include "app/sdtsbridge/reports/description.h"
#include "app/sdtsbridge/reports/listing.h"
#include "database/slots/registration.h"
#include "ksl/host/start_up.h"
#include "platform/vkbase/messages.h"
#include "project/files/projection_file.h"
#include "zorlib/arguments/intake.h"
#include "zorlib/arguments/program.h"

namespace zor::sdts {
namespace {

enum class Action { import = 1, export_ = 2, list = 3, single_module = 4, describe = 5 };
enum class Direction { to_table = 1, from_table = 2 };

constexpr std::size_t layer_name_length = 32;

/// The workers have said why; this gives the parent its "ERROR".
void require(Status status, std::string_view complaint) {
  if (status != Status::ok) ERROR(complaint);
}

void sdtsimportC() {
  ImportRequest request{ARGRCH(), ARGRCH(), ARGRCH(), ARGRCH(layer_name_length)};
  static_cast<void>(ARGRCH());  // reserved
  request.skip_dictionary = ARGRIN() != 0;
  request.verbose = ARGRIN() != 0;
  ARGEND();
  require(sdts_import(request), " SDTS import failed.");
}

void sdtsexportC() {
  const ExportRequest request{ARGRCH(), ARGRCH(),      ARGRCH(),      ARGRCH(), ARGRCH(),
                              ARGRCH(), ARGRDB() != 0, ARGRDB() != 0, ARGRDB(), ARGRDB()};
  ARGEND();
  require(sdts_export(request), " SDTS export failed.");
}

void sdtslistC() {
  const std::string module_file = ARGRCH();
  ARGEND();
  require(sdts_list_module(module_file), " SDTS module listing failed.");
}

void sdtsdescC() {
  const std::string transfer = ARGRCH();
  ARGEND();
  require(sdts_describe(transfer), " SDTS description failed.");
}

void convert_single_module(std::int32_t option) {
  const Direction direction{option};
  if (direction != Direction::to_table && direction != Direction::from_table) {
    ERROR("Invalid option code %1% (SDTSBRIDGE)", option);
  }
  const std::string from = ARGRCH();
  const std::string to = ARGRCH();
  const std::string control_file = ARGRCH();
  ARGEND();
  require(direction == Direction::to_table ? sdtsmod_imp(from, to, control_file)
                                           : sdtsmod_exp(from, to, control_file),
          " SDTS module conversion failed.");
}

void SDTSBRIDGE() {
  install_control_vocabulary();
  project::PRJREG(project::Edition::definitions_only);
  MESIAM("SDTSBRIDGE");
  ARGRCV();
  ARGRML();
  const std::int32_t action = ARGRIN();
  const std::int32_t option = ARGRIN();
  switch (Action{action}) {
    case Action::import: return sdtsimportC();
    case Action::export_: return sdtsexportC();
    case Action::list: return sdtslistC();
    case Action::single_module: return convert_single_module(option);
    case Action::describe: return sdtsdescC();
  }
  ERROR("Invalid action code %1% (SDTSBRIDGE)", action);
}

}  // namespace
}  // namespace zor::sdts

int main(int argc, char** argv) {
  zor::StartUpSteps steps = zor::ksl::start_up_steps;
  steps.register_database = zor::database::REGDBM;
  return zor::run_command_program(argc, argv, zor::sdts::SDTSBRIDGE, steps);
}
