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

class Surface : public testing::Test {
 protected:
  static Outcome drive(std::string_view calls) {
    return run_program({"tin_driver"}, RunOptions{.input = std::string(calls)});
  }
  static void write_tin(const std::string& directory, const std::string& kind) {
    const Outcome made =
        run_program({source_path("tests/tin/write_tin.py").string(), directory, kind});
    ASSERT_EQ(made.status, 0) << made;
  }

 private:
  TempWorkspace workspace_;
};

double plane(double x, double y) { return 0.5 * x + 0.25 * y + 10; }

TEST_F(Surface, HeightsAndCrossingsFollowThePlaneOfTheNodes) {
  const Outcome calls =
      run_program({source_path("tests/tin/surfaces.py").string(), "calls", "plane", "plane"});
  ASSERT_EQ(calls.status, 0) << calls;
  ASSERT_EQ(drive(calls.out).status, 0);
  for (const char* cells : {"1", "9"}) {
    SCOPED_TRACE(cells);
    const Outcome run =
        drive(fmt::format("open plane {}\nTINZAT 33.3 66.6\nTINZHT 5 33.3 66.6\n"
                          "TINZAT -5 50\nTINZHT 0 -5 50\nTINOUT\n",
                          cells));
    ASSERT_EQ(run.status, 0) << run;
    // 43.3 as the nearest single-precision real.
    EXPECT_EQ(run.out,
              "handle 1\n43.29999923706055\n43.29999923706055\n-3.4028234663852886e+38\n"
              "-3.4028234663852886e+38\n1\n");
    // Through the nodes of a row of the grid, across its edges, and along a column.
    for (const char* segment : {"-5 50 105 50", "-5 52 105 47", "50 -10 50 110"}) {
      SCOPED_TRACE(segment);
      const Outcome line = drive(fmt::format("open plane {}\nTINCRL {}\n", cells, segment));
      std::istringstream lines(line.out.substr(std::string_view("handle 1\n").size()));
      std::int32_t count = 0;
      lines >> count;
      EXPECT_LT(count, 0) << "the line ends outside";
      int inside = 0;
      double from_x = 0, from_y = 0, to_x = 0, to_y = 0;
      std::istringstream(segment) >> from_x >> from_y >> to_x >> to_y;
      for (int data = 0, in = 0, kind = 0; lines >> data >> in >> kind;) {
        double x = 0, y = 0, z = 0;
        lines >> x >> y >> z;
        if (in != 1) continue;
        ++inside;
        EXPECT_NEAR(z, plane(x, y), 1e-4) << x << " " << y;
        EXPECT_NEAR((x - from_x) * (to_y - from_y) - (y - from_y) * (to_x - from_x), 0, 1e-6);
        EXPECT_TRUE(x >= 0 && x <= 100 && y >= 0 && y <= 100) << x << " " << y;
      }
      // At least the eight rows or columns of the grid and the hull at both ends.
      EXPECT_GE(inside, 10);
    }
  }
}

