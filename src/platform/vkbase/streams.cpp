#include "platform/vkbase/streams.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

#include "support/file.h"
#include "support/unset_storage.h"

namespace zor {
namespace {

constexpr std::size_t word_size = sizeof(std::int32_t);

enum class Direction { closed, reading, writing };

/// Reads are taken in blocks of at least this many bytes, and a run of words at least as long goes
/// from the file straight to the caller's words.
constexpr std::size_t read_block = std::size_t{64} * 1024;

struct OpenStream {
  Direction direction = Direction::closed;
  /// What is read comes from the file, through `storage` at the offsets that the bytes have in
  /// the file: what was handed out stays where it is until the stream closes. The bytes before
  /// `read` were read or passed over; reads take from `position` on.
  std::optional<File> file;
  std::size_t size = 0;
  std::size_t read = 0;
  std::size_t position = 0;
  /// What is written goes to the new file at once, which `SCLOSE` puts in place: the stream is
  /// never held whole, and its words are not copied on the way.
  std::optional<FileReplacement> replacement;
};

std::string selected_path;
OpenStream stream;
/// The storage of the streams read, kept for the next: its pages are touched only where bytes
/// are read into it, and a stream of megabytes read again costs no fresh memory.
UnsetVector<char> storage;

/// Closes the stream.
OpenStream close_stream() { return std::exchange(stream, {}); }

constexpr std::size_t words_for(std::size_t bytes) {
  return bytes / word_size + (bytes % word_size == 0 ? 0 : 1);
}

/// Reads on into the storage until it holds every byte before `end`, a block at least.
bool read_to(std::size_t end) {
  if (end <= stream.read) return true;
  const std::size_t until = std::min(stream.size, std::max(end, stream.read + read_block));
  if (stream.file->read_at(stream.read, {storage.data() + stream.read, until - stream.read}) !=
      File::Read::ok) {
    return false;
  }
  stream.read = until;
  return true;
}

}  // namespace

void SSETFIL(std::string path) { selected_path = std::move(path); }

Status SOPEN() {
  close_stream();
  auto file = File::open(selected_path, File::Mode::read);
  if (!file) return Status::failed;
  const std::uint64_t size = file->size();
  if (size > std::numeric_limits<std::size_t>::max() / 2) return Status::failed;
  if (size > storage.size()) {
    // Made anew rather than grown: what the last stream left in it need not be copied.
    storage = UnsetVector<char>();
    storage.resize(static_cast<std::size_t>(size));
  }
  stream.direction = Direction::reading;
  stream.file.emplace(std::move(*file));
  stream.size = static_cast<std::size_t>(size);
  return Status::ok;
}

void SCREAT() {
  close_stream();
  stream.direction = Direction::writing;
  // A file that cannot be made fails the close.
  if (auto replacement = FileReplacement::begin(selected_path))
    stream.replacement.emplace(std::move(*replacement));
}

Status SCLOSE() {
  OpenStream closed = close_stream();
  if (closed.direction != Direction::writing) return Status::ok;
  if (!closed.replacement) return Status::failed;
  // A write that failed is remembered by the file, whose commit then fails.
  return closed.replacement->commit();
}

Status SDELET() {
  close_stream();
  std::error_code error;
  std::filesystem::remove(selected_path, error);
  return status_of(!error);
}

void stream_write_bytes(std::string_view bytes) {
  if (stream.direction != Direction::writing || !stream.replacement) return;
  constexpr std::string_view blanks = "   ";
  File& file = stream.replacement->file();
  static_cast<void>(file.write(bytes));
  if (const std::size_t filler = words_for(bytes.size()) * word_size - bytes.size(); filler != 0)
    static_cast<void>(file.write(blanks.substr(0, filler)));
}

std::optional<std::string_view> stream_read_bytes(std::size_t count) {
  const std::size_t end = stream.position + words_for(count) * word_size;
  if (words_for(count) > stream_words_left() || !read_to(end)) return std::nullopt;
  const std::string_view bytes(storage.data() + stream.position, count);
  stream.position = end;
  return bytes;
}

std::size_t stream_words_left() {
  if (stream.direction != Direction::reading) return 0;
  return (stream.size - stream.position) / word_size;
}

void stream_write_counted(std::string_view bytes) {
  SWRITE(static_cast<std::uint32_t>(bytes.size()));
  stream_write_bytes(bytes);
}

std::optional<std::string_view> stream_read_counted() {
  const auto count = SREAD<std::uint32_t>();
  return count ? stream_read_bytes(*count) : std::nullopt;
}

void SWRITE(std::span<const std::int32_t> words) {
  stream_write_bytes({reinterpret_cast<const char*>(words.data()), words.size_bytes()});
}

Status SREAD(std::span<std::int32_t> words) {
  const std::size_t count = words.size_bytes();
  if (count < read_block) {
    const auto bytes = stream_read_bytes(count);
    if (bytes) bytes->copy(reinterpret_cast<char*>(words.data()), bytes->size());
    return status_of(bytes.has_value());
  }
  // A long run, a registry's records say, goes to the caller's words without a stop in the
  // storage: what was read ahead of it is copied, the rest read where it belongs.
  if (words.size() > stream_words_left()) return Status::failed;
  const std::span<char> target(reinterpret_cast<char*>(words.data()), count);
  const std::size_t ahead = std::min(count, stream.read - stream.position);
  if (ahead != 0) std::memcpy(target.data(), storage.data() + stream.position, ahead);
  const std::size_t end = stream.position + count;
  if (ahead < count && stream.file->read_at(stream.read, target.subspan(ahead)) != File::Read::ok) {
    return Status::failed;
  }
  stream.read = std::max(stream.read, end);
  stream.position = end;
  return Status::ok;
}

}  // namespace zor
