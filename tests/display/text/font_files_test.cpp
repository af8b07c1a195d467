// Stroke-font files written from the store, read back by the script over the documented layout
// (tests/display/text/stroke_font.py), and files that are no font files left as they were.

#include "display/text/font_files.h"

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "display/kernel/entry.h"
#include "display/kernel/unit_io.h"
#include "display/text/fonts/stroke_store.h"
#include "display/text/text_fixture.h"
#include "harness/program.h"

namespace zor::drawing::text::test {
namespace {

class FontFiles : public TextTest {
 protected:
  FontFiles() { close_all_units(); }
  ~FontFiles() override { close_all_units(); }
};

/// The big-endian reals of a file as integers.
std::vector<std::int32_t> file_words(const std::string& path) {
  const std::string bytes = zor::test::read_file(path);
  std::vector<std::int32_t> words;
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
      bits = bits << 8 | static_cast<unsigned char>(bytes[at + i]);
    words.push_back(static_cast<std::int32_t>(std::bit_cast<float>(bits)));
  }
  return words;
}

/// Writes the built-in font as font `number` into a new file of `records` records for fonts 0
/// to 3; the pending error word afterwards.
std::int32_t built_in_font_written(const char* name, std::int32_t records, std::int32_t number) {
  INIFNT();
  INIFIL(name, records, 3);
  WTFONT(name, records, 0, number);
  return IERRNM(1);
}

TEST_F(FontFiles, EmptyFileHoldsADirectoryOfItsFonts) {
  INIFIL("FNTA", 10, 10);
  EXPECT_EQ(IERRNM(1), 0);
  close_all_units();
  const auto words = file_words("fnta");
  ASSERT_EQ(words.size(), 200U);
  EXPECT_THAT(std::vector<std::int32_t>(words.begin(), words.begin() + 14),
              ::testing::ElementsAre(14, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -9999));
  WTFONT("FNTA", 10, 0, 11);
  EXPECT_EQ(IERRNM(1), 3004);
  WTFONT("FNTA", 10, 0, -1);
  EXPECT_EQ(IERRNM(1), 3004);
}

TEST_F(FontFiles, BuiltInFontIsWrittenWhole) {
  EXPECT_EQ(built_in_font_written("FNTB", 100, 2), 0);
  close_all_units();
  std::istringstream lines(run_font_script({"read", "fntb", "2"}));
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  EXPECT_EQ(line, "font 0 127 0 6 0 11");
  std::vector<int> codes;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    int code = 0;
    words >> code;
    codes.push_back(code);
    const std::int32_t at = TXTPAG(code, 0);
    ASSERT_GT(at, 0) << code;
    std::vector<std::int32_t> stored;
    for (std::int32_t i = at + 1; i < store_word(at); ++i)
      stored.push_back(store_word(i));
    std::vector<std::int32_t> read;
    for (std::int32_t w = 0; words >> w;)
      read.push_back(w);
    EXPECT_EQ(read, stored) << code;
  }
  EXPECT_EQ(codes.size(), 111U);
  for (const int absent : {16, 31, 127})
    EXPECT_THAT(codes, ::testing::Not(::testing::Contains(absent)));
}

TEST_F(FontFiles, SecondFontIsAppendedThroughTheOpenUnit) {
  INIFNT();
  INIFIL("FNTC", 200, 3);
  WTFONT("FNTC", 200, 0, 1);
  WTFONT("FNTC", 200, 0, 2);
  EXPECT_EQ(IERRNM(1), 0);
  close_all_units();
  const auto words = file_words("fntc");
  ASSERT_GE(words.size(), 6U);
  // Words 4 and 5 are the directory entries of fonts 1 and 2.
  EXPECT_GT(words[3], 7);
  EXPECT_GT(words[4], words[3]);
}

TEST_F(FontFiles, AFontThatDoesNotFitLeavesTheDirectoryAsItWas) {
  // Ten records hold 200 words: the built-in font's block fits, its characters do not.
  EXPECT_NE(built_in_font_written("FNTE", 10, 1), 0);
  close_all_units();
  const auto words = file_words("fnte");
  ASSERT_GE(words.size(), 7U);
  EXPECT_THAT(std::vector<std::int32_t>(words.begin(), words.begin() + 7),
              ::testing::ElementsAre(7, 7, 0, 0, 0, 0, -9999));
}

TEST_F(FontFiles, FilesThatAreNoFontFilesAreLeftAlone) {
  INIFNT();
  zor::test::write_file("notes", "a text of no font\n");
  const std::string before = zor::test::read_file("notes");
  INIFIL("NOTES", 10, 3);
  EXPECT_EQ(IERRNM(1), 17601);
  WTFONT("NOTES", 10, 0, 1);
  EXPECT_EQ(IERRNM(1), 3004);
  EXPECT_EQ(zor::test::read_file("notes"), before);
  INIFIL("FNTD", 1, 17);
  EXPECT_EQ(IERRNM(1), 17601);
  INIFIL("FNTD", 0, 3);
  EXPECT_EQ(IERRNM(1), 17601);
  INIFIL("FNTD", 10, -1);
  EXPECT_EQ(IERRNM(1), 17601);
  EXPECT_FALSE(std::filesystem::exists("fntd"));
}

}  // namespace
}  // namespace zor::drawing::text::test
