// Composites: the regions, sections and routes of a transfer. Regions come as lists of polygons,
// from which their outlines are rebuilt once all are read.
#pragma once

#include <cstdint>
#include <optional>

#include "app/sdtsbridge/import/job.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

/// Whether a composite makes regions, sections or routes of the coverage.
[[nodiscard]] bool makes_features(const Transfer& transfer, const ModuleEntry& composite);

/// In a DLG-3 transfer: imports the record of the attribute header AHDR that the composite
/// refers to, when all its members lie in the layer, and gives its record id; nothing when there
/// was none to import.
Result<std::optional<std::int64_t>> imp_dlg3_ahdr(ImportJob& job, const ModuleEntry& composite);

/// Reads every composite module of the layer: regions, sections and routes into their subclasses,
/// any other into tables; then rebuilds the regions. A section, route or other composite that
/// cannot be read is reported and passed over.
Status imp_regions(ImportJob& job);

}  // namespace zor::sdts
