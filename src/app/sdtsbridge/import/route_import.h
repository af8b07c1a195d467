// Sections and routes: composites whose records list chains, or list sections, with the measures
// of each section along its route.
#pragma once

#include <string_view>

#include "app/sdtsbridge/import/job.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "support/status.h"

namespace zor::sdts {

/// The section table of `subclass` from a composite of chains of the line module `lines`.
Status imp_section(ImportJob& job, const ModuleEntry& composite, std::string_view lines,
                   std::string_view subclass);

/// The route table of `subclass` from a composite of the sections in `sections`.
Status imp_route(ImportJob& job, const ModuleEntry& composite, std::string_view sections,
                 std::string_view subclass);

}  // namespace zor::sdts
