/*
 * Walks a text from the front, peeling one character at a time off a view until it is empty.
 * first_width alone decides how many bytes go each time, and length, search and cutting advance by
 * it, so their positions agree. Nothing is copied: a returned view points into the caller's text.
 */
#include "ksl/functions/characters.h"

#include <array>

namespace zor::ksl {
namespace {

struct LongCharacter {
  int code_set;
  std::string_view first_bytes;
};

constexpr auto four_byte_characters =
    std::to_array<LongCharacter>({{11, "\x8E\xA2"}, {11, "\x8E\xAE"}, {12, "\xC2\xCB"}});

/// `text` is not empty.
std::size_t first_width(std::string_view text, int code_set) {
  if (code_set < 1 || static_cast<unsigned char>(text.front()) < 0x80) return 1;
  for (const LongCharacter& form : four_byte_characters) {
    if (form.code_set == code_set && text.starts_with(form.first_bytes)) return 4;
  }
  // Neither ASCII nor a listed form, so two bytes: a start listed for code set 11 takes four bytes
  // there, but two under 12.
  return 2;
}

/// Removes the first character of `text`, which is not empty, and returns it.
std::string_view take_character(std::string_view& text, int code_set) {
  // substr clamps to what is left, so a two-byte character cut after its first byte yields one
  // byte and the loops still end.
  const std::string_view character = text.substr(0, first_width(text, code_set));
  text.remove_prefix(character.size());
  return character;
}

std::string_view after_characters(std::string_view text, std::size_t count, int code_set) {
  for (; count > 0 && !text.empty(); --count)
    take_character(text, code_set);
  return text;
}

}  // namespace

std::size_t mb_length(std::string_view text, int code_set) {
  std::size_t length = 0;
  for (; !text.empty(); ++length)
    take_character(text, code_set);
  return length;
}

std::size_t mb_index(std::string_view text, std::string_view search, int code_set) {
  for (std::size_t position = 1; !text.empty(); ++position) {
    // Compared at character starts, so a match beginning in a second byte is passed over.
    if (text.starts_with(search)) return position;
    take_character(text, code_set);
  }
  return 0;
}

std::size_t mb_search(std::string_view text, std::string_view set, int code_set) {
  for (std::size_t position = 1; !text.empty(); ++position) {
    if (mb_index(set, take_character(text, code_set), code_set) > 0) return position;
  }
  return 0;
}

std::string_view mb_substr(std::string_view text, std::size_t skipped, std::size_t count,
                           int code_set) {
  text = after_characters(text, skipped, code_set);
  // Drops what lies beyond the count: "abcdef" with 2 skipped and 3 wanted is first "cdef", then
  // loses "f" and leaves "cde".
  text.remove_suffix(after_characters(text, count, code_set).size());
  return text;
}

}  // namespace zor::ksl
