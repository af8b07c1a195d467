// Texts of the window layer's records and of its callers' fixed-length fields. The callers hand in
// blank-padded fields; the window system takes terminated texts; the records keep their texts in
// blocks of the layer's memory, one block to a text pointer, which the record owns.
//
//   TextBlock title;
//   if (text_from_padded(field, title, 40) == 1) xl_SetWindowText(frame, title.view());
//   text_free(title);
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zor::window {

/// A text pointer: empty, or a block from the layer's memory holding a terminated text. The block
/// goes with the pointer when it is not freed before.
class TextBlock {
 public:
  TextBlock() = default;
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;
  TextBlock(TextBlock&& other) noexcept;
  TextBlock& operator=(TextBlock&& other) noexcept;
  ~TextBlock();

  [[nodiscard]] bool empty() const { return block_ == nullptr; }
  /// The text up to its terminator; empty for an empty pointer.
  [[nodiscard]] std::string_view view() const;
  /// The block's bytes, terminator room included.
  [[nodiscard]] std::span<char> bytes() { return {block_, size_}; }

 private:
  friend std::int16_t text_alloc(TextBlock& text, int length);
  friend std::int16_t text_free(TextBlock& text);
  char* block_ = nullptr;
  std::size_t size_ = 0;
};

/// Into an empty pointer only: a block of `length` (taken as 16 bits) + 1 bytes, holding the empty
/// text. 1 when it was had; 0 when it was not, or the pointer was not empty (nothing changes).
[[nodiscard]] std::int16_t text_alloc(TextBlock& text, int length);
/// 1 and the pointer empty again; 0 for an empty pointer.
std::int16_t text_free(TextBlock& text);

/// The first `length` characters of `padded` (fewer when it is shorter) without trailing blanks,
/// in a new block of `length` + 2 bytes. 0 with an empty pointer for a length below 1; 0 when the
/// block cannot be had.
[[nodiscard]] std::int16_t text_from_padded(std::string_view padded, TextBlock& text, int length);
/// Writes `text` into the first `length` characters of `buffer`, blank-padded to that length when
/// it is shorter (the terminator then overwritten), else cut to the buffer and terminated where it
/// fits; 1.
std::int16_t text_to_padded(std::string_view text, std::span<char> buffer, int length);
/// `text` without trailing blanks; 1.
std::int16_t text_copy_trim(std::string_view text, std::string& out);
/// Copies the terminated `source` into `destination`, cut to its capacity less the terminator. A
/// null source or an empty destination writes the assertion line and copies nothing.
void xl_strcpy(std::span<char> destination, const char* source);
/// `width` blanks.
[[nodiscard]] std::string text_blanks(int width);
/// The length of `text` without trailing blanks (only the space counts as blank).
[[nodiscard]] std::size_t text_trimlen(std::string_view text);
/// Cuts the trailing blanks of `text`; the new length.
std::size_t text_trim(std::string& text);

enum class Justify : int { left = -1, centre = 0, right = 1 };
/// The widest justified text.
inline constexpr int justify_capacity = 255;
/// `text` cut to `width` characters (at most `justify_capacity`), then: left, blank-padded to the
/// width; right, trailing blanks cut and blanks before it so that it ends at the width; centre,
/// trailing blanks cut and width / 2 - length / 2 blanks before it. Any other mode only cuts. The
/// new length.
std::size_t text_justify(std::string& text, int mode, int width);

}  // namespace zor::window
