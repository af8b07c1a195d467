#include "host/zorexec/verbs.h"
#include "zorlib/topology/build.h"

namespace zor::zorexec {
namespace {

Status build(const Arguments& arguments) {
  const std::string feature_class = arguments.has("--class") ? arguments.text("--class") : "POLY";
  return status_of(TOPOMAKE(arguments.text("COVER"), feature_class) == TopologyStatus::ok);
}

}  // namespace

std::vector<Verb> topology_verbs() {
  return {{"topology",
           "Builds the topology and the attribute table of a feature class",
           "parcels --class poly",
           {{"COVER", "", "The coverage"},
            {"--class", "CLASS", "poly (the default), line, point, node or anno.SUBCLASS"}},
           build}};
}

}  // namespace zor::zorexec
