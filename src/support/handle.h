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

  /// Whether the handle names a channel, open or not.
  explicit constexpr operator bool() const { return number > 0; }
  friend constexpr auto operator<=>(Handle, Handle) = default;
};

/// The open objects of one family. The lowest free number is given out; objects never move.
template <class H, class Object>
class HandleTable {
 public:
  /// Takes `object` in under the lowest free number.
  [[nodiscard]] H add(std::unique_ptr<Object> object) {
    auto slot = std::ranges::find_if(objects_, [](const auto& held) { return !held; });
    if (slot == objects_.end()) slot = objects_.emplace(slot);
    *slot = std::move(object);
    return H{static_cast<std::int32_t>(slot - objects_.begin()) + 1};
  }

  /// As `add`, for an object made from `arguments`.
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

  /// The open handles, lowest first.
  [[nodiscard]] std::vector<H> handles() const {
    std::vector<H> open;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      if (objects_[i]) open.push_back(H{static_cast<std::int32_t>(i) + 1});
    }
    return open;
  }

  /// Destroys every object without closing it through its family; every number becomes free.
  void clear() { objects_.clear(); }

 private:
  /// Whether `handle` falls within the table, open or not.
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
  /// Takes charge of `handle`, which may be none.
  explicit Owned(H handle) : handle_(handle) {}
  /// Takes the channel over; `other` is left empty.
  Owned(Owned&& other) noexcept : handle_(other.release()) {}
  /// Closes the channel held so far, without looking at the answer, and holds that of `other`.
  Owned& operator=(Owned other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~Owned() { static_cast<void>(close()); }

  /// Whether a channel is held.
  explicit operator bool() const { return static_cast<bool>(handle_); }
  /// The channel held, which stays in charge of this owner; none when empty.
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
