// What the driver's parts share of datasets and loads. Internal to the driver.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/layers/server/server_state.h"

namespace zor::layers {

/// 0 when `dataset` is the connected one or empty, 1 another; -4, reported, when the dataset
/// cannot be described, which ends the connection.
[[nodiscard]] std::int32_t ServerLayer_DatasetCheck(std::string_view dataset);

/// Counts an inserted feature; in transaction mode commits after every 1001st and begins anew.
/// 0 or the answer of the last client call.
[[nodiscard]] std::int32_t ServerLayer_LoadCommitStep(server_detail::LoadSession& load);

}  // namespace zor::layers
