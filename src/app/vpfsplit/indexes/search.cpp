/*
 * Answers a search in three steps: the key becomes a value of the index's own type, the value
 * leads to a directory entry, and the entry leads to the rows. A gazetteer index goes another way,
 * intersecting the bit arrays of the query's characters. TidxHandle carries the open file, the
 * header and, when loaded, the directory through these steps. A value that is not found gives an
 * empty set of the table's size, while failed_search marks a failure by a set of size 1.
 */
#include "app/vpfsplit/indexes/search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/files.h"
#include "support/text.h"

namespace zor::vpf {
namespace {

using FoundEntry = std::optional<TidxEntry>;

Bitset failed_search() { return bitset_new(1); }

template <class Integer>
std::optional<IndexValue> as_integer(double number) {
  using Limits = std::numeric_limits<Integer>;
  // A NaN differs from itself and an infinity is beyond the limits, so neither reaches the cast,
  // which is defined only for numbers in range. For an int16 column 7.5 and 40000 are both
  // refused, and the search finds no row.
  if (number != std::trunc(number) || number < Limits::min() || number > Limits::max()) {
    return std::nullopt;
  }
  return static_cast<Integer>(number);
}

/// The key as a value of this index; none when the index can hold nothing like it.
std::optional<IndexValue> value_for(const SearchKey& key, const TidxHandle& index) {
  const TidxHeader& header = index.header;
  if (const auto* text = std::get_if<std::string>(&key)) {
    const bool is_date = header.column_type == ColumnType::date;
    // value_width counts a date's terminator, which the value in memory lacks, so a date key is
    // measured by date_length instead.
    const auto width = is_date ? date_length : static_cast<std::size_t>(header.value_width());
    if (text->size() > width && !index.directory) return std::nullopt;
    if (!is_date && header.column_type != ColumnType::text) return std::nullopt;
    return text_value(text->substr(0, width), header);
  }
  const double number = std::get<double>(key);
  switch (header.column_type) {
    case ColumnType::int32: return as_integer<std::int32_t>(number);
    case ColumnType::int16: return as_integer<std::int16_t>(number);
    // Narrowing the key lets 0.1 match a stored single-precision 0.1; compared as doubles the two
    // would differ.
    case ColumnType::float32: return static_cast<float>(number);
    case ColumnType::float64: return number;
    default: return std::nullopt;
  }
}

std::optional<std::vector<TidxEntry>> read_directory(TidxHandle& index) {
  return read_index_entries(index.file, index.order, index.header, 0, index.header.entry_count);
}

FoundEntry first_with(const std::vector<TidxEntry>& entries, const IndexValue& value) {
  const auto entry = std::ranges::find(entries, value, &TidxEntry::value);
  return entry == entries.end() ? FoundEntry() : *entry;
}

FoundEntry vpftidx_scan_directory(TidxHandle& index, const IndexValue& value) {
  const auto entries = read_directory(index);
  return entries ? first_with(*entries, value) : std::nullopt;
}

// Searches the half-open range from low to high, reading one entry at each step: at most 10 reads
// for 1000 entries. It relies on the header's sorted flag being true of the file. A failed read
// ends the search as if the value were absent.
FoundEntry vpftidx_bisect_directory(TidxHandle& index, const IndexValue& value) {
  std::int32_t low = 0;
  std::int32_t high = index.header.entry_count;
  while (low < high) {
    const std::int32_t middle = low + (high - low) / 2;
    const auto entries = read_index_entries(index.file, index.order, index.header, middle, 1);
    if (!entries) break;
    if (entries->front().value == value) return entries->front();
    if (entries->front().value > value) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return std::nullopt;
}

FoundEntry find_entry(TidxHandle& index, const IndexValue& value) {
  if (!index.directory) {
    return index.header.sorted ? vpftidx_bisect_directory(index, value)
                               : vpftidx_scan_directory(index, value);
  }
  // This search depends on the sorting done by read_value_directory. As that sort is stable, the
  // first of equal values here is also the first in the file.
  const auto entry =
      std::ranges::lower_bound(*index.directory, value, std::less<>(), &TidxEntry::value);
  return entry != index.directory->end() && entry->value == value ? *entry : FoundEntry();
}

std::optional<std::string> read_block(File& file, std::int64_t offset, std::int64_t size) {
  // The bounds are tested before the buffer is allocated, so a damaged count cannot ask for more
  // memory than the file has bytes. Subtracting the offset, rather than adding it to the size,
  // avoids overflow.
  if (offset < 0 || size < 0 || size > file_length(file) - offset) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (file.read_at(static_cast<std::uint64_t>(offset), bytes) != File::Read::ok) return {};
  return bytes;
}

Bitset rows_of(const TidxEntry& entry, TidxHandle& index) {
  Bitset rows = bitset_new(index.header.row_count);
  // The default entry that vpftidx_find passes for a value not found has offset 0, and so gives no
  // rows.
  if (entry.offset == 0) return rows;
  // With 16-bit row ids, offset 17 and count 0 mean row 17 alone, while offset 300 and count 4
  // mean a list in the 8 bytes from 300.
  if (entry.count == 0) {
    bitset_add(rows, entry.offset);
    return rows;
  }
  const auto list = read_block(index.file, entry.offset, entry.count * index.header.row_id_width());
  if (!list) {
    index_diagnostic("error in fseek");
    return failed_search();
  }
  const bool wide = index.header.row_id_type == RowIdType::int32;
  for (ByteReader in(*list, index.order); in.remaining() > 0;) {
    bitset_add(rows, wide ? in.read<std::int32_t>() : in.read<std::int16_t>());
  }
  return rows;
}

bool read_gazetteer_index_directory(TidxHandle& index) {
  index.directory = read_directory(index);
  if (!index.directory) vpf_diagnostic("read_gazetteer_index_directory: error reading dir");
  return index.directory.has_value();
}

// A failed read leaves the handle usable: with no directory in memory, find_entry turns to the
// file.
void read_value_directory(TidxHandle& index) {
  index.directory = read_directory(index);
  if (!index.directory) return;
  // No key equals a NaN, and a sort cannot place one.
  std::erase_if(*index.directory,
                [](const TidxEntry& entry) { return std::is_neq(entry.value <=> entry.value); });
  std::ranges::stable_sort(*index.directory, std::less<>(), &TidxEntry::value);
}

/// None, after a diagnostic, when a bit array cannot be read.
std::optional<Bitset> rows_with_characters(TidxHandle& index, std::string_view query) {
  const auto size = index.header.bit_array_size();
  // Every row starts as a candidate and each character can only remove some. If the first byte is
  // 00001101 for one character and 00000111 for another, 00000101 is left: rows 1 and 3. An empty
  // query keeps all rows.
  std::string bits(static_cast<std::size_t>(size), '\xFF');
  const std::string lower_query = lower(query);
  for (const char c : std::set(lower_query.begin(), lower_query.end())) {
    const auto entry = first_with(*index.directory, static_cast<signed char>(c));
    if (!entry) continue;
    const auto holders = read_block(index.file, entry->offset, size);
    if (!holders) {
      vpf_diagnostic("read_gazetteer_index: error reading index");
      return std::nullopt;
    }
    std::ranges::transform(bits, *holders, bits.begin(), std::bit_and<char>());
  }
  Bitset rows = bitset_new(index.header.row_count);
  for (std::size_t bit = 0; bit + 1 < rows.size(); ++bit) {
    // Row 10 is bit 9, found in byte 1 at bit 1.
    rows[bit + 1] = (bits[bit / 8] >> bit % 8 & 1) != 0;
  }
  return rows;
}

// Turns an unreadable bit array into no rows, in a set of the table's size, where
// vpftidx_gazetteer_find gives a failed search.
Bitset gazetteer_rows_or_none(TidxHandle& index, std::string_view query) {
  return rows_with_characters(index, query).value_or(bitset_new(index.header.row_count));
}

}  // namespace

std::optional<TidxHandle> vpftidx_open(std::string_view path, std::endian order,
                                       DirectoryPlace place) {
  auto file = open_with_dot(path, File::Mode::read);
  if (!file) {
    index_diagnostic(fmt::format("No such index < {} >", path));
    return std::nullopt;
  }
  auto header = read_thematic_index_header(*file, order);
  if (!header) {
    index_diagnostic("error reading index header");
    return std::nullopt;
  }
  TidxHandle index{std::move(*file), order, std::move(*header)};
  if (index.header.index_type == IndexType::gazetteer) {
    // Unlike a value index, a gazetteer index cannot open without its directory, which
    // rows_with_characters uses without a test.
    if (!read_gazetteer_index_directory(index)) return std::nullopt;
  } else if (place == DirectoryPlace::memory) {
    read_value_directory(index);
  }
  return index;
}

Bitset vpftidx_find(TidxHandle& index, const SearchKey& key) {
  if (index.header.index_type == IndexType::gazetteer) {
    const auto* query = std::get_if<std::string>(&key);
    return query ? vpftidx_gazetteer_find(index, *query) : failed_search();
  }
  const auto value = value_for(key, index);
  const auto entry = value ? find_entry(index, *value) : std::nullopt;
  return rows_of(entry.value_or(TidxEntry{}), index);
}

Bitset vpftidx_gazetteer_find(TidxHandle& index, std::string_view query) {
  if (index.header.index_type != IndexType::gazetteer) return failed_search();
  return rows_with_characters(index, query).value_or(failed_search());
}

Bitset vpftidx_search(std::string_view path, const SearchKey& key, std::endian order) {
  auto index = vpftidx_open(path, order, DirectoryPlace::file);
  if (!index) return failed_search();
  const auto* query = std::get_if<std::string>(&key);
  const bool gazetteer = index->header.index_type == IndexType::gazetteer;
  return gazetteer && query ? gazetteer_rows_or_none(*index, *query) : vpftidx_find(*index, key);
}

Bitset read_gazetteer_index(std::string_view path, std::string_view query, std::endian order) {
  auto file = open_with_dot(path, File::Mode::read);
  auto header = file ? read_thematic_index_header(*file, order) : std::nullopt;
  if (!header || header->index_type != IndexType::gazetteer) return bitset_new(0);
  TidxHandle index{std::move(*file), order, std::move(*header)};
  if (!read_gazetteer_index_directory(index)) return bitset_new(0);
  return gazetteer_rows_or_none(index, query);
}

}  // namespace zor::vpf
