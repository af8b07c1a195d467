/*
 * Turns the next element header of a metafile into a class and id in the context, and passes over
 * what a handler left unread. cgx_read_header and cgx_skip_element pick a routine by encoding and
 * are meant to alternate, sharing the read position cbpont. In clear text, element_end is set
 * while the position stands at an unread terminator: the skip stops there and the next header read
 * consumes it. In binary, more_partitions makes the next header read a continuation instead of a
 * new element.
 */
#include "cgm/core/headers.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "cgm/core/input.h"
#include "platform/cgm_writer/vocabulary.h"

namespace zor::cgm {
namespace {

constexpr std::size_t longest_element_name = 15;
constexpr int escape = 27;
constexpr int end_of_file_byte = 128;

bool is_white(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_terminator(int c) { return c == '/' || c == ';'; }
bool is_quote(int c) { return c == '\'' || c == '"'; }

// The id of a character-encoding opcode from its first byte and, where the row needs one, its
// second. Class -1: no element of that row.
struct Opcode {
  int element_class = -1;
  int id = 0;
};

// Also true for a byte that opens no element at all; cgx_read_character_header turns that away
// before it reads a second byte.
bool needs_second_byte(int first) { return !(first >= 0x20 && first <= 0x2A); }

// Attribute elements: "5" and "6" with second bytes in three ranges each.
struct IdRange {
  int first_byte;
  int low;
  int high;
  int offset;  // id = second byte + offset
};
// The ranges cover ids 1 to 47 without overlap: "5" gives 1 to 8, 9 to 20 and 37 to 44, "6" gives
// 21 to 33, 34 to 36 and 45 to 47.
constexpr std::array<IdRange, 6> attribute_ranges{{{'5', 0x20, 0x27, -31},
                                                   {'5', 0x30, 0x3B, -39},
                                                   {'5', 0x28, 0x2F, -3},
                                                   {'6', 0x20, 0x2C, -11},
                                                   {'6', 0x30, 0x32, -14},
                                                   {'6', 0x2D, 0x2F, 0}}};

Opcode attribute_opcode(int first, int second) {
  for (const auto& range : attribute_ranges)
    if (range.first_byte == first && second >= range.low && second <= range.high)
      return {5, second + range.offset};
  return {};
}

// "7": escape with a blank, the external elements with "!", the double quote and "0".
Opcode escape_or_external_opcode(int second) {
  switch (second) {
    case ' ': return {6, 1};
    case '!': return {7, 1};
    case '"': return {7, 2};
    case '0': return {7, 3};
    default: return {};
  }
}

Opcode character_opcode(int first, int second) {
  switch (first) {
    case '0': return {0, second - 31};
    case '1': {
      const int id = second - 31;
      // Second byte 0x2C gives 13, which marks the end of the defaults. The ids above it move down
      // by one to close the gap, so 0x2D gives 14 and then 13.
      if (id == 13) return {1, end_of_defaults_id};
      return {1, id > 13 ? id - 1 : id};
    }
    case '2': return {2, second == '0' ? 17 : second - 31};
    case '3': return {3, second - 31};
    // Continues after the single-byte opcodes, which take ids 1 to 11: a second byte of 0x20 gives
    // 32 - 20 = 12.
    case '4': return {4, second - 20};
    case '5':
    case '6': return attribute_opcode(first, second);
    case '7': return escape_or_external_opcode(second);
    default:
      if (first >= 0x20 && first <= 0x2A) return {4, first - 0x20 + 1};
      return {};
  }
}

// The binary command word, after the padding of the previous element; a continuation of a long
// element keeps its class and id and reads only the next partition word.
Status cgx_read_binary_header(cgx_context& context) {
  if (!context.more_partitions) {
    // The outer remainder turns a full step into none: with 16-bit alignment, position 40 needs 8
    // bits and position 48 needs 0.
    const int padding =
        (context.alignment_bits - context.cbpont % context.alignment_bits) % context.alignment_bits;
    context.cbpont += padding;
    if (context.cbpont >= context.buffer_bits) {
      if (const auto status = cgx_fill_buffer(context); status != Status::ok) return status;
    }
    context.element_offset = cgx_file_position(context);
    std::uint32_t word = 0;
    int taken = 0;
    while (taken < 16) {
      if (context.cbpont >= context.buffer_bits) {
        if (const auto status = cgx_fill_buffer(context); status != Status::ok) return status;
      }
      const int part = std::min(16 - taken, context.buffer_bits - context.cbpont);
      word = (word << part) | cgx_get_bits(context.word_buffer, context.cbpont, part);
      context.cbpont += part;
      taken += part;
    }
    // Four bits of class, seven of id, five of length: 0x0021 gives class 0, id 1 and 1 byte of
    // parameters.
    context.cdopcl = static_cast<int>(word >> 12);
    context.cdopid = static_cast<int>((word >> 5) & 0x7FU);
    const int length = static_cast<int>(word & 0x1FU);
    context.partition_bits = 8 * length;
    // The defaults' bit budget pays for the padding and the word here. The parameters are charged
    // below for a short element, or by cgx_read_partition_word for a long one.
    if (context.in_defaults) context.defaults_bits -= padding + 16;
    if (length < 31) {
      context.more_partitions = false;
      if (context.in_defaults) context.defaults_bits -= context.partition_bits;
      return Status::ok;
    }
  }
  // Reached by a length of 31, the mark of the long form, and by a continuation. The partition
  // word replaces partition_bits and more_partitions.
  return cgx_read_partition_word(context);
}

Status cgx_read_character_header(cgx_context& context) {
  auto status = Status::ok;
  context.element_offset = cgx_file_position(context);
  const int first = cgx_next_byte(context, status);
  if (first < 0) return status;
  int second = 0;
  if (needs_second_byte(first)) {
    if (first < '0' || first > '7') return Status::invalid_opcode;
    second = cgx_next_byte(context, status);
    if (second < 0) return status;
  }
  const auto opcode = character_opcode(first, second);
  if (opcode.element_class < 0) return Status::invalid_opcode;
  context.cdopcl = opcode.element_class;
  context.cdopid = opcode.id;
  return Status::ok;
}

Status cgx_read_text_header(cgx_context& context) {
  auto& name = context.text_scratch;
  // An empty token at a terminator is an empty element, as between the two in ";;", and is passed
  // over.
  do {
    // The terminator of the previous element was only peeked at, so it is consumed here before the
    // flag is cleared; with the flag still set, cgx_read_token would return empty at once.
    if (context.element_end) {
      auto status = Status::ok;
      if (cgx_next_text_character(context, status) < 0) return status;
      context.element_end = false;
    }
    if (const auto status = cgx_read_token(context, name, scratch_words); status != Status::ok)
      return status;
  } while (name.empty() && context.element_end);
  cgx_upper_case(name);
  const auto length = name.size();
  const auto key = std::string_view(name).substr(0, longest_element_name);
  const auto found = cgm_writer::element_of(key);
  if (!found) return Status::invalid_opcode;
  context.cdopcl = found->element_class;
  context.cdopid = found->id;
  context.element_offset = cgx_file_position(context) - static_cast<int>(length);
  return Status::ok;
}

// Steps over the rest of the current partition a buffer at a time. A further partition is read
// at the next header read, as a continuation of the same element.
Status cgx_skip_binary_element(cgx_context& context) {
  cgx_set_local_precision(context, 8);
  int left = context.partition_bits / 8 * 8;
  while (left > 0) {
    if (context.cbpont >= context.buffer_bits) {
      if (const auto status = cgx_fill_buffer(context); status != Status::ok) return status;
    }
    const int step = std::min(left, context.buffer_bits - context.cbpont);
    context.cbpont += step;
    context.partition_bits -= step;
    left -= step;
  }
  return Status::ok;
}

Status cgx_skip_character_element(cgx_context& context) {
  bool in_string = false;
  auto status = Status::ok;
  while (true) {
    const int byte = cgx_next_byte(context, status, true);
    if (byte < 0) return status;
    const int c = byte & 0x7F;
    // An opcode byte ends the element and stays unread for the next header. Inside a string the
    // same codes are data, hence the flag.
    if (!in_string && c >= 0x20 && c <= 0x3F) return Status::ok;
    // The bytes that complete the last buffer after the end of the file: the next header read
    // reports the end.
    if (byte == end_of_file_byte && context.last_buffer) return Status::ok;
    context.cbpont += 8;
    // ESC "X" opens a string and ESC "\" closes it. The second byte is consumed along with the
    // first, so it is not tested as an opcode.
    if (c == escape) {
      const int next = cgx_next_byte(context, status);
      if (next < 0) return status;
      if ((next & 0x7F) == 'X') in_string = true;
      if ((next & 0x7F) == '\\') in_string = false;
    }
  }
}

Status skip_quoted_string(cgx_context& context) {
  auto status = Status::ok;
  const int quote = cgx_next_text_character(context, status);
  if (quote < 0) return status;
  // Only the kind of quote that opened the string can close it; the other kind is data, and so are
  // terminators.
  while (true) {
    const int c = cgx_next_text_character(context, status);
    if (c < 0) return status;
    if (c != quote) continue;
    const int after = cgx_next_text_character(context, status, true);
    // The closing quote has been read, so the string is complete even when the file ends right
    // after it.
    if (after < 0) return status == Status::premature_end_of_file ? Status::ok : status;
    if (after != quote) return Status::ok;
    context.cbpont += 8;  // a doubled quote stands for one quote and the string goes on
  }
}

Status cgx_skip_text_element(cgx_context& context) {
  auto& token = context.text_scratch;
  while (true) {
    if (const auto status = cgx_skip_separators(context); status != Status::ok) return status;
    if (context.element_end) return Status::ok;
    auto status = Status::ok;
    const int c = cgx_next_text_character(context, status, true);
    if (c < 0) return status;
    // A quote is a delimiter to cgx_read_token, which would return without moving and leave this
    // loop stuck. Stepping over the whole string also keeps a terminator inside it from ending the
    // element.
    status =
        is_quote(c) ? skip_quoted_string(context) : cgx_read_token(context, token, scratch_words);
    if (status != Status::ok) return status;
    if (context.element_end) return Status::ok;
  }
}

}  // namespace

void cgx_upper_case(std::string& characters) {
  std::ranges::transform(characters, characters.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
}

bool cgx_is_delimiter(cgx_context& context, int c) {
  context.element_end = false;
  if (is_terminator(c)) {
    context.element_end = true;
    return true;
  }
  return is_white(c) || is_quote(c) || c == ',' || c == '%' || c == '(' || c == ')';
}

Status cgx_skip_separators(cgx_context& context) {
  bool in_comment = false;
  while (true) {
    auto status = Status::ok;
    const int c = cgx_next_text_character(context, status, true);
    if (c < 0) return status;
    // Inside a comment everything is passed over, terminators included, until the closing "%".
    const bool skipped =
        c == 0 || c == '%' || in_comment || (is_white(c) || c == ',' || c == '(' || c == ')');
    // The call below serves only to update element_end; the character stays unread.
    if (!skipped) {
      (void)cgx_is_delimiter(context, c);
      return Status::ok;
    }
    if (c == '%') in_comment = !in_comment;
    context.cbpont += 8;
  }
}

Status cgx_read_token(cgx_context& context, std::string& token, std::size_t capacity) {
  token.clear();
  if (context.element_end) return Status::ok;
  if (const auto status = cgx_skip_separators(context); status != Status::ok) return status;
  while (true) {
    auto status = Status::ok;
    const int c = cgx_next_text_character(context, status, true);
    if (c < 0) {
      // The end of the file ends the last token; the next read reports it.
      return token.empty() ? status : Status::ok;
    }
    if (cgx_is_delimiter(context, c)) return Status::ok;
    context.cbpont += 8;
    // Dropped before the capacity check, so these take up no room: "LINE_TYPE" fills 8 places.
    if (c == '_' || c == '$') continue;
    if (token.size() >= capacity) return Status::buffer_overflow;
    token.push_back(static_cast<char>(c));
  }
}

Status cgx_read_header(cgx_context& context) {
  context.at_picture_start = false;
  if (!context.in_defaults) ++context.element_count;
  // A first value only: the binary reader sets it again after the padding, the text reader at the
  // name. For a binary continuation it stands.
  context.element_offset = cgx_file_position(context);
  switch (context.encoding) {
    case Encoding::binary: return cgx_read_binary_header(context);
    case Encoding::character: return cgx_read_character_header(context);
    case Encoding::clear_text: return cgx_read_text_header(context);
    case Encoding::unset: break;
  }
  return Status::encoding_not_supported;
}

Status cgx_skip_element(cgx_context& context) {
  // Reading state left by a half-read element is cleared first, so that it cannot carry over into
  // the next one.
  context.string_open = false;
  context.stream_bits = 0;
  context.bitstream_mode = false;
  context.minus_zero_held = false;
  context.string_left = 0;
  switch (context.encoding) {
    case Encoding::binary: return cgx_skip_binary_element(context);
    case Encoding::character: return cgx_skip_character_element(context);
    case Encoding::clear_text: return cgx_skip_text_element(context);
    case Encoding::unset: break;
  }
  return Status::encoding_not_supported;
}

}  // namespace zor::cgm
