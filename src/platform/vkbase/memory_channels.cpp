#include "platform/vkbase/memory_channels.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace zor {
namespace {

struct Records {
  std::size_t length;
  std::vector<std::int32_t> words;
  std::unordered_map<std::int32_t, std::size_t> starts;
};

HandleTable<MemoryChannel, Records> channels;

}  // namespace

Owned<MemoryChannel> MEMCRE(std::size_t record_words) {
  return Owned(channels.emplace(Records{.length = record_words}));
}

Status MEMDEL(MemoryChannel channel) { return status_of(channels.remove(channel) != nullptr); }

Status MEMCLS(MemoryChannel channel) {
  auto* records = channels.find(channel);
  if (records) records->words.shrink_to_fit();
  return status_of(records != nullptr);
}

Status MEMPUT(MemoryChannel channel, std::int32_t key, std::span<const std::int32_t> record) {
  auto* records = channels.find(channel);
  if (!records || record.size() != records->length) return Status::failed;
  const auto [start, is_new] = records->starts.try_emplace(key, records->words.size());
  if (is_new) records->words.resize(start->second + record.size());
  std::ranges::copy(record, records->words.data() + start->second);
  return Status::ok;
}

Status MEMGET(MemoryChannel channel, std::int32_t key, std::span<std::int32_t> record) {
  std::ranges::fill(record, 0);
  const auto* records = channels.find(channel);
  if (!records || record.size() != records->length) return Status::failed;
  const auto start = records->starts.find(key);
  if (start == records->starts.end()) return Status::failed;
  std::copy_n(records->words.data() + start->second, record.size(), record.begin());
  return Status::ok;
}

}  // namespace zor
