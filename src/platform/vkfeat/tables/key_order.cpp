/*
 * Recodes each record's key into bytes, loads the first eight as an integer head and keeps the
 * rest, the tail, in one string addressed by record number. Building an order reads the records by
 * number, then takes over the likely order if it holds, or sorts by head and settles equal heads
 * by tail. A search recodes its value the same way and bisects the entries. Lists of record
 * numbers are stored in files as big-endian 32-bit integers.
 */
#include "platform/vkfeat/tables/key_order.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "platform/vkfeat/tables/stored_table.h"
#include "support/bytes.h"
#include "support/file.h"
#include "support/ordering.h"
#include "support/text.h"

namespace zor {
namespace {

constexpr std::size_t head_size = sizeof(std::uint64_t);

void append_key(std::string& bytes, const KeyItem& key, const ItemValue& value) {
  const std::size_t start = bytes.size();
  ByteWriter out(bytes, std::endian::big);
  if (key.item.is_text()) {
    out.text(value.text, key.item.width);
  } else {
    // The most significant byte goes first, so comparing bytes from the left compares the numbers.
    out.write(ordered_bits(value.number));
  }
  // Complementing reverses the order of this key's bytes alone: 'A' (0x41) becomes 0xBE and 'B'
  // (0x42) 0xBD, so "B" comes first. Keys appended earlier keep their own direction.
  if (key.order == SortOrder::descending) {
    for (char& byte : std::span(bytes).subspan(start))
      byte = static_cast<char>(~byte);
  }
}

/// Removes the head from a key, leaving its tail.
std::uint64_t take_head(std::string& bytes) {
  // A key of 4 bytes gains four zeros, the same for every record, and leaves an empty tail.
  if (bytes.size() < head_size) bytes.resize(head_size);
  const auto head = load<std::uint64_t>(bytes.data(), std::endian::big);
  bytes.erase(0, head_size);
  return head;
}

}  // namespace

std::optional<KeyOrder> KeyOrder::of(StoredTable& table, std::span<const KeyItem> keys,
                                     std::span<const int> likely_order) {
  KeyOrder order;
  order.record_count_ = table.record_count();
  order.entries_.reserve(order.record_count_);
  Record record(table.items().all());
  std::string key_bytes;
  for (int number = 1; number <= order.record_count_; ++number) {
    const ReadStatus read = table.read(number, record);
    if (read == ReadStatus::failed) return std::nullopt;
    bool decoded = true;
    key_bytes.clear();
    for (const KeyItem& key : keys) {
      const ItemValue value = DABDEC(record, key.item);
      // Here the item itself is at fault, not one record's value, so no order can be made.
      if (value.status == DecodeStatus::illegal_item) return std::nullopt;
      decoded = decoded && value;
      append_key(key_bytes, key, value);
    }
    const std::uint64_t head = take_head(key_bytes);
    order.tail_size_ = key_bytes.size();
    // Stored even for a record that gets no entry, since `tail` finds its place by number alone:
    // with a 30-byte key the tails are 22 bytes long, and record 3's begins at offset 44.
    order.tails_ += key_bytes;
    if (read == ReadStatus::deleted) continue;
    if (decoded) order.entries_.push_back({head, number});
    order.is_complete_ = order.is_complete_ && decoded;
  }
  order.arrange(likely_order);
  return order;
}

std::vector<int> KeyOrder::record_numbers() const {
  std::vector<int> numbers(entries_.size());
  std::ranges::transform(entries_, numbers.begin(), &Entry::number);
  return numbers;
}

SearchResult KeyOrder::search(const ItemDescriptor& item, const ItemValue& key) const {
  std::string wanted_tail;
  append_key(wanted_tail, {item}, key);
  const std::uint64_t wanted_head = take_head(wanted_tail);
  const auto compare = [&](const Entry& entry) {
    return entry.head != wanted_head ? entry.head <=> wanted_head : tail(entry) <=> wanted_tail;
  };
  // A text wider than the item equals no value, and comes after the one that it begins with.
  const bool too_wide = item.is_text() && std::ssize(trim_right(key.text)) > item.width;
  const auto first = std::ranges::partition_point(entries_, [&](const Entry& entry) {
    // For a width of 4, "ABCDE" has to land after every "ABCD", so equal entries are passed over
    // and `found` stays false.
    return too_wide ? std::is_lteq(compare(entry)) : std::is_lt(compare(entry));
  });
  // When every key is smaller, the number returned is one past the last record.
  if (first == entries_.end()) return {.number = record_count_ + 1};
  // Among equal keys this is the lowest record number; without a match it is the first record with
  // a greater key.
  return {.found = std::is_eq(compare(*first)), .number = first->number};
}

std::string_view KeyOrder::tail(const Entry& entry) const {
  return std::string_view(tails_).substr((entry.number - 1) * tail_size_, tail_size_);
}

bool KeyOrder::precedes(const Entry& a, const Entry& b) const {
  if (a.head != b.head) return a.head < b.head;
  const int tails = tail_size_ == 0 ? 0 : tail(a).compare(tail(b));
  // The number as last resort means that no two different records tie.
  return tails != 0 ? tails < 0 : a.number < b.number;
}

void KeyOrder::arrange(std::span<const int> likely_order) {
  const auto in_order = [this](const Entry& a, const Entry& b) { return precedes(a, b); };
  // Only when every record has an entry does record n lie at index n - 1, as the loop below
  // assumes.
  if (likely_order.size() == entries_.size() && std::ssize(entries_) == record_count_) {
    std::vector<Entry> arranged;
    arranged.reserve(entries_.size());
    for (const int number : likely_order) {
      if (number < 1 || number > record_count_) break;
      // An entry does not precede itself, so a repeated number ends the attempt too. A list
      // accepted in full therefore names each record once.
      if (!arranged.empty() && !in_order(arranged.back(), entries_[number - 1])) break;
      arranged.push_back(entries_[number - 1]);
    }
    if (arranged.size() == entries_.size()) entries_ = std::move(arranged);
  }
  if (std::ranges::is_sorted(entries_, in_order)) return;
  // The entries are still in the order of their numbers, which sorting by head alone keeps
  // among equal heads; only the tails are left to settle.
  sort_by_head(entries_);
  if (tail_size_ == 0) return;
  for (auto run = entries_.begin(); run != entries_.end();) {
    const auto end = std::find_if(run, entries_.end(),
                                  [&](const Entry& entry) { return entry.head != run->head; });
    std::stable_sort(run, end, in_order);
    run = end;
  }
}

void KeyOrder::sort_by_head(std::vector<Entry>& entries) {
  // A least significant digit radix sort: a merge sort's passes over a table too large for the
  // cache cost more than their number, and this needs no more than one pass for each byte.
  constexpr int digits = head_size;
  // One pass counts all eight digits, as the later passes move entries without changing how often
  // a byte occurs.
  std::array<std::array<std::size_t, 256>, digits> counts{};
  for (const Entry& entry : entries) {
    for (int digit = 0; digit < digits; ++digit)
      ++counts[digit][(entry.head >> (8 * digit)) & 0xff];
  }
  std::vector<Entry> sorted(entries.size());
  for (int digit = 0; digit < digits; ++digit) {
    auto& starts = counts[digit];
    // A byte that every head shares leaves the order as it is.
    if (std::ranges::find(starts, entries.size()) != starts.end()) continue;
    // Turns counts into starting places: 2, 0, 3 become 0, 2, 2.
    std::exclusive_scan(starts.begin(), starts.end(), starts.begin(), std::size_t{0});
    // Going forward keeps entries with equal bytes in their order, on which each later digit
    // depends.
    for (const Entry& entry : entries)
      sorted[starts[(entry.head >> (8 * digit)) & 0xff]++] = entry;
    entries.swap(sorted);
  }
}

std::optional<std::vector<int>> read_record_numbers(const std::string& path) {
  const auto bytes = read_whole_file(path);
  // An empty file is a valid, empty list; a size that is no multiple of four is refused.
  if (!bytes || bytes->size() % sizeof(std::int32_t) != 0) return std::nullopt;
  ByteReader in(*bytes, std::endian::big);
  std::vector<int> numbers(bytes->size() / sizeof(std::int32_t));
  for (int& number : numbers)
    number = in.read<std::int32_t>();
  return numbers;
}

Status write_record_numbers(const std::string& path, std::span<const int> numbers) {
  std::string bytes;
  ByteWriter out(bytes, std::endian::big);
  for (const int number : numbers)
    out.write<std::int32_t>(number);
  return write_whole_file(path, bytes);
}

}  // namespace zor
