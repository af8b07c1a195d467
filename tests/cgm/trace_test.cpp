// Plays the fixtures of write_cgm.py through cgmtrace and compares the workstation calls with
// traces worked out by hand from the fixtures' elements.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

class CgmTrace : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    directory_ = fs::path(testing::TempDir()) / fmt::format("cgm_fixtures_{}", ::getpid());
    const Outcome made =
        run_program({source_path("tests/cgm/write_cgm.py").string(), directory_.string()});
    ASSERT_EQ(made.status, 0) << made;
  }
  static void TearDownTestSuite() { fs::remove_all(directory_); }

  static std::string path(std::string_view name) { return (directory_ / name).string(); }

  static std::string trace(std::string_view name, std::vector<std::string> options = {}) {
    std::vector<std::string> command{"cgmtrace", path(name)};
    command.insert(command.end(), options.begin(), options.end());
    const Outcome run = run_program(command);
    EXPECT_EQ(run.status, 0) << run;
    return run.out;
  }

  static inline fs::path directory_;
};

constexpr std::string_view start = "create 0\nworkstation 0\n";
constexpr std::string_view finish = "release_font_names 0\n";

std::string detected(std::string_view extension) {
  const int encoding = extension == "cgb" ? 1 : extension == "cgc" ? 2 : 3;
  return fmt::format("detect {} 0\n", encoding);
}

const std::vector<std::string> encodings{"cgb", "cgc", "cgt"};

// The fixtures' line from (0, 0) to (100, 50) in colour 2, element `count`. The VDC extent
// (0, 0)-(100, 50) fills the width of the unit square, anchored at the bottom, so the line ends
// at (1, 0.5). Colour 2 of the standard table is red and the auxiliary colour 1 white, each told
// when first used; the nominal width is 1.024 workstation units of 1024 times the mean scale
// (1 + 0.5) / 2 of the device window, 0.00075.
std::string drawn_line(int count) {
  return fmt::format(
      "19 clear type 1 background (0, 0, 0) at_begin 1 mode 2\n20 notice {0} 1 1 2\n"
      "14 colour 2 mode 1 (1, 0, 0)\n14 colour 1 mode 1 (1, 1, 1)\n"
      "25 polyline colour 2 width 0.00075 n 2 (0, 0) (1, 0.5)\n20 notice {0} 2 1 2\n",
      count);
}

// The end of a picture that drew nothing, as the page's workstation hears it.
std::string picture_end(int count) {
  return fmt::format("19 clear type 1 background (0, 0, 0) at_begin 0 mode 2\n20 notice {} 2 0 1\n",
                     count);
}

// The bytes that pairs of hexadecimal digits stand for.
std::string hex_bytes(std::string_view digits) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(std::string(digits.substr(i, 2)), nullptr, 16)));
  return bytes;
}

TEST_F(CgmTrace, OnePictureGivesTheSameCallsInEveryEncoding) {
  for (const auto& extension : encodings) {
    SCOPED_TRACE(extension);
    EXPECT_EQ(trace("one." + extension),
              std::string(start) + detected(extension) +
                  "70 name 1 \"T\"\n68 metafile 1 1\n70 name 3 \"P\"\nopen 0\n"
                  "69 picture 6 0 0 100 50\n20 notice 5 1 0 1\n16 modes 0 1 1 1\n" +
                  drawn_line(7) + picture_end(8) + "play 0\n" + std::string(finish));
  }
}

TEST_F(CgmTrace, APictureThatDrawsReportsNothing) {
  // The line is read whole (no extra-data warning) and the picture has a primitive.
  const auto lines = trace("one.cgb", {"--reports"});
  EXPECT_THAT(lines, Not(HasSubstr("78 report")));
}

TEST_F(CgmTrace, PicturesPlayInTheOrderAsked) {
  const std::string first = "69 picture 6 0 0 100 50\n20 notice 5 1 0 1\n16 modes 0 1 1 1\n" +
                            drawn_line(7) + picture_end(8);
  const std::string second = "69 picture 6 0 0 100 50\n20 notice 11 1 0 1\n16 modes 0 1 1 1\n" +
                             drawn_line(13) + picture_end(14);
  const std::string opened = "70 name 1 \"T\"\n68 metafile 1 1\n70 name 3 \"first\"\nopen 0\n";
  for (const auto& extension : encodings) {
    SCOPED_TRACE(extension);
    const auto head = std::string(start) + detected(extension) + opened;
    const auto end = "play 0\n" + std::string(finish);
    EXPECT_EQ(trace("two." + extension),
              fmt::format("{}{}70 name 3 \"second\"\n{}{}", head, first, second, end));
    EXPECT_EQ(trace("two." + extension, {"--play", "2,1"}),
              fmt::format("{}70 name 3 \"second\"\n{}70 name 3 \"first\"\n{}{}", head, second,
                          first, end));
  }
}

TEST_F(CgmTrace, TheDirectoryListsPicturesAsFarAsItsCellsHoldThem) {
  const auto whole = trace("two.cgb", {"--directory", "5000"});
  EXPECT_THAT(whole, HasSubstr("open 0\n70 name 3 \"first\"\n70 name 3 \"second\"\n"
                               "picture 1 \"first\"\npicture 2 \"second\"\ndirectory 2 0\n"));
  // 1030 cells leave room for one entry of the longest name only.
  EXPECT_THAT(trace("two.cgb", {"--directory", "1030"}),
              HasSubstr("picture 1 \"first\"\ndirectory 1 0\n"));
  EXPECT_THAT(trace("no_pictures.cgt", {"--directory", "5000"}), HasSubstr("directory 1 -43\n"));
}

TEST_F(CgmTrace, SegmentsAreBracketedOnce) {
  // END SEGMENT before any segment and the nested BEGIN SEGMENT are ignored; the body's state
  // comes back with the matching END SEGMENT, so END PICTURE closes the picture. The segment sets
  // the picture up (its clear and the auxiliary colour of the attributes it applies).
  for (const auto& extension : encodings) {
    SCOPED_TRACE(extension);
    const auto lines = trace("segments." + extension, {"--reports"});
    EXPECT_THAT(lines, HasSubstr("20 notice 5 1 0 1\n16 modes 0 1 1 1\n16 modes 0 1 1 1\n"
                                 "19 clear type 1 background (0, 0, 0) at_begin 1 mode 2\n"
                                 "14 colour 1 mode 1 (1, 1, 1)\n" +
                                 picture_end(11)));
    EXPECT_THAT(lines, Not(HasSubstr("report -34")));
    EXPECT_THAT(lines, Not(HasSubstr("report -37")));
  }
}

