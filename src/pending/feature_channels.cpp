/*
 * Stands in for the class routines with fixed answers and keeps no channel state. Opening,
 * creating, reselecting and choosing symbols report the class code and then fail, while reading,
 * closing, item queries and history stay silent.
 */
#include "pending/feature_channels.h"

#include "platform/vkbase/messages.h"

namespace zor {
namespace {

// The failing status shared by the routines below; callers must look at it, since channel 0 alone
// carries no reason.
constexpr std::int32_t absent = -1;

}  // namespace

FeatureChannelAnswer open_feature_channel(std::int32_t code, std::string_view, std::string_view) {
  NONFTL("Channels of feature class %1% are not available.", code);
  // The status is given explicitly because FeatureChannelAnswer defaults it to 0.
  return {0, absent};
}

FeatureChannelAnswer create_feature_channel(std::int32_t code, std::string_view, std::string_view,
                                            std::int32_t, std::int32_t) {
  NONFTL("Channels of feature class %1% are not available.", code);
  return {0, absent};
}

void close_feature_channel(std::int32_t, std::int32_t) {}

std::int32_t read_feature_attributes(std::int32_t, std::int32_t, std::int32_t, std::span<char>,
                                     std::int32_t& length) {
  // Zeroed so that the caller does not take a stale length for data; `record` itself is left
  // untouched.
  length = 0;
  return absent;
}

std::int32_t feature_channel_item(std::int32_t, std::int32_t, std::int32_t) { return 0; }

std::int32_t reselect_feature_channel(std::int32_t code, std::int32_t, std::int32_t,
                                      std::string_view, std::int32_t, Bitmap,
                                      std::int32_t& selected) {
  NONFTL("Channels of feature class %1% are not available.", code);
  // The count is set even on failure, so the caller's variable does not keep an earlier selection.
  selected = 0;
  return absent;
}

std::int32_t select_feature_symbols(std::int32_t code, std::int32_t, std::string_view,
                                    std::string_view, std::string_view) {
  NONFTL("Channels of feature class %1% are not available.", code);
  return absent;
}

std::optional<FeatureHistoryAnswer> feature_history(std::int32_t, std::int32_t, std::int32_t) {
  return std::nullopt;
}

}  // namespace zor
