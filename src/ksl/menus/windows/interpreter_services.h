// What the windowed menus ask of the interpreter's higher layers: the threads that own menus, the
// variables a form assigns, the choice list and value lists of list fields, the input source that
// shows a menu, and the choosers behind field popups. The interpreter installs them at start-up;
// until then none is reached (a menu needs a window, and windows need a started interpreter).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zor::ksl {

/// The screen menu the current input source shows, by the source's option (21 to 29).
struct SourceMenu {
  int option = 0;
  int menu_id = 0;
};

struct SourceList {
  /// 0 built; -11 built and cut short; -1 the line does not parse; any other a failed build.
  int status = 0;
  int date = 0;
  bool is_sorted = false;  ///< the options ask for a sorted list
};

/// What a SYMBOL source asks for: a kind (1 line, 2 marker, 3 shade, 4 text), a range text and
/// the numbering option (1 numbered, 2 not).
struct SymbolSource {
  int kind = 1;
  std::string range;
  int option = 2;
};

/// What the chooser behind a field's popup gave.
struct FieldChoice {
  enum class Outcome {
    chosen,
    refused,  ///< the line or its list is wrong, and the last message held says how
    failed,   ///< the chooser could not run
  };
  Outcome outcome = Outcome::chosen;
  std::string text;  ///< as it was chosen, to go into the field as it stands; empty for none
};

struct InterpreterServices {
  /// The attribute word of the thread that shows `menu_id`; 0 for none.
  std::function<int(int menu_id)> thread_attribute;
  /// Turns to the thread that shows `menu_id`.
  std::function<void(int menu_id)> set_thread_menu;
  /// Stores a value in a variable as it stands.
  std::function<void(std::string_view name, std::string_view value)> assign;
  /// Empties the choice list, stores entry n (from 1), reads the list.
  std::function<void()> clear_choices;
  std::function<void(std::string_view text, int number)> put_choice;
  std::function<std::span<const std::string>()> choices;
  /// The value list of a list field: its current entry (from 1, 0 none), setting it (from 0, -1
  /// none), its current paired text and its variable.
  std::function<int(int form_key, int field)> value_index;
  std::function<void(int index, int form_key, int field)> set_value_index;
  std::function<std::string(int form_key, int field)> value_text;
  std::function<std::string(int form_key, int field)> value_variable;
  /// Whether an environment was received since the flag was last cleared, and clearing it.
  std::function<bool()> environment_received;
  std::function<void()> clear_environment_flag;
  /// The screen menu of the current input source; nothing when it shows none.
  std::function<std::optional<SourceMenu>()> source_menu;
  /// The chooser of a popup source (its keyword without the dash, upper case, as "FILE") over its
  /// substituted line, as the GET function of the source offers it but with its top left at
  /// (left, bottom) screen pixels and without offering to type another answer.
  std::function<FieldChoice(std::string_view source, std::string_view line, int left, int bottom)>
      choose;
  /// Builds the list of a choice source (`FieldWord::value_type` below 0) from its substituted line
  /// into the choice list, parsing the line as the GET function of that source does.
  std::function<SourceList(int source, std::string_view line, int form_key, int field)> build_list;
  /// The date of a source's data, nothing when it cannot be read.
  std::function<std::optional<int>(int source, std::string_view line)> source_date;
  /// The word for the object kind the line names, as the source's error text shows it; empty
  /// when it names none. Only parses: the choice list is left as it is.
  std::function<std::string(int source, std::string_view line)> source_kind;
  /// The symbols a SYMBOL source line asks for; nothing when it does not parse.
  std::function<std::optional<SymbolSource>(std::string_view line)> symbol_source;
};

void install_interpreter_services(InterpreterServices services);
[[nodiscard]] const InterpreterServices& interpreter_services();

}  // namespace zor::ksl
