#include "platform/vkbase/streams.h"

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "support/file.h"

namespace zor {
namespace {

constexpr std::size_t word_size = sizeof(std::int32_t);

enum class Direction { closed, reading, writing };

struct OpenStream {
  Direction direction = Direction::closed;
  /// What was read, whole; reads take from `position` on.
  std::vector<char> bytes;
  std::size_t position = 0;
  /// What is written goes to the new file at once, which `SCLOSE` puts in place: the stream is
  /// never held whole, and its words are not copied on the way.
  std::optional<FileReplacement> replacement;
};

std::string selected_path;
OpenStream stream;
/// The storage of the last stream read, for the next: a stream of megabytes read again costs no
/// fresh memory.
std::vector<char> spare_bytes;

/// Closes the stream, keeping what it read for the next.
OpenStream close_stream() {
  OpenStream closed = std::exchange(stream, {});
  if (closed.bytes.capacity() > spare_bytes.capacity()) spare_bytes = std::move(closed.bytes);
  return closed;
}

constexpr std::size_t words_for(std::size_t bytes) {
  return bytes / word_size + (bytes % word_size == 0 ? 0 : 1);
}

}  // namespace

void SSETFIL(std::string path) { selected_path = std::move(path); }

Status SOPEN() {
  close_stream();
  auto file = File::open(selected_path, File::Mode::read);
  if (!file) return Status::failed;
  std::vector<char> bytes = std::exchange(spare_bytes, {});
  bytes.resize(static_cast<std::size_t>(file->size()));
  if (file->read(bytes) != File::Read::ok) {
    spare_bytes = std::move(bytes);
    return Status::failed;
  }
  stream = {Direction::reading, std::move(bytes)};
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
  if (words_for(count) > stream_words_left()) return std::nullopt;
  const std::string_view bytes(stream.bytes.data() + stream.position, count);
  stream.position += words_for(count) * word_size;
  return bytes;
}

std::size_t stream_words_left() {
  if (stream.direction != Direction::reading) return 0;
  return (stream.bytes.size() - stream.position) / word_size;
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
  const auto bytes = stream_read_bytes(words.size_bytes());
  if (bytes) bytes->copy(reinterpret_cast<char*>(words.data()), bytes->size());
  return status_of(bytes.has_value());
}

}  // namespace zor
