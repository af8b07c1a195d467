// Label channels: the label points of one coverage with their point attribute table (PAT), read
// with a symbol and a state, searched, and added to while the coverage stays as it was.
//
//   const auto made = LCTCRE("pts", 1, 1);
//   static_cast<void>(LCTSSL(made.channel, "PTS-ID", "DATA"));
//   const auto shown = LCTGSL(made.channel, 2, 1);        // symbol and label text of label 2
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/feature_history.h"
#include "display/channels/manager/feature_symbols.h"
#include "display/channels/manager/reselection_engine.h"
#include "display/channels/manager/selection_modes.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/records.h"

namespace zor::channels {

/// Makes a channel on the labels of a coverage. Option 1 opens the PAT too. A `symbol` of 1 or
/// more is every label's symbol, 0 gives 1, a negative one names an alias table of symbols.
/// Status -1, with NONFTL, when the label file cannot be opened or read to its end, or when a PAT
/// of point labels holds another number of records than the label file.
[[nodiscard]] ChannelAnswer LCTCRE(std::string_view cover, std::int32_t option,
                                   std::int32_t symbol);
/// Opens the coverage's channel again, with the tables it was made with: 0; -100 when there is
/// none; -1 when a file cannot be re-opened.
[[nodiscard]] ChannelAnswer LCTOPN(std::string_view cover);
[[nodiscard]] inline ChannelAnswer LCTOPD(std::string_view cover) { return LCTOPN(cover); }
/// One closing; the last suspends the channel.
void LCTCLS(std::int32_t channel);

struct LabelRead {
  Label label;
  std::int32_t length = 0;  ///< 14 words when read
  std::int32_t symbol = 0;
  std::int32_t state = 0;   ///< negative: the mark of a replaced label
  std::int32_t status = 0;  ///< 0; 1 for a replaced label; -1 when it cannot be read
};
[[nodiscard]] LabelRead LCTGTR(std::int32_t channel, std::int32_t number);

/// The history of label |number| (a negative number asks for its second removal version).
[[nodiscard]] FeatureHistory LCTHIS(std::int32_t channel, std::int32_t number);

/// The polygon that holds a label: the polygon word of its label record when above 0, else the
/// one its state was made with; 0 for a label the channel does not hold.
[[nodiscard]] std::int32_t LCTPOL(std::int32_t channel, std::int32_t number);

/// The polygon that polygon `number` became: the end of its chain in the channel's polygon
/// aliases (a chain coming back ends at the last new number); 0 below 1, and `number` itself
/// while the channel is suspended.
[[nodiscard]] std::int32_t LCTGPL(std::int32_t channel, std::int32_t number);

struct PolygonPair {
  std::int32_t first = 0;
  std::int32_t second = 0;
};
/// Both numbers through `LCTGPL`; numbers below 1 stay as they are.
[[nodiscard]] PolygonPair LCTGP2(std::int32_t channel, PolygonPair numbers);

/// Records, as the editor does when it renumbers polygons, that polygon `number` is now `next`.
void write_polygon_alias(std::int32_t channel, std::int32_t number, std::int32_t next);

struct AttributeAnswer {
  std::int32_t length = 0;
  std::int32_t status = 0;  ///< 0; 1 replaced; -1 unreadable label; -10 no attribute record
};
/// Reads the attribute record of label `number` into `record`; 0 or a negative number reads the
/// attribute record of that number directly.
[[nodiscard]] AttributeAnswer LCTAGE(std::int32_t channel, std::int32_t number,
                                     std::span<char> into);

/// The marker scale and rotation of a label: 1 and 0 when its four doubles repeat its point.
struct MarkerSetting {
  double rotation = 0;
  double scale = 1;
};
[[nodiscard]] MarkerSetting LCTCAS(const Label& label);

/// Adds a label with symbol and state, after every other, and answers its number.
std::int32_t LCTPUT(std::int32_t channel, const Label& label, std::int32_t symbol,
                    std::int32_t state);
/// As `LCTPUT` for a label whose attribute record is found by its number.
std::int32_t LCTPUD(std::int32_t channel, Label label, std::int32_t symbol, std::int32_t state);
/// Adds an attribute record (mode 1: as given; else counted as added, its internal number 0) and
/// answers its number, or what the label's word 2 must hold. 0 without a PAT.
std::int32_t LCTAPU(std::int32_t channel, std::span<char> row, std::int32_t mode);

/// Sets the items from which the labels take their symbols and texts; see `select_symbols`.
[[nodiscard]] std::int32_t LCTSSL(std::int32_t channel, std::string_view symbol,
                                  std::string_view text);
/// Computes the symbol and text of a label from its attribute record, while the class draws.
void LCTPSL(std::int32_t channel, std::int32_t number, std::string_view row);

/// The symbol and text of a label, read when they are not cached; `default_symbol` where no
/// symbol item is set.
[[nodiscard]] FeatureSymbol LCTGSL(std::int32_t channel, std::int32_t number,
                                   std::int32_t default_symbol);

/// The symbol and text of a label from its attribute record `row`, which the caller read with
/// `status`; the channel's cache is left as it is. A failing status is answered, with no symbol,
/// when an item would have to be read.
[[nodiscard]] FeatureSymbol LCTGSR(std::int32_t channel, std::string_view row, std::int32_t status);

/// The box of the labels.
[[nodiscard]] Box LCTBND(std::int32_t channel);

/// 1 labels, 2 labels of the label file, 3 the highest label number, 6 the PAT, 7 its records,
/// 8 its record length, 9 all attribute records, 10 the highest user id, 11 and 12 the words of
/// the "#" and "-ID" items, 13 the label-file flag, 16 the extra PAT, 30 the label file, 39 the
/// draw flag, 40 double precision, 70 the state value, 75 whether open, 100 the current slot.
[[nodiscard]] std::int32_t VALLCT(std::int32_t channel, std::int32_t item);

/// Reselects the labels 1 to `count` by an expression over their attribute records.
[[nodiscard]] ReselectionOutcome LCTRES(std::int32_t channel, SelectionMode mode,
                                        std::string_view expression, std::int32_t count,
                                        Bitmap selection);

/// The edit stamp of the label channel on the coverage, open or suspended; -1 when there is
/// none.
[[nodiscard]] std::int32_t LCTFCH(std::string_view cover);

/// The manager of the label channels: carries out `op` on the channel's slot and answers the slot
/// that is current afterwards.
std::int32_t LCTMGR(std::int32_t channel, ManagerOp op);

}  // namespace zor::channels
