/*
 * Reads files of length-prefixed records through numbered channels held in one process-wide table.
 * Each channel keeps its file and the position of the next record's count word. greadC and gskipC
 * both take that word through record_words and then step over the payload, so records come
 * strictly in file order.
 */
#include "platform/vkgridio/svf/svf_files.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "support/file.h"

namespace zor::gridio {
namespace {

constexpr std::int32_t delivered = -1;

struct SvfFile {
  File file;
  std::uint64_t position = 0;  ///< the next record's count word
};

std::vector<std::unique_ptr<SvfFile>>& channels() {
  static std::vector<std::unique_ptr<SvfFile>> open;
  return open;
}

// Channel k sits at index k - 1. Null covers both a number out of range and a slot already closed.
SvfFile* file_of(std::int32_t channel) {
  auto& all = channels();
  if (channel < 1 || channel > std::ssize(all)) return nullptr;
  return all[static_cast<std::size_t>(channel - 1)].get();
}

/// The next record's word count, the position moved past it; nothing at the end of the file.
std::optional<std::uint32_t> record_words(SvfFile& svf) {
  std::array<char, 2> count{};
  if (svf.file.read_at(svf.position, count) != File::Read::ok) return std::nullopt;
  const auto words = static_cast<std::uint32_t>(static_cast<unsigned char>(count[0]) << 8 |
                                                static_cast<unsigned char>(count[1]));
  // A count that reaches past the end of the file is refused before the position moves: 5 words at
  // position 10 need a file of at least 22 bytes.
  if (svf.position + 2 + 2 * std::uint64_t{words} > svf.file.size()) return std::nullopt;
  svf.position += 2;
  return words;
}

}  // namespace

std::int32_t gopenC(std::string_view path) {
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) return -1;
  auto& all = channels();
  // gcloseC leaves a null slot, which is reused first, so a closed channel's number can come back
  // for another file. Slots are never erased, which keeps the numbers of open channels stable.
  auto free = std::find(all.begin(), all.end(), nullptr);
  if (free == all.end()) free = all.insert(all.end(), nullptr);
  *free = std::make_unique<SvfFile>(SvfFile{std::move(*file), 0});
  return static_cast<std::int32_t>(free - all.begin()) + 1;
}

void greadC(std::int32_t channel, std::int32_t count, std::span<std::int16_t> out,
            std::int32_t& status) {
  status = 0;
  SvfFile* svf = file_of(channel);
  if (svf == nullptr || count < 0) return;
  const auto words = record_words(*svf);
  if (!words) return;
  const std::size_t n =
      std::min({std::size_t{*words}, static_cast<std::size_t>(count), out.size()});
  std::vector<char> bytes(2 * n);
  if (svf->file.read_at(svf->position, bytes) != File::Read::ok) return;
  // Moves by the whole record, not by the n words read, so that the next call lands on a count
  // word. With a record of 10 words and a `count` of 4, 8 bytes are read, 20 are passed and the
  // status is -1.
  svf->position += 2 * std::uint64_t{*words};
  for (std::size_t i = 0; i < n; ++i)
    out[i] = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i]) << 8 |
                                   static_cast<unsigned char>(bytes[2 * i + 1])));
  status = n == static_cast<std::size_t>(count) ? delivered : static_cast<std::int32_t>(n);
}

void gskipC(std::int32_t channel, std::int32_t& status) {
  status = 0;
  SvfFile* svf = file_of(channel);
  if (svf == nullptr) return;
  const auto words = record_words(*svf);
  if (!words) return;
  svf->position += 2 * std::uint64_t{*words};
  status = delivered;
}

void gcloseC(std::int32_t channel, std::int32_t& status) {
  status = file_of(channel) != nullptr ? 0 : 1;
  if (status == 0) channels()[static_cast<std::size_t>(channel - 1)].reset();
}

}  // namespace zor::gridio
