// Graphics files: five channels for reading them, one of which may be the current file, to which
// the graphics kernel writes. ".GRA" is added to a name that has another extension or none.
//
//   const auto file = CPOPEN(name);
//   while (const auto record = CPREAD(*file->channel, data)) ...
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/vkbase/record_files.h"
#include "support/handle.h"
#include "support/result.h"
#include "zorlib/graphics_files/graphics_format.h"

namespace zor {

using GraphicsChannel = Handle<struct GraphicsTag>;

enum class [[nodiscard]] GraphicsStatus {
  ok = 0,
  cannot_open = -1,
  not_graphics = -2,
  damaged = -3,  ///< Or of an unknown version, too large for the caller, or not to be deleted.
  end = -4,
};

/// Frees all channels. A current file is given up.
void CPINI();

struct OpenGraphicsFile {
  Owned<GraphicsChannel> channel;
  DrawingState state;
};

/// Whether a channel is free for `CPOPEN`.
[[nodiscard]] bool graphics_channel_free();
/// Opens a file at its first record. FATAL when all channels are taken.
Result<OpenGraphicsFile, GraphicsStatus> CPOPEN(std::string_view name,
                                                FileAccess access = FileAccess::read);

/// Reads the next record into `data`. The end marker is a record of kind 0; `end` comes after it.
Result<GraphicsRecord, GraphicsStatus> CPREAD(GraphicsChannel channel,
                                              std::span<GraphicsWord> data);

/// The position of the next record, and the way back to it.
[[nodiscard]] std::optional<std::int64_t> CPPOS(GraphicsChannel channel);
Status CPREW(GraphicsChannel channel, std::int64_t position);

/// Closes a channel. If that is the current one, its file is given up.
Status CPCLOS(GraphicsChannel channel);
inline Status close_channel(GraphicsChannel channel) { return CPCLOS(channel); }

GraphicsStatus CPEXIS(std::string_view name);

/// Deletes a graphics file, and no other.
GraphicsStatus CPDELE(std::string_view name);

struct GraphicsBounds {
  PageBox box;
  std::array<float, 2> page_pair{1, 1};  ///< The kind of the page units, and their factor.
};

/// The box and page units a file's header holds; `damaged` also when one of them is not finite.
Result<GraphicsBounds, GraphicsStatus> CPBNDR(std::string_view name);

/// Begins a file of the newest version and makes it the current one; fails when there is one. It
/// takes its name, replacing another file, only in `CPCLOS`.
Status create_graphics_file(std::string_view name, const DrawingState& state = {});

/// Appends a record to the current file and widens its box by the record's points, held within
/// `clip`. Without a current file, and while the display holds its output, does nothing. Fails,
/// writing nothing, for a kind or count that does not fit 16 bits.
Status CPWRIT(GraphicsRecord record, std::span<const GraphicsWord> data, const PageBox& clip);

/// Finishes the current file. One in which nothing was drawn is deleted.
Status CPCLOS();

/// The current channel: 0 before the first, -1 once it has been closed.
[[nodiscard]] GraphicsChannel CPCHN();

/// Set and get the box of the current file; without one it is empty.
void CPBNDN(const PageBox& box);
[[nodiscard]] PageBox CPBNDC();

inline constexpr auto& cpopenC = CPOPEN;
inline constexpr auto& cpreadC = CPREAD;
inline constexpr auto& cpwritC = CPWRIT;
inline constexpr auto& cpposC = CPPOS;
inline constexpr auto& cprewC = CPREW;
inline Status cpclosC(GraphicsChannel channel) { return channel ? CPCLOS(channel) : CPCLOS(); }

}  // namespace zor