TEST_F(Surface, HullRecordsListTheOuterRingAndTheRingsOfMaskedHoles) {
  write_tin("g", "grid");
  std::string calls = "open g\nTINMSS 41\nTINMSS 42\nTINMSS 121\nTINMSS 122\nTINHUL\n";
  std::string records;
  for (int r = 1; r <= 46; ++r)
    records += fmt::format("TINGHL {}\n", r);
  const Outcome run = drive(calls + records + "TINVAL 5\nTINVAL 15\nsave a\n");
  ASSERT_EQ(run.status, 0) << run;
  std::vector<int> hull;
  std::istringstream out(run.out.substr(std::string_view("handle 1\n").size()));
  for (int value = 0; hull.size() < 48 && out >> value;)
    hull.push_back(value);
  // From the hull edge up the left side at (0, 0), clockwise round the grid of nodes
  // 10 * row + column + 1.
  std::vector<int> outer;
  for (int r = 2; r <= 9; ++r)
    outer.push_back(10 * r + 1);
  for (int c = 1; c <= 9; ++c)
    outer.push_back(91 + c);
  for (int r = 8; r >= 0; --r)
    outer.push_back(10 * r + 10);
  for (int c = 8; c >= 0; --c)
    outer.push_back(c + 1);
  outer.push_back(11);
  ASSERT_EQ(hull.size(), 48U);
  EXPECT_EQ(std::vector<int>(hull.begin(), hull.begin() + 36), outer);
  EXPECT_EQ(hull[36], -1);
  EXPECT_THAT(std::vector<int>(hull.begin() + 37, hull.begin() + 41),
              testing::UnorderedElementsAre(23, 24, 33, 34));
  EXPECT_EQ(hull[41], 0);
  EXPECT_THAT(std::vector<int>(hull.begin() + 42, hull.begin() + 46),
              testing::UnorderedElementsAre(67, 68, 77, 78));
  EXPECT_EQ(hull[46], 46);
  EXPECT_EQ(hull[47], 36);

  const auto before = read_file("a/tnz.adf") + read_file("a/tmsk.adf") + read_file("a/tdenv.adf");
  const Outcome scaled = drive("ldtopn a\nzfactor 2.0\nsave b\n");
  ASSERT_EQ(scaled.status, 0) << scaled;
  EXPECT_THAT(scaled.err, HasSubstr("Applying z_factor of 2.0000..."));
  EXPECT_EQ(read_file("a/tnz.adf") + read_file("a/tmsk.adf") + read_file("a/tdenv.adf"), before);

  const auto word = [](const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
  };
  const std::string heights = read_file("b/tnz.adf");
  ASSERT_EQ(heights.size(), 400U);
  // Node 100 at (90, 90) has x + 2y = 270.
  EXPECT_EQ(std::bit_cast<float>(word(heights, 396)), 540.0F);
  const std::string header = read_file("b/tdenv.adf");
  EXPECT_EQ(std::bit_cast<float>(word(header, 28)), 0.0F);
  EXPECT_EQ(std::bit_cast<float>(word(header, 32)), 540.0F);
  // A V file: a signature, a code and ten words of its own, then number, length and bytes of
  // each record. Record 2 holds the mask words.
  const std::string mask = read_file("b/tmsk.adf");
  std::size_t at = 48;
  std::string words;
  while (at + 8 <= mask.size()) {
    const std::uint32_t number = word(mask, at), length = word(mask, at + 4);
    if (number == 2) words = mask.substr(at + 8, length);
    at += 8 + length;
  }
  ASSERT_EQ(words.size() % 4, 0U);
  ASSERT_GE(words.size(), 16U);
  EXPECT_EQ(word(words, 0), words.size() / 4 - 3);
  EXPECT_EQ(word(words, 8), 122U);
  int bits = 0;
  for (std::size_t w = 12; w < words.size(); w += 4)
    bits += std::popcount(word(words, w));
  EXPECT_EQ(bits, 4);
  const Outcome reopened = drive("open b\n" + records);
  EXPECT_EQ(reopened.out, run.out.substr(0, reopened.out.size()));
}

TEST_F(Surface, ATracedLineEndsWithTheHeightAQueryFindsThere) {
  write_tin("square", "square");
  // Heights of opposite sign and a small one between: at (25, 75) in the triangle of nodes 1, 2
  // and 3 the weights are 1/4, 1/2 and 1/4, so the surface stands at 0.5, which a sum in single
  // precision loses beside the large terms.
  const Outcome run =
      drive("open square\nputz 1 1e8\nputz 2 1\nputz 3 -1e8\nTINZAT 25 75\nTINCRL 10 60 25 75\n");
  EXPECT_EQ(run.out,
            "handle 1\nputz ok\nputz ok\nputz ok\n0.5\n2\n-1 1 0 10 60 30000000\n"
            "1 1 0 25 75 0.5\n");
}

TEST_F(Surface, TheOuterRingOfOneTriangleEndsAtTheEdgeItWasLeftBy) {
  // The far point lies beyond the edge from (0, 0) to (0, 100), which the walk from the centroid
  // leaves by at y = 33; the ring starts after that edge's end and comes back to it.
  const Outcome run = drive(
      "new t\nTINPXY 1 0 0\nTINPXY 2 0 100\nTINPXY 3 50 100\nTINPTN 1 1 2 3\nTINPTE 1 0 0 0\n"
      "TINSET 3 3\nTINSET 4 1\nTINSET 6 0 0 50 100\nTINBXY\nTINVAL 15\nTINVAL 5\n");
  EXPECT_EQ(run.out, "handle 1\n50 100\n0 0\n0 100\n3\n3\n");
}

}  // namespace
}  // namespace zor::test
