/*
 * Writes arcs, labels, polygons, annotation and smaller records through their commands and checks
 * what comes back, as records or as exact bytes. Files are often read through a second channel, or
 * copied under another name after FEATEND so that the bytes on disk are what is tested. Further
 * tests cut or alter files and expect refusal or an abort rather than wrong records. The Geometry
 * tests at the end need no workspace and compare line and box functions with hand-made values or
 * plain reference loops.
 */
#include "platform/vkfeat/features/feature_files.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "harness/memory_limit.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/construction.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/record_packing.h"
#include "platform/vkfeat/features/record_store.h"
#include "platform/vkfeat/library.h"
#include "support/bytes.h"

namespace zor::test {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

class FeatureFiles : public testing::Test {
 protected:
  // The workspace member is constructed before SetUp runs. If the coverage cannot be made, the
  // fatal failure keeps the test body from running.
  void SetUp() override { ASSERT_EQ(CCREAT("map"), Status::ok); }

  TempWorkspace workspace;
};

TEST_F(FeatureFiles, ArcsAreNumberedAndSeenAtOnceOnEveryChannel) {
  const Arc longest{-7, 1, 2, 3, 4, Line(Arc::max_points, {0.1, -1e300})};
  const Arc shortest{.points = {{5, 6}}};
  auto writer = ARCCRE("map");
  EXPECT_EQ(*ARCWT(*writer, longest), 1);
  // The reader is opened under another case and before the second arc is written, yet it must
  // deliver both arcs while the writer is still open.
  const auto reader = ARCOPN("MAP");
  // Too many points, no points and a channel without update access are all refused, and none of
  // them uses up a number: the next good arc is 2.
  EXPECT_FALSE(ARCWT(*writer, {.points = Line(Arc::max_points + 1)}));
  EXPECT_FALSE(ARCWT(*writer, {}));
  EXPECT_FALSE(ARCWT(*reader, shortest));
  EXPECT_EQ(*ARCWT(*writer, shortest), 2);
  EXPECT_THAT(all_of(reader), ElementsAre(longest, shortest));

  Arc arc;
  // Numbers start at 1 and two arcs exist, so -1, 0 and 3 all lie outside and report the end, not
  // an error.
  for (const int beyond : {-1, 0, 3})
    EXPECT_EQ(ARCRDR(*writer, beyond, arc), FeatureRead::end);
  ASSERT_EQ(ARCWTR(*writer, 2, longest), Status::ok);
  ASSERT_EQ(FEATEND(), Status::ok);
  std::filesystem::copy_file("map/arc.adf", "elsewhere");
  EXPECT_THAT(all_of(FeatureFile<Arc>::open("elsewhere")), ElementsAre(longest, longest));
  // The same bytes opened as another record type are refused.
  EXPECT_FALSE(FeatureFile<Label>::open("elsewhere"));
  // Both arcs are now the longest one, with 499 segments each for 500 points.
  EXPECT_EQ(CNTARC("map")->segments, 998);
}

TEST_F(FeatureFiles, ReadersInOrderOrAtRandomGetEveryRecordOfALargeFile) {
  // A megabyte of records of many lengths, one of them moved behind the others by a longer
  // rewrite, and a polygon longer than a reader takes in at once.
  std::vector<Arc> arcs;
  auto writer = ARCCRE("map");
  for (int k = 0; k < 300; ++k) {
    // The remainder is taken before 1 is added, so lengths run from 1 to 500 and never reach 0: k
    // = 13 gives 482 points, k = 14 gives 19.
    const auto length = static_cast<std::size_t>(1 + k * 37 % Arc::max_points);
    arcs.push_back({k, 0, 0, 0, 0, Line(length, {k + 0.5, -k - 0.25})});
    ASSERT_TRUE(ARCWT(*writer, arcs.back()));
  }
  // Index 40 is arc 41. It had 481 points and grows to 500, so its new record no longer fits where
  // the old one was.
  arcs[40].points.resize(Arc::max_points, {1, 2});
  ASSERT_EQ(ARCWTR(*writer, 41, arcs[40]), Status::ok);
  Polygon outline{{0, 0, 1, 1}};
  for (int arc = 1; arc <= 10000; ++arc)
    outline.arcs.push_back({arc, -arc, 2});
  const Polygon small{{0, 0, 2, 2}, {{1, 1, 1}}};
  auto polygons = PALCRE("map");
  ASSERT_TRUE(PALWT(*polygons, outline) && PALWT(*polygons, small));
  ASSERT_EQ(FEATEND(), Status::ok);
  std::filesystem::copy_file("map/arc.adf", "arcs");
  std::filesystem::copy_file("map/pal.adf", "polygons");

  const auto reader = FeatureFile<Arc>::open("arcs");
  // Comparing inside EXPECT_TRUE keeps a failure from printing all the points.
  EXPECT_TRUE(all_of(reader) == arcs);
  Arc arc;
  // Going backwards by 7 visits 300, 293 and so on down to 6, which includes 41, the arc that was
  // rewritten.
  for (int number = 300; number >= 1; number -= 7) {
    ASSERT_EQ(ARCRDR(*reader, number, arc), FeatureRead::ok);
    EXPECT_EQ(arc, arcs[number - 1]) << "arc " << number;
  }
  EXPECT_TRUE(all_of(FeatureFile<Polygon>::open("polygons")) == (std::vector{outline, small}));
}

TEST_F(FeatureFiles, AnArcsEndsAreReadWithoutItsCourseAndRefusedAsTheArcIs) {
  std::vector<Arc> arcs;
  auto writer = ARCCRE("map");
  for (int k = 0; k < 300; ++k) {
    Line line(static_cast<std::size_t>(1 + k * 37 % Arc::max_points), {k + 0.5, -k - 0.25});
    line.front() = {-1.0 * k, 2};
    // For k = 0 the line has a single point, so this overwrites the first end as well and both
    // ends are (3, 0).
    line.back() = {3, 4.0 * k};
    arcs.push_back({k, k + 1, k + 2, k + 3, k + 4, line});
    ASSERT_TRUE(ARCWT(*writer, arcs.back()));
  }
  ASSERT_EQ(FEATEND(), Status::ok);
  const auto reader = ARCOPN("map");
  std::size_t read = 0;
  for (const auto& [number, ends] : arc_ends(*reader)) {
    const Arc& arc = arcs.at(static_cast<std::size_t>(number - 1));
    EXPECT_EQ(std::tie(ends.user_id, ends.from_node, ends.to_node, ends.left_polygon,
                       ends.right_polygon, ends.first, ends.last),
              std::tie(arc.user_id, arc.from_node, arc.to_node, arc.left_polygon, arc.right_polygon,
                       arc.points.front(), arc.points.back()))
        << "arc " << number;
    ++read;
  }
  // Without the count, a loop that stopped early or never started would pass.
  EXPECT_EQ(read, arcs.size());

  // Bytes that are not one arc: counts out of bounds or at odds with the points that follow.
  std::string two;
  ASSERT_EQ(RecordPacking<Arc>::pack({1, 2, 3, 4, 5, {{1, 2}, {3, 4}}}, {}, two), Status::ok);
  const auto with_count = [&](std::int32_t count) {
    std::string bytes = two;
    // The count follows five 32-bit integers, at byte 20.
    store(bytes.data() + 5 * sizeof(std::int32_t), count, std::endian::little);
    return bytes;
  };
  // Cutting at 20 bytes leaves no count, and cutting at 24 leaves a count without points.
  for (const std::string& bytes :
       {two, with_count(0), with_count(-1), with_count(1), with_count(3), with_count(501),
        two.substr(0, 20), two.substr(0, 24), two.substr(0, two.size() - 1), two + "x",
        with_count(1).substr(0, 40), std::string()}) {
    Arc arc;
    ArcEnds ends;
    // The expected result is whatever the full unpacking says, so the two readers must agree on
    // what they accept as well as on what they refuse.
    EXPECT_EQ(unpack_ends(bytes, ends), RecordPacking<Arc>::unpack(bytes, {}, arc))
        << bytes.size() << " bytes";
  }
}

TEST_F(FeatureFiles, LabelsAreRewrittenByNumberAndMayLeaveGaps) {
  const Label first{1, 2, {3, 4}, {5, 6, 7, 8}};
  const Label second = Label::at(9, 0, {1, 1});
  auto labels = LABCRE("map");
  // Writing number 4 into an empty file and then number 2 leaves 1 and 3 as gaps.
  ASSERT_EQ(LABWTR(*labels, 4, second), Status::ok);
  ASSERT_EQ(LABWTR(*labels, 2, second), Status::ok);
  EXPECT_EQ(LABWTR(*labels, 2'000'000'000, second), Status::failed);
  ASSERT_EQ(labels.close(), Status::ok);

  const auto reader = LABOPN("map");
  labels = LABOPN("map", FeatureAccess::update);
  ASSERT_EQ(LABWTR(*labels, 2, first), Status::ok);
  // Appending continues after the highest number, 4, and does not fill the gaps at 1 and 3.
  EXPECT_EQ(*LABWT(*labels, first), 5);
  Label label;
  EXPECT_EQ(LABRDR(*reader, 1, label), FeatureRead::gap);
  // Records come in order of number, 2, 4 and 5, with gaps passed over; CNTLAB likewise counts 3
  // and not 5.
  EXPECT_THAT(all_of(reader), ElementsAre(first, second, first));
  EXPECT_EQ(CNTLAB("map"), 3);
}

TEST_F(FeatureFiles, PolygonsOfAnyLengthAreAlsoServedInPages) {
  Polygon whole{{0, 0, 1, 1}};
  // Each node equals the position of its arc, so the first node of a page tells where the page
  // starts.
  for (int arc = 1; arc <= 25000; ++arc)
    whole.arcs.push_back({-arc, arc, 1});
  const auto file = PALCRE("map", PolygonFile::preliminary);
  ASSERT_TRUE(PALWT(*file, {whole.box, {whole.arcs.begin(), whole.arcs.begin() + 10000}}));
  // Only 10000 arcs are stored so far. Continuing at 10002 would leave a hole at 10001 and is
  // refused.
  EXPECT_EQ(PALWTM(*file, 10002, {}), Status::failed);
  ASSERT_EQ(PALWTM(*file, 10001, std::span(whole.arcs).subspan(10000)), Status::ok);
  EXPECT_TRUE(all_of(file) == std::vector{whole});

  Polygon page;
  // A page holds at most 10000 arcs: the one from 10001 is full, the one from 20001 has the
  // remaining 5000.
  for (const auto& [first, size] : {std::pair{10001, 10000U}, {20001, 5000U}}) {
    ASSERT_EQ(PALRDM(*file, first, page), FeatureRead::ok);
    EXPECT_EQ(page.arcs.size(), size);
    EXPECT_EQ(page.arcs.front().node, first);
  }
  EXPECT_FALSE(PALOPN("map") || palexiC("map")) << "preliminary polygons are no topology";
}

TEST_F(FeatureFiles, AnnotationKeepsItsWholeHead) {
  Annotation full{7,
                  2,
                  0.5F,
                  3,
                  20,
                  {1, -3},
                  {8, -1},
                  2.5,
                  1,
                  -1,
                  std::string(320, 't'),
                  Line(5, {1, 2}),
                  false,
                  3,
                  99,
                  Line(520, {3, 4})};
  // Text of 400 characters is accepted without an arrow. With an arrow, 320 characters still pass,
  // as in the record above, and 321 do not.
  Annotation long_text{.text = std::string(400, 'x')};
  auto notes = ANNCRE("map", "Streets");
  ASSERT_TRUE(ANNWT(*notes, full) && ANNWT(*notes, long_text));
  EXPECT_FALSE(ANNWT(*notes, {.text = std::string(321, 'x'), .arrow = {{1, 1}}}));
  // The arrow takes up to 5 points and the line up to 520; the full record sits at both limits,
  // and these two go one beyond.
  EXPECT_FALSE(ANNWT(*notes, {.arrow = Line(6)}));
  EXPECT_FALSE(ANNWT(*notes, {.points = Line(521)}));
  // Nor does it write numbers that cannot be drawn: not a number, infinite, beyond a single real.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const Annotation& damaged :
       {Annotation{.height = nan}, Annotation{.offset_x = -inf}, Annotation{.offset_y = 1e39},
        Annotation{.arrow = {{0, 0}, {nan, 1}}}, Annotation{.points = {{1, 1}, {1, inf}}}})
    EXPECT_FALSE(ANNWT(*notes, damaged));
  ASSERT_EQ(notes.close(), Status::ok);

  // The note was written without an id and comes back with its record number, 2.
  long_text.id = 2;
  EXPECT_TRUE(all_of(ANNOPN("map", "STREETS")) == (std::vector{full, long_text}));
  const std::size_t framing = 28 + 2 * 8 + 2 * 8;
  // This makes 60 + 1088 + 8320 = 9468 bytes. The 520 points take two doubles each, and the second
  // note has none.
  EXPECT_EQ(read_file("map/streets.txt").size(), framing + 2 * 544 + 520 * 16);
  // A subclass becomes part of a file name, so one that would lead out of the coverage is refused.
  EXPECT_FALSE(ANNCRE("map", "../outside"));
}

TEST_F(FeatureFiles, FilesWithoutHeaderHaveTheirStatedBytes) {
  c32bitC();
  ASSERT_EQ(CCREAT("small"), Status::ok);
  c64bitC();
  ASSERT_TRUE(RXPADD(*RXPCRE("map", "LU"), {1, 258}));
  // The integers are stored with the high byte first: 258 is 1 * 256 + 2. The s suffix matters,
  // since a plain literal would end at its first zero byte.
  EXPECT_EQ(read_file("map/lu.rxp"), "\0\0\0\1\0\0\1\2"s);
  ASSERT_TRUE(TICWT(*TICOPN("small", FeatureAccess::update), {9, {1, -2}}));
  // Here the low byte comes first: 9, then 1 and -2 as single reals, 12 bytes in all.
  EXPECT_EQ(read_file("small/tic.adf"), "\x09\0\0\0\0\0\x80\x3f\0\0\0\xc0"s);
  ASSERT_TRUE(TICWT(*TICOPN("map", FeatureAccess::update), {9, {0.1, -2}}));
  EXPECT_THAT(numbers_in("MAP.TIC", "XTIC"), ElementsAre(0.1));

  // The sizes are for one record, first in single and then in double precision; each gains 8 bytes
  // in double.
  for (const auto& [cover, polygon_size, point_size] :
       {std::tuple{"small"s, 20U, 24U}, {"map", 28, 32}}) {
    ASSERT_TRUE(FeatureFile<PolygonSummary>::append(*PRFCRE<PolygonSummary>(cover), {}));
    EXPECT_EQ(read_file(cover + "/prf.adf").size(), polygon_size);
    // Both summaries use the same prf.adf. The size that follows is that of one point record, so
    // creating the file anew must have dropped the polygon record.
    ASSERT_TRUE(FeatureFile<PointSummary>::append(*PRFCRE<PointSummary>(cover), {}));
    EXPECT_EQ(read_file(cover + "/prf.adf").size(), point_size);
  }
}

TEST_F(FeatureFiles, EveryCutAndEveryChangedByteIsNoticed) {
  draw("roads", {{{0, 0}, {1, 1}}, {{1, 1}, {2, 0}, {3, 3}}});
  const std::string sound = read_file("roads/arc.adf");
  for (std::size_t at = 0; at < sound.size(); ++at) {
    // The cut lengths start at 0, so an empty file must be refused too. A cut shows at opening,
    // while a changed byte need not show until CNTARC counts the arcs.
    write_file("roads/arc.adf", sound.substr(0, at));
    EXPECT_FALSE(ARCOPN("roads")) << "cut at " << at;
    for (const char bits : {'\x01', '\x80'}) {
      std::string changed = sound;
      // The exclusive or works on int, hence the cast back. One low and one high bit are flipped
      // at each position.
      changed[at] = static_cast<char>(changed[at] ^ bits);
      write_file("roads/arc.adf", changed);
      EXPECT_FALSE(CNTARC("roads")) << "changed at " << at;
    }
  }
  // Ten bytes are fewer than one tic record, which already takes 12 in single precision.
  write_file("roads/dbltic.adf", "half a tic");
  EXPECT_FALSE(TICOPN("roads"));
}

TEST_F(FeatureFiles, NoNumberInAFeatureFileTakesMoreMemoryThanItCanJustify) {
  draw("roads", {{{0, 0}, {1, 1}}, {{1, 1}, {2, 0}, {3, 3}}});
  const std::string sound = read_file("roads/arc.adf");
  for (std::size_t at = 0; at + 4 <= sound.size(); at += 4) {
    std::string damaged = sound;
    damaged.replace(at, 4, "\x7f\xff\xff\x7f");  // huge in either byte order
    write_file("roads/arc.adf", damaged);
    // Refusing the file, reading it and aborting the command all return 0. What fails the test is
    // any other end, such as running out of the allowed memory.
    const LimitedEnd end = run_within_memory([] {
      try {
        if (const auto arcs = ARCOPN("roads")) static_cast<void>(records(*arcs));
      } catch (const CommandAborted&) {
      }
      return 0;
    });
    EXPECT_EQ(end, LimitedEnd::returned(0)) << "at " << at;
  }
}

TEST_F(FeatureFiles, ADamagedRecordDoesNotPassForTheEnd) {
  draw("roads", {{{0, 0}, {1, 1}}});
  std::string bytes = read_file("roads/arc.adf");
  bytes[40] ^= 1;
  write_file("roads/arc.adf", bytes);
  const MessageCapture messages;
  const auto arcs = ARCOPN("roads");
  // The file still opens, and the damage comes to light when the record is read. That must throw,
  // because ending quietly would look like a file with no arcs.
  EXPECT_THROW(static_cast<void>(records(*arcs)), CommandAborted);
  EXPECT_THAT(messages.text(), testing::HasSubstr("Record 1 of"));
}

TEST_F(FeatureFiles, ConstructionAppendsExactlyWhatIsPut) {
  ASSERT_EQ(COVCRE("map"), Status::ok);
  // The doubled vertex must be kept, since construction stores the line as given.
  const Line repeated{{1, 1}, {1, 1}, {2, 2}};
  EXPECT_EQ(*PUTLIN(5, repeated), 1);
  Arc arc;
  // COVINF gives access to the arcs under construction, so the arc can be read before COVCLS.
  ASSERT_EQ(ARCRDR(COVINF(), 1, arc), FeatureRead::ok);
  EXPECT_EQ(arc, (Arc{5, 0, 0, 0, 0, repeated}));
  ASSERT_TRUE(PUTPNT(6, {3, 3}) && PUTLAB(7, 2, {4, 4}));
  ASSERT_EQ(COVCLS(), Status::ok);
  // After COVCLS no coverage is under construction, so the same call that worked before now fails.
  EXPECT_FALSE(PUTLIN(5, repeated));
  EXPECT_THAT(all_of(LABOPN("map")), ElementsAre(Label::at(6, 0, {3, 3}), Label::at(7, 2, {4, 4})));
}

TEST_F(FeatureFiles, ARecordOfNoBytesIsARecord) {
  const auto store = RecordStore::create("map/empty", {.tag = "TEST"});
  ASSERT_TRUE(store);
  ASSERT_EQ(store->write(1, std::string_view()), Status::ok);
  ASSERT_EQ(store->write(2, "x"), Status::ok);
  // The old content must be replaced, or an empty record would seem to hold the text left in the
  // buffer.
  std::string bytes = "before";
  EXPECT_EQ(store->read(1, bytes), FeatureRead::ok);
  EXPECT_EQ(bytes, "");
}

TEST(Geometry, PortionsOfALine) {
  const Line line{{0, 0}, {4, 0}, {4, 0}, {4, 4}};
  // From and to are percentages of the length, 8 here: 25 to 75 runs from 2 to 6, that is from (2,
  // 0) to (4, 2). A from beyond to reverses the portion, values outside 0 to 100 are clamped, and
  // a portion of no length still has two points.
  const struct {
    double from, to;
    Line points;
    double length;
  } cases[] = {{25, 75, {{2, 0}, {4, 0}, {4, 0}, {4, 2}}, 4},
               {100, 50, {{4, 4}, {4, 0}}, 4},
               {-10, 50, {{0, 0}, {4, 0}}, 4},
               {0, 0, {{0, 0}, {0, 0}}, 0},
               {100, 120, {{4, 4}, {4, 4}}, 0}};
  for (const auto& [from, to, points, length] : cases) {
    const LinePortion portion = APORTN(line, from, to);
    EXPECT_EQ(portion.points, points) << from << " to " << to;
    EXPECT_EQ(portion.length, length);
  }
}

TEST(Geometry, TheBoxOfPointsIsTheirBoxesAddedOneByOne) {
  // Zeros of both signs tie, and the first of them stays; a NaN is passed over; a point beyond
  // the empty box's bounds leaves them.
  const auto added = [](const Line& points) {
    Box box;
    for (const Point point : points)
      box.add(point);
    return box;
  };
  // Comparing bit patterns tells 0.0 from -0.0, which == would treat as equal.
  const auto bits = [](const Box& box) {
    return std::vector<std::uint64_t>{
        std::bit_cast<std::uint64_t>(box.xmin), std::bit_cast<std::uint64_t>(box.ymin),
        std::bit_cast<std::uint64_t>(box.xmax), std::bit_cast<std::uint64_t>(box.ymax)};
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937_64 random(12);
  const std::vector<double> values{0.0, -0.0, 1.5, -2.25, nan, 1e300, -1e300};
  for (const std::size_t size : {0, 1, 2, 3, 7, 40}) {
    for (int line = 0; line < 50; ++line) {
      Line points(size);
      for (Point& point : points)
        point = {values[random() % values.size()], values[random() % values.size()]};
      EXPECT_EQ(bits(BOXFD2(points)), bits(added(points))) << size << " " << line;
    }
  }
}

TEST(Geometry, ALineIsMeasuredSegmentBySegmentToTheBit) {
  // Stored lengths depend on the order of the sums: each segment is added after the one before.
  const auto summed = [](const Line& points) {
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
      const double dx = points[i].x - points[i - 1].x;
      const double dy = points[i].y - points[i - 1].y;
      length += std::sqrt(dx * dx + dy * dy);
    }
    return length;
  };
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> coordinate(-1e6, 1e6);
  for (const std::size_t size : {0, 1, 2, 3, 4, 5, 100, 1001}) {
    for (int line = 0; line < 20; ++line) {
      Line points(size);
      // Odd lines have x shrunk by 1e-5, which mixes segments of very different proportions into
      // the rounding.
      for (Point& point : points)
        point = {coordinate(random) * (line % 2 == 0 ? 1 : 1e-5), coordinate(random)};
      EXPECT_EQ(std::bit_cast<std::uint64_t>(line_length(points)),
                std::bit_cast<std::uint64_t>(summed(points)))
          << size << " " << line;
    }
  }
}

TEST(Geometry, DistanceToALineAndItsNearestSegment) {
  // An L: (0, 0) to (4, 0) to (4, 3).
  const std::vector<Point> line{{0, 0}, {4, 0}, {4, 3}};
  // Segments are numbered from 1, leaving 0 for a line that has none.
  const struct {
    Point point;
    double distance;
    std::int32_t segment;
  } cases[] = {{{2, 1}, 1, 1},    // above the first segment
               {{6, 2}, 2, 2},    // beside the second
               {{4, 0}, 0, 1},    // the corner: the first segment that comes that near
               {{-3, -4}, 5, 1},  // beyond the start: the distance to it
               {{4, 3}, 0, 2}};
  for (const auto& c : cases) {
    const auto found = PLDIST(line, c.point);
    EXPECT_DOUBLE_EQ(found.distance, c.distance) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(found.segment, c.segment) << c.point.x << ", " << c.point.y;
  }
  // A single point still has a distance, 5 for an offset of 3 and 4, but no segment.
  EXPECT_EQ(PLDIST(std::vector<Point>{{1, 1}}, {4, 5}).distance, 5);
  EXPECT_EQ(PLDIST(std::vector<Point>{{1, 1}}, {4, 5}).segment, 0);
  EXPECT_EQ(PLDIST(std::vector<Point>{}, {4, 5}).segment, 0);
}

TEST(Geometry, BoxRelations) {
  const Box box{0, 0, 4, 4};
  EXPECT_EQ(BOXCMP(box, {0, 1, 4, 2}), BoxRelation::within);
  // The relation is not symmetric: within means that the second box lies in the first. Touching at
  // a corner already counts as overlapping.
  EXPECT_EQ(BOXCMP({0, 1, 4, 2}, box), BoxRelation::overlapping);
  EXPECT_EQ(BOXCMP(box, {4, 4, 5, 5}), BoxRelation::overlapping);
  EXPECT_EQ(BOXCMP(box, {0, 5, 4, 6}), BoxRelation::apart);
  EXPECT_EQ(BOXCMP(box, BOXEMP()), BoxRelation::apart);
}

}  // namespace
}  // namespace zor::test