TEST_F(CgmTrace, DescriptorOutcomes) {
  struct Case {
    std::string file;
    std::vector<std::string> options;
    std::string expected;
  };
  const std::vector<Case> cases{
      // Version 4 is refused; without METAFILE VERSION the first BEGIN PICTURE refuses.
      {"version_4.cgb", {}, "70 name 1 \"T\"\nopen -4\nplay -4\n"},
      {"no_version.cgt", {}, "70 name 1 \"T\"\nopen -4\nplay -4\n"},
      {"no_pictures.cgc", {}, "68 metafile 1 1\nopen 0\nplay -43\n"},
      {"huge_pattern.cgt", {"--reports"}, "78 report -51 class 5 id 32 offset 48 element 5\n"},
      // Seeking a third picture of two meets the end of the metafile.
      {"two.cgt", {"--play", "3"}, "open 0\nplay -22\n"},
      // A degenerate VDC extent ends the play before anything of the picture is told.
      {"bad_extent.cgt", {}, "70 name 3 \"P\"\nopen 0\nplay -29\n"},
      // Widths outside 1 to 32 are refused and METAFILE VERSION is still read in 16 bits.
      {"integer_precision.cgb",
       {"--reports"},
       "78 report -51 class 1 id 4 offset 8 element 3\n"
       "78 report -51 class 1 id 4 offset 12 element 4\n68 metafile 1 2\nopen 0\n"},
      {"colour_precision.cgc",
       {"--reports"},
       "report -51 class 1 id 7 offset 10 element 3\n"
       "68 metafile 9 9\n"},
      {"colour_precision.cgb",
       {"--reports"},
       "report -51 class 1 id 7 offset 8 element 3\n"
       "68 metafile 9 9\n"},
      // Green's extent 0 to 0 is refused; MAXIMUM COLOUR INDEX after it is read.
      {"colour_extent.cgb",
       {"--reports"},
       "report -51 class 1 id 10 offset 8 element 3\n"
       "68 metafile 9 20\nopen 0\n"},
      // The replacement refuses POLYLINE and takes VDC EXTENT as every picture's default.
      {"defaults.cgb",
       {"--reports"},
       "report -27 class 4 id 1 offset 10 element 3\n"
       "69 picture 6 0 0 10 10\n70 name 3 \"P\"\nopen 0\n"},
      {"defaults.cgt",
       {},
       "69 picture 6 0 0 10 10\n70 name 3 \"P\"\nopen 0\n"
       "20 notice 5 1 0 1\n16 modes 0 1 1 1\n" +
           picture_end(6) + "play 0\n"},
      {"background.cgb",
       {},
       "open 0\n69 picture 7 0.247059 0 0.0823529\n69 picture 6 0 0 100 50\n"
       "20 notice 6 1 0 1\n16 modes 0 1 1 1\n14 colour 0 mode 1 (0.247059, 0, 0.0823529)\n"
       "19 clear type 1 background "
       "(0.247059, 0, 0.0823529) at_begin 0 mode 2\n"},
      // In the character encoding colour components have six bits: 63 is the whole range.
      {"background.cgc", {}, "69 picture 7 1 0 0.333333\n"},
      {"tilde.cgc", {}, "70 name 1 \"~\\xC8\"\n68 metafile 1 1\nopen 0\n"},
      // VDC integers of 32 bits from the defaults on; one value is too few for a filter.
      {"vdc_precision.cgb",
       {"--reports"},
       "open 0\n69 picture 6 0 0 100000 50000\n20 notice 6 1 0 1\n16 modes 0 1 1 1\n"
       "78 report -35 class 8 id 2 offset 38 element 7\n"},
      // CLIP RECTANGLE belongs to the picture body, not its description.
      {"controls.cgt",
       {"--reports"},
       "open 0\n78 report -34 class 3 id 5 offset 36 element 4\n"
       "69 picture 6 0 0 100 50\n"},
      {"no_terminator.cgc", {}, "detect 2 0\nopen -21\n"},
      {"long_token.cgt", {}, "70 name 1 \"T\"\nopen -21\n"},
      {"precisions.cgt",
       {"--reports"},
       "68 metafile 4 -2147483647 2147483647\n68 metafile 6 -2147483647 2147483647\n"
       "68 metafile 8 127\n68 metafile 8 -128 127\n68 metafile 9 9\nopen 0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_THAT(trace(c.file, c.options), HasSubstr(c.expected));
  }
}

TEST_F(CgmTrace, UnreadDataAndTheElementTrace) {
  // Elements at 0, 4, 10, 16, 28, 32, 42 and 44 with 2, 4, 3, 10, 2, 8, 0 and 0 parameter bytes.
  EXPECT_EQ(trace("extra_data.cgb", {"--reports", "--trace"}),
            std::string(start) + detected("cgb") +
                "cgxtrn: class,opcode,offset,length 0 1 0 2\n70 name 1 \"T\"\n"
                "cgxtrn: class,opcode,offset,length 1 1 4 4\n68 metafile 1 1\n"
                "78 report -37 class 1 id 1 offset 4 element 2\n"
                "cgxtrn: class,opcode,offset,length 1 1 10 3\n68 metafile 1 1\n"
                "cgxtrn: class,opcode,offset,length 1 11 16 10\n"
                "cgxtrn: class,opcode,offset,length 0 3 28 2\n70 name 3 \"P\"\nopen 0\n"
                "cgxtrn: class,opcode,offset,length 2 6 32 8\n69 picture 6 0 0 100 50\n"
                "cgxtrn: class,opcode,offset,length 0 4 42 0\n20 notice 7 1 0 1\n"
                "16 modes 0 1 1 1\ncgxtrn: class,opcode,offset,length 3 7 44 0\n"
                "78 report -2 class 3 id 7 offset 44 element 8\nplay -2\n" +
                std::string(finish));
}

TEST_F(CgmTrace, EscapesChangeHowPicturesAreCleared) {
  // Escape -301 stops the clearing at the begin of pictures for the rest of the metafile; -302
  // with four numbers marks a rectangle for the one picture.
  for (const auto& extension : encodings) {
    SCOPED_TRACE(extension);
    const Outcome run = run_program({"cgmtrace", path("escapes." + extension)});
    EXPECT_THAT(run.out, HasSubstr("at_begin 0 mode 1\n20 notice 9 2 0 1\n"));
    EXPECT_THAT(run.out, HasSubstr("at_begin 0 mode 0\n20 notice 13 2 0 1\n"));
    EXPECT_EQ(run.err, "CGM Message: hello\nAction Required. Hit Return to Continue.");
  }
}

TEST_F(CgmTrace, ColourTablesReachTheWorkstation) {
  // With 256 device colours every entry is told under its own index; components of 63 are a
  // quarter of the range 0 to 255, and the whole of the character encoding's range 0 to 63.
  const std::string quarter =
      "14 colour 2 mode 1 (0.247059, 0, 0)\n14 colour 3 mode 1 (0, 0.247059, 0)\n";
  EXPECT_THAT(trace("colour_table.cgb"), HasSubstr("16 modes 0 1 1 1\n" + quarter + "19 clear"));
  EXPECT_THAT(trace("colour_table.cgt"), HasSubstr("16 modes 0 1 1 1\n" + quarter + "19 clear"));
  EXPECT_THAT(trace("colour_table.cgc"),
              HasSubstr("14 colour 2 mode 1 (1, 0, 0)\n14 colour 3 mode 1 (0, 1, 0)\n"));
  // Indexes 60000 and -5 name no device colour: refused, nothing told.
  const auto refused = trace("colour_index.cgt", {"--reports"});
  EXPECT_THAT(refused,
              HasSubstr("16 modes 0 1 1 1\n78 report -51 class 5 id 34 offset 48 element 5\n"
                        "78 report -51 class 5 id 34 offset 72 element 6\n19 clear"));
}

TEST_F(CgmTrace, PatternAndAspectSourceFlagFaults) {
  // Pattern sizes 0 by 2, -1 by 2 and 16384 by 16384 are refused, five cells for four overflow,
  // four cells and one of four are taken; five flag values leave a pair half, type 512 stops.
  EXPECT_THAT(trace("attributes.cgb", {"--reports"}),
              HasSubstr("16 modes 0 1 1 1\n"
                        "78 report -51 class 5 id 32 offset 24 element 6\n"
                        "78 report -51 class 5 id 32 offset 36 element 7\n"
                        "78 report -51 class 5 id 32 offset 48 element 8\n"
                        "78 report -21 class 5 id 32 offset 60 element 9\n"
                        "78 report -35 class 5 id 35 offset 102 element 12\n"
                        "78 report -9 class 5 id 35 offset 114 element 13\nplay -9\n"));
}

// The trace without what differs by encoding: file offsets, the detected encoding, and the
// precision elements, which hold bit widths in binary and value ranges in clear text.
std::string comparable(const std::string& trace) {
  std::istringstream lines(trace);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("detect") || line.starts_with("68 metafile 4 ") ||
        line.starts_with("68 metafile 7 "))
      continue;
    if (const auto at = line.find(" offset "); at != std::string::npos)
      line.erase(at, line.find(" element") - at);
    out += line + "\n";
  }
  return out;
}

