/*
 * The existence tests answer false and the reports fail, so a caller that tests first does not
 * reach a report.
 */
#include "pending/describe_reports.h"

namespace zor::ksl {

bool GRDEXI(std::string_view) { return false; }
bool STKEXI(std::string_view) { return false; }

Status RPTGRD(std::string_view) { return Status::failed; }
Status RPTSTK(std::string_view) { return Status::failed; }

}  // namespace zor::ksl
