/*
 * Checks how the projection last given to keep_projection is turned into text by RPPCHR, with an
 * empty string for an item that it does not have.
 */
#include "general/describe/projection_values.h"

#include <gtest/gtest.h>

namespace zor::describe {
namespace {

using project::Definition;
using project::ProjectionCode;

TEST(ProjectionValues, AnglesKeepTheirSignAndCarryRoundedSeconds) {
  // Packed angles are degrees * 10000 + minutes * 100 + seconds. 5959.99995 is 0 59 59.99995,
  // whose seconds round to 60.0000 and carry up to 1 00 00. In -3000 the degrees are 0, so the
  // sign cannot come from printing them as a number.
  const std::pair<double, std::string_view> cases[] = {
      {293000, "29 30 00.0000"},
      {-960000, "-96 00 00.0000"},
      {-3000, "-0 30 00.0000"},
      {-1203015.5, "-120 30 15.5000"},
      {5959.99995, "1 00 00.0000"},
      {0, "0 00 00.0000"},
      // Seconds past a minute are shown as they are stored.
      {1000075, "100 00 75.0000"},
  };
  for (const auto& [packed, text] : cases)
    EXPECT_EQ(RPPDMS(packed), text) << packed;
}

TEST(ProjectionValues, ItemsFollowTheProjection) {
  // Holds as long as no earlier test in the same process leaves a projection set.
  EXPECT_FALSE(RPPSET());
  Definition albers{.projection = ProjectionCode::albers};
  albers.parameters[2] = 293000;
  albers.parameters[3] = 453000;
  albers.parameters[4] = -960000;
  keep_projection(albers, true);
  EXPECT_TRUE(RPPSET());
  EXPECT_EQ(RPPCHR(1), "ALBERS");
  EXPECT_EQ(RPPCHR(102), "45 30 00.0000");
  EXPECT_EQ(RPPCHR(103), "-96 00 00.0000");
  EXPECT_EQ(RPPCHR(109), "");
  EXPECT_EQ(RPPCHR(15), "");

  // The zone is shown less 10000: 10001 gives 1, and 10000 gives an empty item.
  Definition state_plane{.projection = static_cast<ProjectionCode>(2), .zone = 10001};
  keep_projection(state_plane, true);
  EXPECT_EQ(RPPCHR(5), "1");
  EXPECT_EQ(RPPCHR(13), "");
  state_plane.zone = 10000;
  keep_projection(state_plane, true);
  EXPECT_EQ(RPPCHR(5), "");
  EXPECT_EQ(RPPCHR(13), "");

  // Item 102 stays empty although parameters[3], which supplies it for ALBERS, is filled.
  Definition lambert{.projection = static_cast<ProjectionCode>(8)};
  lambert.parameters[2] = 100000;
  lambert.parameters[3] = 200000;
  keep_projection(lambert, true);
  EXPECT_EQ(RPPCHR(101), "10 00 00.0000");
  EXPECT_EQ(RPPCHR(102), "");

  keep_projection(Definition{}, true);
  for (const int code : {1, 2, 3, 10, 11, 14, 101, 103, 121})
    EXPECT_EQ(RPPCHR(code), "") << code;
}

}  // namespace
}  // namespace zor::describe
