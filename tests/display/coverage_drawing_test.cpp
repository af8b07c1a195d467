// The coverage drawings on the plot-file writer, read back by the script over the file's layout.
// The page is laid out so that map (x, y) lands on page ((x + 2) / 2, (y + 1) / 2): limits 0..12
// by 0..6 inches over the extent -2..22 by -1..11, map units without projection. "lots" is
// three lines made into polygons by the topology program: A (10,0) (0,0) (0,10) (10,10), B (10,10)
// (20,10) (20,0) (10,0) and C (10,0) (10,10), so the universe and two squares; "wells" holds
// label points 1 (5,5), 2 (15,5), 3 (2,8) and 4 (30,5), the last outside the extent.
#include "display/features/coverage_drawing.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/polygons/polygon_channels.h"
#include "display/features/drawing_errors.h"
#include "display/features/feature_marks.h"
#include "display/features/shading/polygon_shading.h"
#include "display/features/single_features.h"
#include "display/kernel/entry.h"
#include "display/kernel/modelling.h"
#include "display/kernel/state.h"
#include "display/kernel/symbol_calls.h"
#include "display/maps/canvases.h"
#include "display/maps/label_calls.h"
#include "display/maps/maps.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/text_calls.h"
#include "display/maps_fixture.h"
#include "display/selections/point_bins.h"
#include "display/selections/selection_state.h"
#include "display/selections/set_maintenance.h"
#include "display/symbols/installation.h"
#include "display/text/startup.h"
#include "harness/program.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/break_checks.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "transfers/foreign_transfer.h"
#include "zorlib/libraries/library_calls.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::test {
namespace {

/// No feature is screened as hidden.
void show_every_feature() {
  LibraryCalls calls = installed_library_calls();
  calls.hidden = nullptr;
  calls.hidden_info = nullptr;
  install_library_calls(calls);
}

using namespace zor::drawing::features;
using namespace zor::drawing::maps;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

using PenRun = std::vector<std::pair<double, double>>;

std::string moss_feature(int id, const std::vector<std::pair<double, double>>& points) {
  auto text = fmt::format("{:5}{:10}{:30}{:10}\n", id, "", "", points.size());
  for (const auto& [x, y] : points)
    text += fmt::format("{:11.2f}{:11.2f}\n", x, y);
  return text;
}

const PenRun a_run{{6, 0.5}, {1, 0.5}, {1, 5.5}, {6, 5.5}};
const PenRun b_run{{6, 5.5}, {11, 5.5}, {11, 0.5}, {6, 0.5}};
const PenRun c_run{{6, 0.5}, {6, 5.5}};

[[nodiscard]] PenRun reversed(PenRun run) {
  std::ranges::reverse(run);
  return run;
}

/// What reached the plot file: the pen runs (a move and the draws after it) and the texts with
/// the point the pen stood at.
struct Drawn {
  std::vector<PenRun> runs;
  std::vector<std::pair<std::string, std::pair<double, double>>> texts;
  int moves = 0;
  int draws = 0;
};

class CoverageDrawing : public MapsTest {
 protected:
  CoverageDrawing() {
    selections::SELINI();
    reset_symbol_tables();
    lay_out();
    LineTable& lines = clncmn();
    lines.rows[++lines.count] = LineRow{.width = 0.01F, .type = 8, .owner = drawing_symbol};
    lines.first_row[drawing_symbol] = lines.count;
    CLNSYM(drawing_symbol);
    TextTable& texts = ctxcmn();
    texts.slots[1] = {.font = 1, .owner = 1, .size = {0.2F, 0.2F}};
    texts.slot_map[1] = 1;
    texts.slot_count = 1;
    texts.scale = 1;
    CTXPOS(1);
    texts.current = 1;
    text_calls().marker = [this](float x, float y, std::int32_t) {
      drawn_markers.emplace_back(x, y);
    };
    // The text engine asks the placement for the box about the pen, in map units, first.
    kept_labels = label_calls();
    label_calls().locate = [this](double x, double y, std::array<double, 4>&) {
      located = std::pair{x, y};
    };
    text_calls().text = [this](std::string_view s) {
      ASSERT_TRUE(located.has_value());
      const auto page = [](double v, double shift) {
        return std::round((v + shift) / 2 * 1e5) / 1e5;
      };
      drawn_texts.emplace_back(std::string(s),
                               std::pair{page(located->first, 2), page(located->second, 1)});
    };
  }
  ~CoverageDrawing() override {
    symbol_calls() = {};
    show_every_feature();
    selections::SELEND();
    text_calls() = {};
    label_calls() = kept_labels;
    QBREAK = false;
    reset_symbol_tables();
  }

