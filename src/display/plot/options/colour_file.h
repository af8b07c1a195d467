// Colour names: the colour file of named process mixtures (VKCOLORFILE, or the installation's
// "colorfile"), and the names, specifications and descriptions of colour records. Names compare
// without blanks, underscores and hyphens and without regard to the case of a to z, so that
// "Sky Blue", "sky_blue" and "SKY-BLUE" name one colour.
//
//   ColorRecord gold{};
//   if (colorfile_lookup("gold", 50, gold) == 0) ...
//   const std::string spec = colour_spec_string(gold);   // "''Gold',SPOT,50.000'"
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/kernel/state.h"

namespace zor::drawing::plot {

/// One line of the colour file: cyan, magenta, yellow, black in percent and the name.
struct NamedColour {
  std::array<float, 4> cmyk{};
  std::string name;
};

/// The colours of the colour file, read anew; nothing when there is no colour file. A
/// VKCOLORFILE that cannot be read to its end (a directory, say) is said ("Cannot open
/// VKCOLORFILE %1%", "Default colorfile will be used.") and the installation's file read instead.
[[nodiscard]] std::optional<std::vector<NamedColour>> colorfile_open();
/// 1 when VKCOLORFILE is unset or readable; 0 after its two messages when it is not.
[[nodiscard]] std::int32_t colorfile_check();

/// The record of a named colour at `intensity` percent, each component that part of the
/// colour's own (a masking colour's negative intensity counts by its size, a knockout's above 100
/// as 100, a process colour's 0 as 100): 0 found, 1 no colour file, 2 no such name; `record` is
/// written only when found.
[[nodiscard]] std::int32_t colorfile_lookup(std::string_view name, float intensity,
                                            ColorRecord& record);
/// The name of the first colour within 0.01 of each percentage.
[[nodiscard]] std::optional<std::string> colorfile_name_of(std::array<float, 4> cmyk);

struct ColourName {
  std::string name;
  float intensity = 100;
};
/// "HARDWARE%d" for a device index; the colour file's name, or "C%d_M%d_Y%d_K%d".
[[nodiscard]] ColourName colour_name_of(const ColorRecord& record);
/// The quoted colour specification of a record.
[[nodiscard]] std::string colour_spec_string(const ColorRecord& record);
/// A readable description of a record.
[[nodiscard]] std::string colour_description(const ColorRecord& record);

[[nodiscard]] std::string colour_name_normalise(std::string_view name);
[[nodiscard]] bool colour_names_equal(std::string_view a, std::string_view b);

}  // namespace zor::drawing::plot
