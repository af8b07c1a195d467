// The form driver on the headless screen: results, events and control rectangles as it prints them.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::window {
namespace {

test::Outcome drive(const std::string& script) {
  return test::run_program({"form_driver", "--headless"}, {.input = script});
}

TEST(FormDriver, PrintsResultsRectanglesAndEvents) {
  const auto run = drive(
      "ANSWER yes\n"
      "CREATEFORM 3 \"A form\" -99999 0 0 -1 0 0 0\n"
      "CREATEFORM 3 Again -99999 0 0 -1 0 0 0\n"
      "control 3 4 1 4 8 8 16\n"
      "controls 3\n"
      "GETFORMRECT 3\n"
      "GETFORMRECT 9\n"
      "ENABLEFORMS 3 4\n");
  ASSERT_EQ(run.status, 0) << run;
  std::istringstream out(run.out);
  std::string word;
  int status = 0, again = 0, made = 0, id = 0, kind = 0, bx = 0, by = 0, right = 0, bottom = 0;
  out >> word >> status >> word >> again >> word >> made;
  EXPECT_EQ(status, 0);
  EXPECT_EQ(again, 10);
  EXPECT_EQ(made, 1);
  // Four horizontal units are one base width, eight vertical ones one base height.
  out >> word >> id >> kind >> bx >> by >> right >> bottom;
  EXPECT_EQ(word, "control");
  EXPECT_EQ(id, 1);
  EXPECT_EQ(kind, 4);  // a group box keeps the rectangle it is given
  EXPECT_GT(bx, 0);
  EXPECT_EQ(right, 2 * bx);
  EXPECT_EQ(bottom, 2 * by);
  // A new form is 40 by 40 units at the origin: height before width.
  int x = -1, y = -1, height = 0, width = 0;
  out >> word >> x >> y >> height >> width;
  EXPECT_EQ(word, "rect");
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(width, 10 * bx);
  EXPECT_EQ(height, 5 * by);
  std::string rest;
  std::getline(out, rest);
  std::getline(out, rest);
  EXPECT_EQ(rest, "status -1");
  std::getline(out, rest);
  EXPECT_EQ(rest, "count 2");
}

TEST(FormDriver, MakesFieldsFromTheChoicesGivenAndPrintsTheirValues) {
  const auto run = drive(
      "CREATEFORM 3 Fields -99999 0 0 -1 0 0 0\n"
      "CHOICES one \"two words\" three\n"
      "CREATEFIELD 3 5 10 1 1 12 list 0 3 3\n"
      "CREATEFIELD 3 6 1 4 1 10 abc 20\n"
      "CREATEFIELD 3 7 11 5 1 10 x\n"
      "SETFIELDVALUE 3 5 \"TWO WORDS\"\n"
      "GETFIELDINDEX 3 5\n"
      "GETFIELDVALUE 3 5\n"
      "GETFIELDVALUE 3 6 2\n"
      "GETFIELDVALUE 3 7\n");
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_EQ(run.out,
            "status 0\nstatus 0\nstatus 0\nstatus 10\nstatus 0\nindex 0 1\n"
            "value 0 9 \"two words\"\nvalue 0 2 \"ab\"\nvalue 10 0 \"\"\n");
}

TEST(FormDriver, RunsTheReadyMadeWindowsAndAHostFedMenuForm) {
  const auto run = drive(
      "POPUPADD Layers -1\nPOPUPENTRIES 3\nPOPUPOPEN 0 5 4\nmodeless\n"
      "PROMPTOPEN\nPROMPTADD refused\nPOPUPCLOSE\nmodeless\n"
      "HOSTBAR 0 0 File\nHOSTBAR 0 -5 \"\"\nHOSTCHOICE 0 1 Open\nHOSTCHOICE 0 -4 \"\"\n"
      "CREATEHOSTMENUFORM 8 6 Menu -99999 0 0 -1 0 0 0\nwindow 6\n"
      "SHOWMESSAGE \"Saved  \" 0 0\n");
  ASSERT_EQ(run.status, 0) << run;
  std::istringstream out(run.out);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(out, line))
    lines.push_back(line);
  ASSERT_EQ(lines.size(), 7U) << run;
  EXPECT_EQ(lines[0], "status 0");
  EXPECT_TRUE(lines[1].starts_with("window 0 5 ")) << lines[1];
  // The popup is open, so the prompt is not made and its lines answer -2.
  EXPECT_EQ(lines[2], "status -2");
  EXPECT_EQ(lines[3], "no window");
  EXPECT_EQ(lines[4], "status 0");
  EXPECT_TRUE(lines[5].starts_with("window 0 0 ")) << lines[5];
  EXPECT_EQ(lines[6], "shown");
  // Without a window the message is an information message, its blanks kept.
  EXPECT_NE(run.err.find("Saved  "), std::string::npos) << run;
}

TEST(FormDriver, APictureFileCutInsideItsDataIsNoPicture) {
  test::TempWorkspace workspace;
  const std::string x_head =
      "#define p_width 16\n#define p_height 2\nstatic unsigned char p_bits[] = {\n";
  const std::string icon_head = "/* Format_version=1, Width=16, Height=2, Depth=1 */\n */\n";
  // A picture button and an icon field of each file: 0 for a picture, 10 as for a missing file.
  const struct {
    std::string_view name;
    std::string bytes;
    std::string_view status;
  } cases[] = {
      {"sound.xbm", x_head + "   0x01, 0x80, 0xff, 0x00};\n", "status 0"},
      {"cut.xbm", x_head + "   0x01, 0x80, 0xff", "status 10"},
      {"sound.icon", icon_head + "\t0x00ff,0xff00\n", "status 0"},
      {"cut.icon", icon_head + "\t0x00ff,\n", "status 10"},
  };
  for (const auto& c : cases) {
    test::write_file(c.name, c.bytes);
    const std::string name(c.name);
    const auto run = drive("CREATEFORM 3 Pictures -99999 0 0 -1 0 0 0\nCREATEFIELD 3 5 8 1 1 4 " +
                           name + " 0 0 1\nCREATEFIELD 3 6 12 3 1 4 " + name + " 0 0 1\n");
    ASSERT_EQ(run.status, 0) << run;
    const auto lines = test::lines_of(run.out);
    ASSERT_EQ(lines.size(), 3U) << run;
    EXPECT_EQ(lines[1], c.status) << name;
    EXPECT_EQ(lines[2], c.status) << name;
  }
}

TEST(FormDriver, AnUnknownEntryIsReportedAndFailsTheRun) {
  const auto run = drive("bogus 1 2\nSHOWFORM\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("Unknown entry call: bogus 1 2"), std::string::npos) << run;
}

}  // namespace
}  // namespace zor::window
