// Metafiles of the writing kit, read back by the CGM reader through cgmtrace: one picture in the
// three encodings must play the same, byte-exact where the binary encoding is fixed, and a
// metafile that cannot be written whole must leave nothing behind.
#include "platform/cgm_writer/metafile_writer.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::cgm_writer {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

// Kind 0 is the binary encoding, 3 the character encoding and 4 the clear text.
constexpr std::array<int, 3> kinds{0, 3, 4};

// Every byte takes three characters, two digits and a blank, so a position in this text divided by
// 3 is a position in the bytes.
std::string hex(std::string_view bytes) {
  std::string out;
  for (const char c : bytes)
    out += fmt::format("{:02X} ", static_cast<unsigned char>(c));
  if (!out.empty()) out.pop_back();
  return out;
}

// The header a plot driver writes: 32-bit integers through the defaults, metric VDC, direct
// colour; the precisions as each encoding gives them.
void write_header(MetafileWriter& w, int kind) {
  // The flags choose how a precision is stated. Clear text gives the smallest and largest value,
  // the binary encoding gives widths in bits, and the character encoding has numbers of its own.
  const bool text = kind == 4;
  const bool character = kind == 3;
  ASSERT_EQ(w.metafile_version(1), 0);
  ASSERT_EQ(w.metafile_element_list({}), 0);
  ASSERT_EQ(w.vdc_type(0), 0);
  const std::vector<std::int64_t> integers =
      text ? std::vector<std::int64_t>{-2147483647, 2147483647} : std::vector<std::int64_t>{32};
  ASSERT_EQ(w.integer_precision(integers), 0);
  const std::vector<double> reals = text        ? std::vector<double>{-32768.0, 32767.0, 2}
                                    : character ? std::vector<double>{10, -10, -10, 0}
                                                : std::vector<double>{1, 16, 16};
  ASSERT_EQ(w.real_precision(reals), 0);
  const std::vector<std::int64_t> index = text        ? std::vector<std::int64_t>{0, 255}
                                          : character ? std::vector<std::int64_t>{10}
                                                      : std::vector<std::int64_t>{16};
  ASSERT_EQ(w.index_precision(index), 0);
  const std::vector<std::int64_t> colour = text        ? std::vector<std::int64_t>{255}
                                           : character ? std::vector<std::int64_t>{10}
                                                       : std::vector<std::int64_t>{16};
  ASSERT_EQ(w.colour_precision(colour), 0);
  ASSERT_EQ(w.colour_index_precision(index), 0);
  ASSERT_EQ(w.maximum_colour_index(256), 0);
  ASSERT_EQ(w.colour_value_extent({0, 0, 0}, {255, 255, 255}), 0);
  ASSERT_EQ(w.begin_defaults(), 0);
  // Set inside the defaults, so it holds for the picture that follows: its coordinates are 32 bits
  // wide in the binary encoding.
  ASSERT_EQ(w.vdc_integer_precision(integers), 0);
  ASSERT_EQ(w.end_defaults(), 0);
  ASSERT_EQ(w.begin_picture(""), 0);
  ASSERT_EQ(w.scaling_mode(1, 0.0635), 0);
  ASSERT_EQ(w.vdc_extent({0, 0, 3400, 4400}), 0);
  ASSERT_EQ(w.line_width_specification_mode(0), 0);
  ASSERT_EQ(w.colour_selection_mode(1), 0);
  ASSERT_EQ(w.begin_picture_body(), 0);
  ASSERT_EQ(w.transparency(1), 0);
  ASSERT_EQ(w.text_precision(2), 0);
  ASSERT_EQ(w.line_width(1), 0);
}

