#include "ksl/menus/menu_bar.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "ksl/screen/menu_registry.h"
#include "ksl/state/string_pool.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

namespace pd = pulldown_block;

constexpr std::size_t line_width = 512;
constexpr std::size_t longest_label = 32;
constexpr int most_headers = static_cast<int>(pd::most_headers);
constexpr int most_choices = static_cast<int>(pd::most_choices);

std::int32_t new_text(std::string_view text) {
  return is_blank(text) ? 0 : static_cast<std::int32_t>(strnew(text));
}

std::string label_text(std::string_view label) {
  const std::string text = label.starts_with('\'') ? CHRUNQ(label) : std::string(label);
  return is_blank(text) ? std::string() : text;
}

std::int32_t length_of(std::string_view text) {
  return static_cast<std::int32_t>(std::min(text.size(), longest_label));
}

class BlockParser {
 public:
  BlockParser(MenuFileId file, int& line, MenuBar& bar) : file_(file), line_(line), bar_(bar) {}

  BlockCode parse() {
    if (!next_line()) return BlockCode::unreadable;
    if (!has("&BEGIN_MENU")) return BlockCode::no_begin_menu;
    for (;;) {
      if (!next_line()) return BlockCode::unreadable;
      if (has("&END_MENU")) {
        bar_.PDABAR("", "", bar_end);
        return bar_.is_cut() ? BlockCode::limit : BlockCode::ok;
      }
      if (!has("&BEGIN_BLOCK")) return BlockCode::no_block;
      const auto reference = find_reference();
      if (!reference) return BlockCode::no_reference;
      const auto label = find_label();
      if (!label) return BlockCode::no_quoted;
      bar_.PDABAR(label->text, *reference, 0);
      if (const BlockCode body = pdblk_block(); body != BlockCode::ok) return body;
    }
  }

 private:
  struct Label {
    std::string text;
    std::size_t after = 0;  ///< The first column past its closing quote.
  };

  /// Nested blocks are counted, not recursed into, however deep the file goes.
  BlockCode pdblk_block() {
    for (int depth = 1; depth > 0;) {
      if (!next_line()) return BlockCode::unreadable;
      int code = 0;
      if (has("&END_BLOCK")) {
        bar_.PDACHC("", "", std::nullopt, block_end);
        --depth;
        continue;
      }
      if (has("&MENUITEM")) {
        code = 0;
      } else if (has("&SEPARATOR")) {
        code = separator;
      } else if (has("&BEGIN_BLOCK")) {
        code = opens_submenu;
      } else {
        return BlockCode::no_block;
      }
      const auto reference = find_reference();
      if (!reference) return BlockCode::no_reference;
      if (code == separator) {
        bar_.PDACHC("", *reference, std::nullopt, separator);
        continue;
      }
      const auto label = find_label();
      if (!label) return BlockCode::no_quoted;
      bar_.PDACHC(label->text, *reference, item_value(*label), code);
      if (code == opens_submenu) ++depth;
    }
    return BlockCode::ok;
  }

  bool has(std::string_view word) const { return line_text_.find(word) != npos; }

  /// The next line that holds more than white space, with the words after "&" in capitals.
  bool next_line() {
    for (;;) {
      if (MNREAD(file_, line_, line_text_, line_width) != MenuRead::record) return false;
      if (line_text_.find_first_not_of(" \t\b\n") == npos) continue;
      line_text_.resize(trim_right(line_text_).size());
      bool is_quoted = false;
      for (std::size_t i = 0; i < line_text_.size(); ++i) {
        if (line_text_[i] == '"') is_quoted = !is_quoted;
        if (line_text_[i] != '&' || is_quoted) continue;
        for (++i; i < line_text_.size() && is_word_character(line_text_[i]); ++i)
          line_text_[i] = upper(line_text_[i]);
        --i;
      }
      return true;
    }
  }

  static bool is_word_character(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return std::isalpha(byte) != 0 || (std::ispunct(byte) != 0 && c != '"');
  }

  std::optional<std::string> find_reference() const {
    const auto ref = line_text_.find("&REF");
    if (ref == npos) return std::string();
    const auto percent = line_text_.find('%', ref);
    if (percent == npos) return std::nullopt;
    const auto end = std::min(line_text_.find(' ', percent), line_text_.size());
    return line_text_.substr(percent + 1, end - percent - 1);
  }

  std::optional<Label> find_label() const {
    const auto open = line_text_.find('"');
    const auto close = open == npos ? npos : line_text_.find('"', open + 1);
    if (close == npos) return std::nullopt;
    return Label{line_text_.substr(open + 1, close - open - 1), close + 1};
  }

  std::string item_value(const Label& label) const {
    std::string_view rest = std::string_view(line_text_).substr(label.after);
    if (const auto ref = rest.find("&REF"); ref != npos) {
      const auto percent = rest.find('%', ref);
      const auto gap = rest.find_first_of(" \t", percent);
      rest = gap == npos ? std::string_view() : rest.substr(gap + 1);
    }
    return std::string(trim(rest));
  }

  static constexpr auto npos = std::string::npos;

