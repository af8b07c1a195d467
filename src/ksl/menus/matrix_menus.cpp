/*
 * Parses the body of a matrix menu into the matrix registry's working block and gives its choices
 * back by number from 1. MXREAD clears the block, then read_header takes the layout and side line
 * and the title, and read_choices takes one choice per line until the file ends. Labels lie in the
 * block itself as blank-filled fields, while values and the title are string-pool texts held by
 * handle. A refused read releases those texts and closes the file.
 */
#include "ksl/menus/matrix_menus.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <span>
#include <utility>

#include "ksl/screen/menu_registry.h"
#include "ksl/state/string_pool.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

namespace mx = matrix_block;

constexpr std::size_t line_width = 512;
constexpr std::size_t title_width = 128;
constexpr std::size_t longest_title = 80;

std::span<std::int32_t> block() { return menu_registry(MenuKind::matrix).image(); }

std::int32_t& value_word(int k) { return block()[mx::values + static_cast<std::size_t>(k) - 1]; }

// Labels lie one after another, label_width bytes each, so in 32-bit words the second starts
// label_width / 4 past the first. A longer label is cut and a shorter one blank-filled, which
// matrix_label trims away.
void set_label(int k, std::string_view label) {
  const std::string field =
      padded(label.substr(0, std::min(label.size(), mx::label_width)), mx::label_width);
  const auto first = mx::labels + (static_cast<std::size_t>(k) - 1) * mx::label_width / 4;
  std::memcpy(block().subspan(first, mx::label_width / 4).data(), field.data(), mx::label_width);
}

/// The texts of a block that no record will hold, its title's included.
void release_values() {
  const auto release = [](std::int32_t& word) {
    const auto handle = static_cast<StringHandle>(std::exchange(word, 0));
    if (handle != StringHandle::none && is_allocated(handle)) strrel(handle);
  };
  // Covers the whole table, since the count is written only at the end of a good read; unused
  // words hold no text and are passed over.
  for (int k = 1; k <= static_cast<int>(mx::most_choices); ++k)
    release(value_word(k));
  release(block()[layout_of(MenuKind::matrix).title_word]);
}

template <class... Values>
MatrixMenuStatus refuse(MenuFileId file, MatrixMenuStatus status, std::string_view form,
                        const Values&... values) {
  NONFTL(form, values...);
  release_values();
  MNCLOS(file);
  return status;
}

// Gives nothing for "1x", where from_chars stops early, or for a number too large for an int.
std::optional<int> whole_number(std::string_view token) {
  int value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return value;
}

MatrixMenuStatus read_header(MenuFileId file, int& line) {
  std::string record;
  if (MNREAD(file, line, record, line_width) != MenuRead::record) {
    return refuse(file, MatrixMenuStatus::bad_menu, "Error reading header record (record 1)");
  }
  const MenuTokens split = CHRTKN_MENU(record, 2);
  if (split.status != MenuTokens::Status::ok || split.tokens.size() != 2) {
    return refuse(file, MatrixMenuStatus::bad_line, "Error reading menu file at line %1%",
                  line + 1);
  }
  const auto layout = whole_number(split.tokens[0]);
  const auto side = whole_number(split.tokens[1]);
  if (!layout || !side) {
    return refuse(file, MatrixMenuStatus::bad_menu, "Error reading header record (record 1)");
  }
  if (*layout != 0 && *layout != 1) {
    return refuse(file, MatrixMenuStatus::bad_menu,
                  "Invalid layout value (record 2), must be/&   0 (single column) or/&   1 "
                  "(multicolumn)");
  }
  if (*side < -1 || *side > 1) {
    return refuse(file, MatrixMenuStatus::bad_menu,
                  "Invalid terminal side value, must be/&  -1 (left),/&   0 (centered), or/&   1 "
                  "(right)");
  }
  block()[mx::layout] = *layout;
  block()[mx::side] = *side;
  if (MNREAD(file, line, record, title_width) != MenuRead::record) {
    return refuse(file, MatrixMenuStatus::bad_menu, "Unable to read menu title (record 3)");
  }
  const std::string_view title = trim_right(record);
  menu_registry(MenuKind::matrix).set_title(title);
  // Only the recorded length is limited: a title of 100 characters goes whole to set_title, while
  // 80 is stored here.
  block()[mx::title_length] = static_cast<std::int32_t>(std::min(title.size(), longest_title));
  return MatrixMenuStatus::ok;
}

MatrixMenuStatus read_choices(MenuFileId file, int& line) {
  int count = 0;
  std::size_t widest = 0;
  for (std::string record;;) {
    switch (MNREAD(file, line, record, line_width)) {
      case MenuRead::record: break;
      case MenuRead::end:
        // Both totals are written only now, so after a refused read they are still 0.
        block()[mx::count] = count;
        block()[mx::widest_label] = static_cast<std::int32_t>(widest);
        MNCLOS(file);
        return MatrixMenuStatus::ok;
      case MenuRead::failed:
        return refuse(file, MatrixMenuStatus::bad_line, "Error reading menu file at line %1%",
                      line + 1);
    }
    const MenuTokens split = CHRTKN_MENU(record, 2);
    if (split.status == MenuTokens::Status::open_quote) {
      return refuse(file, MatrixMenuStatus::bad_menu, "Invalid menu line at line %1%", line);
    }
    if (split.tokens.empty()) continue;
    // Counted and tested before set_label and value_word use the number, so an excess line cannot
    // write past the tables.
    if (++count > static_cast<int>(mx::most_choices)) {
      return refuse(file, MatrixMenuStatus::bad_menu, "Too many menu items, must be <= %1%",
                    mx::most_choices);
    }
    const std::string_view token = split.tokens.front();
    const std::string label = token.starts_with('\'') ? CHRUNQ(token) : std::string(token);
    set_label(count, label);
    // Capped like the stored label, so the width matches what matrix_label can return.
    widest = std::min(std::max(widest, label.size()), mx::label_width);
    // A line with a label alone returns that label, in full even where set_label cut it: "Red"
    // gives "Red", "Red 4" gives "4".
    value_word(count) = static_cast<std::int32_t>(
        strnew(split.tokens.size() > 1 ? split.tokens[1] : std::string_view(label)));
  }
}

}  // namespace

MatrixMenuStatus MXREAD(MenuFileId file) {
  // A refusal at the very first line already runs release_values over the block, so handles left
  // from another menu must be gone before reading starts, or their texts would be released.
  std::ranges::fill(block(), 0);
  int line = 1;
  if (const MatrixMenuStatus header = read_header(file, line); header != MatrixMenuStatus::ok) {
    return header;
  }
  return read_choices(file, line);
}

void MXFREE(int record) { menu_registry(MenuKind::matrix).free_record(record); }

int matrix_choice_count() { return block()[mx::count]; }

std::string matrix_label(int k) {
  std::string label(mx::label_width, ' ');
  const auto first = mx::labels + (static_cast<std::size_t>(k) - 1) * mx::label_width / 4;
  std::memcpy(label.data(), block().subspan(first, mx::label_width / 4).data(), label.size());
  return std::string(trim_right(label));
}

std::string matrix_value(int k) {
  const auto handle = static_cast<StringHandle>(value_word(k));
  // A handle whose text is gone gives an empty string, as does a word without one; otherwise the
  // caller gets a copy.
  return handle != StringHandle::none && is_allocated(handle) ? std::string(strget(handle)) : "";
}

}  // namespace zor::ksl
