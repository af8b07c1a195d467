// mossbridge: MOSS exchange files to coverages and back. What each action reads is listed in
// zorlib/protocols/moss.h.
#pragma once

namespace zor::moss {

/// Reads the action and its arguments, and carries it out.
void MOSSBRIDGE();

}  // namespace zor::moss
