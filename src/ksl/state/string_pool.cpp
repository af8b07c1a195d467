#include "ksl/state/string_pool.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ksl/report/messages.h"
#include "ksl/state/section.h"
#include "platform/vkbase/messages.h"

namespace zor::ksl {
namespace {

constexpr std::int32_t initial_capacity = 2000;
constexpr double growth = 1.6;
constexpr std::int32_t largest_received_capacity = 1 << 26;

struct Pool {
  /// By handle, up to the highest ever given out; an empty element is a free handle.
  std::vector<std::optional<std::string>> texts{1};
  std::vector<StringHandle> released;  ///< The next to be used is the last.
  std::int32_t capacity = initial_capacity;
};

Pool pool;

std::string* find(StringHandle handle) {
  const auto index = static_cast<std::size_t>(handle);
  return index < pool.texts.size() && pool.texts[index] ? &*pool.texts[index] : nullptr;
}

}  // namespace

void strini() { pool = {}; }

StringHandle stralc() {
  if (!pool.released.empty()) {
    const StringHandle handle = pool.released.back();
    pool.released.pop_back();
    pool.texts[static_cast<std::size_t>(handle)].emplace();
    return handle;
  }
  const auto next = static_cast<std::int32_t>(pool.texts.size());
  if (next == pool.capacity) pool.capacity = static_cast<std::int32_t>(pool.capacity * growth);
  pool.texts.emplace_back(std::in_place);
  return StringHandle{next};
}

StringHandle strnew(std::string_view text) {
  // `text` may lie in the pool, which moves when it grows.
  std::string copy(text);
  const StringHandle handle = stralc();
  *find(handle) = std::move(copy);
  return handle;
}

void strrel(StringHandle handle) {
  if (!find(handle)) return INFORM("Attempt to release an unallocated string handle.");
  pool.texts[static_cast<std::size_t>(handle)].reset();
  pool.released.push_back(handle);
}

bool is_allocated(StringHandle handle) { return find(handle) != nullptr; }

void strset(StringHandle handle, std::string_view text) {
  if (std::string* stored = find(handle)) *stored = text;
}

std::string_view strget(StringHandle handle) {
  const std::string* stored = find(handle);
  return stored ? std::string_view(*stored) : std::string_view();
}

bool strqbl(StringHandle handle) {
  const std::string_view text = strget(handle);
  return text.empty() || text.front() == ' ';
}

std::size_t strapp(StringHandle source, StringHandle target) {
  std::string* stored = find(target);
  return stored ? stored->append(strget(source)).size() : 0;
}

void strsnd() {
  SectionWriter out;
  out.word(pool.capacity);
  out.word(pool.texts.size() - 1 - pool.released.size());
  for (std::size_t handle = 1; handle < pool.texts.size(); ++handle) {
    if (!pool.texts[handle]) continue;
    out.word(handle);
    out.counted_text(*pool.texts[handle]);
  }
  out.send();
}

void strrcv() {
  const SectionReader in("Cannot read from string environment file");
  Pool received;
  received.capacity = in.word(initial_capacity, largest_received_capacity);
  for (std::int32_t left = in.word(0, received.capacity - 1); left > 0; --left) {
    const auto lowest = static_cast<std::int32_t>(received.texts.size());
    received.texts.resize(in.word(lowest, received.capacity - 1) + 1);
    received.texts.back() = in.counted_text();
  }
  for (auto handle = static_cast<std::int32_t>(received.texts.size()) - 1; handle > 0; --handle) {
    if (!received.texts[handle]) received.released.push_back(StringHandle{handle});
  }
  pool = std::move(received);
}

void strdbg() {
  if (pool.texts.size() - 1 == pool.released.size()) {
    return KSLMSG(Level::trace, "There are no strings allocated");
  }
  for (std::size_t handle = 1; handle < pool.texts.size(); ++handle) {
    if (!pool.texts[handle]) continue;
    KSLMSG(Level::trace, "Entry %1% has string %2%", handle, *pool.texts[handle]);
  }
}

}  // namespace zor::ksl