  static void lay_out() {
    MAPLMT(0, 0, 12, 6);
    MAPEXT(-2, -1, 22, 11);
    EXPECT_EQ(CUNITS(2), Status::ok);
  }
  /// A new plot file in place of the one drawn so far.
  void fresh_plot() {
    end_plot();
    open_plot("maps.plt");
    TRIDNT(1);
    lay_out();
    drawn_texts.clear();
  }

  static void make_lots() {
    zor::test::write_file("lots.moss", moss_feature(1, {{10, 0}, {0, 0}, {0, 10}, {10, 10}}) +
                                           moss_feature(2, {{10, 10}, {20, 10}, {20, 0}, {10, 0}}) +
                                           moss_feature(3, {{10, 0}, {10, 10}}));
    const auto run = zor::test::zorexec({"moss", "import", "lots.moss", "lots", "--class", "line"});
    ASSERT_EQ(run.status, 0) << run;
    ASSERT_EQ(zor::test::zorexec({"topology", "lots", "--class", "poly"}).status, 0);
  }

  /// Ends the plot and reads it back.
  [[nodiscard]] Drawn drawn() {
    end_plot();
    Drawn d;
    d.texts = drawn_texts;
    for (const PlotRecordLine& r : read_plot("maps.plt").records) {
      if (r.code == 1) {
        d.runs.push_back({{r.x, r.y}});
      } else if (r.code == 2) {
        ++d.draws;
        if (!d.runs.empty()) d.runs.back().push_back({r.x, r.y});
      }
    }
    // The moves to the origin that open and close the plot start no run.
    std::erase_if(d.runs, [](const PenRun& run) { return run.size() < 2; });
    d.moves = static_cast<int>(d.runs.size());
    for (PenRun& run : d.runs)
      for (auto& [x, y] : run) {
        x = std::round(x * 1e5) / 1e5;
        y = std::round(y * 1e5) / 1e5;
      }
    return d;
  }

