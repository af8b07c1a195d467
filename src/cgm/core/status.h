// The statuses of the CGM interpreter: every operation answers 0 or one of the negative codes
// below, each with a fixed text and a grade that decides whether interpretation goes on. Codes
// -1000 to -2000 belong to the workstation, which may give them texts and grades of its own.
//
//   if (grade_of(status) >= 2) stop the picture;
//   message = status_text(status);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zor::cgm {

enum class Status : std::int32_t {
  ok = 0,
  invalid_opcode = -2,
  premature_end_metafile = -3,
  bad_version = -4,
  records_too_large = -6,
  read_error = -7,
  colour_table_full = -8,
  bad_aspect_source = -9,
  no_string = -12,
  bad_clear_text_character = -13,
  bad_enumeration = -16,
  escape_without_terminator = -18,
  unknown_substitution = -19,
  buffer_overflow = -21,
  end_while_seeking = -22,
  degenerate_primitive = -23,
  premature_end_of_file = -24,
  bad_floating_point = -25,
  partitioned_defaults = -26,
  no_workstation = -26,  // shares the code and text of the partitioned defaults replacement
  illegal_in_defaults = -27,
  out_of_memory = -28,
  bad_vdc_extent = -29,
  open_failed = -30,
  close_failed = -31,
  encoding_not_supported = -32,
  encoding_not_recognised = -33,
  illegal_in_state = -34,
  insufficient_data = -35,
  string_too_long = -36,
  extra_data = -37,
  bad_options = -38,
  graphics_system = -40,
  no_primitives = -41,
  underflow = -42,
  no_pictures = -43,
  bad_font_configuration = -44,
  illegal_data = -51,
  picture_aborted = -52,
  graphics_start_failed = -53,
  translator_aborted = -58,
  font_configuration_missing = -59,
  seek_failed = -60,
  silent_warning = -61,
  font_configuration_syntax = -63,
  font_files_missing = -64,
  font_file_damaged = -65,
  not_in_this_version = -66,
  not_supported = -67,
};

/// The grades: 0 success, 1 warning (interpretation goes on), 2 and 3 errors (the element loop
/// and the picture loop stop), 4 fatal (the metafile is given up).
inline constexpr int warning_grade = 1;
inline constexpr int error_grade = 2;
inline constexpr int fatal_grade = 4;

/// True for the codes that belong to the workstation.
[[nodiscard]] constexpr bool is_workstation_status(Status status) {
  const auto code = static_cast<std::int32_t>(status);
  return code <= -1000 && code >= -2000;
}

/// The grade of a code of the interpreter's own table; every code not tabled, positive codes
/// included, has grade 3. Workstation codes are graded by the context (`cgx_status_grade`).
[[nodiscard]] int table_grade(Status status);

/// The fixed text of a tabled code, ending in a line break; nothing for a code outside the table.
/// -35 and -41 are silenced and have the empty text.
[[nodiscard]] std::optional<std::string_view> table_text(Status status);

}  // namespace zor::cgm
