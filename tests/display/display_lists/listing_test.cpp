// Listing the capture lists, showing and hiding them, and drawing captured features as the
// selection sets say, with selections that the test answers.

#include "display/display_lists/listing.h"

#include <deque>

#include <gmock/gmock.h>

#include "display/display_lists/capture_lists.h"
#include "display/display_lists/feature_capture.h"
#include "display/display_lists/workstation.h"
#include "display/maps_fixture.h"
#include "window/colours/colours.h"

namespace zor::drawing::display_lists {
namespace {

// Captures five small lists through the real capture calls, then checks what the listing text, the
// list flags and the selection calls make of them. The fixture answers the workstation queries
// itself, and a test may fill in `selection_source()`, whose `counts` and `next` stand for the
// selection sets. The capture state, the workstation and the selection source outlive a test, so
// the constructor starts from freed lists and the destructor puts all three back. `five_lists`
// builds the data and `drawn` reads the result from the feature index. The last test stands apart
// and looks only at the top byte of colour pixels.
class Listing : public test::MapsTest {
 protected:
  Listing() {
    saved_ = workstation();
    workstation().window_size = [] { return std::optional<PixelSize>{{100, 100}}; };
    workstation().select = [] {};
    workstation().current_canvas = [] { return std::optional<int>{}; };
    // Lists are numbered from 1 in order of capture, so any left over would shift the numbers the
    // tests use.
    FreeCoverMemory();
    EXPECT_EQ(setupstart_(1, {0, 0, 100, 100}), Status::ok);
  }
  ~Listing() override {
    FreeCoverMemory();
    selection_source() = {};
    workstation() = saved_;
  }

  /// Lists 1 to 5, "roads" of class 2 (list 3 with no second name, the others "s"), each with
  /// features 1 to `features`.
  static void five_lists(int features) {
    for (int n = 1; n <= 5; ++n) {
      // List 3 alone has the empty second name, so a call naming "roads", 2 and "" can touch it
      // and no other.
      const std::string second = n == 3 ? "" : "s";
      ASSERT_EQ(cap_clist_init_("roads", 2, 2, second).status, Status::ok);
      ASSERT_EQ(cap_cov_start_("roads", second), Status::ok);
      for (int r = 1; r <= features; ++r) {
        ASSERT_EQ(cap_feat_start_(r, Anchor::scaled), Status::ok);
        CaptureLine(r, r, r + 1, r + 1);
        ASSERT_EQ(cap_feat_end_(), Status::ok);
      }
      cap_cov_end_();
    }
  }

  static std::vector<int> drawn(int list) {
    std::vector<int> records;
    auto it = captures().lists.begin();
    // `list` counts from 1 and must exist, since nothing here checks it against the number of
    // lists.
    std::advance(it, list - 1);
    it->coverages.front().display_list->index.for_each([&records](FeatureNode& f) {
      if (f.drawn != 0) records.push_back(f.record);
    });
    return records;
  }

 private:
  Workstation saved_;
};

TEST_F(Listing, ListsEachListWithItsStateAndOnlyKnownIdentifiersChange) {
  EXPECT_EQ(ListCapturedFeature(), "");
  EXPECT_EQ(FindCaptureList(1), Status::failed);
  five_lists(1);
  EXPECT_EQ(SetListFlag(7, 0), Status::failed);
  ASSERT_EQ(SetListFlag(2, 0), Status::ok);
  EXPECT_EQ(ListCapturedFeature(),
            "1 roads ARC.s ON,2 roads ARC.s OFF,3 roads ARC ON,4 roads ARC.s ON,"
            "5 roads ARC.s ON,");
  // The short form leaves out list 2, which is OFF, but the remaining lists keep their numbers.
  EXPECT_EQ(ListCapturedFeatureShort(), "1 roads ARC.s,3 roads ARC,4 roads ARC.s,5 roads ARC.s,");
  EXPECT_EQ(FindCaptureList(5), Status::ok);
  SetAllListFlags(1);
  EXPECT_THAT(ListCapturedFeature(), testing::Not(testing::HasSubstr("OFF")));
}

TEST_F(Listing, EachCoverageFollowsItsSelectionSet) {
  five_lists(50);
  std::deque<int> delivered;
  SelectionCounts counts{3, 50};
  selection_source().counts = [&](std::string_view coverage, std::int32_t selection_class,
                                  std::string_view subclass) {
    EXPECT_EQ(coverage, "roads");
    EXPECT_EQ(selection_class, 2);
    EXPECT_EQ(subclass, "");
    // Refilled at each count query, so every synchronisation can read the whole set again through
    // `next`, which answers 0 at its end.
    delivered = {4, 17, 50};
    return counts;
  };
  selection_source().next = [&delivered] {
    if (delivered.empty()) return 0;
    const int next = delivered.front();
    delivered.pop_front();
    return next;
  };
  SyncCoverageSelections("roads", 2, "");
  EXPECT_EQ(drawn(3), (std::vector<int>{4, 17, 50}));
  EXPECT_EQ(drawn(1).size(), 50U);
  // `counts` is captured by reference, so assigning it changes the next answer: none of 50
  // selected hides all, 50 of 50 shows all.
  counts = {0, 50};
  SyncCoverageSelections("roads", 2, "");
  EXPECT_TRUE(drawn(3).empty());
  counts = {50, 50};
  SyncCoverageSelections("roads", 2, "");
  EXPECT_EQ(drawn(3).size(), 50U);
  // A set with no members at all is not the same as none selected: the 50 features stay drawn.
  counts = {0, 0};
  SyncCoverageSelections("roads", 2, "");
  EXPECT_EQ(drawn(3).size(), 50U);
  // The first answer insists on an empty subclass, which only list 3 has; this one takes any
  // names, as all five lists are now synchronised.
  selection_source().counts = [](std::string_view, std::int32_t, std::string_view) {
    return SelectionCounts{0, 50};
  };
  SyncAllSelections();
  for (int list = 1; list <= 5; ++list)
    EXPECT_TRUE(drawn(list).empty()) << list;
  SelectCapturedCoverage("roads", 2, "s");
  EXPECT_EQ(drawn(1).size(), 50U);
  EXPECT_TRUE(drawn(3).empty());
  SelectAllCaptured();
  EXPECT_EQ(drawn(3).size(), 50U);
}

TEST(ColourRecords, AProcessColourIsPlainOnTrueColourAndADeviceIndexIsMatched) {
  // A process colour in order: -1, then cyan, magenta, yellow and black of 0 to 32000.
  const window::ColorRecord white{0x0000FFFF, 0, 0};
  // The low half 0xFFFF is -1 as a signed 16-bit number, the mark of a process colour. Only the
  // top byte of the pixel is checked, and it depends on whether the palette is fixed.
  const std::uint32_t pixel = window::ColorRecordToPixel(white);
  EXPECT_EQ(pixel >> 24U, window::palette_is_fixed() != 0 ? 0U : 1U);
  const window::ColorRecord index_two{2, 0, 0};
  EXPECT_EQ(window::ColorRecordToPixel(index_two) >> 24U, 2U);
}

}  // namespace
}  // namespace zor::drawing::display_lists
