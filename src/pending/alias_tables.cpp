/*
 * Answers 0 for every channel and number, so no lookup finds an alias.
 */
#include "pending/alias_tables.h"

namespace zor {

std::int32_t AKAGET(std::int32_t, std::int32_t) { return 0; }

}  // namespace zor
