// Channels on the annotation of one subclass: "lots" holds NAMES with "Ames" at (5, 7), written
// through the feature library, and an attribute table where a case writes one.
#include "display/channels/annotation/annotation_channels.h"

#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/annotation/annotation_fixture.h"
#include "display/channels/dispatch/dispatch.h"
#include "display/channels/manager/drawing_calls.h"
#include "harness/sealed_records.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::channels {
namespace {

// Gives each case a fresh coverage with one annotation and listens in on the shared footprint
// call. Cases that need an attribute table write it themselves before they create a channel.
class AnnotationChannels : public drawing::annotation::test::AnnotationTest {
 protected:
  // The coverage must exist before the annotation is created in it, and the annotation is closed
  // before a case opens a channel on it.
  AnnotationChannels() {
    EXPECT_EQ(CCREAT("lots"), Status::ok);
    auto file = ANNCRE("lots", "NAMES");
    Annotation note;
    note.text = "Ames";
    note.symbol = 1;
    note.points = {{5, 7}, {5, 7}};
    note.height = 1;
    EXPECT_TRUE(ANNWT(*file, note));
    EXPECT_EQ(file.close(), Status::ok);
    // Watch the footprints go into the box table, and let the text placement make them.
    auto& footprint = drawing_calls().annotation_footprint;
    // The former call is kept for two uses: the wrapper passes each footprint on to it, and the
    // destructor puts it back.
    made_footprint = footprint;
    // The wrapper holds a pointer to this fixture, so it must not stay in place after the fixture
    // is gone.
    footprint = [this](BoxTable& boxes, std::int32_t record, const Annotation& note) {
      footprints.push_back(record);
      made_footprint(boxes, record, note);
    };
  }
  // The calls are shared beyond this fixture. Left in place, the wrapper would write into a
  // destroyed object at the next footprint.
  ~AnnotationChannels() override { drawing_calls().annotation_footprint = made_footprint; }

  // Writes as many rows as asked, so that a case can make the table agree or disagree with the
  // single annotation. A failed assertion leaves only this helper, and the calling case runs on.
  static void write_table(std::int32_t records, ItemType kind_of_anno_item) {
    auto table = DABCAT("lots", FeatureClass::annotation, "NAMES");
    ASSERT_TRUE(table);
    ASSERT_EQ(DABADI(*table, {"VK_ANNO_ITEM", kind_of_anno_item, 8, 8}), AddItemStatus::ok);
    // The row is taken after the item is added, so that its length covers the item.
    Record row = DABIBF(*table);
    // Records are numbered from 1.
    for (std::int32_t n = 1; n <= records; ++n)
      ASSERT_EQ(DABPUT(*table, n, std::string_view(row.data(), row.size())), Status::ok);
    ASSERT_EQ(table.close(), Status::ok);
  }

  std::function<void(BoxTable&, std::int32_t, const Annotation&)> made_footprint;
  // Record numbers in the order in which their footprints were made.
  std::vector<std::int32_t> footprints;
};

TEST_F(AnnotationChannels, ACreatedChannelServesItsAnnotation) {
  // The subclass was written as NAMES and is found as names, so case does not matter.
  const auto made = XCTCRE("lots", "names", 0);
  ASSERT_EQ(made.status, 0);
  // Creation makes one footprint for the one annotation, under record number 1.
  EXPECT_EQ(footprints, std::vector<std::int32_t>{1});
  EXPECT_EQ(VALXCT(made.channel, 1), 1);
  EXPECT_EQ(VALXCT(made.channel, 3), 1);
  EXPECT_EQ(VALXCT(made.channel, 13), 1);
  EXPECT_EQ(VALXCT(made.channel, 70), 1);
  const auto read = XCTGTR(made.channel, 1);
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.note.text, "Ames");
  EXPECT_EQ(read.length, 144);
  EXPECT_EQ(read.symbol, 1);
  EXPECT_EQ(read.state, 1);
  // There is only one annotation, so reading record 2 gives -1, as does the history of record 9
  // below.
  EXPECT_EQ(XCTGTR(made.channel, 2).status, -1);
  EXPECT_EQ(XCTHIS(made.channel, 1), (FeatureHistory{0, 1, 0, 0}));
  EXPECT_EQ(XCTHIS(made.channel, 9).status, -1);
  std::string row(8, ' ');
  // No table was written in this case, so there is no row to fetch and the status is -10.
  EXPECT_EQ(XCTAGE(made.channel, 1, row).status, -10);
  XCTCLS(made.channel);
}

