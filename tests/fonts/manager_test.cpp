// The font manager over real TrueType fonts, linked into a short directory, and its pools and
// transformation set-up worked by hand.
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fonts/index/font_index.h"
#include "fonts/manager/font_files.h"
#include "fonts/manager/font_manager.h"
#include "fonts/manager/pools.h"
#include "fonts/manager/transform.h"
#include "test_font.h"

namespace zor::fonts {
namespace {

using testing::font;

/// A TrueType specification of `ppem` pixels per em at 72 dots per inch.
FontSpec truetype(const std::string& path, int ppem, int form = 0) {
  // Sizes count eighths of a point, and at 72 dots per inch a point is a pixel, so 20 pixels per
  // em becomes 160. The cast to 16 signed bits holds up to 4095 pixels per em.
  FontSpec spec;
  spec.point_size = spec.set_size = static_cast<std::int16_t>(8 * ppem);
  // Sine and cosine are fixed-point with 0x10000 as one, so this pair is an upright, unslanted
  // font.
  spec.oblique_sine = 0, spec.oblique_cosine = 0x10000;
  spec.x_resolution = spec.y_resolution = 72;
  spec.symbol_set = 0;
  // The bits 0x3000 choose the technology: 0x2000 is TrueType here, and later tests swap in 0x1000
  // for Type 1. Bits given in `form` are added to these.
  spec.flags = static_cast<std::uint16_t>(0x2000 | 0x80 | form);
  spec.name = path;
  return spec;
}

// Every test of this fixture begins with an entered manager under the default configuration.
// Teardown leaves it and expects both pools back at zero, so a block that a test leaves charged
// fails that test even when its own checks pass.
class Manager : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, but teardown still runs.
  void SetUp() override { ASSERT_EQ(start(), FontStatus::ok); }
  void TearDown() override {
    EXPECT_EQ(fm_exit(), FontStatus::ok);
    EXPECT_EQ(fm_pool_use().cache, 0u);
    EXPECT_EQ(fm_pool_use().files, 0u);
  }
  static FontStatus start() {
    fontidx_free();  // no font-file list: no library is loaded
    // The order is init, configure, enter, and the first failure ends the sequence with its own
    // status.
    if (const auto status = fm_init(); status != FontStatus::ok) return status;
    if (const auto status = fm_config(FontConfig{}); status != FontStatus::ok) return status;
    return fm_enter();
  }
  /// The rows of a character's bitmap, with its head.
  static std::vector<std::uint8_t> bitmap(FontSpec spec, std::uint16_t code) {
    // The specification is taken by value because selecting a font writes its number back; that
    // lets callers pass constants. A refused selection yields an empty vector, a failed character
    // a single status byte, and a real bitmap at least the five bytes of its head.
    if (fm_set_font(spec) != FontStatus::ok) return {};
    const auto [status, glyph] = fm_get_char(code, 0);
    if (status != FontStatus::ok) return {static_cast<std::uint8_t>(status)};
    const auto& m = glyph->bitmap->metrics;
    // The rows are copied because the glyph belongs to the cache, where a later request may free
    // it.
    std::vector<std::uint8_t> out = glyph->bitmap->rows;
    // Each head value keeps only its low eight bits. That is enough to compare two bitmaps, not to
    // read the metrics back.
    for (const std::int32_t v : {m.row_bytes, m.rows, m.black_width, m.x_origin, m.y_origin})
      out.push_back(static_cast<std::uint8_t>(v));
    return out;
  }
};

TEST(Pools, ChargeTheSizeAndAHeadInWholeWords) {
  // A charge is the size plus 8, rounded up to a multiple of 8: 1 gives 9 and so 16, 8 gives
  // exactly 16, 9 gives 17 and so 24.
  EXPECT_EQ(fm_charge(1), 16u);
  EXPECT_EQ(fm_charge(8), 16u);
  EXPECT_EQ(fm_charge(9), 24u);
  Pool pool;
  pool.set_limit(40);
  EXPECT_TRUE(pool.take(9));
  EXPECT_TRUE(pool.take(1));
  EXPECT_FALSE(pool.take(1));  // 24 + 16 is the limit
  // The caller gives back the size it asked for, not the charge: 9 returns 24 of the 40 and leaves
  // 16.
  pool.give_back(9);
  EXPECT_EQ(pool.used(), 16u);
}

TEST(Transform, UprightTurnedMirroredAndSlantedSpecifications) {
  // 12 points (96 eighths) at 300 dots per inch: 50 pixels an em.
  FontSpec spec = truetype("x", 12);
  spec.x_resolution = spec.y_resolution = 300;
  const TransformTarget type1{1, Technology::type1, nullptr, {}};
  TransformSetUp setup;
  // At 50 pixels an em, 20 units a pixel means an em of 1000 units.
  ASSERT_EQ(setup.fm_set_transform(spec, type1), FontStatus::ok);
  const CharTransform& t = setup.current();
  EXPECT_DOUBLE_EQ(t.matrix.m00, 50);
  EXPECT_DOUBLE_EQ(t.matrix.m11, 50);
  EXPECT_EQ(t.matrix.m01, 0);
  EXPECT_EQ(t.rotation_class, 1);
  EXPECT_EQ(t.x_units_per_pixel, 20);
  EXPECT_EQ(t.y_units_per_pixel, 20);
  EXPECT_TRUE(t.small_size);  // 20 units a pixel are above 13
  // A negative set size mirrors the character horizontally, and the upright class 1 changes sign.
  spec.set_size = -96;
  ASSERT_EQ(setup.fm_set_transform(spec, type1), FontStatus::ok);
  EXPECT_EQ(setup.current().rotation_class, -1);
  spec.set_size = 96;
  // A quarter turn: cosine zero, sine one. The diagonal must vanish exactly, since the checks
  // compare with 0 without a tolerance.
  spec.rotation_cosine = 0, spec.rotation_sine = 0x10000;
  ASSERT_EQ(setup.fm_set_transform(spec, type1), FontStatus::ok);
  EXPECT_EQ(setup.current().matrix.m00, 0);
  EXPECT_EQ(setup.current().matrix.m11, 0);
  EXPECT_LT(setup.current().matrix.m10, 0);
  EXPECT_EQ(setup.current().rotation_class, 2);
  spec.rotation_cosine = 0x10000, spec.rotation_sine = 0;
  // Equal sine and cosine are the steepest slant accepted; one unit more of sine is refused with
  // 606.
  spec.oblique_sine = 0x10000, spec.oblique_cosine = 0x10000;
  EXPECT_EQ(setup.fm_set_transform(spec, type1), FontStatus::ok);
  spec.oblique_sine = 0x10001;
  EXPECT_EQ(setup.fm_set_transform(spec, type1), FontStatus{606});
  // The slant is reset first so that the zero point size is the only thing left to refuse.
  spec.oblique_sine = 0, spec.point_size = 0;
  EXPECT_EQ(setup.fm_set_transform(spec, type1), FontStatus{608});
}

TEST(Transform, ScaleRecordsAndPrecisionOfLibraryFonts) {
  std::uint16_t error = 0;
  ScaleRecord record;
  EXPECT_EQ(fm_make_scale_record(record, 0.75, 0, error), FontStatus{604});
  ASSERT_EQ(fm_make_scale_record(record, 20, 0.5, error), FontStatus::ok);
  // 20 = 20480 / 2^10; half 10240; G = 0.5 x 1024.
  EXPECT_EQ(record.mantissa, 20480);
  // The first two offsets are the half moved down and up by G, 9728 and 10752; the last two are
  // the plain half. The kind passed to the scaling picks one of the four.
  EXPECT_EQ(record.shift, 10);
  EXPECT_EQ(record.units_per_pixel, 20);
  EXPECT_EQ(record.offsets, (std::array<std::int32_t, 4>{10240 - 512, 10240 + 512, 10240, 10240}));
  // 50 units: (10240 + 51200) / 20480 = 3 pixels (kind 2), snapped 60.
  EXPECT_EQ(fm_scale_distance(50, record, 2).pixels, 3);
  EXPECT_EQ(fm_scale_distance(50, record, 2).snapped, 60);
  // The magnitude is rounded and the sign put back afterwards. Adding the half to the signed value
  // would give (10240 - 51200) / 20480 = -2.
  EXPECT_EQ(fm_scale_distance(-50, record, 2).pixels, -3);
  // The quotient is 1.925 and is cut, not rounded again, since the offset already holds the half.
  EXPECT_EQ(fm_scale_distance(29, record, 0).pixels, 1);  // (9728 + 29696) / 20480
  EXPECT_EQ(error, 0);

  TransformSetUp setup;
  FontSpec spec;
  const TransformTarget library{1, Technology::library, nullptr, {}};
  ASSERT_EQ(setup.fm_analyse_matrix({0.001, 0, 0, 0.001}, spec, library), FontStatus::ok);
  EXPECT_EQ(setup.current().precision.grid.shift, 4);  // 16 is 5 bits: (14 - 5) / 2
  EXPECT_EQ(setup.current().size_class, 1);            // 1000 units a pixel
  ASSERT_EQ(setup.fm_analyse_matrix({1, 0, 0, 1}, spec, library), FontStatus::ok);
  EXPECT_EQ(setup.current().precision.grid.shift, 0);
  // A library font cannot be slanted: an off-diagonal term beside a full diagonal is refused.
  EXPECT_EQ(setup.fm_analyse_matrix({1, 0, 0.5, 1}, spec, library), FontStatus{603});
  EXPECT_EQ(fm_orient_matrix({1, 2, 3, 4}, 1).m10, -1);
  EXPECT_EQ(fm_orient_matrix({1, 2, 3, 4}, 9).m00, 0);
}

TEST(Configuration, RefusesRowAlignmentsOutsideOneToFour) {
  FontConfig config;
  // The two ends of the range report different statuses, 9 below and 1 above.
  config.row_alignment_kind = 0;
  EXPECT_EQ(fm_config(config), FontStatus{9});
  config.row_alignment_kind = 5;
  EXPECT_EQ(fm_config(config), FontStatus{1});
}

TEST_F(Manager, SelectsFontsAndCachesCharacters) {
  FontSpec library;
  library.font_number = 12;
  EXPECT_EQ(fm_set_font(library), FontStatus{3});  // no library loaded
  FontSpec spec = truetype(font("LS"), 20);
  // A stale number must not survive: selecting by file name overwrites 77 with 0.
  spec.font_number = 77;
  ASSERT_EQ(fm_set_font(spec), FontStatus::ok);
  EXPECT_EQ(spec.font_number, 0u);
  // A name may have 62 characters; 63 is one too many.
  FontSpec long_name = truetype(std::string(63, 'x'), 20);
  EXPECT_EQ(fm_set_font(long_name), FontStatus{0x33});
  FontSpec missing = truetype(std::string(62, 'x'), 20);
  // Selecting does not open the file, so a missing font shows up only when its first character is
  // asked for.
  ASSERT_EQ(fm_set_font(missing), FontStatus::ok);
  EXPECT_EQ(fm_get_char('A', 0).status, FontStatus{400});
  FontSpec other_set = spec;
  other_set.symbol_set = 3;
  EXPECT_EQ(fm_set_font(other_set), FontStatus{0x36});

  // Selects the real font again, because the missing one was the last to be accepted.
  ASSERT_EQ(fm_set_font(spec), FontStatus::ok);
  const auto first = fm_get_char('A', 0);
  ASSERT_EQ(first.status, FontStatus::ok);
  const auto second = fm_get_char('A', 0);
  // The same pointer, not merely an equal bitmap, shows that the second request was answered from
  // the cache.
  EXPECT_EQ(second.glyph, first.glyph);
  EXPECT_GT(first.glyph->bitmap->metrics.rows, 10);
  EXPECT_EQ(fm_get_char(0xE000, 0).status, FontStatus{0x40});  // not in the font
  // The code that was not found left no entry behind, so A is still the only character.
  EXPECT_EQ(fm_pool_use().characters, 1u);
  // Making B frees A, so `first.glyph` and `second.glyph` must not be read from here on.
  const MadeChar made = fm_make_char('B', 0);
  ASSERT_EQ(made.status, FontStatus::ok);
  // A, large, made room for B, which is the caller's and not the cache's.
  EXPECT_EQ(fm_pool_use().characters, 0u);
  EXPECT_GT(made.glyph->bitmap->metrics.rows, 10);

  std::array<EscapementRecord, 10> records{};
  EXPECT_EQ(fm_char_escapements(0, 39, records), FontStatus{0x47});
  std::array<KerningPair, 1> pairs{};
  EXPECT_EQ(fm_pair_kerning(2, pairs), FontStatus{0x61});
}

TEST_F(Manager, PoolOneKeepsFontsWithinItsBudget) {
  // Both fonts can be selected and fail only when a character makes the manager load them. The
  // four fonts after them must still load in the same session, so a failed load may not keep its
  // memory.
  for (const char* name : {"DV", "DB"}) {
    FontSpec spec = truetype(font(name), 20);
    ASSERT_EQ(fm_set_font(spec), FontStatus::ok);
    EXPECT_EQ(fm_get_char('A', 0).status, FontStatus{401}) << name;
  }
  for (const char* name : {"DS", "DM", "LS", "LR"}) {
    FontSpec spec = truetype(font(name), 20);
    ASSERT_EQ(fm_set_font(spec), FontStatus::ok);
    EXPECT_EQ(fm_get_char('A', 0).status, FontStatus::ok) << name;
  }
}

TEST_F(Manager, AFontReopenedAfterItWasDroppedIsTransformedAgain) {
  const FontSpec serif = truetype(font("DS"), 40), mono = truetype(font("DM"), 40);
  std::vector<std::vector<std::uint8_t>> alternated;
  // Switching fonts at every character makes each one return after the other was used. Even
  // entries are the serif font, odd ones the mono.
  for (const std::uint16_t code : {'A', 'B', 'C', 'D'}) {
    alternated.push_back(bitmap(serif, code));
    alternated.push_back(bitmap(mono, code));
  }
  for (std::size_t i = 0; i < alternated.size(); ++i) {
    // Each expected bitmap comes from a restarted manager, so nothing from the alternating run can
    // reach it. Entry 5, for instance, is odd and 5 / 2 is 2: the mono C.
    ASSERT_EQ(fm_exit(), FontStatus::ok);
    ASSERT_EQ(start(), FontStatus::ok);
    const std::uint16_t code = static_cast<std::uint16_t>("ABCD"[i / 2]);
    EXPECT_EQ(bitmap(i % 2 ? mono : serif, code), alternated[i]) << i;
    // Rules out two equal failures, which would be empty or one byte long.
    EXPECT_GT(alternated[i].size(), 20u);
  }
  // The same specification again after its font was closed: a new font file, set up anew.
  const auto fresh = bitmap(serif, 'B');
  // Closing writes to the specification, so a copy is closed and the constant stays usable.
  FontSpec closing = serif;
  ASSERT_EQ(fm_close_font(closing), FontStatus::ok);
  EXPECT_EQ(closing.font_number, 0xffffffffu);
  EXPECT_EQ(bitmap(serif, 'B'), fresh);
}

TEST_F(Manager, TrueTypeFontsReceiveTheXWeight) {
  // The weight widens the pixel diameter the font's instructions compensate rounding by.
  const FontSpec normal = truetype(font("DS"), 20);
  FontSpec heavy = normal;
  heavy.x_weight = 0x20000;
  const auto plain = bitmap(normal, 'H');
  ASSERT_GT(plain.size(), 20u);
  EXPECT_NE(bitmap(heavy, 'H'), plain);
  // The third request shows that the weight belongs to the specification and does not stick to the
  // font file both share.
  EXPECT_EQ(bitmap(normal, 'H'), plain);
}

TEST_F(Manager, ALargeGlyphFailsOnlyWhenPoolZeroCannotHoldIt) {
  FontSpec spec = truetype(font("LS"), 1000);
  ASSERT_EQ(fm_set_font(spec), FontStatus::ok);
  EXPECT_EQ(fm_get_char('W', 0).status, FontStatus::no_memory);
  // The refusal must leave the manager usable: a smaller size is selected and drawn without a
  // restart.
  spec = truetype(font("LS"), 800);
  ASSERT_EQ(fm_set_font(spec), FontStatus::ok);
  EXPECT_EQ(fm_get_char('W', 0).status, FontStatus::ok);
}

}  // namespace
}  // namespace zor::fonts

