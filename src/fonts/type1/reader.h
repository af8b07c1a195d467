// The Type 1 font program reader: the two file forms (binary segments, or text with a
// hexadecimal encrypted part), the eexec decryption, the PostScript tokenizer and the binary data
// of "RD" strings; and the charstring decryption that the interpreter applies once per entry.
//
// A reader works over the font's logical byte stream: a binary-segment file has its segment
// headers removed, following each segment's length and type, so the encrypted part may span any
// number of segments. Offsets into that stream are what a font keeps to resume loading.
//
//   auto stream = read_font_stream(path);            // once per open or loading step
//   FontReader reader(stream->bytes, stream->hex);
//   while (reader.next_token()) { ... reader.token() ... }
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zor::fonts::type1 {

/// A font file's bytes with any segment headers removed.
struct FontStream {
  std::string bytes;
  bool binary_segments = false;  // the file began with a segment header
  std::size_t binary_start = 0;  // where the first binary segment's data begin
};

/// The stream of the font file `path`; none when it cannot be read. A binary-segment file whose
/// segments run past its end keeps what it holds.
[[nodiscard]] std::optional<FontStream> read_font_stream(const std::string& path);

enum class TokenKind : std::uint8_t { integer, real, string, name, brace };

struct Token {
  TokenKind kind = TokenKind::name;
  std::int32_t integer = 0;
  double real = 0;
  std::string text;  // at most `token_text_limit` bytes; a string's bytes, a name without "/"

  [[nodiscard]] bool is_number() const {
    return kind == TokenKind::integer || kind == TokenKind::real;
  }
  [[nodiscard]] double number() const { return kind == TokenKind::real ? real : integer; }
  /// "[" or any string token that begins with it.
  [[nodiscard]] bool opens_list() const {
    return kind == TokenKind::string && !text.empty() && text.front() == '[';
  }
};

inline constexpr std::size_t token_text_limit = 1023;
inline constexpr std::uint16_t eexec_key = 55665;
inline constexpr std::uint16_t charstring_key = 4330;

/// One step of the format's decryption: the plain byte, with `state` advanced.
[[nodiscard]] inline std::uint8_t decrypt_byte(std::uint8_t cipher, std::uint16_t& state) {
  const auto plain = static_cast<std::uint8_t>(cipher ^ (state >> 8));
  state = static_cast<std::uint16_t>((cipher + state) * 52845u + 22719u);
  return plain;
}

/// Decrypts a charstring or Subrs entry in place with the charstring key.
void t1_decrypt_charstring(std::span<std::uint8_t> data);

/// Kinds of the binary-data introducers.
enum class DataForm : std::uint8_t { none = 0, rd = 1, vd = 2 };

class FontReader {
 public:
  /// Reads `stream` from `offset` in the clear: `hex` marks the text form, whose encrypted part
  /// is hexadecimal.
  FontReader(std::string_view stream, bool hex, std::size_t offset = 0)
      : stream_(stream), position_(offset), hex_(hex) {}

  /// The next token into `token()`: false at the end of input or on a syntax error.
  [[nodiscard]] bool t1_next_token();
  /// Reads tokens up to the name `name`: false at the end of input.
  [[nodiscard]] bool t1_skip_to_name(std::string_view name);
  [[nodiscard]] const Token& token() const { return token_; }
  /// Whether the current token is the name `name`.
  [[nodiscard]] bool t1_is_name(std::string_view name) const {
    return token_.kind == TokenKind::name && token_.text == name;
  }
  /// Reads a token and tells whether it is the name `name`.
  [[nodiscard]] bool t1_expect_name(std::string_view name) {
    return t1_next_token() && t1_is_name(name);
  }
  [[nodiscard]] DataForm t1_is_rd() const;
  [[nodiscard]] bool t1_is_nd() const { return t1_is_name("ND") || t1_is_name("|-"); }
  [[nodiscard]] bool t1_is_np() const { return t1_is_name("NP") || t1_is_name("|"); }

  /// The six bytes that follow "eexec" as the format sets them apart: in the text form blanks
  /// and line ends are passed over first; false when fewer than six remain. Decides whether a
  /// text-form file's encrypted part is hexadecimal.
  [[nodiscard]] bool t1_check_eexec_start();
  /// In the binary-segment form the encrypted part is the first binary segment: the reader moves
  /// to `offset`, where its data begin.
  void t1_begin_binary_part(std::size_t offset) { position_ = offset, pushed_ = -1; }
  /// Turns decryption on with the eexec key and discards its four leading bytes.
  void t1_start_eexec();
  /// `length` bytes of binary data after the single delimiter; a byte past the end is 255.
  void t1_read_data(std::span<std::uint8_t> out);

  /// Where loading resumes: the stream offset of the next unread byte, the decryption state and
  /// any character read ahead.
  struct Resume {
    std::size_t offset = 0;
    std::uint16_t key = eexec_key;
    int pushed = -1;  // a character read ahead, already decrypted
  };
  [[nodiscard]] Resume resume_point() const { return {position_, key_, pushed_}; }
  /// Continues decrypting from `point`.
  void t1_resume(const Resume& point);
  [[nodiscard]] bool hex_form() const { return hex_; }

 private:
  [[nodiscard]] int next_byte();  // -1 at the end
  void push_back(int c) { pushed_ = c; }
  [[nodiscard]] int take();  // the pushed-back byte first
  [[nodiscard]] bool read_string();
  /// The byte a backslash escape stands for, `escaped_line_end` for a continued line, or -1 at
  /// the end of input.
  [[nodiscard]] int read_escape();
  [[nodiscard]] int read_octal(int first);  // up to three digits, the first already taken
  [[nodiscard]] bool read_hex_string();
  void read_word(int first);
  void classify_word();

  std::string_view stream_;
  std::size_t position_ = 0;
  bool hex_ = false;
  bool decrypting_ = false;
  std::uint16_t key_ = eexec_key;
  int pushed_ = -1;
  int brace_depth_ = 0;
  Token token_;
};

}  // namespace zor::fonts::type1
