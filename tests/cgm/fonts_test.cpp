// The font configuration, the stroke-font names and the generated stroke-font files.
#include <filesystem>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cgm/control.h"
#include "cgm/fonts/font_names.h"
#include "cgm/fonts/stroke_fonts.h"
#include "harness/workspace.h"

namespace zor::cgm {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test runs that go on at the same time out of each other's
// files. An existing directory is accepted, and one can be left behind, because a failed ASSERT
// returns before the caller reaches its remove_all.
fs::path scratch_directory(std::string_view name) {
  auto directory = fs::path(testing::TempDir()) / fmt::format("cgm_{}_{}", name, ::getpid());
  fs::create_directories(directory);
  return directory;
}

TEST(FontConfiguration, EntriesMatchInFileOrder) {
  const auto directory = scratch_directory("config");
  const auto file = directory / "fonts.cfg";
  // Six lines, one for each form: a comment, a blank, then match, keyword, default and index
  // entries. The default stands before the index entry on purpose, so that the lookups below show
  // whether it cuts the search short.
  test::write_file(file,
                   "# names for the plotter\n"
                   "\n"
                   "match \"Helvetica\" \"*\" 1.0 0.9\n"
                   "keyword BOLD, ITALIC \"Times-BoldItalic\"\n"
                   "default \"Courier\"\n"
                   "index 3 \"Third\" 2 0.5\n");
  auto context = cgmtrn(CreateArguments{stderr}).context;
  ASSERT_EQ(cgm_read_fonts_cfg(*context, file.string()), Status::ok);
  // Fonts are numbered from 1, so "Helvetica" is font 1. "times-bold-italic" is there to be found
  // by its two keywords, written in the other case, and "whatever" can be found only by its index
  // 3.
  context->font_list = {"Helvetica", "times-bold-italic", "whatever", "other"};
  const auto helvetica = cgx_resolve_font(*context, 1);
  // The "*" as replacement keeps the name that was asked for, but in upper case. Of the two
  // numbers that follow, the first is the height factor and the second the width factor, hence 0.9
  // here.
  EXPECT_EQ(helvetica.name, "HELVETICA");
  EXPECT_EQ(helvetica.width_factor, 0.9F);
  EXPECT_EQ(cgx_resolve_font(*context, 2).name, "Times-BoldItalic");
  const auto third = cgx_resolve_font(*context, 3);
  // The default line comes earlier in the file, yet font 3 still gets its index entry: a default
  // answers only for a font that no other entry matches.
  EXPECT_EQ(third.name, "Third");
  EXPECT_EQ(third.height_factor, 2.0F);
  const auto other = cgx_resolve_font(*context, 4);
  EXPECT_EQ(other.name, "Courier");
  // The default line gives no numbers, and a factor left out counts as 1.
  EXPECT_EQ(other.height_factor, 1.0F);

  // A context that has read no configuration still resolves to a fixed name rather than failing.
  auto plain = cgmtrn(CreateArguments{stderr}).context;
  plain->font_list = {"Anything"};
  EXPECT_EQ(cgx_resolve_font(*plain, 1).name, "DefaultFont");
  fs::remove_all(directory);
}

TEST(FontConfiguration, FaultsOfTheFile) {
  const auto directory = scratch_directory("faults");
  const auto file = directory / "bad.cfg";
  // The first line is valid, so the reported line number 2 shows that lines are counted from 1 and
  // that the fault is placed where it occurs.
  test::write_file(file, "index 1 \"One\"\nbogus \"Two\"\n");
  auto context = cgmtrn(CreateArguments{stderr}).context;
  // The syntax message goes to standard output, although the context was created with stderr. The
  // capture ends before the missing file is tried, so only the status is checked for that one.
  testing::internal::CaptureStdout();
  EXPECT_EQ(cgm_read_fonts_cfg(*context, file.string()), Status::bad_font_configuration);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            fmt::format("Syntax error in font configuration file {} at line 2\n", file.string()));
  EXPECT_EQ(cgm_read_fonts_cfg(*context, (directory / "missing.cfg").string()),
            Status::font_configuration_missing);
  // A line of no form: no keywords, or a size factor that is not a finite number.
  for (const char* line :
       {"keyword \"NoKeywords\"\n", "index 3 \"Third\" nan 0.5\n", "index 3 \"Third\" 2 inf\n",
        "default \"Courier\" -inf 1\n", "default \"Courier\" 1 1e999\n"}) {
    // Each faulty line is alone in the file, so no other line can cause the status. The value
    // 1e999 is written as an ordinary number but is beyond the range of a double.
    test::write_file(file, line);
    EXPECT_EQ(cgm_read_fonts_cfg(*context, file.string()), Status::bad_font_configuration) << line;
  }
  fs::remove_all(directory);
}

