#include "general/describe/coverage_report.h"
#include "host/zorexec/verbs.h"
#include "platform/vkbase/messages.h"

namespace zor::zorexec {
namespace {

Status describe_coverage(const Arguments& arguments) {
  const auto status = describe::RPTCOV(arguments.text("COVER"), describe::Printing::on);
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
