// The library-font (Contourfont) back end of the font manager. Absent until that back end is
// there: no such font can be opened, and a library font has no kerning.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zor::fonts {

/// Opens library font `number` of the library file `path`: its status, none when absent.
[[nodiscard]] std::optional<std::uint16_t> ifx_open(std::string_view path, std::uint32_t number);
/// The kerning of a pair of the current library font from its kerning table `kind`.
[[nodiscard]] std::optional<std::int16_t> ifx_pair_kerning(int kind, std::uint16_t left,
                                                           std::uint16_t right);

}  // namespace zor::fonts