// A picture with a line, a filled square, a polygon set with a hole, a text and a cell array.
void write_picture(MetafileWriter& w) {
  const std::vector<std::int32_t> xs{100, 1100, 1100};
  const std::vector<std::int32_t> ys{200, 200, 1200};
  ASSERT_EQ(w.line_colour(Colour::direct(255, 0, 0)), 0);
  ASSERT_EQ(w.polyline(xs, ys), 0);
  ASSERT_EQ(w.interior_style(1), 0);
  ASSERT_EQ(w.fill_colour(Colour::direct(0, 255, 255)), 0);
  ASSERT_EQ(w.polygon(std::vector<std::int32_t>{0, 0, 1000, 1000},
                      std::vector<std::int32_t>{0, 1000, 1000, 0}),
            0);
  // Flag 3 closes a contour. The first four points are the outer square and the last three the
  // triangular hole.
  ASSERT_EQ(w.polygon_set(std::vector<std::int32_t>{0, 0, 1000, 1000, 200, 800, 500},
                          std::vector<std::int32_t>{0, 1000, 1000, 0, 200, 200, 800},
                          std::vector<int>{1, 1, 1, 3, 1, 1, 3}),
            0);
  ASSERT_EQ(w.character_height(50), 0);
  ASSERT_EQ(w.character_expansion(1.5), 0);
  ASSERT_EQ(w.text_colour(Colour::direct(0, 0, 0)), 0);
  // The apostrophe is there on purpose: clear text puts strings between apostrophes, so this one
  // must not end the string.
  ASSERT_EQ(w.text(600, 1500, 1, "a'b"), 0);
  const std::vector<Colour> cells{Colour::direct(255, 0, 0), Colour::direct(0, 255, 0),
                                  Colour::direct(0, 0, 255), Colour::direct(255, 255, 255)};
  // The three corners are (0, 500), (1000, 0) and (1000, 500), for two by two cells of four
  // different colours.
  ASSERT_EQ(w.cell_array({0, 500, 1000, 0, 1000, 500}, 2, 2, 8, cells), 0);
}

std::string written(const fs::path& path, int kind, bool picture = true) {
  MetafileWriter w;
  EXPECT_EQ(w.initialise(40000, stderr), 0);
  EXPECT_EQ(w.begin_metafile(path.string(), kind, 0, ""), 0);
  write_header(w, kind);
  if (picture) write_picture(w);
  // The file is read after this call because it is not in its place before the metafile is ended.
  EXPECT_EQ(w.end_metafile(), 0);
  return test::read_file(path);
}

std::string trace(const fs::path& path) {
  const auto run = test::run_program({"cgmtrace", path.string(), "--fonts", CGM_FONT_DIRECTORY});
  EXPECT_EQ(run.status, 0) << run.err;
  // The encoding found and the precisions, which each encoding states in its own terms, differ.
  std::string out;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.starts_with("detect") && !line.starts_with("68 metafile 4 ") &&
        !line.starts_with("68 metafile 6 ") && !line.starts_with("68 metafile 7 ") &&
        !line.starts_with("68 metafile 8 "))
      out += line + "\n";
  return out;
}

TEST(MetafileWriter, BinaryElementsAreThoseOfTheStandard) {
  test::TempWorkspace workspace;
  const std::string bytes = written("a.cgm", 0);
  // A binary element starts with 16 bits: four for the class, seven for the element and five for
  // the length in bytes. 00 21 is class 0, element 1, length 1: the empty name is a single length
  // byte of 0, and the last 00 pads to an even count without being counted.
  EXPECT_EQ(hex(bytes.substr(0, 4)), "00 21 00 00");
  EXPECT_THAT(hex(bytes), HasSubstr("10 82 00 20"));
  // 3D 82 0C 4A is 0.0635 as a 32-bit floating point number, although the real precision in the
  // header is fixed point.
  EXPECT_THAT(hex(bytes), HasSubstr("20 26 00 01 3D 82 0C 4A"));
  // Four coordinates of 32 bits make the 16 bytes that 20 D0 announces; 0D 48 is 3400 and 11 30 is
  // 4400.
  EXPECT_THAT(hex(bytes), HasSubstr("20 D0 00 00 00 00 00 00 00 00 00 00 0D 48 00 00 11 30"));
  EXPECT_THAT(hex(bytes), HasSubstr("50 86 00 FF 00 00 00 00"));
  // 40 38 is the polyline with 24 bytes, three points of two 32-bit values. The first point is 64
  // and C8, that is 100 and 200, and 04 4C is 1100.
  EXPECT_THAT(hex(bytes), HasSubstr("40 38 00 00 00 64 00 00 00 C8 00 00 04 4C"));
  // The end of the picture and the end of the metafile, both without data.
  EXPECT_EQ(hex(bytes.substr(bytes.size() - 4)), "00 A0 00 40");
}

