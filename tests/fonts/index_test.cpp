// The font index and the code set, read from small files written here.
#include <fstream>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fonts/index/code_set.h"
#include "fonts/index/font_index.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"

namespace zor::fonts {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::string_literals;

// The temporary stream closes at the end of the statement, so the text is in the file before the
// next call reads it. An existing file of that name is replaced, which lets a loop reuse one name.
void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Low byte first. The list of two characters keeps zero bytes in the string: 0x8002 gives 02 80.
std::string le16(std::uint16_t v) {
  return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}
std::string le32(std::uint32_t v) {
  return le16(v & 0xffff) + le16(static_cast<std::uint16_t>(v >> 16));
}

TEST(FontIndex, ReadsFontsNamesVariablesAndSets) {
  const zor::test::TempWorkspace here;
  write("fontindex",
        "/* the fonts */\n"
        "CONTOURFONT  'sans  serif'  lib.fnt  7\n"
        "CONTOURFONT  7\n"
        "NAME = Sans Serif  /* a comment */\n"
        "PS-NAME=x y\n"
        "TRUETYPE  tt  /fonts/a.ttf\n"
        "TRUETYPE  12\n"
        "VGK  stroke  font.vgk\n"
        "CONTOURFONT nolibnumber lib.fnt\n"
        "TRUETYPE 7\n"
        "FONTSET  both  TT SANSSERIF\n"
        "FONTSET  both  tt\n"
        "FONTSET  many  tt tt tt tt tt tt tt tt tt\n"
        "FONTSET  withvgk  tt stroke tt\n"
        "BOGUS x y\n");
  const MessageCapture capture;
  // A faulty line costs only itself: it is reported with its line number, the read goes on and
  // still returns 0.
  ASSERT_EQ(fontindex_read("fontindex"), 0);
  const std::string messages = capture.text();
  EXPECT_THAT(messages, HasSubstr("FONTINDEX: INVALID FONT TYPE\n     15 : BOGUS x y"));
  EXPECT_THAT(messages, HasSubstr("INVALID FONT DEFINITION\n      9 : CONTOURFONT nolibnumber"));
  EXPECT_THAT(messages, HasSubstr("INVALID FONT DEFINITION\n     10 : TRUETYPE 7"));
  EXPECT_THAT(messages, HasSubstr("INVALID FONT SET DEFINITION\n     12 : FONTSET  both  tt"));
  EXPECT_THAT(messages, HasSubstr("INVALID FONT SET DEFINITION\n     13 : FONTSET  many"));
  EXPECT_THAT(messages, HasSubstr("INVALID FONT SET DEFINITION\n     14 : FONTSET  withvgk"));

  // The lookup rewrites its argument to the form the index keeps, upper case without spaces, so it
  // needs a variable and not a literal.
  std::string name = "Sans serif";
  const auto sans = fontidx_find(name);
  ASSERT_TRUE(sans);
  EXPECT_EQ(name, "SANSSERIF");
  EXPECT_EQ(sans->type, FontType::library);
  EXPECT_EQ(sans->number, 7);
  std::string seven = "7";
  EXPECT_EQ(fontidx_find(seven)->file, "lib.fnt");
  // A line with nothing but a number adds no font. TRUETYPE 12 numbers the font defined before it,
  // so tt has number 12 and is listed below under the name 12.
  std::string tt = "TT";
  EXPECT_EQ(fontidx_find(tt)->number, 12);

  std::string value, font = "sansserif";
  EXPECT_EQ(fontidx_font_attr(font, "NAME", value), 0);
  EXPECT_EQ(value, "Sans Serif");
  EXPECT_EQ(fontidx_font_attr(font, "PS-NAME", value), 0);
  EXPECT_EQ(value, "x y");
  // Asked for by font name, a variable must match in case; asked for by position, as in the next
  // check, it need not.
  EXPECT_EQ(fontidx_font_attr(font, "name", value), 2);
  EXPECT_EQ(fontidx_attr_at(2, "name", value), 0);  // newest first: stroke, tt, sans
  EXPECT_EQ(fontidx_font_at(1)->name, "12");
  EXPECT_FALSE(fontidx_font_at(3));

  EXPECT_EQ(fontidx_known("BOTH"), 0);
  EXPECT_EQ(fontidx_known("sansserif"), 1);  // taken as given
  EXPECT_EQ(fontidx_known("STROKE"), 0);

  // Member 0 carries the name of the set itself and the fonts count from 1, so SANSSERIF, the
  // second font of the set, is member 2.
  std::array<std::string, 1> both{"both"};
  ASSERT_EQ(fontidx_query(both), 0);
  EXPECT_EQ(fontidx_member_count(), 2);
  EXPECT_EQ(fontidx_set_member(0).font.name, "BOTH");
  EXPECT_EQ(fontidx_set_member(2).font.name, "SANSSERIF");
  std::array<std::string, 1> many{"many"};
  ASSERT_EQ(fontidx_query(many), 0);
  // The definition names nine fonts. It is reported as invalid, yet its first eight stay usable.
  EXPECT_EQ(fontidx_member_count(), 8);

  std::array<std::string, 1> one{"12"};
  ASSERT_EQ(fontidx_query(one), 0);
  EXPECT_EQ(fontidx_set_member(0).font.name, "");
  EXPECT_EQ(fontidx_set_member(3).font.name, "12");  // past the count: member 1
  EXPECT_EQ(fontidx_set_member(9).status, 1);
  // A query that fails, with 3 for the stroke font or 2 for an unknown name, leaves the earlier
  // selection in place.
  std::array<std::string, 2> bad{"tt", "stroke"};
  EXPECT_EQ(fontidx_query(bad), 3);
  std::array<std::string, 2> unknown{"tt", "nothing"};
  EXPECT_EQ(fontidx_query(unknown), 2);
  EXPECT_EQ(fontidx_set_member(1).font.name, "12");  // left as it was

  // Unlike a failed query, a failed read drops the selection, so asking for a member then gives
  // status 2.
  EXPECT_EQ(fontindex_read("missing"), 2);
  EXPECT_EQ(fontidx_set_member(1).status, 2);
}

/// A library file of `kind` with a directory of `numbers` (offsets 100 + number, size number).
std::string library(char kind, const std::vector<std::int32_t>& numbers) {
  std::string bytes = le16(static_cast<std::uint16_t>(kind));
  bytes += le16(1) + le32(0) + le16(0);     // an entry with bit 15 clear, 2 bytes after it
  // The offset counts from the start of the file: 2 bytes of kind, 8 for the first entry with its
  // two bytes, 6 for this one, so the directory starts at byte 16.
  bytes += le16(0x8002) + le32(2 + 8 + 6);  // tag 2, the last: the directory follows
  for (const auto n : numbers)
    bytes += le32(static_cast<std::uint32_t>(n)) + le32(static_cast<std::uint32_t>(100 + n)) +
             le16(static_cast<std::uint16_t>(n));
  // The end mark stands where the next font number would, after records of 10 bytes each.
  return bytes + le32(0xffffffff);
}

TEST(FontIndex, ScansLibraryDirectoriesIntoTheFontFileList) {
  const zor::test::TempWorkspace here;
  std::vector<std::int32_t> many;
  for (int n = 1; n <= 100; ++n)
    many.push_back(n);  // more than 64 entries: the whole directory is read
  write("a.fnt", library('S', many));
  write("bad.fnt", library('X', {1}));
  // A.FNT and a.fnt must come out as one file, named once in the list. The TrueType font has no
  // library directory to scan and gets no entry.
  write("fontindex",
        "CONTOURFONT two A.FNT 99\n"
        "CONTOURFONT one a.fnt 3\n"
        "CONTOURFONT three bad.fnt 1\n"
        "CONTOURFONT four none.fnt 1\n"
        "TRUETYPE tt x.ttf\n");
  ASSERT_EQ(fontindex_read("fontindex"), 0);
  // Created after the read, so that it holds the messages of the scan alone. They come newest
  // definition first, the order of the list as well.
  const MessageCapture capture;
  const auto list = fontidx_scan_files();
  EXPECT_THAT(capture.texts(), ElementsAre("FONTINDEX: UNABLE TO OPEN none.fnt",
                                           "FONTINDEX: INVALID FONT FILE bad.fnt"));
  const std::string names = std::string("none.fnt") + '\0' + "bad.fnt" + '\0' + "a.fnt" + '\0';
  // A count of 4 bytes, four entries of 16 bytes and 9 + 8 + 6 bytes of names ended by zeros make
  // 91 bytes.
  ASSERT_EQ(list.size(), 4 + 16 * 4 + names.size());
  std::string expected = le32(4);
  // An entry holds the font number, the offset of its file name among the names, a zero word, then
  // offset and size from the library directory and a last word. Names start at 0, 9 and 17. A font
  // whose file could not be used keeps its entry, with zeros for what the directory would have
  // given.
  expected += le32(1) + le16(0) + le16(0) + le32(0) + le16(0) + le16(0);  // four
  expected += le32(1) + le16(9) + le16(0) + le32(0) + le16(0) + le16(0);  // three
  expected += le32(3) + le16(17) + le16(0) + le32(103) + le16(3) + le16(4096);
  expected += le32(99) + le16(17) + le16(0) + le32(199) + le16(99) + le16(4096);
  expected += names;
  EXPECT_EQ(std::string(list.begin(), list.end()), expected);
  // A read replaces the whole index: the list of the fonts it held goes with them.
  write("fontindex", "TRUETYPE tt x.ttf\n");
  ASSERT_EQ(fontindex_read("fontindex"), 0);
  EXPECT_TRUE(fontidx_file_list().empty());
}

TEST(CodeSet, ReadsEntriesAndRanges) {
  const zor::test::TempWorkspace here;
  write("codeset",
        "41 1 65 65 A\n"
        "   8140-817E  2  1000  3000\n"
        "81FE-8201 3 1 2\n"
        "'ab' 4 7\n"
        "20 1 32\n");
  ASSERT_EQ(codeset_read("codeset"), 0);
  // The index outlives a single test, so a selection left by an earlier one would change which
  // glyph number is returned.
  fontidx_free();  // no font index, so no selection
  EXPECT_EQ(codeset_count(), 1u + 63 + 4 + 1 + 1);
  EXPECT_EQ(codeset_font_of(0x8140), 2);
  EXPECT_EQ(codeset_font_of(0x817E), 2);
  // 0x817E is 62 codes after 0x8140, and glyph numbers rise with the codes: 1000 + 62 = 1062.
  EXPECT_EQ(codeset_glyph_of(0x817E), 1062);  // nothing selected: the other glyph
  // A code without an entry answers font 1 and glyph 0.
  EXPECT_EQ(codeset_font_of(0x817F), 1);
  EXPECT_EQ(codeset_glyph_of(0x817F), 0);
  // The s suffix keeps the zero byte of 0x8200; a plain literal would end there.
  EXPECT_EQ(codeset_decode(std::vector<std::uint32_t>{0x81FF, 0x8200, 0x8201}),
            "\x81\xFF\x82\x00\x82\x01"s);
  EXPECT_THAT(codeset_encode("\x81\x40\x41\x42"), ElementsAre(0x8140, 0x41, 0x42));
  // 0x8180 is not listed, so the first byte stands alone and matching resumes at the second. Bytes
  // without an entry pass through as their own codes.
  EXPECT_THAT(codeset_encode("\x81\x80\x41"), ElementsAre(0x81, 0x80, 0x41));
  EXPECT_THAT(codeset_encode("xaby"), ElementsAre('x', 0x6162, 'y'));
  // In this direction a code without an entry, 0x1234, is left out.
  EXPECT_EQ(codeset_decode(std::vector<std::uint32_t>{0x8140, 0x1234, 0x41}), "\x81\x40\x41");
}

TEST(CodeSet, StopsAtTheFirstFaultKeepingWhatCameBefore) {
  const zor::test::TempWorkspace here;
  const struct {
    std::string line;
    int status;
  } cases[] = {
      {"8201-81FE 1 1", 7},   {"8100-8200 1 1", 8},
      {"814 1 1", 6},         {"0102030405 1 1", 6},
      {"81G0 1 1", 6},        {"FE-0101 1 1", 6},
      {"'abcde' 1 1", 5},     {"41 x 1", 3},
      {"41 1 x", 4},          {"41 1 1 x", 9},
      {"41 9 1", 103},        {"41 1", 0},
      {"'' 1 1", 102},        {"41 4294967297 1", 103},
      {"41 1 4294967296", 4}, {"41 1 1 -2147483649", 9},
  };
  for (const auto& c : cases) {
    // The tested line sits between two good ones: code 42 has to survive the fault, and 43 is
    // reached only when there is none.
    write("codeset", "42 1 66\n" + c.line + "\n43 1 67\n");
    EXPECT_EQ(codeset_read("codeset"), c.status) << c.line;
    EXPECT_EQ(codeset_font_of(0x42), 1);
    // The line "41 1" has no glyph number: it is no fault but adds no entry, so 42 and 43 make
    // two.
    EXPECT_EQ(codeset_count(), c.status == 0 ? 2u : 1u) << c.line;
  }
  EXPECT_EQ(codeset_read("missing"), 2);
}

TEST(CodeSet, TheSixteenThousandAndFirstEntryIsRefused) {
  const zor::test::TempWorkspace here;
  std::string text;
  for (int high = 0; high < 63; ++high)
    text += fmt::format("{:02X}00-{:02X}FF 1 1\n", high + 1, high + 1);  // 63 x 256 = 16128
  // One range may not span 257 codes, so the table is filled by many ranges of 256. Sixty-two of
  // them make 15872 entries, and the limit of 16000 falls inside the last range, whose codes
  // before the limit are kept.
  write("codeset", text);
  EXPECT_EQ(codeset_read("codeset"), 101);
  EXPECT_EQ(codeset_count(), codeset_capacity);
}

TEST(CodeSet, GlyphNumbersFollowTheMembersFontType) {
  const zor::test::TempWorkspace here;
  write("fontindex", "CONTOURFONT lib lib.fnt 5\nTRUETYPE tt a.ttf\n");
  write("codeset", "41 2 10 20\n42 3 11 21\n");
  ASSERT_EQ(fontindex_read("fontindex"), 0);
  ASSERT_EQ(codeset_read("codeset"), 0);
  std::array<std::string, 2> names{"lib", "tt"};
  ASSERT_EQ(fontidx_query(names), 0);
  // Code 41 belongs to member 2, the TrueType font, which takes the second glyph number of the
  // line; a library font takes the first.
  EXPECT_EQ(codeset_glyph_of(0x41), 20);
  EXPECT_EQ(codeset_glyph_of(0x42), 11);  // member 3 of two: member 1's type
}

}  // namespace
}  // namespace zor::fonts
