// The library-font (Contourfont) and Type 1 back ends of the font manager. Absent until those
// back ends are there: no such font can be opened, and a library font has no kerning.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zor::fonts {

/// Opens library font `number` of the library file `path`: its status, none when absent.
[[nodiscard]] std::optional<std::uint16_t> ifx_open(std::string_view path, std::uint32_t number);
/// Opens the Type 1 font file `path`: its status, none when absent.
[[nodiscard]] std::optional<std::uint16_t> t1_open(std::string_view path);
/// The kerning of a pair of the current library font from its kerning table `kind`.
[[nodiscard]] std::optional<std::int16_t> ifx_pair_kerning(int kind, std::uint16_t left,
                                                           std::uint16_t right);

}  // namespace zor::fonts
