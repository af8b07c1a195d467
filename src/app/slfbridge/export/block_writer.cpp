#include "app/slfbridge/export/block_writer.h"

#include "app/slfbridge/format/failure.h"
#include "platform/vkbase/record_format.h"

namespace zor::slf {

bool append_integer(std::string& record, std::int64_t value, std::size_t width,
                    std::size_t least_digits) {
  append_integer_field(record, value, width, least_digits);
  return record.back() != '*';
}

std::span<char> RecordFields::next(std::size_t width) {
  if (filled_ + width > record_.size()) record_.resize(filled_ + width, ' ');
  const std::span<char> field(record_.data() + filled_, width);
  filled_ += width;
  return field;
}

bool RecordFields::integer(std::int64_t value, std::size_t width) {
  return put_integer_field(next(width), value);
}

void RecordFields::text(std::string_view text) { text.copy(next(text.size()).data(), text.size()); }

std::string_view RecordFields::finish() {
  record_.resize(filled_);
  return record_;
}

BlockWriter::BlockWriter(File& file, std::string_view tag, std::string_view complaint)
    : file_(file), tag_(tag), complaint_(complaint) {}

std::size_t BlockWriter::frame_length() const {
  return width::tag + width::sequence_number + (tag_ == text_tag ? width::used_length : 0);
}

void BlockWriter::add(std::string_view record) {
  const std::size_t capacity = block_length - frame_length();
  while (!record.empty()) {
    const std::string_view fitting = record.substr(0, capacity - data_.size());
    data_ += fitting;
    record.remove_prefix(fitting.size());
    if (data_.size() == capacity) end_block(block_fill);
  }
}

void BlockWriter::finish() {
  if (!data_.empty()) end_block(block_fill);
}

void BlockWriter::end_block(char fill) {
  block_ = tag_;
  if (!append_integer(block_, ++blocks_written_, width::sequence_number)) {
    fail("An SLF file cannot hold %1% %2% blocks.", blocks_written_, tag_);
  }
  if (tag_ == text_tag) {
    append_integer_field(block_, static_cast<std::int64_t>(frame_length() + data_.size()),
                         width::used_length);
  }
  block_ += data_;
  block_.resize(block_length, fill);
  data_.clear();
  if (file_.write(block_) != Status::ok) fail(complaint_);
}

}  // namespace zor::slf
