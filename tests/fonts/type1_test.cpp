// The Type 1 reader's tokens, and loading a big font into a small pool.

#include <string>
#include <vector>

#include <gtest/gtest.h>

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
    auto [status, font] = Type1Font::t1_open(ns, pool);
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
    CharDesc desc;
    EXPECT_EQ(font->make_character(desc), FontStatus::ok);
    EXPECT_GT(desc.contour_count, 0);
  }
  EXPECT_EQ(pool.used, 0u);
}

}  // namespace
}  // namespace zor::fonts::type1
