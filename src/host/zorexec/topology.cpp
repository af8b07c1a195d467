/*
 * Offers the topology build as a verb that calls TOPOMAKE directly instead of sending arguments to
 * another program.
 */
#include "host/zorexec/verbs.h"
#include "zorlib/topology/build.h"

namespace zor::zorexec {
namespace {

// The parser has already put --class through is_buildable_class. Any result but TopologyStatus::ok
// fails the verb.
Status build(const Arguments& arguments) {
  return status_of(TOPOMAKE(arguments.text("COVER"), arguments.text("--class")) ==
                   TopologyStatus::ok);
}

}  // namespace

std::vector<Verb> topology_verbs() {
  return {{"topology",
           "Build the topology and the attribute table of a feature class",
           "parcels --class poly",
           {{"COVER", "", "The coverage"},
            {"--class", "poly|line|point|node", "The feature class; also anno.SUBCLASS",
             Parameter::Kind::built_class, true}},
           build}};
}

}  // namespace zor::zorexec
