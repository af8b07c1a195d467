// Owned buffers of an image drawing. A block that cannot be had is reported once, as the raster
// library reports it, and answered with false; the drawing fails and the program goes on.
//
//   if (!allocate(record.columnMap, outputColumns)) return -1;
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

#include "raster/library/messages.h"

namespace zor::images {

/// `count` value-initialised elements in `buffer`, or false with "Unable to allocate memory" and
/// `buffer` empty.
template <class T>
[[nodiscard]] bool allocate(std::vector<T>& buffer, std::size_t count) {
  try {
    buffer.assign(count, T{});
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  buffer = {};
  raster::imgInform("Unable to allocate memory");
  return false;
}

/// Gives the memory of `buffer` back.
template <class T>
void release(std::vector<T>& buffer) {
  std::vector<T>{}.swap(buffer);
}

}  // namespace zor::images
