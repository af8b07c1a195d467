/*
 * Reads and writes the angles, distances and curve elements that arcs carry as text items in their
 * attribute records, and checks the settings that such editing needs. `CGITEM` must run first: it
 * finds the items in the arc table of the edit coverage and keeps them in the one shared state,
 * through which the reading and writing routines then reach the records. An item it didn't find is
 * skipped in writing and counts as absent in reading. `CGCLRE`, `CGPTAD` and `CGGTCV` work on the
 * record held in that state, the other writers on the one passed in.
 */
#include "display/cogo/cogo_attributes.h"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "display/cogo/cogo_state.h"
#include "display/cogo/point_ring.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "support/text.h"

namespace zor::drawing::cogo {
namespace {

constexpr double two_pi = 2 * std::numbers::pi;
constexpr std::size_t text_width = 32;
// This factor and the next are reciprocals of each other, so a change to one needs the matching
// change to the other.
constexpr double feet_per_meter = 3.280833333333;
constexpr double meters_per_foot = 0.304800609601;

[[nodiscard]] bool editing_arcs() { return editing_module().state.edit_feature == "ARC"; }

// Does nothing for a missing item, so callers needn't test each one.
void write_text(std::string& record, CogoItem item, std::string_view text) {
  const FoundItem& found = cogo_state()[item];
  if (!found.exists) return;
  // Cut or padded to exactly 32 characters, so that nothing of a longer earlier value remains. An
  // empty text writes 32 blanks, which `text_of` reads as no value; this is how items are cleared.
  std::string padded(text.substr(0, text_width));
  padded.resize(text_width, ' ');
  (void)DABENC(record, found.item, padded);
}

void write_number(std::string& record, CogoItem item, double value) {
  write_text(record, item, CHRNUM(value, cogo_state().distance_decimals));
}

/// The item's text, trimmed; none when the item is missing or blank.
[[nodiscard]] std::optional<std::string> text_of(std::string_view record, CogoItem item) {
  const FoundItem& found = cogo_state()[item];
  if (!found.exists) return std::nullopt;
  const ItemValue value = DABDEC(record, found.item);
  if (value.status != DecodeStatus::ok || is_blank(value.text)) return std::nullopt;
  return std::string(trim(value.text));
}

/// A number item counted as present when it is not blank and not 0.
[[nodiscard]] double present_number(CogoItem item) {
  const auto text = text_of(work_record(), item);
  if (!text) return 0;
  return DECSTR(*text).value_or(0.0);
}

// Curve items are complete only with both delta and tangent, and a second radius only with its own
// tangent.
[[nodiscard]] bool check_items(const CogoState& s) {
  if (s.curve_attributes() && !(s.has(CogoItem::delta) && s.has(CogoItem::tangent))) return false;
  return !(s.second_radius() && !s.has(CogoItem::tangent2));
}

}  // namespace

CogoState& cogo_state() {
  static CogoState state;
  return state;
}

void CGINIT() {
  CogoState& s = cogo_state();
  // Drops the found items too, so `CGITEM` has to run again before attributes are read or written.
  s = CogoState{};
  editing_module().state.point_cover.clear();
  CGPNTI();
}

std::int32_t CGITEM() {
  CogoState& s = cogo_state();
  // Cleared before the first check, so that a failed lookup can't leave the items of an earlier
  // coverage in use.
  s.items = {};
  s.items_cover.clear();
  const EditingState& e = editing_module().state;
  if (!editing_arcs() || is_blank(e.edit_cover)) return -1;
  const Table table = DABOAT(e.edit_cover, FeatureClass::arc);
  if (!table) return -1;
  for (std::size_t i = 0; i < cogo_item_names.size(); ++i) {
    const auto item = DABEXI(*table, cogo_item_names.at(i));
    // Values are written as text, so an item of the right name but another type is treated as
    // missing.
    if (item && item->type == ItemType::character) s.items.at(i) = {true, *item};
  }
  s.items_cover = e.edit_cover;
  if (!s.line_attributes()) return -1;
  // With -2 the line items are there but a curve group is incomplete; the items found stay in use.
  return check_items(s) ? 0 : -2;
}

// Looks the items up anew and ignores the status, so an incomplete curve group still answers true.
bool CGHASA() {
  (void)CGITEM();
  return cogo_state().line_attributes();
}

// Answers from the last `CGITEM` without a new lookup, comparing the coverage names as written.
bool CGISCV(std::string_view cover) {
  const CogoState& s = cogo_state();
  return s.line_attributes() && s.items_cover == cover;
}

bool CGCHKA() {
  if (is_blank(editing_module().state.edit_cover)) {
    NONFTL("No current edit coverage");
    return false;
  }
  if (!editing_arcs()) {
    NONFTL("Edit feature must be ARC");
    return false;
  }
  return true;
}

bool CGCHKP() {
  if (!is_blank(editing_module().state.point_cover)) return true;
  NONFTL("No COGOPOINT coverage set");
  return false;
}

std::int32_t CGSRCH() {
  // A set flag skips all the checks below. Otherwise kinds 1 and 2 need arcs as the edit feature,
  // 3 a snap coverage and 4 a point coverage, and any other kind passes.
  if (cogo_state().search_flag) return 0;
  const EditingState& e = editing_module().state;
  if ((e.search_kind == 1 || e.search_kind == 2) && !editing_arcs()) {
    NONFTL("Unable to SEARCH for nodes/vertices - Edit feature must be arc");
    return -1;
  }
  if (e.search_kind == 3 && is_blank(e.snap_cover)) {
    NONFTL("Unable to SEARCH in snapcover - No SNAPCOVER set");
    return -2;
  }
  if (e.search_kind == 4 && is_blank(e.point_cover)) {
    NONFTL("Unable to SEARCH for cogopoints - No COGOPOINTCOVER set");
    return -3;
  }
  return 0;
}

std::string& work_record() { return cogo_state().work_record; }

void CGCLRA(std::string& record) {
  const CogoState& s = cogo_state();
  // Without the line items nothing is cleared, not even curve items that were found.
  if (!s.line_attributes()) return;
  for (const CogoItem item : {CogoItem::angle, CogoItem::distance})
    write_text(record, item, "");
  if (s.curve_attributes()) {
    for (const CogoItem item : {CogoItem::radius, CogoItem::arc_length, CogoItem::side,
                                CogoItem::delta, CogoItem::tangent})
      write_text(record, item, "");
  }
  if (s.second_radius()) {
    write_text(record, CogoItem::radius2, "");
    write_text(record, CogoItem::tangent2, "");
  }
}

void CGCLRE() {
  if (!cogo_state().line_attributes()) return;
  std::string& record = work_record();
  // The record starts from the current attributes, so that the arc's other values carry over. It
  // gets its full size before `CGCLRA` writes the blanks into it.
  record = editing_module().state.current_attributes;
  record.resize(work_record_size, ' ');
  CGCLRA(record);
}

// A value that is there but can't be read gives -1, while a blank or missing one leaves the
// member's default. Reading the angle also sets the angle class, through `CGANGL`.
AngleDistance CGGTAD(std::string_view record) {
  AngleDistance got;
  if (const auto angle = text_of(record, CogoItem::angle))
    got.angle = CGANGL(*angle).value_or(-1.0);
  if (const auto distance = text_of(record, CogoItem::distance))
    got.distance = DECSTR(*distance).value_or(-1.0);
  return got;
}

std::optional<Curve> CGGTCV() {
  CurveElements e;
  e.radius = present_number(CogoItem::radius);
  e.tangent = present_number(CogoItem::tangent);
  e.arc_length = present_number(CogoItem::arc_length);
  if (const auto delta = text_of(work_record(), CogoItem::delta))
    e.delta = CGANGL(*delta).value_or(0);
  const auto side = text_of(work_record(), CogoItem::side);
  const std::string side_letter = side ? upper(*side) : std::string();
  // Only the single letter counts, in either case; anything else, or no side at all, means no
  // curve.
  if (side_letter == "L") {
    e.side = 1;
  } else if (side_letter == "R") {
    e.side = -1;
  } else {
    return std::nullopt;
  }
  const AngleDistance chord = CGGTAB();
  const bool has_chord = chord.angle != -1.0 && chord.distance != 0;
  if (has_chord) {
    e.chord_direction = chord.angle;
    e.chord_length = chord.distance;
  }
  const bool others = e.radius != 0 || e.delta != 0 || e.tangent != 0;
  if (!others && (e.arc_length == 0 || has_chord)) return std::nullopt;
  // With all four elements there is nothing to compute. The flag in the result is true for a
  // complete set and false when the elements are handed back as read, either because no completing
  // operation is set or because it found no solution.
  if (e.radius != 0 && e.delta != 0 && e.arc_length != 0 && e.tangent != 0) return Curve{e, true};
  const auto& complete = editing_module().operations.complete_curve;
  if (!complete) return Curve{e, false};
  const auto completed = complete(e);
  if (!completed) return Curve{e, false};
  return Curve{*completed, true};
}

void CGPTAD(Point from, Point to) {
  const auto& measure = editing_module().operations.direction_and_distance;
  if (!measure) return;
  const auto chord = measure(from, to);
  if (!chord) return;
  const CogoState& s = cogo_state();
  // Stored relative to the user's settings: the direction less the offset, the length divided by
  // the factor. With a factor of 2 a chord of 100 is written as 50.
  write_text(work_record(), CogoItem::angle, angle_text(chord->direction - s.direction_offset));
  write_number(work_record(), CogoItem::distance, chord->length / s.distance_factor);
}

std::int32_t CGPTDD(double direction, double distance, std::string& record) {
  // A value that is no number has no text that reads back; the record is left as it is.
  if (!cogo_state().line_attributes() || !std::isfinite(direction) || !std::isfinite(distance)) {
    return -1;
  }
  // Adding or taking whole turns one by one would never end on a direction of many turns, whose
  // neighbouring doubles lie more than a turn apart.
  direction = std::fmod(direction, two_pi);
  // `fmod` keeps the sign, so a quarter turn backwards arrives as -pi/2 and becomes 3*pi/2,
  // written 270-00-00.00.
  if (direction < 0) direction += two_pi;
  // A tiny negative direction plus a whole turn can round to exactly the whole turn; this brings
  // it back to 0.
  if (direction >= two_pi) direction -= two_pi;
  write_text(record, CogoItem::angle, angle_text(direction));
  // A distance of 0 or less is written as blank, not as a number.
  if (distance > 0) {
    write_number(record, CogoItem::distance, distance);
  } else {
    write_text(record, CogoItem::distance, "");
  }
  return 0;
}

// The sign of `delta` survives only in the side, L for 0 or more and R below; the angle itself is
// written as its magnitude. With a radius of 100 and a delta of pi/2 the record gets an arc length
// of about 157.08, side L, 90-00-00.00 and a tangent of 100.
std::int32_t CGPTCV(double delta, double radius, std::string& record) {
  if (!cogo_state().curve_attributes() || !std::isfinite(delta) || !std::isfinite(radius)) {
    return -1;
  }
  write_number(record, CogoItem::radius, radius);
  write_number(record, CogoItem::arc_length, std::abs(radius * delta));
  write_text(record, CogoItem::side, delta >= 0 ? "L" : "R");
  const double a = std::abs(delta);
  write_text(record, CogoItem::delta, angle_text(a));
  // At a half turn the tangent grows without bound and in doubles would come out as a huge number,
  // so 0 is written. At a whole turn the 0 replaces rounding noise.
  const bool half_turn = std::abs(a - std::numbers::pi) <= 1e-11 || std::abs(a - two_pi) <= 1e-11;
  write_number(record, CogoItem::tangent, half_turn ? 0.0 : std::abs(radius * std::tan(delta / 2)));
  return 0;
}

std::optional<double> CGANGL(std::string_view text) {
  const auto angle = CHRSAN(text);
  if (!angle) return std::nullopt;
  // Remembers how the last readable angle was given; an unreadable one leaves the class as it was.
  cogo_state().angle_class = angle->is_bearing ? 2 : 1;
  return angle->radians;
}

std::optional<double> CGDIST(std::string_view text) {
  const auto distance = CHRSDI(text);
  if (!distance) return std::nullopt;
  return CGUNIT(distance->value, distance->unit);
}

double CGUNIT(double distance, int unit) {
  const auto& units = editing_module().operations.working_units;
  const std::int32_t working = units ? units() : 0;
  // Converts only between the two systems: units 1 to 4 when working in system 1, units 5 to 12
  // when working in system 2. Ten of unit 1 become 32.80833 in system 1, while unit 5 there stays
  // as it is. Without the working-units operation nothing is converted.
  if (working == 1 && unit >= 1 && unit <= 4) return distance * feet_per_meter;
  if (working == 2 && unit >= 5 && unit <= 12) return distance * meters_per_foot;
  return distance;
}

std::int32_t angle_class() { return cogo_state().angle_class; }

std::string angle_text(double radians) {
  // In hundredths of a second, so that rounding carries into the minutes and degrees.
  // A direction below 0 is written as its magnitude after a sign, as the angle reading takes it.
  const auto signed_hundredths =
      static_cast<std::int64_t>(std::llround(radians * 180 / std::numbers::pi * 360000));
  // 12.5125 degrees are 4504500 hundredths of a second: 12 degrees, then 184500 / 6000 = 30
  // minutes, and 4500 hundredths left, written 12-30-45.00.
  const std::int64_t hundredths = std::abs(signed_hundredths);
  const std::int64_t degrees = hundredths / 360000;
  const std::int64_t minutes = hundredths % 360000 / 6000;
  const std::int64_t rest = hundredths % 6000;
  // The sign is written apart from the degrees, since half a degree below 0 has 0 degrees and
  // would lose it: -0-30-00.00. It is taken from the rounded value, so a tiny negative angle isn't
  // written as minus zero.
  return fmt::format("{}{}-{:02}-{:02}.{:02}", signed_hundredths < 0 ? "-" : "", degrees, minutes,
                     rest / 100, rest % 100);
}

}  // namespace zor::drawing::cogo
