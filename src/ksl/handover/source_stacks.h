// The input sources that are not being read, as they travel: spread over six value stacks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ksl/handover/parcel.h"
#include "ksl/input/sources.h"

namespace zor::ksl {

struct SourceStacks {
  Stack sources = 0;
  Stack actions = 0;
  Stack menus = 0;
  Stack lines = 0;
  Stack scopes = 0;
  Stack constructs = 0;
};

/// Save a source on the stacks, and take the top one off again.
void SRCSPS(const Source& saved, SourceStacks& stacks, Packer& packer);
[[nodiscard]] Source SRCSPP(SourceStacks& stacks, Unpacker& unpacker);

// The encodings that the record of the current source shares with the stacks.

/// -1, 0, or the handle of the routine's name.
[[nodiscard]] std::int32_t pack_action(const Action& action, Packer& packer);
[[nodiscard]] Action unpack_action(std::int32_t word, Unpacker& unpacker);

/// The first and the last columns of the statements still to come.
struct ColumnStacks {
  Stack begins = 0;
  Stack ends = 0;
};

[[nodiscard]] ColumnStacks pack_columns(const BrokenLine& line, Packer& packer);
[[nodiscard]] BrokenLine unpack_broken_line(std::string text, std::int32_t count,
                                            ColumnStacks columns, Unpacker& unpacker);

/// Makes sure that the numbers of a received source are ones that a source can have.
void check_source(const Source& received, const SectionReader& in);

}  // namespace zor::ksl
