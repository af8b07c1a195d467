// Our own transfers carry the full definition of every exported item in the module AIDF. Reading
// it first lets the later readers make each table again item for item, redefinitions included.
#pragma once

#include "app/sdtsbridge/import/job.h"
#include "support/status.h"

namespace zor::sdts {

/// Fills `job.transfer.stored_items` from AIDF. Transfers of other producers, and ours without
/// the module, have nothing to read. A definition that no table could hold is reported and left
/// out; the readers then fall back to the subfield's own format. A module that is there but cannot
/// be read fails.
[[nodiscard]] Status rd_aidf(ImportJob& job);

}  // namespace zor::sdts
