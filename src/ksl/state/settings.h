// What directives have set. All of it travels to a child program, and back if the child changed it.
//
//   if (settings().abbreviations) ...
//   change_settings().echo = EchoMode::brief;
#pragma once

#include <cstdint>
#include <string>

#include "platform/vkbase/paging.h"

namespace zor::ksl {

enum class EchoMode { off = 1, on = 2, brief = 3 };

struct WatchSettings {
  bool on = false;
  bool commands = false;  ///< Record what the program is given, and not what the user typed.
  bool coordinates = false;
  std::string file;
};

struct GraphicPoint {
  double x = 0;
  double y = 0;
  std::int32_t key = 0;
};

struct Settings {
  EchoMode echo = EchoMode::off;
  bool informing = true;
  bool all_messages_off = false;
  bool timing = false;
  bool timing_once = false;
  bool abbreviations = false;
  bool test = false;
  bool file_caching = true;
  bool terminal_is_set = false;
  bool prompt_is_saved = false;
  PagingMode display_mode = PagingMode::off;
  WatchSettings watch;
  std::string station;
  GraphicPoint last_point;
  bool last_point_is_set = false;
  std::int32_t random_seed = 0;  ///< 0 while there is none.
  std::int32_t tool_menu = 0;    ///< A screen menu to be ended before anything else is shown.
};

[[nodiscard]] const Settings& settings();
[[nodiscard]] Settings& change_settings();

/// Which parts of the environment differ from what was last received.
struct Changes {
  bool state = false;    ///< Settings, user files, the innermost construct.
  bool sources = false;  ///< Threads, their input sources, search paths.
};

inline Changes changes;

/// What the host program has told the interpreter. It stays in this process.
struct HostSettings {
  std::string program_name;
  std::string prompt;
  std::string saved_prompt;
  std::string end_of_input = "QUIT";
  bool has_graphics = false;
  bool has_no_terminal = false;
  bool terminal_is_requested = false;
  int requested_terminal_depth = 0;
};

[[nodiscard]] HostSettings& host_settings();

/// Tells the base library the message switches of `settings`.
void apply_message_switches();

/// Shows messages while it lives, whatever &MESSAGES says.
class MessagesShown {
 public:
  MessagesShown();
  MessagesShown(const MessagesShown&) = delete;
  MessagesShown& operator=(const MessagesShown&) = delete;
  ~MessagesShown();
};

/// Whether &TERMINAL has been given; an error when it has not.
[[nodiscard]] bool KSLOKT();

}  // namespace zor::ksl
