/*
 * Maps a status code to its grade and its fixed text through one constant table, searched from
 * front to back. `table_grade` and `table_text` both go through `find_row`, so a row added to the
 * table serves both at once. They differ when no row is found: one falls back to grade 3, the
 * other answers that there is no text. The silent warning has no row and is graded ahead of the
 * search. The table is constexpr and neither function keeps state, so calls may come in any order.
 */
#include "cgm/core/status.h"

#include <algorithm>
#include <array>

namespace zor::cgm {
namespace {

// The search stops at the first match, so a second row with the same number would have no effect.
// `no_workstation` and `partitioned_defaults` are both -26 and therefore share one row, with grade
// 3.
struct StatusRow {
  Status status;
  int grade;
  // A view of a string literal, which lives as long as the program, so the views that `table_text`
  // gives out stay valid after the call.
  std::string_view text;
};

// -35 and -41 are silenced: they grade as warnings but say nothing.
constexpr std::array status_rows{
    StatusRow{Status::ok, 0, "cgmtrn: No error.\n"},
    StatusRow{Status::invalid_opcode, 3, "Error in CGM: Invalid opcode encountered.\n"},
    StatusRow{Status::premature_end_metafile, 3, "Error in CGM: Premature END METAFILE.\n"},
    StatusRow{Status::bad_version, 3, "Error in CGM: Incorrect metafile version.\n"},
    StatusRow{Status::records_too_large, 3, "Interpreter limit exceeded: CGM records too large.\n"},
    StatusRow{Status::read_error, 3, "Error in CGM: Error reading a CGM record.\n"},
    StatusRow{Status::colour_table_full, 1,
              "Interpreter limit exceeded: Color look-up table is full.\n"},
    StatusRow{Status::bad_aspect_source, 3,
              "Error in CGM: Aspect source flag type out of range.\n"},
    StatusRow{Status::no_string, 1, "Error in CGM: No string found where required.\n"},
    StatusRow{Status::bad_clear_text_character, 3,
              "Error in CGM: Invalid character in a clear text metafile.\n"},
    StatusRow{Status::bad_enumeration, 3, "Error in CGM: Invalid enumerative name.\n"},
    StatusRow{Status::escape_without_terminator, 3,
              "Error in CGM: ESC without ST in substitution string.\n"},
    StatusRow{Status::unknown_substitution, 3, "Error in CGM: Unknown substitution code.\n"},
    StatusRow{Status::buffer_overflow, 1, "Interpreter limit exceeded: Data buffer overflow.\n"},
    StatusRow{Status::end_while_seeking, 3,
              "Operator Error: End of metafile reached while seeking picture.\n"},
    StatusRow{Status::degenerate_primitive, 1,
              "Error in CGM: Geometric degeneracy in primitive.\n"},
    StatusRow{Status::premature_end_of_file, 3, "Error in CGM: Premature end of file.\n"},
    StatusRow{Status::bad_floating_point, 1, "Error in CGM: Invalid floating point operand.\n"},
    StatusRow{Status::partitioned_defaults, 3,
              "Interpreter limit: partitioning of MDR not supported.\n"},
    StatusRow{Status::illegal_in_defaults, 1, "Error in CGM: illegal element in MDR.\n"},
    StatusRow{Status::out_of_memory, 3, "Interpreter limit exceeded: Out of dynamic memory.\n"},
    StatusRow{Status::bad_vdc_extent, 3, "Error in CGM: Invalid VDC extent.\n"},
    StatusRow{Status::open_failed, 3, "System Error: error opening CGM.\n"},
    StatusRow{Status::close_failed, 4, "System Error: error closing CGM.\n"},
    StatusRow{Status::encoding_not_supported, 3, "Operator Error: this encoding not supported.\n"},
    StatusRow{Status::encoding_not_recognised, 3, "Error in CGM: encoding not recognized.\n"},
    StatusRow{Status::illegal_in_state, 1,
              "Error in CGM: Element illegal in current metafile state.\n"},
    StatusRow{Status::insufficient_data, 1, ""},
    StatusRow{Status::string_too_long, 1,
              "Error in CGM: Binary string length too int for element.\n"},
    StatusRow{Status::extra_data, 1, "Warning: Extra data in element beyond standard operands.\n"},
    StatusRow{Status::bad_options, 3, "System error: Invalid options to cgx_sop\n"},
    StatusRow{Status::graphics_system, 3, "System error: Error in Graphics System\n"},
    StatusRow{Status::no_primitives, 1, ""},
    StatusRow{Status::underflow, 1, "Warning: Floating Point Underflow\n"},
    StatusRow{Status::no_pictures, 3, "Warning: Metafile contains no pictures\n"},
    StatusRow{Status::bad_font_configuration, 3, "Operator Error: Invalid Font File\n"},
    StatusRow{Status::illegal_data, 1, "Error in CGM: illegal data for element\n"},
    StatusRow{Status::picture_aborted, 2, "Operator aborted picture\n"},
    StatusRow{Status::graphics_start_failed, 4, "Error: error initializing graphics system\n"},
    StatusRow{Status::translator_aborted, 4, "Operator aborted translator\n"},
    StatusRow{Status::font_configuration_missing, 3,
              "Error: Unable to open font name configuration file\n"},
    StatusRow{Status::seek_failed, 3, "Error: Seek error\n"},
    StatusRow{Status::font_configuration_syntax, 3,
              "Syntax error in font configuration file %s at line %d\n"},
    StatusRow{Status::font_files_missing, 3, "Unable to open font files\n"},
    StatusRow{Status::font_file_damaged, 3, "Error reading font file\n"},
    StatusRow{Status::not_in_this_version, 1,
              "Error in Metafile: This element not allowed in this metafile version\n"},
    StatusRow{Status::not_supported, 1,
              "Interpretor Limitation: This element not currently supported\n"},
};

// Answers a pointer into the constant table, valid for the whole run, or null for a code without a
// row; both callers test for null before they read the row.
const StatusRow* find_row(Status status) {
  const auto row = std::ranges::find(status_rows, status, &StatusRow::status);
  // The end iterator must not be dereferenced, so a miss becomes null before `&*row` is formed.
  return row == status_rows.end() ? nullptr : &*row;
}

}  // namespace

int table_grade(Status status) {
  // Without this line -61 would miss the table and get grade 3, which stops interpretation,
  // instead of 1.
  if (status == Status::silent_warning) return 1;  // a warning without a text of its own
  const auto* row = find_row(status);
  // An unknown code counts as an error: -5 has no row and gives 3, while -21 finds its row and
  // gives 1.
  return row ? row->grade : 3;
}

std::optional<std::string_view> table_text(Status status) {
  const auto* row = find_row(status);
  // No text is kept apart from an empty text: -61 has no row and gives nullopt, while -35 has one
  // and gives an optional that holds an empty view.
  if (!row) return std::nullopt;
  return row->text;
}

}  // namespace zor::cgm
