// The alias tables of the channels, which keep a number for each feature (a symbol, another
// feature's number). They are absent: every table is empty.
#pragma once

#include <cstdint>

namespace zor {

/// The number that the alias table keeps for `number`; 0 for none.
[[nodiscard]] std::int32_t AKAGET(std::int32_t alias_channel, std::int32_t number);

}  // namespace zor
