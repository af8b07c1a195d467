/*
 * Wraps four selection routines so that callers get plain values: a status of 0 or -1, a flag of 0
 * or 1, a trimmed line, an owned bitmap. Each wrapper makes one call to the routine beneath and
 * reshapes what goes in or comes back, keeping no state of its own.
 */
#include "display/selections/value_bindings.h"

#include <cstddef>
#include <utility>

#include "display/selections/set_maintenance.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::selections {
namespace {

constexpr std::size_t count_line_width = 255;

}  // namespace

BoundSelection selselC(std::string_view name, std::int32_t selection_class,
                       std::string_view subclass, SelectOperator op, std::string_view expression) {
  const auto outcome = SELSEL(name, selection_class, subclass, op, expression);
  switch (outcome.status) {
    case ExpressionStatus::ok: return {.status = 0, .counts = outcome.counts};
    case ExpressionStatus::evaluation_failed:
    case ExpressionStatus::bad_expression: NONFTL("SELSEL: Error in dabexp"); break;
    case ExpressionStatus::no_input: break;
  }
  // The counts go back on failure too, so only the status tells the two outcomes apart.
  return {.status = -1, .counts = outcome.counts};
}

void selgagC(std::int32_t flag) { SELGAG(flag != 0 ? 1 : 0); }

std::string selmtxC(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                    SelectionCounts counts) {
  auto line = SELMTX(name, selection_class, subclass, counts);
  if (line.size() > count_line_width) line.resize(count_line_width);
  // Trimming follows the cut, so blanks that the cut leaves at the end go too; a line of blanks
  // becomes empty.
  const auto last = line.find_last_not_of(' ');
  line.resize(last == std::string::npos ? 0 : last + 1);
  return line;
}

Owned<Bitmap> rbmlm0C(std::string_view name, std::int32_t selection_class,
                      std::string_view subclass) {
  auto made = RBMLM0(name, selection_class, subclass);
  if (made.status != SelectStatus::ok) return {};
  return std::move(made.bitmap);
}

}  // namespace zor::drawing::selections
