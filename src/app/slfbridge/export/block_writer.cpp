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

BlockWriter::BlockWriter(File& file, std::string_view tag, std::string_view complaint)
    : file_(file), tag_(tag), complaint_(complaint), block_(frame_length(), ' ') {}

std::size_t BlockWriter::frame_length() const {
  return width::tag + width::sequence_number + (tag_ == text_tag ? width::used_length : 0);
}

void BlockWriter::add(std::string_view record) {
  while (!record.empty()) {
    const std::string_view fitting = record.substr(0, block_length - block_.size());
    block_ += fitting;
    record.remove_prefix(fitting.size());
    if (block_.size() == block_length) end_block(block_fill);
  }
}

void BlockWriter::finish() {
  if (block_.size() > frame_length()) end_block(block_fill);
}

void BlockWriter::end_block(char fill) {
  const auto used = static_cast<std::int64_t>(block_.size());
  const std::span<char> frame(block_.data(), frame_length());
  tag_.copy(frame.data(), tag_.size());
  if (!put_integer_field(frame.subspan(width::tag, width::sequence_number), ++blocks_written_)) {
    fail("An SLF file cannot hold %1% %2% blocks.", blocks_written_, tag_);
  }
  if (tag_ == text_tag) {
    put_integer_field(frame.subspan(width::tag + width::sequence_number, width::used_length), used);
  }
  block_.resize(block_length, fill);
  if (file_.write(block_) != Status::ok) fail(complaint_);
  block_.assign(frame.size(), ' ');
}

}  // namespace zor::slf