TEST(MetafileWriter, ThreeEncodingsPlayAlike) {
  test::TempWorkspace workspace;
  std::vector<std::string> traces;
  for (const int kind : kinds) {
    const fs::path path = fmt::format("p{}.cgm", kind);
    (void)written(path, kind);
    traces.push_back(trace(path));
  }
  // The content of one trace is checked before the comparison, since three empty or equally broken
  // traces would also be alike.
  EXPECT_THAT(traces[0], HasSubstr("25 polyline"));
  EXPECT_THAT(traces[0], HasSubstr("n 3"));
  EXPECT_THAT(traces[0], HasSubstr("23 fill colour 3 n 5"));
  EXPECT_THAT(traces[0], HasSubstr("14 colour 5 mode 1 (0, 0, 1)"));  // a cell
  EXPECT_THAT(traces[0], Not(HasSubstr("report")));
  EXPECT_EQ(traces[1], traces[0]);
  EXPECT_EQ(traces[2], traces[0]);
}

TEST(MetafileWriter, LongElementsGoInFlaggedPartitions) {
  test::TempWorkspace workspace;
  constexpr std::size_t points = 100000;
  std::vector<std::int32_t> xs(points);
  std::vector<std::int32_t> ys(points);
  // x stays below 3000 and y below 3334, so all the points lie inside the picture of 3400 by 4400.
  for (std::size_t i = 0; i < points; ++i) {
    xs[i] = static_cast<std::int32_t>(i % 3000);
    ys[i] = static_cast<std::int32_t>(i / 30);
  }
  for (const int kind : kinds) {
    const fs::path path = fmt::format("long{}.cgm", kind);
    MetafileWriter w;
    ASSERT_EQ(w.initialise(40000, stderr), 0);
    ASSERT_EQ(w.begin_metafile(path.string(), kind, 0, ""), 0);
    write_header(w, kind);
    ASSERT_EQ(w.polyline(xs, ys), 0);
    ASSERT_EQ(w.end_metafile(), 0);
    EXPECT_THAT(trace(path), HasSubstr(fmt::format("n {}", points))) << kind;
    // Partitions belong to the binary encoding; for the other two the trace above is the whole
    // check.
    if (kind != 0) continue;
    // Walk the polyline's partitions: every one at most 32767 bytes, all but the last flagged.
    const std::string bytes = test::read_file(path);
    // 40 3F is the polyline with 31 in its length field, which says that the real length follows
    // in words of its own.
    const auto at = hex(bytes).find("40 3F") / 3;
    ASSERT_NE(at, std::string::npos);
    std::size_t offset = at + 2;
    std::size_t total = 0;
    int flagged = 0;
    while (true) {
      // High byte first. The top bit tells that another partition follows, and the lower 15 bits
      // are the length of this one.
      const unsigned word = (static_cast<unsigned char>(bytes[offset]) << 8U) |
                            static_cast<unsigned char>(bytes[offset + 1]);
      const std::size_t length = word & 0x7FFFU;
      EXPECT_LE(length, 32767U);
      total += length;
      offset += 2 + length;
      if ((word & 0x8000U) == 0) break;
      ++flagged;
    }
    EXPECT_EQ(total, points * 8);
    // The writer fills partitions with 32760 bytes, 4095 whole points. 800000 bytes give 24 full,
    // flagged ones and a last one of 13760.
    EXPECT_EQ(flagged, static_cast<int>(points * 8 / 32760));
  }
}

TEST(MetafileWriter, ValuesBeyondThePrecisionAreClamped) {
  test::TempWorkspace workspace;
  MetafileWriter w;
  ASSERT_EQ(w.initialise(0, nullptr), 0);
  ASSERT_EQ(w.begin_metafile("c.cgm", 0, 0, ""), 0);
  ASSERT_EQ(w.begin_picture(""), 0);
  ASSERT_EQ(w.begin_picture_body(), 0);
  // No precision was set, so the default of 16 bits holds. The element is still written: 40000
  // becomes 7F FF, 32767, and -40000 becomes 80 00, -32768. The result tells the caller that this
  // happened.
  EXPECT_EQ(w.polyline(std::vector<std::int32_t>{0, 40000}, std::vector<std::int32_t>{0, -40000}),
            value_clamped);
  ASSERT_EQ(w.end_metafile(), 0);
  EXPECT_THAT(hex(test::read_file("c.cgm")), HasSubstr("40 28 00 00 00 00 7F FF 80 00"));
}

