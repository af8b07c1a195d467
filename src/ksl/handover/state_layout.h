// Where everything is in the state record, the section that carries the interpreter's settings.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "ksl/handover/parcel.h"

namespace zor::ksl::state_layout {

// Words count from 1, so random_seed at 74 is the last of the 74 that the layout declares. Sender
// and receiver both find a value by its number alone, so a number changed at one end only would
// make the other read the wrong word.
enum Word : std::size_t {
  construct_type = 1,
  statement_is_done = 2,
  is_in_routine = 3,
  if_just_opened = 4,
  else_just_opened = 5,
  if_is_done = 6,
  if_is_false = 7,
  select_just_opened = 8,
  select_value = 9,
  select_just_tested = 10,
  select_is_running = 11,
  select_is_matched = 12,
  before_first_directive = 13,
  arguments_length = 14,
  data_depth = 15,
  loop_value = 17,
  loop_limit = 19,
  loop_step = 21,
  loop_type = 23,
  loop_is_while = 24,
  loop_is_until = 25,
  loop_condition_length = 26,
  loop_operand_length = 27,
  statement_length = 28,
  repeated_command_length = 29,
  repetition_list_length = 30,
  repetition_insert_column = 31,
  repetition_next_word = 32,
  return_position = 36,
  is_tool = 37,
  has_tool_menu = 38,
  tool_menu = 39,
  echo_mode = 40,
  is_watching = 41,
  informing = 42,
  timing = 43,
  abbreviations = 44,
  skips_steps_once = 45,
  all_messages_off = 46,
  display_mode = 47,
  terminal_is_set = 48,
  is_modified = 49,
  routine_is_handler = 50,
  prompt_is_saved = 51,
  test = 52,
  statement_is_pending = 53,
  next_is_verbatim = 54,
  timing_once = 55,
  uses_brackets = 57,
  loop_next_element = 59,
  // The first of ten lengths in a row, one for each syntax string. They fill words 61 to 70, so
  // file_caching follows at 71.
  first_syntax_length = 61,
  file_caching = 71,
  watches_coordinates = 72,
  watches_commands = 73,
  random_seed = 74,
};

enum Field : std::size_t {
  statement,
  repeated_command,
  repetition_list,
  token,
  watch_file,
  deferred_text,
  arguments,
  data_command,
  data_file,
  loop_index,
  loop_condition,
  loop_operand,
  station,
  // Fields count from 0, which makes this 13; the ten syntax strings take 13 to 22.
  first_syntax_string,
};

// Widths in the order of Field: loop_index, for instance, is field 9 and 32 wide. The ten 16s at
// the end belong to the syntax strings.
inline constexpr std::array<std::size_t, 23> field_widths{
    1024, 1024, 1024, 1024, 128, 1024, 1024, 128, 128, 32, 1024, 1024,
    128,  16,   16,   16,   16,  16,   16,   16,  16,  16, 16};

inline constexpr RecordLayout record{74, field_widths};

}  // namespace zor::ksl::state_layout
