// The output channels of the drivers: sixteen numbered slots, each a document being written.
// A file is written beside its name and takes the name only at a clean close, so that a failed
// document leaves neither a part file nor a temporary; standard output and devices are written as
// they are. Positions can be told and set on files, to patch placeholders at the end.
//
//   const std::int32_t out = chan_open("map.ps");
//   (void)chan_write_line(out, "%!PS-Adobe-2.0", 14);
//   if (chan_close(out) != Status::ok) ...   // "Error writing map.ps." was said
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "support/status.h"

namespace zor::drawing::plot {

inline constexpr std::int32_t channel_count = 16;
inline constexpr std::int32_t no_channel = -1;

/// Takes the lowest free slot: a blank name is standard output; `no_channel` when no slot is free
/// or the file cannot be written.
[[nodiscard]] std::int32_t chan_open(std::string_view name);
/// Closes the channel: a file takes its name now, or, when anything written did not reach it, is
/// removed after the message "Error writing NAME."; standard output is flushed. An unused slot
/// or a number outside 0 to 15 is ignored.
Status chan_close(std::int32_t channel);
/// Removes what a file channel has written, without a message, and frees the slot.
void chan_abandon(std::int32_t channel);
/// The position in a file; 0 for standard output and devices; nothing for an unused channel.
[[nodiscard]] std::optional<std::uint64_t> chan_tell(std::int32_t channel);
/// Whether the channel is a file, whose positions can be set.
[[nodiscard]] bool chan_seekable(std::int32_t channel);
enum class SeekOrigin { start = 0, current = 1, end = 2 };
/// Positions a file; nothing for standard output and devices.
void chan_seek(std::int32_t channel, std::int64_t offset, SeekOrigin origin);
/// The number of bytes written.
std::size_t chan_write(std::int32_t channel, std::string_view bytes);
/// Writes `text` cut or padded with blanks to `length` characters, then a line end; `length`.
std::size_t chan_write_line(std::int32_t channel, std::string_view text, std::size_t length);
/// Hands the image writer its channels; it writes its data lines to the first.
void chan_set_list(std::span<const std::int32_t> channels);
/// The first channel of the list, or `no_channel`.
[[nodiscard]] std::int32_t chan_list_first();

}  // namespace zor::drawing::plot