TEST(StrokeFonts, NamesSelectTheirFiles) {
  // Both "/" and ":" are accepted between the family and the style.
  EXPECT_EQ(cgx_stroke_font_file_name("HERSHEY/SIMPLEX_ROMAN"), "mdl03.fnt");
  EXPECT_EQ(cgx_stroke_font_file_name("HERSHEY:COMPLEX_ITALIC"), "mdl09.fnt");
  EXPECT_EQ(cgx_stroke_font_file_name("NCAR"), "mdl00.fnt");
  EXPECT_EQ(cgx_stroke_font_file_name("HELVETICA"), "mdl03.fnt");
}

TEST(StrokeFonts, TheGeneratedSimplexRomanHoldsTogether) {
  StrokeFont font;
  // An ASSERT, because the lines below index into tables that are filled only by a successful
  // load.
  ASSERT_EQ(cgx_load_stroke_font(font, std::string(CGM_FONT_DIRECTORY) + "/mdl03.fnt"), Status::ok);
  EXPECT_EQ(font.first, 32);
  EXPECT_GE(font.last, 126);
  EXPECT_EQ(font.base, 0);
  EXPECT_GT(font.cap, font.base);
  // "H" is two uprights and a bar, "o" one closed stroke; the blank draws nothing.
  EXPECT_EQ(font.glyphs['H' - font.first].count, 3);
  EXPECT_EQ(font.glyphs['o' - font.first].count, 1);
  EXPECT_EQ(font.glyphs[' ' - font.first].count, 0);
  // Two steps of indirection: a glyph gives its first stroke, and a stroke gives its first point.
  // Adding 2 picks the third stroke of "H", the bar, whose two points must share their y value to
  // be horizontal.
  const auto bar = font.strokes[static_cast<std::size_t>(font.glyphs['H' - font.first].first) + 2];
  EXPECT_EQ(bar.count, 2);
  EXPECT_EQ(font.points[static_cast<std::size_t>(bar.first)][1],
            font.points[static_cast<std::size_t>(bar.first) + 1][1]);
}

