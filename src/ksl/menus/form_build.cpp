/*
 * Rewrites a form in its working block so that one display class can show it. FMRBLD picks one of
 * two passes of Builder, which walk the fields in number order, change their kinds and flags or
 * replace one field by several, and then works out the form's width and lines. New slots are
 * opened by FLDINS, which leaves the field count to its caller, and copies are made by FLDDUP,
 * which gives them texts of their own. FMREND must have turned the start and next field into
 * numbers first, since insertions shift them.
 */
#include "ksl/menus/form_build.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ksl/menus/form_fields.h"
#include "ksl/menus/form_reader.h"
#include "ksl/state/string_pool.h"
#include "platform/vkbase/numbers.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

namespace flag = field_flag;

constexpr int most_fields = static_cast<int>(form_block::most_fields);
// Shifts are kept for columns 1 to 128; a field further right uses the shift of column 128.
constexpr int spread_columns = 128;
constexpr int box_width = 5;
constexpr int bar_offset = 6;

constexpr std::array names{FieldName::name, FieldName::variable, FieldName::second_variable,
                           FieldName::next_name};
constexpr std::array reals{FieldReal::low, FieldReal::high, FieldReal::step};
// The words up to here are string handles, so the loops that release or copy texts run from 0 to
// this one and depend on the order of the enum.
constexpr auto last_handle = FieldWord::list_source;
// The enabled flag comes after this word and so stays with its slot when a field moves.
constexpr auto last_moved = FieldWord::rows;

std::int32_t new_text(std::string_view text) { return static_cast<std::int32_t>(strnew(text)); }

void release(std::int32_t& word) {
  const auto handle = static_cast<StringHandle>(std::exchange(word, 0));
  if (handle != StringHandle::none && is_allocated(handle)) strrel(handle);
}

std::int32_t copy_text(std::int32_t handle) {
  return handle > 0 ? new_text(FormBlock::text(handle)) : 0;
}

/// Moves every value of field `from` but its enabled flag to `to`.
void move_field(FormBlock& form, int from, int to) {
  for (const FieldName name : names)
    form.set_name(name, to, form.name(name, from));
  for (const FieldReal real : reals)
    form.set_real(real, to, form.real(real, from));
  // Handles are copied as numbers, so both slots name the same texts until the caller clears
  // `from` or, as FLDDUP does, copies the texts.
  for (int word = 0; word <= static_cast<int>(last_moved); ++word)
    form.at(FieldWord{word}, to) = form.at(FieldWord{word}, from);
}

class Builder {
 public:
  explicit Builder(FormBlock& form) : form_(form) {}

  // spell_slider and spell_choices take the field number by reference and leave it on the last
  // field they dealt with, so this loop goes on behind the fields they added.
  int line_terminal() {
    for (int p = 1; p <= fields(); ++p) {
      int code = 0;
      switch (kind(p)) {
        case field_kind::input:
          set(p, flag::type_in);
          set(p, flag::scroll, false);
          break;
        case field_kind::display:
          if (form_.at(FieldWord::value_type, p) != 0) {
            form_.at(FieldWord::value_type, p) = 0;
            set(p, flag::symbol, false);
            release(form_.at(FieldWord::icon, p));
            release(form_.at(FieldWord::list_source, p));
          }
          break;
        case field_kind::button:
        case field_kind::set_button:
          set(p, flag::icon, false);
          release(form_.at(FieldWord::icon, p));
          break;
        case field_kind::slider: code = spell_slider(p); break;
        case field_kind::choice_row: code = spell_choices(p); break;
        default: break;
      }
      if (code != 0) return code;
    }
    spread_columns_of_rows();
    return 0;
  }

  int windowed() {
    for (int p = 1; p <= fields(); ++p) {
      int code = 0;
      if (kind(p) == field_kind::input && has(p, flag::type_in) && has(p, flag::scroll)) {
        code = list_below(p);
      } else if (kind(p) == field_kind::slider) {
        code = box_and_bar(p);
        // The bar at p + 1 is still of kind slider, so it is stepped over; otherwise it would be
        // split again.
        ++p;
      }
      if (code != 0) return code;
    }
    return 0;
  }

  // Takes the rightmost edge of the fields as the width. For windows a list may also reach below
  // the last line: one on row 11 with 8 rows ends on row 18, so a form of 12 lines grows to 18.
  // The line count never shrinks here.
  void set_extent(bool is_windowed) {
    std::int32_t width = 0;
    for (int n = 1; n <= fields(); ++n) {
      width = std::max(width, column(n) + form_.at(FieldWord::width, n) - 1);
      if (is_windowed) {
        std::int32_t& lines = form_.form(FormWord::lines);
        lines = std::max(lines, form_.at(FieldWord::row, n) + form_.at(FieldWord::rows, n) - 1);
      }
    }
    form_.form(FormWord::width) = width;
  }

