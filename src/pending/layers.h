// The layer interface's record writer, which is absent: no layer of any name is there.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zor {

/// Adds record `record` of `words` to the layer `name`: 0 written, -1 no such layer, -2 or -10 the
/// layer takes no such records. Absent, every layer is missing.
[[nodiscard]] std::int32_t LAYPUT(std::string_view name, std::int32_t record,
                                  std::span<const std::int32_t> words);

}  // namespace zor
