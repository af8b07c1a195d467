// A numbered-record store of one record length over a headerless file, the working form of every
// file of an open TIN. Records count from 1; one that was never written reads as zeros. The open
// learns only the file's size: the records are read when first asked for, so that looking at a
// TIN's counts costs nothing whatever its size.
//
//   auto nodes = RecordChannel::open(path, ChannelMode::read, 12);
//   if (!nodes || nodes->get(3, record) != ChannelStatus::ok) ...
//   nodes->save(other_path);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zor::tin {

/// What becomes of the file. Puts in read mode stay in memory.
enum class ChannelMode { scratch = 0, create = 1, read = 2, update = 3, open_or_create = 4 };

enum class [[nodiscard]] ChannelStatus { ok = 0, failed = -1 };

enum class CloseMode { discard = 2, write_back = 3 };

class RecordChannel {
 public:
  /// Nothing when the file of a read or update channel is missing or unreadable, or when a
  /// created one cannot be made.
  [[nodiscard]] static std::optional<RecordChannel> open(std::string path, ChannelMode mode,
                                                         std::size_t record_size);

  /// Copies record `number` (from 1) into `record`, which is one record long.
  ChannelStatus get(std::int64_t number, std::span<char> record);
  ChannelStatus put(std::int64_t number, std::span<const char> record);

  /// Keeps exactly `records` records, cutting or padding with zeros.
  ChannelStatus resize(std::int64_t records);

  /// Writes every record to `path`, replacing the file there.
  ChannelStatus save(const std::string& path);

  /// With write-back, a create, update or open-or-create channel writes its file.
  ChannelStatus close(CloseMode mode);

  /// Records held, or in the file when it has not been read.
  [[nodiscard]] std::int64_t records() const;
  [[nodiscard]] std::uint64_t byte_length() const { return loaded_ ? bytes_.size() : file_size_; }
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::size_t record_size() const { return record_size_; }
  [[nodiscard]] ChannelMode mode() const { return mode_; }

  /// Replaces everything held by `bytes`, as read from elsewhere.
  void assign(std::string bytes);
  /// Everything held, the file read first when need be.
  [[nodiscard]] std::optional<std::string_view> contents();

 private:
  RecordChannel(std::string path, ChannelMode mode, std::size_t record_size, std::uint64_t size)
      : path_(std::move(path)), mode_(mode), record_size_(record_size), file_size_(size) {}
  bool load();

  std::string path_;
  ChannelMode mode_;
  std::size_t record_size_;
  std::uint64_t file_size_ = 0;
  std::string bytes_;
  bool loaded_ = false;
  bool failed_ = false;
};

}  // namespace zor::tin