TEST_F(CgmTrace, AnOutsideWritersEncodingsAgree) {
  // A two-page plot written by plotutils in binary and in clear text, version 1.
  const Outcome first =
      run_program({"graph", "-T", "meta"}, RunOptions{.input = "0 0\n1 1\n2 0\n"});
  if (first.status != 0) GTEST_SKIP() << "plotutils is not installed";
  const Outcome second = run_program({"graph", "-T", "meta"}, RunOptions{.input = "0 1\n1 0\n"});
  write_file(path("a.meta"), first.out);
  write_file(path("b.meta"), second.out);
  for (const auto* encoding : {"binary", "clear_text"}) {
    const Outcome plot =
        run_program({"env", "CGM_MAX_VERSION=1", fmt::format("CGM_ENCODING={}", encoding), "plot",
                     "-T", "cgm", path("a.meta"), path("b.meta")});
    ASSERT_EQ(plot.status, 0) << plot;
    write_file(path(fmt::format("plot.{}", encoding)), plot.out);
  }
  const auto binary = trace("plot.binary", {"--reports"});
  EXPECT_EQ(comparable(binary), comparable(trace("plot.clear_text", {"--reports"})));
  EXPECT_THAT(binary, HasSubstr("70 name 3 \"picture_1\"\n"));
  EXPECT_THAT(binary, HasSubstr("70 name 3 \"picture_2\"\n"));
  EXPECT_THAT(binary, HasSubstr("play 0\n"));
  EXPECT_THAT(trace("plot.clear_text", {"--directory", "5000"}),
              HasSubstr("picture 1 \"picture_1\"\npicture 2 \"picture_2\"\ndirectory 2 0\n"));
  const auto reversed = trace("plot.binary", {"--play", "2,1"});
  EXPECT_LT(reversed.find("\"picture_2\"\n69"), reversed.find("\"picture_1\"\n69"));
}

TEST_F(CgmTrace, LongNamesKeepTheirStartAndTheRestIsSkipped) {
  for (const auto& extension : encodings) {
    SCOPED_TRACE(extension);
    EXPECT_THAT(trace("long_name." + extension),
                HasSubstr(fmt::format("70 name 3 \"{}{}\"\nopen 0\n69 picture 6 0 0 100 50\n",
                                      std::string(1000, 'N'), std::string(23, 'M'))));
  }
}

TEST_F(CgmTrace, FontListKeepsItsFirstNames) {
  std::string names;
  for (int k = 1; k <= 128; ++k)
    names += fmt::format(" \"F{}\"", k);
  for (const auto& extension : encodings) {
    SCOPED_TRACE(extension);
    EXPECT_THAT(trace("font_list." + extension), HasSubstr("68 metafile 13" + names + "\n"));
    EXPECT_THAT(
        trace("long_font." + extension),
        HasSubstr("68 metafile 13 \"" + std::string(256, 'A') + "\" \"HERSHEY/SIMPLEX_ROMAN\"\n"));
  }
}

TEST_F(CgmTrace, DetectionDecidesFromTheFirstSignificantBytes) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  const std::vector<Case> cases{
      {" \r\n\t\n  BEGMF 'T';", "detect 3 0\n"},
      {"0 \x1b\\", "detect 2 0\n"},
      {std::string("\0 ", 2), "detect 1 0\n"},
      {std::string("\0\0\0\x22", 4), "detect 1 0\n"},
      {"XBEGMF;", "detect 0 -33\n"},
      {std::string(300, ' ') + "BEGMF;", "detect 0 -33\n"},
      {"", "detect 0 -7\n"},
  };
  const auto file = path("detect.cgm");
  for (const auto& c : cases) {
    write_file(file, c.bytes);
    EXPECT_THAT(trace("detect.cgm"), HasSubstr(c.expected)) << testing::PrintToString(c.bytes);
  }
  EXPECT_THAT(trace("missing.cgm"), HasSubstr("detect 0 -30\n"));
}

TEST_F(CgmTrace, FixedRecordsOfACharacterFileLoseTheirTerminators) {
  // The character form of "one" cut into records of 8 characters with CR LF after each: the
  // interpreter sees the same elements.
  const auto bytes = read_file(path("one.cgc"));
  std::string records;
  for (std::size_t at = 0; at < bytes.size(); at += 8) {
    auto record = bytes.substr(at, 8);
    record.resize(8, '\0');
    records += record + "\r\n";
  }
  write_file(path("records.cgc"), records);
  EXPECT_EQ(trace("records.cgc"), trace("one.cgc"));
}

TEST_F(CgmTrace, EveryCutOfAFixtureEndsWithAStatusOfTheTable) {
  const std::set<int> known{0,   -2,  -3,  -4,  -6,  -7,  -12, -13, -16, -18, -19, -21,
                            -22, -24, -25, -29, -33, -34, -35, -36, -41, -43, -51, -67};
  for (const auto& name : {"two.cgb", "two.cgc", "two.cgt", "long_name.cgb"}) {
    const auto bytes = read_file(path(name));
    const auto step = std::max<std::size_t>(1, bytes.size() / 120);
    for (std::size_t length = 0; length < bytes.size(); length += step) {
      write_file(path("cut"), bytes.substr(0, length));
      std::istringstream lines(trace("cut"));
      std::string operation;
      int status = 0;
      while (lines >> operation) {
        if (operation == "open" || operation == "play" || operation == "detect") {
          if (operation == "detect") lines >> status;
          lines >> status;
          EXPECT_TRUE(known.contains(status)) << name << " cut at " << length << ": " << status;
        }
        lines.ignore(1 << 20, '\n');
      }
    }
  }
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// The lines of one slot, each cut after its first `width` characters.
std::vector<std::string> slot_lines(const std::string& trace, std::string_view slot,
                                    std::size_t width = std::string::npos) {
  std::vector<std::string> lines;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(slot)) lines.push_back(line.substr(0, width));
  return lines;
}

TEST_F(CgmTrace, ThePictureAfterOneThatAnElementStoppedIsFound) {
  // Pictures "A" and "B" of (0,0)-(100,50), each with one line; in A an element that no handler
  // takes follows the line, with two parameter bytes that read as END METAFILE, or as a NO-OP of
  // one byte that ends where the next element's coordinates would start a BEGIN PICTURE.
  const std::string binary =
      "00220154102200010062014120c8000000000064003200804028000000000064003230e20040402800000000"
      "0064003200a00062014220c8000000000064003200804028000000000064003200a00040";
  std::string no_op = hex_bytes(binary);
  no_op[37] = '\x01';
  const std::string character = "0 \x1b\\\x1bXT\x1b\\1 A";
  const auto character_picture = [](const std::string& name, std::string_view rest) {
    return "0\"\x1bX" + name + "\x1b\\2%@@cDaR0# @@cDaR" + std::string(rest) + "0$";
  };
  const std::string text_picture =
      "BEGPIC '{}'; VDCEXT 0 0 100 50; BEGPICBODY; LINE 0 0 100 50; {}ENDPIC;\n";
  struct Case {
    std::string file;
    std::string bytes;
    std::string stop;
  };
  const Case cases[] = {
      {"stop.cgb", hex_bytes(binary), "78 report -2 class 3 id 7 offset 34 element 7\n"},
      {"stop_no_op.cgb", no_op, "78 report -2 class 3 id 7 offset 34 element 7\n"},
      {"stop.cgc", character + character_picture("A", "3&@A") + character_picture("B", "") + "0!",
       "78 report -2 class 3 id 7 offset 34 element 7\n"},
      {"stop.cgt",
       "BEGMF 'T'; MFVERSION 1;\n" + fmt::format(fmt::runtime(text_picture), "A", "BOGUS 1 2; ") +
           fmt::format(fmt::runtime(text_picture), "B", "") + "ENDMF;\n",
       "78 report -2 "},
  };
  const std::string line = "25 polyline colour 1 width 0.00075 n 2 (0, 0) (1, 0.5)\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_file(path(c.file), c.bytes);
    for (const auto& order : {std::vector<std::string>{"--reports"},
                              std::vector<std::string>{"--reports", "--play", "1,2"}}) {
      SCOPED_TRACE(order.size());
      const auto lines = trace(c.file, order);
      EXPECT_THAT(slot_lines(lines, "70 name 3"),
                  testing::ElementsAre("70 name 3 \"A\"", "70 name 3 \"B\""));
      EXPECT_EQ(slot_lines(lines, "25").size(), 2U);
      EXPECT_THAT(lines, HasSubstr(line + "20 notice 6 2 1 2\n" + c.stop));
      EXPECT_EQ(slot_lines(lines, "78").size(), 1U);
      EXPECT_THAT(lines, HasSubstr("\nplay 0\nstopped -2\n"));
    }
  }
}

