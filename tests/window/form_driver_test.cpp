// The form driver on the headless screen: results, events and control rectangles as it prints them.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "harness/program.h"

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

TEST(FormDriver, AnUnknownEntryIsReportedAndFailsTheRun) {
  const auto run = drive("bogus 1 2\nSHOWFORM\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("Unknown entry call: bogus 1 2"), std::string::npos) << run;
}

}  // namespace
}  // namespace zor::window
