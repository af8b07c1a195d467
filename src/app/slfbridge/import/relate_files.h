// The relates that lead from an arc, a polygon or a point to the attributes of its features.
#pragma once

#include <vector>

#include "app/slfbridge/format/header_record.h"
#include "app/slfbridge/import/covers.h"
#include "support/rollback.h"

namespace zor::slf {

/// Saves the relates of each coverage beside it, as "NAME.RELATE". Each guard puts back what had
/// that name before.
[[nodiscard]] std::vector<Rollback> write_relates(const Covers& covers, const Counts& counts);

}  // namespace zor::slf
