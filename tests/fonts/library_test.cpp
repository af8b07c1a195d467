// Library fonts through the font manager, on fixtures that make_library.py writes from the file
// format alone: escapements, space escapements, sector kerning and the failures of broken fonts.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "fonts/index/font_index.h"
#include "fonts/library/curve_fit.h"
#include "fonts/library/hinting.h"
#include "fonts/manager/font_manager.h"
#include "fonts/text_engine/engine.h"
#include "harness/workspace.h"

namespace zor::fonts {

// Outline points print as coordinates in failure messages.
void PrintTo(const OutlinePoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

namespace fs = std::filesystem;

/// Writes the fixtures (one broken variant when `damage` is given) into a fresh directory.
fs::path fixtures(const std::string& damage = "") {
  const fs::path dir = fs::temp_directory_path() / ("library_test_" + std::to_string(getpid()) +
                                                    (damage.empty() ? "" : "_" + damage));
  fs::remove_all(dir);
  const std::string command = "/usr/bin/python3 " +
                              test::source_path("tests/fonts/make_library.py").string() + " " +
                              dir.string() + " " + damage;
  if (std::system(command.c_str()) != 0) return {};
  return dir;
}

/// 803 eighths of a point at 72 dots per inch: 99.95 pixels an em.
FontSpec library_font(std::uint32_t number, bool mapping = true) {
  FontSpec spec;
  spec.point_size = spec.set_size = 803;
  spec.oblique_sine = 0, spec.oblique_cosine = 0x10000;
  spec.x_resolution = spec.y_resolution = 72;
  spec.symbol_set = mapping ? 0 : -1;
  spec.flags = 0x80;
  spec.font_number = number;
  return spec;
}

class Library : public ::testing::Test {
 protected:
  void open(const fs::path& dir, std::uint16_t max_open_files = 10) {
    ASSERT_FALSE(dir.empty());
    dir_ = dir;
    FontConfig config;
    config.library_directory = config.font_directory = dir.string();
    config.max_open_files = max_open_files;
    // The manager reads the library of the directory only where no font index scan of an
    // earlier test left it a font-file list.
    fontidx_free();
    ASSERT_EQ(fm_init(), FontStatus::ok);
    ASSERT_EQ(fm_config(config), FontStatus::ok);
    ASSERT_EQ(fm_enter(), FontStatus::ok);
  }
  void TearDown() override {
    EXPECT_EQ(fm_exit(), FontStatus::ok);
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  static FontStatus char_status(std::uint32_t font, std::uint16_t code, bool mapping = true) {
    FontSpec spec = library_font(font, mapping);
    if (const auto s = fm_set_font(spec); s != FontStatus::ok) return s;
    return fm_get_char(code, 0).status;
  }
  fs::path dir_;
};

TEST_F(Library, EscapementsSpacesAndTheDesignScale) {
  open(fixtures());
  FontSpec spec100 = library_font(100);
  ASSERT_EQ(fm_set_font(spec100), FontStatus::ok);
  // The characters' data put their escapement points 5000 units beyond their origins; 1751, 813
  // and 812 are spaces of segment 105 (2000, 2100 and the word at byte 58, 607).
  const auto escapement = [](std::uint16_t code) {
    const auto [status, glyph] = fm_get_char(code, 0);
    const bool space = code == 812 || code == 813 || code == 1751;
    EXPECT_EQ(status, space ? FontStatus::no_contours : FontStatus::ok) << code;
    if (glyph == nullptr || !glyph->bitmap) return std::pair<std::int16_t, std::int16_t>{};
    const auto& m = glyph->bitmap->metrics;
    return std::pair{static_cast<std::int16_t>(m.escapement),
                     static_cast<std::int16_t>(m.x_escapement_unit)};
  };
  EXPECT_EQ(escapement(100), (std::pair<std::int16_t, std::int16_t>{5000, 8782}));
  EXPECT_EQ(escapement(102), (std::pair<std::int16_t, std::int16_t>{7000, 8782}));  // compound
  EXPECT_EQ(escapement(1751), (std::pair<std::int16_t, std::int16_t>{2000, 8782}));
  EXPECT_EQ(escapement(813), (std::pair<std::int16_t, std::int16_t>{2100, 8782}));
  EXPECT_EQ(escapement(812), (std::pair<std::int16_t, std::int16_t>{607, 8782}));
  for (const std::uint16_t space : {1751, 813}) {  // from the cache, as when made
    const auto [status, glyph] = fm_get_char(space, 0);
    EXPECT_EQ(status, FontStatus::no_contours);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->bitmap->metrics.rows, 0);
  }
  // Font 102 is font 100 with half the design scale: escapements doubled, units 8782.
  FontSpec spec102 = library_font(102);
  ASSERT_EQ(fm_set_font(spec102), FontStatus::ok);
  EXPECT_EQ(escapement(100), (std::pair<std::int16_t, std::int16_t>{10000, 8782}));
  EXPECT_EQ(escapement(812), (std::pair<std::int16_t, std::int16_t>{1214, 8782}));
}

TEST_F(Library, SectorKerningTakesTheNarrowestSector) {
  open(fixtures());
  FontSpec spec100 = library_font(100);
  ASSERT_EQ(fm_set_font(spec100), FontStatus::ok);
  // The box's right values and the ring's left values sum to 5, 3, 7, 9: (3 x 8782 + 27) / 54.
  std::array<KerningPair, 3> pairs{{{100, 101, 0}, {101, 100, 0}, {100, 812, 0}}};
  ASSERT_EQ(fm_pair_kerning(0, pairs), FontStatus::ok);
  EXPECT_EQ(pairs[0].kerning, 488);
  // The ring's right values (1) and the box's left values (1): 2 in every sector.
  EXPECT_EQ(pairs[1].kerning, (2 * 8782 + 27) / 54);
  EXPECT_EQ(pairs[2].kerning, 0);                        // a space has no sectors
  EXPECT_EQ(fm_pair_kerning(1, pairs), FontStatus::ok);  // no table of kind 1
  EXPECT_EQ(pairs[0].kerning, 0);
}

TEST_F(Library, PlugInFontsServeMissingCharacters) {
  open(fixtures());
  EXPECT_EQ(char_status(100, 300), FontStatus::ok);  // only in 5719: font, 5720, 5719
  EXPECT_EQ(char_status(100, 300, false), FontStatus::not_a_space);
  EXPECT_EQ(char_status(100, 999), FontStatus::not_a_space);
  EXPECT_EQ(char_status(100, 401), FontStatus::not_a_space);  // 5721 is not in the chain
  // Compound 106 takes its part 400 from 5720; without the chain the part is missing.
  EXPECT_EQ(char_status(100, 106), FontStatus::ok);
  EXPECT_EQ(char_status(100, 106, false), FontStatus{806});
}

TEST_F(Library, ASoundLibraryServesOnceADamagedOneIsClosed) {
  // One process meets a damaged library, ends that session and opens a sound one elsewhere: the
  // manager takes the new library directory and keeps no trace of the damaged font.
  open(fixtures("header_end"));
  EXPECT_EQ(char_status(100, 100), FontStatus{0x43});
  ASSERT_EQ(fm_exit(), FontStatus::ok);
  fs::remove_all(dir_);
  open(fixtures());
  EXPECT_EQ(char_status(100, 100), FontStatus::ok);
  EXPECT_EQ(char_status(102, 100), FontStatus::ok);
}

/// The descriptors of this process open on files of `dir`.
int descriptors_in(const fs::path& dir) {
  int count = 0;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const fs::path target = fs::read_symlink(fd.path(), error);
    if (!error && target.parent_path() == dir) ++count;
  }
  return count;
}

TEST_F(Library, FontFilesStayWithinTheLimitOfOpenFiles) {
  open(fixtures(), 1);
  // Character 300 is found in the third font of the chain: three fonts, one descriptor.
  EXPECT_EQ(char_status(100, 300), FontStatus::ok);
  EXPECT_EQ(char_status(102, 100), FontStatus::ok);
  EXPECT_EQ(char_status(100, 106), FontStatus::ok);  // its part comes from a plug-in font
  EXPECT_EQ(descriptors_in(dir_), 1);
  ASSERT_EQ(fm_exit(), FontStatus::ok);
  open(dir_, 0);
  EXPECT_EQ(char_status(100, 100), FontStatus{0x323});
  EXPECT_EQ(descriptors_in(dir_), 0);
}

TEST_F(Library, RequestedEscapementsCentreTheCharacter) {
  open(fixtures());
  // Half the difference to the requested escapement moves the glyph right of its origin: 1000
  // units at 803 eighths is 1000 x 803 / 200 x 72 / 25400 = 11.38 pixels, 182.1 sixteenths. The
  // L mirrored in x (122) moves right as well; font 102 keeps its escapements in units of twice
  // its own design scale, so 1000 of them are 500 of its units, 11.38 pixels at its scale. The
  // move is within half a sub-pixel: a sixteenth at 8 sub-pixels a pixel, two at font 102's 4.
  struct Case {
    std::uint32_t font;
    std::uint16_t code;
    std::int16_t own, requested;
    double moved, within;  // sixteenths of a pixel
  };
  for (const Case c : {Case{100, 100, 5000, 7000, 182.1, 1}, Case{100, 100, 5000, 3000, -182.1, 1},
                       Case{100, 122, 5000, 7000, 182.1, 1}, Case{100, 124, 5000, 7000, 182.1, 1},
                       Case{102, 100, 10000, 12000, 182.1, 2}}) {
    FontSpec spec = library_font(c.font);
    ASSERT_EQ(fm_set_font(spec), FontStatus::ok);
    const MadeChar own = fm_make_char(c.code, 0), centred = fm_make_char(c.code, c.requested);
    ASSERT_EQ(own.status, FontStatus::ok);
    ASSERT_EQ(centred.status, FontStatus::ok);
    const GlyphMetrics &a = own.glyph->bitmap->metrics, &b = centred.glyph->bitmap->metrics;
    EXPECT_EQ(a.escapement, c.own);
    EXPECT_EQ(b.escapement, c.requested);
    EXPECT_NEAR(b.x_origin - a.x_origin, c.moved, c.within) << c.font << " " << c.code;
    EXPECT_EQ(b.y_origin, a.y_origin);
    EXPECT_EQ(b.rows, a.rows);
  }
}

/// A cached character and one made afresh for the same request are the same bitmap.
void expect_same_bitmap(const Glyph& cached, const Glyph& made) {
  ASSERT_TRUE(cached.bitmap && made.bitmap);
  const GlyphMetrics &a = cached.bitmap->metrics, &b = made.bitmap->metrics;
  EXPECT_EQ(std::tie(a.row_bytes, a.rows, a.black_width, a.black_depth, a.x_origin, a.y_origin,
                     a.escapement, a.x_escapement_unit),
            std::tie(b.row_bytes, b.rows, b.black_width, b.black_depth, b.x_origin, b.y_origin,
                     b.escapement, b.x_escapement_unit));
  EXPECT_EQ(cached.bitmap->rows, made.bitmap->rows);
}

TEST_F(Library, TheCacheKeepsEachRequestedEscapementApart) {
  open(fixtures());
  // Bitmaps under 60000 bytes stay cached while others are made.
  FontConfig config;
  config.library_directory = config.font_directory = dir_.string();
  config.large_threshold = 60000;
  ASSERT_EQ(fm_config(config), FontStatus::ok);
  FontSpec spec = library_font(100);
  ASSERT_EQ(fm_set_font(spec), FontStatus::ok);
  // The box (escapement 5000) asked for in 7000 and in 3000 is centred in each: 182.1 sixteenths
  // right and left of where it stands in its own width, 364.2 apart.
  std::vector<const Glyph*> cached;
  std::vector<std::int32_t> origins;
  for (const std::int16_t requested : {7000, 3000, 0}) {
    const auto [status, glyph] = fm_get_char(100, requested);
    ASSERT_EQ(status, FontStatus::ok);
    const MadeChar made = fm_make_char(100, requested);
    ASSERT_EQ(made.status, FontStatus::ok);
    expect_same_bitmap(*glyph, *made.glyph);
    EXPECT_EQ(glyph->bitmap->metrics.escapement, requested > 0 ? requested : 5000);
    cached.push_back(glyph);
    origins.push_back(glyph->bitmap->metrics.x_origin);
  }
  EXPECT_NEAR(origins[0] - origins[1], 364.2, 2);
  EXPECT_EQ(fm_pool_use().characters, 3u);
  // Asked for again, each is the record already cached.
  EXPECT_EQ(fm_get_char(100, 3000).glyph, cached[1]);
  EXPECT_EQ(fm_get_char(100, 7000).glyph, cached[0]);
  EXPECT_EQ(fm_get_char(100, 0).glyph, cached[2]);
  EXPECT_EQ(fm_pool_use().characters, 3u);
}

TEST_F(Library, ANewRowAlignmentRemakesTheCachedBitmaps) {
  open(fixtures());
  FontSpec spec = library_font(100);
  ASSERT_EQ(fm_set_font(spec), FontStatus::ok);
  // The box is 50 pixels wide and its rows hold one column more: 51 bits are four 16-bit words,
  // eight bytes, or seven single bytes.
  ASSERT_EQ(fm_get_char(100, 0).status, FontStatus::ok);
  EXPECT_EQ(fm_get_char(100, 0).glyph->bitmap->metrics.row_bytes, 8);
  FontConfig config;
  config.library_directory = config.font_directory = dir_.string();
  config.large_threshold = 60000;
  config.row_alignment_kind = 1;
  ASSERT_EQ(fm_config(config), FontStatus::ok);
  const auto [status, glyph] = fm_get_char(100, 0);
  ASSERT_EQ(status, FontStatus::ok);
  EXPECT_EQ(glyph->bitmap->metrics.row_bytes, 7);
  const MadeChar made = fm_make_char(100, 0);
  ASSERT_EQ(made.status, FontStatus::ok);
  expect_same_bitmap(*glyph, *made.glyph);
}

TEST_F(Library, OutlinesAreLinesInSubPixelsOfTheGrid) {
  open(fixtures());
  // At 803 eighths the grid has 8 sub-pixels a pixel and the outline 8 times more: the box's
  // corners lie at 0 and 400 x 8.
  FontSpec box = library_font(100);
  box.flags |= 1;
  ASSERT_EQ(fm_set_font(box), FontStatus::ok);
  {
    const auto [status, glyph] = fm_get_char(100, 0);
    ASSERT_EQ(status, FontStatus::ok);
    const OutlineRecord& o = *glyph->outline;
    EXPECT_EQ(o.x_unit, 64);
    ASSERT_EQ(o.contours.size(), 1u);
    for (const OutlinePoint corner : {OutlinePoint{0, 0}, OutlinePoint{3200, 0},
                                      OutlinePoint{3200, 3200}, OutlinePoint{0, 3200}}) {
      EXPECT_NE(std::ranges::find(o.points, corner), o.points.end()) << corner.x << " " << corner.y;
    }
    for (const Segment segment : o.segments)
      EXPECT_NE(segment, Segment::quad);
  }
  // At 1606 eighths (43.93 units a pixel, 16 sub-pixels) the ring's parabolas are flattened:
  // every point lies within a pixel of its circle about the centre, 2195 units from the origin.
  FontSpec ring = library_font(100);
  ring.flags |= 1;
  ring.point_size = ring.set_size = 1606;
  ASSERT_EQ(fm_set_font(ring), FontStatus::ok);
  const auto [status, glyph] = fm_get_char(101, 0);
  ASSERT_EQ(status, FontStatus::ok);
  const OutlineRecord& o = *glyph->outline;
  ASSERT_EQ(o.contours.size(), 2u);
  const double pixels_a_unit = 1606.0 / 200 * 72 / 25400, unit = o.x_unit;
  const double centre = 2195 * pixels_a_unit;
  for (std::size_t c = 0; c < 2; ++c) {
    const double radius = (c == 0 ? 2000 : 1200) * pixels_a_unit;
    const auto& contour = o.contours[c];
    EXPECT_GT(contour.point_count, 32);  // more than the 16 points and 16 middle points
    for (std::int32_t i = 0; i < contour.point_count; ++i) {
      const auto& p = o.points[static_cast<std::size_t>(contour.first_point + i)];
      const double r = std::hypot(p.x / unit - centre, p.y / unit - centre);
      EXPECT_NEAR(r, radius, 1.0) << c << " " << i;
    }
  }
}

TEST(LibraryCurves, AnglesAreHalfDegreesFromPlusX) {
  struct Case {
    std::int64_t x, y;
    std::int32_t angle;
  };
  // atan(1/2) is 26.57 degrees; the steep end of the table reaches 179 half-degrees.
  for (const Case c : {Case{1, 1, 90}, Case{2, 1, 53}, Case{1, 0, 0}, Case{-1, 0, 360},
                       Case{0, -1, -180}, Case{0, 1, 180}, Case{-1, 1, 270}, Case{1, -2, -127},
                       Case{1, 1000, 180}, Case{1, 200, 179}}) {
    EXPECT_EQ(library::ifx_angle(c.x, c.y), c.angle) << c.x << " " << c.y;
  }
}

/// The point of segment `s` of `o` at parameter t, with the end point of the segment before it.
OutlinePoint cubic_point(const OutlineRecord& o, std::size_t first, double t) {
  const auto& p = o.points;
  const double w = 1 - t;
  const auto mix = [&](auto OutlinePoint::*axis) {
    return std::lround(w * w * w * p[first - 1].*axis + 3 * w * w * t * p[first].*axis +
                       3 * w * t * t * p[first + 1].*axis + t * t * t * p[first + 2].*axis);
  };
  return {static_cast<std::int32_t>(mix(&OutlinePoint::x)),
          static_cast<std::int32_t>(mix(&OutlinePoint::y))};
}

TEST_F(Library, CurveFormFitsCubicsToTheParabolicArcs) {
  open(fixtures());
  // Output form 3 at 1606 eighths (size class 3): the ring's sixteen arcs a contour come out as
  // fewer cubics, which stay within a pixel of the circles everywhere; the box stays four lines.
  FontSpec spec = library_font(100);
  spec.flags |= 3;
  spec.point_size = spec.set_size = 1606;
  ASSERT_EQ(fm_set_font(spec), FontStatus::ok);
  {
    const auto [status, glyph] = fm_get_char(100, 0);
    ASSERT_EQ(status, FontStatus::ok);
    for (const Segment segment : glyph->outline->segments)
      EXPECT_TRUE(segment == Segment::move || segment == Segment::line);
  }
  const auto [status, glyph] = fm_get_char(101, 0);
  ASSERT_EQ(status, FontStatus::ok);
  const OutlineRecord& o = *glyph->outline;
  ASSERT_EQ(o.contours.size(), 2u);
  const double pixels_a_unit = 1606.0 / 200 * 72 / 25400, unit = o.x_unit;
  const double centre = 2195 * pixels_a_unit;
  for (const OutlineContour& contour : o.contours) {
    std::size_t point = static_cast<std::size_t>(contour.first_point);
    const double first_radius =
        std::hypot(o.points[point].x / unit - centre, o.points[point].y / unit - centre);
    const double radius = (first_radius > 40 ? 2000 : 1200) * pixels_a_unit;
    int cubics = 0;
    for (std::int32_t k = 0; k < contour.segment_count; ++k) {
      const Segment segment = o.segments[static_cast<std::size_t>(contour.first_segment + k)];
      if (segment == Segment::move) {
        ++point;
        continue;
      }
      ASSERT_EQ(segment, Segment::cubic) << "an arc came out as a line";
      ++cubics;
      for (const double t : {0.25, 0.5, 0.75, 1.0}) {
        const OutlinePoint p = cubic_point(o, point, t);
        EXPECT_NEAR(std::hypot(p.x / unit - centre, p.y / unit - centre), radius, 1.0)
            << "contour at radius " << radius << " cubic " << cubics << " t " << t;
      }
      point += 3;
    }
    EXPECT_GE(cubics, 2);
    EXPECT_LT(cubics, 16);
  }
}

TEST(LibraryHinting, ItalicSkeletonsMoveByTheSlantOfTheirHinting) {
  using library::SkeletalPoint;
  // Between y skeletal points hinted from 100 to 96 and from 300 to 320, height 200 lies at
  // 96 + 100 x 224 / 200 = 208; between equal design heights it shifts by the first's hinting.
  EXPECT_EQ(library::ifx_hinted_height(200, {100, 96}, {300, 320}), 208);
  EXPECT_EQ(library::ifx_hinted_height(150, {100, 90}, {100, 130}), 140);
  struct Case {
    std::int32_t m, slant, slope;
    bool mode;
    std::int32_t moved, upright;
  };
  // A point at x 1000, design height 400: the slant of 1/4 of its hinting of -8 is -2; with a
  // slope of 1/2 and the mode off, 392 / 2 - 400 / 4 = 96; shifts round down.
  for (const Case c :
       {Case{392, 8192, 0, false, 998, 900}, Case{392, 8192, 16384, true, 998, 900},
        Case{392, 8192, 16384, false, 1096, 900}, Case{399, 1, 0, false, 999, 1000}}) {
    SkeletalPoint x{1000, 0, 1000, 1000};
    library::ifx_italic_point(x, 400, c.m, c.slant, c.slope, c.mode);
    EXPECT_EQ(x.current, c.moved) << c.m << " " << c.slope;
    EXPECT_EQ(x.hinted, c.moved);
    EXPECT_EQ(x.upright, c.upright);
  }
}

TEST(LibraryHinting, AxisMapsScaleBetweenSkeletalPointsRoundingHalfAway) {
  using library::SkeletalPoint;
  struct Case {
    SkeletalPoint from, to;
    std::int32_t coordinate, mapped;
  };
  // Design 100..200 hinted 128..256: 50 x 128 / 100 = 64.5 gives 64 once half of 100 is added
  // and the quotient truncated, 51 x 128 / 100 = 65.28 gives 65; below the start -64.5 gives
  // -64. The segment walked backwards maps alike. Equal design values take deltas of 1 and 1.
  // Design 0..3 hinted 0..7: 7 / 3 + 1 / 3 = 2, 15 / 3 = 5, -8 / 3 = -2.
  const std::vector<Case> cases{
      {{100, 128}, {200, 256}, 100, 128},
      {{100, 128}, {200, 256}, 150, 192},
      {{100, 128}, {200, 256}, 151, 193},
      {{100, 128}, {200, 256}, 50, 64},
      {{200, 256}, {100, 128}, 150, 192},
      {{200, 256}, {100, 128}, 200, 256},
      {{100, 96}, {100, 300}, 105, 101},
      {{100, 96}, {100, 300}, 100, 96},
      {{0, 0}, {3, 7}, 1, 2},
      {{0, 0}, {3, 7}, 2, 5},
      {{0, 0}, {3, 7}, -1, -2},
  };
  for (const Case& c : cases) {
    const auto map = library::ifx_axis_map::between(c.from, c.to);
    EXPECT_EQ(library::ifx_map_point(c.coordinate, map), c.mapped)
        << c.from.design << ".." << c.to.design << " at " << c.coordinate;
  }
}

TEST(LibraryText, PairKerningNarrowsTheAdvanceBetweenBoxAndRing) {
  const fs::path dir = fixtures();
  ASSERT_FALSE(dir.empty());
  const fs::path index = dir / "fontindex";
  std::ofstream(index) << "CONTOURFONT TL " << (dir / "tl.fnt").string() << " 100\n";
  setenv("VKFONTINDEX", index.c_str(), 1);
  setenv("VKCODESET", test::source_path("share/fonts/codeset").c_str(), 1);
  // The library names its font file without a directory: it is found from where the program runs.
  const fs::path was = fs::current_path();
  fs::current_path(dir);
  ASSERT_EQ(gtx_open(10), 0);
  gtx_set_resolution(72, 72);
  TextState state;
  state.mapping = 0;
  state.height = state.width = 100;
  state.spacing = 2;
  gtx_set_state(state);
  ASSERT_EQ(gtx_font_by_name("TL"), 0);
  // Box and ring advance by their escapement points, 5000 of 8782 units an em right of their
  // origins: 56.934 at an em of 100. The sums of the sector nibbles between box and ring are
  // 5, 3, 7, 9, so the narrowest, 3, removes (3 x 8782 + 27) / 54 = 488 units, 5.557 device units.
  const std::vector<std::uint32_t> codes{100, 101};
  const Layout layout = gtx_char_widths(codes);
  ASSERT_EQ(layout.status, 0);
  ASSERT_EQ(layout.positions.size(), 3U);
  EXPECT_NEAR(layout.positions[1] - layout.positions[0], 5000.0 / 8782 * 100 - 5.557, 1e-3);
  EXPECT_NEAR(layout.positions[2] - layout.positions[1], 5000.0 / 8782 * 100, 1e-3);
  std::vector<double> kerning;
  EXPECT_EQ(gtx_pair_spacing(codes, kerning), 0);
  ASSERT_EQ(kerning.size(), 2U);
  EXPECT_NEAR(kerning[0], 5.557, 1e-3);
  // Proportional spacing leaves the pair as it is.
  state.spacing = 1;
  gtx_set_state(state);
  EXPECT_NEAR(gtx_char_widths(codes).positions[1], 5000.0 / 8782 * 100, 1e-3);
  EXPECT_EQ(gtx_close(), 0);
  fs::current_path(was);
  unsetenv("VKFONTINDEX");
  unsetenv("VKCODESET");
  fs::remove_all(dir);
}

/// 625 eighths of a point at 127 dots per inch: 64 design units a pixel and 8 sub-pixels, so
/// that the outline's 64 units a pixel count design units from the origin. A bold request widens
/// stems by one pixel before rounding: kind-0 dimensions of 448 units (7 pixels) round up to 8,
/// kind-1 ones down to 6.
FontSpec bold_font(bool outline) {
  FontSpec spec = library_font(100);
  spec.point_size = spec.set_size = 625;
  spec.x_resolution = spec.y_resolution = 127;
  spec.x_emboldening = spec.y_emboldening = 64;
  if (outline) spec.flags |= 1;
  return spec;
}

/// The points of the only contour of `code`, the closing point left out.
std::vector<OutlinePoint> contour_points(std::uint16_t code) {
  const auto [status, glyph] = fm_get_char(code, 0);
  EXPECT_EQ(status, FontStatus::ok) << code;
  if (status != FontStatus::ok || !glyph->outline || glyph->outline->contours.size() != 1) {
    return {};
  }
  const OutlineRecord& o = *glyph->outline;
  const auto first = o.points.begin() + o.contours[0].first_point;
  return {first, first + o.contours[0].point_count - 1};
}

TEST_F(Library, EmboldeningRejoinsCornersWhereTheHintedEdgesMeet) {
  open(fixtures());
  FontSpec spec = bold_font(true);
  ASSERT_EQ(fm_set_font(spec), FontStatus::ok);
  // The origin snaps from x 2980 to 3008 and the x skeleton moves with it: from the snapped
  // origin the roots (1000 and 0 units) stand at 1024 and 0; kind-0 dimensions of 448 units come
  // out 512 (896 units 960), kind-1 ones 384, and kind-2 offsets stay as designed.
  struct Case {
    std::uint16_t code;
    std::vector<OutlinePoint> points;
  };
  const std::vector<Case> cases{
      // The square's right edge (x 1536) ends at the pair's first point, 384 high; the top edge
      // (y 512) starts at its second, 1408 across: both move to where the edges meet.
      {107, {{1024, 0}, {1536, 0}, {1536, 512}, {1536, 512}, {1024, 512}}},
      // The edges into and out of the pair are parallel (x 1536 and 1408): the step stays.
      {108, {{1024, 0}, {1536, 0}, {1536, 384}, {1408, 384}, {1408, 960}, {1024, 960}}},
      // The edges meet at (1536, 512), beyond the design box's right edge (1448 units from the
      // design origin, 1420 from the snapped one): the pair stays apart.
      {109, {{1024, 0}, {1536, 0}, {1536, 384}, {1408, 512}, {1024, 512}}},
      // The wedge's tip, skeletal only in y at 384 and 512, takes their mean; x is mapped from
      // 1224 between 1448 and 1000 (hinted 1536 and 1024): 1280.
      {110, {{1024, 0}, {1536, 0}, {1280, 448}, {1280, 448}, {1024, 960}}},
      // On its side: x 1408 and 1536 give 1472; y is mapped from 224 between 448 and 0: 256.
      {111, {{1024, 0}, {1024, 512}, {1472, 256}, {1472, 256}, {1984, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contour_points(c.code), c.points) << c.code;
  }
}

TEST_F(Library, EmboldenedCornersShapeTheBitmap) {
  open(fixtures());
  FontSpec spec = bold_font(false);
  ASSERT_EQ(fm_set_font(spec), FontStatus::ok);
  struct Case {
    std::uint16_t code;
    int left, width, height;  // pixels, from the origin
    int least_ink, most_ink;
  };
  // The rejoined square fills 8 x 8 pixels; the square left split keeps its box but loses the
  // corner pixel beyond the cut from (24, 6) to (22, 8), and the two whose centres lie on it may
  // go too; the stepped edge leaves 8 x 6 and 6 x 9 pixels.
  for (const Case c :
       {Case{107, 16, 8, 8, 64, 64}, Case{109, 16, 8, 8, 61, 63}, Case{108, 16, 8, 15, 102, 102}}) {
    const auto [status, glyph] = fm_get_char(c.code, 0);
    ASSERT_EQ(status, FontStatus::ok) << c.code;
    const BitmapRecord& bitmap = *glyph->bitmap;
    const auto& m = bitmap.metrics;
    int ink = 0, left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    for (int row = 0; row < m.rows; ++row) {
      for (int column = 0; column <= m.black_width; ++column) {
        if (!bitmap.black(column, row)) continue;
        ++ink;
        left = std::min(left, column), right = std::max(right, column);
        top = std::min(top, row), bottom = std::max(bottom, row);
      }
    }
    EXPECT_EQ(left + m.x_origin / 16, c.left) << c.code;
    EXPECT_EQ(m.y_origin / 16, bottom + 1) << c.code << ": ink not on the baseline";
    EXPECT_EQ(right + 1 - left, c.width) << c.code;
    EXPECT_EQ(bottom + 1 - top, c.height) << c.code;
    EXPECT_GE(ink, c.least_ink) << c.code;
    EXPECT_LE(ink, c.most_ink) << c.code;
  }
}

struct Damage {
  const char* name;
  std::uint16_t code;
  FontStatus status;
};

class Damaged : public Library, public ::testing::WithParamInterface<Damage> {};

TEST_P(Damaged, GivesItsStatusAndNoCrash) {
  const Damage& d = GetParam();
  open(fixtures(d.name));
  EXPECT_EQ(char_status(100, d.code, false), d.status) << d.name;
  // The ring, whose data is whole, still draws wherever the font itself could be read.
  const FontStatus ring = char_status(100, 101, false);
  const auto open_failure = static_cast<std::uint16_t>(d.status);
  if (open_failure != 0x43 && open_failure != 0x44 && d.status != FontStatus::font_data_unusable) {
    EXPECT_EQ(ring, FontStatus::ok) << d.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Damaged,
    // clang-format off
    ::testing::Values(Damage{"header_end", 100, FontStatus{0x43}},
                      Damage{"segment_end", 100, FontStatus{0x44}},
                      Damage{"segment_past", 100, FontStatus{0x44}},
                      Damage{"char_past", 100, FontStatus{0x46}},
                      Damage{"cut_stream", 100, FontStatus::font_data_unusable},
                      Damage{"zero_product", 100, FontStatus::font_data_unusable},
                      Damage{"skeleton_97", 100, FontStatus{610}},
                      Damage{"parts_11", 102, FontStatus::too_many_parts},
                      Damage{"tree_kind_2", 100, FontStatus{702}},
                      // The fallback library holds the character the font cannot process.
                      Damage{"tree_kind_2_fallback", 100, FontStatus::ok},
                      Damage{"tree_point_200", 100, FontStatus::font_data_unusable},
                      Damage{"skeleton_count", 100, FontStatus::font_data_unusable},
                      Damage{"compressed_tree_point", 100, FontStatus::font_data_unusable},
                      // Points repeating the one before them: 143 are listed, the 144th is not.
                      Damage{"coincident_143", 100, FontStatus::ok},
                      Damage{"coincident_144", 100, FontStatus{904}},
                      // A compressed character holds at most 64 contours.
                      Damage{"contours_64", 100, FontStatus::ok},
                      Damage{"contours_65", 100, FontStatus{906}}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zor::fonts
