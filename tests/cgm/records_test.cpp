// The line, edge and marker records that a workstation is told of: each field lands in its own
// record with the mask bit that the record's layout gives it, and only what changed is marked.
#include "cgm/elements/records.h"

#include <gtest/gtest.h>

#include "cgm/control.h"
#include "cgm/elements/colours.h"
#include "cgm/elements/defaults.h"

namespace zor::cgm {
namespace {

std::unique_ptr<cgx_context> picture_context() {
  auto context = cgmtrn(CreateArguments{stderr}).context;
  context->descriptions.emplace_back();
  context->primary_workstation = 0;
  context->colour_capabilities.device_colours = 256;
  context->colour_capabilities.colour_device = true;
  cgx_set_defaults(*context);
  cgx_init_colour_mode(*context);
  cgx_reset_picture_state(*context);
  // Nominal widths 2, 3 and 4 for lines, edges and markers; none is cut to a minimum or maximum.
  context->device_widths = {2, 3, 4, 0, 100, 0, 100, 0, 100};
  return context;
}

TEST(StrokeRecords, EachFieldTakesItsOwnRecordAndMaskBit) {
  const auto context = picture_context();
  auto& current = context->current;
  current.line.type = 2;
  current.line.scaled_width = 1.5F;
  current.edge.type = 3;
  current.edge.scaled_width = 2;
  current.marker.type = 4;
  current.marker.scaled_size = 2.5F;
  ASSERT_EQ(cgx_apply_line_attributes(*context), Status::ok);
  ASSERT_EQ(cgx_apply_edge_attributes(*context), Status::ok);
  ASSERT_EQ(cgx_apply_marker_attributes(*context), Status::ok);
  // The scaled width times the nominal one.
  const auto& line = context->line_record;
  const auto& edge = context->edge_record;
  const auto& marker = context->marker_record;
  EXPECT_EQ(line.type, 2);
  EXPECT_FLOAT_EQ(line.scale, 1.5F);
  EXPECT_FLOAT_EQ(line.width, 3);
  EXPECT_EQ(edge.type, 3);
  EXPECT_FLOAT_EQ(edge.scale, 2);
  EXPECT_FLOAT_EQ(edge.width, 6);
  EXPECT_EQ(marker.type, 4);
  EXPECT_FLOAT_EQ(marker.scale, 2.5F);
  EXPECT_FLOAT_EQ(marker.size, 10);

  // Bits as each record lays them out: line and marker type 0x02 and width 0x04, edge 0x04 and
  // 0x08. Once a field is told, only a change marks it again.
  context->line_record.mask = context->edge_record.mask = context->marker_record.mask = 0;
  current.line.scaled_width = 2;
  current.edge.scaled_width = 3;
  current.marker.scaled_size = 3;
  ASSERT_EQ(cgx_apply_line_attributes(*context), Status::ok);
  ASSERT_EQ(cgx_apply_edge_attributes(*context), Status::ok);
  ASSERT_EQ(cgx_apply_marker_attributes(*context), Status::ok);
  EXPECT_EQ(line.mask, 0x04);
  EXPECT_EQ(edge.mask, 0x08);
  EXPECT_EQ(marker.mask, 0x04);

  context->line_record.mask = context->edge_record.mask = context->marker_record.mask = 0;
  current.line.type = 3;
  current.edge.type = 4;
  current.marker.type = 5;
  ASSERT_EQ(cgx_apply_line_attributes(*context), Status::ok);
  ASSERT_EQ(cgx_apply_edge_attributes(*context), Status::ok);
  ASSERT_EQ(cgx_apply_marker_attributes(*context), Status::ok);
  EXPECT_EQ(line.mask, 0x02);
  EXPECT_EQ(edge.mask, 0x04);
  EXPECT_EQ(marker.mask, 0x02);
}

TEST(PointReduction, StraightRunsCollapseAndTurnsStay) {
  // A hundred evenly spaced points on a line keep only the first and the last.
  std::vector<float> line;
  for (int k = 0; k < 100; ++k) {
    line.push_back(static_cast<float>(k));
    line.push_back(static_cast<float>(2 * k));
  }
  ASSERT_EQ(cgx_reduce_points(line, 0.01F), 2U);
  EXPECT_EQ(std::vector<float>(line.begin(), line.begin() + 4),
            (std::vector<float>{0, 0, 99, 198}));
  // A zig-zag whose excursions pass the tolerance keeps every turning point.
  std::vector<float> zigzag;
  for (int k = 0; k < 9; ++k) {
    zigzag.push_back(static_cast<float>(k));
    zigzag.push_back(k % 2 == 0 ? 0.0F : 1.0F);
  }
  const auto expected = zigzag;
  ASSERT_EQ(cgx_reduce_points(zigzag, 0.01F), 9U);
  EXPECT_EQ(zigzag, expected);
  // One point stays as it is; a tolerance of 0 takes 0.00025.
  std::vector<float> one{3, 4};
  EXPECT_EQ(cgx_reduce_points(one, 0), 1U);
  std::vector<float> close{0, 0, 0.0001F, 0, 1, 0};
  EXPECT_EQ(cgx_reduce_points(close, 0), 2U);
}

}  // namespace
}  // namespace zor::cgm
