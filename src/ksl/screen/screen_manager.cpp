#include "ksl/screen/screen_manager.h"

#include <algorithm>
#include <cstddef>

#include "ksl/screen/menu_registry.h"
#include "ksl/screen/windowed_block.h"
#include "ksl/state/section.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/units.h"
#include "platform/vkbase/window_services.h"
#include "support/text.h"
#include "window/entries/driver_entries.h"
#include "window/form_api/ready_windows.h"
#include "window/startup/startup.h"
#include "zorlib/files/formatted_files.h"

namespace zor::ksl {
namespace {

constexpr std::size_t terminal_name_width = 128;
constexpr std::array menu_kinds{MenuKind::pulldown, MenuKind::matrix, MenuKind::key,
                                MenuKind::form};

struct ScreenState {
  std::int32_t display_class = static_cast<std::int32_t>(DisplayClass::none);
  std::string terminal;
};

ScreenState screen;

constexpr int windowed_class = static_cast<std::int32_t>(DisplayClass::windowed);
constexpr int line_class = static_cast<std::int32_t>(DisplayClass::line);
constexpr std::string_view windowed_prefix = "9999";

/// Sets the windowed terminal up: the display layer started, the screen's size read.
TerminalStatus SM2DEV(std::string_view terminal) {
  if (!terminal.starts_with(windowed_prefix)) {
    INFORM("Terminal file not found");
    return TerminalStatus::unknown;
  }
  if (!has_display_sets()) SM2INI();
  if (const int started = window::VKWININIT(0); started != 0) {
    return static_cast<TerminalStatus>(started);
  }
  WindowedBlock& block = windowed_block();
  block.page_length = 48;
  block.rows = 48;
  block.columns = 80;
  const auto [width, height] = window::SCRSIZ();
  block.pixel_width = width;
  block.pixel_height = height;
  set_pop_up_screen(true);
  return TerminalStatus::ok;
}

/// Sets the page length; a short page is raised to the least that can be paged.
void SM2DAL(int lines) {
  constexpr int shortest_page = 5;
  windowed_block().page_length = lines != 0 && lines < shortest_page ? shortest_page : lines;
}

Status SM2CHK(const std::array<int, 4>& place) {
  const auto [lines, width, top, left] = place;
  const WindowedBlock& block = windowed_block();
  if (lines < 0 || width < 0 || top < 0 || left < 0) return Status{-11};
  if (lines != 0) {
    if (lines < 4) return Status{-1};
    if (top + lines > block.rows - 2) return Status{-3};
  } else if (width != 0) {
    return Status{-10};
  }
  if (width == 0 && left != 0) return Status{-6};
  if (left + width - 1 > block.columns) return Status{-7};
  if (width != 0) {
    if (width < 13) return Status{-8};
    const int first = left != 0 ? left : (block.columns - width) / 2 + 1;
    const int last = first + width - 1;
    if (first < 1 || last > block.columns) return Status{-9};
  }
  return Status::ok;
}

constexpr std::size_t page_line_width = 130;

/// A page line as the prompt window takes it: at most 130 characters, without trailing blanks.
std::string_view page_line(std::string_view text) {
  return trim_right(text.substr(0, std::min(text.size(), page_line_width)));
}

/// Fails once the user has quit the page.
Status SM2TXT(std::string_view text) {
  const std::string_view line = page_line(text);
  CMCLOS();
  return status_of(window::PROMPTADD(line) == 0);
}

/// The records of a file on the page until its end, a read error or the user's quit.
Status show_records(Unit unit) {
  for (;;) {
    std::string_view record;
    switch (read_record(unit, record)) {
      case File::Read::end: return Status::ok;
      case File::Read::ok:
        if (window::PROMPTADD(page_line(record)) != 0) return Status::ok;
        break;
      default:
        static_cast<void>(window::PROMPTADD("********** ERROR READING FILE *********"));
        return Status{-4};
    }
  }
}

Status SM2FIL(std::string_view file) {
  // No units come from the base library; the file is opened by its name.
  auto unit = AOPEN(file);
  if (!unit) return Status::failed;
  // What was written before comes out before the page waits for the user.
  MESFSH();
  window::PROMPTOPEN();
  const Status shown = show_records(*unit);
  static_cast<void>(window::PROMPTWAIT());
  static_cast<void>(ACLOSE(unit));
  return shown;
}

/// Whether the windowed manager takes the call; on the line terminal the entry does nothing, and
/// any other class means the state is broken.
bool is_windowed(std::string_view entry) {
  if (screen.display_class == windowed_class) return true;
  if (screen.display_class == line_class) return false;
  MESRTN(entry);
  FATAL("Invalid DCLASS %1%", screen.display_class);
}

}  // namespace

void SMGINI() {
  screen = ScreenState{.display_class = line_class};
  SM2INI();
  for (const MenuKind kind : menu_kinds) {
    MNQIT(kind);
    MNINI(kind);
  }
}

void SMGEND() {
  SM2END();
  for (const MenuKind kind : menu_kinds)
    MNQIT(kind);
}

DisplayClass display_class() { return static_cast<DisplayClass>(screen.display_class); }

void send_screen_section() {
  SectionWriter out;
  out.word(screen.display_class);
  out.text(screen.terminal, terminal_name_width);
  out.send();
  PDSND();
  MXSND();
  KYSND();
  FMSND();
}

std::int32_t receive_screen_section() {
  const SectionReader in("End-of-file while re-establishing SMGSYS environment");
  const std::int32_t received_class = in.word();
  const std::string terminal = in.text(terminal_name_width);
  PDRCV();
  MXRCV();
  KYRCV();
  FMRCV();
  screen.display_class = received_class;
  screen.terminal = std::string(trim_right(terminal));
  return received_class;
}

std::string VALSMC() { return screen.terminal; }

bool SMGRST() { return is_blank(screen.terminal); }

TerminalStatus SMGDEV(std::string_view name) {
  const std::string terminal = upper(name.substr(0, std::min(name.size(), terminal_name_width)));
  const TerminalStatus status = SM2DEV(terminal);
  if (status == TerminalStatus::unknown) return status;
  // A failure to start the display layer is reported ten lower.
  if (status != TerminalStatus::ok)
    return static_cast<TerminalStatus>(static_cast<int>(status) - 10);
  screen.terminal = std::string(trim_right(terminal));
  screen.display_class = windowed_class;
  return TerminalStatus::ok;
}

int VALSMG(ScreenValue value) {
  if (value == ScreenValue::display_class) return screen.display_class;
  const WindowedBlock& w = windowed_block();
  switch (value) {
    case ScreenValue::display_class: break;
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

Status SMGFIL(std::string_view file, int, const std::array<int, 4>&) {
  return is_windowed("SMGFIL") ? SM2FIL(file) : Status::ok;
}

Status SMGTXT(std::string_view text) { return is_windowed("SMGTXT") ? SM2TXT(text) : Status::ok; }

void SMGTXE() {
  if (is_windowed("SMGTXE")) static_cast<void>(window::PROMPTWAIT());
}

void SMGWEE(int, int& lines) {
  if (!is_windowed("SMGWEE")) return;
  ++lines;
  SM2DAL(lines);
}

void SMGBIG(int& lines) {
  if (is_windowed("SMGBIG")) lines = windowed_block().page_length;
}

Status SMGTXI(const std::array<int, 5>&) {
  if (!is_windowed("SMGTXI")) return Status::ok;
  MESFSH();
  window::PROMPTOPEN();
  return Status::ok;
}

void SMGHIH() {
  if (is_windowed("SMGHIH")) SM2DAL(0);
}

void SMGLOW() { static_cast<void>(is_windowed("SMGLOW")); }

void SMGDAL(int lines) {
  if (is_windowed("SMGDAL")) SM2DAL(lines);
}

Status SMGCHK(const std::array<int, 4>& place) {
  return is_windowed("SMGCHK") ? SM2CHK(place) : Status::ok;
}

void SMGTIM(std::string_view text, int seconds, int window_flag) {
  if (screen.display_class == windowed_class) {
    window::SHOWMESSAGE(text, seconds, window_flag);
  } else if (screen.display_class != line_class) {
    FATAL("Bad DCLASS value in SMGTIM.");
  }
}

Status SMGGIN(int& device) {
  if (is_windowed("SMGGIN")) device = 1;
  return Status::ok;
}

void SMGMKY(int code, std::string& key) {
  WindowedBlock& block = windowed_block();
  switch (code) {
    case 0: key = std::string(1, block.last_key); return;
    case 1: block.last_key = key.empty() ? ' ' : key.front(); return;
    default: MESRTN("SM2MKY"); FATAL("Invalid CODE");
  }
}

}  // namespace zor::ksl
