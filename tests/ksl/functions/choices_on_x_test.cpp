// The GET functions as a person uses their popup on a private X server, with and without a window
// manager: the entries drawn one to a row, a row clicked and OK pressed with xdotool, or the entry
// for typing another answer picked and the answers typed at the terminal.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coverages/drawing.h"
#include "fixture.h"
#include "harness/x_server.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/terminal.h"
#include "platform/vkfeat/tables/sample_tables.h"
#include "platform/window_system/controls/controls.h"
#include "platform/window_system/drawing/text/font.h"
#include "platform/window_system/windows/windows.h"
#include "platform/window_system/x11/x_display.h"
#include "window/forms/forms.h"
#include "window/on_x/settle.h"

namespace zor::test {
namespace {

namespace ws = window_system;
using testing::Rgb;
using testing::XServer;

constexpr int popup_list = 1101, ok_button = 1102;

bool dark(Rgb pixel) { return pixel.red < 96 && pixel.green < 96 && pixel.blue < 96; }

class ChoicesOnX : public FunctionTest, public ::testing::WithParamInterface<XServer::Manager> {
 protected:
  ChoicesOnX() : server_(GetParam()) {}
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    ws::install_display(ws::open_x_display(server_.name()));
    ASSERT_EQ(session.run("&terminal 9999"), "");
  }
  void TearDown() override {
    clicker_.reset();
    ws::install_display(nullptr);
  }

  /// Once the popup waits, drawn: how many of its rows are inked, then a click on row `row`
  /// (from 1) and, at the next tick, one on OK, as a person picks.
  void pick_when_shown(int row) {
    clicked_row_ = false;
    clicker_.emplace([this, row] {
      const ws::Window popup = window::modeless_dialog();
      if (!popup || !ws::is_visible(popup) || !window::drawn(popup)) return false;
      if (clicked_row_) {
        const ws::PackedPoint ok = *ws::client_origin(ws::child_with_id(popup, ok_button));
        click(ok.x + 10, ok.y + 5);
        return true;
      }
      ws::flush_display();
      const ws::Window list = ws::child_with_id(popup, popup_list);
      const ws::PackedPoint top = *ws::client_origin(list);
      const int width = ws::window_rect(list)->width();
      const int height = ws::control_font(list)->metrics().height;
      const auto shot = server_.screenshot();
      inked_rows_ = 0;
      for (int k = 0; k < 8; ++k) {
        int ink = 0;
        for (int y = top.y + 1 + k * height; y < top.y + 1 + (k + 1) * height; ++y)
          for (int x = top.x + 2; x < top.x + width - 4; ++x)
            ink += dark(shot.at(x, y)) ? 1 : 0;
        if (ink > 5) inked_rows_ = k + 1;
      }
      click(top.x + 20, top.y + 1 + (row - 1) * height + height / 2);
      clicked_row_ = true;
      return false;
    });
  }

  void click(int x, int y) {
    EXPECT_EQ(
        server_.run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}),
        0);
  }

  XServer server_;
  std::optional<window::WhileWaiting> clicker_;
  int inked_rows_ = 0;
  bool clicked_row_ = false;
};

TEST_P(ChoicesOnX, APickedCoverageComesBackAsItsPath) {
  for (const char* name : {"roads", "lakes", "rivers"})
    draw(name, {{{0, 0}, {1, 0}}});
  pick_when_shown(2);
  const std::string picked = value_of("[GETCOVER]");
  // The workspace's name holds a blank, so the path comes back quoted.
  EXPECT_EQ(picked, "'" + ANAME("rivers", PathCode::directory) + "'");
  EXPECT_EQ(inked_rows_, 3);
}

// With -OTHER the first row is the one for typing an answer. A value that no record holds is
// refused and asked again, and a number comes back as the records hold it; an item that is not in
// the table is refused too, and one that is comes back as typed.
TEST_P(ChoicesOnX, TypedAnswersAreCheckedUntilOneIsTaken) {
  make_table("t", {{"SIZE", ItemType::numeric, 8, 8, 2}}, {{"3.50"}, {"12"}});
  pick_when_shown(1);
  const ScriptedTerminal values("9\n3.5\n");
  {
    const MessageCapture capture;
    EXPECT_EQ(ksl::substituted("[GETUNIQUE t -DABL size -OTHER]").value_or("failed"), "3.50");
    EXPECT_EQ(capture.texts(MessageKind::inform), std::vector<std::string>{"Invalid item value"});
  }
  EXPECT_EQ(inked_rows_, 3);
  EXPECT_EQ(values.prompts(), "Enter item value: Enter item value: ");
  pick_when_shown(1);
  const ScriptedTerminal items("nosuch\nsize\n");
  const MessageCapture capture;
  EXPECT_EQ(ksl::substituted("[GETITEM t -DABL -OTHER 'Which item'] x").value_or("failed"),
            "size x");
  EXPECT_EQ(capture.texts(MessageKind::inform), std::vector<std::string>{"Invalid item"});
  EXPECT_EQ(inked_rows_, 2);  // the prompt is the caption
  EXPECT_EQ(items.prompts(), "Which item: Which item: ");
}

INSTANTIATE_TEST_SUITE_P(Managers, ChoicesOnX,
                         ::testing::Values(XServer::Manager::none, XServer::Manager::openbox));

}  // namespace
}  // namespace zor::test
