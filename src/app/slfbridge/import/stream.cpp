#include "app/slfbridge/import/stream.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/vkbase/files.h"

namespace zor::slf {
namespace {

/// `count` characters that the current block still has to give.
std::string_view take(Stream& in, std::size_t count) {
  if (!in.block_holds(count)) fail_stream("Fatal error!!\\READ attempted past EOF.");
  return in.take_held(count);
}

/// As `read_across`, for a field that runs on into the next block. It stays out of line, so that
/// the reads within a block cost no call.
[[gnu::noinline]] std::string_view join_across(Stream& in, std::size_t count,
                                               void (*begin_block)(Stream&)) {
  in.joined.clear();
  while (in.joined.size() < count) {
    if (in.columns_left() == 0) begin_block(in);
    in.joined += take(in, std::min(count - in.joined.size(), in.columns_left()));
  }
  return in.joined;
}

std::string_view read_across(Stream& in, std::size_t count, void (*begin_block)(Stream&)) {
  if (count <= in.columns_left()) return take(in, count);
  return join_across(in, count, begin_block);
}

/// Blocks that one read of the file fetches: enough for the read to go straight to the window.
constexpr std::size_t blocks_per_read = 32;

/// Reads the blocks that follow, from the current one on.
void read_blocks(Stream& in) {
  const std::uint64_t left = in.file.size() - in.file.position();
  in.window.resize(std::min<std::uint64_t>(blocks_per_read * block_length, left));
  in.block_start = 0;
  if (in.window.empty() || in.file.read(in.window) == File::Read::ok) return;
  // Read again block by block, so that a failure is reported at the block it spoils.
  in.window.resize(std::min<std::uint64_t>(block_length, left));
  if (in.file.read(in.window) != File::Read::ok) {
    fail_stream("Fatal error!!\\SLF file READ failed in record %1%.", in.blocks_begun);
  }
}

void next_text_block(Stream& in) {
  slf_next_block(in);
  read_used_length(in);
}

}  // namespace

std::optional<std::size_t> control_character_in(std::string_view text) {
  const auto* odd = std::ranges::find_if(text, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < ' ' || byte == '\x7f';
  });
  return odd == text.end() ? std::nullopt : std::optional(odd - text.begin());
}

std::string byte_text(char byte) {
  return fmt::format("0x{:02X}", static_cast<unsigned char>(byte));
}

std::optional<Stream> slf_stream_open(std::string_view path) {
  auto file = open_file(path, File::Mode::read);
  if (file) return Stream{*std::move(file)};
  INFORM("Unable to open '%1%'.", path);
  return std::nullopt;
}

std::string_view slf_read_chars_across(Stream& in, std::size_t count) {
  return read_across(in, count, slf_next_block);
}

void fail_illegal_integer() { fail_stream("Fatal error!!\\Illegal integer string format."); }

std::size_t checked_count(std::int32_t value) {
  if (value < 0) fail_stream("Fatal error!!\\Negative count (%1%).", value);
  return static_cast<std::size_t>(value);
}

std::size_t expected_count(const Stream& in, std::int64_t count) {
  const std::uint64_t most = in.file.size() / width::id;
  return std::min(static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0)), most);
}

void slf_next_block(Stream& in) {
  if (in.blocks_begun++ > 0) take(in, in.columns_left());
  in.block_start += in.block_size;
  if (in.block_start == in.window.size()) read_blocks(in);
  in.block_size = std::min(block_length, in.window.size() - in.block_start);
  in.columns_read = 0;
  in.tag.assign(width::tag, ' ');
  if (in.block_size == 0) return;
  in.tag = take(in, width::tag);
  static_cast<void>(integer_of(take(in, width::sequence_number)));
}

void slf_skip_blocks(Stream& in, std::string_view tag) {
  while (in.tag == tag)
    slf_next_block(in);
}

void read_used_length(Stream& in) {
  in.used_length = checked_count(integer_of(take(in, width::used_length)));
}

std::string_view slf_read_text_continued(Stream& in, std::size_t count) {
  return read_across(in, count, next_text_block);
}

std::int32_t slf_read_int_continued(Stream& in, std::size_t width) {
  return integer_of(slf_read_text_continued(in, width));
}

}  // namespace zor::slf
