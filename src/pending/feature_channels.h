// The channels of annotation, which wait for the placement of annotation text and are absent.
// Opening and creating one say so and fail; reading fails; closing does nothing; every item
// answers 0.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/vkbase/bitmaps.h"

namespace zor {

/// A channel number and a status, as the class routines answer them.
struct FeatureChannelAnswer {
  std::int32_t channel = 0;
  std::int32_t status = 0;
};

/// The opening routine of the class with feature-class code `code` (its default option).
[[nodiscard]] FeatureChannelAnswer open_feature_channel(std::int32_t code, std::string_view cover,
                                                        std::string_view subclass);
/// The creation routine of the class, given the option and symbol words as it takes them.
[[nodiscard]] FeatureChannelAnswer create_feature_channel(std::int32_t code, std::string_view cover,
                                                          std::string_view subclass,
                                                          std::int32_t option, std::int32_t symbol);
void close_feature_channel(std::int32_t code, std::int32_t channel);

/// Reads the attribute record of a feature into `record`; answers the status and sets `length`.
[[nodiscard]] std::int32_t read_feature_attributes(std::int32_t code, std::int32_t channel,
                                                   std::int32_t feature, std::span<char> record,
                                                   std::int32_t& length);
/// The class validator's answer for an item.
[[nodiscard]] std::int32_t feature_channel_item(std::int32_t code, std::int32_t channel,
                                                std::int32_t item);

/// The class's own reselection; answers the status and sets `selected`.
[[nodiscard]] std::int32_t reselect_feature_channel(std::int32_t code, std::int32_t channel,
                                                    std::int32_t mode, std::string_view expression,
                                                    std::int32_t count, Bitmap selection,
                                                    std::int32_t& selected);

/// The class's choice of symbol and text items: "absent".
[[nodiscard]] std::int32_t select_feature_symbols(std::int32_t code, std::int32_t channel,
                                                  std::string_view subclass,
                                                  std::string_view symbol, std::string_view text);

/// What a class's history reader answers of a feature.
struct FeatureHistoryAnswer {
  std::int32_t symbol = 0;
  std::int32_t added_in = 0;
  std::int32_t removed_in = 0;
  std::int32_t status = 0;
};
/// The class's history reader: none.
[[nodiscard]] std::optional<FeatureHistoryAnswer> feature_history(std::int32_t code,
                                                                  std::int32_t channel,
                                                                  std::int32_t feature);

}  // namespace zor
