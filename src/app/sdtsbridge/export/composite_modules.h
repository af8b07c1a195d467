// A coverage's subclasses as composite modules FFnn, each with its attributes in AFnn: a region is
// made of polygons, a section of a chain, and a route of sections.
#pragma once

#include "app/sdtsbridge/export/job.h"
#include "support/status.h"

namespace zor::sdts {

/// Writes all subclasses, annotation included. One that is itself called FFnn keeps that name.
Status exp_ff(ExportJob& job);

}  // namespace zor::sdts
