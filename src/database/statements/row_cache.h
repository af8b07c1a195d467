// The row cache: records of one size in one block of memory, found by the key at their start
// through a table of chains, so that several records may share a key and are found in the order
// they went in. Also serves as a set of values. Each record costs its bytes and eight more.
//
//   RowCache cache;
//   cache.open(8, record_length, expected_rows);
//   cache.insert(record);
//   if (cache.find_first(key)) { use(cache.record()); while (cache.find_next())
//   use(cache.record()); }
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zor::database {

/// The smallest prime at least `n`, and at least 2.
[[nodiscard]] std::uint64_t prime(std::uint64_t n);

class RowCache {
 public:
  /// False when the sizes make no sense; the cache is then closed.
  bool open(std::size_t key_size, std::size_t record_size, std::uint64_t expected);
  void close();
  [[nodiscard]] bool is_open() const { return record_size_ > 0; }

  /// `record` must be `record_size` bytes; its first `key_size` bytes are its key.
  bool insert(std::string_view record);
  [[nodiscard]] bool contains(std::string_view key) const;
  /// Finds the first record of `key` in insertion order; `record()` then holds it.
  bool find_first(std::string_view key);
  /// The next record of the same key after the last one found.
  bool find_next();
  [[nodiscard]] std::string_view record() const;
  /// Whether a record has been found, from which `find_next` goes on.
  [[nodiscard]] bool has_position() const { return found_ != none; }
  [[nodiscard]] std::size_t size() const { return next_.size(); }
  [[nodiscard]] std::size_t key_size() const { return key_size_; }
  /// The bytes the cache holds, for its owner's accounting.
  [[nodiscard]] std::size_t bytes_held() const;

 private:
  static constexpr std::uint32_t none = 0xffffffff;
  [[nodiscard]] std::size_t bucket_of(std::string_view key) const;
  [[nodiscard]] std::string_view key_of(std::uint32_t index) const;
  void rehash(std::size_t buckets);

  std::size_t key_size_ = 0;
  std::size_t record_size_ = 0;
  std::string records_;
  std::vector<std::uint32_t> next_;
  std::vector<std::uint32_t> heads_;
  std::vector<std::uint32_t> tails_;
  std::uint32_t found_ = none;
};

}  // namespace zor::database
