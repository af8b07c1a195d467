// Menu bars the host gives entry by entry, numbered by the positions of its choice stream.
#include <array>
#include <memory>
#include <vector>

#include "platform/window_system/windows/menus.h"
#include "window/menu_builder/menu_builder.h"

namespace zor::window {

namespace ws = window_system;

namespace {

constexpr int bar_end = -5, pulldown_end = -4, separator_code = -3, cascade_code = -2;

struct Choice {
  std::string text;
  bool separator = false;
  bool enabled = true;
  bool cascade = false;
  std::vector<Choice> choices;  ///< of a cascade
};

struct BarEntry {
  std::string text;
  bool enabled = true;
  std::vector<Choice> choices;
};

std::array<HostMenuRoutines, 2> installed;

/// The host's stream as it is read: one counter for all pulldowns, and the limit that keeps a
/// host that never ends from holding the build.
class StreamReader {
 public:
  explicit StreamReader(HostMenuRoutine routine) : routine_(routine) {}
  /// The next entry, or nothing when the stream is done: the host did not move the counter, or
  /// the stream is longer than any menu.
  std::optional<HostMenuEntry> next() {
    if (!routine_ || counter_ > most_host_positions) return std::nullopt;
    const int before = counter_;
    HostMenuEntry entry = routine_(counter_);
    if (counter_ == before) {
      counter_ = most_host_positions + 1;
      return std::nullopt;
    }
    return entry;
  }
  /// The choices up to the end of the current pulldown or cascade.
  std::vector<Choice> read_level(int depth = 0) {
    std::vector<Choice> choices;
    while (const auto entry = next()) {
      if (entry->code == pulldown_end) break;
      Choice choice{entry->code == separator_code ? std::string() : entry->text,
                    entry->code == separator_code,
                    entry->enabled,
                    entry->code == cascade_code,
                    {}};
      if (choice.cascade && depth < 16) choice.choices = read_level(depth + 1);
      choices.push_back(std::move(choice));
    }
    return choices;
  }

 private:
  HostMenuRoutine routine_;
  int counter_ = 1;
};

std::vector<BarEntry> read_bar(const HostMenuRoutines& routines) {
  std::vector<BarEntry> bar;
  StreamReader stream(routines.choice);
  int index = 1;
  while (routines.bar && static_cast<int>(bar.size()) < most_host_bar_entries) {
    const int before = index;
    HostMenuEntry entry = routines.bar(index);
    if (entry.code == bar_end || index == before) break;
    bar.push_back({std::move(entry.text), entry.enabled, stream.read_level()});
  }
  return bar;
}

ws::Menu make_pulldown(const std::vector<Choice>& choices, int& counter) {
  const ws::Menu pulldown = ws::create_popup_menu();
  for (const Choice& choice : choices) {
    ++counter;
    if (choice.cascade) {
      (void)ws::append_menu(
          pulldown, ws::MenuItem::popup_of(make_pulldown(choice.choices, counter), choice.text));
    } else if (choice.separator) {
      (void)ws::append_menu(pulldown, ws::MenuItem::separator());
    } else {
      (void)ws::append_menu(
          pulldown,
          ws::MenuItem::command(static_cast<std::uint32_t>(counter), choice.text,
                                choice.enabled ? ws::MenuFlags::none : ws::MenuFlags::grayed));
    }
  }
  ++counter;  // the closing end takes a number too
  return pulldown;
}

/// Walks the items as the stream numbers them; true when `wanted` was found and set.
bool enable_in(ws::Menu menu, int& r, int wanted, bool enable) {
  const int count = ws::menu_item_count(menu);
  for (int position = 0; position < count; ++position) {
    ++r;
    const auto item =
        ws::menu_item(menu, ws::ItemBy::position, static_cast<std::uint32_t>(position));
    if (!item) continue;
    if (r == wanted) {
      if (item->kind == ws::MenuItem::Kind::popup)
        (void)ws::enable_menu_item(menu, ws::ItemBy::position, static_cast<std::uint32_t>(position),
                                   enable);
      else
        (void)ws::enable_menu_item(menu, ws::ItemBy::command, item->command_id, enable);
      return true;
    }
    if (item->kind == ws::MenuItem::Kind::popup && enable_in(item->popup, r, wanted, enable))
      return true;
  }
  ++r;
  return false;
}

}  // namespace

void set_host_menu_routines(int source, HostMenuRoutines routines) {
  installed[source == 0 ? 0 : 1] = routines;
}

Status16 host_menu_build(int source, Menu& menu) {
  const std::vector<BarEntry> bar = read_bar(installed[source == 0 ? 0 : 1]);
  menu = ws::create_menu();
  int counter = host_command_base;
  for (std::size_t position = 0; position < bar.size(); ++position) {
    (void)ws::append_menu(
        menu,
        ws::MenuItem::popup_of(make_pulldown(bar[position].choices, counter), bar[position].text));
    if (!bar[position].enabled)
      (void)ws::enable_menu_item(menu, ws::ItemBy::position, static_cast<std::uint32_t>(position),
                                 false);
  }
  return 1;
}

Status16 menu_enable_choice(Menu bar, int choice, int flag) {
  int r = 0;
  const int count = ws::menu_item_count(bar);
  for (int position = 0; position < count; ++position) {
    if (enable_in(ws::sub_menu(bar, position), r, choice, flag == 1)) return 1;
  }
  return 0;
}

Status16 menu_enable_top(Menu bar, int position, int flag) {
  if (position < 0 || position > ws::menu_item_count(bar) - 1) return 0;
  (void)ws::enable_menu_item(bar, ws::ItemBy::position, static_cast<std::uint32_t>(position),
                             flag == 1);
  return 1;
}

}  // namespace zor::window
