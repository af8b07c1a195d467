// The stroke-font table and store: fonts read from files the script writes over the documented
// layout, refused files that leave the store usable, and a paged font larger than the store.

#include <filesystem>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/kernel/entry.h"
#include "display/kernel/pen.h"
#include "display/kernel/state.h"
#include "display/text/fonts/font_table.h"
#include "display/text/fonts/stroke_store.h"
#include "display/text/output.h"
#include "display/text/primitives.h"
#include "display/text/text_fixture.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::text::test {
namespace {

using ::testing::ElementsAre;

class FontStore : public TextTest {};

TEST_F(FontStore, FontFileIsReadOnceAndFailuresAreReportedOnce) {
  write_stroke_font("fnt005", reference_font());
  MessageCapture messages;
  TXFONT(5);
  EXPECT_EQ(kernel().text_font, 5);
  std::filesystem::remove("fnt005");
  TXFONT(5);
  EXPECT_EQ(kernel().text_font, 5);

  // The installed combined file holds no font 36.
  TXFONT(36);
  EXPECT_EQ(kernel().text_font, 0);
  TXFONT(36);
  EXPECT_EQ(kernel().text_font, 0);
  TXFONT(42);
  EXPECT_EQ(kernel().text_font, 0);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Cannot read font 36 from VGKFNT.  Using font 0 instead.",
                          "Illegal font number 42"));
  EXPECT_EQ(stroke_font_file(7), "FNT007");
  EXPECT_EQ(stroke_font_file(40), "FNT040");
  EXPECT_TRUE(FNTVLD(0));
  EXPECT_TRUE(FNTVLD(12));
  EXPECT_FALSE(FNTVLD(41));
}

TEST_F(FontStore, CombinedFileServesAFontMissingAlone) {
  std::string spec = reference_font();
  // Font 0 of the reference becomes font 9 of a directory of ten.
  spec.replace(spec.find("\"directory\": 0"), 14, "\"directory\": 10");
  spec.replace(spec.find("\"number\": 0"), 11, "\"number\": 9");
  write_stroke_font("vgkfnt", spec);
  MessageCapture messages;
  TXFONT(9);
  EXPECT_EQ(kernel().text_font, 9);
  EXPECT_TRUE(messages.texts(MessageKind::nonftl).empty());
}

TEST_F(FontStore, CombinedFileDoesNotStandInForADamagedFile) {
  std::string spec = reference_font();
  spec.replace(spec.find("\"directory\": 0"), 14, "\"directory\": 10");
  spec.replace(spec.find("\"number\": 0"), 11, "\"number\": 5");
  write_stroke_font("vgkfnt", spec);
  write_stroke_font("fnt005", reference_font("[[4, 0]]"));
  MessageCapture messages;
  TXFONT(5);
  EXPECT_EQ(kernel().text_font, 0);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Cannot read font 5 from FNT005.  Using font 0 instead."));
}

struct Refusal {
  const char* what;
  std::string patches;
  std::int32_t font_number;
  std::int32_t slot;
  std::int32_t error;
};

