/*
 * Moves the interpreter's settings, syntax, loop state, data block and user files between shared
 * state and two sections, "KSL" and "USER-FILE". The pack functions fill records from the shared
 * state and KSLSN1 and KSLSN2 write them out; KSLRC1 and KSLRC2 only read, and the unpack
 * functions later check the values and put them in place. The store and load helpers form pairs
 * that have to agree on words and fields, while the senders and receivers have to agree on the
 * order of what follows the record.
 */
#include "ksl/handover/state_section.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "ksl/handover/construct_record.h"
#include "ksl/handover/state_layout.h"
#include "ksl/input/data_block.h"
#include "ksl/input/sources.h"
#include "ksl/loop/loop_state.h"
#include "ksl/report/messages.h"
#include "ksl/state/section.h"
#include "ksl/state/user_files.h"
#include "ksl/text/syntax.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/scratch.h"

namespace zor::ksl {
namespace {

namespace at = state_layout;

constexpr std::string_view state_failure = "End of SFILE (KSLRC1)";
constexpr std::string_view user_file_failure = "End of SFILE (KSLRC2)";
// Matches what append_suspension writes, with a real filling two words: 4 for the point, 3 for
// pending, request and directive, 2 zeros, 3 for the status codes, and 2 for the key and its zero
// make 14.
constexpr std::size_t suspension_words = 14;

// Both store_settings and load_settings walk this table, so a plain on/off setting added here
// travels in both directions. Settings that need a range check or a path are handled by name in
// those two functions.
constexpr auto switches = std::to_array<std::pair<at::Word, bool Settings::*>>({
    {at::informing, &Settings::informing},
    {at::timing, &Settings::timing},
    {at::abbreviations, &Settings::abbreviations},
    {at::all_messages_off, &Settings::all_messages_off},
    {at::terminal_is_set, &Settings::terminal_is_set},
    {at::prompt_is_saved, &Settings::prompt_is_saved},
    {at::test, &Settings::test},
    {at::timing_once, &Settings::timing_once},
    {at::file_caching, &Settings::file_caching},
});

// Every unit has one path field of the same width, so the array is filled by count and follows
// user_file_count when that changes.
constexpr auto user_file_widths = [] {
  std::array<std::size_t, user_file_count> widths;
  widths.fill(stored_path_length);
  return widths;
}();

/// The modes of all units, then a word each that is 0 for a closed file, then the line counts.
constexpr RecordLayout user_file_layout{3 * user_file_count, user_file_widths};
constexpr std::size_t first_mode = 1;
// Steps over the modes and the word for each unit that follows them. With four units the modes
// would be words 1 to 4, the middle group 5 to 8 and the line counts 9 to 12, which is 3 * 4.
constexpr std::size_t first_line_count = 2 * user_file_count + 1;

// The order here is the order in the record: string i goes to field 13 + i and its length to word
// 61 + i, so suppression, at index 6, uses field 19 and word 67. Reordering the list changes the
// format. The pointers lead into the argument, which must outlive them.
std::array<std::string*, 10> strings_of(Syntax& syntax) {
  return {&syntax.function.open,   &syntax.function.close,  &syntax.expansion.open,
          &syntax.expansion.close, &syntax.repetition.open, &syntax.repetition.close,
          &syntax.suppression,     &syntax.continuation,    &syntax.separator,
          &syntax.substitution};
}

void store_settings(Record& record, Packer& packer) {
  const Settings& now = settings();
  for (const auto& [word, member] : switches)
    record.set(word, now.*member);
  record.set(at::echo_mode, now.echo);
  record.set(at::display_mode, now.display_mode);
  record.set(at::random_seed, now.random_seed);
  record.set(at::is_modified, changes.state);
  record.set(at::is_watching, now.watch.on);
  record.set(at::watches_commands, now.watch.commands);
  record.set(at::watches_coordinates, now.watch.coordinates);
  record.set_text(at::watch_file, packer.path_field(now.watch.file));
  record.set_text(at::station, packer.path_field(now.station));
}

// Builds a complete Settings value without touching the shared one. Numbers that become
// enumerators go through within first, since a cast alone would accept any received word.
Settings load_settings(const StateSection& section, Unpacker& unpacker) {
  const Record& record = section.record;
  const SectionReader& in = unpacker.check();
  Settings loaded{
      .echo = EchoMode{in.within(record[at::echo_mode], 1, static_cast<int>(EchoMode::brief))},
      .display_mode = PagingMode{in.within(record[at::display_mode], 0,
                                           static_cast<int>(PagingMode::no_paging))},
      .watch = {record[at::is_watching] != 0, record[at::watches_commands] != 0,
                record[at::watches_coordinates] != 0, unpacker.path(record.text(at::watch_file))},
      .station = unpacker.path(record.text(at::station)),
      .last_point = section.last_point,
      .last_point_is_set = section.last_point_is_set,
      .random_seed = record[at::random_seed],
      .tool_menu = record[at::has_tool_menu] != 0 ? record[at::tool_menu] : 0};
  // These members are left out of the initializer above and are filled from the shared table; a
  // nonzero word counts as true.
  for (const auto& [word, member] : switches)
    loaded.*member = record[word] != 0;
  return loaded;
}

void store_syntax(Record& record) {
  // A copy, because strings_of hands out pointers for writing and the loader needs them so.
  Syntax copy = syntax();
  std::size_t index = 0;
  for (const std::string* text : strings_of(copy)) {
    record.set_text(at::first_syntax_string + index, at::first_syntax_length + index, *text);
    ++index;
  }
  // load_syntax does not read this word; it rebuilds the syntax from the ten strings.
  record.set(at::uses_brackets, copy.uses_brackets());
}

Syntax load_syntax(const Record& record, const SectionReader& in) {
  Syntax loaded;
  std::size_t index = 0;
  for (std::string* text : strings_of(loaded)) {
    *text = record.text(at::first_syntax_string + index, at::first_syntax_length + index, in);
    // An empty syntax string is refused, as there would be nothing in the text to recognize it by.
    in.require(!text->empty());
    ++index;
  }
  return loaded;
}

void store_loop_state(Record& record) {
  const LoopState& state = loop_state();
  record.set(at::skips_steps_once, state.skips_steps_once);
  record.set(at::next_is_verbatim, state.next_is_verbatim);
  // The flag tells a pending statement that is empty from no pending statement, as both are stored
  // with an empty text.
  record.set(at::statement_is_pending, state.pending.has_value());
  record.set_text(at::statement, at::statement_length, state.pending.value_or(""));
  if (!state.repetition) return;
  record.set_text(at::repeated_command, at::repeated_command_length, state.repetition->command);
  record.set_text(at::repetition_list, at::repetition_list_length, state.repetition->list);
  // Sent one higher than it is held, so that insertion at 0 travels as 1 and a 0 in this word can
  // mean that there is no repetition.
  record.set(at::repetition_insert_column, state.repetition->insert_at + 1);
  record.set(at::repetition_next_word, state.repetition->next_word);
}

void load_loop_state(const Record& record, const SectionReader& in) {
  LoopState& state = loop_state();
  state.skips_steps_once = record[at::skips_steps_once];
  state.next_is_verbatim = record[at::next_is_verbatim];
  state.pending = record.text(at::statement, at::statement_length, in);
  // The text alone cannot show that nothing was pending, so the flag decides and takes it away
  // again.
  if (record[at::statement_is_pending] == 0) state.pending.reset();
  state.repetition.reset();
  if (record[at::repetition_insert_column] == 0) return;

  Repetition repetition{
      .command = record.text(at::repeated_command, at::repeated_command_length, in),
      .list = record.text(at::repetition_list, at::repetition_list_length, in)};
  // Undoes the shift made by store_loop_state. For a command of 10 characters the word may be 1 to
  // 11, giving 0 to 10, where 10 inserts behind the last character.
  repetition.insert_at =
      in.within(record[at::repetition_insert_column], 1, record[at::repeated_command_length] + 1) -
      1;
  repetition.next_word =
      in.within(record[at::repetition_next_word], 0, record[at::repetition_list_length]);
  // Put in place only here, after both positions have been checked against the lengths of their
  // texts.
  state.repetition = std::move(repetition);
}

void store_data_block(Record& record, Packer& packer) {
  // The record carries the depth, the command and the path but none of the block's lines, so the
  // flush has to come first.
  flush_data_block();
  record.set(at::data_depth, data_block().depth);
  record.set_text(at::data_command, data_block().command);
  record.set_text(at::data_file, packer.path_field(data_block().path));
}

void load_data_block(const Record& record, Unpacker& unpacker) {
  DataBlock& block = data_block();
  const std::string path = unpacker.path(record.text(at::data_file));
  // The program that made the file stays its owner.
  if (path != block.path) block = {.path = path};
  // Set for a known path as well as a new one, since the depth and the command may have changed
  // while the file stayed the same. With a new path, the block's other members have just gone back
  // to their defaults.
  block.depth = unpacker.check().within(record[at::data_depth], 0, largest_count);
  block.command = record.text(at::data_command);
}

/// A directive is resumed by the program that suspended it, so the receiver passes over this.
void append_suspension(SectionWriter& out) {
  const Fault& fault = loop_state().fault;
  out.real(fault.point.x);
  out.real(fault.point.y);
  out.word(fault.is_pending());
  out.word(fault.request);
  out.word(fault.directive);
  // These zeros hold two places; dropping them would leave the receiver two words short of its 14.
  out.words(std::array{0, 0});
  out.word(fault.status);
  out.word(fault.system);
  out.word(fault.device);
  out.words(std::array{fault.point.key, 0});
}

}  // namespace

StateSection pack_state(Packer& packer) {
  Record record(at::record);
  store_settings(record, packer);
  store_syntax(record);
  store_loop_state(record);
  store_data_block(record, packer);
  const Source& current = source();
  store_innermost(current.constructs, record, packer);
  record.set_text(at::arguments, at::arguments_length, current.arguments);
  record.set(at::before_first_directive, current.before_first_directive);
  record.set(at::is_tool, current.is_tool);
  // The last point travels beside the record as reals and not in one of its words.
  return {std::move(record), settings().last_point, settings().last_point_is_set};
}

// Puts settings, syntax, loop state and data block in place, but returns what belongs to the
// current source, which is left for the caller to set.
SourceTop unpack_state(const StateSection& section, Unpacker& unpacker) {
  // Comes before the first check, so that a bad value is reported under this section's name.
  unpacker.blame(state_failure);
  const Record& record = section.record;
  const SectionReader& in = unpacker.check();
  // The right side of an assignment is evaluated first, so load_settings has been through its
  // checks before change_settings is called.
  change_settings() = load_settings(section, unpacker);
  set_syntax(load_syntax(record, in));
  load_loop_state(record, in);
  load_data_block(record, unpacker);
  return {load_innermost(record, unpacker), record.text(at::arguments, at::arguments_length, in),
          record[at::before_first_directive] != 0, record[at::is_tool] != 0};
}

void KSLSN1(const std::optional<StateSection>& section) {
  SectionWriter out;
  // The header is written even without a section, and its flag tells KSLRC1 whether a body
  // follows.
  open_section(out, "KSL", section.has_value());
  if (section) {
    section->record.append_to(out);
    out.real(section->last_point.x);
    out.real(section->last_point.y);
    out.word(section->last_point_is_set);
    out.word(section->last_point.key);
    append_suspension(out);
  }
  out.send();
}

std::optional<StateSection> KSLRC1() {
  const SectionReader in(state_failure);
  if (!section_follows(in, "KSL")) return std::nullopt;
  // A braced list is evaluated from left to right, which makes these reads follow the order of the
  // writes in KSLSN1. Parentheses would not promise that.
  StateSection section{Record::receive(at::record, in), {in.real(), in.real()}, in.flag()};
  // The key was written after the flag, so it cannot be read together with the coordinates.
  section.last_point.key = in.word();
  std::array<std::int32_t, suspension_words> suspension;
  // Read only to move past the words, so that the next section starts in the right place.
  in.words(suspension);
  return section;
}

Record pack_user_files(Packer& packer) {
  Record record(user_file_layout);
  for (std::size_t index = 0; index < user_file_count; ++index) {
    const UserFile& unit = user_files()[index];
    record.set(first_mode + index, unit.mode);
    record.set(first_line_count + index, unit.lines);
    record.set_text(index, packer.path_field(unit.name));
  }
  return record;
}

void unpack_user_files(const Record& record, Unpacker& unpacker) {
  unpacker.blame(user_file_failure);
  const SectionReader& in = unpacker.check();
  for (std::size_t index = 0; index < user_file_count; ++index) {
    // The initializer follows the member order of UserFile: mode, line count, name. Mode and count
    // are range-checked before the unit is replaced.
    user_files()[index] = {
        UnitMode{in.within(record[first_mode + index], 0, static_cast<int>(UnitMode::append))},
        in.within(record[first_line_count + index], 0, largest_count),
        unpacker.path(record.text(index))};
  }
}

void KSLSN2(const std::optional<Record>& record) {
  SectionWriter out;
  open_section(out, "USER-FILE", record.has_value());
  // The record is the whole body of this section, so KSLRC2 can hand back what it receives
  // unchanged.
  if (record) record->append_to(out);
  out.send();
}

std::optional<Record> KSLRC2() {
  const SectionReader in(user_file_failure);
  if (!section_follows(in, "USER-FILE")) return std::nullopt;
  return Record::receive(user_file_layout, in);
}

}  // namespace zor::ksl
