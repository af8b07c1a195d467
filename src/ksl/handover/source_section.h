// The section of the macro environment that carries the threads, their input sources, the search
// paths and the command cache. The innermost construct of the current source is not in it.
#pragma once

#include <optional>

#include "ksl/handover/parcel.h"

namespace zor::ksl {

struct SourceSection {
  Record source;
  Record threads;
};

[[nodiscard]] SourceSection pack_sources(Packer& packer);

/// Replaces all threads. A file that this program was reading is read on from its copy in memory.
void unpack_sources(const SourceSection& section, Unpacker& unpacker);

/// Nothing stands for a section that has not changed.
void SRCSND(const std::optional<SourceSection>& section);
[[nodiscard]] std::optional<SourceSection> SRCRCV();

}  // namespace zor::ksl
