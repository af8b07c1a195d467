#include "ksl/menus/pulldown_menus.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "ksl/menus/menu_bar.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/state/string_pool.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

namespace pd = pulldown_block;

constexpr std::size_t line_width = 512;

std::span<std::int32_t> block() { return menu_registry(MenuKind::pulldown).image(); }

std::int32_t& word(std::size_t field, int k) {
  return block()[field + static_cast<std::size_t>(k) - 1];
}

std::string text_of(std::int32_t value) {
  const auto handle = static_cast<StringHandle>(value);
  return value > 0 && is_allocated(handle) ? std::string(strget(handle)) : std::string();
}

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
    if (bar.is_cut()) return PulldownStatus::bad_menu;
  }
}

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

}  // namespace

PulldownStatus PDREAD(MenuFileId file, MenuType type) {
  MenuRegistry& pulldowns = menu_registry(MenuKind::pulldown);
  std::ranges::fill(pulldowns.image(), 0);
  pulldowns.forget_current();
  std::ranges::fill(block().subspan(pd::header_enabled, pd::most_headers), 1);
  std::ranges::fill(block().subspan(pd::choice_enabled, pd::most_choices), 1);
  int line = 1;
  MenuBar bar(block().subspan(pd::header_label));
  const bool is_block = type == MenuType::new_pulldown || type == MenuType::new_sidebar;
  PulldownStatus status = PulldownStatus::ok;
  if (is_block) {
    const BlockCode code = pdblk_parse(file, line, bar);
    status = block_status(code, line);
  } else {
    status = read_columns(file, line, bar);
  }
  if (status == PulldownStatus::ok && bar.headers() == 0) {
    status = refuse(PulldownStatus::bad_menu, "No valid menu bar headers in menu file");
  }
  MNCLOS(file);
  if (status != PulldownStatus::ok) {
    bar.release_texts();
    return status;
  }
  block()[pd::menu_type] = static_cast<std::int32_t>(type);
  return PulldownStatus::ok;
}

void PDFREE(int record) { menu_registry(MenuKind::pulldown).free_record(record); }

namespace {

/// Words of a menu bar laid out as a pulldown block's, from its first header label.
std::int32_t bar_word(std::span<const std::int32_t> bar, std::size_t field, int k) {
  return bar[field - pd::header_label + static_cast<std::size_t>(k) - 1];
}

MenuEntry bar_header(std::span<const std::int32_t> bar, int& index) {
  const int k = index++;
  const std::int32_t label = bar_word(bar, pd::header_label, k);
  return {label > 0 ? 0 : label, text_of(label), bar_word(bar, pd::header_enabled, k) != 0};
}

MenuEntry bar_choice(std::span<const std::int32_t> bar, int& index) {
  const int k = index++;
  const std::int32_t value = bar_word(bar, pd::choice_value, k);
  return {value > 0 ? 0 : value, text_of(bar_word(bar, pd::choice_label, k)),
          bar_word(bar, pd::choice_enabled, k) != 0};
}

std::span<const std::int32_t> pulldown_bar() { return block().subspan(pd::header_label); }

std::span<const std::int32_t> form_bar() {
  return menu_registry(MenuKind::form)
      .image()
      .subspan(form_block::menu_bar, form_block::menu_bar_words);
}

}  // namespace

MenuEntry PDGBAR(int& index) { return bar_header(pulldown_bar(), index); }
MenuEntry PDGCHC(int& index) { return bar_choice(pulldown_bar(), index); }
MenuEntry FMGBAR(int& index) { return bar_header(form_bar(), index); }
MenuEntry FMGCHC(int& index) { return bar_choice(form_bar(), index); }

std::string pulldown_value(int k) {
  return text_of(k < 0 ? word(pd::header_value, -k) : word(pd::choice_value, k));
}

std::string pulldown_reference(int k) {
  return text_of(k < 0 ? word(pd::header_reference, -k) : word(pd::choice_reference, k));
}

}  // namespace zor::ksl
