#include "host/zorexec/verbs.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "project/definition/parameter_slots.h"
#include "project/files/comparison.h"

namespace zor::zorexec {
namespace {

using namespace project;

/// Makes the file that is written mean what the one that was read does.
void prepare_for_writing(Definition& definition) {
  // The reader leaves a datum's values on the input side, and the writer looks on the other.
  prjcmn().datum(Side::output) = prjcmn().datum(Side::input);
  // Axes would be written in place of the SPHEROID line that overrides them.
  if (definition.spheroid < Spheroid::clarke1866 && definition.datum != Datum::user_defined) {
    definition.parameters[axis_slot::semi_major] = 0;
    definition.parameters[axis_slot::shape] = 0;
  }
}

Status define_projection(const Arguments& arguments) {
  const std::string cover = arguments.text("COVER");
  const std::string file = arguments.text("DEFINITION-FILE");
  if (!CEXIST(cover)) ERROR("Coverage %1% does not exist.", cover);
  if (!PRJEXI(file, DatasetKind::projection_file)) ERROR("Cannot open file %1%.", file);

  Definition definition;
  if (PRJGET(file, DatasetKind::projection_file, definition) != Status::ok) {
    ERROR("The projection of %1% is unchanged.", cover);
  }
  prepare_for_writing(definition);
  if (PRJCRE(cover, DatasetKind::coverage, definition) != Status::ok) {
    ERROR("Cannot write the projection file of %1%.", cover);
  }
  return Status::ok;
}

}  // namespace

std::vector<Verb> projection_verbs() {
  return {{"projection",
           "Say which map projection a coverage's coordinates are in; they are not changed",
           "roads utm17.prj",
           {{"COVER", "", "The coverage"},
            {"DEFINITION-FILE", "", "Lines such as PROJECTION UTM and ZONE 17, then PARAMETERS"}},
           define_projection}};
}

}  // namespace zor::zorexec
