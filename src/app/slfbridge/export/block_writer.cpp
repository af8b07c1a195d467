#include "app/slfbridge/export/block_writer.h"

#include "app/slfbridge/format/failure.h"
#include "platform/vkbase/record_format.h"

namespace zor::slf {

bool append_integer(std::string& record, std::int64_t value, std::size_t width,
                    std::size_t least_digits) {
  append_integer_field(record, value, width, least_digits);
  return record.back() != '*';
}

void RecordFields::text(std::string_view text) { text.copy(next(text.size()).data(), text.size()); }

std::string_view RecordFields::finish() {
  record_.resize(filled_);
  return record_;
}

namespace {

/// About as much as a batch of blocks holds before it is written.
constexpr std::size_t batch_length = 256 * 1024;

}  // namespace

BlockWriter::BlockWriter(File& file, std::string_view tag, std::string_view complaint)
    : file_(file), tag_(tag), complaint_(complaint) {
  blocks_.reserve(batch_length + block_length);
  blocks_.assign(frame_length(), ' ');
}

std::size_t BlockWriter::frame_length() const {
  return width::tag + width::sequence_number + (tag_ == text_tag ? width::used_length : 0);
}

void BlockWriter::add(std::string_view record) {
  while (!record.empty()) {
    const std::size_t used = blocks_.size() - current_;
    const std::string_view fitting = record.substr(0, block_length - used);
    blocks_ += fitting;
    record.remove_prefix(fitting.size());
    if (used + fitting.size() == block_length) complete_block(block_fill);
  }
}

void BlockWriter::finish() {
  if (blocks_.size() - current_ > frame_length()) complete_block(block_fill);
  write_completed();
}

void BlockWriter::end_block(char fill) {
  complete_block(fill);
  write_completed();
}

void BlockWriter::complete_block(char fill) {
  const auto used = static_cast<std::int64_t>(blocks_.size() - current_);
  const std::span<char> frame(blocks_.data() + current_, frame_length());
  tag_.copy(frame.data(), tag_.size());
  if (!put_integer_field(frame.subspan(width::tag, width::sequence_number), ++blocks_written_)) {
    fail("An SLF file cannot hold %1% %2% blocks.", blocks_written_, tag_);
  }
  if (tag_ == text_tag) {
    put_integer_field(frame.subspan(width::tag + width::sequence_number, width::used_length), used);
  }
  blocks_.resize(current_ + block_length, fill);
  current_ = blocks_.size();
  if (current_ >= batch_length) write_completed();
  blocks_.append(frame_length(), ' ');
}

void BlockWriter::write_completed() {
  if (current_ == 0) return;
  if (file_.write(std::string_view(blocks_).substr(0, current_)) != Status::ok) fail(complaint_);
  blocks_.erase(0, current_);
  current_ = 0;
}

}  // namespace zor::slf
