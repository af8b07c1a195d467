// The Type 1 reader's tokens, and loading a big font into a small pool.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fonts/manager/font_manager.h"
#include "fonts/type1/encodings.h"
#include "fonts/type1/font.h"
#include "fonts/type1/reader.h"

namespace zor::fonts::type1 {
namespace {

struct Expected {
  TokenKind kind;
  std::string text;
  std::int32_t integer = 0;
  double real = 0;
};

std::vector<Expected> tokens(std::string_view text) {
  FontReader reader(text, false);
  std::vector<Expected> out;
  while (reader.t1_next_token()) {
    const Token& t = reader.token();
    out.push_back({t.kind, t.text, t.integer, t.real});
  }
  return out;
}

bool operator==(const Expected& l, const Expected& r) {
  return l.kind == r.kind && l.text == r.text && l.integer == r.integer && l.real == r.real;
}

void PrintTo(const Expected& e, std::ostream* os) {
  *os << static_cast<int>(e.kind) << " '" << e.text << "' " << e.integer << " " << e.real;
}

using K = TokenKind;

TEST(Type1Tokens, FollowThePostScriptSyntax) {
  struct Case {
    std::string_view text;
    std::vector<Expected> expected;
  };
  const std::vector<Case> cases{
      {"/FontBBox{-166 -225 1000 931}readonly def",
       {{K::name, "FontBBox"},
        {K::brace, ""},
        {K::integer, "-166", -166},
        {K::integer, "-225", -225},
        {K::integer, "1000", 1000},
        {K::integer, "931", 931},
        {K::brace, ""},
        {K::name, "readonly"},
        {K::name, "def"}}},
      {"16#FF 8#777 1.5e3 -.5 1-2",
       {{K::integer, "16#FF", 255},
        {K::integer, "8#777", 511},
        {K::real, "1.5e3", 0, 1500},
        {K::real, "-.5", 0, -0.5},
        {K::name, "1-2"}}},
      {"(a\\)b(c)d) <41 42\n4> % comment\n[0.001]",
       {{K::string, "a)b(c)d"},
        {K::string, "AB@"},
        {K::string, "["},
        {K::real, "0.001", 0, 0.001},
        {K::string, "]"}}},
      // Form feed is no white space: it is part of the word.
      {"a\fb", {{K::name, "a\fb"}}},
      // A "}" with no open brace ends the tokens.
      {"x } y", {{K::name, "x"}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tokens(c.text), c.expected) << c.text;
}

TEST(Type1Tokens, EndAtAStringLongerThanATokenHolds) {
  const std::string hex = "<" + std::string(2 * 1024, 'A') + "> next";
  EXPECT_TRUE(tokens(hex).empty());
  const std::string fits = "<" + std::string(2 * 1023, 'A') + "> next";
  EXPECT_EQ(tokens(fits).size(), 2u);
  const std::string text = "(" + std::string(1024, 'a') + ") next";
  EXPECT_TRUE(tokens(text).empty());
}

TEST(Type1CodeNames, AreSortedAndKeepTheFixedRows) {
  for (std::size_t i = 1; i < t1_code_names.size(); ++i) {
    EXPECT_LT(t1_code_names[i - 1].code, t1_code_names[i].code);
  }
  EXPECT_EQ(t1_code_to_name(1), "t");
  EXPECT_EQ(t1_code_to_name(27), "T");
  EXPECT_EQ(t1_code_to_name(47), "A");
  EXPECT_EQ(t1_code_to_name(565), "Aacute");
  EXPECT_EQ(t1_code_to_name(812), "space");
  EXPECT_EQ(t1_code_to_name(7255), "quotesingle");
  EXPECT_FALSE(t1_code_to_name(813));
  std::size_t named = 0;
  for (const auto name : t1_standard_encoding)
    named += !name.empty();
  EXPECT_EQ(named, 149u);
  EXPECT_EQ(t1_standard_encoding[194], "acute");
}

/// A pool that refuses what would pass its budget.
class BudgetPool final : public MemoryPool {
 public:
  explicit BudgetPool(std::size_t budget) : budget_(budget) {}
  bool take(std::size_t bytes) override {
    if (used + bytes > budget_) return false;
    used += bytes;
    return true;
  }
  void give_back(std::size_t bytes) override { used -= bytes; }
  std::size_t used = 0;

 private:
  std::size_t budget_;
};

std::uint32_t code_of(std::string_view name) {
  for (const auto& row : t1_code_names) {
    if (row.name == name) return row.code;
  }
  return 0;
}

TEST(Type1Font, LoadsWhatFitsAndKeepsItWhenThePoolIsFull) {
  // Nimbus Sans holds some 112000 bytes of glyph names and charstrings in 855 entries, the letters
  // among its first 139 and "mu" its 529th; 60000 bytes hold fewer than 400 entries.
  const std::string ns = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  BudgetPool pool(60000);
  {
    auto [status, font] = t1_font_state::t1_open(ns, pool);
    ASSERT_EQ(status, FontStatus::ok);
    EXPECT_EQ(font->charstring_count(), 855u);
    for (const char* name : {"A", "Z", "a", "z"}) {
      EXPECT_EQ(font->t1_new_char(code_of(name)), FontStatus::ok) << name;
    }
    const FontStatus refused = font->t1_new_char(code_of("mu"));
    EXPECT_TRUE(refused == FontStatus{319} || refused == FontStatus{320})
        << static_cast<int>(refused);
    const std::size_t loaded = font->loaded_count();
    EXPECT_GT(loaded, 139u);
    EXPECT_LT(loaded, 529u);
    // Asking again reads on from the last whole entry and is refused again, loading nothing twice.
    EXPECT_EQ(font->t1_new_char(code_of("mu")), refused);
    EXPECT_EQ(font->loaded_count(), loaded);
    ASSERT_EQ(font->t1_new_char(code_of("A")), FontStatus::ok);
    font->t1_set_matrix(983, 0, 0, 983);
    fm_char_desc desc;
    EXPECT_EQ(font->t1_make_bitmap(desc), FontStatus::ok);
    EXPECT_GT(desc.contour_count, 0);
  }
  EXPECT_EQ(pool.used, 0u);
}

/// A Type 1 specification of `ppem` pixels per em at 72 dots per inch.
FontSpec type1_spec(const std::string& path, int ppem) {
  FontSpec spec;
  spec.point_size = spec.set_size = static_cast<std::int16_t>(8 * ppem);
  spec.oblique_sine = 0, spec.oblique_cosine = 0x10000;
  spec.x_resolution = spec.y_resolution = 72;
  spec.flags = 0x1000 | 0x80;
  spec.name = path;
  return spec;
}

/// The rows and head of a character's bitmap, or its status.
std::vector<std::int32_t> bitmap_of(const std::string& path, std::uint32_t code) {
  FontSpec spec = type1_spec(path, 40);
  if (fm_set_font(spec) != FontStatus::ok) return {-1};
  const auto [status, glyph] = fm_get_char(static_cast<std::uint16_t>(code), 0);
  if (status != FontStatus::ok) return {static_cast<std::int32_t>(status)};
  const auto& m = glyph->bitmap->metrics;
  std::vector<std::int32_t> out(glyph->bitmap->rows.begin(), glyph->bitmap->rows.end());
  out.insert(out.end(), {m.rows, m.black_width, m.x_origin, m.y_origin, m.escapement});
  return out;
}

class Type1Manager : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(fm_init(), FontStatus::ok);
    ASSERT_EQ(fm_config(FontConfig{}), FontStatus::ok);
    ASSERT_EQ(fm_enter(), FontStatus::ok);
  }
  void TearDown() override {
    EXPECT_EQ(fm_exit(), FontStatus::ok);
    EXPECT_EQ(fm_pool_use().files, 0u);
  }
  const std::string charter = "/usr/share/fonts/X11/Type1/c0648bt_.pfb";
  const std::string courier = "/usr/share/fonts/X11/Type1/c0419bt_.pfb";
  const std::string nimbus = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
};

TEST_F(Type1Manager, GivesTheEscapementOfTheWidthOnTheLayoutEm) {
  FontSpec spec = type1_spec(charter, 10);
  ASSERT_EQ(fm_set_font(spec), FontStatus::ok);
  // "A" is 639 units wide: (500 + 8782 x 639) / 1000 = 5612, then
  // (5612 x 12500 + 6223) / 12447 = 5636.
  const auto [status, glyph] = fm_get_char(static_cast<std::uint16_t>(code_of("A")), 0);
  ASSERT_EQ(status, FontStatus::ok);
  EXPECT_EQ(glyph->escapement(), 5636);
  // Escapement records follow the current symbol set's range, which is empty while none is
  // loaded: 0.
  std::array<EscapementRecord, 1> record{};
  ASSERT_EQ(fm_char_escapements(static_cast<std::uint16_t>(code_of("A")), 4, record),
            FontStatus::ok);
  EXPECT_EQ(record[0].escapement, 0);
}

TEST_F(Type1Manager, DropsAndReloadsFontsInTurnWithUnchangedGlyphs) {
  const auto a = code_of("A"), z = code_of("z");
  const auto charter_a = bitmap_of(charter, a), courier_z = bitmap_of(courier, z);
  ASSERT_GT(charter_a.size(), 5u);
  ASSERT_GT(courier_z.size(), 5u);
  // Two fonts of xfonts-scalable fit pool 1 together.
  EXPECT_EQ(fm_pool_use().font_files, 2u);
  EXPECT_EQ(bitmap_of(charter, a), charter_a);
  // Nimbus Sans's letters crowd the others out; each comes back as it was.
  const auto nimbus_a = bitmap_of(nimbus, a);
  ASSERT_GT(nimbus_a.size(), 5u);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(bitmap_of(charter, a), charter_a) << round;
    EXPECT_EQ(bitmap_of(nimbus, a), nimbus_a) << round;
    EXPECT_EQ(bitmap_of(courier, z), courier_z) << round;
  }
}

}  // namespace
}  // namespace zor::fonts::type1
