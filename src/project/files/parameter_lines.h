// The lines that follow PARAMETERS: for each projection, which values it asks for and in what
// order.
#pragma once

#include "project/definition/definition.h"
#include "project/files/parameter_values.h"

namespace zor::project {

/// Reads, lists or writes the parameters of `definition`. In every mode this may fill in defaults
/// and fixed values and set the reference longitude; reading STEREOGRAPHIC settles which of its two
/// codes is meant. Fails, without a message, for a code that has no parameter lines to know.
[[nodiscard]] Status PRJPAR(Definition& definition, ParameterChannel channel);

}  // namespace zor::project