 private:
  int& fields() { return form_.form(FormWord::field_count); }
  std::int32_t kind(int n) { return form_.at(FieldWord::kind, n); }
  std::int32_t& column(int n) { return form_.at(FieldWord::column, n); }
  std::int32_t& width(int n) { return form_.at(FieldWord::width, n); }
  std::int32_t& flags(int n) { return form_.at(FieldWord::flags, n); }
  bool has(int n, int f) { return FLDQFL(f, flags(n)); }
  void set(int n, int f, bool on = true) { FLDFLG(f, on, flags(n)); }

  // Fills a slot that FLDINS has just cleared, as the text word is overwritten and not released.
  // The follows flag ties the text to the field before it when columns are spread.
  void make_text(int n, std::string_view text, std::int32_t row, std::int32_t at,
                 std::int32_t text_width) {
    form_.at(FieldWord::kind, n) = field_kind::text;
    form_.at(FieldWord::text, n) = new_text(text);
    form_.at(FieldWord::row, n) = row;
    column(n) = at;
    width(n) = text_width;
    flags(n) = 0;
    set(n, flag::follows);
  }

  /// A slider as a value box, its low limit, a bar and its high limit.
  int spell_slider(int& p) {
    if (fields() + 3 > most_fields) return FMRERR(9015, most_fields, form_file_lines());
    const std::string name = form_.name(FieldName::name, p);
    FLDINS(form_, p, 3);
    fields() += 3;
    // The copy at p + 2 is the bar. It is made before p is changed, so it keeps the slider's name,
    // limits and flags while p becomes the value box.
    FLDDUP(form_, p, p + 2);
    // The limits are shown as whole numbers, as wide as a double's whole part can be.
    const std::string low = CHRNUM(std::trunc(form_.real(FieldReal::low, p)), 0);
    const std::string high = CHRNUM(std::trunc(form_.real(FieldReal::high, p)), 0);
    const auto widest = static_cast<std::int32_t>(std::max(low.size(), high.size()));
    const std::int32_t declared = width(p);
    const std::int32_t row = form_.at(FieldWord::row, p);

    const bool is_typed = has(p, flag::type_in);
    flags(p) = 0;
    form_.at(FieldWord::kind, p) = is_typed ? field_kind::input : field_kind::display;
    if (is_typed) {
      set(p, flag::range);
      set(p, flag::slider_box);
    }
    width(p) = widest;
    release(form_.at(FieldWord::text, p));
    form_.at(FieldWord::text, p) = new_text("");
    form_.set_name(FieldName::name, p, "");

    const auto low_width = static_cast<std::int32_t>(low.size()) + 3;
    const auto high_width = static_cast<std::int32_t>(high.size()) + 3;
    // With limits shown as 0 and 100 and a declared width of 40 from column 10, the box takes 3
    // columns, the low text starts at 13 with width 4, the high text at 44 with width 6, and the
    // bar is left 44 - 13 - 4 = 27.
    make_text(p + 1, "(" + low + ")", row, column(p) + width(p), low_width);
    make_text(p + 3, "(" + high + ")", row, column(p) + declared - high_width, high_width);

    column(p + 2) = column(p) + width(p);
    width(p + 2) = column(p + 3) - column(p + 1) - width(p + 1);
    set(p + 2, flag::follows);
    if (width(p + 2) < 1) return FMRERR(9035, name, form_file_lines());
    p += 3;
    return 0;
  }

  /// A choice row as one set-button a choice; a row without choices is dropped.
  int spell_choices(int& p) {
    const int count = form_.at(FieldWord::choice_count, p);
    if (count == 0) {
      drop_field(p);
      // The field behind moves into slot p, so p steps back for the loop to meet it.
      --p;
      return 0;
    }
    if (fields() + count > most_fields) return FMRERR(9015, most_fields, form_file_lines());
    const int first = form_.at(FieldWord::first_choice, p);
    const bool has_initial = has(p, flag::initial);
    // Read before the word is released, because take_choice later puts the first choice's own
    // value there.
    const std::string initial = FormBlock::text(form_.at(FieldWord::initial, p));
    release(form_.at(FieldWord::initial, p));
    release(form_.at(FieldWord::text, p));
    FLDINS(form_, p, count - 1);
    fields() += count - 1;
    std::int32_t shared = 0;
    for (const int f : {flag::help, flag::query, flag::returns, flag::keep})
      if (has(p, f)) FLDFLG(f, true, shared);
    // Without an initial value the first button is marked; with one, the first button of equal
    // value, or none.
    int marked = has_initial ? 0 : p;
    for (int j = 0; j < count; ++j) {
      const int b = p + j;
      if (j > 0) copy_button_field(p, b);
      take_choice(b, first + j);
      if (has_initial && marked == 0 &&
          FormBlock::text(form_.at(FieldWord::initial, b)) == initial) {
        marked = b;
      }
    }
    // The flags are written in a second pass because copy_button_field tests the row's own flags
    // at p for each further button.
    for (int j = 0; j < count; ++j) {
      flags(p + j) = shared;
      if (j > 0) set(p + j, flag::follows);
      if (p + j == marked) set(p + j, flag::initial);
    }
    p += count - 1;
    make_room_after(p);
    return 0;
  }

