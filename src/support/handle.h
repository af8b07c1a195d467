// Channels: numbered handles on open objects, the table behind them, and the owner that closes one.
//
//   using ArcChannel = Handle<struct ArcTag>;       // in the family's header, together with
//   Status close_channel(ArcChannel channel);       // the hook that Owned<ArcChannel> calls
//   HandleTable<ArcChannel, ArcFile> open_files;    // in its source file
#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "support/interrupt.h"
#include "support/status.h"

namespace zor {

/// A channel number. Open channels count from 1; 0 means none.
template <class Tag>
struct Handle {
  std::int32_t number = 0;

  explicit constexpr operator bool() const { return number > 0; }
  friend constexpr auto operator<=>(Handle, Handle) = default;
};

/// The open objects of one family. The lowest free number is given out; objects never move.
template <class H, class Object>
class HandleTable {
 public:
  [[nodiscard]] H add(std::unique_ptr<Object> object) {
    auto slot = std::ranges::find_if(objects_, [](const auto& held) { return !held; });
    if (slot == objects_.end()) slot = objects_.emplace(slot);
    *slot = std::move(object);
    return H{static_cast<std::int32_t>(slot - objects_.begin()) + 1};
  }

  template <class... Arguments>
  [[nodiscard]] H emplace(Arguments&&... arguments) {
    return add(std::make_unique<Object>(std::forward<Arguments>(arguments)...));
  }

  /// Null for a handle that is not open.
  [[nodiscard]] Object* find(H handle) const {
    return in_range(handle) ? objects_[handle.number - 1].get() : nullptr;
  }

  /// Frees the number and hands the object back; null for a handle that is not open.
  std::unique_ptr<Object> remove(H handle) {
    return in_range(handle) ? std::move(objects_[handle.number - 1]) : nullptr;
  }

  [[nodiscard]] std::vector<H> handles() const {
    std::vector<H> open;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      if (objects_[i]) open.push_back(H{static_cast<std::int32_t>(i) + 1});
    }
    return open;
  }

  void clear() { objects_.clear(); }

 private:
  [[nodiscard]] bool in_range(H handle) const {
    return handle.number > 0 && std::cmp_less_equal(handle.number, objects_.size());
  }

  std::vector<std::unique_ptr<Object>> objects_;
};

/// Holds a channel and closes it through `Status close_channel(H)`. Empty when an open failed.
template <class H>
class [[nodiscard]] Owned {
 public:
  Owned() = default;
  explicit Owned(H handle) : handle_(handle) {}
  Owned(Owned&& other) noexcept : handle_(other.release()) {}
  Owned& operator=(Owned other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~Owned() { static_cast<void>(close()); }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  H operator*() const { return handle_; }

  /// Closes now. Whoever wrote through the channel calls this and looks at the answer.
  Status close() {
    if (!handle_) return Status::ok;
    const InterruptShield shield;
    return close_channel(release());
  }

  /// Gives the channel up without closing it.
  [[nodiscard]] H release() { return std::exchange(handle_, H{}); }

 private:
  H handle_{};
};

}  // namespace zor
