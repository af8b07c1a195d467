/*
 * Runs the installed `mark` call only when both hooks are set and `active` returns true.
 */
#include "display/maps/view_marks.h"

namespace zor::drawing::maps {

ViewMarks& view_marks() {
  static ViewMarks calls;
  return calls;
}

void mark_views_if_active() {
  const ViewMarks& calls = view_marks();
  if (calls.active && calls.mark && calls.active()) calls.mark();
}

}  // namespace zor::drawing::maps
