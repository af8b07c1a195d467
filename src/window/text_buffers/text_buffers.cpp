/*
 * Moves text between blank-padded fixed-width fields, zero-terminated blocks and strings. A
 * TextBlock owns one allocation, which text_alloc fills in and text_free gives back; its moves and
 * destructor go through the same pair of fields. Trailing blanks count as padding throughout, so
 * text_trimlen decides where a text ends for the copying, trimming and justifying functions.
 */
#include "window/text_buffers/text_buffers.h"

#include <algorithm>
#include <source_location>
#include <utility>

#include "window/checked_calls/api_error.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {

// The source is left null and of size 0, so its destructor frees nothing and the block has one
// owner.
TextBlock::TextBlock(TextBlock&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)), size_(std::exchange(other.size_, 0)) {}

TextBlock& TextBlock::operator=(TextBlock&& other) noexcept {
  // Without this test a move onto itself would free the block and then keep nothing.
  if (this != &other) {
    text_free(*this);
    block_ = std::exchange(other.block_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

TextBlock::~TextBlock() { text_free(*this); }

std::string_view TextBlock::view() const {
  if (!block_) return {};
  // Ends at the first zero byte, or at the block's end if there is none.
  return {block_, static_cast<std::size_t>(std::find(block_, block_ + size_, '\0') - block_)};
}

std::int16_t text_alloc(TextBlock& text, int length) {
  // A block in use is neither resized nor replaced; it has to be freed first.
  if (!text.empty()) return 0;
  // A 16-bit length of -1 asks for nothing, which the allocator reports; below that there is no
  // block to be had.
  const int size = static_cast<std::int16_t>(length) + 1;
  // The length is narrowed to 16 bits before the 1 for the terminator is added: 40000 becomes
  // -25536 and is refused here.
  if (size < 0) return 0;
  void* block = nullptr;
  if (xl_LocalAlloc(block, static_cast<std::size_t>(size)) != 1) return 0;
  text.block_ = static_cast<char*>(block);
  text.size_ = static_cast<std::size_t>(std::max(size, 1));
  text.block_[0] = '\0';
  return 1;
}

std::int16_t text_free(TextBlock& text) {
  if (text.empty()) return 0;
  xl_LocalFree(std::exchange(text.block_, nullptr));
  text.size_ = 0;
  return 1;
}

std::int16_t text_from_padded(std::string_view padded, TextBlock& text, int length) {
  if (length < 1) {
    text_free(text);
    return 0;
  }
  if (text_alloc(text, length + 1) != 1) return 0;
  const auto bytes = text.bytes();
  // The block holds length + 2 bytes unless the length did not fit 16 bits.
  const std::size_t taken =
      std::min({padded.size(), static_cast<std::size_t>(length), bytes.size() - 1});
  // The field is cut to its length first and trimmed after: "AB CD" with length 3 is cut to "AB "
  // and stored as "AB".
  const std::string_view kept = padded.substr(0, text_trimlen(padded.substr(0, taken)));
  std::ranges::copy(kept, bytes.begin());
  bytes[kept.size()] = '\0';
  return 1;
}

std::int16_t text_to_padded(std::string_view text, std::span<char> buffer, int length) {
  const std::size_t width = std::min(static_cast<std::size_t>(std::max(length, 0)), buffer.size());
  // Only a text shorter than the field is padded, and then without a terminator: "AB" in a width
  // of 5 becomes "AB" and three blanks.
  if (text.size() < width) {
    std::ranges::copy(text, buffer.begin());
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(text.size()),
              buffer.begin() + static_cast<std::ptrdiff_t>(width), ' ');
    return 1;
  }
  // The text fills the field: it goes in with its terminator where the buffer has room for one.
  const std::size_t kept = std::min(text.size(), buffer.empty() ? 0 : buffer.size() - 1);
  std::ranges::copy(text.substr(0, kept), buffer.begin());
  if (!buffer.empty()) buffer[kept] = '\0';
  return 1;
}

std::int16_t text_copy_trim(std::string_view text, std::string& out) {
  out.assign(text.substr(0, text_trimlen(text)));
  return 1;
}

void xl_strcpy(std::span<char> destination, const char* source) {
  constexpr int assertion_line = 101;
  if (destination.empty() || source == nullptr) {
    assert_failed(source_name(std::source_location::current().file_name()), assertion_line);
    return;
  }
  const std::string_view text(source);
  // One byte is held back for the terminator: "ABCDEF" into 4 bytes leaves "ABC".
  const std::size_t kept = std::min(text.size(), destination.size() - 1);
  std::ranges::copy(text.substr(0, kept), destination.begin());
  destination[kept] = '\0';
}

std::string text_blanks(int width) {
  return std::string(static_cast<std::size_t>(std::max(width, 0)), ' ');
}

std::size_t text_trimlen(std::string_view text) {
  // Only the space character is padding; a tab or a zero byte at the end counts as text.
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? 0 : last + 1;
}

std::size_t text_trim(std::string& text) {
  text.resize(text_trimlen(text));
  return text.size();
}

std::size_t text_justify(std::string& text, int mode, int width) {
  const auto n = static_cast<std::size_t>(std::clamp(width, 0, justify_capacity));
  // Cutting to n first keeps the unsigned subtractions below from wrapping, since the text is
  // never longer than n.
  if (text.size() > n) text.resize(n);
  switch (mode) {
    case static_cast<int>(Justify::left): text.resize(n, ' '); break;
    case static_cast<int>(Justify::right):
      text_trim(text);
      text.insert(0, n - text.size(), ' ');
      break;
    case static_cast<int>(Justify::centre):
      text_trim(text);
      // Pads the left side only: "AB" centred in 6 gets 3 - 1 = 2 blanks in front and ends 4 long,
      // so the returned length can be less than the width.
      text.insert(0, n / 2 - text.size() / 2, ' ');
      break;
    default: break;
  }
  return text.size();
}

}  // namespace zor::window