TEST_F(AnnotationChannels, OpeningFindsTheChannelByCoverageAndSubclass) {
  const auto made = XCTCRE("lots", "NAMES", 0);
  ASSERT_EQ(made.status, 0);
  // A subclass without a channel gives -100. The open only looks for an existing channel and does
  // not create one.
  EXPECT_EQ(XCTOPN("lots", "towns").status, -100);
  const auto again = XCTOPN("lots", "names");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.channel, made.channel);
  // Closed twice because it was taken twice, once by the creation and once by the open.
  XCTCLS(made.channel);
  XCTCLS(made.channel);
  EXPECT_EQ(VALXCT(made.channel, 75), 0);
  // The last close only suspends the channel: the same number comes back and its annotation can
  // still be read.
  const auto reopened = XCTOPN("lots", "NAMES");
  EXPECT_EQ(reopened.status, 0);
  EXPECT_EQ(reopened.channel, made.channel);
  EXPECT_EQ(XCTGTR(made.channel, 1).note.text, "Ames");
  XCTCLS(made.channel);
}

TEST_F(AnnotationChannels, ATableOfOtherRecordsThanTheAnnotationFailsAndFreesTheSlot) {
  // Two rows stand against one annotation, and creation insists on equal numbers.
  write_table(2, ItemType::character);
  MessageCapture messages;
  const auto made = XCTCRE("lots", "NAMES", 0);
  EXPECT_EQ(made.status, -1);
  EXPECT_EQ(messages.texts(),
            std::vector<std::string>{"ANNO.NAMES file for lots is corrupt.\nThe number of records "
                                     "between the TXT and TAT do not agree."});
  // The failed creation leaves no channel behind that an open could find.
  EXPECT_EQ(XCTOPN("lots", "NAMES").status, -100);
  // Writes the table anew with one row, which now agrees with the annotation. The creation below
  // then gets the very slot that the failed one gave back.
  write_table(1, ItemType::character);
  const auto next = XCTCRE("lots", "NAMES", 0);
  EXPECT_EQ(next.status, 0);
  EXPECT_EQ(next.channel, made.channel);
  // Value 8 is the length of a table row, so the buffer is sized from it before the row is
  // fetched. Value 7 is the number of rows.
  std::string row(static_cast<std::size_t>(VALXCT(next.channel, 8)), ' ');
  EXPECT_EQ(VALXCT(next.channel, 7), 1);
  EXPECT_EQ(XCTAGE(next.channel, 1, row).status, 0);
  // Row numbers start at 1, so 0 is refused with -20.
  EXPECT_EQ(XCTAGE(next.channel, 0, row).status, -20);
  XCTCLS(next.channel);
}

TEST_F(AnnotationChannels, ATableThatCannotBeReadFailsTheCreation) {
  write_table(1, ItemType::character);
  const auto rows =
      std::filesystem::path("lots") / attribute_file_name(FeatureClass::annotation, "NAMES");
  // Three bytes are cut from the end, so the last row is no longer complete although the table's
  // description is untouched.
  std::filesystem::resize_file(rows, std::filesystem::file_size(rows) - 3);
  MessageCapture messages;
  const auto made = XCTCRE("lots", "NAMES", 0);
  EXPECT_EQ(made.status, -1);
  // Stops here unless there is exactly one message, because front() on an empty list is undefined.
  ASSERT_EQ(messages.texts().size(), 1U);
  EXPECT_TRUE(messages.texts().front().ends_with(" cannot be read.")) << messages.texts().front();
  EXPECT_EQ(XCTOPN("lots", "NAMES").status, -100);
}

TEST_F(AnnotationChannels, ANumericAnnoItemIsToldAndPassedOver) {
  // The item has the expected name but is a number. That is no failure: two messages are given,
  // the text comes from the annotation itself, and the channel is created.
  write_table(1, ItemType::integer);
  MessageCapture messages;
  const auto made = XCTCRE("lots", "NAMES", 0);
  EXPECT_EQ(made.status, 0);
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"Found VK_ANNO_ITEM within TAT, but not as a character item",
                                      "Defaulting to text from TXT"}));
  XCTCLS(made.channel);
}

TEST_F(AnnotationChannels, AnAnnotationWithANumberThatIsNoNumberFailsTheCreation) {
  // The writer refuses such numbers, so they are put into a sound file in place of marked ones.
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // Each pair holds a marked number and what replaces it: a point's x, the height, the y offset
  // and an arrow's x. All are sixteenths, such as 5.0625 = 81/16, so they are held exactly and
  // their bytes can be searched for.
  const std::array<std::pair<double, double>, 4> spoil{
      {{5.0625, nan},
       {1.6875, nan},
       {0.4375, std::numeric_limits<double>::infinity()},
       {2.5625, nan}}};
  // Each round writes the annotation afresh, so just one kind of number is spoilt at a time.
  for (std::size_t n = 0; n < spoil.size(); ++n) {
    {
      auto file = ANNCRE("lots", "NAMES");
      Annotation note;
      note.text = "Ames";
      note.points = {{5.0625, 7}, {5.0625, 7}};
      note.height = 1.6875;
      note.offset_y = 0.4375;
      note.arrow = {{1, 1}, {2.5625, 2}};
      ASSERT_TRUE(ANNWT(*file, note));
      // Closed first, because the bytes are read back from disk right after this block.
      ASSERT_EQ(file.close(), Status::ok);
    }
    const auto path = coverage_file("lots", CoverageFile::annotation, "NAMES");
    std::string bytes = zor::test::read_file(path);
    // The round proves something only if the marked number was found and replaced, so a miss ends
    // the test.
    ASSERT_TRUE(zor::test::rewrite_sealed(bytes, 1, zor::test::double_bytes(spoil[n].first),
                                          zor::test::double_bytes(spoil[n].second)));
    zor::test::write_file(path, bytes);
    MessageCapture messages;
    // The index names the pair at fault: 1 stands for the height.
    EXPECT_EQ(XCTCRE("lots", "NAMES", 0).status, -1) << n;
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Cannot read the ANNO file for lots"})
        << n;
  }
}

