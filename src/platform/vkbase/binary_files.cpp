#include "platform/vkbase/binary_files.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "support/bytes.h"

namespace zor {

namespace {

/// Large enough that a run file costs one system call per quarter megabyte.
constexpr std::size_t buffer_bytes = 256 * 1024;

}  // namespace

bool BinaryFile::drain() {
  if (!failed_ && used_ > 0)
    failed_ = file_.write(std::string_view(buffer_.data(), used_)) != Status::ok;
  used_ = 0;
  return !failed_;
}

bool BinaryFile::refill() {
  if (failed_) return false;
  const auto left = file_.size() - file_.position();
  const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer_bytes));
  if (take == 0) return false;
  buffer_.resize(take);
  if (file_.read(buffer_) != File::Read::ok) {
    failed_ = true;
    return false;
  }
  used_ = 0;
  return true;
}

std::optional<BinaryFile> BCREAT(const std::string& name) {
  auto file = File::open(name, File::Mode::create);
  if (!file) return std::nullopt;
  BinaryFile made(std::move(*file));
  made.buffer_.resize(buffer_bytes);
  return made;
}

std::optional<BinaryFile> BOPEN(const std::string& name) {
  auto file = File::open(name, File::Mode::read);
  if (!file) return std::nullopt;
  BinaryFile opened(std::move(*file));
  opened.used_ = 0;
  return opened;
}

BinaryRead BREAD(BinaryFile& file, std::span<std::int32_t> record) {
  const std::size_t wanted = record.size_bytes();
  std::size_t copied = 0;
  while (copied < wanted) {
    if (file.used_ >= file.buffer_.size() && !file.refill()) {
      return copied == 0 && !file.failed_ ? BinaryRead::end : BinaryRead::failed;
    }
    const std::size_t take = std::min(wanted - copied, file.buffer_.size() - file.used_);
    std::memcpy(std::as_writable_bytes(record).data() + copied, file.buffer_.data() + file.used_,
                take);
    file.used_ += take;
    copied += take;
  }
  return BinaryRead::record;
}

Status BWRITE(BinaryFile& file, std::span<const std::int32_t> record) {
  const auto* bytes = std::as_bytes(record).data();
  std::size_t left = record.size_bytes();
  while (left > 0) {
    if (file.used_ == file.buffer_.size() && !file.drain()) return Status::failed;
    const std::size_t take = std::min(left, file.buffer_.size() - file.used_);
    std::memcpy(file.buffer_.data() + file.used_, bytes, take);
    file.used_ += take;
    bytes += take;
    left -= take;
  }
  return status_of(!file.failed_);
}

Status BCLOSE(BinaryFile& file) {
  const bool writing = file.file_.writable();
  const bool drained = !writing || file.drain();
  file.buffer_ = {};
  return status_of(file.file_.close() == Status::ok && drained);
}

Status BDELET(const std::string& name) {
  std::error_code error;
  return status_of(std::filesystem::remove(name, error) && !error);
}

std::string SRTNAM(std::string_view base, std::int32_t run) {
  return fmt::format("{}.{:04}", base, run);
}

std::string SWI4FN(std::int32_t value) {
  std::string bytes(4, '\0');
  store(bytes.data(), value, std::endian::big);
  return bytes;
}

std::int32_t SWI4TN(std::string_view bytes) {
  return load<std::int32_t>(bytes.data(), std::endian::big);
}

}  // namespace zor
