// The generic layer: a channel of any feature class opened, created, closed, read and asked about
// by its feature-class code alone.
//
//   const auto made = FCTCRE(FeatureClassCode::table, "ROADS.ACODE", "", 0, 0);
//   const auto count = VALFCT(FeatureClassCode::table, made->channel, 3);
//   const auto read = FCTAGE(FeatureClassCode::table, made->channel, 1, buffer);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "display/channels/dispatch/feature_class.h"
#include "display/channels/manager/feature_history.h"
#include "display/channels/tables/table_channels.h"
#include "display/channels/tics/tic_channels.h"

namespace zor::channels {

/// Opens the class's channel on the coverage (arcs, nodes and COGO points: the arc channel); the
/// subclass counts for annotation, sections, routes, groups and regions. None for a code without
/// a class.
[[nodiscard]] std::optional<ChannelAnswer> FCTOPN(FeatureClassCode code, std::string_view cover,
                                                  std::string_view subclass);

/// Creates the class's channel, handing it the option and symbol words in the form the class
/// takes them. None for a code without a class.
[[nodiscard]] std::optional<ChannelAnswer> FCTCRE(FeatureClassCode code, std::string_view cover,
                                                  std::string_view subclass, std::int32_t option,
                                                  std::int32_t symbol);

void FCTCLS(FeatureClassCode code, std::int32_t channel);

/// The status of a code without a reader.
inline constexpr std::int32_t no_reader = 55555;

struct AttributeRead {
  std::int32_t length = 0;
  std::int32_t status = no_reader;
};

/// Reads the attribute record of a feature into `record`. Links have none, and tics tell no
/// length: 0.
[[nodiscard]] AttributeRead FCTAGE(FeatureClassCode code, std::int32_t channel,
                                   std::int32_t feature, std::span<char> record);

/// Chooses the symbol and text items of the class's channel (`subclass` for the classes that
/// have them); 55555 for a class without a choice (links, tables, groups, COGO points,
/// vertices, tics until they are drawn).
[[nodiscard]] std::int32_t FCTSSL(FeatureClassCode code, std::int32_t channel,
                                  std::string_view subclass, std::string_view symbol,
                                  std::string_view text);

/// The history of feature `feature` of the class: arcs, labels and tics from their states, table
/// records with symbol 1. None for a code without a class, nodes and COGO points among them.
[[nodiscard]] std::optional<FeatureHistory> FCTHIS(FeatureClassCode code, std::int32_t channel,
                                                   std::int32_t feature);

/// The class validator's answer for the item, with the extra attribute table (item 16) in place
/// of the table (item 6) where the channel has one; -6 asks for the table itself. Nodes are
/// answered from the arc channel. 0 for a negative channel; channel 0 and item 100 give the
/// channel base.
[[nodiscard]] std::int32_t VALFCT(FeatureClassCode code, std::int32_t channel, std::int32_t item);

}  // namespace zor::channels
