/*
 * Holds queued lines in one file-wide deque, first in, first out: SRCWRC adds at the back and
 * SRCRDC takes from the front. `command_cache()` hands out the deque itself, so a push made
 * through it skips the capacity test.
 */
#include "ksl/input/command_cache.h"

#include <utility>

#include "ksl/report/messages.h"
#include "ksl/state/settings.h"

namespace zor::ksl {
namespace {

std::deque<std::string> lines;

// Either switch shows the cache's traffic, and with both on a message still appears once.
Module traced_module() { return tracing(Module::sources) ? Module::sources : Module::threads; }

}  // namespace

std::deque<std::string>& command_cache() { return lines; }

Status SRCWRC(std::string_view line) {
  // With ten lines held the eleventh is refused and the queue stays as it was.
  if (lines.size() == command_cache_capacity) {
    trace(traced_module(), "srcwrc: cache full!");
    return Status::failed;
  }
  lines.emplace_back(line);
  changes.sources = true;
  // The oldest line is always the first of the ring.
  trace(traced_module(), "low: %1% high: %2%", 1, lines.size());
  trace(traced_module(), "srcwrc: cached: %1%", line);
  return Status::ok;
}

std::optional<std::string> SRCRDC() {
  if (lines.empty()) {
    trace(traced_module(), "srcrdc: empty cache");
    return std::nullopt;
  }
  std::string line = std::move(lines.front());
  lines.pop_front();
  trace(traced_module(), lines.empty() ? "emptied out cache" : "still got stuff in cache");
  trace(traced_module(), "srcrdc: from cache: %1%", line);
  return line;
}

void SRCCLC() { lines.clear(); }

}  // namespace zor::ksl
