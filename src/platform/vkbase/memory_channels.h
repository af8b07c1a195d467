// Keyed memory channels: records of one length in words, found by key. They are for state that is
// known by its channel number; plain working memory belongs in a standard container.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "support/handle.h"
#include "support/status.h"

namespace zor {

/// A memory channel open in this process.
using MemoryChannel = Handle<struct MemoryChannelTag>;

/// A new channel, without records, whose records are `record_words` words long.
Owned<MemoryChannel> MEMCRE(std::size_t record_words);
/// Frees the channel and its records. Fails for a bad handle.
Status MEMDEL(MemoryChannel channel);
/// What `Owned<MemoryChannel>` calls.
inline Status close_channel(MemoryChannel channel) { return MEMDEL(channel); }

/// Suspends a channel: its records stay, and the next call on it takes it up again.
Status MEMCLS(MemoryChannel channel);

/// Stores or replaces the record of `key`. `record` has the channel's length.
Status MEMPUT(MemoryChannel channel, std::int32_t key, std::span<const std::int32_t> record);

/// For a key that was never stored, fails and gives zeros.
Status MEMGET(MemoryChannel channel, std::int32_t key, std::span<std::int32_t> record);

}  // namespace zor
