/*
 * Loads a font file as one logical byte stream and cuts it into PostScript tokens. Bytes flow from
 * next_byte, which decrypts once eexec has started, through take, which serves a pushed-back byte
 * first, to the string and word readers that fill token_. Position, key and the single pushed-back
 * byte together form the reading state, which is why a resume point carries these three. At the
 * encrypted part, t1_check_eexec_start must settle whether the data are hexadecimal before
 * t1_start_eexec reads the first bytes.
 */
#include "fonts/type1/reader.h"

#include <array>
#include <charconv>
#include <cstdlib>

#include "support/file.h"

namespace zor::fonts::type1 {

namespace {

// Differs from -1, so that read_string can tell a continued line from the end of input.
constexpr int escaped_line_end = -2;  // a backslash before a line end: neither byte is kept

enum CharClass : std::uint8_t { other = 0, white = 1, delimiter = 2 };

constexpr std::array<std::uint8_t, 256> char_classes = [] {
  std::array<std::uint8_t, 256> table{};
  for (const int c : {0, 4, 9, 0x1a, 32, 10, 13})
    table[static_cast<std::size_t>(c)] = white;
  for (const unsigned char c : std::string_view("()[]{}<>/%"))
    table[c] = delimiter;
  return table;
}();

// The sign test comes first because -1, the end of input, must not index the table.
[[nodiscard]] bool is_white(int c) { return c >= 0 && char_classes[c] == white; }
// The end of input ends a word just as a blank or a delimiter does.
[[nodiscard]] bool ends_word(int c) { return c < 0 || char_classes[c] != other; }

[[nodiscard]] int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

[[nodiscard]] int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  // Larger than the highest base of 36, so parse_integer rejects the character in whatever base it
  // reads.
  return 99;
}

/// The format's real test on the characters of a word.
[[nodiscard]] bool looks_real(std::string_view w) {
  int digits = 0, points = 0, exponents = 0, plus = 0, minus = 0;
  bool digit_seen = false;
  for (const char c : w) {
    if (c >= '0' && c <= '9') {
      ++digits, digit_seen = true;
    } else if (c == '.') {
      ++points;
    } else if (c == 'e' || c == 'E') {
      if (!digit_seen) return false;
      ++exponents;
    } else if (c == '+') {
      ++plus;
    } else if (c == '-') {
      ++minus;
    } else {
      return false;
    }
  }
  if (digits == 0 || points + exponents == 0 || points > 1 || exponents > 1) return false;
  if (plus > 2 || minus > 2) return false;
  if ((plus == 2 || minus == 2 || (plus > 0 && minus > 0)) && exponents == 0) return false;
  return true;
}

/// Integer words, decimal or radix; the accumulation wraps as 32-bit unsigned arithmetic does.
[[nodiscard]] std::optional<std::int32_t> parse_integer(std::string_view w) {
  bool negative = false;
  if (!w.empty() && (w.front() == '+' || w.front() == '-')) {
    negative = w.front() == '-';
    w.remove_prefix(1);
  }
  std::uint32_t base = 10, value = 0;
  bool radix_seen = false, digit_seen = false;
  for (const char c : w) {
    if (c == '#' && !radix_seen && digit_seen) {
      if (value < 2 || value > 36) return std::nullopt;
      base = value, value = 0, radix_seen = true, digit_seen = false;
      continue;
    }
    const int d = digit_value(c);
    if (d >= static_cast<int>(base)) return std::nullopt;
    value = value * base + static_cast<std::uint32_t>(d);
    digit_seen = true;
  }
  if (!digit_seen) return std::nullopt;
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

}  // namespace

std::optional<FontStream> read_font_stream(const std::string& path) {
  auto opened = File::open(path, File::Mode::read);
  if (!opened) return std::nullopt;
  File& file = *opened;
  std::string raw(static_cast<std::size_t>(file.size()), '\0');
  if (!raw.empty() && file.read(std::span<char>(raw.data(), raw.size())) != File::Read::ok) {
    return std::nullopt;
  }
  FontStream stream;
  // Without the 0x80 marker the file is taken whole as the text form; an empty file gives an empty
  // stream, not a failure.
  if (raw.empty() || static_cast<unsigned char>(raw[0]) != 0x80) {
    stream.bytes = std::move(raw);
    return stream;
  }
  stream.binary_segments = true;
  std::size_t at = 0;
  while (at + 2 <= raw.size() && static_cast<unsigned char>(raw[at]) == 0x80) {
    const auto type = static_cast<unsigned char>(raw[at + 1]);
    // An end segment has no length field, so its type is tested before six header bytes are
    // required.
    if (type == 3 || at + 6 > raw.size()) break;
    if (type == 2 && stream.binary_start == 0) stream.binary_start = stream.bytes.size();
    std::uint32_t length = 0;
    // The length is stored low byte first, so it is built from the last byte back: 34 12 00 00 in
    // hexadecimal gives 0x1234, or 4660.
    for (int i = 3; i >= 0; --i) {
      length = length << 8 | static_cast<unsigned char>(raw[at + 2 + static_cast<std::size_t>(i)]);
    }
    at += 6;
    const std::size_t take = std::min<std::size_t>(length, raw.size() - at);
    stream.bytes.append(raw, at, take);
    at += take;
  }
  return stream;
}

// The state starts afresh for each entry, so entries can be decrypted in any order. The leading
// bytes stay in the data.
void t1_decrypt_charstring(std::span<std::uint8_t> data) {
  std::uint16_t state = charstring_key;
  for (auto& byte : data)
    byte = decrypt_byte(byte, state);
}

// In the hexadecimal form two digits make one byte, and characters that are not digits are
// skipped. The key moves on only with a delivered byte, so a lone digit at the end is dropped
// without touching it.
int FontReader::next_byte() {
  if (!decrypting_ || !hex_) {
    if (position_ >= stream_.size()) return -1;
    const auto c = static_cast<std::uint8_t>(stream_[position_++]);
    return decrypting_ ? decrypt_byte(c, key_) : c;
  }
  std::array<int, 2> digits{};
  for (int& digit : digits) {
    do {
      if (position_ >= stream_.size()) return -1;
      const auto c = static_cast<std::uint8_t>(stream_[position_++]);
      if (c == 0xff) return -1;
      digit = hex_value(c);
    } while (digit < 0);
  }
  return decrypt_byte(static_cast<std::uint8_t>(digits[0] << 4 | digits[1]), key_);
}

// A pushed-back byte is already plain, so it must not pass through decryption again.
int FontReader::take() {
  if (pushed_ >= 0) return std::exchange(pushed_, -1);
  return next_byte();
}

bool FontReader::t1_check_eexec_start() {
  pushed_ = -1;  // the one delimiter that ended "eexec" belongs to it
  if (hex_) {
    // A conforming binary part never begins with a blank or a line end, so a CR LF after
    // "eexec" is not taken for data.
    while (position_ < stream_.size() &&
           std::string_view(" \t\r\n").find(stream_[position_]) != std::string_view::npos) {
      ++position_;
    }
  }
  if (stream_.size() - position_ < 6) return false;
  if (hex_) {
    // Looks ahead without moving position_, since these same bytes are the first that
    // t1_start_eexec decrypts. One character that is not a hexadecimal digit is enough to read the
    // part as raw bytes.
    for (std::size_t i = 0; i < 6; ++i) {
      if (hex_value(static_cast<std::uint8_t>(stream_[position_ + i])) < 0) hex_ = false;
    }
  }
  return true;
}

void FontReader::t1_start_eexec() {
  key_ = eexec_key;
  pushed_ = -1;
  decrypting_ = true;
  // The discarded bytes still go through next_byte because each one advances the key; in the
  // hexadecimal form this uses up eight digits.
  for (int i = 0; i < 4; ++i)
    static_cast<void>(next_byte());
}

// The hexadecimal flag is not in the resume point, so the reader must be constructed with the
// value hex_form() had when the point was taken.
void FontReader::t1_resume(const Resume& point) {
  position_ = point.offset;
  key_ = point.key;
  pushed_ = point.pushed;
  decrypting_ = true;
}

// Relies on read_word having consumed the one blank after the introducer, so the first byte taken
// here is data even if it looks like white space.
void FontReader::t1_read_data(std::span<std::uint8_t> out) {
  for (auto& byte : out) {
    const int c = take();
    byte = c < 0 ? 255 : static_cast<std::uint8_t>(c);
  }
}

DataForm FontReader::t1_is_rd() const {
  if (t1_is_name("RD") || t1_is_name("-|") || t1_is_name("XD")) return DataForm::rd;
  if (t1_is_name("VD")) return DataForm::vd;
  return DataForm::none;
}

// Also gives false at a syntax error, since t1_next_token does not tell the two apart.
bool FontReader::t1_skip_to_name(std::string_view name) {
  while (t1_next_token()) {
    if (t1_is_name(name)) return true;
  }
  return false;
}

// Nested parentheses belong to the text: "(a(b)c)" gives "a(b)c". Escaped ones are stored after
// the depth tests and so leave depth alone. A string cut off by the end of input is accepted with
// what it holds, but one longer than the limit fails.
bool FontReader::read_string() {
  std::string& text = token_.text;
  int depth = 0;
  for (int c = take(); c >= 0; c = take()) {
    if (c == ')' && depth == 0) return true;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == '\\') {
      c = read_escape();
      if (c == escaped_line_end) continue;
      if (c < 0) break;
    }
    if (text.size() >= token_text_limit) return false;
    text.push_back(static_cast<char>(c));
  }
  return true;
}

