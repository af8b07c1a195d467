// Digitizer menus picked with a scripted device: reading the grid and its cells, and the lines
// that picks build.

#include "ksl/menus/device_menus.h"

#include <deque>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "macros/session.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/terminal.h"

namespace zor::test {
namespace {

using ksl::MenuFileStatus;
using testing::ElementsAre;

/// A digitizer of type 1 that gives its points in order and then fails.
class ScriptedDigitizer final : public ksl::DigitizerInterface {
 public:
  // Registers the device for as long as the object lives. It has to exist before MENURD is called
  // for a digitizer, which otherwise returns no_digitizer, and it must outlive the picks, since a
  // bare pointer to it is handed over.
  explicit ScriptedDigitizer(std::vector<std::array<double, 2>> points)
      : points_(points.begin(), points.end()) {
    ksl::install_digitizer(this);
  }
  // A copy's destructor would uninstall the device while the first object was still in use.
  ScriptedDigitizer(const ScriptedDigitizer&) = delete;
  ScriptedDigitizer& operator=(const ScriptedDigitizer&) = delete;
  ~ScriptedDigitizer() override { ksl::install_digitizer(nullptr); }

  [[nodiscard]] int device_type() const override { return 1; }
  // Each point is given once. An empty queue is reported as a failed read, not as a bad pick.
  [[nodiscard]] std::optional<ksl::DigitizedPoint> read_point() override {
    if (points_.empty()) return std::nullopt;
    const auto [x, y] = points_.front();
    points_.pop_front();
    return ksl::DigitizedPoint{x, y, 1};
  }
  void flush(ksl::DigitizerFlush) override {}
  [[nodiscard]] std::size_t points_left() const { return points_.size(); }

 private:
  std::deque<std::array<double, 2>> points_;
};

// After the first record come the columns and rows of the grid, then one record per cell: column,
// row, an optional code and the text. "3 1 S" has no code, and cell 3 2 is left empty.
constexpr std::string_view cells_menu =
    "6\n4 2\n1 1 2 DRAW\n2 1 1 ROADS\n3 1 S\n4 1 5 x\n1 2 6 x\n2 2 4 x\n";

class DeviceMenus : public testing::Test, public MacroSession {
 protected:
  // Writes over d.menu and loads it. No handle comes back: MENUIN and MENUGT work on the menu
  // loaded last, so the order is read, then MENUIN, then MENUGT.
  static MenuFileStatus read(std::string_view text) {
    write_file("d.menu", text);
    return ksl::MENURD("d.menu", ksl::MenuDevice::digitizer);
  }

