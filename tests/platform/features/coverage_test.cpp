/*
 * Runs the coverage commands in a workspace and judges them by the status they return, the folders
 * left on disk and the tables that remain. A coverage is treated as two things that must agree: a
 * folder and the tables whose names start with its stem. Tests therefore set up state with draw,
 * add_names or add_table, call a command, and then look at both sides. Refused calls are checked
 * by comparing snapshots taken before and after.
 */
#include "platform/vkfeat/coverage/coverage.h"

#include <limits>

#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/copies.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"

namespace zor::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Coverages : public testing::Test {
 protected:
  static void add_table(std::string_view name) {
    const std::array items{ItemDefinition{"CODE", ItemType::binary, 4, 5}};
    // A failed ASSERT leaves this helper but not the test that called it, so the test carries on
    // without the table.
    ASSERT_TRUE(DABDEF(DABPTH(name), items));
  }
  static bool has_table(std::string_view name) { return table_exists(DABPTH(name)); }

  TempWorkspace workspace;
};

TEST_F(Coverages, NothingOfTheUsersIsTakenOverOrDeleted) {
  write_file("photos/one.jpg", "x");
  write_file("notes", "x");
  const Snapshot before = snapshot();
  // The names stand for a folder, the same folder in capitals, a plain file, a blank, the folder
  // of the table list and a path whose parent is absent.
  for (const char* name : {"photos", "PHOTOS", "notes", " ", "dabl", "missing/roads"}) {
    EXPECT_FALSE(CEXIST(name)) << name;
    EXPECT_EQ(CCREAT(name), Status::failed) << name;
    EXPECT_EQ(CDELET(name), Status::failed) << name;
  }
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Coverages, NothingIsCreatedDeletedOrRenamedOverATableListThatCannotBeRead) {
  draw("roads", {});
  const std::string list = read_file("dabl/zor.dir");
  // Dropping the last byte makes the list unreadable. The snapshot is taken afterwards, so a
  // command that rewrote the damaged list would also fail the test.
  write_file("dabl/zor.dir", list.substr(0, list.size() - 1));
  const Snapshot before = snapshot();
  const MessageCapture messages;
  EXPECT_EQ(CCREAT("wells"), Status::failed);
  EXPECT_EQ(CDELET("roads"), Status::failed);
  EXPECT_EQ(CRENAM("roads", "streets"), Status::failed);
  EXPECT_EQ(snapshot(), before);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              testing::Each("dabl/zor.dir of the workspace cannot be read."));
  // Each also holds for an empty list, so the count is what proves that the three refusals were
  // reported.
  EXPECT_THAT(messages.texts(MessageKind::nonftl), testing::SizeIs(3));
}

TEST_F(Coverages, DeletingTakesTheTablesOfExactlyThatStem) {
  draw("road", {});
  draw("roads", {});
  // ROAD.CODES was added by hand, yet it shares the stem ROAD and must go too, while ROADS.TIC
  // merely begins with the same letters and must stay.
  add_table("ROAD.CODES");
  EXPECT_EQ(CCREAT("road"), Status::failed);
  ASSERT_EQ(CDELET("road"), Status::ok);
  EXPECT_THAT(names_in(), ElementsAre("dabl", "roads"));
  EXPECT_FALSE(has_table("ROAD.CODES"));
  EXPECT_TRUE(has_table("ROADS.TIC"));
}

TEST_F(Coverages, TheGuardRemovesOnlyWhatWasMade) {
  // The returned guard is a temporary that dies at the end of this statement, so the coverage is
  // already gone again on the next line.
  EXPECT_TRUE(create_coverage("roads"));
  EXPECT_THAT(names_in(), IsEmpty());

  add_table("ROADS.MINE");
  {
    // Here the guard has a name and lives until the closing brace. ROADS.NEW appears during its
    // life and goes with it; ROADS.MINE was there before and stays.
    const auto created = create_coverage("roads");
    add_table("ROADS.NEW");
  }
  EXPECT_THAT(names_in(), ElementsAre("dabl"));
  EXPECT_TRUE(has_table("ROADS.MINE"));
  EXPECT_FALSE(has_table("ROADS.NEW"));
}

TEST_F(Coverages, ContentsAreListedByClass) {
  EXPECT_EQ(CFCEXI("map", FeatureClass::arc), ClassState::no_coverage);
  draw("map", {});
  EXPECT_THAT(*COPEN("map", FeatureClass::route), IsEmpty());
  // With no polygon file the table counts for the points. Once PALCRE has run, the listing below
  // shows the + at POLYGON and no longer at POINT.
  add_names("map", FeatureClass::point, {});
  EXPECT_EQ(CFCEXI("map", FeatureClass::point), ClassState::with_table);
  EXPECT_EQ(CFCEXI("map", FeatureClass::polygon), ClassState::absent);

  ASSERT_TRUE(PALCRE("map") && ANNCRE("map", "b") && ANNCRE("map", "") && RXPCRE("map", "lu"));
  add_names("map", FeatureClass::annotation, {}, "b");
  add_names("map", FeatureClass::route, {}, "bus");
  std::vector<std::string> listed;
  // Declaring contents in the loop header keeps the list alive while its elements are visited.
  for (const auto contents = COPEN("map");
       const auto& [feature_class, subclass, state] : *contents) {
    // An entry reads class, dot, subclass, then + if it has a table: subclass "b" with names
    // becomes ANNOTATION.B+.
    listed.push_back(std::string(COD2FC(feature_class)) + "." + subclass +
                     (state == ClassState::with_table ? "+" : ""));
  }
  EXPECT_THAT(listed, ElementsAre("POINT.", "ARC.", "POLYGON.+", "NODE.", "TIC.+", "ANNOTATION.",
                                  "ANNOTATION.B+", "ROUTE.BUS+", "REGION.LU"));
  EXPECT_TRUE(REGEXI("map", "l*"));
  EXPECT_EQ(RXPPRL("map", "lu"), RegionState::preliminary);
}

