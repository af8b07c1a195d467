// Editing the stroke-font store: characters deleted and defined again, refusals that leave the
// store as it was, and a defined character drawn as stroke text.

#include "display/text/font_editing.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include <gmock/gmock.h>

#include "display/kernel/entry.h"
#include "display/text/fonts/stroke_store.h"
#include "display/text/text_fixture.h"

namespace zor::drawing::text::test {
namespace {

// Sets up no font of its own: a test calls INIFNT before it touches font 0, the built-in font.
class FontEditing : public TextTest {};

// Returns a copy, so a snapshot taken before a call can be compared with the store after it.
std::vector<std::int32_t> store_words() {
  const auto& words = font_store().words;
  return {words.begin(), words.end()};
}

// Reads the directory word of a character: 0 means undefined, a positive value is the character's
// position in the store. The font must exist and the code must lie in its range, as neither is
// checked here.
std::int32_t entry_of(std::int32_t font, std::int32_t code) {
  const std::int32_t block = font_block_of(font);
  return store_word(block + font_block::entries + code -
                    store_word(block + font_block::first_code));
}

TEST_F(FontEditing, CharacterIsDeletedAndDefinedAgain) {
  INIFNT();
  ASSERT_NE(entry_of(0, 'A'), 0);
  ADELCH(0, 'A');
  EXPECT_EQ(IERRNM(1), 0);
  EXPECT_EQ(entry_of(0, 'A'), 0);
  ADELCH(0, 'A');
  EXPECT_EQ(IERRNM(1), 23762);

  const std::array<std::int32_t, 5> strokes{-101, 0, 0, 6, 11};
  AADDCH(0, 'A', 5, strokes);
  EXPECT_EQ(IERRNM(1), 0);
  const std::int32_t at = entry_of(0, 'A');
  ASSERT_GT(at, 0);
  // A character starts with the position of its end mark, so five stroke words fill at + 1 to at +
  // 5 and the mark stands at at + 6.
  EXPECT_EQ(store_word(at), at + 6);
  for (std::size_t i = 0; i < strokes.size(); ++i)
    EXPECT_EQ(store_word(at + 1 + static_cast<std::int32_t>(i)), strokes[i]);
  EXPECT_EQ(store_word(at + 6), end_mark);
  EXPECT_EQ(TXTPAG('A', 0), at);

  AADDCH(0, 'A', 5, strokes);
  // A defined character is not overwritten; it has to be deleted first.
  EXPECT_EQ(IERRNM(1), 23174);
}

TEST_F(FontEditing, CharacterFunctionsTakeTheCharactersCode) {
  INIFNT();
  DELCHR(0, "B");
  EXPECT_EQ(IERRNM(1), 0);
  EXPECT_EQ(entry_of(0, 'B'), 0);
  DELCHR(0, "B");
  // The same refusals carry other words than through the code-based calls: 2912 where ADELCH gives
  // 23762, and 2624 below where AADDCH gives 23174.
  EXPECT_EQ(IERRNM(1), 2912);
  const std::array<std::int32_t, 3> strokes{-101, 1, 1};
  ADDCHR(0, "B", 3, strokes);
  EXPECT_EQ(IERRNM(1), 0);
  EXPECT_NE(entry_of(0, 'B'), 0);
  ADDCHR(0, "B", 3, strokes);
  EXPECT_EQ(IERRNM(1), 2624);
}

struct Refusal {
  const char* what;
  std::function<void()> call;
  std::int32_t word;
};

TEST_F(FontEditing, RefusalsLeaveTheStoreAsItWas) {
  INIFNT();
  const std::array<std::int32_t, 3> strokes{-101, 1, 1};
  // Code 16 is undefined in the built-in font, so the bad counts are refused for themselves and
  // not because the character exists. A count of 4 is one more than the three words passed.
  const std::vector<Refusal> refusals{
      {"code 200 of font 0", [&] { AADDCH(0, 200, 3, strokes); }, 23152},
      {"font 1 undefined", [&] { AADDCH(1, 65, 3, strokes); }, 23171},
      {"font 42", [&] { AADDCH(42, 65, 3, strokes); }, 23151},
      {"count -5", [&] { AADDCH(0, 16, -5, strokes); }, 23175},
      {"count past the words", [&] { AADDCH(0, 16, 4, strokes); }, 23175},
      {"room for no character",
       [] {
         const std::vector<std::int32_t> many(7000, 1);
         AADDCH(0, 16, 7000, many);
       },
       23175},
      {"delete in font 1", [] { ADELCH(1, 65); }, 23761},
      {"delete code 16, undefined", [] { ADELCH(0, 16); }, 23762},
      {"delete code -1", [] { ADELCH(0, -1); }, 23752},
      {"font -1", [] { DELFNT(-1); }, 2801},
      {"font 3 undefined", [] { DELFNT(3); }, 2811},
  };
  const std::vector<std::int32_t> before = store_words();
  for (const Refusal& refusal : refusals) {
    // Clears any earlier word, so the one read after the call is its own.
    static_cast<void>(IERRNM(1));
    refusal.call();
    EXPECT_EQ(IERRNM(1), refusal.word) << refusal.what;
    EXPECT_EQ(store_words(), before) << refusal.what;
  }
}

TEST_F(FontEditing, DamagedDescriptorIsRefused) {
  INIFNT();
  const std::int32_t block = font_block_of(0);
  // The block of font 0 now carries slot 7. Both calls below would otherwise succeed, since 'A' is
  // defined and code 16 is free.
  font_store().words[static_cast<std::size_t>(block + font_block::slot)] = 7;
  ADELCH(0, 'A');
  EXPECT_EQ(IERRNM(1), 23772);
  const std::array<std::int32_t, 1> strokes{-101};
  AADDCH(0, 16, 1, strokes);
  EXPECT_EQ(IERRNM(1), 23172);
}

TEST_F(FontEditing, DeletedFontIsGone) {
  INIFNT();
  DELFNT(0);
  EXPECT_EQ(IERRNM(1), 0);
  EXPECT_EQ(font_block_of(0), 0);
  const std::array<std::int32_t, 1> strokes{-101};
  AADDCH(0, 65, 1, strokes);
  // The same word as for a font that was never defined.
  EXPECT_EQ(IERRNM(1), 23171);
}

}  // namespace
}  // namespace zor::drawing::text::test
