#include "app/vpfsplit/tables/row_index.h"

#include <array>
#include <string>

#include "app/vpfsplit/tables/files.h"

namespace zor::vpf {
namespace {

constexpr std::int64_t entry_size = 2 * word_size;

}  // namespace

std::optional<std::vector<IndexEntry>> read_row_index(File& file, const TableHeader& header) {
  std::array<char, entry_size> start{};
  if (file.read_at(0, start) != File::Read::ok) return std::nullopt;
  const auto rows = load<std::int32_t>(start.data(), header.byte_order);
  if (rows < 0 || rows >= file_length(file) / entry_size) return std::nullopt;

  std::string bytes(static_cast<std::size_t>(rows * entry_size), '\0');
  if (file.read_at(entry_size, bytes) != File::Read::ok) return std::nullopt;
  ByteReader in(bytes, header.byte_order);
  std::vector<IndexEntry> entries(static_cast<std::size_t>(rows));
  for (IndexEntry& entry : entries) {
    entry = {in.read<std::int32_t>(), in.read<std::int32_t>()};
  }
  return entries;
}

Status write_row_index(std::span<const IndexEntry> entries, const TableHeader& header, File& file) {
  std::string bytes;
  ByteWriter out(bytes, header.byte_order);
  out.write(static_cast<std::int32_t>(entries.size()));
  out.write(static_cast<std::int32_t>(header.first_row_position()));
  for (const IndexEntry& entry : entries) {
    out.write(entry.position);
    out.write(entry.length);
  }
  return file.write_at(0, bytes);
}

}  // namespace zor::vpf
