// Numbered records of bytes in a file: what every kind of feature file is underneath.
// The layouts are described in docs/storage.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "support/file.h"
#include "support/status.h"

namespace zor {

enum class FeatureAccess { read = 1, update = 2 };

enum class [[nodiscard]] FeatureRead {
  ok = 0,
  end = -1,     ///< There is no such record, nor any after it.
  gap = -2,     ///< The number was passed over when the file was written.
  failed = -3,  ///< The record is damaged or cannot be read, or the channel is not open.
};

/// How a file holds its records.
struct StoreLayout {
  /// The four characters by which an indexed file, with records of any length, says what it holds.
  std::string_view tag{};
  /// Without a tag the file is nothing but records of this length.
  std::size_t record_size = 0;

  friend bool operator==(const StoreLayout&, const StoreLayout&) = default;
};

/// Writes the bytes of one record into the room that a store gives it, where the store would
/// otherwise copy them from a buffer of their own.
class RecordFill {
 public:
  /// Fills every byte of `room`, which is as long as the record written.
  virtual void operator()(std::span<char> room) const = 0;

 protected:
  ~RecordFill() = default;
};

/// A process has one store for each open file, so every holder sees what the others have written.
class RecordStore {
 public:
  /// How many numbers one write may pass over.
  static constexpr std::int32_t max_gap = 1 << 24;

  /// Null when the file is missing, damaged, or not of this layout.
  [[nodiscard]] static std::shared_ptr<RecordStore> open(const std::string& path,
                                                         StoreLayout layout, FeatureAccess access);
  /// An empty file, in place of any that has the name.
  [[nodiscard]] static std::shared_ptr<RecordStore> create(const std::string& path,
                                                           StoreLayout layout);
  /// Flushes every open store.
  static Status flush_all();

  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;
  virtual ~RecordStore() = default;

  [[nodiscard]] const std::string& path() const { return file_.path(); }

  /// The highest record number.
  [[nodiscard]] virtual std::int32_t count() const = 0;
  /// The bytes the file takes, as far as written.
  [[nodiscard]] std::uint64_t size() const { return file_.size(); }

  FeatureRead read(std::int32_t number, std::string& bytes);
  /// As `read`, but `bytes` may be a view of the store's own memory, which lasts until the next read
  /// or write through the store; `buffer` holds them when they are not.
  FeatureRead read(std::int32_t number, std::string& buffer, std::string_view& bytes);
  /// Adds or replaces a record.
  Status write(std::int32_t number, std::string_view bytes);
  /// As above, for a record of `length` bytes that `fill` writes straight into the file's buffer
  /// where it can: the usual record is packed where it is to stand, without a copy.
  Status write(std::int32_t number, std::size_t length, const RecordFill& fill);
  /// Makes the file whole, as other processes are to see it. Fails when any write has failed.
  virtual Status flush() { return file_.flush(); }

 protected:
  RecordStore(File file, StoreLayout layout) : file_(std::move(file)), layout_(layout) {}

  [[nodiscard]] File& file() { return file_; }
  [[nodiscard]] const File& file() const { return file_; }
  [[nodiscard]] StoreLayout layout() const { return layout_; }

 private:
  /// Takes in and checks what an existing file says about itself.
  virtual Status load() = 0;
  /// Prepares a new file.
  virtual Status start() { return Status::ok; }
  virtual FeatureRead read_record(std::int32_t number, std::string& bytes) = 0;
  /// As `read_record` into `buffer`, unless a store has the bytes in memory to show.
  virtual FeatureRead view_record(std::int32_t number, std::string& buffer,
                                  std::string_view& bytes) {
    const FeatureRead outcome = read_record(number, buffer);
    bytes = buffer;
    return outcome;
  }
  virtual Status write_record(std::int32_t number, std::size_t length, const RecordFill& fill) = 0;

  File file_;
  StoreLayout layout_;
};

}  // namespace zor
