/*
 * Loads one side of the projection state with a definition that is typed in or read from a
 * projection file. The side is made current before the reading, because the parser puts axes and
 * datum values into the current side while it reads. Until the definition is accepted, each early
 * return puts the earlier state back.
 */
#include "project/files/side_setup.h"

#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "project/files/parser.h"
#include "support/rollback.h"

namespace zor::project {
namespace {

void turn_to(Side side) {
  PRJDIR(side);
  PRJSC1(side);
}

Status read_definition(DatasetKind kind, std::string_view name, Definition& definition) {
  if (kind == typed_definition) {
    KSLPRM("Project");
    return PRJPRS(definition, ParseMode::interactive);
  }
  // The typed kind, 2003, lies outside this range, so it has to be handled first.
  if (kind < DatasetKind::projection_file || kind > DatasetKind::image) {
    MESRTN("PRJSCM");
    FATAL("Bad ITYPE code.");
  }
  return PRJGTS(name, kind, definition);
}

}  // namespace

Status PRJSCM(Side side, Load load, DatasetKind kind, std::string_view name) {
  if (load == Load::when_flagged && !PRJGRF()) return Status::ok;
  if (side != Side::input && side != Side::output) {
    MESRTN("PRJSCM");
    FATAL("Bad IOPT code. Must be 1 OR 2.");
  }
  // Locals are destroyed in reverse order: the saved state comes back first, then the direction is
  // turned to input.
  const Rollback turn_back([] { turn_to(Side::input); });
  SavedState saved;
  turn_to(side);

  Definition definition;
  if (read_definition(kind, name, definition) != Status::ok) {
    NONFTL("Error defining the Projection");
    return Status::failed;
  }
  if (definition.projection == ProjectionCode::unknown) {
    NONFTL("Projection is UNKNOWN");
    return Status::failed;
  }
  PRJINI(definition, side);
  saved.dismiss();
  return Status::ok;
}

}  // namespace zor::project
