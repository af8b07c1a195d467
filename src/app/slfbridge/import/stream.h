// Reads the data of an SLF file's blocks as one run of characters, from front to back. A read that
// reaches the end of a block goes on in the next, whatever its kind. Every failure says what it is
// and throws `UnreadableFile`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/slfbridge/format/failure.h"
#include "app/slfbridge/format/layout.h"
#include "support/file.h"

namespace zor::slf {

struct Stream {
  File file;
  std::string window{};         ///< The blocks that the last read of the file gave.
  std::size_t block_start = 0;  ///< Of the current block, within `window`.
  std::size_t block_size = 0;   ///< Less than `block_length` where the file is cut short.
  std::size_t columns_read = block_length;
  std::int64_t blocks_begun = 0;
  std::string tag{};            ///< Blank once the file has ended.
  std::size_t used_length = 0;  ///< Of the current text block, once that field has been read.
  std::string joined{};         ///< A value that lies in more than one block.

  [[nodiscard]] std::size_t columns_left() const { return block_length - columns_read; }
  /// The current block; none once the file has ended.
  [[nodiscard]] std::string_view block() const {
    return std::string_view(window).substr(block_start, block_size);
  }
};

/// The file makes no sense at this point, and why has been said. A step may add where it was;
/// otherwise the import ends without another word.
struct UnreadableFile : ConversionFailed {};

template <class... Values>
[[noreturn]] void fail_stream(std::string_view form, const Values&... values) {
  INFORM(form, values...);
  throw UnreadableFile{};
}

/// Nothing, and a message, when the file cannot be opened.
[[nodiscard]] std::optional<Stream> slf_stream_open(std::string_view path);

/// The next `count` characters, valid until the next read.
std::string_view slf_read_chars(Stream& in, std::size_t count);

/// A right-justified integer of at most nine characters; a blank field is 0.
[[nodiscard]] std::int32_t slf_read_int(Stream& in, std::size_t width);

/// `value`, which as a count must not be negative.
[[nodiscard]] std::size_t checked_count(std::int32_t value);
/// What a header's `count` of segments or features may have reserved for them: every one of them
/// takes at least an id's width of the file, which bounds a count that is damaged.
[[nodiscard]] std::size_t expected_count(const Stream& in, std::int64_t count);

/// Drops the rest of the current block and begins the next.
void slf_next_block(Stream& in);

/// Begins new blocks for as long as the current one has this tag.
void slf_skip_blocks(Stream& in, std::string_view tag);

/// Reads the field with which the data of a text block begin.
void read_used_length(Stream& in);

// The reads for text blocks, which step over the used length of each further block.
std::string_view slf_read_text_continued(Stream& in, std::size_t count);
[[nodiscard]] std::int32_t slf_read_int_continued(Stream& in, std::size_t width);

}  // namespace zor::slf