int FontReader::read_escape() {
  const int c = take();
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'b': return '\b';
    case 'f': return '\f';
    case '\n': return escaped_line_end;
    // A character with no special meaning stands for itself, as in "\(", and -1 passes through as
    // the end of input.
    default: return c >= '0' && c <= '7' ? read_octal(c) : c;
  }
}

// "\53" gives 5 * 8 + 3 = 43, and "\777" gives 511, cut to 255. The character that ends a short
// escape is pushed back; -1 is not, because that value marks an empty slot.
int FontReader::read_octal(int first) {
  int value = first - '0';
  for (int i = 0; i < 2; ++i) {
    const int d = take();
    if (d < '0' || d > '7') {
      if (d >= 0) push_back(d);
      break;
    }
    value = value * 8 + d - '0';
  }
  return value & 0xff;
}

bool FontReader::read_hex_string() {
  std::string& text = token_.text;
  int high = -1;
  for (int c = take();; c = take()) {
    if (c < 0) return false;
    if (c == '>') break;
    if (is_white(c)) continue;
    const int d = hex_value(c);
    if (d < 0) return false;
    if (high < 0) {
      high = d;
      continue;
    }
    if (text.size() >= token_text_limit) return false;
    text.push_back(static_cast<char>(high << 4 | d));
    high = -1;
  }
  // An odd last digit counts as the high half of a byte: "<901>" gives 0x90 and 0x10.
  if (high >= 0) {
    if (text.size() >= token_text_limit) return false;
    text.push_back(static_cast<char>(high << 4));
  }
  return true;
}