TEST_F(FontStore, DamagedFilesAreRefusedAndTheStoreStaysUsable) {
  const std::vector<Refusal> cases{
      {"directory mark", "[[4, 0]]", 0, 1, 1622},
      {"font beyond the directory", "[]", 1, 2, 1603},
      {"slot outside the table", "[]", 0, 99, 1601},
      {"last code below the first", "[[13, 64]]", 0, 3, 1901},
      {"end marker before its block", "[[5, 3]]", 0, 4, 1622},
      {"font number of the block", "[[6, 3]]", 0, 5, 1623},
      {"negative character position", "[[14, -40]]", 0, 6, 1622},
      {"not a number", "[[1, \"nan\"], [5, 1e30]]", 0, 7, 21424},
      {"cut short of the words in use", "[[2, 100000]]", 0, 10, 1622},
      {"huge words", "[[13, 1e30], [14, -1e30]]", 0, 8, -1},
  };
  std::int32_t spare = 10;
  for (const Refusal& c : cases) {
    write_stroke_font("fnt005", reference_font(c.patches));
    static_cast<void>(IERRNM(1));
    RDFONT("FNT005", 600, c.font_number, c.slot, 0);
    const std::int32_t error = IERRNM(1);
    if (c.error >= 0) {
      EXPECT_EQ(error, c.error) << c.what;
      // Only a damaged character leaves a font behind, without its characters.
      EXPECT_EQ(font_block_of(c.slot) != 0, c.slot == 6) << c.what;
    }
    write_stroke_font("fnt005", reference_font());
    RDFONT("FNT005", 600, 0, ++spare, 0);
    EXPECT_EQ(IERRNM(1), 0) << c.what;
    EXPECT_GT(TXTPAG('A', spare), 0) << c.what;
  }
  RDFONT("FNT005", 600, 0, spare, 0);
  EXPECT_EQ(IERRNM(1), 1641);
  EXPECT_EQ(TXTPAG('A', 99), 0);
  EXPECT_EQ(IERRNM(1), 31802);
  EXPECT_EQ(TXTPAG('Z', spare), 0);
  EXPECT_EQ(IERRNM(1), 31801);
  EXPECT_EQ(TXTPAG('A', 30), 0);
  EXPECT_EQ(IERRNM(1), 31802);
}

TEST_F(FontStore, MissingDirectoryEntryIsRefused) {
  std::string spec = reference_font();
  spec.replace(spec.find("\"directory\": 0"), 14, "\"directory\": 1");
  write_stroke_font("fnt005", spec);
  RDFONT("FNT005", 600, 1, 5, 0);
  EXPECT_EQ(IERRNM(1), 1613);
}

/// 300 characters of 61 words each cannot all stand in a store of 6000 words: each is loaded when
/// drawn, and the least recently drawn go back to the file first.
TEST_F(FontStore, PagedFontLargerThanTheStoreDrawsEveryCharacter) {
  constexpr int count = 300;
  constexpr int points = 29;
  std::string characters;
  std::vector<PenRun> expected;
  const auto y_of = [](int c, int j) { return (c + j * j) % 31; };
  for (int c = 0; c < count; ++c) {
    std::string words = "-301";
    PenRun run;
    for (int j = 0; j < points; ++j) {
      words += fmt::format(", {}, {}", 10000 + j, 10000 + y_of(c, j));
      run.push_back({1 + 0.3 * c + j * 0.3 / 30, 1 + y_of(c, j) * 0.55 / 30});
    }
    characters += fmt::format("{}\"{}\": [{}]", c == 0 ? "" : ", ", 32 + c, words);
    expected.push_back(run);
  }
  // Too large for a file of one font, it stands in the combined file.
  write_stroke_font("vgkfnt", fmt::format(R"({{"directory": 8, "fonts": [{{"number": 8,
      "cell": [0, 30, 0, 30], "first": 32, "last": {}, "characters": {{{}}}}}]}})",
                                          32 + count - 1, characters));
  TXFONT(8);
  ASSERT_EQ(kernel().text_font, 8);
  TXSIZE(0, 0.3F, 0.55F);
  std::vector<std::int32_t> codes;
  for (int c = 0; c < count; ++c)
    codes.push_back(32 + c);
  MOVE(1, 1);
  ATEXT(codes);
  EXPECT_EQ(IERRNM(0), 0);
  const std::int32_t block = font_block_of(8);
  EXPECT_LT(store_word(block + font_block::entries), 0);              // the first went back
  EXPECT_GT(store_word(block + font_block::entries + count - 1), 0);  // the last is in
  const auto got = runs();
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    // Three hundred single-precision steps of the modelling frame drift by a few ten-thousandths.
    EXPECT_TRUE(same_run(got[i], expected[i], 5e-4)) << "character " << i;
}

}  // namespace
}  // namespace zor::drawing::text::test
