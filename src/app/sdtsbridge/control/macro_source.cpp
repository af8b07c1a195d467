// A control file is a macro: its lines reach the parser through the interpreter, so variables,
// functions and directives work in it.

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/control/vocabulary.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "support/text.h"

namespace zor::sdts {

Result<ConvCtrl> rd_ccf(std::string_view path) {
  if (is_blank(path)) return ConvCtrl{};

  // The queued line lies below the file, so the end of the file reads as END.
  KSLLIN("END");
  if (KSLFIL(path, " ") != Status::ok) ERROR(" Unable to read from %1%.", path);

  INFORM(" Reading Conversion Control File...");
  Result<ConvCtrl> control = parse_control_lines();
  if (control) {
    control->file_name = EFILE(path);
    control->directory = EDIR(path);
  }
  return control;
}

ConvCtrl read_control_file(std::string_view path, bool verbose) {
  Result<ConvCtrl> control = rd_ccf(path);
  if (!control) {
    NONFTL(" Error reading conversion control file: < %1% >", path);
    return {};
  }
  if (verbose) ccf_dump(*control);
  return *std::move(control);
}

}  // namespace zor::sdts
