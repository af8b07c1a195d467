// The annotation of a transfer: the placement points of a text point module, the texts and their
// display in the text module that it names, and the attribute modules of each subclass.
#pragma once

#include "app/sdtsbridge/import/job.h"
#include "support/status.h"

namespace zor::sdts {

/// Reads the layer's text point module, if it has one, into annotation subclasses and their
/// attribute tables. A subclass that comes back after another one goes on where it stopped.
Status imp_txt(ImportJob& job);

}  // namespace zor::sdts
