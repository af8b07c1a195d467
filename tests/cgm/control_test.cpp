// The control entry's operations driven directly, as a page player drives them.
#include "cgm/control.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cgm/core/input.h"

namespace zor::cgm {
namespace {

// One picture in the binary encoding: BEGIN METAFILE "T", version 1, BEGIN PICTURE "P", VDC
// EXTENT (0,0)-(100,50), the body, LINE COLOUR 2, POLYLINE, END PICTURE, END METAFILE.
const std::string one_picture(
    "\x00\x22\x01\x54\x10\x22\x00\x01\x00\x62\x01\x50\x20\xC8\x00\x00\x00\x00\x00\x64\x00\x32"
    "\x00\x80\x50\x81\x02\x00\x40\x28\x00\x00\x00\x00\x00\x64\x00\x32\x00\xA0\x00\x40",
    42);

struct Played {
  Status open = Status::ok;
  int open_grade = 0;
  Status play = Status::ok;
  int play_grade = 0;
  std::vector<std::string> names;
};

Played play(std::string bytes) {
  Played played;
  auto created = cgmtrn(CreateArguments{stderr});
  EXPECT_EQ(created.status, Status::ok);
  auto& context = *created.context;
  WorkstationTable table;
  table.names = [&](Handle, int kind, std::string_view name) {
    played.names.push_back(std::to_string(kind) + " " + std::string(name));
    return Status::ok;
  };
  int block = 0;
  EXPECT_EQ(cgmtrn(context, WorkstationArguments{"4.18", table, &block, {1}}), Status::ok);
  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  played.open = cgmtrn(context, OpenArguments{stream, 1, 80});
  played.open_grade = context.worst_grade;
  played.play = cgmtrn(context, PlayArguments{{0}});
  played.play_grade = context.worst_grade;
  EXPECT_EQ(cgmtrn(context, ReleaseFontNames{}), Status::ok);
  std::fclose(stream);
  cgmtrn_release(std::move(created.context));
  return played;
}

TEST(ControlEntry, TheWorstGradeOfOpeningAndPlayingIsKept) {
  // Whole: the line is drawn and nothing is reported.
  const auto whole = play(one_picture);
  EXPECT_EQ(whole.open, Status::ok);
  EXPECT_EQ(whole.play, Status::ok);
  EXPECT_EQ(whole.open_grade, 0);
  EXPECT_EQ(whole.play_grade, 0);
  EXPECT_THAT(whole.names, testing::ElementsAre("1 T", "3 P"));
  // Cut inside VDC EXTENT: the picture ends early, with grade 3 for the player to see.
  const auto in_picture = play(one_picture.substr(0, 16));
  EXPECT_EQ(in_picture.open_grade, 0);
  EXPECT_EQ(in_picture.play, Status::premature_end_of_file);
  EXPECT_EQ(in_picture.play_grade, 3);
  // Cut inside METAFILE VERSION: opening meets the end.
  const auto in_descriptor = play(one_picture.substr(0, 6));
  EXPECT_EQ(in_descriptor.open, Status::premature_end_of_file);
  EXPECT_EQ(in_descriptor.open_grade, 3);
}

TEST(ControlEntry, WorkstationValues) {
  auto created = cgmtrn(CreateArguments{stderr});
  auto& context = *created.context;
  int described = 0;
  WorkstationTable table;
  table.describe = [&](Handle, WorkstationDescription& description) {
    ++described;
    description.kind = description.type == 3 ? 0 : 2;
    return Status::ok;
  };
  EXPECT_EQ(
      cgmtrn(context, WorkstationArguments{"4.18", table, nullptr, {1, 2, 3, 4, 5, 6, 7, 8, 9}}),
      Status::ok);
  EXPECT_EQ(described, 6);
  EXPECT_EQ(context.descriptions.size(), 6U);
  EXPECT_EQ(context.primary_workstation, 2);
  // A workstation without fill has no interior styles; nominal line width is a thousandth of
  // the device width.
  EXPECT_EQ(context.fill_capabilities.pattern_count, 0);
  EXPECT_FLOAT_EQ(context.line_widths.nominal, 1.024F);
  EXPECT_EQ(cgmtrn(context, WorkstationArguments{"4.18", table, nullptr, {}}),
            Status::no_workstation);
  cgmtrn_release(std::move(created.context));
}

TEST(ControlEntry, AWorkstationThatAsksAtThePicturesExtentIsSetUpAgain) {
  // The extent notice answers 0 once: the workstations are described again as types 0 and on,
  // and the picture is fitted to what they say now, a workstation half as wide.
  auto created = cgmtrn(CreateArguments{stderr});
  auto& context = *created.context;
  std::vector<int> described;
  int notices = 0;
  std::vector<std::array<float, 2>> drawn;
  WorkstationTable table;
  table.describe = [&](Handle, WorkstationDescription& description) {
    described.push_back(description.type);
    if (notices > 0) description.device_width = 512;
    return Status::ok;
  };
  table.vdc_extent = [&](Handle, int, double, const std::array<float, 4>&, Status& status) {
    status = Status::ok;
    return notices++ == 0 ? 0 : 1;
  };
  table.polyline = [&](Handle, const LineRecord&, std::span<const Point> points) {
    for (const auto& p : points)
      drawn.push_back({p.x, p.y});
    return Status::ok;
  };
  int block = 0;
  ASSERT_EQ(cgmtrn(context, WorkstationArguments{"4.18", table, &block, {7, 8}}), Status::ok);
  std::string bytes = one_picture;
  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  ASSERT_EQ(cgmtrn(context, OpenArguments{stream, 1, 80}), Status::ok);
  EXPECT_EQ(cgmtrn(context, PlayArguments{{0}}), Status::ok);
  std::fclose(stream);
  EXPECT_THAT(described, testing::ElementsAre(7, 8, 0, 1));
  EXPECT_EQ(context.descriptions.front().device_width, 512);
  // 512 by 1024 units take the picture of 100 by 50 as 512 by 256: a quarter of the device's
  // height, half its width.
  EXPECT_THAT(drawn,
              testing::ElementsAre(std::array<float, 2>{0, 0}, std::array<float, 2>{0.5F, 0.25F}));
  cgmtrn_release(std::move(created.context));
}

// The calls a picture makes of a workstation on the unit square that answers `clear` to the
// clearing notice (none: it has no such slot).
std::vector<std::string> background_calls(std::optional<int> clear) {
  std::vector<std::string> calls;
  auto created = cgmtrn(CreateArguments{stderr});
  auto& context = *created.context;
  WorkstationTable table;
  table.device_extent = [](Handle, std::array<float, 4>& extent) {
    extent = {0, 0, 1, 1};
    return Status::ok;
  };
  if (clear) {
    table.clear = [&calls, answer = *clear](Handle, int, const Rgb&, const std::array<float, 4>&,
                                            bool at_begin, int, Status& status) {
      calls.push_back(at_begin ? "clear begin" : "clear end");
      status = Status::ok;
      return answer;
    };
  }
  table.fill = [&calls](Handle, const EdgeRecord&, const FillRecord& fill,
                        std::span<const Point> points, Status& status) {
    std::string call =
        fmt::format("fill style {} index {} ({}, {}, {})", fill.interior_style, fill.colour_index,
                    fill.colour.red, fill.colour.green, fill.colour.blue);
    for (const auto& p : points)
      call += fmt::format(" {},{}", p.x, p.y);
    calls.push_back(call);
    status = Status::ok;
    return 0;
  };
  table.polyline = [&calls](Handle, const LineRecord&, std::span<const Point>) {
    calls.emplace_back("polyline");
    return Status::ok;
  };
  int block = 0;
  EXPECT_EQ(cgmtrn(context, WorkstationArguments{"4.18", table, &block, {1}}), Status::ok);
  std::string bytes = one_picture;
  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  EXPECT_EQ(cgmtrn(context, OpenArguments{stream, 1, 80}), Status::ok);
  EXPECT_EQ(cgmtrn(context, PlayArguments{{0}}), Status::ok);
  std::fclose(stream);
  cgmtrn_release(std::move(created.context));
  return calls;
}

TEST(ControlEntry, TheBackgroundIsPaintedWhereTheWorkstationLeavesItToTheInterpreter) {
  // VDC (0,0)-(100,50) fills the width of the unit square from its foot: the device window is
  // (0,0)-(1,0.5), painted solid (style 1) in entry 0, black without a workstation's own colours,
  // before the line. At the end of the picture nothing is painted.
  const std::string painted = "fill style 1 index 0 (0, 0, 0) 0,0 1,0 1,0.5 0,0.5 0,0";
  EXPECT_THAT(background_calls(1),
              testing::ElementsAre("clear begin", painted, "polyline", "clear end"));
  EXPECT_THAT(background_calls(std::nullopt), testing::ElementsAre(painted, "polyline"));
  EXPECT_THAT(background_calls(0), testing::ElementsAre("clear begin", "polyline", "clear end"));
}

// What a workstation with only slots 22, 38 and 40 hears of `bytes` in `encoding`, with the
// statuses of opening and playing.
std::vector<std::string> slot_calls(std::string bytes, int encoding) {
  std::vector<std::string> calls;
  auto created = cgmtrn(CreateArguments{stderr});
  auto& context = *created.context;
  context.font_directory = CGM_FONT_DIRECTORY;
  WorkstationTable table;
  table.device_extent = [](Handle, std::array<float, 4>& extent) {
    extent = {0, 0, 1, 1};
    return Status::ok;
  };
  table.gdp = [&calls](Handle, int identifier, const EdgeRecord&, const FillRecord&,
                       const LineRecord& line, const MarkerRecord&, const TextRecord&,
                       std::span<const Point> points, std::string_view data) {
    std::string call = fmt::format("gdp {} line colour {}", identifier, line.colour_index);
    for (const auto& p : points)
      call += fmt::format(" {},{}", p.x, p.y);
    calls.push_back(call + " '" + std::string(data) + "'");
    return Status::ok;
  };
  table.polybezier = [&calls](Handle, const LineRecord& line, int continuity,
                              std::span<const Point> points, bool first, bool last) {
    std::string call = fmt::format("polybezier {} line colour {}", continuity, line.colour_index);
    for (const auto& p : points)
      call += fmt::format(" {},{}", p.x, p.y);
    calls.push_back(call + fmt::format(" first {} last {}", first, last));
    return Status::ok;
  };
  int block = 0;
  EXPECT_EQ(cgmtrn(context, WorkstationArguments{"4.18", table, &block, {1}}), Status::ok);
  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  calls.push_back(fmt::format(
      "open {}", static_cast<int>(cgmtrn(context, OpenArguments{stream, encoding, 80}))));
  calls.push_back(fmt::format("play {}", static_cast<int>(cgmtrn(context, PlayArguments{{0}}))));
  std::fclose(stream);
  cgmtrn_release(std::move(created.context));
  return calls;
}

TEST(ControlEntry, AGeneralizedDrawingPrimitiveReachesItsSlotWithItsPointsAndData) {
  // The picture's LINE COLOUR 2, then GDP 7 with the points (0,0) and (100,50) and the data
  // "AB": in binary the identifier, the count 2, the four coordinates and the string, 15 bytes
  // and one pad byte. The points reach the slot on the device: (0,0) and (1,0.5).
  const std::string binary = one_picture.substr(0, 28) +
                             std::string(
                                 "\x41\x4F\x00\x07\x00\x02\x00\x00\x00\x00\x00\x64\x00\x32"
                                 "\x02\x41\x42\x00",
                                 18) +
                             one_picture.substr(38);
  const std::string text =
      "BEGMF 'T'; MFVERSION 1; BEGPIC 'P'; VDCEXT 0 0 100 50; BEGPICBODY; LINECOLR 2;\n"
      "GDP 7 0 0 100 50 'AB'; ENDPIC; ENDMF;\n";
  // In the character encoding the identifier 7 is one basic-format byte and the data record a
  // string between ESC X and ESC \, which ends the points.
  const std::string character(
      "\x30\x20\x1B\x5C\x1B\x58\x54\x1B\x5C\x31\x20\x41\x30\x22\x1B\x58\x50\x1B\x5C"
      "\x32\x25\x40\x40\x63\x44\x61\x52\x30\x23\x35\x23\x42"
      "\x29\x47\x40\x40\x63\x44\x61\x52\x1B\x58\x41\x42\x1B\x5C\x30\x24\x30\x21");
  const auto drawn = testing::ElementsAre("open 0", "gdp 7 line colour 2 0,0 1,0.5 'AB'", "play 0");
  EXPECT_THAT(slot_calls(binary, 1), drawn);
  EXPECT_THAT(slot_calls(character, 2), drawn);
  EXPECT_THAT(slot_calls(text, 3), drawn);
  // A count beyond the points given, or below zero, draws nothing; the picture goes on.
  for (const std::string& count : {std::string("\x7F\xFF", 2), std::string("\xFF\xFF", 2)}) {
    std::string damaged = binary;
    damaged.replace(32, 2, count);  // after the header and the identifier
    EXPECT_THAT(slot_calls(damaged, 1), testing::ElementsAre("open 0", "play 0"));
  }
}

TEST(ControlEntry, APolybezierReachesItsSlotInOneChunk) {
  // POLYBEZIER, continuity 1, through (0,0), (50,0), (50,50), (100,50): the indicator and
  // eight coordinates, 18 bytes. On the device a VDC unit is 0.01.
  const std::string binary = one_picture.substr(0, 28) +
                             std::string(
                                 "\x43\x52\x00\x01\x00\x00\x00\x00\x00\x32\x00\x00\x00\x32\x00\x32"
                                 "\x00\x64\x00\x32",
                                 20) +
                             one_picture.substr(38);
  const std::string text =
      "BEGMF 'T'; MFVERSION 1; BEGPIC 'P'; VDCEXT 0 0 100 50; BEGPICBODY; LINECOLR 2;\n"
      "POLYBEZIER 1 0 0 50 0 50 50 100 50; ENDPIC; ENDMF;\n";
  const auto drawn = testing::ElementsAre(
      "open 0", "polybezier 1 line colour 2 0,0 0.5,0 0.5,0.5 1,0.5 first true last true",
      "play 0");
  EXPECT_THAT(slot_calls(binary, 1), drawn);
  EXPECT_THAT(slot_calls(text, 3), drawn);
}

TEST(ControlEntry, AnEncodingOutsideTheThreeIsLeftUnset) {
  auto created = cgmtrn(CreateArguments{stderr});
  auto& context = *created.context;
  std::string bytes = one_picture;
  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  EXPECT_NE(cgmtrn(context, OpenArguments{stream, 7, 80}), Status::ok);
  EXPECT_EQ(context.encoding, Encoding::unset);
  std::fclose(stream);
  cgmtrn_release(std::move(created.context));
}

}  // namespace
}  // namespace zor::cgm
