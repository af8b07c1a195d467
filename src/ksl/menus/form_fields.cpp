/*
 * Gives field slots their defaults, keeps a field's options as bits of one word, and searches for
 * the next field that takes input. FLDCLR leaves marks that later code tests, among them a width
 * and a flag word of -99. FLDFLG takes such a flag word as empty and replaces it, while FLDQFL
 * refuses it, so the word has to be set up before a flag is asked for.
 */
#include "ksl/menus/form_fields.h"

#include <algorithm>

#include "ksl/report/messages.h"
#include "platform/vkbase/messages.h"

namespace zor::ksl {
namespace {

constexpr int most_flag = 19;
constexpr int unset = -99;
constexpr std::int32_t default_size = 1024;

// Only display and text fields are passed over; a slot that is merely referenced or free counts as
// taking input.
bool takes_input(FormBlock& form, int field) {
  const std::int32_t kind = form.at(FieldWord::kind, field);
  return kind != field_kind::display && kind != field_kind::text;
}

}  // namespace

void FLDCLR(FormBlock& form, FormPart part, int first, int last) {
  if (part == FormPart::whole_form) {
    for (const FormWord word : {FormWord::field_count, FormWord::choice_count, FormWord::lines,
                                FormWord::width, FormWord::form_init, FormWord::sets_at_once}) {
      form.form(word) = 0;
    }
    form.set_message_variable("");
    form.form(FormWord::start_field) = unset;
    form.form(FormWord::next_field) = unset;
    std::ranges::fill(form.menu_bar(), 0);
    namespace pd = pulldown_block;
    const auto bar = form.menu_bar();
    std::ranges::fill(bar.subspan(pd::header_enabled - pd::header_label, pd::most_headers), 1);
    std::ranges::fill(bar.subspan(pd::choice_enabled - pd::header_label, pd::most_choices), 1);
  }
  for (int field = first; field <= last; ++field) {
    for (const FieldName name :
         {FieldName::name, FieldName::variable, FieldName::second_variable, FieldName::next_name}) {
      form.set_name(name, field, "");
    }
    for (const FieldReal real : {FieldReal::low, FieldReal::high, FieldReal::step})
      form.set_real(real, field, 0);
    // Handles are zeroed with the rest, so the caller must have released or moved them.
    for (int word = static_cast<int>(FieldWord::text);
         word <= static_cast<int>(FieldWord::is_enabled); ++word) {
      form.at(static_cast<FieldWord>(word), field) = 0;
    }
    form.at(FieldWord::kind, field) = field_kind::free_slot;
    // A width still at this value when the file ends tells the reader that the field was never
    // defined.
    form.at(FieldWord::width, field) = unset;
    form.at(FieldWord::flags, field) = flags_unset;
    form.at(FieldWord::size, field) = default_size;
    form.at(FieldWord::rows, field) = 1;
    form.at(FieldWord::is_enabled, field) = 1;
  }
}

void FLDFLG(int flag, bool on, std::int32_t& flags) {
  if (flag == 0) {
    flags = 0;
    return;
  }
  if (flag < 1 || flag > most_flag) FATAL("Invalid OPTFLG (FLDFLG)");
  const auto bit = static_cast<std::uint32_t>(1) << (flag - 1);
  // The bits of -99 are no flags: the first flag set on such a word starts from 0, so flag 11
  // gives 1024.
  auto word = static_cast<std::uint32_t>(flags == flags_unset ? 0 : flags);
  word = on ? word | bit : word & ~bit;
  flags = static_cast<std::int32_t>(word);
}

bool FLDQFL(int flag, std::int32_t flags) {
  if (flags == flags_unset) FATAL("Uninitialized OPTION(FLDQFL)");
  if (flag < 1 || flag > most_flag) FATAL("Invalid OPTFLG (FLDQFL)");
  // In a word of 1026, flags 2 and 11 are set: 1026 >> 10 is 1, while flag 3 gives 256, whose
  // lowest bit is 0.
  return (static_cast<std::uint32_t>(flags) >> (flag - 1) & 1U) != 0;
}

int FLDNXT(FormBlock& form, int from, int direction) {
  if (direction != 1 && direction != -1) FATAL("Invalid DIRECT (FLDNXT)");
  const int fields = form.form(FormWord::field_count);
  trace(Module::menus, "fldnxt - search from (%1%) %2%", from,
        from > 0 ? form.name(FieldName::name, from) : " ");
  // Forwards the search passes the end once, and from field 0 not at all; backwards it passes the
  // start once, so that from field 0 it goes on at the last field. Passing an end a second time
  // gives field 1, as does a form where no field takes input.
  bool has_passed_end = from == 0;
  bool has_passed_start = false;
  int n = from;
  // With five fields of which 2 and 4 take input, a forward search from 4 passes 5 and the end,
  // goes on from 0 and gives 2. The step count bounds the loop in any case.
  for (int steps = 0; steps <= 2 * fields + 2; ++steps) {
    n += direction;
    if (n > fields) {
      if (has_passed_end) {
        n = 1;
        break;
      }
      has_passed_end = true;
      n = 0;
      continue;
    }
    if (n <= 0) {
      if (has_passed_start) {
        n = 1;
        break;
      }
      has_passed_start = true;
      n = fields + 1;
      continue;
    }
    if (takes_input(form, n)) break;
  }
  if (n < 1 || n > std::max(fields, 1)) n = 1;
  trace(Module::menus, "fldnxt - next field is (%1%) %2%", n, form.name(FieldName::name, n));
  return n;
}

}  // namespace zor::ksl
