// Colour mapping onto workstations with few device colours, worked out from the mapping rules.
#include "cgm/elements/colours.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cgm/control.h"
#include "cgm/elements/defaults.h"

namespace zor::cgm {
namespace {

// A context whose primary workstation offers `device_colours` colours, at a picture body's start.
std::unique_ptr<cgx_context> workstation_of(int device_colours, bool colour_device = true) {
  auto context = cgmtrn(CreateArguments{stderr}).context;
  context->descriptions.emplace_back();
  context->primary_workstation = 0;
  context->colour_capabilities.device_colours = device_colours;
  context->colour_capabilities.colour_device = colour_device;
  cgx_set_defaults(*context);
  cgx_init_colour_mode(*context);
  cgx_reset_picture_state(*context);
  context->current.colour_selection_mode = 1;
  context->allocated_colours = 1;
  return context;
}

TEST(ColourMapping, ModesFollowTheDeviceColours) {
  EXPECT_EQ(workstation_of(256)->colour_mode, 0);
  const auto sixteen = workstation_of(16);
  EXPECT_EQ(sixteen->colour_mode, 1);
  EXPECT_FLOAT_EQ(sixteen->match_tolerance, 0.25F);
  EXPECT_EQ(workstation_of(2)->mapping_method, 2);
  EXPECT_EQ(workstation_of(256, false)->colour_mode, 2);
}

TEST(ColourMapping, FewDeviceColoursAreAllocatedThenShared) {
  const auto context = workstation_of(16);
  auto status = Status::ok;
  // The colours of a grid of halves lie 0.5 apart at the least: the first fifteen besides the
  // background's black take the device colours 1 to 15.
  std::vector<Rgb> grid;
  for (const float r : {0.0F, 0.5F, 1.0F})
    for (const float g : {0.0F, 0.5F, 1.0F})
      for (const float b : {0.0F, 0.5F, 1.0F})
        if (r + g + b > 0) grid.push_back({r, g, b});
  for (std::size_t k = 0; k < 15; ++k) {
    EXPECT_EQ(cgx_map_rgb(*context, grid[k], status), static_cast<int>(k) + 1);
    ASSERT_EQ(status, Status::ok);
  }
  // The sixteenth, (0.5, 1, 0.5), finds none free and takes the first nearest: (0, 1, 0.5) is 7.
  EXPECT_EQ(cgx_map_rgb(*context, grid[15], status), 7);
  // Within the tolerance of 0.25 an allocated colour is reused.
  const auto fresh = workstation_of(16);
  EXPECT_EQ(cgx_map_rgb(*fresh, {0.5F, 0.5F, 0.5F}, status), 1);
  EXPECT_EQ(cgx_map_rgb(*fresh, {0.55F, 0.5F, 0.45F}, status), 1);
  EXPECT_EQ(cgx_map_rgb(*fresh, {0.9F, 0.5F, 0.5F}, status), 2);
  EXPECT_EQ(cgx_map_rgb(*fresh, {-1, 0, 0}, status), -1);
}

TEST(ColourMapping, BiLevelAndIndexes) {
  const auto bi = workstation_of(2);
  auto status = Status::ok;
  EXPECT_EQ(cgx_map_rgb(*bi, {1, 0, 0}, status), 1);
  EXPECT_EQ(cgx_map_index(*bi, 5, status), 1);
  // An index the table does not hold takes entry 1.
  Rgb colour;
  EXPECT_EQ(cgx_colour_of_index(*bi, 300, colour), 1);
  EXPECT_EQ(colour, (Rgb{1, 1, 1}));
  EXPECT_EQ(cgx_colour_of_index(*bi, -5, colour), 1);
  // With 256 colours an index is its own device colour, told once.
  const auto full = workstation_of(256);
  int told = 0;
  full->workstation.colour = [&](Handle, int, int, const Rgb&) {
    ++told;
    return Status::ok;
  };
  EXPECT_EQ(cgx_map_index(*full, 5, status), 5);
  EXPECT_EQ(cgx_map_index(*full, 5, status), 5);
  EXPECT_EQ(told, 1);
}

TEST(ColourMapping, AColourOfTheBackgroundIsMovedOffIt) {
  const auto context = workstation_of(16);
  Rgb colour = context->current.background;  // black
  cgx_adjust_colour(*context, colour);
  // Half the tolerance upwards, the background being dark.
  EXPECT_EQ(colour, (Rgb{0.125F, 0.125F, 0.125F}));
}

TEST(ColourMapping, MonochromeDevicesDrawInTheirForeground) {
  const auto context = workstation_of(256, false);
  Rgb red{1, 0, 0};
  cgx_mono_colour(*context, red);
  EXPECT_EQ(red, (Rgb{1, 1, 1}));
  Rgb background = context->colours[0].colour;
  cgx_mono_colour(*context, background);
  EXPECT_EQ(background, (Rgb{0, 0, 0}));
}

TEST(ColourMapping, TheColourTableGrowsAndRefusesWhatNoEntryTakes) {
  const auto context = workstation_of(256);
  ASSERT_EQ(cgx_set_colour(*context, 256, 0, {0, 0, 1}, ColourUse::store), Status::ok);
  ASSERT_EQ(cgx_set_colour(*context, 257, 0, {0, 1, 0}, ColourUse::store), Status::ok);
  EXPECT_EQ(context->colours.size(), 258U);
  Rgb colour;
  EXPECT_EQ(cgx_colour_of_index(*context, 257, colour), 257);
  EXPECT_EQ(colour, (Rgb{0, 1, 0}));
  EXPECT_EQ(cgx_set_colour(*context, -5, 0, {0, 1, 0}, ColourUse::store), Status::illegal_data);
  EXPECT_EQ(cgx_set_colour(*context, 3, 300, {0, 1, 0}, ColourUse::store_and_send),
            Status::illegal_data);
}

}  // namespace
}  // namespace zor::cgm
