// A menu bar: up to 20 headers, each opening a run of choices, 400 in all, laid out as in the
// pulldown block. A pulldown menu is one, and so is the menu of a form. The block layout of menu
// files, which both read, is parsed here:
//
//   MenuBar bar(words);                   // the words of the bar in a working block
//   const BlockCode code = pdblk_parse(file, line, bar);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ksl/menus/menu_files.h"

namespace zor::ksl {

/// The codes of a block menu's entries; an ordinary entry is 0.
inline constexpr int opens_submenu = -2;
inline constexpr int separator = -3;
inline constexpr int block_end = -4;
inline constexpr int bar_end = -5;

class MenuBar {
 public:
  /// `words` starts at the first header label word.
  explicit MenuBar(std::span<std::int32_t> words) : words_(words) {}

  /// Adds a header of `label`, whose value is the label's text unless `value` is given; with
  /// `bar_end` the end entry. Beyond 20 it is reported and not recorded.
  void PDABAR(std::string_view label, std::string_view reference, int code,
              std::optional<std::string_view> value = std::nullopt);
  /// Adds a choice under the latest header: `code` 0 an ordinary one, else one of the codes above.
  /// Before any header, or beyond 400, it is reported and not recorded.
  void PDACHC(std::string_view label, std::string_view reference,
              std::optional<std::string_view> value, int code);

  /// Whether an entry was refused.
  [[nodiscard]] bool is_cut() const { return is_cut_; }
  [[nodiscard]] int headers() const { return headers_; }

  /// Drops the blocks that a limit left without their ends, and ends the bar, so that a walk
  /// over it stops.
  void close_cut();
  /// Releases every text of the bar, each once, and empties it.
  void release_texts();

 private:
  std::int32_t& at(std::size_t field);
  std::int32_t& slot(std::size_t field, int k);
  void drop_from(int header, int choice);

  std::span<std::int32_t> words_;
  int headers_ = 0;
  int choices_ = 0;
  bool has_first_choice_ = false;
  bool is_cut_ = false;
};

/// The outcomes of the block parser, each of which has its message.
enum class BlockCode {
  ok = 0,
  unreadable = -1,  ///< A read failed, or the file ended before its `&END_MENU`.
  no_begin_menu = -2,
  limit = -3,  ///< A limit was reported; the rest was read.
  no_block = -4,
  no_quoted = -6,
  no_reference = -9,
};

/// Parses a block menu from the line after the header to `&END_MENU` into `bar`; `line` counts
/// the lines read. Nested blocks are counted, not recursed into.
[[nodiscard]] BlockCode pdblk_parse(MenuFileId file, int& line, MenuBar& bar);

}  // namespace zor::ksl
