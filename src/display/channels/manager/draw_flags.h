// The class-wide switches that every feature class consults: the draw flag, which turns drawing
// and the computation of symbols and label texts on and off, and the answers of the editing
// module, which in this system edits nothing.
#pragma once

#include <array>
#include <cstdint>

namespace zor::channels {

/// The classes that draw, in the order in which `FCTGRF` sets them.
enum class DrawClass { arcs, labels, tics, annotation, sections, routes, polygons, regions };

/// The flag of one class; 0 at start.
[[nodiscard]] std::int32_t draw_flag(DrawClass drawing);
void set_draw_flag(DrawClass drawing, std::int32_t value);

/// Sets the draw flag of every class that draws.
void FCTGRF(std::int32_t value);
inline void ACTGRF(std::int32_t value) { set_draw_flag(DrawClass::arcs, value); }
inline void LCTGRF(std::int32_t value) { set_draw_flag(DrawClass::labels, value); }
inline void TCTGRF(std::int32_t value) { set_draw_flag(DrawClass::tics, value); }
inline void XCTGRF(std::int32_t value) { set_draw_flag(DrawClass::annotation, value); }
inline void SCTGRF(std::int32_t value) { set_draw_flag(DrawClass::sections, value); }
inline void RCTGRF(std::int32_t value) { set_draw_flag(DrawClass::routes, value); }
inline void PFTGRF(std::int32_t value) { set_draw_flag(DrawClass::polygons, value); }
inline void RGTGRF(std::int32_t value) { set_draw_flag(DrawClass::regions, value); }

/// The suppression flag of one class: while it is set, the class's put routines compute nothing
/// and its attribute reads leave related tables alone. 0 at start.
[[nodiscard]] std::int32_t suppression_flag(DrawClass drawing);
void set_suppression_flag(DrawClass drawing, std::int32_t value);
inline void RCTSLP(std::int32_t flag) { set_suppression_flag(DrawClass::routes, flag); }

/// Whether a put routine of the class computes symbols and texts: its draw flag is set and its
/// suppression flag is not.
[[nodiscard]] bool puts_symbols(DrawClass drawing);

/// What the editing module is asked: codes 0 to 3 answer 0, code 4 (the state value of edited
/// features) 32010. Any other code ends the command with FATAL "Bad CODE (VALZED)".
[[nodiscard]] std::int32_t VALZED(std::int32_t code);

/// Whether an edit mask restricts a reader to `value`: 0 for a mask word of 0 or less, without
/// asking the editing module; otherwise whether `VALZED` (5) equals `value`, which is FATAL here,
/// since no edit mask is ever set.
[[nodiscard]] std::int32_t QDEFBIT(std::int32_t mask, std::int32_t value);

}  // namespace zor::channels
