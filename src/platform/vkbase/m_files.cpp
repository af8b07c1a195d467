/*
 * Maps handles to open files through one table and converts between units from 1 and bytes from 0.
 * A handle that is not in the table makes the call fail.
 */
#include "platform/vkbase/m_files.h"

#include "platform/vkbase/files.h"

namespace zor {
namespace {

HandleTable<MFile, File> m_files;

Owned<MFile> open_m_file(std::string_view name, File::Mode mode) {
  auto file = open_file(name, mode);
  if (!file) return {};
  return Owned(m_files.emplace(std::move(*file)));
}

std::int64_t units_in(std::uint64_t bytes) {
  // Half a unit at the end is not counted: 5 bytes are 2 units.
  return static_cast<std::int64_t>(bytes / bytes_per_unit);
}

}  // namespace

Owned<MFile> MCREAT(std::string_view name) { return open_m_file(name, File::Mode::truncate); }

Owned<MFile> MOPEN(std::string_view name, FileAccess access) {
  return open_m_file(name, access == FileAccess::read ? File::Mode::read : File::Mode::update);
}

Status MCLOSE(MFile file) {
  // The handle leaves the table first, so it is no longer valid even when closing fails.
  const auto open = m_files.remove(file);
  return open ? open->close() : Status::failed;
}

File::Read MREAD(MFile file, std::span<char> units) {
  auto* open = m_files.find(file);
  return open && units.size() % bytes_per_unit == 0 ? open->read(units) : File::Read::failed;
}

Status MWRITE(MFile file, std::string_view units) {
  auto* open = m_files.find(file);
  return open && units.size() % bytes_per_unit == 0 ? open->write(units) : Status::failed;
}

std::optional<std::int64_t> MPOS(MFile file) {
  const auto* open = m_files.find(file);
  return open ? std::optional(units_in(open->position()) + 1) : std::nullopt;
}

Status MSEEK(MFile file, std::int64_t position) {
  auto* open = m_files.find(file);
  // Checked before the conversion to unsigned, where 0 would become a huge offset; position 3 is
  // byte 4.
  if (!open || position < 1) return Status::failed;
  open->seek(static_cast<std::uint64_t>(position - 1) * bytes_per_unit);
  return Status::ok;
}

std::optional<std::int64_t> MSIZE(MFile file) {
  const auto* open = m_files.find(file);
  return open ? std::optional(units_in(open->size())) : std::nullopt;
}

}  // namespace zor
