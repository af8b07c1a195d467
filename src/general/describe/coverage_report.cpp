/*
 * Describes one coverage from its name: finds its path and precision, runs the gathering steps,
 * keeps the result for the macro language and prints it if asked. The steps run in a fixed order
 * because later ones read what earlier ones stored, and the first failure ends the run before the
 * numbers are kept.
 */
#include "general/describe/coverage_report.h"

#include <string>

#include "general/describe/coverage_description.h"
#include "general/describe/coverage_gathering.h"
#include "general/describe/coverage_printing.h"
#include "general/describe/dataset_blocks.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/properties.h"
#include "support/status.h"

namespace zor::describe {
namespace {

/// Reads one family and keeps its lists, even when reading it failed part way.
Status gather_and_keep(GatheredCoverage& cover, SubclassFamily family,
                       std::vector<Subclass>& subclasses) {
  // A family cut at the limit counts as success; only `failed` is passed on.
  const Reading reading = gather_subclasses(cover, family, subclasses);
  keep_subclass_lists(family, subclasses);
  return reading == Reading::failed ? Status::failed : Status::ok;
}

Status gather_all_subclasses(GatheredCoverage& cover) {
  const Reading routes = gather_subclasses(cover, SubclassFamily::routes, cover.routes);
  if (routes == Reading::failed) return Status::failed;
  // The warning for too many sections would only repeat that for routes.
  if (gather_subclasses(cover, SubclassFamily::sections, cover.sections, routes != Reading::cut) ==
      Reading::failed) {
    return Status::failed;
  }
  if (gather_and_keep(cover, SubclassFamily::regions, cover.regions) != Status::ok) {
    return Status::failed;
  }
  // A failure here returns before the annotations are read, so their kept lists stay as they were.
  if (gather_tics(cover) != Status::ok) return Status::failed;
  return gather_and_keep(cover, SubclassFamily::annotations, cover.annotations);
}

}  // namespace

DescribeStatus RPTCOV(std::string_view name, Printing printing) {
  GatheredCoverage cover{std::string(name), ANAME(name, PathCode::directory)};
  // Measures the resolved path, not the name as given.
  if (cover.path.size() > described_path_capacity) {
    NONFTL("The path of coverage %1% is too long", name);
    return DescribeStatus::failed;
  }
  const auto precision = CTYPE(cover.path);
  if (!precision) {
    // Only this message depends on `printing`; the gathering steps report damage either way.
    if (printing == Printing::on) NONFTL("Coverage %1% not found", name);
    return DescribeStatus::failed;
  }
  cover.precision = *precision;
  // Set before the gathering, so name and path stay changed when a later step fails.
  coverage_description().name = EFILE(cover.path);
  coverage_description().path = cover.path;
  // The full count supplies the highest node number, which the printed node line needs when there
  // is no node table.
  const ArcCounting counting = printing == Printing::on ? ArcCounting::full : ArcCounting::quick;
  if (gather_counts(cover, counting) != Status::ok) return DescribeStatus::failed;
  if (gather_tables(cover) != Status::ok) return DescribeStatus::failed;
  if (gather_all_subclasses(cover) != Status::ok) return DescribeStatus::failed;
  if (gather_masks(cover) != Status::ok) return DescribeStatus::failed;
  if (gather_polygons(cover) != Status::ok) return DescribeStatus::failed;
  // Kept before printing, so a listing the user stops still leaves the description set.
  keep_description(cover);
  if (printing == Printing::off) return DescribeStatus::ok;
  return print_description(cover) ? DescribeStatus::ok : DescribeStatus::stopped;
}

}  // namespace zor::describe