TEST(MetafileWriter, KindsAndStates) {
  test::TempWorkspace workspace;
  MetafileWriter w;
  // The three refused starts leave the writer closed, and the same object can then begin a
  // metafile with success.
  EXPECT_EQ(w.begin_metafile("k.cgm", 0, 0, ""), not_initialised);
  ASSERT_EQ(w.initialise(0, nullptr), 0);
  EXPECT_EQ(w.begin_metafile("k.cgm", 2, 0, ""), unknown_kind);
  EXPECT_EQ(w.begin_metafile("no such directory/k.cgm", 0, 0, ""), cannot_create);
  EXPECT_EQ(w.state(), WriterState::closed);
  ASSERT_EQ(w.begin_metafile("k.cgm", 4, 0, "id"), 0);
  EXPECT_EQ(w.state(), WriterState::metafile_description);
  EXPECT_FALSE(fs::exists("k.cgm"));  // in place only at the end
  ASSERT_EQ(w.begin_defaults(), 0);
  EXPECT_EQ(w.state(), WriterState::defaults);
  ASSERT_EQ(w.end_defaults(), 0);
  ASSERT_EQ(w.begin_picture("one"), 0);
  EXPECT_EQ(w.state(), WriterState::picture_description);
  ASSERT_EQ(w.begin_picture_body(), 0);
  EXPECT_EQ(w.state(), WriterState::picture_body);
  ASSERT_EQ(w.begin_picture("two"), 0);  // ends the first picture
  ASSERT_EQ(w.end_metafile(), 0);
  EXPECT_EQ(w.state(), WriterState::closed);
  // The second picture never began its body, so it has no BEGPICBODY, but it is still ended before
  // the metafile is.
  EXPECT_EQ(test::read_file("k.cgm"),
            "BEGMF 'id';\nBEGMFDEFAULTS;\nENDMFDEFAULTS;\nBEGPIC 'one';\nBEGPICBODY;\nENDPIC;\n"
            "BEGPIC 'two';\nENDPIC;\nENDMF;\n");
}

TEST(MetafileWriter, ADeviceIsWrittenAsItIs) {
  MetafileWriter w;
  ASSERT_EQ(w.initialise(0, nullptr), 0);
  // An ordinary file appears in its place at the end. Doing that to a device would put a plain
  // file where the device was, so the device has to be written directly.
  ASSERT_EQ(w.begin_metafile("/dev/null", 4, 0, ""), 0);
  ASSERT_EQ(w.end_metafile(), 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(MetafileWriter, AFailedWriteLeavesNothing) {
  test::TempWorkspace workspace;
  // By default this signal ends the process when the size limit is passed. Ignored, it lets the
  // write fail with an error that the writer can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit small = previous;
  // Just the soft limit is lowered, so the old value can be set again afterwards.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  MetafileWriter w;
  ASSERT_EQ(w.initialise(40000, nullptr), 0);
  ASSERT_EQ(w.begin_metafile("full.cgm", 0, 0, ""), 0);
  ASSERT_EQ(w.begin_picture(""), 0);
  ASSERT_EQ(w.begin_picture_body(), 0);
  // At 16 bits a coordinate, one such polyline is 4000 bytes. The 65536 bytes allowed are used up
  // long before the 100 rounds, which would make 400000.
  const std::vector<std::int32_t> xs(1000, 7);
  int last = 0;
  for (int i = 0; i < 100 && last == 0; ++i)
    last = w.polyline(xs, xs);
  EXPECT_EQ(last, write_failed);
  // The failure is remembered: ending the metafile reports it again instead of putting a cut file
  // in place.
  EXPECT_EQ(w.end_metafile(), write_failed);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
  // Neither the metafile nor a partly written file under another name may remain.
  EXPECT_TRUE(test::names_in().empty());
}

}  // namespace
}  // namespace zor::cgm_writer
