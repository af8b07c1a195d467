#include "general/describe/coverage_report.h"
#include "general/describe/tin_report.h"
#include "host/zorexec/verbs.h"
#include "platform/vkbase/messages.h"
#include "workspace/dataset_kinds.h"

namespace zor::zorexec {
namespace {

Status describe_coverage(const Arguments& arguments) {
  const std::string name = arguments.text("COVER");
  const auto status = TINEXI(name) ? describe::RPTTIN(name, describe::Printing::on)
                                   : describe::RPTCOV(name, describe::Printing::on);
  // A report that the user stopped is no failure.
  return status == describe::DescribeStatus::failed ? Status::failed : Status::ok;
}

}  // namespace

std::vector<Verb> describe_verbs() {
  return {{"describe",
           "Print what a coverage holds: its features, tables, tolerances, extent and state",
           "parcels",
           {{"COVER", "", "The coverage"}},
           describe_coverage}};
}

}  // namespace zor::zorexec
