// Annotation channels: the annotation of one subclass of a coverage, each annotation read with
// its symbol and state, its box kept in the box table, its attributes in the subclass's table.
//
//   const auto made = XCTCRE("lots", "names", 0);
//   const auto read = XCTGTR(made.channel, 1);   // the annotation, its symbol and state
//   XCTCLS(made.channel);
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/feature_history.h"
#include "display/channels/manager/reselection_engine.h"
#include "display/channels/manager/selection_modes.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/features/records.h"

namespace zor::channels {

/// Makes a channel on the annotation of `subclass`; a subclass without annotation gives a channel
/// of none. -1 with NONFTL when the annotation cannot be opened or read to its end, or when its
/// attribute table counts other records than it; the slot is then free again. `option` is
/// accepted and not used.
[[nodiscard]] ChannelAnswer XCTCRE(std::string_view cover, std::string_view subclass,
                                   std::int32_t option);
/// Opens the channel on the coverage and subclass (in any case) again: 0; -100 when there is
/// none; -1 when its annotation cannot be opened again, which frees the channel.
[[nodiscard]] ChannelAnswer XCTOPN(std::string_view cover, std::string_view subclass);
/// One closing; the last suspends the channel.
void XCTCLS(std::int32_t channel);

struct AnnotationRead {
  Annotation note;
  std::int32_t length = 0;  ///< 136 + 4 points words
  std::int32_t symbol = 0;
  std::int32_t state = 0;   ///< negative: the mark of a replaced annotation
  std::int32_t status = 0;  ///< 0; 1 for a replaced one; -1 when it cannot be read
};
/// Annotation `number`, its text held to 320 characters.
[[nodiscard]] AnnotationRead XCTGTR(std::int32_t channel, std::int32_t number);

struct AnnotationAttributes {
  std::int32_t length = 0;
  std::int32_t status = 0;  ///< 0; -10 no table or record; -20 a number below 1
};
/// The attribute record of annotation `number` into `into`; its symbol and label text are taken.
[[nodiscard]] AnnotationAttributes XCTAGE(std::int32_t channel, std::int32_t number,
                                          std::span<char> into);
/// Takes the symbol and label text of annotation `number` from its attribute record, while the
/// class draws.
void XCTPSL(std::int32_t channel, std::int32_t number, std::string_view row);
/// Chooses the symbol and text items of the channel's table; -2 for a subclass other than the
/// channel's.
[[nodiscard]] std::int32_t XCTSSL(std::int32_t channel, std::string_view subclass,
                                  std::string_view symbol, std::string_view text);

/// Reselects the annotations 1 to `count` by an expression over their attribute records.
[[nodiscard]] ReselectionOutcome XCTRES(std::int32_t channel, SelectionMode mode,
                                        std::string_view expression, std::int32_t count,
                                        Bitmap selection);

/// The history of annotation |number|; no symbol.
[[nodiscard]] FeatureHistory XCTHIS(std::int32_t channel, std::int32_t number);

/// 1 annotations, 2 and 3 the highest number, 6 the table, 7 its records, 8 its record length, 9
/// the highest attribute record, 10 the highest first word, 11 and 12 the words of the "#" and
/// "-ID" items, 13 the class flag (1), 16 the extra table, 30 the annotation file, 50 and 52 class
/// and channel words (0), 51 the level word, 64 the file size, 70 the state value, 75 whether
/// open, 39 the draw flag, 100 the current slot.
[[nodiscard]] std::int32_t VALXCT(std::int32_t channel, std::int32_t item);

std::int32_t XCTMGR(std::int32_t channel, ManagerOp op);

}  // namespace zor::channels
