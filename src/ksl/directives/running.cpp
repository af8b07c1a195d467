// Starting other input, handing work to the operating system, and watch files.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ksl/directives/directives.h"
#include "ksl/directives/statement.h"
#include "ksl/input/constructs.h"
#include "ksl/input/data_block.h"
#include "ksl/input/debug.h"
#include "ksl/input/macro_file.h"
#include "ksl/input/sources.h"
#include "ksl/input/watch_file.h"
#include "ksl/report/messages.h"
#include "ksl/state/host_program.h"
#include "ksl/state/settings.h"
#include "ksl/state/system_command.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/strings.h"
#include "support/file.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::ksl {
namespace {

// The settings are stored before apply_message_switches() is called, since it takes no argument
// and has to find the new values in place.
void set_watch(WatchSettings watch) {
  change_settings().watch = std::move(watch);
  apply_message_switches();
}

// Reads the file name, then options in any order. Nothing is opened or changed until the whole
// line has been accepted, so a usage error leaves the present watch as it was.
Status start_watch(Statement& statement) {
  enum { append = 1, commands, coordinates };
  WatchSettings watch{.on = true, .file = ANAME(statement.next_name(), PathCode::file)};
  bool appends = false;
  while (!statement.at_end()) {
    switch (statement.next_keyword({"&APPEND", "&COMMANDS", "&COORDINATES"})) {
      case append: appends = true; break;
      case commands: watch.commands = true; break;
      case coordinates: watch.coordinates = true; break;
      default: return statement.usage();
    }
  }
  // The program's permission is asked before MESWAT touches the file. With &APPEND a failed append
  // falls through to creating the file, so the directive fails only when both do.
  if (host_program().may_open(watch.file, true) &&
      ((appends && MESWAT(WatchAction::append, watch.file) == Status::ok) ||
       MESWAT(WatchAction::create, watch.file) == Status::ok)) {
    set_watch(std::move(watch));
    return Status::ok;
  }
  // A watch that cannot start puts the settings back to their defaults, even if another file was
  // being watched. The local watch has not been moved from on this path, so its file name can
  // still go into the message.
  set_watch({});
  return fail(appends ? "Unable to append to watch file %1%" : "Unable to create watch file %1%",
              watch.file);
}

// Each line gets its own newline. Any failure returns before commit(), which is reached only when
// every line has been written.
Status write_lines(std::string_view name, const std::vector<std::string>& lines) {
  if (!host_program().may_open(name, true)) return Status::failed;
  auto out = replace_file(name);
  if (!out) return Status::failed;
  for (const std::string& line : lines) {
    if (out->file().write(line + '\n') != Status::ok) return Status::failed;
  }
  return out->commit();
}

}  // namespace

// Whatever follows the file name goes to SRCFIL as one text, with its quotes restored and outer
// blanks removed.
Status ADRUN(Statement& statement) {
  const std::string name = statement.next_name();
  if (name.empty()) return statement.usage();
  // A file stopped for a full nesting has had its message.
  if (SRCFIL(name, statement.rest_text()) == Opening::failed)
    return fail("Unable to run file %1%", name);
  return Status::ok;
}

Status ADRUNW(Statement& statement) {
  const std::string name = statement.next_name();
  if (name.empty() || !statement.at_end()) return statement.usage();
  if (SRCWAT(name) == Opening::failed) return fail("Unable to run KSL watch file %1%", name);
  return Status::ok;
}

Status ADSTAT(Statement& statement) {
  const std::string name = statement.next_name();
  if (name.empty()) return statement.usage();
  const Opening opening = SRCSTA(name, statement.rest_text());
  if (opening == Opening::failed) return fail("Station %1% does not exist", name);
  // The station setting changes only when the station's source was really opened; a stopped one
  // leaves the former station in place.
  if (opening == Opening::stopped) return Status::ok;
  change_settings().station = name;
  return Status::ok;
}

Status ADDATA(Statement& statement) {
  if (is_recording_data()) return fail("Nesting of data blocks is not allowed");
  if (statement.at_end()) return statement.usage();
  const std::string command = statement.rest_text();
  // Checked before the temporary file is made. A command of exactly data_command_capacity
  // characters is still accepted.
  if (command.size() > data_command_capacity) return fail("&DATA command line too long");
  if (open_data_block(command) != Status::ok) return fail("Unable to create temporary &DATA file");
  // Comes last, so that a block whose file could not be created leaves no construct behind.
  return KSLDPS(DataConstruct{});
}

// Without a command the terminal becomes the source of input; with one, only that line is handed
// over.
Status ADTTY(Statement& statement) {
  const std::string command = statement.rest_text();
  if (command.empty()) {
    SRCTTY();
    return Status::ok;
  }
  zor::KSLLIN(command);  // Through the base library, which start-up has pointed at the interpreter.
  // rest_text() has removed leading blanks, so this tests the first real character. A directive
  // does not request the terminal; any other command does.
  if (!command.starts_with('&')) host_settings().terminal_is_requested = true;
  return Status::ok;
}

Status ADSYST(Statement& statement) { return OSEXEC(statement.rest_text()); }

Status ADTB(Statement& statement) {
  if (!statement.at_end()) return statement.usage();
  SRCTRC();
  return Status::ok;
}

Status ADWATC(Statement& statement) {
  enum { off = 1, display };
  if (statement.at_end()) return statement.usage();
  // Only peeks, because the word may be a file name, which start_watch() has to read itself.
  const int keyword = FNDLST(statement.peek(), {"&OFF", "&DISPLAY"});
  if (keyword == no_keyword) return start_watch(statement);
  // An ambiguous abbreviation is not taken for a file name; the directive ends with the watch
  // unchanged.
  if (keyword == ambiguous_keyword) return Status::ok;
  statement.next();
  if (!statement.at_end()) return statement.usage();

  if (keyword == display) {
    const WatchSettings& watch = settings().watch;
    note(watch.on ? "Watch file is %1%" : "No watch file is present", watch.file);
    return Status::ok;
  }
  // The settings are reset before the file is closed, so watching is off even when the close fails
  // and its status is returned.
  set_watch({});
  return MESWAT(WatchAction::close);
}

Status ADCWTK(Statement& statement) {
  const std::string watch_file = statement.next_name();
  const std::string macro_file = statement.next_name();
  const bool has_option = !statement.at_end();
  // Testing the second name is enough to catch a line with one word or none. The option, if
  // present, must be &COORDINATES and must end the line.
  if (macro_file.empty() || (has_option && statement.last_keyword({"&COORDINATES"}) <= 0)) {
    return statement.usage();
  }
  // The whole watch file is read before the macro file is opened for writing, so an unreadable
  // watch file leaves an existing macro file untouched.
  const auto commands =
      SRCRDW(watch_file, has_option ? Coordinates::include : Coordinates::leave_out);
  if (!commands) return fail("Unable to open file %1%", watch_file);
  if (write_lines(macro_file, (*commands)->lines) == Status::ok) return Status::ok;
  return fail("Unable to create file %1%", macro_file);
}

}  // namespace zor::ksl
