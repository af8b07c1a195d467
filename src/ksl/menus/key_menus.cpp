/*
 * Parses the body of a key menu into the key registry's working block, then lists that block's
 * keys and waits on it for a keystroke. KYREAD takes the help count, the help lines and the key
 * lines in that order; set_key puts a key's text in the string pool and its handle in the word of
 * the key's code. KY2HLP and KY2GET read the same block, so the menu wanted must be in it before
 * they run.
 */
#include "ksl/menus/key_menus.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <span>
#include <utility>

#include "ksl/screen/menu_registry.h"
#include "ksl/screen/screen_manager.h"
#include "ksl/state/settings.h"
#include "ksl/state/string_pool.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/terminal.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr std::size_t line_width = 256;
constexpr std::string_view line_break = "/&";
constexpr int key_codes = static_cast<int>(key_block::key_count);
constexpr std::size_t key_text_width = 128;

std::span<std::int32_t> block() { return menu_registry(MenuKind::key).image(); }

StringHandle key_text(std::span<const std::int32_t> words, int code) {
  return static_cast<StringHandle>(words[key_block::key_word(code)]);
}

/// The slot of a key character: codes above 128 fold onto the ASCII ones; 0 and 128 have none.
std::optional<int> key_code(unsigned char character) {
  // Code 225 becomes 97, so it answers as "a" does.
  const int code = character > 128 ? character - 128 : character;
  if (code < 1 || code > key_codes) return std::nullopt;
  return code;
}

// The help must not exceed help_width, a limit read_help applies first. It is blank-filled to the
// whole field, and its real length is kept in a word of its own so that help_text can drop the
// fill.
void set_help(std::string_view help) {
  const std::span<std::int32_t> words = block();
  std::string packed = padded(help, key_block::help_width);
  std::memcpy(words.subspan(key_block::help_text, key_block::help_width / 4).data(), packed.data(),
              key_block::help_width);
  words[key_block::help_length] = static_cast<std::int32_t>(help.size());
}

std::string help_text() {
  const std::span<const std::int32_t> words = block();
  // The length sizes the copy below; the clamp keeps a negative or oversized word from reaching
  // past the help field.
  const auto length = std::clamp<std::int32_t>(words[key_block::help_length], 0,
                                               static_cast<std::int32_t>(key_block::help_width));
  std::string help(static_cast<std::size_t>(length), ' ');
  std::memcpy(help.data(), words.subspan(key_block::help_text).data(), help.size());
  return help;
}

/// A failure of the reader: reported, the file closed.
KeyMenuStatus refuse(MenuFileId file, KeyMenuStatus status, std::string_view form, int line = 0) {
  NONFTL(form, line);
  MNCLOS(file);
  return status;
}

std::optional<int> help_line_count(std::string_view line) {
  const MenuTokens split = CHRTKN_MENU(line, 2);
  if (split.status != MenuTokens::Status::ok || split.tokens.size() != 1) return std::nullopt;
  const std::string_view token = split.tokens.front();
  int count = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), count);
  // from_chars stops at the first character that is no digit, so "4x" would pass as 4 without the
  // check on the end.
  if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return count;
}

/// Reads `count` help lines, joined by line breaks.
KeyMenuStatus read_help(MenuFileId file, int& line, int count) {
  std::string help;
  for (int n = 0; n < count; ++n) {
    std::string record;
    switch (MNREAD(file, line, record, line_width)) {
      case MenuRead::record: break;
      case MenuRead::end:
        return refuse(file, KeyMenuStatus::bad_menu,
                      "Fewer lines of help than the declared number");
      case MenuRead::failed:
        return refuse(file, KeyMenuStatus::bad_line, "Error reading menu file at line %1%",
                      line + 1);
    }
    help.append(trim_right(record)).append(line_break);
  }
  if (help.size() > key_block::help_width) help.resize(key_block::help_width);
  if (help.ends_with(line_break)) help.resize(help.size() - line_break.size());
  // With a count of 0 the help is empty and its length word 0, which makes KY2HLP list the keys
  // instead.
  set_help(help);
  return KeyMenuStatus::ok;
}

void set_key(int code, std::string_view text) {
  std::int32_t& word = block()[key_block::key_word(code)];
  const auto old = static_cast<StringHandle>(word);
  // A key given twice keeps the later text; the earlier is this reader's own.
  if (old != StringHandle::none && is_allocated(old)) strrel(old);
  word = static_cast<std::int32_t>(strnew(text));
}

/// A letter given in one case only answers in the other too, by the same text.
void share_letter_cases() {
  // Runs once the whole file is read, so that a line for either case, in any order, wins over the
  // copy. Afterwards two words may hold one handle: a later set_key on one of them would release
  // the text the other still uses.
  const std::span<std::int32_t> words = block();
  for (int upper_code = 'A'; upper_code <= 'Z'; ++upper_code) {
    std::int32_t& big = words[key_block::key_word(upper_code)];
    std::int32_t& small = words[key_block::key_word(upper_code + 32)];
    if (big == 0) big = small;
    if (small == 0) small = big;
  }
}

