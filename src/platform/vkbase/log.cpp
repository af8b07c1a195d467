/*
 * Times commands between `STALOG` and `ENDLOG`, which find each other by the trimmed command text,
 * and appends one line for each to a log file.
 */
#include "platform/vkbase/log.h"

#include <chrono>
#include <map>

#include <fmt/format.h>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/system.h"
#include "support/text.h"

namespace zor {
namespace {

struct Clocks {
  std::chrono::steady_clock::time_point elapsed = std::chrono::steady_clock::now();
  double processor = OSCPU();
};

std::map<std::string, Clocks> started;

std::string entry_for(std::string_view command) {
  constexpr std::size_t down_to_minutes = 12;
  // Taking the clocks out of the map keeps it from growing. A command that was never started is
  // measured from `now` and shows 0.00 for both times.
  const auto node = started.extract(std::string(command));
  const Clocks now;
  const Clocks& start = node ? node.mapped() : now;
  return fmt::format("{} {:8.2f} {:8.2f} {:<8} {}\n", OSTIME().text().substr(0, down_to_minutes),
                     std::chrono::duration<double>(now.elapsed - start.elapsed).count(),
                     now.processor - start.processor, chrusrC(), command);
}

}  // namespace

// Starting the same command again restarts its clocks.
void STALOG(std::string_view command) { started[std::string(trim(command))] = {}; }

void ENDLOG(std::string_view cover, std::string_view command) {
  // Made before any early return, so the clocks are removed even when no log is written.
  const auto entry = entry_for(trim(command));
  const bool of_workspace = trim(cover) == workspace_log;
  if (of_workspace && !dexistC("dabl")) return;
  const auto path = ANAME(of_workspace ? "" : cover, PathCode::log);
  auto log = File::open(path, aexistC(path) ? File::Mode::update : File::Mode::create);
  if (!log) return;
  if (log->append(entry) != Status::ok || log->close() != Status::ok) {
    WARN("Unable to write the log %1%.", path);
  }
}

}  // namespace zor
