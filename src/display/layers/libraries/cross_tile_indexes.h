// Cross-tile indexes: an object of a library layer may lie in several tiles, and the layer's
// cross-tile index lists, for each key, the tiles that hold it. Ten numbered channels each open
// one such index, and follow the mapsection index of the tile that the library-layer scan is on
// (or of a tile the caller names).
//
//   const auto channel = ctiopnC("towns.parcels", FeatureClass::polygon, "", "OBJECT__ID", 1, -1);
//   for (CtiEntry entry; ctinextC(channel, entry) == 1;) ... entry.key, entry.number ...
//   cticlsC(channel);
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/vkfeat/layout/feature_class.h"
#include "zorlib/libraries/cross_tile_entry.h"

namespace zor::layers {

inline constexpr std::int32_t cti_channels = 10;

void CTIINI();
void CTIFIN();

/// 1 when the layer's cross-tile index exists, 0 when not; negative when the layer does not
/// resolve, as `CTIOPN`.
[[nodiscard]] std::int32_t CTIEXI(std::string_view layer, FeatureClass feature_class,
                                  std::string_view subclass, std::string_view item);
/// The modification time of the index file; 0 when it cannot be found.
[[nodiscard]] std::int64_t CTISTF(std::string_view layer, FeatureClass feature_class,
                                  std::string_view subclass, std::string_view item);

struct CtiOpen {
  std::int32_t status = 0;
  std::int32_t channel = 0;
};
/// Access 1 and 3 read, 2 and 4 write (under the layer's lock).
[[nodiscard]] CtiOpen CTIOPN(std::string_view layer, FeatureClass feature_class,
                             std::string_view subclass, std::string_view item, std::int32_t access);
void CTICLS(std::int32_t channel);

[[nodiscard]] std::int32_t CTITOP(std::int32_t number);
[[nodiscard]] std::int32_t CTISEEK(std::int32_t number, double key, std::string_view text,
                                   std::int32_t kind);
[[nodiscard]] std::int32_t CTINEXT(std::int32_t number, CtiEntry& entry);
[[nodiscard]] std::int32_t CTITOPMS(std::int32_t number);
[[nodiscard]] std::int32_t CTISEEKMS(std::int32_t number, double key, std::string_view text,
                                     std::int32_t kind);
[[nodiscard]] std::int32_t CTINEXTMS(std::int32_t number, CtiEntry& entry);
/// Names the mapsection coverage; blank follows the scan again.
[[nodiscard]] std::int32_t CTIFORCEMS(std::int32_t number, std::string_view coverage);
/// As above, for the coverage of the tile numbered `tile` in the layer's index. Named by the same
/// tile again, the mapsection is found by its number, without its coverage's name; the caller
/// names one tile by one coverage. A tile of 0 or less is named by the coverage alone.
[[nodiscard]] std::int32_t CTIFORCEMS(std::int32_t number, std::int32_t tile,
                                      std::string_view coverage);
/// As above, and on success the named mapsection's entries, as `CTIENTRIES` gives them.
[[nodiscard]] std::int32_t CTIFORCEMS(std::int32_t number, std::int32_t tile,
                                      std::string_view coverage,
                                      std::span<const KeyedSlot>& entries);
[[nodiscard]] std::int32_t CTINRECSMS(std::int32_t number);
/// The channel's indexes for a caller that reads them itself: nothing when it is not open.
[[nodiscard]] CtiEntries CTIENTRIES(std::int32_t number);
/// The opening of the channel that `CTIENTRIES` names, 0 when it is not open: while it stays the
/// same, the entries handed out stay the channel's.
[[nodiscard]] std::uint64_t CTIOPENING(std::int32_t number);

inline void ctiiniC() { CTIINI(); }
inline void ctifinC() { CTIFIN(); }
[[nodiscard]] inline std::int32_t ctiexiC(std::string_view layer, FeatureClass feature_class,
                                          std::string_view subclass, std::string_view item) {
  return CTIEXI(layer, feature_class, subclass, item);
}
/// The channel, or the status when it is negative.
[[nodiscard]] inline std::int32_t ctiopnC(std::string_view layer, FeatureClass feature_class,
                                          std::string_view subclass, std::string_view item,
                                          std::int32_t access, std::int32_t /*unused*/) {
  const auto opened = CTIOPN(layer, feature_class, subclass, item, access);
  return opened.status < 0 ? opened.status : opened.channel;
}
inline void cticlsC(std::int32_t channel) { CTICLS(channel); }
[[nodiscard]] inline std::int32_t ctitopC(std::int32_t channel) { return CTITOP(channel); }
[[nodiscard]] inline std::int32_t ctitopmsC(std::int32_t channel) { return CTITOPMS(channel); }
[[nodiscard]] inline std::int32_t ctiseekC(std::int32_t channel, double key, std::string_view text,
                                           std::int32_t kind) {
  return CTISEEK(channel, key, text, kind);
}
[[nodiscard]] inline std::int32_t ctiseekmsC(std::int32_t channel, double key,
                                             std::string_view text, std::int32_t kind) {
  return CTISEEKMS(channel, key, text, kind);
}
/// 1 for an entry, 0 when the status is below -1, otherwise the status.
[[nodiscard]] inline std::int32_t entry_answer(std::int32_t status) {
  if (status < -1) return 0;
  return status == 0 ? 1 : status;
}
[[nodiscard]] inline std::int32_t ctinextC(std::int32_t channel, CtiEntry& entry) {
  return entry_answer(CTINEXT(channel, entry));
}
[[nodiscard]] inline std::int32_t ctinextmsC(std::int32_t channel, CtiEntry& entry) {
  return entry_answer(CTINEXTMS(channel, entry));
}
[[nodiscard]] inline std::int32_t ctiforcemsC(std::int32_t channel, std::string_view coverage) {
  return CTIFORCEMS(channel, coverage);
}
[[nodiscard]] inline std::int32_t ctinrecsmsC(std::int32_t channel) { return CTINRECSMS(channel); }

}  // namespace zor::layers
