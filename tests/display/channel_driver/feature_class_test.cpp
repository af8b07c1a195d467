#include "display/channels/dispatch/feature_class.h"

#include <gmock/gmock.h>

namespace zor::channels {
namespace {

TEST(FeatureClassNames, CodesNameTheirClassWithTheSubclass) {
  EXPECT_EQ(COD2FC(FeatureClassCode::section, "BUS"), "SECTION.BUS");
  EXPECT_EQ(COD2FC(FeatureClassCode::arc, " "), "ARC");
  EXPECT_EQ(COD2FC(FeatureClassCode::vertex, ""), "VERTEX");
  EXPECT_EQ(COD2FC(static_cast<FeatureClassCode>(15), ""), " ");
  EXPECT_EQ(COD2FC(static_cast<FeatureClassCode>(0), ""), " ");
}

TEST(FeatureClassNames, EditorCodesTurnIntoFeatureClassCodes) {
  const std::array<std::pair<int, int>, 16> table{{{0, 10},
                                                   {1, 3},
                                                   {2, 1},
                                                   {3, 9},
                                                   {4, 2},
                                                   {5, 4},
                                                   {6, 5},
                                                   {7, 7},
                                                   {8, 8},
                                                   {9, 6},
                                                   {10, 13},
                                                   {11, 12},
                                                   {13, 14},
                                                   {20, 11},
                                                   {12, -1},
                                                   {-1, -1}}};
  for (const auto& [editor, expected] : table) {
    const auto code = ZEDFEA(editor);
    EXPECT_EQ(code ? static_cast<int>(*code) : -1, expected) << "editor code " << editor;
  }
}

}  // namespace
}  // namespace zor::channels
