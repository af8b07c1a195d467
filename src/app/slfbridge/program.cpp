#include "app/slfbridge/program.h"

#include "app/slfbridge/export/export.h"
#include "app/slfbridge/import/import.h"
#include "platform/vkbase/messages.h"
#include "project/files/projection_file.h"
#include "zorlib/arguments/intake.h"

namespace zor::slf {
namespace {

void run_export() {
  const ExportRequest request{.slf_file = ARGRCH(),
                              .header_file = ARGRCH(),
                              .lines_from_areas = ARGRIN() == lines_from_areas_option,
                              .area_cover = ARGRCH(),
                              .point_cover = ARGRCH(),
                              .line_cover = ARGRCH(),
                              .text_table = ARGRCH()};
  ARGEND();
  if (CRESLF(request) != Status::ok) ERROR(" Conversion to SLF failed.");
}

void run_import() {
  const std::string slf_file = ARGRCH();
  const std::string cover = ARGRCH();
  ARGEND();
  // The reader has said all there is to say; only the result word is left to set.
  if (SLFZOR(slf_file, cover) != Status::ok) throw CommandAborted{ExitCode::error};
}

}  // namespace

void SLFBRIDGE() {
  project::PRJREG();
  MESIAM("SLFBRIDGE");
  ARGRCV();
  switch (Action{ARGRIN()}) {
    case Action::to_slf: return run_export();
    case Action::to_coverage: return run_import();
  }
  ERROR("Invalid action code.");
}

}  // namespace zor::slf
