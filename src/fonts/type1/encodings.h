// The two name tables of the Type 1 back end: the font manager's character codes of glyph names,
// and the format's StandardEncoding, through which accented characters name their components.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zor::fonts::type1 {

struct CodeName {
  std::uint16_t code = 0;
  std::string_view name;
};

/// Sorted by code, codes unique.
extern const std::array<CodeName, 229> t1_code_names;
/// Codes 0 to 255; an empty name for the codes the encoding leaves out.
extern const std::array<std::string_view, 256> t1_standard_encoding;

/// The glyph name of a character code; none when the table lacks the code.
[[nodiscard]] std::optional<std::string_view> t1_code_to_name(std::uint32_t code);

}  // namespace zor::fonts::type1
