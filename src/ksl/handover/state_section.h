// The sections of the macro environment that carry the interpreter's state and the user files.
// Each is packed ahead of the sending, as it may put texts into the pool, and unpacked after the
// whole environment has been read.
#pragma once

#include <optional>
#include <string>

#include "ksl/handover/parcel.h"
#include "ksl/input/constructs.h"
#include "ksl/input/sources.h"
#include "ksl/state/settings.h"

namespace zor::ksl {

struct StateSection {
  Record record;
  GraphicPoint last_point;
  bool last_point_is_set;
};

/// What the state section, and not that of the sources, has of the current source.
struct SourceTop {
  std::optional<Construct> innermost;
  std::string arguments;
  bool before_first_directive = false;
  bool is_tool = false;
};

[[nodiscard]] StateSection pack_state(Packer& packer);
[[nodiscard]] SourceTop unpack_state(const StateSection& section, Unpacker& unpacker);
/// Nothing stands for a section that has not changed.
void KSLSN1(const std::optional<StateSection>& section);
[[nodiscard]] std::optional<StateSection> KSLRC1();

[[nodiscard]] Record pack_user_files(Packer& packer);
void unpack_user_files(const Record& record, Unpacker& unpacker);
void KSLSN2(const std::optional<Record>& record);
[[nodiscard]] std::optional<Record> KSLRC2();

}  // namespace zor::ksl
