#include "ksl/screen/screen_manager.h"

#include <algorithm>
#include <cstddef>

#include "ksl/screen/menu_registry.h"
#include "ksl/state/section.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"
#include "window/startup/startup.h"

namespace zor::ksl {
namespace {

constexpr std::size_t terminal_name_width = 128;
constexpr std::string_view windowed_terminal = "9999";
constexpr std::array menu_kinds{MenuKind::pulldown, MenuKind::matrix, MenuKind::key,
                                MenuKind::form};

/// What the windowed manager keeps of the screen; the line terminal reads it as it was set up.
struct WindowedBlock {
  int rows = 0;
  int columns = 0;
  int page_length = 23;
  int pixel_width = 0;
  int pixel_height = 0;
  char last_key = ' ';
};

struct ScreenState {
  std::int32_t display_class = static_cast<std::int32_t>(DisplayClass::none);
  std::string terminal;
  WindowedBlock windowed;
};

ScreenState screen;

/// Whether the windowed manager takes the call. Only the line terminal exists: its entries do
/// nothing, and any other class means the state is broken.
bool is_windowed(std::string_view entry) {
  if (screen.display_class == static_cast<std::int32_t>(DisplayClass::line)) return false;
  MESRTN(entry);
  FATAL("Invalid DCLASS %1%", screen.display_class);
}

}  // namespace

void SMGINI() {
  screen = ScreenState{.display_class = static_cast<std::int32_t>(DisplayClass::line)};
  remove_menu_registries();
  create_menu_registries();
}

void SMGEND() { remove_menu_registries(); }

DisplayClass display_class() { return static_cast<DisplayClass>(screen.display_class); }

void SMGSND() {
  SectionWriter out;
  out.word(screen.display_class);
  out.text(screen.terminal, terminal_name_width);
  out.send();
  for (const MenuKind kind : menu_kinds)
    menu_registry(kind).send();
  static_cast<void>(is_windowed("SMGSND"));
}

void SMGRCV() {
  const SectionReader in("End-of-file while re-establishing SMGSYS environment");
  const std::int32_t received_class = in.word();
  const std::string terminal = in.text(terminal_name_width);
  create_menu_registries();
  for (const MenuKind kind : menu_kinds)
    menu_registry(kind).receive();
  if (received_class != static_cast<std::int32_t>(DisplayClass::line)) {
    MESRTN("SMGRCV");
    FATAL("Invalid DCLASS %1%", received_class);
  }
  screen.display_class = received_class;
  screen.terminal = std::string(trim_right(terminal));
}

std::string VALSMC() { return screen.terminal; }

bool SMGRST() { return is_blank(screen.terminal); }

TerminalStatus SMGDEV(std::string_view name) {
  const std::string terminal = upper(name.substr(0, std::min(name.size(), terminal_name_width)));
  if (!terminal.starts_with(windowed_terminal)) {
    INFORM("Terminal file not found");
    return TerminalStatus::unknown;
  }
  // The windowed terminal needs the display layer; a failure to start it is reported ten lower.
  if (const int started = window::VKWININIT(0); started != 0) {
    return static_cast<TerminalStatus>(started - 10);
  }
  screen.terminal = std::string(trim_right(terminal));
  screen.windowed = {.rows = 48, .columns = 80, .page_length = 48};
  screen.display_class = static_cast<std::int32_t>(DisplayClass::windowed);
  return TerminalStatus::ok;
}

int VALSMG(ScreenValue value) {
  const WindowedBlock& w = screen.windowed;
  switch (value) {
    case ScreenValue::display_class: return screen.display_class;
    case ScreenValue::page_length: return w.page_length;
    case ScreenValue::pages: return 1;
    case ScreenValue::rows: return w.rows;
    case ScreenValue::columns: return w.columns;
    case ScreenValue::input_device: return 3;
    case ScreenValue::pixel_width: return w.pixel_width;
    case ScreenValue::pixel_height: return w.pixel_height;
  }
  const int code = static_cast<int>(value);
  if (code >= 7 && code <= 11) return 0;
  MESRTN("VALSM2");
  FATAL("Invalid CODE");
}

Status SMGFIL(std::string_view, int, const std::array<int, 4>&) {
  static_cast<void>(is_windowed("SMGFIL"));
  return Status::ok;
}

Status SMGTXT(std::string_view) {
  static_cast<void>(is_windowed("SMGTXT"));
  return Status::ok;
}

void SMGTXE() { static_cast<void>(is_windowed("SMGTXE")); }
void SMGWEE(int, int&) { static_cast<void>(is_windowed("SMGWEE")); }
void SMGBIG(int&) { static_cast<void>(is_windowed("SMGBIG")); }

Status SMGTXI(const std::array<int, 5>&) {
  static_cast<void>(is_windowed("SMGTXI"));
  return Status::ok;
}

void SMGHIH() { static_cast<void>(is_windowed("SMGHIH")); }
void SMGLOW() { static_cast<void>(is_windowed("SMGLOW")); }
void SMGDAL(int) { static_cast<void>(is_windowed("SMGDAL")); }

Status SMGCHK(const std::array<int, 4>&) {
  static_cast<void>(is_windowed("SMGCHK"));
  return Status::ok;
}

void SMGTIM(std::string_view, int) {
  if (screen.display_class != static_cast<std::int32_t>(DisplayClass::line)) {
    FATAL("Bad DCLASS value in SMGTIM.");
  }
}

Status SMGGIN(int&) {
  static_cast<void>(is_windowed("SMGGIN"));
  return Status::ok;
}

void SMGMKY(int code, std::string& key) {
  switch (code) {
    case 0: key = std::string(1, screen.windowed.last_key); return;
    case 1: screen.windowed.last_key = key.empty() ? ' ' : key.front(); return;
    default: MESRTN("SM2MKY"); FATAL("Invalid CODE");
  }
}

}  // namespace zor::ksl