  Recorder recorder;
  std::vector<std::pair<std::string, std::pair<double, double>>> drawn_texts;
  std::vector<std::pair<double, double>> drawn_markers;  ///< page units
  std::optional<std::pair<double, double>> located;      ///< the pen of the last text placed
  LabelCalls kept_labels;
};

/// The runs of the arcs of `lots` drawn in the direction of their entries in PAL record `number`,
/// in the record's order, with their arc numbers.
[[nodiscard]] std::vector<std::pair<int, PenRun>> runs_along(int number) {
  const std::map<int, PenRun> forward{{1, a_run}, {2, b_run}, {3, c_run}};
  const auto pal = PALOPN("lots");
  Polygon polygon;
  EXPECT_EQ(PALRDR(*pal, number, polygon), FeatureRead::ok);
  std::vector<std::pair<int, PenRun>> runs;
  for (const PolygonArc& entry : polygon.arcs) {
    if (entry.arc == 0) continue;
    const auto a = std::abs(entry.arc);
    runs.emplace_back(a, entry.arc > 0 ? forward.at(a) : reversed(forward.at(a)));
  }
  return runs;
}

[[nodiscard]] PenRun run_of(int number, int arc) {
  for (const auto& [a, run] : runs_along(number))
    if (a == arc) return run;
  return {};
}

/// The polygon of `lots` whose ring holds arc `arc`, besides the universe.
[[nodiscard]] int square_of(int arc) {
  for (int p = 2; p <= 3; ++p)
    if (!run_of(p, arc).empty()) return p;
  return 0;
}

/// Records a selection of `chosen` among `total` features of a class of a coverage.
void select(std::int32_t selection_class, const std::vector<std::int32_t>& chosen,
            std::int32_t total, std::string_view cover = "lots") {
  auto bits = BITCRE();
  for (const auto n : chosen)
    ASSERT_EQ(BITSET(*bits, n, true), zor::Status::ok);
  selections::SELUBM(cover, selection_class, "", *bits,
                     {static_cast<std::int32_t>(chosen.size()), total});
}

TEST_F(CoverageDrawing, ThePlotFileWriterDrawsTheArcsPolygonByPolygonEachOnce) {
  make_lots();
  const auto universe = runs_along(1);
  ASSERT_EQ(universe.size(), 2U);
  // The walk takes the universe's arcs first, then the lower-numbered square's shared arc.
  const std::vector<PenRun> expected{universe[0].second, universe[1].second, run_of(2, 3)};
  for (const auto draw :
       {+[] { return FDWARC("lots", FeatureMode::symbols); }, +[] { return FDWPOL("lots"); }}) {
    fresh_plot();
    EXPECT_EQ(draw(), DrawingStatus::ok);
    const Drawn d = drawn();
    EXPECT_EQ(d.runs, expected);
    EXPECT_EQ(d.moves, 3);
    EXPECT_EQ(d.draws, 7);
    const auto dump = read_plot("maps.plt");
    EXPECT_EQ(dump.box, (std::array<double, 4>{0, 0, 11, 5.5}));
    ASSERT_GE(dump.records.size(), 5U);
    EXPECT_EQ(dump.records[0].code, 6);
    EXPECT_EQ(dump.records[1].code, 7);
    EXPECT_EQ(dump.records.back().code, 5);
  }
}

TEST_F(CoverageDrawing, SelectionsAndScreeningChooseWhatIsDrawn) {
  make_lots();
  const int west = square_of(1);
  const auto sorted = [](std::vector<PenRun> runs) {
    for (PenRun& run : runs)
      if (run.front() > run.back()) std::ranges::reverse(run);
    std::ranges::sort(runs);
    return runs;
  };
  struct Case {
    const char* name;
    std::function<void()> set_up;
    std::function<DrawingStatus()> draw;
    std::vector<PenRun> runs;
    std::vector<std::pair<std::string, std::pair<double, double>>> texts;
  };
  const auto hide_three = [] {
    LibraryCalls calls = installed_library_calls();
    calls.hidden = [](std::int32_t id) { return id == 3; };
    calls.hidden_info = [](std::int32_t item) { return item == 1 ? 1 : 0; };
    install_library_calls(calls);
  };
  const std::vector<Case> cases{
      {"arc 3 alone",
       [] { select(2, {3}, 3); },
       [] { return FDWARC("lots", FeatureMode::symbols); },
       {c_run},
       {}},
      {"none selected",
       [] { select(2, {}, 3); },
       [] { return FDWARC("lots", FeatureMode::symbols); },
       {},
       {}},
      {"west square alone",
       [west] { select(3, {west}, 3); },
       [] { return FDWPOL("lots"); },
       sorted({a_run, c_run}),
       {}},
      {"hidden arc 3, numbered",
       hide_three,
       [] { return FDWARC("lots", FeatureMode::symbols_and_numbers); },
       sorted({a_run, b_run}),
       {{"1", {1, 3}}, {"2", {11, 3}}}},
      {"numbers only",
       [] {},
       [] { return FDWARC("lots", FeatureMode::numbers); },
       {},
       {{"1", {1, 3}}, {"2", {11, 3}}, {"3", {6, 3}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_plot();
    show_every_feature();
    selections::SELINI();
    c.set_up();
    EXPECT_EQ(c.draw(), DrawingStatus::ok);
    const Drawn d = drawn();
    EXPECT_EQ(sorted(d.runs), c.runs);
    EXPECT_THAT(d.texts, ::testing::UnorderedElementsAreArray(c.texts));
  }
}

TEST_F(CoverageDrawing, ANegativeClassNarrowsTheSelectionToTheMapWindow) {
  const std::vector<std::pair<double, double>> wells{{5, 5}, {15, 5}, {2, 8}, {30, 5}};
  std::string moss;
  for (std::size_t i = 0; i < wells.size(); ++i)
    moss += moss_feature(static_cast<int>(i) + 1, {wells[i]});
  zor::test::write_file("wells.moss", moss);
  ASSERT_EQ(
      zor::test::zorexec({"moss", "import", "wells.moss", "wells", "--class", "point"}).status, 0);
  selections::test::index_points("wells", wells, {2, 5, 30, 8});
  const auto counts = [](std::int32_t selection_class) {
    const auto c = selections::SELMEM("wells", selection_class, "");
    return std::pair{c.selected, c.total};
  };
  const auto walked = [] {
    std::vector<std::int32_t> order;
    for (auto n = selections::SELNXT(); n != 0; n = selections::SELNXT())
      order.push_back(n);
    return order;
  };
  // The window (-2, -1, 22, 11) holds wells 1 to 3, not 4.
  EXPECT_EQ(counts(1), std::pair(0, 0));
  EXPECT_EQ(counts(-1), std::pair(3, 4));
  EXPECT_THAT(walked(), ElementsAre(1, 2, 3));
  EXPECT_FALSE(selections::QSELCT(4));
  EXPECT_EQ(counts(-1), std::pair(3, 4));  // the same window: kept
  // A window over well 4 alone; then the plain class is the whole set again.
  MAPEXT(25, 0, 35, 10);
  EXPECT_EQ(counts(-1), std::pair(1, 4));
  EXPECT_THAT(walked(), ElementsAre(4));
  EXPECT_EQ(counts(1), std::pair(0, 0));
  EXPECT_TRUE(selections::QSELCT(1));
  // A recorded set keeps only its own features in the window.
  select(1, {2, 4}, 4, "wells");
  EXPECT_EQ(counts(-1), std::pair(1, 4));
  EXPECT_THAT(walked(), ElementsAre(4));
  EXPECT_EQ(counts(1), std::pair(2, 4));
  // A recorded set wholly selected, looked up again for a new window that holds all of it,
  // keeps its counts.
  select(1, {1, 2, 3, 4}, 4, "wells");
  EXPECT_EQ(counts(-1), std::pair(1, 4));
  MAPEXT(0, 0, 40, 10);
  EXPECT_EQ(counts(-1), std::pair(4, 4));
  EXPECT_TRUE(selections::QSELCT(4));
  select(1, {2, 4}, 4, "wells");
  // Nothing is narrowed while the map is in page units.
  ASSERT_EQ(CUNITS(1), Status::ok);
  EXPECT_EQ(counts(-1), std::pair(2, 4));
}

TEST_F(CoverageDrawing, ANodeThatEndsSeveralArcsIsDrawnOnce) {
  make_lots();
  EXPECT_EQ(FDWNOD("lots", 2, ""), DrawingStatus::ok);
  std::vector<std::pair<double, double>> at;
  for (const auto& text : drawn_texts)
    at.push_back(text.second);
  EXPECT_THAT(at, UnorderedElementsAre(std::pair{6.0, 0.5}, std::pair{6.0, 5.5}));
}

TEST_F(CoverageDrawing, NumbersStandAtALinesMiddleOrEndAndANodesFollowsABlank) {
  const std::vector<Point> line{{0, 0}, {0, 10}, {10, 10}};
  EXPECT_EQ(ADWAID(line, 12, NumberPlace::middle), DrawingStatus::ok);
  EXPECT_EQ(ADWAID(line, 13, NumberPlace::end), DrawingStatus::ok);
  EXPECT_EQ(ADWAID(std::span(line).first(1), 14, NumberPlace::middle),
            DrawingStatus::too_few_points);
  ADWNOD(4, 2, 7, MarkMode::marker_and_number);
  ADWNOD(4, 2, 8, MarkMode::marker_and_bare_number);
  using Text = std::pair<std::string, std::pair<double, double>>;
  ASSERT_EQ(drawn_texts.size(), 5U);
  EXPECT_EQ(drawn_texts[0], (Text{"12", {1, 5.5}}));
  EXPECT_EQ(drawn_texts[1], (Text{"13", {6, 5.5}}));
  // The number goes on from where the blank's text leaves the pen.
  EXPECT_EQ(drawn_texts[2], (Text{" ", {3, 1.5}}));
  EXPECT_EQ(drawn_texts[3].first, "7");
  EXPECT_EQ(drawn_texts[4], (Text{"8", {3, 1.5}}));
}

TEST_F(CoverageDrawing, LabelPointsOutsideTheExtentAreNotDrawn) {
  zor::test::write_file("wells.moss", moss_feature(1, {{5, 5}}) + moss_feature(2, {{15, 5}}) +
                                          moss_feature(3, {{2, 8}}) + moss_feature(4, {{30, 5}}));
  const auto run =
      zor::test::zorexec({"moss", "import", "wells.moss", "wells", "--class", "point"});
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_EQ(FDWPNT("wells", FeatureMode::numbers), DrawingStatus::ok);
  EXPECT_THAT(drawn_texts, UnorderedElementsAre(std::pair{std::string("1"), std::pair{3.5, 3.0}},
                                                std::pair{std::string("2"), std::pair{8.5, 3.0}},
                                                std::pair{std::string("3"), std::pair{2.0, 4.5}}));
  EXPECT_EQ(FDWPNT("nowhere", FeatureMode::numbers), DrawingStatus::no_label_file);

  // Markers only: one for each of the three points, where the page has it.
  MarkerTable& markers = cmkcmn();
  markers.rows[1] = MarkerRow{.size = {0.1F, 0.1F}, .font = 1, .owner = 1};
  markers.first_row[1] = 1;
  markers.count = 1;
  markers.scale_x = markers.scale_y = 1;
  CMKSYM(1);
  drawn_texts.clear();
  EXPECT_EQ(FDWPNT("wells", FeatureMode::symbols), DrawingStatus::ok);
  EXPECT_TRUE(drawn_texts.empty());
  ASSERT_EQ(drawn_markers.size(), 3U);
  const std::vector<std::pair<double, double>> places{{3.5, 3}, {8.5, 3}, {2, 4.5}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(drawn_markers[i].first, places[i].first, 0.1) << i;
    EXPECT_NEAR(drawn_markers[i].second, places[i].second, 0.1) << i;
  }
}

TEST_F(CoverageDrawing, MissingFilesAnswerTheirCodes) {
  EXPECT_EQ(FDWARC("nowhere", FeatureMode::symbols), DrawingStatus::no_arc_file);
  EXPECT_EQ(FDWPOL("nowhere"), DrawingStatus::no_polygon_file);
  EXPECT_EQ(FDWNOD("nowhere", 0, ""), DrawingStatus::no_arc_file);
  EXPECT_EQ(FDWARP(WalkClass::arcs, "nowhere", FeatureMode::symbols), DrawingStatus::no_arc_file);
}

/// Turns over a byte of record `record` of an indexed file of the coverage, found by the file's
/// documented layout: the index's offset at byte 16, 8 bytes an entry, and the record's bytes after
/// its length and checksum. The file still opens; that record no longer reads.
void damage(std::string_view cover, CoverageFile kind, std::int32_t record) {
  std::fstream file(coverage_file(cover, kind), std::ios::in | std::ios::out | std::ios::binary);
  const auto word = [&](std::streamoff at) {
    std::uint64_t value = 0;
    file.seekg(at);
    for (int i = 0; i < 8; ++i)
      value |= static_cast<std::uint64_t>(static_cast<unsigned char>(file.get())) << (8 * i);
    return static_cast<std::streamoff>(value);
  };
  const auto at = word(word(16) + 8 * (record - 1)) + 8 + 4;
  file.seekg(at);
  const auto byte = static_cast<char>(file.get() ^ 0x40);
  file.seekp(at);
  file.put(byte);
  ASSERT_TRUE(file.good());
}

TEST_F(CoverageDrawing, NumbersThePolygonFileCannotHoldMarkNothing) {
  make_lots();
  {
    const auto pal = PALOPN("lots", PolygonFile::built, FeatureAccess::update);
    Polygon polygon;
    ASSERT_EQ(PALRDR(*pal, 2, polygon), FeatureRead::ok);
    for (PolygonArc& entry : polygon.arcs)
      if (std::abs(entry.arc) == 3) entry.adjacent = std::numeric_limits<std::int32_t>::max();
    polygon.arcs.push_back({std::numeric_limits<std::int32_t>::min() + 1, 1, 1});
    ASSERT_EQ(PALWTX(*pal, 2, polygon), zor::Status::ok);
  }
  EXPECT_EQ(FDWARC("lots", FeatureMode::symbols), DrawingStatus::ok);
  auto runs = drawn().runs;
  ASSERT_EQ(runs.size(), 3U);
  for (PenRun& run : runs)
    if (run.front() > run.back()) std::ranges::reverse(run);
  EXPECT_THAT(runs, UnorderedElementsAre(a_run, reversed(b_run), c_run));
}

TEST_F(CoverageDrawing, ADamagedArcIsAnAccessErrorAfterWhatCouldBeRead) {
  make_lots();
  damage("lots", CoverageFile::arcs, 3);
  MessageCapture messages;
  const auto status = FDWARC("lots", FeatureMode::symbols);
  EXPECT_EQ(status, DrawingStatus::arc_access);
  ERRMSG(status);
  EXPECT_THAT(messages.texts(), ElementsAre("Error accessing ARC file"));
  const auto universe = runs_along(1);
  // The walk draws what it reads before arc 3, and the arcs are drawn again in their order.
  EXPECT_EQ(drawn().runs,
            (std::vector<PenRun>{universe[0].second, universe[1].second, a_run, b_run}));
}

TEST_F(CoverageDrawing, ADamagedPolygonEndsTheWalkAndTheArcsAreDrawnInTheirOrder) {
  make_lots();
  const auto universe = runs_along(1);
  damage("lots", CoverageFile::polygons, 2);
  EXPECT_EQ(FDWARP(WalkClass::arcs, "lots", FeatureMode::symbols), DrawingStatus::no_polygon_file);
  fresh_plot();
  EXPECT_EQ(FDWARC("lots", FeatureMode::symbols), DrawingStatus::ok);
  const auto runs = drawn().runs;
  // The universe's arcs as its walk drew them, then every arc in its order.
  EXPECT_EQ(runs,
            (std::vector<PenRun>{universe[0].second, universe[1].second, a_run, b_run, c_run}));
}

TEST_F(CoverageDrawing, ADamagedLabelIsAnAccessError) {
  zor::test::write_file("wells.moss", moss_feature(1, {{5, 5}}) + moss_feature(2, {{15, 5}}));
  ASSERT_EQ(
      zor::test::zorexec({"moss", "import", "wells.moss", "wells", "--class", "point"}).status, 0);
  damage("wells", CoverageFile::labels, 2);
  EXPECT_EQ(FDWPNT("wells", FeatureMode::numbers), DrawingStatus::label_access);
}

TEST_F(CoverageDrawing, AnArcOfPointsThatAreNotNumbersDrawsNoHarm) {
  make_lots();
  {
    const auto arcs = ARCOPN("lots", FeatureAccess::update);
    Arc arc;
    ASSERT_EQ(ARCRDR(*arcs, 3, arc), FeatureRead::ok);
    for (Point& p : arc.points)
      p = {std::nan(""), std::nan("")};
    ASSERT_EQ(ARCWTR(*arcs, 3, arc), zor::Status::ok);
  }
  end_plot();  // arcs in their order
  EXPECT_EQ(FDWARC("lots", FeatureMode::symbols_and_numbers), DrawingStatus::ok);
}

TEST_F(CoverageDrawing, DrawingErrorsAreReportedByTheirTexts) {
  MessageCapture messages;
  for (const std::int32_t silent : {0, 4242})
    ERRMSG(silent);
  EXPECT_TRUE(messages.texts().empty());
  ERRMSG(DrawingStatus::invalid_symbol);
  ERRMSG(3060);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Arcs Cannot Be Plotted\nInvalid Symbol Number", "Cannot open PAL file"));
  messages.clear();
  EXPECT_FALSE(SELSHW("lots", "", 100));
  EXPECT_THAT(messages.texts(), ElementsAre("Invalid feature class code (SELSHW)"));
  const auto none = SELSHW("lots", "", 2);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->selected, 0);
  EXPECT_EQ(none->total, 0);
  // A stored set is found under the key the selections record it by, the current set untouched.
  select(2, {3}, 3);
  static_cast<void>(selections::SELMEM("lots", 3, ""));
  const auto arcs = SELSHW("lots", "", 2);
  ASSERT_TRUE(arcs);
  EXPECT_EQ(arcs->selected, 1);
  EXPECT_EQ(arcs->total, 3);
  EXPECT_EQ(selcmn().current.feature_class, FeatureClass::polygon);
}

TEST_F(CoverageDrawing, AnInterruptEndsADrawingAtOnce) {
  make_lots();
  QBREAK = true;
  EXPECT_EQ(FDWARC("lots", FeatureMode::symbols), DrawingStatus::ok);
  EXPECT_EQ(FDWNOD("lots", 2, ""), DrawingStatus::ok);
  EXPECT_TRUE(drawn().runs.empty());
  EXPECT_TRUE(drawn_texts.empty());
}

TEST_F(CoverageDrawing, AnArcOfAChannelIsDrawnWithItsOwnSymbolVisiblyOrOffTheDisplay) {
  make_lots();
  const auto arcs = channels::ACTCRE("lots", 1, 1000);
  ASSERT_EQ(arcs.status, 0);
  channels::ACTGRF(1);
  for (const auto& [mode, runs] : {std::pair{SingleDrawing::draw, 1}, {SingleDrawing::both, 2}}) {
    fresh_plot();
    ACTDR5(arcs.channel, mode, 3);
    const auto d = drawn();
    EXPECT_EQ(d.runs.size(), static_cast<std::size_t>(runs));
    EXPECT_EQ(d.runs.back(), c_run);
  }
  fresh_plot();
  channels::ACTGRF(0);  // while arcs do not draw, nothing is
  ACTDR5(arcs.channel, SingleDrawing::draw, 3);
  EXPECT_TRUE(drawn().runs.empty());
  channels::ACTCLS(arcs.channel);
}

TEST_F(CoverageDrawing, APolygonIsOneClosedListAndItsOutlineItsArcsInStoredOrder) {
  make_lots();
  const auto polygons = channels::PFTCRE("lots", false, 3);
  ASSERT_EQ(polygons.status, 0);
  const int west = square_of(1);
  shading::PolygonPoints points;
  ASSERT_EQ(shading::PFTPTS(polygons.channel, west, 5000, points), shading::PointsStatus::ok);
  // The ring of A and C, closed by its first point.
  ASSERT_EQ(points.x.size(), 5U);
  EXPECT_EQ(points.x.front(), points.x.back());
  EXPECT_EQ(points.y.front(), points.y.back());
  std::vector<std::pair<double, double>> corners;
  for (std::size_t i = 0; i + 1 < points.x.size(); ++i)
    corners.emplace_back(points.x[i], points.y[i]);
  EXPECT_THAT(corners, UnorderedElementsAre(std::pair{0.0, 0.0}, std::pair{10.0, 0.0},
                                            std::pair{10.0, 10.0}, std::pair{0.0, 10.0}));
  EXPECT_EQ(shading::PFTPTS(polygons.channel, west, 4, points),
            shading::PointsStatus::too_many_points);
  EXPECT_EQ(shading::PFTPTS(polygons.channel, 9, 5000, points),
            shading::PointsStatus::unreadable_polygon);

  PFTOUT(polygons.channel, west, drawing_symbol);
  // Each arc as it is stored, whichever way the ring runs it.
  std::vector<PenRun> stored;
  for (const auto& [arc, run] : runs_along(west))
    stored.push_back(arc == 1 ? a_run : c_run);
  EXPECT_EQ(drawn().runs, stored);
  const auto page = channels::PFTGTM(polygons.channel, west, 2);
  ASSERT_EQ(page.status, 0);
  EXPECT_EQ(page.entries.size(), runs_along(west).size() - 1);
  EXPECT_EQ(channels::PFTGTM(polygons.channel, west, 9).status, -1);
  channels::PFTCLS(polygons.channel);
}

TEST_F(CoverageDrawing, APolygonIsShadedWholeOrThroughTheKernelsFill) {
  make_lots();
  const auto polygons = channels::PFTCRE("lots", false, 3);
  ASSERT_EQ(polygons.status, 0);
  const int west = square_of(1);
  ShadeTable& shades = cshcmn();
  shades.rows[1] = ShadeRow{};
  shades.rows[1].type = 1;
  shades.rows[1].owner = 5;
  shades.count = 1;
  shades.first_row[5] = 1;
  const auto corners = [](std::vector<std::pair<double, double>> points) {
    for (auto& [x, y] : points) {
      x = std::round(x * 1e5) / 1e5;
      y = std::round(y * 1e5) / 1e5;
    }
    std::ranges::sort(points);
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
  };

  // A device that takes polygons is given the closed ring of map points whole.
  std::vector<std::vector<double>> whole;  // each as its count, the x and then the y
  label_calls().shade_polygon = [&](std::span<double> x, std::span<double> y) {
    std::vector<double>& a = whole.emplace_back(1, static_cast<double>(x.size()));
    a.insert(a.end(), x.begin(), x.end());
    a.insert(a.end(), y.begin(), y.end());
  };
  EXPECT_EQ(shading::PFTSHD(polygons.channel, west, 5), 0);
  ASSERT_EQ(whole.size(), 1U);
  const auto& a = whole[0];
  ASSERT_EQ(a[0], 5);
  std::vector<std::pair<double, double>> given;
  for (std::size_t i = 1; i <= 5; ++i)
    given.emplace_back(a[i], a[i + 5]);
  EXPECT_THAT(corners(given), ElementsAre(std::pair{0.0, 0.0}, std::pair{0.0, 10.0},
                                          std::pair{10.0, 0.0}, std::pair{10.0, 10.0}));

  // The fill of the whole symbol, on a plotter that fills, reaches it through the dicer as the
  // polygon's vertices in page units.
  symbols::install_symbol_hooks();
  end_plot();
  open_plot("maps.plt", 2);
  TRIDNT(1);
  lay_out();
  EXPECT_EQ(shading::PFTFIL(polygons.channel, west, 5), 0);
  std::vector<std::pair<double, double>> filled;
  end_plot();
  for (const PlotRecordLine& r : read_plot("maps.plt").records)
    if (r.code == 11 || r.code == 12) filled.emplace_back(r.x, r.y);
  EXPECT_THAT(corners(filled), ElementsAre(std::pair{1.0, 0.5}, std::pair{1.0, 5.5},
                                           std::pair{6.0, 0.5}, std::pair{6.0, 5.5}));

  // A device that takes no polygons shades layer by layer, and gets the line colour back.
  fresh_plot();
  kernel().polygon_limit = -1;
  const ColorRecord before = kernel().line_colour;
  EXPECT_EQ(shading::PFTSHD(polygons.channel, west, 5), 0);
  EXPECT_EQ(whole.size(), 1U);
  EXPECT_EQ(kernel().line_colour, before);
  EXPECT_EQ(shading::PFTFIL(polygons.channel, 9, 5), -1);
  EXPECT_EQ(shading::PFTSHD(polygons.channel, west, 9), 0);  // no such symbol: nothing
  channels::PFTCLS(polygons.channel);
}

TEST_F(CoverageDrawing, TheArcsOfTheRegionsOfASubclassAreDrawnOnceEach) {
  // Region 2 of FF01 is the right parcel, its outline arcs 2 and 3; region 1 is both parcels.
  zor::test::write_transfer();
  ASSERT_EQ(zor::test::zorexec({"sdts", "import", "in/tr01", "map"}).status, 0);
  MAPEXT(499900, 3999900, 500300, 4000200);
  EXPECT_EQ(FDWREG("map", "FF01"), DrawingStatus::ok);
  auto all = drawn().runs;
  EXPECT_GE(all.size(), 3U);
  std::ranges::sort(all);
  EXPECT_EQ(std::ranges::adjacent_find(all), all.end());

  fresh_plot();
  MAPEXT(499900, 3999900, 500300, 4000200);
  auto right = BITCRE();
  ASSERT_EQ(BITSET(*right, 2, true), zor::Status::ok);
  selections::SELUBM("map", 11, "FF01", *right, {1, 2});
  EXPECT_EQ(FDWREG("map", "FF01"), DrawingStatus::ok);
  EXPECT_EQ(drawn().runs.size(), 2U);
  EXPECT_EQ(FDWREG("map", "NONE"), DrawingStatus::not_polygon_regions);
}

}  // namespace
}  // namespace zor::drawing::test
