#include "platform/vkbase/streams.h"

#include <filesystem>
#include <utility>

#include "support/file.h"

namespace zor {
namespace {

constexpr std::size_t word_size = sizeof(std::int32_t);

enum class Direction { closed, reading, writing };

struct OpenStream {
  Direction direction = Direction::closed;
  std::string bytes;
  std::size_t position = 0;
};

std::string selected_path;
OpenStream stream;

constexpr std::size_t words_for(std::size_t bytes) {
  return bytes / word_size + (bytes % word_size == 0 ? 0 : 1);
}

}  // namespace

void SSETFIL(std::string path) { selected_path = std::move(path); }

Status SOPEN() {
  auto bytes = read_whole_file(selected_path);
  stream = bytes ? OpenStream{Direction::reading, std::move(*bytes)} : OpenStream{};
  return status_of(bytes.has_value());
}

void SCREAT() { stream = {Direction::writing}; }

Status SCLOSE() {
  const OpenStream closed = std::exchange(stream, {});
  if (closed.direction != Direction::writing) return Status::ok;
  return write_whole_file(selected_path, closed.bytes);
}

Status SDELET() {
  stream = {};
  std::error_code error;
  std::filesystem::remove(selected_path, error);
  return status_of(!error);
}

void stream_write_bytes(std::string_view bytes) {
  if (stream.direction != Direction::writing) return;
  stream.bytes.append(bytes).append(words_for(bytes.size()) * word_size - bytes.size(), ' ');
}

std::optional<std::string_view> stream_read_bytes(std::size_t count) {
  if (words_for(count) > stream_words_left()) return std::nullopt;
  const std::string_view bytes = std::string_view(stream.bytes).substr(stream.position, count);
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
