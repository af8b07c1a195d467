// mossbridge: MOSS exchange files to coverages and back.
//
//   action 1  relates, coverage, MOSS file, coordinate mode, item, lookup table, feature class
//   action 2  MOSS file, coverage, feature class
#pragma once

namespace zor::moss {

/// Reads the action and its arguments, and carries it out.
void MOSSBRIDGE();

}  // namespace zor::moss
