// Open constructs in the macro environment. The innermost one of the current source has its place
// in the state record; all others are on the directive stacks of their sources.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ksl/handover/parcel.h"
#include "ksl/handover/value_stacks.h"
#include "ksl/input/constructs.h"

namespace zor::ksl {

/// `constructs` are all those of the current source, outermost first.
void store_innermost(std::span<const Construct> constructs, Record& state, Packer& packer);
[[nodiscard]] std::optional<Construct> load_innermost(const Record& state, Unpacker& unpacker);

[[nodiscard]] Stack pack_constructs(std::span<const Construct> constructs, Packer& packer);
[[nodiscard]] std::vector<Construct> unpack_constructs(Stack stack, Unpacker& unpacker);

}  // namespace zor::ksl