  /// A further button of choice row `p` at `b`: the row's names, help, query and return, placed
  /// after the button before it.
  void copy_button_field(int p, int b) {
    for (const FieldName name : {FieldName::name, FieldName::variable, FieldName::next_name})
      form_.set_name(name, b, form_.name(name, p));
    form_.at(FieldWord::row, b) = form_.at(FieldWord::row, p);
    // Needs the width that take_choice gave the button before: labels of 3, 2 and 5 from column 10
    // stand at 10, 14 and 17.
    column(b) = column(b - 1) + width(b - 1) + 1;
    for (const auto& [word, f] : {std::pair{FieldWord::help, flag::help},
                                  {FieldWord::query, flag::query},
                                  {FieldWord::returns, flag::returns}}) {
      if (has(p, f)) form_.at(word, b) = copy_text(form_.at(word, p));
    }
  }

  /// Field `b` becomes the set-button of choice `entry`, taking its label and value.
  void take_choice(int b, int entry) {
    form_.at(FieldWord::kind, b) = field_kind::set_button;
    // The entry's handles move to the field and leave 0 behind, so each text keeps a single owner.
    form_.at(FieldWord::text, b) = std::exchange(form_.choice(ChoiceWord::label, entry), 0);
    width(b) = form_.choice(ChoiceWord::length, entry);
    form_.at(FieldWord::initial, b) = std::exchange(form_.choice(ChoiceWord::value, entry), 0);
  }

  /// Moves the fields after `last` on its row right until none overlaps it.
  void make_room_after(int last) {
    const int next = last + 1;
    if (next <= fields() && form_.at(FieldWord::row, next) == form_.at(FieldWord::row, last)) {
      // Only the overlap is made up: with the last button at 20, six wide, and the next field at
      // 22, the shift is 4, to 26. The blank between them comes from the later spreading.
      const std::int32_t shortfall = column(last) + width(last) - column(next);
      for (int n = next; shortfall > 0 && n <= fields(); ++n)
        if (form_.at(FieldWord::row, n) == form_.at(FieldWord::row, last)) column(n) += shortfall;
    }
  }

  void drop_field(int p) {
    for (int word = 0; word <= static_cast<int>(last_handle); ++word)
      release(form_.at(FieldWord{word}, p));
    for (int n = p; n < fields(); ++n)
      move_field(form_, n + 1, n);
    // The last slot's texts were released or now belong to the slot below, so clearing it without
    // a release loses nothing.
    FLDCLR(form_, FormPart::fields_only, fields(), fields());
    --fields();
    for (const FormWord mode : {FormWord::start_field, FormWord::next_field}) {
      std::int32_t& field = form_.form(mode);
      if (field > p) --field;
    }
  }

  /// Spreads the columns of every row so that no field overlaps the one before it; a shift at a
  /// column moves every field at or right of it, on every row.
  void spread_columns_of_rows() {
    // Element c first holds the largest shift that a row wants at column c and, after the running
    // sum, the whole shift for fields at c. A field at 10, 12 wide, needs the next one at 23; if
    // that stands at 20, 3 is entered at 20. If another row enters 2 at 30, fields from 30 on move
    // by 5.
    std::array<std::int32_t, spread_columns + 1> wanted{};
    const auto slot = [](std::int32_t at) { return std::clamp(at, 1, spread_columns); };
    for (int row = 1; row <= form_.form(FormWord::lines); ++row) {
      struct Entry {
        std::int32_t column;
        std::int32_t width;
      };
      std::vector<Entry> entries;
      for (int n = 1; n <= fields(); ++n) {
        if (form_.at(FieldWord::row, n) != row) continue;
        if (has(n, flag::follows) && !entries.empty()) {
          entries.back().width += width(n) + 1;
        } else {
          entries.push_back({column(n), width(n)});
        }
      }
      for (std::size_t e = 1; e < entries.size(); ++e) {
        const std::int32_t needed = entries[e - 1].column + entries[e - 1].width + 1;
        if (entries[e].column < needed) {
          std::int32_t& at = wanted[static_cast<std::size_t>(slot(entries[e].column))];
          at = std::max(at, needed - entries[e].column);
        }
      }
    }
    for (std::size_t c = 2; c < wanted.size(); ++c)
      wanted[c] += wanted[c - 1];
    // Ascending order matters: a following field is placed from the final column of the one before
    // it.
    for (int n = 1; n <= fields(); ++n) {
      if (has(n, flag::follows) && n > 1) {
        column(n) = column(n - 1) + width(n - 1) + 1;
      } else {
        column(n) += wanted[static_cast<std::size_t>(slot(column(n)))];
      }
    }
  }