TEST_F(CgmTrace, ACurveThatLandsOnOneDevicePointIsDrawnAsThatPoint) {
  // The extent (0,0)-(484916000,1) is a line on the device, and its tolerance there is 0: each
  // curve of distinct VDC points lands on its centre, (0, 0), and is drawn as a line of no length
  // there, in the fill's colours, the edge's or the line's.
  const std::string character =
      hex_bytes("3020312041302232254040eeeeeeeeee4461302334254040634d4d4d4d");
  const std::string text_head =
      "BEGMF 'T'; MFVERSION 1; BEGPIC 'P'; VDCEXT 0 0 484916000 1; BEGPICBODY; LINECOLR 4; "
      "FILLCOLR 2; EDGECOLR 3; ";
  struct Case {
    std::string file;
    std::string bytes;
    std::vector<std::string> points;
  };
  const auto at = [](int colour) {
    return fmt::format("25 polyline colour {} width 0 n 2 (0, 0) (0, 0)", colour);
  };
  const Case cases[] = {
      {"point.cgc", character, {at(1)}},
      {"point_arc.cgt", text_head + "ELLIPARC 0 0 3 1 1 3 1 0 0 1; ENDPIC; ENDMF;", {at(4)}},
      {"point_edged.cgt",
       text_head + "INTSTYLE SOLID; EDGEVIS ON; ELLIPSE 0 0 3 1 1 3; ENDPIC; ENDMF;",
       {at(2), at(3)}},
      {"point_empty.cgt",
       text_head + "INTSTYLE EMPTY; EDGEVIS ON; ELLIPARCCLOSE 0 0 3 1 1 3 1 0 0 1 PIE; ENDPIC; "
                   "ENDMF;",
       {at(3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_file(path(c.file), c.bytes);
    const auto lines = trace(c.file, {"--trace"});
    EXPECT_EQ(slot_lines(lines, "25"), c.points);
    EXPECT_TRUE(slot_lines(lines, "23").empty());
  }
  EXPECT_THAT(trace("point.cgc", {"--trace"}), HasSubstr("cgxtrn: class,opcode,offset 4 17 20\n"));
}

TEST_F(CgmTrace, AColourTablePastTheDeviceColoursKeepsThePictureDrawing) {
  // 254 and 255 are told; 256 and 257 cannot be, which the table reports once. The line in 255
  // is drawn, the one in 257 is refused for its colour alone, the one in 2 is drawn.
  const auto lines = trace("colour_table_end.cgt", {"--reports"});
  EXPECT_THAT(slot_lines(lines, "78"),
              testing::ElementsAre(testing::StartsWith("78 report -51 class 5 id 34 "),
                                   testing::StartsWith("78 report -51 class 4 id 1 ")));
  EXPECT_THAT(slot_lines(lines, "25"),
              testing::ElementsAre("25 polyline colour 255 width 0.00075 n 2 (0, 0) (1, 0.5)",
                                   "25 polyline colour 2 width 0.00075 n 2 (0, 0) (0.1, 0.1)"));
  EXPECT_THAT(lines, Not(HasSubstr("14 colour 256 ")));
  EXPECT_THAT(lines, Not(HasSubstr("14 colour 257 ")));
  EXPECT_THAT(lines, HasSubstr("\nplay 0\n"));
}

TEST_F(CgmTrace, ASegmentSetsThePictureUpBeforeItsPrimitives) {
  // The picture is cleared and its widths known before the segment's line, which reaches the
  // workstation in VDC; the line after the segment is mapped again.
  const auto lines = trace("segment_first.cgt", {"--reports"});
  const auto cleared = lines.find("19 clear type 1 background (0, 0, 0) at_begin 1");
  const auto drawn = lines.find("25 polyline");
  ASSERT_NE(cleared, std::string::npos);
  EXPECT_LT(cleared, drawn);
  EXPECT_THAT(slot_lines(lines, "25"),
              testing::ElementsAre("25 polyline colour 1 width 0.00075 n 2 (0, 0) (100, 50)",
                                   "25 polyline colour 1 width 0.00075 n 2 (0, 0) (1, 0.5)"));
  EXPECT_THAT(lines, Not(HasSubstr("78 report")));
}

TEST_F(CgmTrace, APolygonSetWithAHoleIsFilledAsFourQuadrilaterals) {
  // VDC (0,0)-(10,10) on the unit square: the square (0,0)-(1,1) less (0.3,0.3)-(0.7,0.7) is cut
  // at y 0.3 and 0.7; the middle band pairs four edges into two pieces.
  for (const auto& extension : encodings) {
    SCOPED_TRACE(extension);
    EXPECT_THAT(slot_lines(trace("polygon_set." + extension, {"--reports"}), "23"),
                testing::ElementsAre(
                    "23 fill colour 2 n 5 (0, 0.3) (0, 0) (1, 0) (1, 0.3) (0, 0.3)",
                    "23 fill colour 2 n 5 (0, 0.7) (0, 0.3) (0.3, 0.3) (0.3, 0.7) (0, 0.7)",
                    "23 fill colour 2 n 5 (0.7, 0.7) (0.7, 0.3) (1, 0.3) (1, 0.7) (0.7, 0.7)",
                    "23 fill colour 2 n 5 (0, 1) (0, 0.7) (1, 0.7) (1, 1) (0, 1)"));
  }
}

TEST_F(CgmTrace, PolygonsAreClosedAndRectanglesFilledAsFivePoints) {
  for (const auto& extension : encodings) {
    SCOPED_TRACE(extension);
    const auto lines = trace("polygons." + extension, {"--reports"});
    EXPECT_THAT(slot_lines(lines, "23"),
                testing::ElementsAre(
                    "23 fill colour 2 n 4 (0, 0) (1, 0) (0.5, 1) (0, 0)",
                    "23 fill colour 2 n 5 (0.2, 0.2) (0.4, 0.2) (0.4, 0.6) (0.2, 0.6) (0.2, 0.2)"));
    EXPECT_THAT(lines, Not(HasSubstr("78 report")));
  }
}

TEST_F(CgmTrace, APointListsMarkIsReadAlikeWhereverTheBufferEnds) {
  // After a list's first point 0x50 is minus zero, the first coordinate of a displacement,
  // unless a byte of non-zero low bits follows it and starts the compact coding. The reader's
  // buffer ends after the mark in the second file of each pair.
  struct Case {
    std::string file;
    std::string line;
  };
  const std::string minus_zero =
      "25 polyline colour 1 width 0.00075 n 3 (0.1, 0.2) (0.1, 0.2) (0.13, 0.24)";
  const std::string compact =
      "25 polyline colour 1 width 0.00075 n 4 (0.1, 0.2) (0.11, 0.21) (0.11, 0.22) (0.11, 0.23)";
  const Case cases[] = {{"mark_in_buffer.cgc", minus_zero},
                        {"mark_ends_buffer.cgc", minus_zero},
                        {"compact_in_buffer.cgc", compact},
                        {"compact_mark_ends_buffer.cgc", compact}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto lines = trace(c.file, {"--reports"});
    EXPECT_THAT(slot_lines(lines, "25"), testing::ElementsAre(c.line));
    EXPECT_THAT(lines, Not(HasSubstr("78 report")));
    EXPECT_THAT(lines, HasSubstr("\nplay 0\n"));
  }
}

TEST_F(CgmTrace, ALongLineGoesOnWhereEachCallEnded) {
  // 280000 floats of buffer less one reserved point: 139999 points a chunk, each later call
  // starting at the last point drawn. Point k is (k mod 30000, k div 30000) / 100 on the device.
  using testing::StartsWith;
  const auto lines = slot_lines(trace("long_line.cgb", {"--reports"}), "25", 80);
  EXPECT_THAT(lines,
              testing::ElementsAre(
                  StartsWith("25 polyline colour 1 width 0.00075 n 139999 (0, 0) (0.01, 0) "),
                  StartsWith("25 polyline colour 1 width 0.00075 n 140000 (199.98, 0.04) "),
                  StartsWith("25 polyline colour 1 width 0.00075 n 20003 (99.97, 0.09) ")));
}

// The points of one traced call: every "(x, y)" of the line.
std::vector<std::array<double, 2>> traced_points(const std::string& line) {
  std::vector<std::array<double, 2>> points;
  for (auto open = line.find('('); open != std::string::npos; open = line.find('(', open + 1)) {
    std::array<double, 2> p{};
    if (std::sscanf(line.c_str() + open, "(%lf, %lf)", &p[0], &p[1]) == 2) points.push_back(p);
  }
  return points;
}

TEST_F(CgmTrace, CurvesAreFlattenedWithinTheDeviceTolerance) {
  for (const auto& extension : encodings) {
    SCOPED_TRACE(extension);
    const auto lines = trace("circle." + extension, {"--reports"});
    // The default extent of 32767 VDC on 1024 pixels: half a pixel's VDC is 16, 1/2048 on the
    // device; 2 × trunc(2π × 0.25 × 2048 / 12) = 536 gives 266 segments, 267 points.
    const auto fills = slot_lines(lines, "23");
    ASSERT_EQ(fills.size(), 1U);
    const auto circle = traced_points(fills[0]);
    ASSERT_EQ(circle.size(), 267U);
    const double c = 16384.0 / 32767;
    const double r = 8192.0 / 32767;
    for (std::size_t k = 0; k < circle.size(); ++k) {
      const auto& p = circle[k];
      EXPECT_NEAR(std::hypot(p[0] - c, p[1] - c), r, 2e-6);
      const auto& q = circle[(k + 1) % circle.size()];
      EXPECT_NEAR(std::hypot((p[0] + q[0]) / 2 - c, (p[1] + q[1]) / 2 - c), r, 2e-5);
    }
    // Through (0,0), (1,1), (2,0) of (0,0)-(2,2): centre (0.5, 0) and radius 0.5 on the device,
    // clockwise from the west through the north, one segment a degree. The ellipse of parallel
    // diameters draws nothing and says it is degenerate.
    const auto polylines = slot_lines(lines, "25");
    ASSERT_EQ(polylines.size(), 1U);
    const auto arc = traced_points(polylines[0]);
    ASSERT_EQ(arc.size(), 181U);
    EXPECT_NEAR(arc.front()[0], 0, 1e-6);
    EXPECT_NEAR(arc[90][0], 0.5, 1e-6);
    EXPECT_NEAR(arc[90][1], 0.5, 1e-6);
    EXPECT_NEAR(arc.back()[0], 1, 1e-6);
    EXPECT_GT(arc[1][1], 0);
    EXPECT_THAT(slot_lines(lines, "78"),
                testing::ElementsAre(testing::StartsWith("78 report -23 class 4 id 17 ")));
  }
}

TEST_F(CgmTrace, CellArraysPaintOneFillARunOfEqualCells) {
  // (0,0)-(10,10) on the unit square. 2 x 2 of colours 2 to 5: four rectangles; ten cells of
  // colour 3: one; 100 rows of one colour each, read a row at a time: a hundred of height 0.01;
  // nx 0 is refused and draws nothing.
  const auto lines = trace("cell_arrays.cgb", {"--reports"});
  const auto fills = slot_lines(lines, "23");
  ASSERT_EQ(fills.size(), 4U + 1 + 100);
  EXPECT_EQ(fills[0], "23 fill colour 2 n 5 (0, 0) (0.5, 0) (0.5, 0.5) (0, 0.5) (0, 0)");
  EXPECT_EQ(fills[1], "23 fill colour 3 n 5 (0.5, 0) (1, 0) (1, 0.5) (0.5, 0.5) (0.5, 0)");
  EXPECT_EQ(fills[2], "23 fill colour 4 n 5 (0, 0.5) (0.5, 0.5) (0.5, 1) (0, 1) (0, 0.5)");
  EXPECT_EQ(fills[3], "23 fill colour 5 n 5 (0.5, 0.5) (1, 0.5) (1, 1) (0.5, 1) (0.5, 0.5)");
  EXPECT_EQ(fills[4], "23 fill colour 3 n 5 (0, 0) (1, 0) (1, 1) (0, 1) (0, 0)");
  for (std::size_t j = 0; j < 100; ++j) {
    const auto row = traced_points(fills[5 + j]);
    ASSERT_EQ(row.size(), 5U);
    EXPECT_NEAR(row[0][1], 0.01 * static_cast<double>(j), 1e-5);
    EXPECT_NEAR(row[2][1], 0.01 * static_cast<double>(j + 1), 1e-5);
    EXPECT_THAT(fills[5 + j], HasSubstr(fmt::format("colour {} ", 2 + j % 5)));
  }
  EXPECT_THAT(slot_lines(lines, "78"),
              testing::ElementsAre(testing::StartsWith("78 report -51 class 4 id 9 ")));
}

TEST_F(CgmTrace, TheWorkstationsCellArrayOperationTakesEachBatchOrLeavesItToBePainted) {
  // Answer 0: the workstation drew each batch, so nothing is filled. The 2 x 2 array comes as
  // one batch of runs (count, device index); the 100 x 100 one a row at a time, the first batch
  // flagged.
  const auto drawn = trace("cell_arrays.cgb", {"--cell-array", "0"});
  EXPECT_THAT(slot_lines(drawn, "23"), testing::IsEmpty());
  const auto batches = slot_lines(drawn, "21");
  ASSERT_EQ(batches.size(), 1U + 1 + 100);
  EXPECT_EQ(
      batches[0],
      "21 cell_array 2 x 2 rows 2 first 1 aligned 1 precision 8 (0, 0) (1, 1) (1, 0) runs 1 2 "
      "1 3 1 4 1 5");
  EXPECT_EQ(batches[2],
            "21 cell_array 100 x 100 rows 1 first 1 aligned 1 precision 8 (0, 0) (1, 0.01) (1, 0) "
            "runs 100 2");
  EXPECT_THAT(batches[3], HasSubstr(" rows 1 first 0 "));
  // Answer 1: every batch is painted as before.
  const auto painted = trace("cell_arrays.cgb", {"--cell-array", "1"});
  EXPECT_EQ(slot_lines(painted, "21").size(), 102U);
  EXPECT_EQ(slot_lines(painted, "23").size(), 105U);
  // Indices 70 and 80 lie above the largest, 63, and take device index 0: one run of two, in one
  // fill, as the two cells of colour 2.
  const auto above = trace("cells_above_largest.cgt", {"--cell-array", "1"});
  EXPECT_THAT(slot_lines(above, "21"), testing::ElementsAre(testing::EndsWith(" runs 2 0 2 2")));
  EXPECT_THAT(
      slot_lines(above, "23"),
      testing::ElementsAre("23 fill colour 0 n 5 (0, 0) (0.5, 0) (0.5, 0.25) (0, 0.25) (0, 0)",
                           "23 fill colour 2 n 5 (0.5, 0) (1, 0) (1, 0.25) (0.5, 0.25) (0.5, 0)"));
}

// The strokes of one character of a stroke-font file, read by the layout of the font files, as
// device points for a glyph of cap height `height` whose left and base lines pass through `at`.
std::vector<std::vector<std::array<double, 2>>> expected_glyph(const fs::path& file, int code,
                                                               double height,
                                                               std::array<double, 2> at,
                                                               double widening = 1) {
  const auto bytes = read_file(file);
  auto word = [&bytes](std::size_t i) {
    return static_cast<int>(static_cast<std::int16_t>(
        (static_cast<unsigned>(static_cast<unsigned char>(bytes[2 * i])) << 8) |
        static_cast<unsigned char>(bytes[2 * i + 1])));
  };
  const int first = word(0);
  const int last = word(1);
  const int flags = word(3);
  const int cap = word(6);
  const int base = word(8);
  const auto n = static_cast<std::size_t>(last - first + 1);
  const auto c = static_cast<std::size_t>(code - first);
  std::size_t at_word = 10;
  const int left = (flags & 1) != 0 ? word(at_word + 2 * c) : 0;
  if ((flags & 1) != 0) at_word += 2 * n;
  const int strokes = word(at_word + 2 * c);
  const int first_stroke = word(at_word + 2 * c + 1);
  at_word += 2 * n;
  const auto stroke_table = at_word + 1;
  const auto point_table = stroke_table + 2 * static_cast<std::size_t>(word(at_word)) + 1;
  const double h = height / (cap - base);
  std::vector<std::vector<std::array<double, 2>>> glyph;
  for (int s = 0; s < strokes; ++s) {
    const auto entry = stroke_table + 2 * static_cast<std::size_t>(first_stroke + s);
    std::vector<std::array<double, 2>> stroke;
    for (int k = 0; k < word(entry); ++k) {
      const auto p = point_table + 2 * static_cast<std::size_t>(word(entry + 1) + k);
      stroke.push_back({at[0] + (word(p) - left) * h * widening, at[1] + (word(p + 1) - base) * h});
    }
    if (stroke.size() > 1) glyph.push_back(stroke);
  }
  return glyph;
}

TEST_F(CgmTrace, TextIsDrawnInTheStrokesOfTheFont) {
  // "A" 2 VDC high at (1, 1) of (0,0)-(10,10): cap height 0.2 from (0.1, 0.1) on the device.
  const auto expected =
      expected_glyph(fs::path(CGM_FONT_DIRECTORY) / "mdl03.fnt", 'A', 0.2, {0.1, 0.1});
  ASSERT_FALSE(expected.empty());
  for (const auto& extension : encodings) {
    SCOPED_TRACE(extension);
    const auto lines = trace("text." + extension, {"--reports", "--fonts", CGM_FONT_DIRECTORY});
    const auto polylines = slot_lines(lines, "25");
    ASSERT_GE(polylines.size(), expected.size());
    for (std::size_t s = 0; s < expected.size(); ++s) {
      const auto drawn = traced_points(polylines[s]);
      ASSERT_EQ(drawn.size(), expected[s].size());
      for (std::size_t k = 0; k < drawn.size(); ++k) {
        EXPECT_NEAR(drawn[k][0], expected[s][k][0], 1e-5);
        EXPECT_NEAR(drawn[k][1], expected[s][k][1], 1e-5);
      }
    }
    // Restricted text of height 0 keeps its size and sends only finite points.
    EXPECT_THAT(lines, Not(HasSubstr("nan")));
    EXPECT_THAT(lines, Not(HasSubstr("inf")));
    EXPECT_THAT(lines, Not(HasSubstr("78 report")));
  }
  // Without font files each text is refused with -64, and the play says that it lost them.
  const auto missing = trace("text.cgt", {"--reports", "--fonts", "/nonexistent"});
  EXPECT_EQ(slot_lines(missing, "78 report -64").size(), 2U);
  EXPECT_TRUE(slot_lines(missing, "25").empty());
  EXPECT_THAT(trace("text.cgt", {"--fonts", "/nonexistent"}), HasSubstr("play 0\nstopped -64\n"));
}

TEST_F(CgmTrace, TheFontsOfTheBuildTreeServeAProgramRunFromIt) {
  const auto found = trace("text.cgb");
  EXPECT_EQ(found, trace("text.cgb", {"--fonts", CGM_FONT_DIRECTORY}));
  EXPECT_FALSE(slot_lines(found, "25").empty());
  EXPECT_THAT(found, Not(HasSubstr("stopped")));
}

TEST_F(CgmTrace, RestrictedTextIsFittedIntoItsBox) {
  // The box is as high as the text and half as wide: the base vector is halved.
  const auto expected =
      expected_glyph(fs::path(CGM_FONT_DIRECTORY) / "mdl03.fnt", 'A', 0.21, {0.1, 0.1}, 0.5);
  for (const auto& extension : encodings) {
    SCOPED_TRACE(extension);
    const auto polylines = slot_lines(
        trace("restricted." + extension, {"--reports", "--fonts", CGM_FONT_DIRECTORY}), "25");
    ASSERT_EQ(polylines.size(), expected.size());
    for (std::size_t s = 0; s < expected.size(); ++s) {
      const auto drawn = traced_points(polylines[s]);
      ASSERT_EQ(drawn.size(), expected[s].size());
      for (std::size_t k = 0; k < drawn.size(); ++k) {
        EXPECT_NEAR(drawn[k][0], expected[s][k][0], 1e-5);
        EXPECT_NEAR(drawn[k][1], expected[s][k][1], 1e-5);
      }
    }
  }
}

// The lines of the text slots (27, 35, 37, 60, 66) of a trace, in order.
std::vector<std::string> text_calls(const std::string& trace) {
  std::vector<std::string> calls;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    for (const std::string_view slot : {"27 ", "35 ", "37 ", "60 ", "66 "}) {
      if (line.starts_with(slot)) calls.push_back(line);
    }
  }
  return calls;
}

TEST_F(CgmTrace, AWorkstationThatDrawsTextGetsWholeStrings) {
  // "TIMES" has no configuration entry: the font is "DefaultFont", told with factors 1. "AB" at
  // (1, 1) of (0,0)-(10,10), 1 VDC high, is 0.1 high from (0.1, 0.1). The first record marks
  // colour 0x1, font 0x2, precision 0x10, height 0x40, character sets 0x200, auxiliary colour
  // 0x400 and transparency 0x800; up, base, path and alignment keep the record's start values.
  const std::string font = R"(font "DefaultFont" height 0.1 align)";
  for (const auto& extension : encodings) {
    SCOPED_TRACE(extension);
    EXPECT_THAT(text_calls(trace("device_text." + extension, {"--device-text", "ffff"})),
                testing::ElementsAre(R"(66 font "DefaultFont" factors 1 1)",
                                     "60 text attributes mask 0xe53 " + font + " 0 0",
                                     R"(27 text (0.1, 0.1) "AB" final 1 )" + font + " 0 0"));
  }
  // Restricted text goes to the workstation with its box on the device, (0.4, 0.2).
  EXPECT_THAT(text_calls(trace("device_restricted.cgb", {"--device-text", "ffff"})),
              testing::Contains(R"(37 restricted (0.1, 0.1) box (0.4, 0.2) "AB" final 1 )" + font +
                                " 0 0"));
  // The first fragment is drawn as it comes, the second follows it.
  const auto fragments = text_calls(trace("fragments.cgt", {"--device-text", "ffff"}));
  ASSERT_EQ(fragments.size(), 6U);
  EXPECT_EQ(fragments[2], R"(27 text (0.1, 0.1) "AB" final 0 )" + font + " 0 0");
  EXPECT_EQ(fragments[5], R"(35 append "CD" final 1 )" + font + " 0 0");
}

TEST_F(CgmTrace, AWorkstationThatCannotDrawThePathGetsSingleCharacters) {
  // Without the path right (switch 2) the interpreter places the characters: the record is told
  // again aligned left and base (0x100), and the characters advance by the default metrics, 0.6
  // of a height in a cell of 1.5: 8192 units a cell make the width 3277 and cap less base
  // 7100 - 1638 = 5462, so "B" stands 0.1 x 3277 / 5462 = 0.0599963 to the right.
  const std::string font = R"(font "DefaultFont" height 0.1 align)";
  const auto calls = text_calls(trace("device_text.cgb", {"--device-text", "fffb"}));
  ASSERT_EQ(calls.size(), 5U);
  EXPECT_EQ(calls[2], "60 text attributes mask 0xf53 " + font + " 1 4");
  EXPECT_EQ(calls[3], R"(27 text (0.1, 0.1) "A" final 1 )" + font + " 1 4");
  EXPECT_EQ(calls[4], R"(27 text (0.159996, 0.1) "B" final 1 )" + font + " 1 4");
}

TEST_F(CgmTrace, TextTheWorkstationDeclinesIsStroked) {
  // The fallback font's "A", a cap height of 0.1 from (0.1, 0.1), after the refused string.
  const auto expected =
      expected_glyph(fs::path(CGM_FONT_DIRECTORY) / "mdl03.fnt", 'A', 0.1, {0.1, 0.1});
  ASSERT_FALSE(expected.empty());
  const auto lines = trace("device_text.cgc", {"--device-text", "ffff", "--decline-text", "--fonts",
                                               CGM_FONT_DIRECTORY});
  EXPECT_EQ(slot_lines(lines, "27").size(), 1U);
  const auto polylines = slot_lines(lines, "25");
  ASSERT_GE(polylines.size(), expected.size());
  for (std::size_t s = 0; s < expected.size(); ++s) {
    const auto drawn = traced_points(polylines[s]);
    ASSERT_EQ(drawn.size(), expected[s].size());
    for (std::size_t k = 0; k < drawn.size(); ++k) {
      EXPECT_NEAR(drawn[k][0], expected[s][k][0], 1e-5);
      EXPECT_NEAR(drawn[k][1], expected[s][k][1], 1e-5);
    }
  }
}

TEST_F(CgmTrace, FragmentsDrawnByTheInterpreterMakeOneText) {
  // TEXT "AB" not final and APPEND TEXT "CD" stroke the same as one TEXT "ABCD".
  for (const auto& extension : encodings) {
    SCOPED_TRACE(extension);
    const auto pieces =
        slot_lines(trace("fragments." + extension, {"--fonts", CGM_FONT_DIRECTORY}), "25");
    EXPECT_GT(pieces.size(), 6U);
    EXPECT_EQ(pieces,
              slot_lines(trace("whole." + extension, {"--fonts", CGM_FONT_DIRECTORY}), "25"));
  }
}

TEST_F(CgmTrace, TextAttributesComeFromTheBundlesTheirFlagsSelect) {
  // Bundle 2 gives font 1, stroke precision, expansion 0.7 and no spacing whatever is given one
  // by one; a bundle index of 7 takes bundle 1, of expansion 1.
  struct Case {
    std::string file;
    std::string drawn_as;
  };
  const Case cases[] = {{"text_bundled.cgt", "text_individual.cgt"},
                        {"text_outside_bundles.cgt", "text_plain.cgt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto lines = trace(c.file, {"--reports", "--fonts", CGM_FONT_DIRECTORY});
    EXPECT_THAT(lines, Not(HasSubstr("78 report")));
    const auto drawn = slot_lines(lines, "25");
    EXPECT_GT(drawn.size(), 3U);
    EXPECT_EQ(drawn, slot_lines(trace(c.drawn_as, {"--fonts", CGM_FONT_DIRECTORY}), "25"));
  }
  // The bundle's stroke precision on a workstation that cannot draw the path right: single
  // characters placed here, where string precision leaves it the whole string.
  EXPECT_THAT(slot_lines(trace("device_string.cgt", {"--device-text", "fffb"}), "27"),
              testing::ElementsAre(testing::HasSubstr(R"("AB")")));
  EXPECT_THAT(slot_lines(trace("device_bundled_precision.cgt", {"--device-text", "fffb"}), "27"),
              testing::ElementsAre(testing::HasSubstr(R"("A")"), testing::HasSubstr(R"("B")")));
}

TEST_F(CgmTrace, FilledGlyphsAreClosedAreasOfTheTextColour) {
  // The font's file with its flag of filled outlines set: the one stroke of "C", 2 VDC high at
  // (1, 1), is filled in the text colour 2 and closed by its first point.
  const auto fonts = fs::path(testing::TempDir()) / fmt::format("cgm_filled_{}", ::getpid());
  fs::create_directories(fonts);
  auto bytes = read_file(fs::path(CGM_FONT_DIRECTORY) / "mdl03.fnt");
  bytes[7] = static_cast<char>(bytes[7] | 2);
  write_file(fonts / "mdl03.fnt", bytes);
  const auto expected = expected_glyph(fonts / "mdl03.fnt", 'C', 0.2, {0.1, 0.1});
  ASSERT_EQ(expected.size(), 1U);
  ASSERT_GT(expected[0].size(), 3U);
  const auto lines = trace("filled_text.cgt", {"--reports", "--fonts", fonts.string()});
  fs::remove_all(fonts);
  EXPECT_TRUE(slot_lines(lines, "25").empty());
  const auto fills = slot_lines(lines, "23");
  ASSERT_EQ(fills.size(), 1U);
  EXPECT_THAT(fills[0], testing::StartsWith("23 fill colour 2 "));
  auto closed = expected[0];
  closed.push_back(closed.front());
  const auto drawn = traced_points(fills[0]);
  ASSERT_EQ(drawn.size(), closed.size());
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    EXPECT_NEAR(drawn[k][0], closed[k][0], 1e-5);
    EXPECT_NEAR(drawn[k][1], closed[k][1], 1e-5);
  }
}

TEST_F(CgmTrace, RestrictedTextUpwardsFitsItsBoxWhateverItsBaseVector) {
  // The width measured upwards grows with the base vector, so the fit undoes a longer one.
  const auto narrow = slot_lines(trace("restricted_up.cgt", {"--fonts", CGM_FONT_DIRECTORY}), "25");
  EXPECT_GT(narrow.size(), 3U);
  EXPECT_EQ(slot_lines(trace("restricted_up_wide.cgt", {"--fonts", CGM_FONT_DIRECTORY}), "25"),
            narrow);
}

TEST_F(CgmTrace, VerticalTextKeepsItsPlaceInTheCellWhateverItsBaseVector) {
  // Centred upwards at x = 0.5: a base vector twice as long widens every stroke about that line,
  // the offset of the cell included, so each x lies twice as far from it.
  const auto narrow = slot_lines(trace("centred_up.cgt", {"--fonts", CGM_FONT_DIRECTORY}), "25");
  const auto wide = slot_lines(trace("centred_up_wide.cgt", {"--fonts", CGM_FONT_DIRECTORY}), "25");
  ASSERT_GT(narrow.size(), 3U);
  ASSERT_EQ(wide.size(), narrow.size());
  for (std::size_t s = 0; s < narrow.size(); ++s) {
    const auto a = traced_points(narrow[s]);
    const auto b = traced_points(wide[s]);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
      EXPECT_NEAR(b[k][0] - 0.5, 2 * (a[k][0] - 0.5), 1e-5);
      EXPECT_NEAR(b[k][1], a[k][1], 1e-5);
    }
  }
}

TEST_F(CgmTrace, FittedRestrictedTextIsDrawnAsOneFinalString) {
  // The workstation declines the box: the fitted text, 0.2 high, goes to its text operation whole.
  const std::string font = R"(font "DefaultFont" height 0.2 align 0 0)";
  const auto whole =
      trace("device_restricted.cgb", {"--device-text", "ffff", "--decline-restricted"});
  EXPECT_THAT(slot_lines(whole, "27"),
              testing::ElementsAre(R"(27 text (0.1, 0.1) "AB" final 1 )" + font));
  EXPECT_TRUE(slot_lines(whole, "25").empty());
  // It declines that too: the text is fitted and stroked as where it draws no text at all.
  const auto declined = trace(
      "device_restricted.cgb",
      {"--device-text", "ffff", "--decline-text", "--reports", "--fonts", CGM_FONT_DIRECTORY});
  EXPECT_EQ(slot_lines(declined, "27").size(), 1U);
  EXPECT_THAT(declined, Not(HasSubstr("78 report")));
  const auto stroked =
      slot_lines(trace("device_restricted.cgb", {"--fonts", CGM_FONT_DIRECTORY}), "25");
  EXPECT_GT(stroked.size(), 3U);
  EXPECT_EQ(slot_lines(declined, "25"), stroked);
}

TEST_F(CgmTrace, RealsOfTheTextAttributesThatAreNotFiniteAreRefused) {
  // An infinite expansion and spacing are damage of their elements; an infinite continuous
  // alignment is one not given. "AB" is drawn as without them.
  const auto lines = trace("text_infinite.cgt", {"--reports", "--fonts", CGM_FONT_DIRECTORY});
  EXPECT_THAT(slot_lines(lines, "78"),
              testing::ElementsAre(testing::StartsWith("78 report -25 class 5 id 12 "),
                                   testing::StartsWith("78 report -25 class 5 id 13 "),
                                   testing::StartsWith("78 report -35 class 5 id 18 ")));
  EXPECT_EQ(slot_lines(lines, "25"),
            slot_lines(trace("text_plain.cgt", {"--fonts", CGM_FONT_DIRECTORY}), "25"));
  // Of five TEXT ALIGNMENTs with IEEE reals, the two whose continuous alignment is in use and
  // not a number or infinite lack it; the others are read whole. The picture draws nothing.
  EXPECT_THAT(slot_lines(trace("alignment_reals.cgb", {"--reports"}), "78"),
              testing::ElementsAre(testing::StartsWith("78 report -35 class 5 id 18 "),
                                   testing::StartsWith("78 report -35 class 5 id 18 "),
                                   testing::StartsWith("78 report -41 class 0 id 5 ")));
}

TEST_F(CgmTrace, CoordinatesThatAreNotFiniteAreDamageOfTheirElement) {
  // Each primitive with an infinite coordinate is refused with -25 and draws nothing; the whole
  // line after them is drawn.
  const auto lines = trace("infinite_coordinates.cgt", {"--reports"});
  EXPECT_THAT(slot_lines(lines, "78"),
              testing::ElementsAre(testing::StartsWith("78 report -25 class 4 id 1 "),
                                   testing::StartsWith("78 report -25 class 4 id 12 "),
                                   testing::StartsWith("78 report -25 class 4 id 7 ")));
  EXPECT_TRUE(slot_lines(lines, "23").empty());
  EXPECT_THAT(slot_lines(lines, "25"),
              testing::ElementsAre("25 polyline colour 1 width 0.00075 n 2 (0, 0) (1, 0.5)"));
}

TEST_F(CgmTrace, EachPictureStartsFromTheDefaultColourTable) {
  // The second picture's table holds the 256 defaults only: 257 and 300 take entry 1's colour,
  // and no colour the first picture added, nor one never set, is told.
  const auto lines = trace("colour_table_next_picture.cgt", {"--reports"});
  const auto second = lines.substr(lines.find("70 name 3 \"Q\""));
  EXPECT_THAT(slot_lines(second, "14"), testing::ElementsAre("14 colour 1 mode 1 (1, 1, 1)"));
  EXPECT_THAT(slot_lines(second, "25"),
              testing::ElementsAre("25 polyline colour 1 width 0.00075 n 2 (0, 0) (1, 0.5)",
                                   "25 polyline colour 1 width 0.00075 n 2 (0, 0) (1, 0.5)"));
  EXPECT_THAT(slot_lines(second, "78"), testing::IsEmpty());
}

TEST_F(CgmTrace, VisibleEdgesComeBackAfterTheSolidFillsOfACellArray) {
  const std::string triangle = "(0, 0) (0.1, 0) (0.1, 0.1) (0, 0)";
  const auto lines = trace("edges_after_cells.cgt", {"--reports"});
  EXPECT_EQ(slot_lines(lines, "23").size(), 6U);
  EXPECT_THAT(slot_lines(lines, "25"),
              testing::ElementsAre("25 polyline colour 1 width 0.001 n 4 " + triangle,
                                   "25 polyline colour 1 width 0.001 n 4 " + triangle));
  EXPECT_THAT(lines, Not(HasSubstr("78 report")));
}

TEST_F(CgmTrace, TooFewPointsAndDegenerateCurvesEndOnlyTheirElement) {
  // Each primitive before the whole line: refused with its status, or drawing nothing without
  // one; the line is drawn after every one of them.
  struct Case {
    std::string primitive;
    std::string report;  // empty: none
  };
  const Case cases[] = {
      {"POLYGON 0 0 1 1", "78 report -35 class 4 id 7 "},
      {"POLYGONSET 0 0 VIS 1 1 CLOSEVIS", "78 report -35 class 4 id 8 "},
      {"POLYGONSET 0 0 CLOSEVIS", "78 report -35 class 4 id 8 "},
      {"CIRCLE 50 50 0", ""},
      {"ARCCTR 50 50 0 0 1 0 10", "78 report -23 class 4 id 15 "},
      {"ARC3PT 0 0 1 1 2 2", "78 report -23 class 4 id 13 "},
      {"ELLIPSE 50 50 50 50 60 60", "78 report -23 class 4 id 17 "},
      {"ELLIPSE 50 50 60 50 70 50", "78 report -23 class 4 id 17 "},
      {"ELLIPARCCLOSE 50 50 60 50 30 50 1 0 0 1 CHORD", "78 report -23 class 4 id 19 "},
      {"ELLIPARC 50 50 60 50 50 70 0 0 1 0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.primitive);
    write_file(path("degenerate.cgt"),
               "BEGMF 'T'; MFVERSION 1; BEGPIC 'P'; VDCEXT 0 0 100 100; BEGPICBODY; " +
                   c.primitive + "; LINE 0 0 100 100; ENDPIC; ENDMF;");
    const auto lines = trace("degenerate.cgt", {"--reports"});
    const auto reports = slot_lines(lines, "78");
    if (c.report.empty()) {
      EXPECT_TRUE(reports.empty());
    } else {
      EXPECT_THAT(reports, testing::ElementsAre(testing::StartsWith(c.report)));
    }
    EXPECT_TRUE(slot_lines(lines, "23").empty());
    EXPECT_THAT(slot_lines(lines, "25"),
                testing::ElementsAre("25 polyline colour 1 width 0.001 n 2 (0, 0) (1, 1)"));
    EXPECT_THAT(lines, HasSubstr("\nplay 0\n"));
  }
}

TEST_F(CgmTrace, APolygonOfAnyLengthIsReadWhole) {
  // 300000 points in one fill; the last rounds to the first VDC point, (25000, 15000), so the
  // polygon is closed already and no point is added.
  const auto fills = slot_lines(trace("long_polygon.cgb", {"--reports"}), "23", 80);
  ASSERT_EQ(fills.size(), 1U);
  EXPECT_THAT(fills[0], testing::StartsWith("23 fill colour 1 n 300000 (0.833333, 0.5) "));
}

}  // namespace
}  // namespace zor::test
