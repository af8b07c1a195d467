// Library-font bitmaps made afresh by the library back end and the rasterizer: the box, the ring
// and the compound of the fixture font, against the other renderer's own benchmark on the same
// outlines as TrueType quadratics.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "fonts/library/library_font.h"
#include "fonts/manager/back_ends.h"
#include "fonts/manager/transform.h"
#include "fonts/raster/rasterizer.h"
#include "harness.h"

namespace zor::bench {
namespace {

using namespace fonts;
namespace fs = std::filesystem;

// Grants every request and keeps no count, so no glyph is refused for want of pool memory while it
// is being timed.
class Unlimited final : public MemoryPool {
 public:
  bool take(std::size_t) override { return true; }
  void give_back(std::size_t) override {}
};

/// The fixture library, written once by the tests' own script beside the benchmark program.
const fs::path& fixtures() {
  // Held in a static, so its destructor removes the directory when the program exits normally. The
  // error code overload keeps a failed removal from throwing out of the destructor.
  struct Written {
    fs::path dir;
    ~Written() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  };
  // Runs on the first call only, unless it throws, in which case the next call tries again. The
  // process id in the name keeps two benchmark runs apart.
  static const Written written{[] {
    const fs::path out = fs::temp_directory_path() / ("library_bench_" + std::to_string(getpid()));
    for (fs::path at = fs::read_symlink("/proc/self/exe").parent_path(); !at.empty();
         at = at.parent_path()) {
      const fs::path script = at / "tests/fonts/make_library.py";
      if (fs::exists(script)) {
        const std::string command = "/usr/bin/python3 " + script.string() + " " + out.string();
        // A script that was found but failed ends the search and leads to the throw below;
        // directories further up are not tried.
        if (std::system(command.c_str()) != 0) break;
        return out;
      }
      // The parent of the root directory is the root itself, never an empty path, so this is what
      // ends the climb when no script is found.
      if (at == at.parent_path()) break;
    }
    throw std::runtime_error("the library fixtures could not be written");
  }()};
  return written.dir;
}

/// Font 100 of the fixture library, set up for `ppem` pixels an em.
struct Fixture {
  std::unique_ptr<fm_backend_ops> back_end;
  // Obtained from back_end, so keep the two together; moving a Fixture leaves the object behind
  // the pointer where it is.
  library::LibraryFont* font = nullptr;
  RasterSettings settings;
};

Fixture open_font(MemoryPool& pool, int ppem) {
  // The fixture's header lies where its library says; the library is read as the manager does.
  Fixture f;
  const fs::path file = fixtures() / "tl.fnt";
  const auto library = fixtures() / "if.fnt";
  std::string bytes(fs::file_size(library), '\0');
  auto in = File::open(library.string(), File::Mode::read);
  if (!in || in->read_at(0, bytes) != File::Read::ok) throw std::runtime_error("no library");
  // Reads a little-endian value at a byte offset; the second argument only supplies the type to
  // load, and its value is not used.
  const auto entry = [&](std::size_t at, auto type) {
    return load<decltype(type)>(bytes.data() + at, std::endian::little);
  };
  const library::LibraryEntry first{100, entry(12, std::uint32_t{}), entry(16, std::uint16_t{}), 0};
  OpenRequest request{file.string(), 100, first, {&pool}};
  f.back_end = open_back_end(Technology::library, request).back_end;
  if (!f.back_end) throw std::runtime_error("the font did not open");
  f.font = f.back_end->library_font();
  const auto face = f.font->ifx_font_setup();
  FontSpec spec;
  // Multiplies before dividing, so the fraction is cut only once: 48 gives 385680 / 1000 = 385.
  // The result must fit 16 bits, which holds up to a ppem of 4078.
  spec.point_size = spec.set_size = static_cast<std::int16_t>(ppem * 8035 / 1000);
  spec.oblique_sine = 0, spec.oblique_cosine = 0x10000;
  spec.x_resolution = spec.y_resolution = 72;
  spec.flags = 0x80;
  TransformSetUp setup;
  // The design scale comes from the face, so the font's own setup has to run before the transform
  // is worked out.
  const TransformTarget target{1, Technology::library, nullptr, fm_design_scale(*face)};
  if (setup.fm_set_transform(spec, target) != FontStatus::ok) {
    throw std::runtime_error("the size was refused");
  }
  f.font->set_transform(fm_device_transform(setup.current()));
  f.settings.technology = Technology::library;
  f.settings.small_size = setup.current().small_size;
  return f;
}

Cost ours(int ppem, int rounds) {
  // Declared before the fixture and so destroyed after it, since the back end is opened with a
  // pointer to this pool.
  Unlimited pool;
  Fixture f;
  return measure_here(
      [&] {
        Rasterizer raster(pool);
        for (int round = 0; round < rounds; ++round) {
          for (const std::uint32_t code : {100u, 101u, 102u}) {
            GlyphMetrics metrics;
            // The order matters: the lookup picks the character, the setup takes it from the back
            // end, and the bitmap is made from that setup. Any failure throws, so skipped glyphs
            // cannot pass for a fast run.
            if (f.back_end->char_lookup(code) != FontStatus::ok ||
                raster.ras_char_setup(*f.back_end, f.settings, metrics) != FontStatus::ok ||
                raster.ras_make_bitmap().status != FontStatus::ok) {
              throw std::runtime_error("a glyph was not made");
            }
          }
        }
      },
      [&] { f = open_font(pool, ppem); });
}

// Rounds, pixel size and the three glyphs match those in ours, so a change to one function needs
// the same change in the other.
Cost theirs(int ppem, int rounds) {
  return measure({"ftbench", "-b", "c", "-r", "2", "-f", "2", "-c", std::to_string(rounds), "-s",
                  std::to_string(ppem), "-i", "1-3", (fixtures() / "twin.ttf").string()});
}

const Benchmark registered("library_fonts", [](Report& report) {
  // Rounds fall fourfold as the size grows fourfold. The quarter cost keeps the rounds but halves
  // the size, which quarters the pixel area: 24 by 24 against 48 by 48.
  for (const auto& [ppem, rounds] : {std::pair{48, 8000}, std::pair{192, 2000}}) {
    report.add({.job = "library-font bitmaps at " + std::to_string(ppem) + " pixels per em",
                .cost = ours(ppem, rounds),
                .yardstick = "ftbench",
                .yardstick_cost = theirs(ppem, rounds),
                .most_ratio = 3,
                .quarter_cost = ours(ppem / 2, rounds)});
  }
});

}  // namespace
}  // namespace zor::bench