  /// A typed and listed input field as an input line and, one row lower, its list.
  int list_below(int p) {
    if (fields() >= most_fields - 1) return FMRERR(9016, most_fields);
    const std::int32_t row = form_.at(FieldWord::row, p);
    int gap = 0;
    // Looks for the first later field on another row that starts at or right of this column; the
    // list is numbered just before it, or last if there is none.
    for (int n = p + 1; n <= fields() && gap == 0; ++n)
      if (form_.at(FieldWord::row, n) != row && column(n) >= column(p)) gap = n;
    if (gap != 0) {
      FLDINS(form_, gap - 1, 1);
      if (gap <= p) ++p;
    } else {
      gap = fields() + 1;
    }
    ++fields();
    FLDDUP(form_, p, gap);
    set(p, flag::scroll, false);
    set(gap, flag::type_in, false);
    form_.set_name(FieldName::name, gap, form_.name(FieldName::name, p) + "*");
    ++form_.at(FieldWord::row, gap);
    return 0;
  }

  /// A slider as a value box and, beside it, its bar.
  int box_and_bar(int p) {
    if (fields() >= most_fields - 1) return FMRERR(9017, most_fields);
    FLDINS(form_, p, 1);
    ++fields();
    FLDDUP(form_, p, p + 1);
    const bool is_typed = has(p, flag::type_in);
    form_.at(FieldWord::kind, p) = is_typed ? field_kind::input : field_kind::display;
    if (is_typed) set(p, flag::slider_box);
    const std::int32_t declared = width(p);
    width(p) = box_width;
    const std::string bar = form_.name(FieldName::name, p) + "*";
    form_.set_name(FieldName::name, p + 1, bar);
    // A declared width of 20 from column 10 gives a box from 10 to 14 and a bar 14 wide at 16,
    // ending at 29 as declared.
    width(p + 1) = declared - bar_offset;
    column(p + 1) += bar_offset;
    if (width(p + 1) < 0) return FMRERR(9038, bar);
    return 0;
  }

  FormBlock& form_;
};

}  // namespace

void FLDINS(FormBlock& form, int after, int count) {
  const int fields = form.form(FormWord::field_count);
  // From the last field down, so that no field is overwritten before it has moved.
  for (int n = fields; n > after; --n)
    move_field(form, n, n + count);
  // These slots may still hold the handles of the moved fields, so they are cleared without
  // releasing a text.
  FLDCLR(form, FormPart::fields_only, after + 1, after + count);
  // The start and next field are field numbers by now, and move with their fields.
  for (const FormWord mode : {FormWord::start_field, FormWord::next_field}) {
    std::int32_t& field = form.form(mode);
    if (field > after) field += count;
  }
}

// Texts that slot `to` held before are not released, so it has to be an empty one.
void FLDDUP(FormBlock& form, int from, int to) {
  const std::int32_t enabled = form.at(FieldWord::is_enabled, to);
  move_field(form, from, to);
  for (int word = 0; word <= static_cast<int>(last_handle); ++word) {
    std::int32_t& handle = form.at(FieldWord{word}, to);
    handle = copy_text(handle);
  }
  form.at(FieldWord::is_enabled, to) = enabled;
}

// Works on the registry's image itself: a failure returns at once and leaves the block as far as
// it was rewritten, without its new width. A form of text alone skips the passes but still gets
// its extent.
int FMRBLD(DisplayClass display) {
  FormBlock form(menu_registry(MenuKind::form).image());
  Builder builder(form);
  const bool is_windowed = display != DisplayClass::line;
  if (form.form(FormWord::has_fields) != 0) {
    const int code = is_windowed ? builder.windowed() : builder.line_terminal();
    if (code != 0) return code;
  }
  builder.set_extent(is_windowed);
  return 0;
}

}  // namespace zor::ksl