TEST(StrokeFonts, ADamagedFileIsRefused) {
  const auto directory = scratch_directory("damaged");
  const auto bytes = test::read_file(fs::path(CGM_FONT_DIRECTORY) / "mdl03.fnt");
  // The file holds 16-bit words, high byte first. The casts to unsigned char matter where char is
  // signed: the bytes 0x01 0x90 must give 400, while a sign-extended 0x90 would set all the upper
  // bits.
  auto word_at = [&](std::size_t index) {
    return static_cast<std::int16_t>((static_cast<unsigned char>(bytes[2 * index]) << 8) |
                                     static_cast<unsigned char>(bytes[2 * index + 1]));
  };
  const int code_count = word_at(1) - word_at(0) + 1;
  const auto characters = static_cast<std::size_t>(code_count);
  // Ten header words come first, then four words for each character. A font with codes 32 to 126
  // has 95 characters, which would put the stroke count at word 390.
  const std::size_t stroke_count_at = 10 + 2 * characters + 2 * characters;
  // Every variant starts from the intact bytes, so exactly one word differs. All of them share one
  // path, so a variant must be loaded before the next is written.
  const auto write_variant = [&](std::size_t word, std::int16_t value) {
    auto changed = bytes;
    changed[2 * word] = static_cast<char>((value >> 8) & 0xFF);
    changed[2 * word + 1] = static_cast<char>(value & 0xFF);
    const auto path = directory / "variant.fnt";
    test::write_file(path, changed);
    return path.string();
  };
  StrokeFont font;
  // The first point of the first stroke beyond the points.
  EXPECT_EQ(cgx_load_stroke_font(font, write_variant(stroke_count_at + 2, 32000)),
            Status::font_file_damaged);
  // Cap height on the base line.
  EXPECT_EQ(cgx_load_stroke_font(font, write_variant(6, 0)), Status::font_file_damaged);
  // Last code before the first.
  EXPECT_EQ(cgx_load_stroke_font(font, write_variant(1, 10)), Status::font_file_damaged);
  // One code where the file holds many: the words after the points were never meant so.
  EXPECT_EQ(cgx_load_stroke_font(font, write_variant(0, word_at(1))), Status::font_file_damaged);
  // One whole extra word, so the file keeps an even length and is refused for the surplus itself.
  test::write_file(directory / "long.fnt", bytes + std::string(2, '\0'));
  EXPECT_EQ(cgx_load_stroke_font(font, (directory / "long.fnt").string()),
            Status::font_file_damaged);
  test::write_file(directory / "short.fnt", bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(cgx_load_stroke_font(font, (directory / "short.fnt").string()),
            Status::font_file_damaged);
  // A file that does not exist has its own status, distinct from a damaged one.
  EXPECT_EQ(cgx_load_stroke_font(font, (directory / "none.fnt").string()),
            Status::font_files_missing);
  fs::remove_all(directory);
}

TEST(StrokeFonts, FourSlotsReplaceTheLeastRecentlyUsed) {
  auto context = cgmtrn(CreateArguments{stderr}).context;
  context->font_directory = CGM_FONT_DIRECTORY;
  const std::vector<std::string> names{"HERSHEY:SIMPLEX_ROMAN", "HERSHEY:SIMPLEX_GREEK",
                                       "HERSHEY:SIMPLEX_SCRIPT", "HERSHEY:COMPLEX_ROMAN",
                                       "HERSHEY:COMPLEX_GREEK"};
  // Each name is selected once, so age and recency agree: the first four fill slots 0 to 3, and
  // the fifth replaces slot 0.
  for (const auto& name : names)
    ASSERT_EQ(cgx_select_stroke_font(*context, name), Status::ok);
  // The fifth font took the slot of the first.
  EXPECT_EQ(context->current_font, 0);
  EXPECT_THAT(context->stroke_fonts[0]->path, testing::EndsWith("mdl07.fnt"));
  // An unknown name falls back to simplex roman.
  ASSERT_EQ(cgx_select_stroke_font(*context, "HELVETICA"), Status::ok);
  // Simplex roman lost its slot to the fifth font, so it has to be loaded again. The slot is
  // looked up through current_font, which leaves its number open.
  EXPECT_THAT(context->stroke_fonts[static_cast<std::size_t>(context->current_font)]->path,
              testing::EndsWith("mdl03.fnt"));

  const auto empty = scratch_directory("empty");
  // A fresh context is needed, since the first one already holds simplex roman in a slot.
  auto bare = cgmtrn(CreateArguments{stderr}).context;
  bare->font_directory = empty.string();
  EXPECT_EQ(cgx_select_stroke_font(*bare, "HERSHEY/SIMPLEX_ROMAN"), Status::font_files_missing);
  fs::remove_all(empty);
}

}  // namespace
}  // namespace zor::cgm
