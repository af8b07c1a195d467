// Choosing a device: the table of (model, variant) pairs and the device number each selects, the
// terminal device files for models without a row, and the release and initialise requests around
// the change.
//
//   std::int32_t model = 1039, variant = 1;
//   NEWDEV(model, variant);   // the plot-file writer; model 0 gives no device
#pragma once

#include <cstdint>
#include <optional>

namespace zor::drawing {

/// The device number of a model and variant (variant below 100), from the table alone.
[[nodiscard]] std::optional<std::int32_t> device_of(std::int32_t model, std::int32_t variant);

/// Makes the device of (model, variant) current. A model found nowhere leaves error word 15721 and
/// no device, with `model` 0; a model 43xx is stored, and handed back, as 42xx.
void NEWDEV(std::int32_t& model, std::int32_t& variant);

}  // namespace zor::drawing
