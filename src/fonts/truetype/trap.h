// How a step of the TrueType scaler abandons its work: a failure at any depth unwinds to the
// step's entry, which returns the code.
#pragma once

#include <bit>
#include <string_view>

#include "fonts/truetype/zones.h"
#include "support/bytes.h"

namespace zor::fonts {

struct ScalerFault {
  ScalerCode code;
};

[[noreturn]] inline void trap(ScalerCode code) { throw ScalerFault{code}; }

/// Runs one step; its fault becomes its code.
template <class Step>
ScalerCode trapped(Step&& step) {
  try {
    step();
  } catch (const ScalerFault& fault) {
    return fault.code;
  }
  return ScalerCode::ok;
}

/// The big-endian field at `offset` of `bytes`; a read past the end fails the step with 5128.
template <Scalar T>
[[nodiscard]] T field(std::string_view bytes, std::size_t offset) {
  ByteReader in(bytes, std::endian::big);
  in.seek(offset);
  const T value = in.read<T>();
  if (!in.ok()) trap(ScalerCode::data_refused);
  return value;
}

}  // namespace zor::fonts