  MenuFileId file_;
  int& line_;
  MenuBar& bar_;
  std::string line_text_;
};

}  // namespace

std::int32_t& MenuBar::at(std::size_t field) { return words_[field - pd::header_label]; }

std::int32_t& MenuBar::slot(std::size_t field, int k) {
  return words_[field - pd::header_label + static_cast<std::size_t>(k) - 1];
}

void MenuBar::PDABAR(std::string_view label, std::string_view reference, int code,
                     std::optional<std::string_view> value) {
  has_first_choice_ = false;
  if (++headers_ > most_headers) {
    NONFTL("Maximum limit of %1% menu bar headers reached", most_headers);
    is_cut_ = true;
    return;
  }
  at(pd::header_count) = headers_;
  if (code == bar_end) {
    slot(pd::header_label, headers_) = slot(pd::header_value, headers_) = bar_end;
    slot(pd::header_length, headers_) = 0;
    return;
  }
  const std::string text = label_text(label);
  const std::int32_t handle = new_text(text);
  slot(pd::header_label, headers_) = handle;
  slot(pd::header_value, headers_) = value ? new_text(*value) : handle;
  slot(pd::header_reference, headers_) = new_text(upper(reference));
  slot(pd::header_length, headers_) = length_of(text);
}

void MenuBar::PDACHC(std::string_view label, std::string_view reference,
                     std::optional<std::string_view> value, int code) {
  if (headers_ == 0) {
    NONFTL("Incorrect menu file layout./&The first menu line is a submenu line");
    is_cut_ = true;
    return;
  }
  if (++choices_ > most_choices) {
    NONFTL("Maximum limit of %1% sub-menu choices reached", most_choices);
    is_cut_ = true;
    return;
  }
  at(pd::choice_count) = choices_;
  const std::string text = label_text(label);
  const std::int32_t handle = new_text(text);
  slot(pd::choice_label, choices_) = handle;
  slot(pd::choice_length, choices_) = length_of(text);
  slot(pd::choice_reference, choices_) = new_text(upper(reference));
  slot(pd::choice_value, choices_) = code != 0                    ? code
                                     : value && !is_blank(*value) ? new_text(*value)
                                                                  : handle;
  if (headers_ > most_headers) return;
  if (!has_first_choice_) slot(pd::header_first, headers_) = choices_;
  has_first_choice_ = true;
  ++slot(pd::header_choices, headers_);
  std::int32_t& width = slot(pd::header_width, headers_);
  width = std::max(width, length_of(text));
}

void MenuBar::close_cut() {
  if (!is_cut_) return;
  const int headers = std::min(headers_, most_headers);
  const int choices = std::min(choices_, most_choices);
  int kept = 0;
  int used = 0;
  for (int h = 1; h <= headers && kept < most_headers - 1; ++h) {
    if (slot(pd::header_label, h) == bar_end) break;
    int k = slot(pd::header_first, h);
    if (k != used + 1) break;
    for (int depth = 1; depth > 0 && k <= choices; ++k) {
      const std::int32_t code = slot(pd::choice_value, k);
      depth += code == opens_submenu ? 1 : code == block_end ? -1 : 0;
      if (depth == 0) used = k;
    }
    if (used < k - 1 || used == 0) break;
    kept = h;
  }
  drop_from(kept + 1, used + 1);
  headers_ = kept;
  choices_ = used;
  at(pd::header_count) = kept;
  at(pd::choice_count) = used;
  is_cut_ = false;
  PDABAR("", "", bar_end);
}

void MenuBar::drop_from(int header, int choice) {
  std::vector<std::int32_t> kept_texts;
  for (int h = 1; h < header; ++h) {
    for (const std::size_t field : {pd::header_label, pd::header_value, pd::header_reference})
      kept_texts.push_back(slot(field, h));
  }
  std::vector<std::int32_t> dropped;
  for (int h = header; h <= most_headers; ++h) {
    for (const std::size_t field : {pd::header_label, pd::header_value, pd::header_reference})
      dropped.push_back(std::exchange(slot(field, h), 0));
    slot(pd::header_length, h) = slot(pd::header_choices, h) = slot(pd::header_first, h) =
        slot(pd::header_width, h) = 0;
  }
  for (int k = choice; k <= most_choices; ++k) {
    for (const std::size_t field : {pd::choice_label, pd::choice_value, pd::choice_reference})
      dropped.push_back(std::exchange(slot(field, k), 0));
    slot(pd::choice_length, k) = 0;
  }
  std::ranges::sort(dropped);
  const auto [first, last] = std::ranges::unique(dropped);
  dropped.erase(first, last);
  for (const std::int32_t value : dropped) {
    const auto handle = static_cast<StringHandle>(value);
    if (value > 0 && is_allocated(handle)) strrel(handle);
  }
}

void MenuBar::release_texts() {
  drop_from(1, 1);
  headers_ = choices_ = 0;
  at(pd::header_count) = at(pd::choice_count) = 0;
}

BlockCode pdblk_parse(MenuFileId file, int& line, MenuBar& bar) {
  return BlockParser(file, line, bar).parse();
}

}  // namespace zor::ksl
