/*
 * Stores fixed-size records back to back in one string and addresses each by its insertion index,
 * from which its bytes, key and chain link are found. A bucket's chain runs from heads_ through
 * next_ to tails_, and appending at the tail is what keeps equal keys in order. Lookups compare
 * the key bytes along one chain, because different keys can share a bucket. open must succeed
 * before inserts and searches can, and find_first sets the position that find_next and record work
 * from.
 */
#include "database/statements/row_cache.h"

#include <limits>

namespace zor::database {

// Tries odd candidates by trial division; n | 1 makes an even start odd, so 8 starts at 9, fails
// on 3 and gives 11.
std::uint64_t prime(std::uint64_t n) {
  if (n <= 2) return 2;
  for (std::uint64_t candidate = n | 1;; candidate += 2) {
    bool is_prime = true;
    for (std::uint64_t divisor = 3; divisor * divisor <= candidate; divisor += 2) {
      if (candidate % divisor == 0) {
        is_prime = false;
        break;
      }
    }
    if (is_prime) return candidate;
  }
}

bool RowCache::open(std::size_t key_size, std::size_t record_size, std::uint64_t expected) {
  close();
  if (key_size == 0 || record_size < key_size) return false;
  key_size_ = key_size;
  record_size_ = record_size;
  // The cap limits only what is set aside up front; later inserts still grow the cache. For 100
  // expected records, 126 is rounded up to 127 buckets.
  const std::uint64_t wanted = std::min<std::uint64_t>(expected, 1u << 24);
  records_.reserve(static_cast<std::size_t>(wanted) * record_size);
  rehash(static_cast<std::size_t>(prime(wanted + wanted / 4 + 1)));
  return true;
}

void RowCache::close() { *this = RowCache(); }

std::size_t RowCache::bucket_of(std::string_view key) const {
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211u;
  }
  return static_cast<std::size_t>(hash % heads_.size());
}

std::string_view RowCache::key_of(std::uint32_t index) const {
  return std::string_view(records_).substr(static_cast<std::size_t>(index) * record_size_,
                                           key_size_);
}

// Relinks in index order, so equal keys keep their insertion order. Records don't move, so found_
// stays valid.
void RowCache::rehash(std::size_t buckets) {
  heads_.assign(buckets, none);
  tails_.assign(buckets, none);
  for (std::uint32_t index = 0; index < next_.size(); ++index) {
    next_[index] = none;
    const std::size_t bucket = bucket_of(key_of(index));
    if (tails_[bucket] == none) {
      heads_[bucket] = index;
    } else {
      next_[tails_[bucket]] = index;
    }
    tails_[bucket] = index;
  }
}

bool RowCache::insert(std::string_view record) {
  if (!is_open() || record.size() != record_size_ || next_.size() >= none - 1) return false;
  // Must run before the bucket is computed, since bucket_of depends on the table size. With 127
  // buckets it runs at 254 records and makes 509.
  if (next_.size() >= 2 * heads_.size()) rehash(static_cast<std::size_t>(prime(4 * heads_.size())));
  const auto index = static_cast<std::uint32_t>(next_.size());
  records_.append(record);
  next_.push_back(none);
  const std::size_t bucket = bucket_of(record.substr(0, key_size_));
  if (tails_[bucket] == none) {
    heads_[bucket] = index;
  } else {
    next_[tails_[bucket]] = index;
  }
  tails_[bucket] = index;
  return true;
}

bool RowCache::contains(std::string_view key) const {
  if (!is_open() || key.size() != key_size_) return false;
  for (std::uint32_t index = heads_[bucket_of(key)]; index != none; index = next_[index]) {
    if (key_of(index) == key) return true;
  }
  return false;
}

bool RowCache::find_first(std::string_view key) {
  found_ = none;
  if (!is_open() || key.size() != key_size_) return false;
  for (std::uint32_t index = heads_[bucket_of(key)]; index != none; index = next_[index]) {
    if (key_of(index) == key) {
      found_ = index;
      return true;
    }
  }
  return false;
}

bool RowCache::find_next() {
  if (found_ == none) return false;
  const std::string_view key = key_of(found_);
  for (std::uint32_t index = next_[found_]; index != none; index = next_[index]) {
    if (key_of(index) == key) {
      found_ = index;
      return true;
    }
  }
  // found_ stays on the last match, so record() still returns it.
  return false;
}

// The view points into records_, so an insert or close can invalidate it.
std::string_view RowCache::record() const {
  if (found_ == none) return {};
  return std::string_view(records_).substr(static_cast<std::size_t>(found_) * record_size_,
                                           record_size_);
}

std::size_t RowCache::bytes_held() const {
  return records_.capacity() + next_.capacity() * sizeof(std::uint32_t) +
         (heads_.capacity() + tails_.capacity()) * sizeof(std::uint32_t);
}

}  // namespace zor::database
