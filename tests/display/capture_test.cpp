// Capture into the runtime's graphics file: one record for each outermost primitive, read back by
// a script over the file's layout.

#include <gmock/gmock.h>

#include "display/kernel/colours.h"
#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/marker_settings.h"
#include "display/kernel/modelling.h"
#include "display/kernel/page_work.h"
#include "display/kernel/pen.h"
#include "display/kernel/unit_io.h"
#include "display/kernel/unit_state.h"
#include "display/kernel/viewing.h"
#include "display/kernel_fixture.h"
#include "harness/program.h"
#include "platform/vkbase/messages.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing::test {
namespace {

// Adds only a suite name to KernelTest. The tests switch capture on in the kernel state, make
// calls, close the file and compare its records as text lines of a code, a count of integers and a
// count of reals: MOVE(1, 1) gives "2 0 2".
class Capture : public KernelTest {};

TEST_F(Capture, WritesOnlyTheOutermostCallsThatAct) {
  ASSERT_EQ(create_graphics_file("cap.gra"), Status::ok);
  // No command of the system switches capture on; the test does.
  kernel().capture = true;
  kernel().capture_open = true;
  TRIDNT(1);
  // Neither LINCLR leaves a record. This one repeats the colour in force; the one after REMOVE has
  // no effect until APPEAR, which is why the line colour is still not colour 9 below.
  LINCLR(kernel().line_colour);
  REMOVE();
  LINCLR(HDWCLR(9));
  APPEAR();
  MOVE(1, 1);
  DRAW(2, 2);
  EXPECT_NE(kernel().line_colour, HDWCLR(9));
  // The file has to be closed before the script, a separate process, reads it.
  ASSERT_EQ(CPCLOS(), Status::ok);
  const auto run = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/graphics_file.py").string(),
       "cap.gra"});
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_THAT(zor::test::lines_of(run.out),
              ::testing::ElementsAre("77 1 0", "118 0 0", "119 0 0", "110 0 0", "2 0 2", "2 0 2"));
}

TEST_F(Capture, WithoutAnOpenFileTheCallIsRefusedButDoesItsWork) {
  kernel().capture = true;
  WINDOW(0, 5, 0, 5);
  EXPECT_EQ(IERRNM(1), 30721);
  EXPECT_EQ(VALOF(23), 5.0F);
}

// Call it only after the file is closed. It checks the status with EXPECT because ASSERT cannot be
// used in a function that returns a value.
std::vector<std::string> captured(const std::string& file) {
  const auto run = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/graphics_file.py").string(),
       file});
  EXPECT_EQ(run.status, 0) << run;
  return zor::test::lines_of(run.out);
}

TEST_F(Capture, SettingsWriteOnlyTheirChangesUnlessAPictureIsRecorded) {
  ASSERT_EQ(create_graphics_file("set.gra"), Status::ok);
  kernel().capture = true;
  kernel().capture_open = true;
  MRKCLR(HDWCLR(2));
  MRKCLR(HDWCLR(2));
  PENCAP(1);
  PENCAP(1);
  // An entry name is what makes PIESTA report a recording. From here a repeated setting is written
  // again, so three PENCAP(1) calls leave two 949 records: the first and this last one.
  picture_state().entry = "ENTRY";
  EXPECT_TRUE(PIESTA().recording);
  EXPECT_FALSE(PIESTA().slots_in_use);
  PENCAP(1);
  picture_state() = {};
  MOVE(1, 1);
  DRAW(2, 2);  // a file without drawing is not kept
  CLOCAP();
  EXPECT_FALSE(kernel().capture);
  EXPECT_EQ(IERRNM(1), 0);
  // The first CLOCAP closed the file and switched capture off, so a second one finds nothing to
  // close and raises 15921.
  CLOCAP();
  EXPECT_EQ(IERRNM(1), 15921);
  EXPECT_THAT(captured("set.gra"),
              ::testing::ElementsAre("124 3 0", "949 1 0", "949 1 0", "110 0 0", "2 0 2", "2 0 2"));
}

TEST_F(Capture, MarkerSettingsAndTheirRefusals) {
  ASSERT_EQ(create_graphics_file("marker.gra"), Status::ok);
  kernel().capture = true;
  kernel().capture_open = true;
  // A refused value still leaves its record, 131 with one integer, though the kernel's font is 0
  // afterwards.
  MRKFNT(-1);
  EXPECT_EQ(IERRNM(1), 13101);
  EXPECT_EQ(kernel().marker_font, 0);
  GRAIN(1.5F);
  EXPECT_EQ(IERRNM(1), 11601);
  EXPECT_EQ(kernel().error_class, 0);
  // The two readings differ: the kernel works with 3.2, while VALOF(34) gives back the 1.5 that
  // was asked for.
  EXPECT_FLOAT_EQ(kernel().grain, 3.2F);
  EXPECT_FLOAT_EQ(VALOF(34), 1.5F);
  MRKMSK(1, 0.5F, HDWCLR(2));
  // The repeat writes nothing. The one 942 record counts four integers, the first argument and the
  // three words of the colour, and one real, 0.5.
  MRKMSK(1, 0.5F, HDWCLR(2));
  MRKSIZ(0.2F, 0.3F);
  MRKANG(90);
  // The marker capture: device 109, unclipped, and back.
  CLIP();
  const std::int32_t device = kernel().device;
  // Clipping was switched on beforehand so that its return can be seen. The saved state must go
  // back to MRKCPOF, which restores both device and clipping. In the file this is 53 for CLIP, 54
  // for the start of the marker capture and 53 again for its end.
  const SavedDevice saved = MRKCPON();
  EXPECT_EQ(kernel().device, 109);
  EXPECT_FALSE(kernel().clipping);
  EXPECT_FLOAT_EQ(VALOF(115), 1);
  MRKCPOF(saved);
  EXPECT_EQ(kernel().device, device);
  EXPECT_TRUE(kernel().clipping);
  MOVE(1, 1);
  DRAW(2, 2);
  CLOCAP();
  EXPECT_THAT(captured("marker.gra"),
              ::testing::ElementsAre("131 1 0", "116 0 1", "942 4 1", "628 0 2", "627 0 1",
                                     "53 0 0", "54 0 0", "53 0 0", "110 0 0", "2 0 2", "2 0 2"));
}

TEST_F(Capture, NoOutputUnitIsInUseAndAnUnknownOptionEnds) {
  for (int option = 1; option <= 6; ++option)
    EXPECT_EQ(VALHC(option), 0) << option;
  UIO(13, "unit13", UnitMode::write_text, 0, 0);
  EXPECT_EQ(VALHC(3), 1);
  // The unit is closed before the last check.
  UIOCLS(13, 1);
  EXPECT_THROW((void)VALHC(7), CommandAborted);
}

}  // namespace
}  // namespace zor::drawing::test
