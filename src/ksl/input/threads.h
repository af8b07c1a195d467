// Threads: separate stacks of input sources, of which one at a time is read. Nothing runs in
// parallel; the interpreter turns to another thread between statements, when one ends or is told
// to.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ksl/input/sources.h"
#include "ksl/report/messages.h"
#include "support/status.h"

namespace zor::ksl {

inline constexpr int THRMAX = 20;
inline constexpr int largest_thread_id = 9999;

struct Thread {
  bool in_use = false;
  std::string name;  ///< In lower case.
  int id = 0;        ///< Unlike its number, not given again soon.
  bool is_unnamed = false;
  bool focused = false;
  int menu_id = 0;
  int menu_owner_level = 0;
  /// Of a modal thread: the ids of those that get their focus back when it ends.
  std::optional<std::vector<int>> frozen;
  std::vector<Source> sources;

  [[nodiscard]] SourceKind type() const {
    return sources.empty() ? SourceKind::none : sources.back().kind;
  }
};

struct ThreadTable {
  std::array<Thread, THRMAX + 1> slots;  ///< Threads count from 1; the first stands for none.
  int current = 0;
  std::vector<int> resume;  ///< The ids of suspended threads, the latest last.
  int next_id = 1;

  [[nodiscard]] Thread& operator[](int number) { return slots.at(number); }
  [[nodiscard]] const Thread& operator[](int number) const { return slots.at(number); }
};

[[nodiscard]] ThreadTable& thread_table();
[[nodiscard]] Thread& current_thread();
[[nodiscard]] inline int THRCUR() { return thread_table().current; }
[[nodiscard]] std::vector<int> threads_in_use();

/// The current source and thread, as messages name them.
[[nodiscard]] ReadingPlace reading_place();

/// The number of the thread of that name, in any case; 0 for none.
[[nodiscard]] int THRNDX(std::string_view name);
/// The menu that the thread of that name shows; 0 for none.
[[nodiscard]] int THRGID(std::string_view name);
/// The id of the thread that shows a menu; 0 for none.
[[nodiscard]] int THRATT(int menu_id);

void THRINI();

enum class [[nodiscard]] CreateStatus { ok = 0, name_taken = -1, table_full = -2 };

/// Makes a thread without a source and turns to it. A blank name is made up from the id.
CreateStatus THRNEW(std::string_view name);
/// The same, with the current thread to be resumed afterwards.
CreateStatus THRCRE(std::string_view name);

/// Make a thread that reads the terminal, one that reads the command cache, and one for a request
/// from another application.
void THRTTY();
void THRCSH(std::string_view name);
void THRIAC();

/// Turns to a thread.
void THRCTX(int number);
/// Turns to the thread that should run next, making one if none can.
void THRFND();
/// Notes the menu of the current source as that of the thread.
void THRTYP();
/// Puts the current thread on the resume stack.
void THRPSH();

/// What becomes of the statements that follow a separator when their thread ends.
enum class UnfinishedLine { keep, drop };

/// Ends a thread. If it was the current one, then none is, unless its line goes on in a new one.
void THRKIL(int number, UnfinishedLine line);
/// Ends a thread by name, and sees to it that one is current.
Status THRDEL(std::string_view name);
/// Ends the current thread, which never got going, and goes back to the one that made it.
void THRABO();

enum class Threads { named = 0, self = 1, all = 2, others = 3 };

void THRREM(Threads which);
void THRFOC(Threads which, std::string_view name, bool focus);
/// Brings the menus of threads up to date with the variables they show.
void THRSYN(std::string_view name, Threads which);
/// Takes the focus from all other threads until this one ends.
void THRMDL(int number);

/// The menus of the threads that have the focus.
[[nodiscard]] std::vector<int> THRFCA();
/// Turns to the thread that shows a menu.
void THRMEN(int menu_id);
/// Shows the threads' menus again after a hand-over.
void THRSHW();

struct ThreadMenu {
  std::string thread;
  int menu_id;
};

/// The threads of some menus: that of `current_menu` first, then the newest first.
[[nodiscard]] std::vector<ThreadMenu> THRLST(int current_menu, std::span<const int> menu_ids);

}  // namespace zor::ksl
