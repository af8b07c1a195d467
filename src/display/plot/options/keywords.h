// The output drivers' keyword table: the options that the PostScript, metafile and CGM drivers
// and the page-limit reader take, read as keyword lines from standard input or a file before the
// output opens. Every line of a keyword is kept with its values typed as integer, real or text;
// the lookups give a keyword's value in the type the caller wants and leave the caller's default
// when it is absent. Lines that begin with "$" set environment variables instead.
//
//   kwd_reset();  (void)kwd_read_file("plot.kwd");
//   std::int32_t steps = 300;
//   (void)kwd_get_int("STEPSIZE", steps);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zor::drawing::plot {

/// The readers' and `kwd_add_line`'s results.
enum class KeywordStatus : std::int32_t { ok = 0, table_full = 1, pool_exhausted = 2 };

/// How a value is stored, and how `kwd_get` is asked for it.
enum class ValueKind : std::int16_t { text = 0, integer = 1, real = 2 };

/// Empties the table, then reads standard input to its end.
[[nodiscard]] KeywordStatus kwd_read_stdin();
/// Adds the lines of a file to the table; `table_full` also when the file cannot be opened.
[[nodiscard]] KeywordStatus kwd_read_file(std::string_view name);
/// Empties the table and its pool.
void kwd_reset();
/// Stores one keyword line: its first word, upper-cased, names the keyword; each further word is
/// a value. Integers beyond 32 bits and reals beyond single precision are kept as text.
[[nodiscard]] KeywordStatus kwd_add_line(std::string_view line);

/// One value as `kwd_get` gives it.
struct KeywordValue {
  ValueKind kind = ValueKind::text;
  std::string text;
  std::int32_t integer = 0;
  float real = 0;
};

/// General access; lines and values count from 0. A negative `line` asks for the number of lines
/// (in `count`), a negative `value` for the number of values of the line. 0 found, 1 no such
/// keyword, 2 no such line, 3 no such value, 4 an integer wanted of a text, 5 a real of a text.
/// `as` of none gives the value as stored.
struct KeywordAnswer {
  std::int32_t status = 1;
  std::int32_t count = 0;
  KeywordValue value;
};
[[nodiscard]] KeywordAnswer kwd_get(std::string_view name, std::int32_t line, std::int32_t value,
                                    std::optional<ValueKind> as);

/// The first value of the first line that has values, as text; 0, 1 no keyword, 2 no value.
[[nodiscard]] std::int32_t kwd_get_string(std::string_view name, std::string& value);
/// The first value of the first line only; a real truncated (saturated); a keyword written alone
/// gives 1. 0, 1 no keyword, 2 the value is text.
[[nodiscard]] std::int32_t kwd_get_int(std::string_view name, std::int32_t& value);
/// The first value of the first line that has values; 0, 1 no keyword, 2 no value, 3 text.
[[nodiscard]] std::int32_t kwd_get_real(std::string_view name, float& value);

/// The integer that begins the next line of standard input, after any blanks; nothing when no
/// line can be read or it begins with no integer of 32 bits.
[[nodiscard]] std::optional<std::int32_t> kwd_read_int();

/// The PASS, ANGLES and INCLUDE options.
struct PassOptions {
  /// 0 composite, 1 cyan, 2 magenta, 3 yellow, 4 black, 5 spot, -1 all plates.
  std::int32_t plate = 0;
  /// The names after "PASS S", joined by single blanks.
  std::string spot_names;
  std::array<float, 8> angles{-1, -1, -1, -1, -1, -1, -1, -1};
  std::array<std::string, 8> includes;
};
[[nodiscard]] PassOptions kwd_pass();

/// The FONT option's word for a font: 0 contour, 1 bitmap, 2 download, 3 resident; -1 none.
[[nodiscard]] std::int32_t kwd_font_kind(std::int32_t font);

/// A PEN line: process components in percent, the tint (-1 when absent) and the name.
struct PenDefinition {
  std::int32_t cyan = 0;
  std::int32_t magenta = 0;
  std::int32_t yellow = 0;
  std::int32_t black = 0;
  float tint = -1;
  std::string name;
};
/// Pen selection: 0 or more the first PEN line of that number, -1 the first line, -3 the number
/// of PEN lines (into `pen`), another negative number the line after the one read last. The
/// chosen line's number goes to `pen`. 0; 1 no such pen; 2 no such line or no number; 3 no
/// model; 4 to 7 a missing or text component (4 also an unknown model).
[[nodiscard]] std::int32_t kwd_pen(std::int32_t& pen, PenDefinition& definition);

/// One point of a calibration curve: input and output percent.
struct CalibrationPoint {
  float input = 0;
  float output = 0;
};
/// The curve's value at `x` (clamped to 0 to 100): linear between its points and, past the
/// last, toward (100, 100); fewer than two points pass `x` through.
[[nodiscard]] float cal_curve(std::span<const CalibrationPoint> points, float x);

/// Loads the calibration curves of the sections a file holds (the name resolved as a file);
/// 0, or 1 when it cannot be opened, which leaves the curves as they were.
[[nodiscard]] std::int32_t cal_read(std::string_view name);
/// Cyan, magenta, yellow and black (percent) through their curves.
[[nodiscard]] std::array<float, 4> cal_apply(std::array<float, 4> values);
/// Forgets every curve.
void cal_reset();

}  // namespace zor::drawing::plot
