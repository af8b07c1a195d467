/*
 * Keeps a record file as one byte string that is read on first need; gets and puts then copy
 * slices of it, and changes reach the disk only through save or close. Once loaded_ is set, bytes_
 * replaces the file as the source of contents and length. A failed read is remembered in failed_,
 * and later calls fail without another try until assign supplies new contents.
 */
#include "tin/files/record_channel.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "support/file.h"

namespace zor::tin {
namespace {

namespace fs = std::filesystem;

// Caps the number before it is multiplied by the record size; 2^40 records of 96 bytes still fit
// easily in 64 bits.
constexpr std::int64_t most_records = std::int64_t{1} << 40;

bool keeps_file(ChannelMode mode) {
  return mode == ChannelMode::create || mode == ChannelMode::update ||
         mode == ChannelMode::open_or_create;
}

}  // namespace

std::optional<RecordChannel> RecordChannel::open(std::string path, ChannelMode mode,
                                                 std::size_t record_size) {
  if (record_size == 0) return std::nullopt;
  std::error_code error;
  std::uint64_t size = 0;
  switch (mode) {
    case ChannelMode::scratch: break;
    case ChannelMode::create:
      // The file is written empty at open, so a later close with discard does not bring back
      // earlier contents.
      if (write_whole_file(path, "") != Status::ok) return std::nullopt;
      break;
    case ChannelMode::read:
    case ChannelMode::update:
      size = fs::file_size(path, error);
      if (error) return std::nullopt;
      break;
    case ChannelMode::open_or_create:
      size = fs::file_size(path, error);
      if (error) {
        if (write_whole_file(path, "") != Status::ok) return std::nullopt;
        size = 0;
      }
      break;
  }
  RecordChannel channel(std::move(path), mode, record_size, size);
  // These modes start with an empty string that counts as loaded; otherwise the first get or put
  // would read from the path.
  if (mode == ChannelMode::scratch || mode == ChannelMode::create) channel.loaded_ = true;
  return channel;
}

bool RecordChannel::load() {
  if (loaded_) return true;
  if (failed_) return false;
  auto bytes = read_whole_file(path_);
  if (!bytes) {
    failed_ = true;
    return false;
  }
  bytes_ = std::move(*bytes);
  loaded_ = true;
  return true;
}

// The division drops a partial record at the end: 30 bytes at 12 per record count as 2, though
// get(3) still returns the last 6 bytes followed by zeros.
std::int64_t RecordChannel::records() const {
  return static_cast<std::int64_t>(byte_length() / record_size_);
}

ChannelStatus RecordChannel::get(std::int64_t number, std::span<char> record) {
  if (number < 1 || record.size() != record_size_ || !load()) return ChannelStatus::failed;
  const auto start = static_cast<std::uint64_t>(number - 1) * record_size_;
  const auto held =
      start < bytes_.size() ? std::min<std::uint64_t>(record_size_, bytes_.size() - start) : 0;
  // The start is clamped to the end of the string so that the pointer stays within it when the
  // record lies wholly beyond what is held.
  std::copy_n(bytes_.data() + std::min<std::uint64_t>(start, bytes_.size()), held, record.data());
  // Only the part of a record beyond what is held reads as zeros: most reads fill none.
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(held), record.end(), '\0');
  return ChannelStatus::ok;
}

ChannelStatus RecordChannel::put(std::int64_t number, std::span<const char> record) {
  // Loading comes before any change, because close rewrites the whole file and would otherwise
  // lose the records not yet read.
  if (number < 1 || number > most_records || record.size() != record_size_ || !load()) {
    return ChannelStatus::failed;
  }
  const auto start = static_cast<std::uint64_t>(number - 1) * record_size_;
  // A put past the end fills the gap with zeros: record 5 of an empty channel with 12-byte records
  // grows it to 60 bytes.
  if (bytes_.size() < start + record_size_) bytes_.resize(start + record_size_, '\0');
  std::copy(record.begin(), record.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(start));
  return ChannelStatus::ok;
}

ChannelStatus RecordChannel::resize(std::int64_t records) {
  if (records < 0 || records > most_records || !load()) return ChannelStatus::failed;
  bytes_.resize(static_cast<std::uint64_t>(records) * record_size_, '\0');
  return ChannelStatus::ok;
}

// Saving ignores the channel's mode and leaves path_ as it is, so a read channel can be copied
// elsewhere too.
ChannelStatus RecordChannel::save(const std::string& path) {
  if (!load()) return ChannelStatus::failed;
  return write_whole_file(path, bytes_) == Status::ok ? ChannelStatus::ok : ChannelStatus::failed;
}

ChannelStatus RecordChannel::close(CloseMode mode) {
  // An untouched file needs no writing: what is on disk is what the channel holds.
  if (mode != CloseMode::write_back || !keeps_file(mode_) || !loaded_) return ChannelStatus::ok;
  return save(path_);
}

void RecordChannel::assign(std::string bytes) {
  bytes_ = std::move(bytes);
  loaded_ = true;
  failed_ = false;
}

// The view points into bytes_, so do not use it after a put that grows the string, a resize or an
// assign.
std::optional<std::string_view> RecordChannel::contents() {
  if (!load()) return std::nullopt;
  return std::string_view(bytes_);
}

}  // namespace zor::tin
