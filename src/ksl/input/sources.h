// Where statements come from. Each thread has a stack of sources and reads from the top one; with a
// source go its local variables, its open constructs and what it does about errors.
//
//   if (SRCFIL("survey", "north 3") == Opening::ok) ...  // Read from survey.ksl until it ends.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ksl/input/constructs.h"
#include "ksl/input/macro_file.h"
#include "ksl/menus/screen_menus.h"
#include "ksl/state/encoding.h"
#include "ksl/state/variables.h"
#include "support/status.h"

namespace zor::ksl {

enum class SourceKind {
  none = 0,
  terminal = 1,
  macro_file = 2,
  watch_file = 3,
  digitizer_menu = 11,
  tablet_menu = 12,
  pulldown_menu = 21,
  sidebar_menu = 22,
  matrix_menu = 23,
  key_menu = 24,
  form_menu = 27,
  new_pulldown_menu = 28,
  new_sidebar_menu = 29,
  command_cache = 30,
  inter_application = 40,
};

constexpr bool is_file(SourceKind kind) {
  return kind == SourceKind::macro_file || kind == SourceKind::watch_file;
}
constexpr bool is_device_menu(SourceKind kind) {
  return kind == SourceKind::digitizer_menu || kind == SourceKind::tablet_menu;
}
constexpr bool is_screen_menu(SourceKind kind) {
  return (kind >= SourceKind::pulldown_menu && kind <= SourceKind::key_menu) ||
         (kind >= SourceKind::form_menu && kind <= SourceKind::new_sidebar_menu);
}
constexpr bool is_menu(SourceKind kind) { return is_device_menu(kind) || is_screen_menu(kind); }

/// The type, 1 to 9, that the file of a screen menu declares.
constexpr int menu_type(SourceKind kind) { return static_cast<int>(kind) - 20; }

/// Empty for the kinds that have no name.
[[nodiscard]] std::string_view source_kind_name(SourceKind kind);

/// What &SEVERITY says is to be done about a condition.
struct Action {
  enum class Kind { fail = -1, ignore = 0, call = 1 };
  Kind kind = Kind::ignore;
  std::string routine = {};

  /// "&FAIL", "&IGNORE", or the name of the routine.
  [[nodiscard]] std::string text() const;
};

/// A line with separators, whose statements are handed out one by one.
struct BrokenLine {
  struct Span {
    std::size_t begin;
    std::size_t end;
  };

  std::string text;
  std::vector<Span> remaining;  ///< The next is the last.
  int count = 0;                ///< Of all its statements; 0 after a line without separators.

  [[nodiscard]] bool is_active() const { return count > 0; }
  [[nodiscard]] int handed_out() const { return count - static_cast<int>(remaining.size()); }
  void clear() {
    remaining.clear();
    count = 0;
  }
};

inline constexpr int no_menu_level = 999999;

struct MenuState {
  int id = 0;  ///< Of the screen menu of this source, or of the nearest one below it.
  int start_level = no_menu_level;
  MenuPlacement placement;
  std::string reference;  ///< The thread or window by which it is placed.
  std::string pin_action;
  std::array<float, 4> corners{};  ///< Of a digitizer or tablet menu.
};

struct Source {
  SourceKind kind = SourceKind::none;
  std::string name;  ///< A path, "tty" or "cache".
  ScopeId scope = ScopeId::none;

  std::shared_ptr<const MacroFile> file;  ///< Null after a hand-over, until it is read again.
  int line = 0;                           ///< On which the current statement begins.
  int joined = 0;                         ///< Its continuation lines.
  Encoding encoding = Encoding::plain;
  BrokenLine broken;

  std::vector<Construct> constructs;
  Action on_warning{Action::Kind::ignore};
  Action on_error{Action::Kind::fail};

  std::string arguments;
  bool before_first_directive = false;
  bool is_tool = false;
  bool ends_input = false;  ///< When it has no more, the source below is not turned to.
  MenuState menu;

  [[nodiscard]] std::string base_name() const;
  [[nodiscard]] bool is_encoded() const { return encoding != Encoding::plain; }
  [[nodiscard]] bool is_cached() const { return file && file->is_cached; }
  /// A number for listings; -1 without a file.
  [[nodiscard]] int unit() const { return file ? file->unit : -1; }
  [[nodiscard]] bool is_in_routine() const;
  [[nodiscard]] bool is_in_handler() const;
  [[nodiscard]] int next_line() const { return line + joined + 1; }
  /// The statement after the current one.
  [[nodiscard]] FilePosition next_position() const;
};

/// The source that is being read; a blank one while there is none. The reference is good until a
/// source is pushed or popped.
[[nodiscard]] Source& source();
[[nodiscard]] int source_depth();

/// Starts with one thread that reads the terminal, and the usual search paths.
void SRCINI();
/// Ends every thread and source, and goes on with the terminal.
void SRCSTP();
void SRCQIT();

enum class LocalVariables { own, shared };

/// Starts a source above the current one, and returns it.
Source& SRCPSH(SourceKind kind, std::string name, LocalVariables variables);
/// Goes back to the source below. The last source of a thread takes the thread with it.
void SRCPOP();
/// `SRCPOP` for a source that has ended; a &DATA block that it left open is aborted.
void SRCRTN();

/// How many macro and watch files one thread may have open at once: far more than macros nest,
/// so that a macro that runs itself without end is what reaches it.
inline constexpr std::size_t file_nesting_capacity = 200;

/// What came of pushing a file. `stopped`: the thread already had `file_nesting_capacity` files
/// open, so the file that asked for one more has been stopped with an error, as &FAIL stops it,
/// and the source below is current.
enum class [[nodiscard]] Opening { ok, failed, stopped };

/// Push the terminal, the command cache unless it is being read, a macro file found along
/// &KSLPATH, the commands of a watch file, and a station file. The last three fail silently.
void SRCTTY();
void SRCCSH();
Opening SRCFIL(std::string_view name, std::string_view arguments);
Opening SRCWAT(std::string_view name);
Opening SRCSTA(std::string_view name, std::string_view arguments);

/// Whether a &SEVERITY handler runs in the current source or in one below it in the thread, as when
/// a handler has run another macro.
[[nodiscard]] bool is_under_handler();

/// Drops everything that has been read but not yet run.
void KSLCLR();

/// Notes a failure of the macro that the terminal ran, when that has just ended.
void note_if_outermost();
/// Stops the current macro or watch file for a `condition` ("ERROR", "WARNING") that has been
/// reported, as &FAIL asks: the severity is reset, what was read ahead is dropped and the source
/// below becomes current. Another source is only cleared. True when a file was left.
bool stop_source(std::string_view condition);

/// Pops the current source if it is the command cache and that is empty.
void src_flush_cache_if_empty();

/// Lets go of what the current source holds, and removes it without looking at the one below.
void SRCRLS();
/// Brings back the variables, the menu and the file of the source that has become current.
void SRCRST();
/// Reads the current source's file again after a hand-over. Falls back on the terminal if it
/// cannot.
void SRCROP();

}  // namespace zor::ksl
