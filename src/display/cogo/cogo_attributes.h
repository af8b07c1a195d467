// The coordinate-geometry attributes of the edit coverage's arcs: the character items ANGLE,
// DISTANCE, RADIUS, DELTA, TANGENT, ARCLENGTH, SIDE, RADIUS2 and TANGENT2 of its arc attribute
// table, read from and written into an attribute record as texts of 32 characters, with the
// COGO units. Angles are radians; a written angle reads back through the base library's angle
// reading.
//
//   CGINIT();
//   if (CGITEM() == 0) (void)CGPTDB(direction, distance);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display/cogo/editing_module.h"

namespace zor::drawing::cogo {

/// The defaults, no items found, an empty point ring.
void CGINIT();
/// Looks up the COGO items for the edit coverage: 0; -2 when the curve items lack DELTA or
/// TANGENT or RADIUS2 comes without TANGENT2; -1 without ANGLE and DISTANCE, without an ARC
/// edit feature or without the table.
[[nodiscard]] std::int32_t CGITEM();
/// `CGITEM`, then whether ANGLE and DISTANCE exist.
[[nodiscard]] bool CGHASA();
/// Whether the line items exist and were found for `cover`.
[[nodiscard]] bool CGISCV(std::string_view cover);
/// Whether arcs are being edited; reports why not.
[[nodiscard]] bool CGCHKA();
/// Whether a COGO point coverage is set; reports when it is not.
[[nodiscard]] bool CGCHKP();
/// Whether the search the editing module asks for can be made: 0, or -1, -2, -3 with their
/// reasons.
[[nodiscard]] std::int32_t CGSRCH();

/// The record on which the items are read and written: the current arc's copy.
[[nodiscard]] std::string& work_record();
/// Blanks the COGO items of `record`.
void CGCLRA(std::string& record);
/// Makes the work record the current edit arc's attribute record with its COGO items blank.
void CGCLRE();

/// ANGLE (-1 when blank or unreadable) and DISTANCE (0 when blank, -1 when not a number).
struct AngleDistance {
  double angle = -1.0;
  double distance = 0;
};
[[nodiscard]] AngleDistance CGGTAD(std::string_view record);
[[nodiscard]] inline AngleDistance CGGTAB() { return CGGTAD(work_record()); }

/// The curve of the work record; `complete` when all of radius, delta, arc length and tangent
/// are known, given or completed by the editing module. None when nothing can be decided.
struct Curve {
  CurveElements elements;
  bool complete = false;
};
[[nodiscard]] std::optional<Curve> CGGTCV();

/// Writes the direction and distance from `from` to `to` into the work record.
void CGPTAD(Point from, Point to);
/// Writes a direction (brought into 0 .. 2 pi) and a distance (blank when not above 0): 0, or
/// -1, with nothing written, when the items are missing or either value is not finite.
[[nodiscard]] std::int32_t CGPTDD(double direction, double distance, std::string& record);
[[nodiscard]] inline std::int32_t CGPTDB(double direction, double distance) {
  return CGPTDD(direction, distance, work_record());
}
/// Writes the curve of central angle `delta` and `radius`: RADIUS, ARCLENGTH, SIDE and, where
/// they exist, DELTA and TANGENT. 0, or -1, with nothing written, when the curve items are
/// missing or either value is not finite.
[[nodiscard]] std::int32_t CGPTCV(double delta, double radius, std::string& record);
[[nodiscard]] inline std::int32_t CGPTCB(double delta, double radius) {
  return CGPTCV(delta, radius, work_record());
}

/// An angle read by the base library, its class kept: 2 for a bearing, else 1.
[[nodiscard]] std::optional<double> CGANGL(std::string_view text);
/// A distance read by the base library and taken into the working units.
[[nodiscard]] std::optional<double> CGDIST(std::string_view text);
/// `distance` of unit `unit` (1 to 4 metric, 5 to 12 imperial) in the working units.
[[nodiscard]] double CGUNIT(double distance, int unit);

/// The class of the angle `CGANGL` read last.
[[nodiscard]] std::int32_t angle_class();

/// `radians` as an angle text: degrees, minutes and seconds, after a "-" below 0.
[[nodiscard]] std::string angle_text(double radians);

}  // namespace zor::drawing::cogo