namespace zor::fonts {
namespace {

TEST_F(Manager, ContextsWithoutCharactersAreDroppedAndLargeBitmapsGoFirst) {
  // Two ring heads of 8 bytes, each charged 16.
  EXPECT_EQ(fm_pool_use().cache, 32u);
  FontSpec first = truetype(font("LS"), 20), second = truetype(font("LS"), 21);
  ASSERT_EQ(fm_set_font(first), FontStatus::ok);
  // One context is charged 1160, the two ring heads staying in place.
  EXPECT_EQ(fm_pool_use().cache, 32u + 1160);
  ASSERT_EQ(fm_set_font(second), FontStatus::ok);  // the first made nothing: it goes
  EXPECT_EQ(fm_pool_use().cache, 32u + 1160);
  // With the threshold 0 every bitmap is large, and the next allocation frees it first.
  ASSERT_EQ(fm_get_char('A', 0).status, FontStatus::ok);
  ASSERT_EQ(fm_get_char('B', 0).status, FontStatus::ok);
  EXPECT_EQ(fm_pool_use().characters, 1u);
  // The threshold is set through a new configuration, so the whole sequence is repeated by hand;
  // `start` would bring back the default. Teardown then leaves this second session.
  ASSERT_EQ(fm_exit(), FontStatus::ok);
  FontConfig config;
  config.large_threshold = 60000;
  ASSERT_EQ(fm_init(), FontStatus::ok);
  ASSERT_EQ(fm_config(config), FontStatus::ok);
  ASSERT_EQ(fm_enter(), FontStatus::ok);
  ASSERT_EQ(fm_set_font(second), FontStatus::ok);
  ASSERT_EQ(fm_get_char('A', 0).status, FontStatus::ok);
  ASSERT_EQ(fm_get_char('B', 0).status, FontStatus::ok);
  // Neither bitmap counts as large now, so B no longer pushes A out.
  EXPECT_EQ(fm_pool_use().characters, 2u);
}

TEST_F(Manager, AnUnknownTechnologyLeavesNoFontFile) {
  FontSpec spec = truetype(font("LS"), 20);
  // Both technology bits set name no known back end. Selection accepts that, and the character
  // request reports it.
  spec.flags = static_cast<std::uint16_t>((spec.flags & ~0x3000) | 0x3000);
  ASSERT_EQ(fm_set_font(spec), FontStatus::ok);
  // Taken after the selection, so the comparison covers only what the failed character request
  // left behind.
  const auto before = fm_pool_use();
  EXPECT_EQ(fm_get_char('A', 0).status, FontStatus{0x34});
  EXPECT_EQ(fm_pool_use().files, before.files);
  EXPECT_EQ(fm_pool_use().font_files, 0u);
  FontSpec type1 = truetype(font("LR"), 20);
  type1.flags = static_cast<std::uint16_t>((spec.flags & ~0x3000) | 0x1000);
  ASSERT_EQ(fm_set_font(type1), FontStatus::ok);
  // A TrueType file has no "eexec": the Type 1 back end refuses it.
  EXPECT_EQ(fm_get_char('A', 0).status, FontStatus{302});
}

/// A font-file list of entries (number, flags), each naming the file "f".
std::vector<std::uint8_t> list_of(
    const std::vector<std::pair<std::int32_t, std::uint16_t>>& entries,
    std::uint16_t name_offset = 0) {
  // The block is a 4-byte count, 16 bytes for each entry (4 + 2 + 2 + 4 + 2 + 2), then the names,
  // here "f" and its zero byte. Numbers go low byte first.
  std::vector<std::uint8_t> out;
  const auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put(static_cast<std::uint32_t>(entries.size()), 4);
  for (const auto& [number, flags] : entries) {
    put(static_cast<std::uint32_t>(number), 4);
    // The offset counts from the start of the names, so 0 finds "f".
    put(name_offset, 2);
    put(0, 2);
    put(0, 4);
    put(0, 2);
    put(flags, 2);
  }
  out.push_back('f');
  out.push_back(0);
  return out;
}

TEST(FontLibrary, ChecksThePluginFontsItHolds) {
  Pool pool;
  pool.set_limit(120000);
  FileSettings settings;
  FontFiles files(pool, settings);
  // The kind is looked at only where the status is 0.
  const struct {
    std::vector<std::pair<std::int32_t, std::uint16_t>> entries;
    int status;
    std::uint16_t kind;
  } cases[] = {
      {{{5720, 0}, {5721, 0}, {5719, 0}, {12, 0}}, 0, 0x4300},
      {{{5720, 0}, {5721, 0}, {5723, 0}}, 5, 0},
      {{{5720, 0}, {5721, 0}, {5723, 0}, {5719, 0}}, 8, 0},
      {{{5720, 0}, {5721, 0}, {5719, 0}, {40, 0x2000}}, 8, 0},  // last plug-in ours, one TrueType
      {{{5500, 0}, {5501, 0}, {12, 0}}, 0, 0},                  // no plug-ins: none chained
      {{}, 0, 0},
  };
  // One object loads all the lists in turn, so each load must replace what the one before left:
  // the fifth case expects kind 0 after the first set 0x4300.
  for (const auto& c : cases) {
    const auto list = list_of(c.entries);
    EXPECT_EQ(files.fm_library_load(list), FontStatus(c.status)) << c.entries.size();
    if (c.status == 0) {
      EXPECT_EQ(files.plugin_kind(), c.kind);
    }
  }
  // Counts and name offsets that leave the block are refused.
  auto bad_offset = list_of({{12, 0}}, 7);
  // The names take two bytes, so offset 7 lies past the end.
  EXPECT_EQ(files.fm_library_load(bad_offset), FontStatus{4});
  auto bad_count = list_of({{12, 0}});
  // 200 entries would need 3204 bytes, and the block has 22.
  bad_count[0] = 200;
  EXPECT_EQ(files.fm_library_load(bad_count), FontStatus{4});
  // Without a shared list and without "if.fnt" nothing is loaded, and that is no failure.
  settings.library_directory = "/nonexistent";
  EXPECT_EQ(files.fm_library_load({}), FontStatus::ok);
  EXPECT_EQ(fm_join_path("dir", "name"), "dir/name");
  // A name that already holds a slash is taken as it stands and the directory is ignored.
  EXPECT_EQ(fm_join_path("dir/", "a/name"), "a/name");
  EXPECT_EQ(fm_join_path("", "name"), "name");
}

}  // namespace
}  // namespace zor::fonts
