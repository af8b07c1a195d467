// Storage whose new elements are left as they come: for a buffer of plain values that its owner
// fills itself, where a vector's zeros would write every byte once more and touch every page of
// a large buffer that is mostly never used.
//
//   UnsetVector<std::uint32_t> pixels;
//   pixels.resize(width * height);  // nothing written yet
//   std::fill_n(pixels.data(), width, white);
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace zor {

/// An allocator whose elements made without arguments are default-initialised: left as they come
/// for plain values.
template <class T>
struct UnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  explicit UnsetAllocator(const UnsetAllocator<U>& /*other*/) noexcept {}
  template <class U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <class U, class... Arguments>
  void construct(U* place, Arguments&&... arguments) {
    ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
  }
};

/// A vector whose `resize` leaves the new elements as they come.
template <class T>
using UnsetVector = std::vector<T, UnsetAllocator<T>>;

}  // namespace zor
