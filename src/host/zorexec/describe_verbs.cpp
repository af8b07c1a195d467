#include "general/describe/coverage_report.h"
#include "general/describe/grid_report.h"
#include "general/describe/image_report.h"
#include "general/describe/tin_report.h"
#include "host/zorexec/verbs.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkgridio/description/grid_description.h"
#include "workspace/dataset_kinds.h"
#include "workspace/image_identification.h"

namespace zor::zorexec {
namespace {

/// The report of the first kind the name exists as, in the order of &DESCRIBE; a name that is none
/// of them gets the coverage report's "Coverage %1% not found".
describe::DescribeStatus report_of(const std::string& name) {
  if (!CEXIST(name)) {
    if (gridio::GRDEXI(name)) return describe::RPTGRD(name, describe::Printing::on);
    if (gridio::STKEXI(name)) return describe::RPTSTK(name, describe::Printing::on);
    if (TINEXI(name)) return describe::RPTTIN(name, describe::Printing::on);
    if (workspace::IMGEXI(name).status == 1) return describe::RPTIMG(name, describe::Printing::on);
  }
  return describe::RPTCOV(name, describe::Printing::on);
}

Status describe_dataset(const Arguments& arguments) {
  // A report that the user stopped is no failure.
  return report_of(arguments.text("DATASET")) == describe::DescribeStatus::failed ? Status::failed
                                                                                  : Status::ok;
}

}  // namespace

std::vector<Verb> describe_verbs() {
  return {{"describe",
           "Print what a coverage, grid, stack of grids, TIN or image holds: for a coverage its "
           "features, tables, tolerances, extent and state; for a grid its cells, extent and "
           "statistics",
           "parcels",
           {{"DATASET", "", "The coverage, grid, stack, TIN or image"}},
           describe_dataset}};
}

}  // namespace zor::zorexec