 private:
  TempWorkspace workspace_;
};

// Cells are 10 by 10 with row 1 at the low y, so 15,5 is column 2, row 1. Picks on the edge at
// 40,20 and in the empty cell under 25,15 are both bad. A good pick starts the count of bad ones
// again: four bad, DRAW, then five bad end the third line, and the DRAW is lost.
TEST_F(DeviceMenus, PicksBuildLinesFromTheCellsUnderThem) {
  ScriptedDigitizer device({{5, 5},
                            {15, 5},
                            {5, 15},
                            {25, 5},  // DRAW ROADS, back, S
                            {35, 5},
                            {15, 15},  // killed, then typed
                            {40, 20},
                            {25, 15},
                            {25, 15},
                            {25, 15},
                            {5, 5},  // four bad, one good
                            {40, 20},
                            {40, 20},
                            {40, 20},
                            {40, 20},
                            {40, 20}});
  ASSERT_EQ(read(cells_menu), MenuFileStatus::ok);
  // The corners are given in reverse, high before low, and must still span the same grid.
  ksl::MENUIN({40, 20, 0, 0});
  const ScriptedTerminal terminal("abc\n");
  const MessageCapture capture;
  EXPECT_EQ(ksl::MENUGT(1024), "DRAW ROADS");
  // The pick at 5,15 takes back the last letter, leaving DRAW ROAD, and the S cell then adds its
  // letter and ends the line.
  EXPECT_EQ(terminal.prompts(), "DRAW ROADS\bS");
  EXPECT_EQ(ksl::MENUGT(1024), "abc");
  EXPECT_EQ(ksl::MENUGT(1024), "&RETURN");
  // The device has no more points.
  EXPECT_EQ(ksl::MENUGT(1024), "&RETURN");
  EXPECT_THAT(capture.texts(),
              ElementsAre(" ", "**KILLED**", "Control of this program is now being returned...",
                          "Control of this program is now being returned..."));
  EXPECT_EQ(terminal.prompts(), "DRAW ROADS\bS:abcDRAW ");
}

TEST_F(DeviceMenus, AGridWithoutExtentIsFiveBadPicksWithoutReadingTheDevice) {
  ScriptedDigitizer device({{5, 5}});
  ASSERT_EQ(read(cells_menu), MenuFileStatus::ok);
  // Both corners have y 0, so the rows have no height to divide a pick by.
  ksl::MENUIN({0, 0, 40, 0});
  const MessageCapture capture;
  EXPECT_EQ(ksl::MENUGT(1024), "&RETURN");
  EXPECT_EQ(device.points_left(), 1U);
}

// DRAW and its blank take five of the eight places, so ROADS is cut to three letters and not
// refused as a whole.
TEST_F(DeviceMenus, ALineFullToItsLimitKeepsWhatFits) {
  ScriptedDigitizer device({{5, 5}, {15, 5}, {25, 5}});
  ASSERT_EQ(read(cells_menu), MenuFileStatus::ok);
  ksl::MENUIN({0, 0, 40, 20});
  const ScriptedTerminal terminal("");
  const MessageCapture capture;
  // DRAW, a blank, then ROA of ROADS; S no longer fits, and the line ends with it.
  EXPECT_EQ(ksl::MENUGT(8), "DRAW ROA");
}

// A pick within a cell's width left of or below the grid is off it, and a cell's text keeps the
// blanks it begins with.
TEST_F(DeviceMenus, APickJustOffTheGridIsBadAndACellTextKeepsItsLeadingBlanks) {
  // In cells of 10 by 10 these first two picks lie at -0.1 and -0.05 of a cell. Cutting toward
  // zero would place both in the first cell, so the sign has to count before rounding.
  ScriptedDigitizer device({{-1, 5}, {5, -0.5}, {5, 5}, {15, 5}});
  ASSERT_EQ(read("6\n2 1\n1 1 1 DRAW\n2 1 3 '  ROADS'\n"), MenuFileStatus::ok);
  ksl::MENUIN({0, 0, 20, 10});
  const ScriptedTerminal terminal("");
  const MessageCapture capture;
  EXPECT_EQ(ksl::MENUGT(1024), "DRAW  ROADS");
  EXPECT_EQ(device.points_left(), 0U);
}

TEST_F(DeviceMenus, ABlockRecordSetsEveryCellOfItsBlock) {
  // A pick far outside the board is a bad pick like any outside the grid.
  ScriptedDigitizer device({{1e30, 5}, {15, 5}, {-1e30, 5}, {35, 15}, {5, 5}});
  // The first cell record covers columns 2 to 4 and rows 1 to 2 with code 1 and text B. The two
  // good B picks, 15,5 and 35,15, fall in opposite corners of that block.
  ASSERT_EQ(read("6\n4 2\n2 1 4 2 1 B\n1 1 3 E\n"), MenuFileStatus::ok);
  ksl::MENUIN({0, 0, 40, 20});
  const ScriptedTerminal terminal("");
  const MessageCapture capture;
  EXPECT_EQ(ksl::MENUGT(1024), "BBE");
}

// The limit of 1600 cells is met exactly by 40 by 40. 65536 by 65536 would wrap to 0 in 32 bits,
// and -40 by -40 multiplies to a valid 1600, so neither may be judged by a plain product.
TEST_F(DeviceMenus, BrokenFilesEndWithTheirStatusAndMessage) {
  // Has no points because nothing is picked; it is there so that MENURD gets as far as the file.
  ScriptedDigitizer device({});
  // Record numbers count every line, blank ones too, so the bad column after an empty line is in
  // record 4. The count of leading numbers decides how a record is read: in "1 1 9 x" the 9 is a
  // code, in "1 1 5 1 x" the 5 is an end column.
  const struct {
    std::string_view text;
    MenuFileStatus status;
    std::string_view message;
  } cases[] = {
      {"6\n40 40\n40 40 x\n", MenuFileStatus::ok, ""},
      {"6\n41 40\n", MenuFileStatus::too_large, "Menu size too large (over 1600 cells)"},
      {"6\n65536 65536\n", MenuFileStatus::too_large, "Menu size too large (over 1600 cells)"},
      {"6\n-40 -40\n", MenuFileStatus::bad_header, "Cannot read menu header"},
      {"6\n4\n", MenuFileStatus::bad_header, "Cannot read menu header"},
      {"6\n4 x\n", MenuFileStatus::bad_header, "Cannot read menu header"},
      {"6\n", MenuFileStatus::bad_header, "Cannot read menu header"},
      {"6\n4 2\n1 1 9 x\n", MenuFileStatus::bad_code, "Invalid code, record 3"},
      {"6\n4 2\n1 1 x y\n", MenuFileStatus::bad_code, "Invalid code, record 3"},
      {"6\n4 2\n\n5 1 x\n", MenuFileStatus::bad_column, "Invalid column, record 4"},
      {"6\n4 2\n1 3 x\n", MenuFileStatus::bad_row, "Invalid row, record 3"},
      {"6\n4 2\n1\n", MenuFileStatus::bad_row, "Invalid row, record 3"},
      {"6\n4 2\n1 1 5 1 x\n", MenuFileStatus::bad_end_column, "Invalid end column, record 3"},
      {"6\n4 2\n1 1 1 3 x\n", MenuFileStatus::bad_end_row, "Invalid end row, record 3"},
      {"6\n4 2\n1 1 'x\n", MenuFileStatus::bad_fields, "Not enough fields, record 3"},
      {"6\n4 2\n1 1\n", MenuFileStatus::ok, ""},
  };
  for (const auto& [text, status, message] : cases) {
    // Made anew for each case, so texts() holds the messages of this read alone.
    const MessageCapture capture;
    EXPECT_EQ(read(text), status) << text;
    if (message.empty()) {
      EXPECT_THAT(capture.texts(), ElementsAre()) << text;
    } else {
      EXPECT_THAT(capture.texts(), ElementsAre(message)) << text;
    }
  }
}

TEST_F(DeviceMenus, EveryPrefixOfAGoodFileEndsWithAStatus) {
  ScriptedDigitizer device({});
  const MessageCapture capture;
  // Stops one short of the whole text. Five characters, "6\n4 2", are the shortest prefix with a
  // full grid record, even without its line end.
  for (std::size_t length = 0; length < cells_menu.size(); ++length) {
    const MenuFileStatus status = read(cells_menu.substr(0, length));
    // Cut before the grid record is whole, the grid is what is missing; after it, a cell record
    // cut short is still a cell, or refused for the row it lacks.
    if (length < 5) {
      EXPECT_NE(status, MenuFileStatus::ok) << length;
    } else {
      EXPECT_THAT(status, testing::AnyOf(MenuFileStatus::ok, MenuFileStatus::bad_row,
                                         MenuFileStatus::bad_code))
          << length;
    }
  }
}

// No device is built here. This relies on the destructor of ScriptedDigitizer having put back a
// null one, whatever test ran before.
TEST_F(DeviceMenus, WithoutADigitizerNothingIsRead) {
  const MessageCapture capture;
  write_file("d.menu", cells_menu);
  EXPECT_EQ(ksl::MENURD("d.menu", ksl::MenuDevice::digitizer), MenuFileStatus::no_digitizer);
  EXPECT_THAT(capture.texts(), ElementsAre("Digitizer type has not been specified"));
}

// Reading a tablet menu succeeds without a tablet; the lack shows only when a location is asked
// for. MENUPO then gives no value, and MENUGT ends with &RETURN.
TEST_F(DeviceMenus, TheTabletHasNoLocationOnTheLineTerminal) {
  write_file("t.menu", "5\n2 2\n1 1 x\n");
  ASSERT_EQ(ksl::MENURD("t.menu", ksl::MenuDevice::tablet), MenuFileStatus::ok);
  const MessageCapture capture;
  EXPECT_EQ(ksl::MENUPO(), std::nullopt);
  ksl::MENUIN({0, 0, 10, 10});
  EXPECT_EQ(ksl::MENUGT(80), "&RETURN");
  EXPECT_THAT(capture.texts(), ElementsAre("Tablet not configured", "Tablet not configured",
                                           "Control of this program is now being returned..."));
}

}  // namespace
}  // namespace zor::test
