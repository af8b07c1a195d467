// Reads a colour file of named mixtures (as VKCOLORFILE) and a CGM pen table, looks every colour
// up by its name and by its mixture and every pen by its index. The input is laid out by
// `put_files` as the colour file and, last, the pen table.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/plot/cgm/pen_table.h"
#include "display/plot/options/colour_file.h"
#include "display/symbols/colour_models.h"
#include "sandbox.h"

namespace {

using namespace zor::drawing::plot;
using zor::drawing::ColorRecord;

/// Colours past this many add nothing that the first ones do not show.
constexpr std::size_t most_colours = 64;

void ask_colours() {
  const auto colours = colorfile_open();
  if (!colours) return;
  for (std::size_t k = 0; k < std::min(colours->size(), most_colours); ++k) {
    const NamedColour& colour = (*colours)[k];
    ColorRecord record{};
    if (colorfile_lookup(colour.name, 50, record) == 0) {
      static_cast<void>(colour_name_of(record));
      static_cast<void>(colour_spec_string(record));
      static_cast<void>(colour_description(record));
    }
    static_cast<void>(colorfile_name_of(colour.cmyk));
  }
}

void ask_pens() {
  cgm_load_pens(std::filesystem::absolute("CGM.CLR").string());
  std::array<int, 64> pens{};
  for (int k = 0; k < static_cast<int>(pens.size()); ++k) {
    pens[static_cast<std::size_t>(k)] = k * 131 % pen_count;
    zor::symbols::ColourFields device;
    device.index = static_cast<std::int16_t>(pens[static_cast<std::size_t>(k)]);
    static_cast<void>(cgm_pen_colour(0, device.record()));
    static_cast<void>(cgm_pen_colour_low(0, device.record()));
  }
  cgm_emit_pens(pens, [](int, int, int, int) {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_files({"colours.txt", "CGM.CLR"}, data, size);
    ::setenv("VKCOLORFILE", std::filesystem::absolute("colours.txt").c_str(), 1);
    static_cast<void>(colorfile_check());
    ask_colours();
    ask_pens();
  });
  return 0;
}
