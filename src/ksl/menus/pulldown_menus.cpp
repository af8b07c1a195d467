#include "ksl/menus/pulldown_menus.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <string_view>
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

std::span<std::int32_t> block() { return menu_registry(MenuKind::pulldown).image(); }

std::int32_t& word(std::size_t field, int k) {
  return block()[field + static_cast<std::size_t>(k) - 1];
}

std::string text_of(std::int32_t value) {
  const auto handle = static_cast<StringHandle>(value);
  return value > 0 && is_allocated(handle) ? std::string(strget(handle)) : std::string();
}

std::int32_t new_text(std::string_view text) {
  return is_blank(text) ? 0 : static_cast<std::int32_t>(strnew(text));
}

/// Adds headers and choices to the working block, counting past the limits.
class MenuBar {
 public:
  [[nodiscard]] PulldownStatus status() const { return status_; }
  [[nodiscard]] int headers() const { return headers_; }

  /// A header of `label`; its value is the label's text unless `value` is given.
  void PDABAR(std::string_view label, std::string_view reference, int code,
              std::optional<std::string_view> value = std::nullopt) {
    has_first_choice_ = false;
    if (++headers_ > most_headers) {
      NONFTL("Maximum limit of %1% menu bar headers reached", most_headers);
      status_ = PulldownStatus::bad_menu;
      return;
    }
    block()[pd::header_count] = headers_;
    if (code == bar_end) {
      word(pd::header_label, headers_) = word(pd::header_value, headers_) = bar_end;
      word(pd::header_length, headers_) = 0;
      return;
    }
    const std::string text = label_text(label);
    const std::int32_t handle = new_text(text);
    word(pd::header_label, headers_) = handle;
    word(pd::header_value, headers_) = value ? new_text(*value) : handle;
    word(pd::header_reference, headers_) = new_text(upper(reference));
    word(pd::header_length, headers_) = length_of(text);
  }

  void PDACHC(std::string_view label, std::string_view reference,
              std::optional<std::string_view> value, int code) {
    if (headers_ == 0) {
      NONFTL("Incorrect menu file layout./&The first menu line is a submenu line");
      status_ = PulldownStatus::bad_menu;
      return;
    }
    if (++choices_ > most_choices) {
      NONFTL("Maximum limit of %1% sub-menu choices reached", most_choices);
      status_ = PulldownStatus::bad_menu;
      return;
    }
    block()[pd::choice_count] = choices_;
    const std::string text = label_text(label);
    const std::int32_t handle = new_text(text);
    word(pd::choice_label, choices_) = handle;
    word(pd::choice_length, choices_) = length_of(text);
    word(pd::choice_reference, choices_) = new_text(upper(reference));
    word(pd::choice_value, choices_) = code != 0                    ? code
                                       : value && !is_blank(*value) ? new_text(*value)
                                                                    : handle;
    if (headers_ > most_headers) return;
    if (!has_first_choice_) word(pd::header_first, headers_) = choices_;
    has_first_choice_ = true;
    ++word(pd::header_choices, headers_);
    std::int32_t& width = word(pd::header_width, headers_);
    width = std::max(width, length_of(text));
  }

 private:
  static std::string label_text(std::string_view label) {
    const std::string text = label.starts_with('\'') ? CHRUNQ(label) : std::string(label);
    return is_blank(text) ? std::string() : text;
  }
  static std::int32_t length_of(std::string_view text) {
    return static_cast<std::int32_t>(std::min(text.size(), longest_label));
  }

  int headers_ = 0;
  int choices_ = 0;
  bool has_first_choice_ = false;
  PulldownStatus status_ = PulldownStatus::ok;
};

template <class... Values>
PulldownStatus refuse(PulldownStatus status, std::string_view form, const Values&... values) {
  NONFTL(form, values...);
  return status;
}

PulldownStatus read_columns(MenuFileId file, int& line, MenuBar& bar) {
  for (std::string record;;) {
    switch (MNREAD(file, line, record, line_width)) {
      case MenuRead::record: break;
      case MenuRead::end: return PulldownStatus::ok;
      case MenuRead::failed:
        return refuse(PulldownStatus::bad_line, "Error reading menu file at line %1%", line + 1);
    }
    const MenuTokens split = CHRTKN_MENU(record, 2);
    if (split.status == MenuTokens::Status::open_quote) {
      return refuse(PulldownStatus::bad_menu, "Invalid menu line at line %1%", line);
    }
    if (split.tokens.empty()) continue;
    const std::optional<std::string_view> value =
        split.tokens.size() > 1 ? std::optional(split.tokens[1]) : std::nullopt;
    if (split.tokens.front().data() == record.data()) {
      bar.PDABAR(split.tokens.front(), "", 0, value);
    } else {
      bar.PDACHC(split.tokens.front(), "", value, 0);
    }
    if (bar.status() != PulldownStatus::ok) return bar.status();
  }
}

