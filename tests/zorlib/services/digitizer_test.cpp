#include <gmock/gmock.h>

#include "fatal.h"
#include "harness/workspace.h"
#include "platform/vkbase/streams.h"
#include "zorlib/digitizer/digitizer_environment.h"
#include "zorlib/digitizer/transformation.h"
#include "zorlib/routes/event_sources.h"

namespace zor {
namespace {

using test::fatal_of;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;
using enum TransformationType;
using Points = std::vector<Point>;

const Points square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Points turned{{100, 200}, {100, 220}, {80, 220}, {80, 200}};

/// The current a to h.
std::vector<double> coefficients() {
  const auto& m = DGMATX();
  return {m.a, m.b, m.c, m.d, m.e, m.f, m.g, m.h};
}

auto near(std::vector<double> expected) { return Pointwise(DoubleNear(1e-9), expected); }

/// What `send` puts on the stream.
std::string sent_by(void (*send)()) {
  SSETFIL("stream");
  SCREAT();
  send();
  EXPECT_EQ(SCLOSE(), Status::ok);
  return test::read_file("stream");
}

void receive(void (*read)(), std::string_view bytes) {
  test::write_file("stream", bytes);
  SSETFIL("stream");
  ASSERT_EQ(SOPEN(), Status::ok);
  read();
}

TEST(Digitizer, EveryTypeFindsAQuarterTurn) {
  for (const auto type : {affine, projective, similarity}) {
    const auto fit = DGTRAN(turned, square, type).value();
    EXPECT_THAT(coefficients(), near({0, -2, 100, 2, 0, 200, 0, 0}));
    EXPECT_THAT((std::vector{fit.scale, fit.forward.rms, fit.backward.rms}), near({2, 0, 0}));
  }
}

TEST(Digitizer, SpreadsAMissEvenly) {
  auto to = square;
  to[2].x += 4;
  const auto fit = DGTRAN(to, square, affine).value();
  EXPECT_THAT(coefficients(), near({1.2, 0.2, -1, 0, 1, 0, 0, 0}));
  EXPECT_THAT(fit.forward.distances, near({1, 1, 1, 1}));
  const auto rigid = DGTRAN(to, square, similarity).value();
  EXPECT_THAT(coefficients(), near({1.1, 0.1, 0, -0.1, 1.1, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(rigid.backward.rms, rigid.forward.rms / std::sqrt(1.22));
}

TEST(Digitizer, FitsAPerspectiveDespiteARepeatedPoint) {
  // X = x / (0.1 x + 1), Y = y / (0.1 x + 1).
  const Points from{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const auto fit =
      DGTRAN(Points{{0, 0}, {5, 0}, {5, 5}, {0, 10}, {0, 0}}, from, projective).value();
  EXPECT_THAT(coefficients(), near({1, 0, 0, 0, 1, 0, 0.1, 0}));
  EXPECT_THAT((std::vector{fit.scale, fit.backward.rms}), near({2.0 / 3, 0}));
}

TEST(Digitizer, NeedsNoEquationsForAShiftOrAScaleAndKeepsTheLastGoodFit) {
  const Points diagonal{{0, 0}, {1, 1}, {2, 2}};
  ASSERT_TRUE(DGTRAN(Points{{5, 7}}, Points{{1, 1}}, affine));
  EXPECT_THAT(coefficients(), ElementsAre(1, 0, 4, 0, 1, 6, 0, 0));
  ASSERT_TRUE(DGTRAN(Points{{0, 0}, {2, 2}, {4, 4}}, diagonal, affine));
  EXPECT_FALSE(DGTRAN(Points{{0, 0}, {2, 1}, {4, 2}}, diagonal, affine));
  EXPECT_FALSE(DGTRAN(diagonal, Points(3), projective));
  EXPECT_FALSE(DGTRAN({}, {}, affine));
  EXPECT_THAT(coefficients(), ElementsAre(2, 0, 0, 0, 2, 0, 0, 0));
  EXPECT_EQ(fatal_of([] { return DGTRAN(square, square, TransformationType{4}); }),
            "Invalid TRNTYP (DGTRAN)");
}

TEST(Digitizer, RefusesPointsThatAreNotNumbersOrTooLargeToSquare) {
  ASSERT_TRUE(DGTRAN(turned, square, similarity));
  const auto fitted = DGMATX();
  for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e200}) {
    for (const auto type : {affine, projective, similarity}) {
      auto to = turned;
      to[1].x = bad;
      auto from = square;
      from[2].y = bad;
      if (!std::isfinite(bad)) {
        EXPECT_FALSE(DGTRAN(to, square, type)) << bad << " " << int(type);
      }
      EXPECT_FALSE(DGTRAN(turned, from, type)) << bad << " " << int(type);
    }
  }
  EXPECT_EQ(DGMATX(), fitted);
}

TEST(Digitizer, TravelsWholeOrNotAtAll) {
  const test::TempWorkspace workspace;
  DVIBD();
  ASSERT_TRUE(DGTRAN(turned, square, similarity));
  const auto fitted = DGMATX();
  auto block = sent_by(DVISND);
  ASSERT_EQ(block.size(), (37 + 6 * 32) * 4);
  const auto word = [&](int number) { return &block[(number - 1) * 4]; };
  EXPECT_EQ(load<double>(word(3), std::endian::native), fitted.d);
  EXPECT_EQ(load<int>(word(23), std::endian::native), 3);
  for (int n = 24; n <= 37; ++n)
    store(word(n), n, std::endian::native);
  block.back() = 'z';

  DVIBD();
  EXPECT_EQ(fatal_of([&] { receive(DVIRCV, block.substr(0, block.size() - 4)); }),
            "End-of-file while re-establishing DVI environment");
  EXPECT_EQ(DGMATX(), DigitizerTransformation{});
  EXPECT_EQ(DVIPOS().front(), -99999);

  receive(DVIRCV, block);
  EXPECT_EQ(DGMATX(), fitted);
  EXPECT_THAT(DVISIZ().size, ElementsAre(24, 25, 26));
  EXPECT_THAT(DVICLR(), ElementsAre(28, 29));
  EXPECT_THAT(DVIPOS(), ElementsAre(32, 30, 31, 33, 34, 35, 36));
  EXPECT_EQ(sent_by(DVISND), block);

  store(word(23), 0, std::endian::native);
  EXPECT_EQ(fatal_of([&] { receive(DVIRCV, block); }), "Invalid TRNTYP (DGMATX)");
}

TEST(EventSources, ArriveCompactedAndWithinTheTable) {
  const test::TempWorkspace workspace;
  evsrc()[0].fields[0] = "not in use";
  evsrc()[2].fields = {"1", "2", "3", "4", "5", "6", "7", "third", "9"};
  evsrc()[6].fields[7] = "seventh";
  auto block = sent_by(EVSSND);
  ASSERT_EQ(block.size(), (1 + 2 * 91) * 4);
  EXPECT_EQ(block.substr(4 + 338, 17), "7       third   9");

  receive(EVSRCV, block);
  EXPECT_THAT(evsrc()[0].fields, ElementsAre("1", "2", "3", "4", "5", "6", "7", "third", "9"));
  EXPECT_EQ(evsrc()[1].fields[7], "seventh");
  EXPECT_FALSE(evsrc()[2].in_use() || evsrc()[6].in_use());

  for (const int count : {101, -1, 3}) {
    store(block.data(), count, std::endian::native);
    EXPECT_EQ(fatal_of([&] { receive(EVSRCV, block); }),
              count == 3 ? "Error while restoring Event Source Environment"
                         : "Unable to restore Event Source Environment.");
  }
}

}  // namespace
}  // namespace zor
