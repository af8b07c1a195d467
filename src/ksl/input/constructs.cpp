/*
 * Works the stack of open constructs that belongs to the current source: KSLDPS pushes, KSLDPP
 * pops, and the rest look at the top through `innermost_construct`. Since the stack is found anew
 * through `source()`, a change of source changes the stack that these calls act on.
 */
#include "ksl/input/constructs.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "ksl/input/sources.h"
#include "ksl/report/messages.h"
#include "ksl/state/settings.h"

namespace zor::ksl {
namespace {

std::string_view innermost_word(std::string_view for_none) {
  // The order must follow the alternatives of `Construct`: a `Selection` has index 2 + 1 = 3 and
  // gives "SELECT". A `DataConstruct`, index 4, lies past the end and gives `for_none`.
  constexpr std::array<std::string_view, 4> words{"CALL", "DO", "IF", "SELECT"};
  const Construct* construct = innermost_construct();
  return construct && construct->index() < words.size() ? words[construct->index()] : for_none;
}

}  // namespace

Status KSLDPS(Construct construct) {
  if (source().constructs.size() >= construct_capacity) {
    complain("Directive stack full: at most %1% blocks and routines may be open",
             construct_capacity);
    stop_source("ERROR");
    return Status::failed;
  }
  if (const Routine* routine = innermost<Routine>()) {
    trace("pushed rtnpos: %1% handler: %2%", routine->return_to.line,
          logical_text(routine->is_handler));
  }
  trace("Pushed directive %1%", innermost_word("nothing"));
  source().constructs.push_back(std::move(construct));
  changes = {true, true};
  return Status::ok;
}

void KSLDPP() {
  // With nothing open the pop is skipped, though the state is still marked as changed.
  if (innermost_construct()) source().constructs.pop_back();
  trace("Popped to current directive %1%", innermost_word("NOTHING"));
  changes = {true, true};
}

Construct* innermost_construct() {
  auto& constructs = source().constructs;
  if (constructs.empty()) return nullptr;
  // Whoever asks may change it.
  changes.state = true;
  return &constructs.back();
}

}  // namespace zor::ksl
