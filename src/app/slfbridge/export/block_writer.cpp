/*
 * Gathers records into numbered blocks of fixed length and hands the completed ones to the file in
 * batches. `blocks_` holds the completed blocks and then the current one, which starts at
 * `current_` with blank room for its frame; the frame is filled in only when the block is
 * completed. A caller has to close with `finish` or `end_block`, or the last blocks stay in
 * memory.
 */
#include "app/slfbridge/export/block_writer.h"

#include <algorithm>

#include "app/slfbridge/format/failure.h"
#include "platform/vkbase/record_format.h"

namespace zor::slf {

bool append_integer(std::string& record, std::int64_t value, std::size_t width,
                    std::size_t least_digits) {
  append_integer_field(record, value, width, least_digits);
  // A value too wide shows as asterisks, so the last character tells; `width` must be at least 1,
  // or it would belong to an earlier field.
  return record.back() != '*';
}

RecordFields::Room RecordFields::grow(std::string& record, const char* cursor, std::size_t width) {
  // Taken as an offset first, because the resize may move the characters and leave `cursor`
  // dangling.
  const auto filled = static_cast<std::size_t>(cursor - record.data());
  record.resize(filled + width, ' ');
  return {record.data() + filled, record.data() + record.size()};
}

namespace {

/// About as much as a batch of blocks holds before it is written.
constexpr std::size_t batch_length = 256 * 1024;

}  // namespace

BlockWriter::BlockWriter(File& file, std::string_view tag, WriteComplaints complaints)
    : file_(file), tag_(tag), complaints_(complaints) {
  blocks_.reserve(batch_length + block_length);
  blocks_.assign(frame_length(), ' ');
}

std::size_t BlockWriter::frame_length() const {
  return width::tag + width::sequence_number + (tag_ == text_tag ? width::used_length : 0);
}

void BlockWriter::add(std::string_view record) {
  blocks_ += record;
  run_on();
}

void BlockWriter::finish() {
  // A block with nothing but its frame is not written, as when the last record ended exactly at a
  // block's end.
  if (blocks_.size() - current_ > frame_length()) complete_block(block_fill);
  write_completed(complaints_.last);
}

void BlockWriter::end_block(char fill) {
  complete_block(fill);
  write_completed(complaints_.last);
}

void BlockWriter::end_record(std::size_t length) {
  // Drops the blanks that were expected but not used.
  blocks_.resize(length);
  run_on();
}

void BlockWriter::run_on() {
  while (blocks_.size() - current_ >= block_length)
    complete_block(block_fill);
}

void BlockWriter::complete_block(char fill) {
  const std::size_t end = current_ + block_length;
  // Counts the frame as well as the data, and must be taken before the block is filled up.
  const auto used = static_cast<std::int64_t>(std::min(blocks_.size(), end) - current_);
  const std::span<char> frame(blocks_.data() + current_, frame_length());
  tag_.copy(frame.data(), tag_.size());
  if (!put_integer_field(frame.subspan(width::tag, width::sequence_number), ++blocks_written_)) {
    fail("An SLF file cannot hold %1% %2% blocks.", blocks_written_, tag_);
  }
  if (tag_ == text_tag) {
    put_integer_field(frame.subspan(width::tag + width::sequence_number, width::used_length), used);
  }
  if (blocks_.size() < end) blocks_.resize(end, fill);
  // A record that runs past the end of the block goes on behind the frame of the next.
  blocks_.insert(end, frame_length(), ' ');
  current_ = end;
  if (current_ >= batch_length) write_completed(complaints_.running);
}

void BlockWriter::write_completed(std::string_view complaint) {
  if (current_ == 0) return;
  if (file_.write(std::string_view(blocks_).substr(0, current_)) != Status::ok) {
    if (!complaint.empty()) NONFTL(complaint);
    throw BlockWriteFailed{};
  }
  // Moves the current block to the front, so `current_` goes back to 0 with it.
  blocks_.erase(0, current_);
  current_ = 0;
}

}  // namespace zor::slf