TEST_F(Coverages, ClassNamesAreRead) {
  EXPECT_EQ(FC2COD(" Lines"), ClassName{FeatureClass::arc});
  EXPECT_EQ(FC2COD("anno.roads"), (ClassName{FeatureClass::annotation, "ROADS"}));
  // A mere prefix such as "lin" is refused although "anno" is accepted, and a polygon takes no
  // subclass.
  for (const char* bad : {"", "lin", "poly.x"})
    EXPECT_FALSE(FC2COD(bad)) << bad;
}

TEST_F(Coverages, PropertiesSurviveCopyingAndRenaming) {
  // The arc spans 0.1 to 3 by 2 to 4 and the label lies at (9, 1), so EXTCOV must arrive at the
  // box 0.1, 1, 9, 4.
  draw("old", {{{0.1, 2}, {3, 4}}}, {Label::at(1, 0, {9, 1})});
  EXPECT_TRUE(BOXGET("old")->empty());
  const Tolerance fuzzy{ToleranceCode::fuzzy, ToleranceState::verified, 0.002};
  const Tolerance snap{ToleranceCode::snap, ToleranceState::unverified, 5};
  ASSERT_EQ(TOLSET("old", std::array{snap}), Status::ok);
  ASSERT_EQ(TOLSET("old", std::array{fuzzy}), Status::ok);
  ASSERT_EQ(EXTCOV("old"), Status::ok);
  EXPECT_THAT(numbers_in("OLD.BND", "XMAX"), ElementsAre(9));
  ASSERT_TRUE(TICWT(*TICOPN("old", FeatureAccess::update), {4, {0.5, 8}}));

  // The precision is a global setting that CCREAT picks up, so it is put back to double straight
  // after the copy is made.
  c32bitC();
  ASSERT_EQ(CCREAT("copy"), Status::ok);
  c64bitC();
  for (const auto copy : {BOXCPY, TOLCPY, TICCPY, PRJCPY})
    ASSERT_EQ(copy("old", "copy"), Status::ok);
  EXPECT_EQ(CRENAM("copy", "old"), Status::failed);
  ASSERT_EQ(CRENAM("copy", "new"), Status::ok);

  EXPECT_EQ(CTYPE("new"), Precision::single);
  // 0.1 has no exact single form, so equality here shows that the box stays double even in a
  // single precision coverage.
  EXPECT_EQ(BOXGET("new"), (Box{0.1, 1, 9, 4}));
  EXPECT_THAT(numbers_in("NEW.TIC", "YTIC"), ElementsAre(8));
  const Tolerances tolerances = *TOLGET("new");
  EXPECT_EQ(tolerances[ToleranceCode::fuzzy], fuzzy);
  EXPECT_EQ(tolerances[ToleranceCode::snap], snap);
  // A tolerance that was never set reads as -1.
  EXPECT_EQ(tolerances[ToleranceCode::dangle].value, -1);
}

TEST_F(Coverages, AStoredBoxThatIsNoRangeIsDamage) {
  draw("map", {});
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Box& box : {Box{nan, 0, 1, 1}, Box{0, 0, std::numeric_limits<double>::infinity(), 1},
                         Box{5, 0, 1, 10}, Box{0, 10, 5, 1}}) {
    // BOXSET stores these boxes without complaint; the refusal comes from BOXGET.
    ASSERT_EQ(BOXSET("map", box), Status::ok);
    EXPECT_FALSE(BOXGET("map")) << box.xmin << " " << box.ymin << " " << box.xmax << " "
                                << box.ymax;
  }
  // Reversed on both axes is the empty box that a coverage without features stores.
  ASSERT_EQ(BOXSET("map", Box{}), Status::ok);
  EXPECT_EQ(BOXGET("map"), Box{});
}

TEST_F(Coverages, OverlappingMasksCountOnce) {
  draw("map", {});
  EXPECT_FALSE(MSKRD("map"));
  auto masks = FeatureFile<EditMask>::create("map/msk.adf");
  for (const Box& box : {Box{0, 0, 2, 2}, {1, 1, 3, 3}, {1, 1, 2, 2}, {0, 5, 1, 6}}) {
    ASSERT_TRUE(FeatureFile<EditMask>::append(*masks, {box}));
  }
  // The first two boxes cover 4 + 4 - 1 = 7, the third is exactly their overlap and adds nothing,
  // and the fourth adds 1. A plain sum would give 10.
  EXPECT_EQ(MSKSIZ(*MSKRD("map")), 8);
}

}  // namespace
}  // namespace zor::test
