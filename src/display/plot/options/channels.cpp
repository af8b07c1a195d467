/*
 * Keeps a fixed table of output slots, whose index is the channel number callers hold. chan_open
 * fills a free slot with a file replacement or a C stream, and the other channel calls find it
 * again through slot(), which answers null for a free or invalid number. Writing and positioning
 * then depend on which of the two the slot holds. chan_close reports whether the output was
 * completed and chan_abandon gives it up; both free the number for reuse. A separate list of
 * channels is kept for the image writer.
 */
#include "display/plot/options/channels.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/vkbase/messages.h"
#include "support/file.h"
#include "support/text.h"

namespace zor::drawing::plot {
namespace {

/// Standard output, or a device that is written as it is.
struct Stream {
  std::FILE* stream = nullptr;
  bool owned = false;
};

// An empty variant marks the slot as free. The name is kept for the error message of chan_close.
struct Slot {
  std::variant<std::monostate, FileReplacement, Stream> target;
  std::string name;
};

std::array<Slot, channel_count>& slots() {
  static std::array<Slot, channel_count> table;
  return table;
}

std::vector<std::int32_t>& image_channels() {
  static std::vector<std::int32_t> list;
  return list;
}

Slot* slot(std::int32_t channel) {
  if (channel < 0 || channel >= channel_count) return nullptr;
  Slot& s = slots()[static_cast<std::size_t>(channel)];
  return std::holds_alternative<std::monostate>(s.target) ? nullptr : &s;
}

bool is_device(const std::string& name) {
  std::error_code failure;
  const auto status = std::filesystem::status(name, failure);
  // A name that does not exist yet is no device, so chan_open begins a file of that name.
  return !failure && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
         !std::filesystem::is_directory(status);
}

}  // namespace

std::int32_t chan_open(std::string_view name) {
  auto free = std::ranges::find_if(
      slots(), [](const Slot& s) { return std::holds_alternative<std::monostate>(s.target); });
  // The slot is given a target only once opening has succeeded, so a failure leaves it free.
  if (free == slots().end()) return no_channel;
  const std::string path(trim(name));
  if (path.empty()) {
    free->target = Stream{stdout, false};
  } else if (is_device(path)) {
    std::FILE* device = std::fopen(path.c_str(), "w");
    if (!device) return no_channel;
    free->target = Stream{device, true};
  } else {
    auto replacement = FileReplacement::begin(path);
    if (!replacement) return no_channel;
    free->target = std::move(*replacement);
  }
  free->name = path;
  return static_cast<std::int32_t>(free - slots().begin());
}

Status chan_close(std::int32_t channel) {
  Slot* s = slot(channel);
  if (!s) return Status::ok;
  Status result = Status::ok;
  if (auto* file = std::get_if<FileReplacement>(&s->target)) {
    // The commit gives the file its name; its failure is the only error of a file channel reported
    // here, as chan_write tells of its own through the count.
    result = file->commit();
  } else if (auto* stream = std::get_if<Stream>(&s->target)) {
    result = std::fflush(stream->stream) == 0 ? Status::ok : Status::failed;
    // Closes an owned device even after a failed flush; standard output is not owned and stays
    // open.
    if (stream->owned && std::fclose(stream->stream) != 0) result = Status::failed;
  }
  // The message comes before the slot is cleared, which also clears the name it prints.
  if (result != Status::ok) NONFTL("Error writing %1%.", s->name);
  *s = {};
  return result;
}

void chan_abandon(std::int32_t channel) {
  if (Slot* s = slot(channel)) {
    // This Stream has no destructor, so an owned device must be closed by hand; a file replacement
    // is given up uncommitted when the slot is cleared.
    if (auto* stream = std::get_if<Stream>(&s->target); stream && stream->owned)
      (void)std::fclose(stream->stream);
    *s = {};
  }
}

std::optional<std::uint64_t> chan_tell(std::int32_t channel) {
  Slot* s = slot(channel);
  if (!s) return std::nullopt;
  if (auto* file = std::get_if<FileReplacement>(&s->target)) return file->file().position();
  return 0;
}

bool chan_seekable(std::int32_t channel) {
  const Slot* s = slot(channel);
  return s && std::holds_alternative<FileReplacement>(s->target);
}

void chan_seek(std::int32_t channel, std::int64_t offset, SeekOrigin origin) {
  Slot* s = slot(channel);
  auto* file = s ? std::get_if<FileReplacement>(&s->target) : nullptr;
  if (!file) return;
  File& f = file->file();
  const std::int64_t base = origin == SeekOrigin::start ? 0
                            : origin == SeekOrigin::current
                                ? static_cast<std::int64_t>(f.position())
                                : static_cast<std::int64_t>(f.size());
  // The target is held at 0 or above, as a negative one would turn into a huge unsigned position:
  // from position 10, moving by -25 gives 0.
  f.seek(static_cast<std::uint64_t>(std::max<std::int64_t>(base + offset, 0)));
}

std::size_t chan_write(std::int32_t channel, std::string_view bytes) {
  Slot* s = slot(channel);
  if (!s) return 0;
  // A file write counts as all or nothing, while a stream may report part of the bytes.
  if (auto* file = std::get_if<FileReplacement>(&s->target))
    return file->file().write(bytes) == Status::ok ? bytes.size() : 0;
  // slot() has ruled out an empty target and the test above a file, so a Stream is left.
  auto& stream = std::get<Stream>(s->target);
  return std::fwrite(bytes.data(), 1, bytes.size(), stream.stream);
}

std::size_t chan_write_line(std::int32_t channel, std::string_view text, std::size_t length) {
  const std::string_view kept = text.substr(0, length);
  (void)chan_write(channel, kept);
  // "abc" with a length of 5 is written as the three letters, two blanks and the line end, and the
  // answer is 5, without the line end.
  if (kept.size() < length) (void)chan_write(channel, std::string(length - kept.size(), ' '));
  (void)chan_write(channel, "\n");
  return length;
}

void chan_set_list(std::span<const std::int32_t> channels) {
  // Copies the numbers, so the caller's array need not outlive the call; whether the channels are
  // open is not checked.
  image_channels().assign(channels.begin(), channels.end());
}

std::int32_t chan_list_first() {
  return image_channels().empty() ? no_channel : image_channels().front();
}

}  // namespace zor::drawing::plot
