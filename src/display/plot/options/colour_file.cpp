#include "display/plot/options/colour_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "display/plot/options/numbers.h"
#include "display/symbols/colour_models.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/system.h"
#include "support/file.h"
#include "support/text.h"

namespace zor::drawing::plot {
namespace {

constexpr float percent_units = 320;

/// A colour-file line: four reals, then the rest as the name, quotes removed.
std::optional<NamedColour> colour_line(std::string_view line) {
  const auto read = read_numbers<float, 4>(line);
  if (!read) return std::nullopt;
  NamedColour c{.cmyk = read->first};
  std::string_view name = trim(read->second);
  if (!name.empty() && (name.front() == '\'' || name.front() == '"')) name.remove_prefix(1);
  if (!name.empty() && (name.back() == '\'' || name.back() == '"')) name.remove_suffix(1);
  if (name.empty()) return std::nullopt;
  c.name = std::string(name);
  return c;
}

/// The colours of the file; none when it cannot be opened or read to its end, as for a
/// directory, since a read that fails is not the end of the file.
std::optional<std::vector<NamedColour>> read_colours(const std::string& path) {
  const auto bytes = read_whole_file(path);
  if (!bytes) return std::nullopt;
  std::vector<NamedColour> colours;
  for (std::string_view line : split(*bytes, '\n')) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto c = colour_line(line.substr(0, 255))) colours.push_back(*c);
  }
  return colours;
}

/// The part of each component that a spot intensity in percent leaves: a masking colour's is
/// its size, a knockout's is whole, and a process colour (0) keeps its components.
double tint_factor(float intensity) {
  const double s = std::min(std::abs(static_cast<double>(intensity)), 100.0);
  return s > 0 ? s / 100 : 1.0;
}

/// Percent of a record component, limited to what 16 bits hold.
std::int16_t component(float percent) {
  const std::int32_t v = saturated(static_cast<double>(percent) / 100 * 32000);
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

/// A process record decoded for naming: base percentages and the spot intensity.
struct Decoded {
  std::array<float, 4> base{};
  float intensity = 0;  ///< 0 for a process colour.
  bool mask = false;
  bool knockout = false;
};

Decoded decoded(const symbols::ColourFields& f) {
  Decoded d;
  float s = static_cast<float>(f.tint) / percent_units;
  if (s < 0) {
    d.mask = true;
    s = -s;
  }
  if (s > 100) {
    d.knockout = true;
    s = 100;
  }
  d.intensity = s;
  const std::array raw{f.cyan, f.magenta, f.yellow, f.black};
  for (std::size_t i = 0; i < raw.size(); ++i) {
    d.base[i] = static_cast<float>(raw[i]) / percent_units;
    if (s > 0) d.base[i] /= s / 100;
  }
  return d;
}

std::string spot_part(const Decoded& d) {
  std::string out = d.knockout ? "KNOCKOUT" : fmt::format("{:.3f}", d.intensity);
  if (d.mask) out += ",MASK";
  return out;
}

}  // namespace

std::optional<std::vector<NamedColour>> colorfile_open() {
  if (const auto named = VELK_getenv("VKCOLORFILE")) {
    if (auto colours = read_colours(*named)) return colours;
    NONFTL("Cannot open VKCOLORFILE %1%", *named);
    NONFTL("Default colorfile will be used.");
  }
  return read_colours(ANAME("colorfile", PathCode::colours));
}

std::int32_t colorfile_check() {
  const auto named = VELK_getenv("VKCOLORFILE");
  if (!named || read_colours(*named)) return 1;
  NONFTL("Cannot open VKCOLORFILE %1%", *named);
  NONFTL("Default colorfile will be used.");
  return 0;
}

std::int32_t colorfile_lookup(std::string_view name, float intensity, ColorRecord& record) {
  const auto colours = colorfile_open();
  if (!colours) return 1;
  for (const NamedColour& c : *colours) {
    if (!colour_names_equal(c.name, name)) continue;
    // The components are those of the colour at the intensity, as a record of a spot colour
    // carries them and as its specification and description divide them back.
    const double factor = tint_factor(intensity);
    const auto tinted = [&](float percent) {
      return component(static_cast<float>(percent * factor));
    };
    const symbols::ColourFields f{-1,
                                  tinted(c.cmyk[0]),
                                  tinted(c.cmyk[1]),
                                  tinted(c.cmyk[2]),
                                  tinted(c.cmyk[3]),
                                  component(intensity)};
    record = f.record();
    return 0;
  }
  return 2;
}

std::optional<std::string> colorfile_name_of(std::array<float, 4> cmyk) {
  const auto colours = colorfile_open();
  if (!colours) return std::nullopt;
  for (const NamedColour& c : *colours) {
    bool near = true;
    for (std::size_t i = 0; i < cmyk.size(); ++i)
      near = near && std::abs(c.cmyk[i] - cmyk[i]) <= 0.01F;
    if (near) return c.name;
  }
  return std::nullopt;
}

ColourName colour_name_of(const ColorRecord& record) {
  const auto f = symbols::ColourFields::of(record);
  ColourName n;
  n.intensity = f.tint > 0 ? static_cast<float>(f.tint) / percent_units : 100;
  if (f.index >= 0) {
    n.name = fmt::format("HARDWARE{}", f.index);
    return n;
  }
  const std::array p{f.cyan / percent_units, f.magenta / percent_units, f.yellow / percent_units,
                     f.black / percent_units};
  if (auto name = colorfile_name_of(p)) {
    n.name = *name;
  } else {
    n.name = fmt::format("C{}_M{}_Y{}_K{}", saturated(p[0]), saturated(p[1]), saturated(p[2]),
                         saturated(p[3]));
  }
  return n;
}

std::string colour_spec_string(const ColorRecord& record) {
  const auto f = symbols::ColourFields::of(record);
  if (f.index >= 0) return fmt::format("{}", f.index);
  const Decoded d = decoded(f);
  if (const auto name = colorfile_name_of(d.base)) {
    if (d.intensity <= 0) return fmt::format("'{}'", *name);
    return fmt::format("''{}',SPOT,{}'", *name, spot_part(d));
  }
  std::string spec =
      fmt::format("'CMYK,{:.3f},{:.3f},{:.3f},{:.3f}", d.base[0], d.base[1], d.base[2], d.base[3]);
  if (d.intensity > 0) spec += ",SPOT," + spot_part(d);
  return spec + "'";
}

std::string colour_description(const ColorRecord& record) {
  const auto f = symbols::ColourFields::of(record);
  if (f.index >= 0) return fmt::format("Color: Device color index {}", f.index);
  const Decoded d = decoded(f);
  std::string text = fmt::format("Color: C-{:.3f}% M-{:.3f}% Y-{:.3f}% K-{:.3f}%", d.base[0],
                                 d.base[1], d.base[2], d.base[3]);
  if (const auto name = colorfile_name_of(d.base)) text += fmt::format(" ({})", *name);
  if (d.intensity > 0) {
    text += " SPOT ";
    text += d.knockout ? "KNOCKOUT" : fmt::format("{}%", saturated(d.intensity));
    if (d.mask) text += " MASK";
  }
  return text;
}

std::string colour_name_normalise(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c == ' ' || c == '_' || c == '-') continue;
    out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

bool colour_names_equal(std::string_view a, std::string_view b) {
  return colour_name_normalise(a) == colour_name_normalise(b);
}

}  // namespace zor::drawing::plot
