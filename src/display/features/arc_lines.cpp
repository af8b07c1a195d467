/*
 * Draws one arc at a time: draw flattens the points into a reused buffer and answers whether
 * screening hid the arc, and number uses that answer to decide on the label.
 */
#include "display/features/arc_lines.h"

#include "display/features/feature_marks.h"
#include "display/maps/symbol_tables.h"
#include "zorlib/libraries/library_calls.h"

namespace zor::drawing::features {
namespace {

constexpr std::int32_t screening_on = 1;
constexpr std::int32_t hidden_symbol = 2;

}  // namespace

bool ArcLines::draw(const Arc& arc, maps::LineOrder order) {
  const bool hidden = HIDCHK(arc.user_id);
  if (hidden) maps::CLNSYM(HIDINF(hidden_symbol));
  xy_.clear();
  for (const Point& p : arc.points) {
    xy_.push_back(p.x);
    xy_.push_back(p.y);
  }
  static_cast<void>(maps::CLINE(xy_, order));
  // Set after visible and hidden arcs alike, so the next arc does not inherit the hidden symbol.
  maps::CLNSYM(drawing_symbol);
  return hidden;
}

void ArcLines::number(const Arc& arc, bool hidden) const {
  // Screening with no symbol for hidden arcs hides their numbers too.
  if (hidden && HIDINF(screening_on) == 1 && HIDINF(hidden_symbol) == 0) return;
  static_cast<void>(ADWAID(arc.points, arc.user_id, NumberPlace::middle));
}

}  // namespace zor::drawing::features