/// The codes of the block parser, each of which has its message.
enum class BlockCode {
  ok = 0,
  unreadable = -1,
  no_begin_menu = -2,
  limit = -3,
  no_block = -4,
  no_quoted = -6,
  no_reference = -9,
};

class BlockParser {
 public:
  BlockParser(MenuFileId file, int& line, MenuBar& bar) : file_(file), line_(line), bar_(bar) {}

  BlockCode pdblk_parse() {
    if (!next_line()) return BlockCode::unreadable;
    if (!has("&BEGIN_MENU")) return BlockCode::no_begin_menu;
    for (;;) {
      if (!next_line()) return BlockCode::unreadable;
      if (has("&END_MENU")) {
        bar_.PDABAR("", "", bar_end);
        return bar_.status() == PulldownStatus::ok ? BlockCode::ok : BlockCode::limit;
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

PulldownStatus block_status(BlockCode code, int line) {
  switch (code) {
    case BlockCode::ok: return PulldownStatus::ok;
    case BlockCode::unreadable:
      return refuse(PulldownStatus::bad_line, "Error reading menu file at line %1%", line + 1);
    case BlockCode::no_begin_menu:
      return refuse(PulldownStatus::bad_line, "No &BEGIN_MENU statement.");
    case BlockCode::no_block:
      return refuse(PulldownStatus::bad_line, "At least one &BEGIN_BLOCK statement required");
    case BlockCode::no_quoted:
      return refuse(PulldownStatus::bad_line, "Error: No quoted string at line %1%", line + 1);
    case BlockCode::no_reference:
      return refuse(PulldownStatus::bad_line, "Error: No reference found at line %1%", line + 1);
    case BlockCode::limit: return PulldownStatus::bad_menu;
  }
  return PulldownStatus::bad_menu;
}

void release_texts() {
  std::vector<std::int32_t> released;
  for (const std::size_t field : {pd::header_label, pd::header_value, pd::header_reference}) {
    for (int k = 1; k <= most_headers; ++k)
      released.push_back(std::exchange(word(field, k), 0));
  }
  for (const std::size_t field : {pd::choice_label, pd::choice_value, pd::choice_reference}) {
    for (int k = 1; k <= most_choices; ++k)
      released.push_back(std::exchange(word(field, k), 0));
  }
  std::ranges::sort(released);
  const auto [first, last] = std::ranges::unique(released);
  released.erase(first, last);
  for (const std::int32_t value : released) {
    const auto handle = static_cast<StringHandle>(value);
    if (value > 0 && is_allocated(handle)) strrel(handle);
  }
}

}  // namespace

PulldownStatus PDREAD(MenuFileId file, MenuType type) {
  MenuRegistry& pulldowns = menu_registry(MenuKind::pulldown);
  std::ranges::fill(pulldowns.image(), 0);
  pulldowns.forget_current();
  std::ranges::fill(block().subspan(pd::header_enabled, pd::most_headers), 1);
  std::ranges::fill(block().subspan(pd::choice_enabled, pd::most_choices), 1);
  int line = 1;
  MenuBar bar;
  const bool is_block = type == MenuType::new_pulldown || type == MenuType::new_sidebar;
  PulldownStatus status = PulldownStatus::ok;
  if (is_block) {
    const BlockCode code = BlockParser(file, line, bar).pdblk_parse();
    status = block_status(code, line);
  } else {
    status = read_columns(file, line, bar);
  }
  if (status == PulldownStatus::ok && bar.headers() == 0) {
    status = refuse(PulldownStatus::bad_menu, "No valid menu bar headers in menu file");
  }
  MNCLOS(file);
  if (status != PulldownStatus::ok) {
    release_texts();
    return status;
  }
  block()[pd::menu_type] = static_cast<std::int32_t>(type);
  return PulldownStatus::ok;
}

void PDFREE(int record) { menu_registry(MenuKind::pulldown).free_record(record); }

MenuEntry PDGBAR(int& index) {
  const int k = index++;
  const std::int32_t label = word(pd::header_label, k);
  return {label > 0 ? 0 : label, text_of(label), word(pd::header_enabled, k) != 0};
}

MenuEntry PDGCHC(int& index) {
  const int k = index++;
  const std::int32_t value = word(pd::choice_value, k);
  return {value > 0 ? 0 : value, text_of(word(pd::choice_label, k)),
          word(pd::choice_enabled, k) != 0};
}

std::string pulldown_value(int k) {
  return text_of(k < 0 ? word(pd::header_value, -k) : word(pd::choice_value, k));
}

std::string pulldown_reference(int k) {
  return text_of(k < 0 ? word(pd::header_reference, -k) : word(pd::choice_reference, k));
}

}  // namespace zor::ksl
