/*
 * Converts an index file to and from `IndexEntry` values, reading or writing all entries in one
 * piece. The row count and the first row's position fill a slot as large as an entry, so the entry
 * at i in the vector, counted from 0, sits in slot i + 1 of the file.
 */
#include "app/vpfsplit/tables/row_index.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/vpfsplit/tables/files.h"
#include "support/bytes.h"

namespace zor::vpf {
namespace {

constexpr std::int64_t entry_size = 2 * word_size;

}  // namespace

std::optional<std::vector<IndexEntry>> read_row_index(File& file, const TableHeader& header) {
  std::array<char, entry_size> start{};
  if (file.read_at(0, start) != File::Read::ok) return std::nullopt;
  const auto rows = load<std::int32_t>(start.data(), header.byte_order);
  // Slot 0 holds the count itself, so a file of 40 bytes, with slots of 8, has room for 4 rows at
  // most. This comes before the allocation, so a damaged count cannot ask for more memory than the
  // file is long.
  if (rows < 0 || rows >= file_length(file) / entry_size) return std::nullopt;

  std::string bytes(static_cast<std::size_t>(rows * entry_size), '\0');
  if (file.read_at(entry_size, bytes) != File::Read::ok) return std::nullopt;
  // Read whole above, so that every entry is there.
  std::vector<IndexEntry> entries(static_cast<std::size_t>(rows));
  const char* from = bytes.data();
  for (IndexEntry& entry : entries) {
    entry = {load<std::int32_t>(from, header.byte_order),
             load<std::int32_t>(from + word_size, header.byte_order)};
    from += entry_size;
  }
  return entries;
}

std::int64_t rows_end(std::span<const IndexEntry> entries, const TableHeader& header) {
  std::int64_t end = header.first_row_position();
  for (const IndexEntry& entry : entries) {
    // The entries may be in any order, so the last one need not be the one that ends last.
    end = std::max(end, entry.end());
  }
  return end;
}

Status write_row_index(std::span<const IndexEntry> entries, const TableHeader& header, File& file) {
  std::string bytes(static_cast<std::size_t>(entry_size) * (entries.size() + 1), '\0');
  char* to = bytes.data();
  const auto put = [&](std::int32_t first, std::int32_t second) {
    store(to, first, header.byte_order);
    store(to + word_size, second, header.byte_order);
    to += entry_size;
  };
  put(static_cast<std::int32_t>(entries.size()),
      static_cast<std::int32_t>(header.first_row_position()));
  for (const IndexEntry& entry : entries) {
    put(entry.position, entry.length);
  }
  return file.write_at(0, bytes);
}

}  // namespace zor::vpf
