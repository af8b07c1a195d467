// A control file is a macro: its lines reach the parser through the interpreter, so variables,
// functions and directives work in it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "app/sdtsbridge/control/control_file.h"
#include "ksl/host/control_file.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {

Result<ConvCtrl> rd_ccf(std::string_view path) {
  if (is_blank(path)) return ConvCtrl{};

  const auto reading = ksl::read_control_file(path);
  if (!reading) ERROR(" Unable to read from %1%.", path);

  INFORM(" Reading Conversion Control File...");
  Result<ConvCtrl> control = parse_control_lines(ksl::control_file_line);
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