TEST_F(AnnotationChannels, ACutAnnotationFileFailsTheCreation) {
  std::filesystem::path file;
  // The file name on disk starts in lower case although the subclass was given as NAMES. No table
  // is written in this case.
  for (const auto& entry : std::filesystem::directory_iterator("lots"))
    if (entry.path().filename().string().starts_with("names")) file = entry.path();
  // Without a match the path would be empty and the resize below would throw.
  ASSERT_FALSE(file.empty());
  // Ten bytes are lost from the end, so the creation must fail and leave no channel to open.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 10);
  MessageCapture messages;
  const auto made = XCTCRE("lots", "NAMES", 0);
  EXPECT_EQ(made.status, -1);
  EXPECT_EQ(XCTOPN("lots", "NAMES").status, -100);
}

// The attribute table is read afresh when a suspended channel is taken up: its records may have
// changed length or number meanwhile.
TEST_F(AnnotationChannels, AReopenedChannelTakesTheTablesCountAndLengthAgain) {
  write_table(1, ItemType::character);
  const auto made = XCTCRE("lots", "NAMES", 0);
  ASSERT_EQ(made.status, 0);
  // Noted while the table has only its first item, to be compared after the channel is taken up
  // again.
  const auto length = VALXCT(made.channel, 8);
  // The channel is suspended here, and the table is changed while nobody holds it.
  XCTCLS(made.channel);
  {
    auto table = DABOAT("lots", FeatureClass::annotation, "NAMES", TableAccess::update);
    ASSERT_TRUE(table);
    // The new item is 12 wide, so each row grows by 12.
    ASSERT_EQ(DABADI(*table, {"WIDE", ItemType::character, 12, 12}), AddItemStatus::ok);
    Record row = DABIBF(*table);
    // Adds a second row, while there is still one annotation. The open below succeeds
    // nevertheless, although a creation fails on such a difference.
    ASSERT_EQ(DABPUT(*table, 2, std::string_view(row.data(), row.size())), Status::ok);
    ASSERT_EQ(table.close(), Status::ok);
  }
  ASSERT_EQ(XCTOPN("lots", "names").status, 0);
  EXPECT_EQ(VALXCT(made.channel, 8), length + 12);
  // The count went from 1 to 2, which shows that the figures come from the table and not from the
  // time of creation.
  EXPECT_EQ(VALXCT(made.channel, 7), 2);
  XCTCLS(made.channel);
}

TEST_F(AnnotationChannels, TheDispatchReachesTheClass) {
  const auto made = FCTCRE(FeatureClassCode::annotation, "lots", "NAMES", 0, 0);
  // The dispatch may give no answer at all, so this is checked before the status inside it is
  // read.
  ASSERT_TRUE(made);
  ASSERT_EQ(made->status, 0);
  EXPECT_EQ(VALFCT(FeatureClassCode::annotation, made->channel, 1), 1);
  const auto opened = FCTOPN(FeatureClassCode::annotation, "lots", "names");
  ASSERT_TRUE(opened);
  // The dispatch and the class share one set of channels, so opening through it finds the channel
  // just created.
  EXPECT_EQ(opened->channel, made->channel);
  EXPECT_EQ(FCTHIS(FeatureClassCode::annotation, made->channel, 1), (FeatureHistory{0, 1, 0, 0}));
  // A selection that names another subclass than the channel's gives -2, and its own subclass is
  // accepted.
  EXPECT_EQ(FCTSSL(FeatureClassCode::annotation, made->channel, "TOWNS", "", ""), -2);
  EXPECT_EQ(FCTSSL(FeatureClassCode::annotation, made->channel, "NAMES", "NONE", "NONE"), 0);
  // One close for the creation and one for the open, as with the direct calls.
  FCTCLS(FeatureClassCode::annotation, made->channel);
  FCTCLS(FeatureClassCode::annotation, made->channel);
}

}  // namespace
}  // namespace zor::channels
