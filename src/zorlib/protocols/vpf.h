// What zorexec sends vpfsplit: no action code, only the fields of its one action.
#pragma once

#include <cstdint>
#include <string>

#include "zorlib/protocols/argument_fields.h"

namespace zor::vpf {

struct JoinArguments {
  /// Makes vpfsplit choose the number of significant digits.
  static constexpr std::int32_t default_digits = -1;

  std::string library;
  std::int32_t digits = default_digits;
};

void transfer(auto& io, SameMessage<JoinArguments> auto& arguments) {
  io(arguments.library, arguments.digits);
}

}  // namespace zor::vpf
