// Drives the forms from a script: one entry call a line ("CREATEFORM 7 Points -1 0 0 -1 0 0 0"),
// from the file named as the argument or from standard input, words in double quotes holding
// blanks. It prints every result and every event the form loop reads; `controls FORM` prints each
// control of the form with its id, kind and pixel rectangle in the client area. With DISPLAY set
// the forms show on that display unless --headless comes first, otherwise on the headless screen.
// `ANSWER yes` (or no) answers the question of a failed window-system call in advance. `CHOICES
// A B ...` fills the choice list that radio groups and lists take their choices from; `watch FORM`
// prints every event, with the value of the field it names, until the form is closed. The prompt,
// popup, choice and message windows and the menu forms have lines of their own; `HOSTBAR` and
// `HOSTCHOICE` give the host's menu stream. File names in a script file are taken relative to the
// script's folder.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../choice_list.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/x11/x_display.h"
#include "window/checked_calls/api_error.h"
#include "window/form_api/fields.h"
#include "window/form_api/form_api.h"
#include "window/form_api/ready_windows.h"
#include "window/forms/forms.h"
#include "window/frames/canvas_frames.h"
#include "window/input/pointer_input.h"
#include "window/menu_builder/menu_builder.h"

namespace zor::window {
namespace {

namespace ws = window_system;

struct Line {
  std::vector<std::string> words;
  [[nodiscard]] int integer(std::size_t at) const {
    return at < words.size() ? std::stoi(words[at]) : 0;
  }
  [[nodiscard]] std::string text(std::size_t at) const {
    return at < words.size() ? words[at] : std::string();
  }
};

Line parse(const std::string& text) {
  Line line;
  std::istringstream in(text);
  for (std::string word; in >> std::quoted(word);)
    line.words.push_back(word);
  return line;
}

void print_event(const FormEvent& event) {
  fmt::print("event {} {} {}\n", event.form, event.value, event.code);
}

void print_controls(int form_id) {
  ControlList* controls = formwin_controls(form_id);
  if (!controls) {
    fmt::print("no form {}\n", form_id);
    return;
  }
  for (const ControlRec& record : controls->records()) {
    PixelRect p;
    (void)xl_GetWindowRectInParent(record.window, p);
    fmt::print("control {} {} {} {} {} {}\n", record.id, static_cast<int>(record.geometry.kind),
               p.left, p.top, p.right, p.bottom);
  }
}

/// The forms the script has made, closed when it stops early as it would close them itself.
std::vector<int>& forms_made() {
  static std::vector<int> made;
  return made;
}

void close_forms_left_open() {
  for (const int id : forms_made())
    if (formwin_find(id) != nullptr) CLOSEFORM(id);
  forms_made().clear();
}

/// CREATEFORM form caption code x y anchor anchor-point offset-x offset-y [menu flag]
void create_form(const Line& a) {
  forms_made().push_back(a.integer(1));
  const FormPlacement placement{a.integer(3), a.integer(4), a.integer(5), a.integer(6),
                                a.integer(7), a.integer(8), a.integer(9)};
  fmt::print("status {}\n", CREATEFORM(a.integer(1), a.text(2), placement, {}, a.integer(10)));
}

/// control FORM KIND ID LEFT TOP RIGHT BOTTOM [TEXT]: a bare control of the form, in form units.
void add_control(const Line& a) {
  ControlList* controls = formwin_controls(a.integer(1));
  const Status16 made =
      controls ? control_create(*controls, static_cast<FormControlKind>(a.integer(2)), a.integer(3),
                                a.text(8), Style::none,
                                {a.integer(4), a.integer(5), a.integer(6), a.integer(7)})
               : 0;
  fmt::print("status {}\n", made);
}

/// The choices the next radio group or list takes, until a field releases them.
void set_choices(const Line& a) {
  choice_entries().assign(a.words.begin() + 1, a.words.end());
  install_choice_list();
}

/// CREATEFIELD FORM ID TYPE ROW COLUMN WIDTH TEXT [LIMIT REAL1 REAL2 REAL3 FLAG]
void create_field(const Line& a) {
  const auto real = [&a](std::size_t at) {
    return at < a.words.size() ? std::stof(a.words[at]) : 0.0F;
  };
  const std::string text = a.text(7);
  const FieldSpec field{.text = text,
                        .limit = a.integer(8),
                        .width = a.integer(6),
                        .real1 = real(9),
                        .real2 = real(10),
                        .real3 = real(11),
                        .column = a.integer(5),
                        .row = a.integer(4),
                        .type = a.integer(3),
                        .flag = a.integer(12),
                        .field_id = a.integer(2)};
  fmt::print("status {}\n", CREATEFIELD(a.integer(1), field));
}

/// value STATUS LENGTH "TEXT": the caller's text of DECLARED blanks (80 unless given) after the
/// call, trailing blanks taken off.
void print_value(int form_id, int field_id, int declared) {
  std::string text(static_cast<std::size_t>(declared), ' ');
  int length = 0;
  const int status = GETFIELDVALUE(form_id, field_id, text, length);
  text.erase(text.find_last_not_of(' ') + 1);
  fmt::print("value {} {} \"{}\"\n", status, length, text);
}

/// Ends the script with status 1: what follows could only fail, or wait for what never comes.
struct ScriptStops {
  std::string reason;
};

/// Prints the events of the form loop, and the value of the field an event names, until the
/// form is closed; an empty event says that none can come.
void watch(int form_id) {
  for (;;) {
    const FormEvent event = WAITFORM();
    print_event(event);
    if (event == FormEvent{}) throw ScriptStops{"watch: no event can come, as there is no display"};
    if (event.form == form_id && event.code == -99) return;
    if (event.form == form_id && field_kind_of(form_id, event.value)) {
      print_value(form_id, event.value, 80);
    }
    std::fflush(stdout);
  }
}

void form_rect(const Line& a) {
  const auto rect = GETFORMRECT(a.integer(1));
  if (!rect) {
    fmt::print("status -1\n");
    return;
  }
  fmt::print("rect {} {} {} {}\n", rect->x, rect->y, rect->height, rect->width);
}

FormPlacement placement_at(const Line& a, std::size_t from) {
  return {a.integer(from),     a.integer(from + 1), a.integer(from + 2), a.integer(from + 3),
          a.integer(from + 4), a.integer(from + 5), a.integer(from + 6)};
}

/// The host's menus as the script gives them: `HOSTBAR SOURCE CODE TEXT [ENABLED]` and
/// `HOSTCHOICE SOURCE CODE TEXT [ENABLED]`, read back from index 1.
std::array<std::array<std::vector<HostMenuEntry>, 2>, 2> host_streams;

template <int Source, int Part>
HostMenuEntry host_entry(int& index) {
  const auto& stream = host_streams[Source][Part];
  if (index < 1 || index > static_cast<int>(stream.size())) return {-5, {}, true};
  return stream[static_cast<std::size_t>(index++ - 1)];
}

void add_host_entry(const Line& a, int part) {
  const int source = a.integer(1) == 0 ? 0 : 1;
  host_streams[source][part].push_back(
      {a.integer(2), a.text(3), a.words.size() < 5 || a.integer(4) != 0});
  set_host_menu_routines(0, {host_entry<0, 0>, host_entry<0, 1>});
  set_host_menu_routines(1, {host_entry<1, 0>, host_entry<1, 1>});
}

void print_window_rect(Window window) {
  PixelRect rect;
  if (!window || xl_GetWindowRect(window, rect) != 1) {
    fmt::print("no window\n");
    return;
  }
  fmt::print("window {} {} {} {}\n", rect.left, rect.top, rect.right, rect.bottom);
}

/// The prompt, popup, choice and message windows and the menu forms; false for another line.
bool run_ready_window(const Line& a) {
  const std::string name = a.text(0);
  FormSize size;
  if (name == "PROMPTOPEN") {
    PROMPTOPEN();
  } else if (name == "PROMPTADD") {
    fmt::print("status {}\n", PROMPTADD(a.text(1)));
  } else if (name == "PROMPTLINES") {  // PROMPTLINES N: N lines "line k"
    for (int k = 1; k <= a.integer(1); ++k) {
      const int status = PROMPTADD(fmt::format("line {}", k));
      if (status != 0) fmt::print("line {} status {}\n", k, status);
    }
  } else if (name == "PROMPTWAIT") {
    fmt::print("result {}\n", PROMPTWAIT());
  } else if (name == "POPUPADD") {
    (void)POPUPADD(a.text(1), a.integer(2));
  } else if (name == "POPUPENTRIES") {  // POPUPENTRIES N: entries "entry k"
    for (int k = 1; k <= a.integer(1); ++k)
      (void)POPUPADD(fmt::format("entry {}", k), 0);
  } else if (name == "POPUPOPEN") {
    fmt::print("status {}\n", POPUPOPEN(a.integer(1), a.integer(2), a.integer(3)));
  } else if (name == "POPUPWAIT") {
    const PopupWait wait = POPUPWAIT();
    fmt::print("popup {} {}\n", wait.code, wait.form);
  } else if (name == "POPUPCLOSE") {
    POPUPCLOSE();
  } else if (name == "modeless") {
    print_window_rect(modeless_dialog());
  } else if (name == "CHOICEADD") {
    CHOICEADD(a.text(1), a.integer(2));
  } else if (name == "CHOICEOPEN") {  // orientation form caption anchor-mode placement
    fmt::print("status {}\n", CHOICEOPEN(a.integer(1), a.integer(2), a.text(3), a.integer(4),
                                         placement_at(a, 5), size));
  } else if (name == "SHOWMESSAGE") {
    SHOWMESSAGE(a.text(1), a.integer(2), a.integer(3));
    fmt::print("shown\n");
  } else if (name == "CREATEMENUFORM" || name == "CREATEHOSTMENUFORM") {  // type form caption
    const auto entry = name == "CREATEMENUFORM" ? CREATEMENUFORM : CREATEHOSTMENUFORM;
    fmt::print("status {}\n",
               entry(a.integer(1), a.integer(2), a.text(3), placement_at(a, 4), size));
  } else if (name == "HOSTBAR" || name == "HOSTCHOICE") {
    add_host_entry(a, name == "HOSTBAR" ? 0 : 1);
  } else if (name == "window") {
    print_window_rect(widget_window(a.integer(1)));
  } else {
    return false;
  }
  return true;
}

/// Runs one line; false for a line it does not know.
bool run(const Line& a) {
  const std::string name = a.text(0);
  if (name.empty() || name.starts_with('#')) return true;
  if (run_ready_window(a)) return true;
  if (name == "CREATEFORM") {
    create_form(a);
  } else if (name == "SHOWFORM") {
    SHOWFORM();
  } else if (name == "WAITFORM") {
    print_event(WAITFORM());
  } else if (name == "CLOSEFORM") {
    CLOSEFORM(a.integer(1));
  } else if (name == "DISABLEFORMS") {
    DISABLEFORMS();
  } else if (name == "ENABLEFORMS") {
    std::vector<int> ids;
    for (std::size_t i = 1; i < a.words.size(); ++i)
      ids.push_back(a.integer(i));
    fmt::print("count {}\n", ENABLEFORMS(ids));
  } else if (name == "GETFORMRECT") {
    form_rect(a);
  } else if (name == "SETFORMTOP") {
    SETFORMTOP(a.integer(1));
  } else if (name == "ADDMENU") {
    ADDMENU(a.text(1), a.integer(2), a.integer(3));
  } else if (name == "ADDMENUITEM") {
    ADDMENUITEM(a.text(1), a.integer(2));
  } else if (name == "ENABLEMENUITEM") {
    ENABLEMENUITEM(a.integer(1), a.integer(2), a.integer(3));
  } else if (name == "ENABLEMENUCMD") {
    ENABLEMENUCMD(a.integer(1), a.integer(2), a.integer(3));
  } else if (name == "MENUBAR") {
    fmt::print("status {}\n", formwin_attach_menu(a.integer(1), a.integer(2)));
  } else if (name == "ANSWER") {
    set_error_answer(a.text(1) == "yes");
  } else if (name == "CHOICES") {
    set_choices(a);
  } else if (name == "CREATEFIELD") {
    create_field(a);
  } else if (name == "SETFIELDVALUE") {
    fmt::print("status {}\n", SETFIELDVALUE(a.integer(1), a.integer(2), a.text(3), a.integer(4)));
  } else if (name == "GETFIELDVALUE") {
    print_value(a.integer(1), a.integer(2), a.words.size() > 3 ? a.integer(3) : 80);
  } else if (name == "SETFIELDCHOICES") {
    fmt::print("status {}\n", SETFIELDCHOICES(a.integer(1), a.integer(2), a.integer(3)));
  } else if (name == "SETFIELDSYMBOLS") {
    fmt::print("status {}\n", SETFIELDSYMBOLS(a.integer(1), a.integer(2), a.integer(3), a.text(4),
                                              a.integer(5), a.integer(6)));
  } else if (name == "GETFIELDINDEX") {
    const FieldIndex index = GETFIELDINDEX(a.integer(1), a.integer(2));
    fmt::print("index {} {}\n", index.status, index.index);
  } else if (name == "GETFIELDPOS") {
    const FieldPosition position = GETFIELDPOS(a.integer(1), a.integer(2));
    fmt::print("pos {} {}\n", position.left, position.bottom);
  } else if (name == "GETFOCUSFIELD") {
    fmt::print("focus {}\n", GETFOCUSFIELD(a.integer(1)));
  } else if (name == "FOCUSFIELD") {
    FOCUSFIELD(a.integer(1), a.integer(2), a.integer(3));
  } else if (name == "ENABLEFIELDS") {
    ENABLEFIELDS(a.integer(1), a.integer(2), a.integer(3));
  } else if (name == "SETFONTENV") {
    SETFONTENV(a.text(1), a.integer(2));
  } else if (name == "watch") {
    watch(a.integer(1));
  } else if (name == "control") {
    add_control(a);
  } else if (name == "controls") {
    print_controls(a.integer(1));
  } else {
    return false;
  }
  return true;
}

int drive(std::istream& script) {
  int status = 0;
  for (std::string text; std::getline(script, text);) {
    try {
      if (!run(parse(text))) {
        fmt::print(stderr, "Unknown entry call: {}\n", text);
        status = 2;
      }
    } catch (const ScriptStops& stop) {
      fmt::print(stderr, "form_driver: {}\n", stop.reason);
      close_forms_left_open();
      return 1;
    } catch (const std::exception&) {
      fmt::print(stderr, "Bad arguments: {}\n", text);
      status = 2;
    }
    std::fflush(stdout);
  }
  return status;
}

}  // namespace
}  // namespace zor::window

int main(int argc, char** argv) {
  using namespace zor;
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const bool headless = !arguments.empty() && arguments.front() == "--headless";
  if (headless) arguments.erase(arguments.begin());
  if (const char* name = std::getenv("DISPLAY"); !headless && name && *name) {
    auto display = window_system::open_x_display(name);
    if (!display) {
      fmt::print(stderr, "form_driver: the display \"{}\" cannot be opened\n", name);
      return 1;
    }
    window_system::install_display(std::move(display));
  }
  // Symbol fields are canvases: the window layer numbers and serves them as a program's start-up
  // does.
  window::install_canvas_interaction();
  window::install_frame_services();
  if (arguments.size() > 1) {
    fmt::print(stderr, "Usage: form_driver [--headless] [script]\n");
    return 2;
  }
  if (arguments.size() == 1) {
    const std::filesystem::path path{std::string(arguments.front())};
    std::ifstream script{path};
    if (!script) {
      fmt::print(stderr, "Unable to read {}\n", arguments.front());
      return 2;
    }
    std::error_code ignored;
    if (path.has_parent_path()) std::filesystem::current_path(path.parent_path(), ignored);
    return window::drive(script);
  }
  return window::drive(std::cin);
}