// A blank that ends the word is consumed, while a delimiter is pushed back to start the next
// token. A word beyond the limit is split, and its rest is read as another token.
void FontReader::read_word(int first) {
  std::string& text = token_.text;
  for (int c = first;; c = take()) {
    if (ends_word(c)) {
      if (c >= 0 && !is_white(c)) push_back(c);
      return;
    }
    if (text.size() >= token_text_limit) {
      push_back(c);
      return;
    }
    text.push_back(static_cast<char>(c));
  }
}

// A word that starts like a number but fails both tests is a name; "-|" depends on this to be
// recognized by t1_is_rd.
void FontReader::classify_word() {
  const std::string& w = token_.text;
  const char first = w.empty() ? ' ' : w.front();
  const bool may_start_number =
      (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.';
  if (may_start_number && looks_real(w)) {
    token_.kind = TokenKind::real;
    token_.real = std::strtod(w.c_str(), nullptr);
    return;
  }
  if ((first >= '0' && first <= '9') || first == '+' || first == '-') {
    if (const auto value = parse_integer(w)) {
      token_.kind = TokenKind::integer;
      token_.integer = *value;
      return;
    }
  }
  token_.kind = TokenKind::name;
}

bool FontReader::t1_next_token() {
  // The kind is not reset, so after the end of input it is still that of the preceding token.
  token_.text.clear();
  token_.integer = 0;
  token_.real = 0;
  int c = take();
  while (true) {
    while (is_white(c))
      c = take();
    if (c != '%') break;
    do
      c = take();
    while (c >= 0 && c != '\n' && c != '\r');
  }
  if (c < 0) return false;
  switch (c) {
    case '(': token_.kind = TokenKind::string; return read_string();
    case '<': token_.kind = TokenKind::string; return read_hex_string();
    // Brackets become one-character string tokens, which is what Token::opens_list looks for.
    case '[':
    case ']':
      token_.kind = TokenKind::string;
      token_.text.push_back(static_cast<char>(c));
      return true;
    case '{':
      token_.kind = TokenKind::brace;
      ++brace_depth_;
      return true;
    // Both braces give the same token with empty text; the depth serves to reject a closing brace
    // that has no partner.
    case '}':
      token_.kind = TokenKind::brace;
      if (brace_depth_ == 0) return false;
      --brace_depth_;
      return true;
    case ')':
    case '>': return false;
    // The slash is dropped and the word is not classified, so "/12" is a name where "12" is an
    // integer.
    case '/':
      token_.kind = TokenKind::name;
      read_word(take());
      return true;
    default:
      read_word(c);
      classify_word();
      return true;
  }
}

}  // namespace zor::fonts::type1
