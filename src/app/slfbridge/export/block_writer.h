// Streams the records of one kind through its numbered blocks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/slfbridge/format/failure.h"
#include "app/slfbridge/format/layout.h"
#include "platform/vkbase/record_format.h"
#include "platform/vkbase/usual_real_pairs.h"
#include "support/file.h"

namespace zor::slf {

/// Appends a right-justified integer field; false when the value is too wide for it.
[[nodiscard]] bool append_integer(std::string& record, std::int64_t value, std::size_t width,
                                  std::size_t least_digits = 1);

/// Thrown, after the complaint, when a block cannot be written: so a caller that names itself on
/// such a failure can catch it.
struct BlockWriteFailed : ConversionFailed {};

/// What a failure to write says: while blocks fill, and when the last one is written. An empty
/// complaint says nothing.
struct WriteComplaints {
  std::string_view running;
  std::string_view last = running;
};

/// Blocks are handed to the file a few hundred kilobytes at a time, so that most of their pages
/// go to the system without passing through the file's cache.
class BlockWriter {
 public:
  /// Writes at the position of `file`.
  BlockWriter(File& file, std::string_view tag, WriteComplaints complaints);

  void add(std::string_view record);

  /// Writes the current block, if it holds data, filled up with `block_fill`, and every block
  /// before it.
  void finish();

  /// Writes the current block whatever it holds, and every block before it.
  void end_block(char fill);

 private:
  friend class RecordFields;

  /// Ends the record that `RecordFields` laid out behind the data after its first `length`
  /// characters, and runs on through the blocks.
  void end_record(std::size_t length);

  [[nodiscard]] std::size_t frame_length() const;
  /// Completes every block that the data now fills; what runs past the end of one goes on in the
  /// next.
  void run_on();
  /// Frames the current block, fills it up and begins the next.
  void complete_block(char fill);
  /// Hands the completed blocks to the file; `complaint` says that they cannot be written.
  void write_completed(std::string_view complaint);

  File& file_;
  std::string_view tag_;
  WriteComplaints complaints_;
  std::int64_t blocks_written_ = 0;
  /// Completed blocks not yet written, then the current one: room for its frame and its data.
  std::string blocks_;
  std::size_t current_ = 0;  ///< Where the current block begins in `blocks_`.
};

/// Lays out a record of fixed-width fields from left to right, in place behind the data of the
/// blocks: the record is blanked once in the length expected, and each number is written into its
/// columns; a longer one grows. `finish` hands it to the blocks, which it then runs on through.
class RecordFields {
 public:
  RecordFields(BlockWriter& blocks, std::size_t expected_length)
      : blocks_(blocks), record_(blocks.blocks_) {
    const std::size_t start = record_.size();
    record_.append(expected_length, ' ');
    cursor_ = record_.data() + start;
    end_ = record_.data() + record_.size();
  }

  /// Right-justified; false when the value is too wide for the field.
  [[nodiscard]] bool integer(std::int64_t value, std::size_t width) {
    return put_integer_field(next(width), value);
  }
  /// Two such fields of `width` side by side, written at once; false when a value is too wide.
  template <std::size_t width>
  [[nodiscard, gnu::always_inline]] bool whole_pair(std::uint32_t first, std::uint32_t second) {
    return usual_reals::put_whole_pair<width>(next(2 * width).data(), first, second);
  }
  void text(std::string_view text) { text.copy(next(text.size()).data(), text.size()); }
  void character(char c) { next(1).front() = c; }

  /// Adds the record to the blocks, without what was expected and not filled.
  void finish() { blocks_.end_record(static_cast<std::size_t>(cursor_ - record_.data())); }

 private:
  struct Room {
    char* cursor;
    char* end;
  };

  [[nodiscard]] std::span<char> next(std::size_t width) {
    if (static_cast<std::size_t>(end_ - cursor_) < width) {
      const Room room = grow(record_, cursor_, width);
      cursor_ = room.cursor;
      end_ = room.end;
    }
    const std::span<char> field(cursor_, width);
    cursor_ += width;
    return field;
  }
  /// Makes room in `record` for `width` more characters than were expected, behind `cursor`.
  /// Static, as is every call out of line, so that the fields never hand out their own address: a
  /// character stored may alias anything whose address is out, and the cursor then stays in a
  /// register from field to field.
  [[nodiscard]] static Room grow(std::string& record, const char* cursor, std::size_t width);

  BlockWriter& blocks_;
  std::string& record_;
  // The next field and the end of the room made, in `record_`.
  char* cursor_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace zor::slf
