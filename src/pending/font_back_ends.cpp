/*
 * Both calls answer an empty optional, which differs from a status or a kerning of 0.
 */
#include "pending/font_back_ends.h"

namespace zor::fonts {

std::optional<std::uint16_t> ifx_open(std::string_view, std::uint32_t) { return std::nullopt; }
std::optional<std::int16_t> ifx_pair_kerning(int, std::uint16_t, std::uint16_t) {
  return std::nullopt;
}

}  // namespace zor::fonts
