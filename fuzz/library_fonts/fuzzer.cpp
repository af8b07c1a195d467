// Opens the input as a library font file whose header block the last five bytes place (u16
// offset, u16 size, little-endian) and size (one byte), and makes every character of its first
// codes as bitmaps and as line outlines.

#include "fonts/manager/back_ends.h"
#include "fonts/manager/transform.h"
#include "fonts/raster/outline_builder.h"
#include "fonts/raster/rasterizer.h"
#include "sandbox.h"

namespace {

using namespace zor::fonts;

// Never refuses memory, so a font is not turned away for its size alone.
class Unlimited final : public MemoryPool {
 public:
  bool take(std::size_t) override { return true; }
  void give_back(std::size_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::uint8_t* tail = data + size - 5;
  // The low byte comes first: 0x34 then 0x12 gives 0x1234. Neither value is held to the file's
  // size here, so the block may be placed past its end.
  const library::LibraryEntry entry{100, static_cast<std::uint32_t>(tail[0] | tail[1] << 8),
                                    static_cast<std::uint16_t>(tail[2] | tail[3] << 8), 0};
  // Runs from 40 to 2080, which fits 16 bits. Read as eighths of a point, a byte of 10 gives 120,
  // or 15 points.
  const auto eighths = static_cast<std::int16_t>(40 + 8 * tail[4]);
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.fnt", data, size - 5);
    Unlimited pool;
    auto [status, back_end] = open_back_end(
        Technology::library,
        {.path = "in.fnt", .font_number = 100, .library_entry = entry, .context = {.pool = &pool}});
    if (status != FontStatus::ok) return;
    // A plain pointer obtained from `back_end`, which has to stay alive while it is used.
    library::LibraryFont* const font = back_end->library_font();
    // Has to come before the transform, whose target takes its design scale from this face.
    const auto face = font->ifx_font_setup();
    if (!face) return;
    FontSpec spec;
    spec.point_size = spec.set_size = eighths;
    // Sine 0 and cosine 1 in 16.16 fixed point, so the characters stand upright.
    spec.oblique_sine = 0, spec.oblique_cosine = 0x10000;
    spec.x_resolution = spec.y_resolution = 72;
    spec.flags = 0x80;
    TransformSetUp setup;
    const TransformTarget target{1, Technology::library, nullptr, fm_design_scale(*face)};
    if (setup.fm_set_transform(spec, target) != FontStatus::ok) return;
    // Set once, ahead of the loop, so every code is scaled by the same transform.
    font->set_transform(fm_device_transform(setup.current()));
    Rasterizer raster(pool);
    for (std::uint32_t code = 0; code < 400; ++code) {
      // A code that the font lacks is skipped, and the loop goes on to the rest of the 400.
      if (back_end->char_lookup(code) != FontStatus::ok) continue;
      static_cast<void>(font->ifx_scale());
      static_cast<void>(font->ifx_pair_kern(0, static_cast<std::uint16_t>(code), 101));
      for (const auto form : {OutputForm::bitmap, OutputForm::lines}) {
        RasterSettings settings;
        settings.technology = Technology::library;
        settings.output_form = form;
        settings.winding_fill = code & 1;
        GlyphMetrics metrics;
        // A bitmap or outline is made only after its own setup succeeds; a failure skips just this
        // form.
        if (raster.ras_char_setup(*back_end, settings, metrics) != FontStatus::ok) continue;
        if (form == OutputForm::bitmap) {
          static_cast<void>(raster.ras_make_bitmap());
        } else {
          static_cast<void>(raster.ras_make_outline());
        }
      }
    }
  });
  return 0;
}
