// A wait on shown menus that nobody touches sleeps: on a private X server with a window manager,
// the process spends a small share of the wait's wall-clock time on the processor.

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "harness/x_server.h"
#include "ksl/menus/menu_files.h"
#include "ksl/menus/pulldown_menus.h"
#include "ksl/menus/windows/windowed_menus.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/screen/windowed_block.h"
#include "macros/session.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/x11/x_display.h"

namespace zor::test {
namespace {

namespace ws = window_system;
using testing::XServer;

double processor_seconds() {
  rusage usage{};
  (void)getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class IdleWaitOnX : public ::testing::Test, public MacroSession {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    ws::install_display(ws::open_x_display(server_.name()));
    ksl::SM2INI();
    ksl::SM2MNA({{5, 0, 0, 0, 0, 0, 0}, {1, 0, 0}, "Pulldown"});
  }
  void TearDown() override {
    if (closer_ > 0) XServer::stop(closer_);
    ws::install_display(nullptr);
  }

  XServer server_{XServer::Manager::openbox};
  int closer_ = 0;
};

TEST_F(IdleWaitOnX, AWaitThatNothingDisturbsUsesLittleOfAProcessor) {
  // Several windows made one after the other leave the server's focus reports behind the
  // window system's own focus: following them must not start new changes.
  write_file("p.menu", "1\nFile\n  Open &type open1\n");
  const auto unit = ksl::MNOPEN("p.menu");
  ASSERT_TRUE(unit);
  ASSERT_EQ(ksl::MNVLID(*unit, "p.menu", ksl::MenuType::pulldown), 0);
  ASSERT_EQ(ksl::PDREAD(*unit, ksl::MenuType::pulldown), ksl::PulldownStatus::ok);
  std::array<int, 20> ids{};
  ids[0] = ksl::store_menu(ksl::MenuKind::pulldown, "p.menu", "T1");
  (void)ksl::mark_menu(ksl::InUse::mark, ids[0]);
  for (std::size_t n = 1; n < ids.size(); ++n)
    ids[n] = ksl::copy_menu("p.menu", "T1", ids[0]);
  for (const int id : ids) {
    ksl::load_menu(id);
    ASSERT_EQ(ksl::SM2MNI(id, 1, "T1"), 0);
  }
  // One window is closed about a second into the wait, as a user closes it.
  closer_ = server_.start({"sh", "-c",
                           "for try in $(seq 2400); do [ $(wmctrl -l | grep -c Pulldown) -ge 20 ] "
                           "&& break; sleep 0.05; done; sleep 1; "
                           "until wmctrl -c Pulldown; do sleep 0.1; done"});
  // A wait that keeps chasing itself may never see the close: the test then ends by the alarm.
  (void)alarm(240);
  const auto began = std::chrono::steady_clock::now();
  const double used_before = processor_seconds();
  const ksl::WindowedPick pick = ksl::SM2MNG(ids);
  const double used = processor_seconds() - used_before;
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - began;
  (void)alarm(0);
  EXPECT_EQ(pick.status, ksl::PickStatus::closed);
  ASSERT_GT(waited.count(), 0.8);
  // A loop that keeps the server busy spends most of the wait on the processor.
  EXPECT_LT(used, 0.2 * waited.count()) << used << " s of " << waited.count() << " s";
  for (const int id : ids)
    ksl::SM2MNE(id);
}

}  // namespace
}  // namespace zor::test
