// The annotation of a coverage drawn into the plot file: a coverage "lots" whose subclass NAMES
// holds "Ames" at (5, 7), symbol 1, code 1, height 1, written here through the feature library.
#include "display/annotation/annotation_drawing.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "display/annotation/annotation_fixture.h"
#include "display/maps/maps.h"
#include "display/maps/overflow_text.h"
#include "display/maps/symbol_tables.h"
#include "harness/sealed_records.h"
#include "harness/workspace.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/relates.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "project/definition/state.h"
#include "project/files/projection_file.h"
#include "project/files/side_setup.h"

namespace zor::drawing::annotation {
namespace {

using test::PlottedText;

// Adds a coverage to what the base fixture sets up. The base constructor runs first, so the
// display is started and the plot open when lots is created.
class AnnotationDrawingTest : public test::AnnotationTest {
 protected:
  AnnotationDrawingTest() { EXPECT_EQ(CCREAT("lots"), Status::ok); }

  static Annotation ames() {
    Annotation note;
    note.text = "Ames";
    note.symbol = 1;
    // The place is given twice because a record with a single point is not drawn, as
    // LevelsAndOnePointRecordsAreLeftOut checks.
    note.points = {{5, 7}, {5, 7}};
    note.placements[0] = 1;
    note.height = 1;
    return note;
  }
  // Writes the notes in order, so the first is annotation 1, the number by which attribute rows
  // and messages refer to it. The projected cases call this repeatedly and rely on the new file
  // taking the place of the previous one.
  static void write_names(const std::vector<Annotation>& notes) {
    auto file = ANNCRE("lots", "NAMES");
    ASSERT_TRUE(file);
    for (const Annotation& note : notes)
      ASSERT_TRUE(ANNWT(*file, note));
    ASSERT_EQ(file.close(), Status::ok);
  }
};

TEST_F(AnnotationDrawingTest, EachAnnotationIsDrawnAtItsPlaceWithItsHeight) {
  write_names({ames()});
  EXPECT_EQ(ANNTXT("lots", "NAMES", {}), 0);
  const auto records = this->records();
  const auto drawn = texts(records);
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_EQ(drawn[0].text, "Ames");
  // Map (5, 7) lies at page ((5 + 2) / 2, (7 + 1) / 2) = (3.5, 4), and a height of 1 map unit
  // gives 0.5 inch.
  EXPECT_NEAR(drawn[0].x, 3.5, 1e-5);
  EXPECT_NEAR(drawn[0].y, 4, 1e-5);
  EXPECT_NEAR(drawn[0].size, 0.5, 1e-5);
  EXPECT_NEAR(drawn[0].angle, 0, 1e-5);
}

TEST_F(AnnotationDrawingTest, LevelsAndOnePointRecordsAreLeftOut) {
  Annotation lone = ames();
  lone.points = {{5, 7}};
  write_names({ames(), lone});
  // The note keeps the default level 1, so a list holding just 2 selects nothing, and that still
  // counts as success.
  const std::array<std::int32_t, 1> second{2};
  EXPECT_EQ(ANNTXT("lots", "NAMES", {.levels = second}), 0);
  const std::array<std::int32_t, 2> first{3, 1};
  EXPECT_EQ(ANNTXT("lots", "names", {.levels = first}), 0);
  const auto drawn = texts(records());
  // One text from two calls: the first drew nothing, and the second passed over the one-point
  // record.
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_NEAR(drawn[0].x, 3.5, 1e-5);
}

TEST_F(AnnotationDrawingTest, EverySubclassOfTheCoverageForAStar) {
  write_names({ames()});
  {
    auto other = ANNCRE("lots", "TOWNS");
    Annotation town = ames();
    town.text = "Lee";
    town.points = {{1, 1}, {1, 1}};
    ASSERT_TRUE(ANNWT(*other, town));
    ASSERT_EQ(other.close(), Status::ok);
  }
  maps::ctxcmn().alignment = 3;
  EXPECT_EQ(ANNTXT("lots", "*", {}), 0);
  EXPECT_EQ(maps::ctxcmn().alignment, 3);
  const auto drawn = texts(records());
  ASSERT_EQ(drawn.size(), 2U);
}

TEST_F(AnnotationDrawingTest, FailuresAreTold) {
  write_names({ames()});
  MessageCapture messages;
  // The missing coverage has a result of its own, -2; a missing subclass and a missing text item
  // both give -1 and differ in their message.
  EXPECT_EQ(ANNTXT("nowhere", "NAMES", {}), -2);
  EXPECT_EQ(ANNTXT("lots", "STREETS", {}), -1);
  {
    // The new table has no item LABEL. It has to exist for this failure: without a table the text
    // item is ignored, as ASubclassWithoutATableIsDrawnWithoutItems checks.
    auto table = DABCAT("lots", FeatureClass::annotation, "NAMES");
    ASSERT_TRUE(table);
    ASSERT_EQ(table.close(), Status::ok);
  }
  EXPECT_EQ(ANNTXT("lots", "NAMES", {.text_item = "LABEL"}), -1);
  const auto said = messages.texts();
  ASSERT_EQ(said.size(), 3U);
  EXPECT_EQ(said[0], "nowhere does not exist");
  EXPECT_EQ(said[1], "Cannot open annotation file");
  EXPECT_EQ(said[2], "Text item LABEL not found");
  EXPECT_TRUE(texts(records()).empty());
}

TEST_F(AnnotationDrawingTest, ASubclassWithoutATableIsDrawnWithoutItems) {
  write_names({ames()});
  MessageCapture messages;
  EXPECT_EQ(ANNTXT("lots", "NAMES", {.text_item = "LABEL"}), 0);
  EXPECT_TRUE(messages.texts().empty());
  const auto drawn = texts(records());
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_EQ(drawn[0].text, "Ames");
}

TEST_F(AnnotationDrawingTest, AProjectedPlacementIsDrawnFromItsFirstPart) {
  // Degrees onto the orthographic map of the sphere of radius R about (0, 0), which has no place
  // for longitude 120; the map's extent in hundreds of kilometres as the fixture's in units.
  struct Unprojected {
    // The projection state is global, so the destructor clears it even when a failed assertion
    // leaves the test early; it would otherwise carry over into later tests.
    ~Unprojected() { project::prjcmn() = {}; }
  } const unprojected;
  project::prjcmn() = {};
  project::PRJSC1(project::Side::input);
  project::PRJREG();
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // when PRJSCM is called.
  std::ofstream("degrees.prj") << "PROJECTION GEOGRAPHIC\nUNITS DD\nPARAMETERS\n";
  std::ofstream("globe.prj") << "PROJECTION ORTHOGRAPHIC\nUNITS METERS\nPARAMETERS\n"
                                "6370997\n0 0 0\n0 0 0\n0\n0\n";
  for (const auto& [side, name] : {std::pair{project::Side::input, "degrees.prj"},
                                   std::pair{project::Side::output, "globe.prj"}}) {
    ASSERT_EQ(
        project::PRJSCM(side, project::Load::always, project::DatasetKind::projection_file, name),
        Status::ok);
  }
  constexpr double r = 6370997;
  constexpr double to_radians = 3.14159265358979323846 / 180;
  // The orthographic projection takes longitude 5, latitude 7 to R cos 7 sin 5 and R sin 7, about
  // 551130 m and 776429 m, hence 5.511 and 7.764 in units of 100 km.
  const double x = r * std::cos(7 * to_radians) * std::sin(5 * to_radians) / 1e5;
  const double y = r * std::sin(7 * to_radians) / 1e5;
  const Point far{120, 0};
  struct Case {
    std::vector<Point> points;
    std::vector<Point> leader;
    bool drawn;
    std::int16_t second_line = 0;  ///< The first point of a second text line "Lee".
  };
  // A point without an image breaks the placement into parts, and a part needs two points to carry
  // the text. In the last case the points are counted from 1, so 4 is the first (9, 7), after the
  // break at 3.
  const Case cases[] = {
      {{{5, 7}, {5, 7}, far}, {}, true},
      {{far, {5, 7}, {5, 7}}, {}, true},
      {{{5, 7}, far, {5, 7}}, {}, false},        // two parts of one point each: none to draw from
      {{{5, 7}, {5, 7}}, {{6, 8}, far}, false},  // a leader is projected whole or not drawn
      // The second text line lies beyond the first part: only the first is drawn.
      {{{5, 7}, {5, 7}, far, {9, 7}, {9, 7}}, {}, true, 4},
  };
  for (const Case& c : cases) {
    Annotation note = ames();
    note.points = c.points;
    note.arrow = c.leader;
    if (c.second_line != 0) {
      note.text = "Ames Lee";
      note.part_count = 2;
      note.part_starts = {1, c.second_line};
      note.placements = {1, 1};
    }
    write_names({note});
    // fresh_plot() sets the extent in units, so each pass replaces it with the same extent in
    // metres: -2e5 to 22e5 across covers the page as -2 to 22 does, and 5.511 lands at (5.511 + 2)
    // / 2 = 3.756 inches.
    maps::MAPEXT(-2e5, -1e5, 22e5, 11e5);
    ASSERT_EQ(maps::CUNITS(2), maps::Status::ok);
    MessageCapture messages;
    EXPECT_EQ(ANNTXT("lots", "NAMES", {}), 0);
    EXPECT_TRUE(messages.texts().empty());
    const auto drawn = texts(records());
    // Reopened before the checks, so the next pass has an open plot even when the loop continues
    // early.
    fresh_plot();
    ASSERT_EQ(drawn.size(), c.drawn ? 1U : 0U) << c.points[0].x << " " << c.points[1].x;
    if (!c.drawn) continue;
    EXPECT_EQ(drawn[0].text, "Ames");
    EXPECT_NEAR(drawn[0].x, (x + 2) / 2, 1e-5);
    EXPECT_NEAR(drawn[0].y, (y + 1) / 2, 1e-5);
  }
}

TEST_F(AnnotationDrawingTest, AnItemNamedByTheRecordReplacesItsText) {
  Annotation second = ames();
  second.points = {{1, 1}, {1, 1}};
  write_names({ames(), second});
  {
    auto table = DABCAT("lots", FeatureClass::annotation, "NAMES");
    ASSERT_TRUE(table);
    // Two decimals: the stored 12.5 is drawn as 12.50.
    ASSERT_EQ(DABADI(*table, {"VALUE", ItemType::numeric, 8, 8, 2}), AddItemStatus::ok);
    // This item holds, for each annotation, the name of the item whose value is drawn instead of
    // the record's text.
    ASSERT_EQ(DABADI(*table, {"VK_ANNO_ITEM", ItemType::character, 16, 16}), AddItemStatus::ok);
    Record row = DABIBF(*table);
    ASSERT_EQ(row.set(*DABEXI(*table, "VALUE"), 12.5), EncodeStatus::ok);
    ASSERT_EQ(row.set(*DABEXI(*table, "VK_ANNO_ITEM"), "VALUE"), EncodeStatus::ok);
    ASSERT_EQ(DABPUT(*table, 1, std::string_view(row.data(), row.size())), Status::ok);
    // The same buffer is written again as row 2, so VALUE is 12.5 there too; what differs is the
    // item name, which matches nothing in the table.
    ASSERT_EQ(row.set(*DABEXI(*table, "VK_ANNO_ITEM"), "MISSING"), EncodeStatus::ok);
    ASSERT_EQ(DABPUT(*table, 2, std::string_view(row.data(), row.size())), Status::ok);
    ASSERT_EQ(table.close(), Status::ok);
  }
  MessageCapture messages;
  // A name in the record that leads nowhere is reported but is no failure, unlike a missing text
  // item passed by the caller, which gives -1.
  EXPECT_EQ(ANNTXT("lots", "NAMES", {}), 0);
  EXPECT_EQ(messages.texts(),
            std::vector<std::string>{"Text item MISSING from VK_ANNO_ITEM not found. Defaulting"});
  const auto drawn = texts(records());
  ASSERT_EQ(drawn.size(), 2U);
  EXPECT_EQ(drawn[0].text, "12.50");
  EXPECT_EQ(drawn[1].text, "Ames");
}

TEST_F(AnnotationDrawingTest, ARelatedItemNamedByTheRecordAndARecordWithoutAttributes) {
  Annotation second = ames();
  second.points = {{1, 1}, {1, 1}};
  write_names({ames(), second});
  {
    const std::array<ItemDefinition, 2> items{
        {{"CODE", ItemType::binary, 4, 5}, {"NAME", ItemType::character, 12, 12}}};
    auto towns = DABDEF(DABPTH("towns"), items);
    ASSERT_TRUE(towns);
    Record row = DABIBF(*towns);
    ASSERT_EQ(row.set(*DABEXI(*towns, "CODE"), 7), EncodeStatus::ok);
    ASSERT_EQ(row.set(*DABEXI(*towns, "NAME"), "Nevada"), EncodeStatus::ok);
    ASSERT_EQ(DABPUT(*towns, 1, std::string_view(row.data(), row.size())), Status::ok);
    ASSERT_EQ(towns.close(), Status::ok);
  }
  ASSERT_EQ(relputC({"TOWN", "towns", "DABL", "CODE", "CODE"}), Status::ok);
  {
    auto table = DABCAT("lots", FeatureClass::annotation, "NAMES");
    ASSERT_TRUE(table);
    ASSERT_EQ(DABADI(*table, {"CODE", ItemType::binary, 4, 5}), AddItemStatus::ok);
    ASSERT_EQ(DABADI(*table, {"VK_ANNO_ITEM", ItemType::character, 16, 16}), AddItemStatus::ok);
    Record row = DABIBF(*table);
    ASSERT_EQ(row.set(*DABEXI(*table, "CODE"), 7), EncodeStatus::ok);
    // The part before // names the relate, the part after it an item of the related table: CODE 7
    // finds the row of towns with CODE 7, whose NAME is Nevada.
    ASSERT_EQ(row.set(*DABEXI(*table, "VK_ANNO_ITEM"), "TOWN//NAME"), EncodeStatus::ok);
    // Only the first annotation has attributes: the second keeps its own text.
    ASSERT_EQ(DABPUT(*table, 1, std::string_view(row.data(), row.size())), Status::ok);
    ASSERT_EQ(table.close(), Status::ok);
  }
  MessageCapture messages;
  EXPECT_EQ(ANNTXT("lots", "NAMES", {}), 0);
  EXPECT_TRUE(messages.texts().empty());
  const auto drawn = texts(records());
  // Called ahead of the assertions, so that a failing one cannot skip it.
  reliniC();
  ASSERT_EQ(drawn.size(), 2U);
  EXPECT_EQ(drawn[0].text, "Nevada");
  EXPECT_EQ(drawn[1].text, "Ames");
}

TEST_F(AnnotationDrawingTest, ADamagedRecordIsToldAndFailsTheDrawing) {
  // The notes are equal, so the record number at the head is what tells the second from the first
  // in the search below.
  write_names({ames(), ames()});
  const std::filesystem::path file = coverage_file("lots", CoverageFile::annotation, "NAMES");
  // The second record opens with its number 2, level 1, gap 0, symbol 1 and 2 points, then its
  // count of parts, which is made one that no record can hold.
  std::string bytes = zor::test::read_file(file);
  // Gives the four bytes of a number, lowest first, as the file holds it: word(2) is 02 00 00 00
  // and word(999) is E7 03 00 00.
  const auto word = [](std::uint32_t value) {
    std::string w(4, '\0');
    for (int i = 0; i < 4; ++i)
      w[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return w;
  };
  const std::string head = word(2) + word(1) + word(0) + word(1) + word(2);
  const std::size_t at = bytes.find(head);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at + head.size(), 4, word(999));
  zor::test::write_file(file, bytes);
  MessageCapture messages;
  EXPECT_LT(ANNTXT("lots", "NAMES", {}), 0);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Cannot read annotation 2 of lots"});
}

// A record whose height, offsets, arrow or points cannot be drawn is damage, though its file is
// sound: the drawing stops at it with its number, and nothing of it reaches the plot.
TEST_F(AnnotationDrawingTest, ARecordWithNumbersThatCannotBeDrawnIsToldAndFailsTheDrawing) {
  // Each damaged field holds a value found in no other field and not in ames(), so the bytes of a
  // stored double single out what to damage.
  Annotation marked = ames();
  marked.text = "Lee";
  marked.height = 1.6875;
  marked.offset_x = 0.3125;
  marked.offset_y = 0.4375;
  marked.arrow = {{2.5625, 3.5625}, {4.5625, 5.5625}};
  marked.points = {{5.0625, 7.0625}, {5.0625, 7.0625}};
  struct Damage {
    const char* subclass;
    double stored, value;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each damage gets a subclass of its own. The values 1e39 and -1e300 are finite doubles but
  // exceed the largest single real, about 3.4e38, and so count as undrawable like nan and inf.
  for (const Damage& d : {Damage{"HEIGHT", 1.6875, nan}, Damage{"ACROSS", 0.3125, inf},
                          Damage{"ALONG", 0.4375, -1e300}, Damage{"ARROW", 4.5625, nan},
                          Damage{"POINTX", 5.0625, 1e39}, Damage{"POINTY", 7.0625, -inf}}) {
    SCOPED_TRACE(d.subclass);
    {
      auto file = ANNCRE("lots", d.subclass);
      ASSERT_TRUE(file);
      ASSERT_TRUE(ANNWT(*file, ames()));
      ASSERT_TRUE(ANNWT(*file, marked));
      ASSERT_EQ(file.close(), Status::ok);
    }
    const std::filesystem::path path = coverage_file("lots", CoverageFile::annotation, d.subclass);
    std::string bytes = zor::test::read_file(path);
    // Record 2 is the marked one. The change is asserted, since with an unchanged file the test
    // would not exercise the damage at all.
    ASSERT_TRUE(zor::test::rewrite_sealed(bytes, 2, zor::test::double_bytes(d.stored),
                                          zor::test::double_bytes(d.value)));
    zor::test::write_file(path, bytes);
    {
      MessageCapture messages;
      EXPECT_LT(ANNTXT("lots", d.subclass, {}), 0);
      EXPECT_EQ(messages.texts(), std::vector<std::string>{"Cannot read annotation 2 of lots"});
    }
    const auto drawn = texts(records());
    ASSERT_EQ(drawn.size(), 1U);
    EXPECT_EQ(drawn[0].text, "Ames");
    fresh_plot();
  }
}

TEST_F(AnnotationDrawingTest, AnAnnotationFileCutShortIsNamed) {
  write_names({ames(), ames()});
  const std::filesystem::path file = coverage_file("lots", CoverageFile::annotation, "NAMES");
  // The missing eight bytes are noticed on opening, hence -1 and no annotation number in the
  // messages, whereas a damaged record is reported by its number.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 8);
  MessageCapture messages;
  EXPECT_EQ(ANNTXT("lots", "NAMES", {}), -1);
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{
                                  file.filename().string() + " of coverage lots cannot be read.",
                                  "Cannot open annotation file"}));
}

TEST_F(AnnotationDrawingTest, ADamagedAttributeTableIsToldAndTheOwnTextsDrawn) {
  write_names({ames()});
  {
    auto table = DABCAT("lots", FeatureClass::annotation, "NAMES");
    ASSERT_TRUE(table);
    ASSERT_EQ(DABADI(*table, {"VALUE", ItemType::numeric, 8, 8, 2}), AddItemStatus::ok);
    Record row = DABIBF(*table);
    ASSERT_EQ(DABPUT(*table, 1, std::string_view(row.data(), row.size())), Status::ok);
    ASSERT_EQ(table.close(), Status::ok);
  }
  // Rows cut within a record.
  const std::filesystem::path rows =
      workspace.path() / "lots" / attribute_file_name(FeatureClass::annotation, "NAMES");
  ASSERT_TRUE(std::filesystem::exists(rows)) << rows;
  std::filesystem::resize_file(rows, std::filesystem::file_size(rows) - 1);
  MessageCapture messages;
  // The table supplies nothing but replacement texts here, so losing it costs a message and no
  // more: the result is 0 and the record's own text is drawn.
  EXPECT_EQ(ANNTXT("lots", "NAMES", {}), 0);
  ASSERT_EQ(messages.texts().size(), 1U);
  EXPECT_NE(messages.texts()[0].find(rows.filename().string()), std::string::npos)
      << messages.texts()[0];
  const auto drawn = texts(records());
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_EQ(drawn[0].text, "Ames");
}

TEST_F(AnnotationDrawingTest, OverflowTextIsDrawnAtItsPlaceUnlessListingIsOff) {
  // The default settings draw the text at the feature's place; mode 1 suppresses it, which is why
  // Lee is missing below. The settings are global and are cleared again after use.
  maps::ovfcmn() = {};
  OVFTXT(7, 5, 7, "Ames");
  maps::ovfcmn().mode = 1;
  OVFTXT(8, 1, 1, "Lee");
  maps::ovfcmn() = {};
  EXPECT_EQ(maps::VALCTX(5), 1);
  const auto drawn = texts(records());
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_EQ(drawn[0].text, "Ames");
  EXPECT_NEAR(drawn[0].x, 3.5, 1e-5);
}

TEST_F(AnnotationDrawingTest, AListedNumberIsListedOnceButDrawnAtEachFeature) {
  const auto listed = BITCRE();
  ASSERT_TRUE(listed);
  // The list area reaches from 6 down to 4, in columns 3 wide. The position x, y begins at its top
  // left corner, ready for the first line.
  maps::ovfcmn() = {.column_width = 3,
                    .area_height = 2,
                    .left = 8,
                    .top = 6,
                    .number_gap = 1,
                    .line_spacing = 0.25F,
                    .x = 8,
                    .y = 6,
                    .listed = *listed};
  OVFTXT(7, 5, 7, "Ames");
  OVFTXT(7, 1, 1, "Ames");
  OVFTXT(8, 3, 3, "Lee");
  OVFTXT(9, 3, 3, "Ray");
  maps::ovfcmn() = {};
  EXPECT_EQ(maps::VALCTX(5), 1);
  const auto drawn = texts(records());
  std::vector<std::string> order;
  for (const PlottedText& t : drawn)
    order.push_back(t.text);
  // The first call for a number draws it at the feature, then again in the list with its text: 7,
  // 7, Ames. The second call for 7 finds it listed and draws just the number at its feature.
  EXPECT_EQ(order,
            (std::vector<std::string>{"7", "7", "Ames", "7", "8", "8", "Lee", "9", "9", "Ray"}));
  // Three calls with a new number give three texts each and the repeated one gives one: 3 + 3 + 3
  // + 1 = 10. In the list a text stands number_gap = 1 to the right of its number, so 7 is at 8
  // and Ames at 9; in the second column Ray follows 9 at 12.
  ASSERT_EQ(drawn.size(), 10U);
  // Lines of 0.5 inch from the top at 6: the first at 5.5, then 0.25 lower at 4.75; a third would
  // reach the area's bottom at 4, so it starts the next column, 3 to the right, at the top.
  for (const auto& [at, x, y] : std::vector<std::tuple<std::size_t, double, double>>{
           {1, 8, 5.5}, {2, 9, 5.5}, {5, 8, 4.75}, {6, 9, 4.75}, {8, 11, 5.5}, {9, 12, 5.5}}) {
    SCOPED_TRACE(at);
    EXPECT_NEAR(drawn[at].x, x, 1e-4);
    EXPECT_NEAR(drawn[at].y, y, 1e-4);
  }
}

}  // namespace
}  // namespace zor::drawing::annotation
