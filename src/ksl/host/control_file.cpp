#include "ksl/host/control_file.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "ksl/host/start_up.h"
#include "ksl/input/command_cache.h"
#include "ksl/input/sources.h"
#include "ksl/input/threads.h"
#include "ksl/loop/loop_state.h"
#include "support/status.h"

namespace zor::ksl {
namespace {

/// Where the input stood, with everything that was waiting to be run.
struct Bookmark {
  int thread = THRCUR();
  int thread_id = current_thread().id;
  int depth = source_depth();
  std::deque<std::string> cached = std::exchange(command_cache(), {});
  LoopState loop = std::exchange(loop_state(), {});
};

void return_to(const Bookmark& mark) {
  // After &STOP there is nothing to go back to.
  if (thread_table()[mark.thread].id != mark.thread_id) return;
  THRCTX(mark.thread);
  while (source_depth() > mark.depth) {
    KSLCLR();
    SRCRTN();
  }
  if (current_thread().id != mark.thread_id) return;
  command_cache() = mark.cached;
  loop_state() = mark.loop;
}

}  // namespace

std::optional<Rollback> read_control_file(std::string_view path) {
  ensure_started();
  Rollback reading([mark = Bookmark()] { return_to(mark); });
  SRCPSH(SourceKind::command_cache, "cache", LocalVariables::shared).ends_input = true;
  if (SRCWRC("END") != Status::ok || SRCFIL(path, "") != Opening::ok) return std::nullopt;
  return reading;
}

int control_file_line() {
  const Source& current = source();
  return current.kind == SourceKind::macro_file ? current.line : 0;
}

}  // namespace zor::ksl