/// The texts of a block that no record will hold.
void release_keys() {
  for (int code = 1; code <= key_codes; ++code) {
    std::int32_t& word = block()[key_block::key_word(code)];
    // The word is zeroed along with the release, so the block keeps no handle to a text that is
    // gone.
    const auto handle = static_cast<StringHandle>(std::exchange(word, 0));
    if (handle != StringHandle::none && is_allocated(handle)) strrel(handle);
  }
}

KeyMenuStatus read_keys(MenuFileId file, int& line) {
  for (std::string record;;) {
    switch (MNREAD(file, line, record, line_width)) {
      case MenuRead::record: break;
      case MenuRead::end: share_letter_cases(); return KeyMenuStatus::ok;
      case MenuRead::failed:
        return refuse(file, KeyMenuStatus::bad_line, "Error reading menu file at line %1%",
                      line + 1);
    }
    const MenuTokens split = CHRTKN_MENU(record, 2);
    if (split.tokens.empty()) continue;
    if (split.tokens.front().size() != 1) {
      return refuse(file, KeyMenuStatus::bad_menu,
                    "First token on line contains too many characters on line %1%", line);
    }
    if (split.tokens.size() < 2) {
      return refuse(file, KeyMenuStatus::bad_menu, "No key return value on line %1%", line);
    }
    const auto code = key_code(static_cast<unsigned char>(split.tokens.front().front()));
    // A character without a slot drops its line with no message.
    if (code) set_key(*code, split.tokens[1]);
  }
}

/// A key's text as a 128-character field compares: without what lies beyond or trails.
std::string_view compared_text(StringHandle text) {
  const std::string_view whole = strget(text);
  return trim_right(whole.substr(0, std::min(whole.size(), key_text_width)));
}

}  // namespace

KeyMenuStatus KYREAD(MenuFileId file) {
  // set_key takes a nonzero word for a text of the file being read; words left from another menu
  // would have their texts released.
  std::ranges::fill(block(), 0);
  int line = 1;
  std::string record;
  switch (MNREAD(file, line, record, line_width)) {
    case MenuRead::record: break;
    case MenuRead::end:
      return refuse(file, KeyMenuStatus::bad_menu, "End of file while reading second line");
    case MenuRead::failed:
      return refuse(file, KeyMenuStatus::bad_line, "Error reading menu file at line %1%", line + 1);
  }
  const auto count = help_line_count(record);
  if (!count) {
    return refuse(file, KeyMenuStatus::bad_line, "Error reading menu file at line %1%", line + 1);
  }
  // A negative count reads as 0. A failure here needs no release_keys, since no key has been set
  // yet.
  if (const KeyMenuStatus help = read_help(file, line, std::max(*count, 0));
      help != KeyMenuStatus::ok) {
    return help;
  }
  const KeyMenuStatus keys = read_keys(file, line);
  // On a failure refuse has closed the file but left the texts of the keys read so far.
  if (keys == KeyMenuStatus::ok) {
    MNCLOS(file);
  } else {
    release_keys();
  }
  return keys;
}

void KY2HLP() {
  const std::span<const std::int32_t> words = block();
  const MessageBatch listing;
  if (words[key_block::help_length] > 0) {
    INFORM("%1%", help_text());
    return;
  }
  for (int code = 1; code <= key_codes; ++code) {
    const StringHandle text = key_text(words, code);
    if (text == StringHandle::none || !is_allocated(text)) continue;
    const std::string_view own = compared_text(text);
    // Codes run upward, so the capital has been listed by the time its small letter comes up. With
    // one text shared by 65 and 97, "A" is shown and "a" skipped; with different texts both
    // appear.
    if (code >= 96 && code <= 122) {
      const StringHandle twin = key_text(words, code - 32);
      if (twin != StringHandle::none && is_allocated(twin) && compared_text(twin) == own) continue;
    }
    INFORM("%1% - %2%", std::string(1, static_cast<char>(code)), own);
  }
}

void KYFREE(int record) { menu_registry(MenuKind::key).free_record(record); }

std::string KY2GET(bool show_help) {
  // The listing and the key's blank line guide a user at the keyboard; when nobody types the keys
  // they wait for the next read of the input, and many keys cost one write.
  const HeldLines guide(input_is_file());
  if (show_help) KY2HLP();
  for (;;) {
    auto key = TT1IN();
    if (!key) return host_settings().end_of_input;
    SMGMKY(1, *key);
    // A keystroke of several bytes is no key of the table.
    const auto code =
        key->size() == 1 ? key_code(static_cast<unsigned char>(key->front())) : std::nullopt;
    // The pool check keeps a word whose text is gone from being read; such a key counts as having
    // no text.
    const StringHandle text = code ? key_text(block(), *code) : StringHandle::none;
    if (text != StringHandle::none && is_allocated(text)) {
      TTWLIN(" ");
      // The caller gets a copy of the full text, without the 128-character cut of the listing.
      return std::string(strget(text));
    }
    // Tested after the table, so a menu that gives "?" a text returns that text and shows no help.
    if (*key == "?") {
      TTWLIN(" ");
      KY2HLP();
    } else {
      MESBEL();
    }
  }
}

}  // namespace zor::ksl
