// The windowed menus on a private X server: a form's file list against listing the directory, a
// form of 100 fields against the window system making 100 edit controls, and the processor time
// of a wait on 20 menus that nobody touches against its wall-clock time.
#include "ksl/menus/windows/windowed_menus.h"

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "harness.h"
#include "harness/workspace.h"
#include "harness/x_server.h"
#include "ksl/menus/form_build.h"
#include "ksl/menus/form_reader.h"
#include "ksl/menus/menu_files.h"
#include "ksl/menus/pulldown_menus.h"
#include "ksl/menus/windows/field_values.h"
#include "ksl/menus/windows/form_manager.h"
#include "ksl/menus/windows/interpreter_services.h"
#include "ksl/menus/windows/scroll_lists.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/screen/windowed_block.h"
#include "ksl/state/string_pool.h"
#include "macros/session.h"
#include "platform/vkbase/messages.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/x11/x_display.h"
#include "window/form_controls/form_controls.h"
#include "window/forms/forms.h"

namespace zor::bench {
namespace {

namespace ws = window_system;

constexpr int files = 10000;
constexpr int fields = 100;

/// Reads and stores a form as the windowed class builds it, and loads it: its id.
int store_form(std::string_view text, std::string_view file) {
  test::write_file(std::filesystem::path(file), text);
  const auto unit = ksl::MNOPEN(file);
  if (!unit || ksl::MNVLID(*unit, file, ksl::MenuType::form) != 0 || ksl::FMREAD(*unit) != 0 ||
      ksl::FMRBLD(ksl::DisplayClass::windowed) != 0) {
    throw std::runtime_error(fmt::format("form {}: {}", file, MESLST()));
  }
  const int id = ksl::store_menu(ksl::MenuKind::form, file, "BENCH");
  (void)ksl::mark_menu(ksl::InUse::mark, id);
  return id;
}

void fill_directory(const std::string& directory, int count) {
  std::filesystem::create_directories(directory);
  for (int n = 0; n < count; ++n)
    test::write_file(std::filesystem::path(directory) / fmt::format("f{:05}.txt", n), "");
}

/// The list field of a form whose list is the .txt files of `directory`.
int list_field(const std::string& directory) {
  const int id = store_form(
      fmt::format("7\nFile %file\n%file INPUT fl 40 SCROLL YES FILE '{}/*.txt'\n", directory),
      "list.menu");
  ksl::SM2MNA({{5, 0, 0, 0, 0, 0, 0}, {1, 0, 0}, "Files"});
  if (ksl::SM2MNI(id, 7, "BENCH") != 0) throw std::runtime_error("form window");
  ksl::load_menu(id);
  ksl::FormBlock form = ksl::working_form_block();
  for (int i = 1; i <= form.form(ksl::FormWord::field_count); ++i)
    if (ksl::has_flag(form, i, ksl::field_flag::scroll)) return i;
  throw std::runtime_error("no list");
}

Cost list_build(const std::string& directory) {
  const int field = list_field(directory);
  const int id = ksl::FORMID();
  const Cost cost = measure_here([&] { (void)ksl::FL2SCR(field, false); },
                                 [&] {
                                   ksl::FormBlock form = ksl::working_form_block();
                                   form.at(ksl::FieldWord::list_date, field) = 0;
                                   ksl::set_field_value(form, field, " ");
                                   std::int32_t& line = form.at(ksl::FieldWord::list_source, field);
                                   if (line > 0)
                                     ksl::strset(static_cast<ksl::StringHandle>(line), " ");
                                 });
  ksl::SM2MNE(id);
  return cost;
}

void add_file_list(Report& report) {
  fill_directory("many", files);
  fill_directory("quarter", files / 4);
  const Cost whole = list_build("many");
  const Cost quarter = list_build("quarter");
  report.add({.job = "windowed menus, a FILE list of 10000 files",
              .cost = whole,
              .yardstick = "ls -f of the directory",
              .yardstick_cost = measure({"ls", "-f", "many"}),
              .most_ratio = 3,
              .quarter_cost = quarter});

  // A begin that finds the source line and the directory unchanged does not read it again.
  auto services = ksl::interpreter_services();
  int builds = 0;
  auto build = services.build_list;
  services.build_list = [&](int source, std::string_view line, int key, int field) {
    ++builds;
    return build(source, line, key, field);
  };
  ksl::install_interpreter_services(services);
  const int field = list_field("quarter");
  (void)ksl::FL2SCR(field, false);
  const int first = builds;
  const ksl::ScrollList list = ksl::FL2SCR(field, false);
  fmt::print(
      "windowed menus, directory reads of an unchanged begin: {} (after {} for the first, "
      "which showed {})\n",
      builds - first, first, list.text);
  ksl::SM2MNE(ksl::FORMID());
  services.build_list = build;
  ksl::install_interpreter_services(services);
}

std::string wide_form() {
  std::string layout = "7\n";
  std::string definitions;
  for (int n = 1; n <= fields; ++n) {
    layout += fmt::format(" %f{}\n", n);
    definitions += fmt::format("%f{} INPUT v{} 10 CHARACTER\n", n, n);
  }
  return layout + definitions;
}

/// Lets the server and the window manager finish with the windows of the last run, handling
/// what they report, so that neither run pays for the other.
void quiet_server() {
  ws::flush_display();
  for (int round = 0; round < 5; ++round) {
    ws::sleep_milliseconds(10);
    while (const auto message = ws::peek_message(ws::Removal::remove)) {
      (void)ws::translate_message(*message);
      (void)ws::dispatch_message(*message);
    }
  }
  ws::flush_display();
}

void add_wide_form(Report& report) {
  const int id = store_form(wide_form(), "wide.menu");
  // Timed up to where the first wait would block, when everything drawn is on the screen; the
  // end of the form comes after the wait and is left out.
  bool shown = false;
  const auto end_form = [&] {
    if (std::exchange(shown, false)) ksl::FM2END();
    quiet_server();
  };
  const Cost form = measure_here(
      [&] {
        ksl::load_menu(id);
        ksl::FORMID() = id;
        ksl::SM2MNA({{5, 0, 0, 0, 0, 0, 0}, {1, 0, 0}, "Wide"});
        if (ksl::FM2INI() != 0) throw std::runtime_error("wide form");
        shown = true;
        (void)ksl::FM2BEGIN(id, true);
        ws::flush_display();
      },
      end_form);
  end_form();
  // The window and its controls made and the window shown on the screen, its closing left out.
  bool made = false;
  const auto close_edits = [&] {
    if (std::exchange(made, false)) (void)window::formwin_close(1);
    quiet_server();
  };
  const Cost edits = measure_here(
      [&] {
        if (window::formwin_create(1, "Edits", "", -1, window::Style::none, {0, 0, 400, 800}) != 1)
          throw std::runtime_error("edits");
        made = true;
        for (int n = 1; n <= fields; ++n) {
          (void)window::control_create(1, window::FormControlKind::edit, n, "", window::Style::none,
                                       {4, 8 * n, 60, 8 * n + 8});
        }
        window::show_window(window::widget_window(1), 1);
      },
      close_edits);
  close_edits();
  report.add({.job = "windowed menus, a form of 100 fields up to its first wait",
              .cost = form,
              .yardstick = "100 edit controls made in one window",
              .yardstick_cost = edits,
              .most_ratio = 5});
}

double processor_seconds() {
  rusage usage{};
  (void)getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

constexpr int idle_menus = 20;

/// Twenty pulldown windows waited on for ten seconds, until one of them is closed as a user
/// closes it: the processor time spent against the wall-clock time of the wait.
void add_idle_wait(Report& report, const testing::XServer& server) {
  test::write_file("idle.menu", "1\nFile\n  Open &type open1\n");
  const auto unit = ksl::MNOPEN("idle.menu");
  if (!unit || ksl::MNVLID(*unit, "idle.menu", ksl::MenuType::pulldown) != 0 ||
      ksl::PDREAD(*unit, ksl::MenuType::pulldown) != ksl::PulldownStatus::ok) {
    throw std::runtime_error(fmt::format("idle.menu: {}", MESLST()));
  }
  std::array<int, idle_menus> ids{};
  ids[0] = ksl::store_menu(ksl::MenuKind::pulldown, "idle.menu", "BENCH");
  (void)ksl::mark_menu(ksl::InUse::mark, ids[0]);
  for (std::size_t n = 1; n < ids.size(); ++n)
    ids[n] = ksl::copy_menu("idle.menu", "BENCH", ids[0]);
  ksl::SM2MNA({{5, 0, 0, 0, 0, 0, 0}, {1, 0, 0}, "Idle"});
  for (const int id : ids) {
    ksl::load_menu(id);
    if (ksl::SM2MNI(id, 1, "BENCH") != 0) throw std::runtime_error("idle menu window");
  }
  const int closer = server.start(
      {"sh", "-c",
       fmt::format("until [ $(wmctrl -l | grep -c Idle) -ge {} ]; do sleep 0.05; done; sleep 10; "
                   "wmctrl -c Idle",
                   idle_menus)});
  const auto began = std::chrono::steady_clock::now();
  const double used_before = processor_seconds();
  const ksl::WindowedPick pick = ksl::SM2MNG(ids);
  const double used = processor_seconds() - used_before;
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - began;
  (void)testing::XServer::wait(closer);
  if (pick.status != ksl::PickStatus::closed) throw std::runtime_error("idle wait: not closed");
  for (const int id : ids)
    ksl::SM2MNE(id);
  report.add({.job = "windowed menus, an idle wait on 20 menus (processor seconds)",
              .cost = {.seconds = used, .cpu_seconds = used},
              .yardstick = "the wait's wall-clock seconds",
              .yardstick_cost = {.seconds = waited.count(), .cpu_seconds = waited.count()},
              .most_ratio = 0.02});
}

const Benchmark registered("windowed_menus", [](Report& report) {
  const testing::XServer server(testing::XServer::Manager::openbox);
  if (!server.running()) {
    std::puts("windowed menus: no X server; skipped");
    return;
  }
  ws::install_display(ws::open_x_display(server.name()));
  {
    const test::MacroSession session;
    ksl::SM2INI();
    add_file_list(report);
    add_wide_form(report);
    add_idle_wait(report, server);
  }
  ws::install_display(nullptr);
});

}  // namespace
}  // namespace zor::bench
