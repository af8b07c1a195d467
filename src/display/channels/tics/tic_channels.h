// Tic channels: the registration points of one coverage, read, searched, added and deleted while
// the coverage stays as it was; `TCTEND` writes the active tics back, to the same coverage or to
// another.
//
//   const auto made = TCTCRE("map", 1);
//   TCTPNT(made.channel, 500000, 4000000, 1);
//   for (auto found = TCTNXT(made.channel); found.status == 0; found = TCTNXT(made.channel)) ...
//   if (TCTEND(made.channel, "map") != 0) ...        // the coverage untouched, the channel kept
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "display/channels/manager/channel_class.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::channels {

struct TicPosition {
  double x = 0;
  double y = 0;
  std::int32_t id = 0;
};

/// Looks up the pseudo items "$RECNO", "$SYMBOL" and "$ID" of the table library, into which the
/// readers then write a tic's number, symbol and id; the library of this system has none, so a
/// record read is the table's own.
void TCTSPI();

/// Makes a channel on the tics of a coverage. `symbol` of 1 or more is every tic's symbol, 0
/// gives 1, a negative one names an alias table of symbols. Status -1, with NONFTL, when the
/// coverage has no readable tic table or it lacks IDTIC, XTIC or YTIC.
[[nodiscard]] ChannelAnswer TCTCRE(std::string_view cover, std::int32_t symbol);
/// The channel on the coverage: status 0 when open, -1 when suspended, -100 when there is none.
[[nodiscard]] ChannelAnswer TCTFCH(std::string_view cover);
/// Opens the coverage's channel again: 0; -100 without one; -1 when a table cannot be re-opened.
[[nodiscard]] ChannelAnswer TCTOPN(std::string_view cover);
/// One closing; the last suspends the channel.
void TCTCLS(std::int32_t channel);

struct TicState {
  std::int32_t symbol = 0;
  std::int32_t state = 0;
  std::int32_t mark = 0;  ///< positive once deleted or replaced
  std::int32_t status = 0;
};
/// The state of tic |number|; for a negative number whose state and mark differ, the mark kept by
/// the last undelete. Status -1 for a tic without state.
[[nodiscard]] TicState TCTGTR(std::int32_t channel, std::int32_t number);

struct TicRead {
  std::int32_t number = 0;  ///< `TCTNXT`: negated for a deleted tic
  TicPosition position;
  std::int32_t symbol = 0;
  std::int32_t state = 0;  ///< negative: the mark of a deleted tic
  std::int32_t status = 0;
};
/// Reads tic `number` and its attribute record into `record`; status 1 for a deleted tic, -1
/// when it cannot be read.
[[nodiscard]] TicRead TCTAGE(std::int32_t channel, std::int32_t number, std::span<char> into);
/// The next active tic in number order after `TCTRWD`; status -1 at the end.
[[nodiscard]] TicRead TCTRNX(std::int32_t channel, std::span<char> into);
void TCTRWD(std::int32_t channel);

/// Starts a search of the tics inside a box, or within `distance` of a point.
void TCTBOX(std::int32_t channel, const Box& box);
void TCTPNT(std::int32_t channel, double x, double y, double distance);
/// The next tic of the search, in number order; status -1 when it is exhausted.
[[nodiscard]] TicRead TCTNXT(std::int32_t channel);

struct TicAdded {
  std::int32_t replaced = 0;  ///< the active tic of the same id, now marked with the code
  std::int32_t number = 0;
};
/// Adds a tic after every other with state `code`; `record` (a record of the tic table) gets its
/// id and position, and `position` becomes what the record holds (a single-precision coverage
/// keeps floats). An active tic with its id is replaced. The first addition makes the extra table
/// (FATAL "Cannot create extra %1% file for %2%" when that fails).
TicAdded TCTADD(std::int32_t channel, TicPosition& position, std::span<char> into,
                std::int32_t symbol, std::int32_t code);
/// Deletes an active tic; code -1 takes the mark kept by the last undelete.
void TCTDEL(std::int32_t channel, std::int32_t number, std::int32_t code);
/// Undeletes a deleted tic; a positive code keeps its mark for a later `TCTDEL` -1.
void TCTUND(std::int32_t channel, std::int32_t number, std::int32_t code);

/// The box of the active tics; empty (9e27 .. -9e27) without one.
[[nodiscard]] Box TCTBND(std::int32_t channel);
void TCTFSH(std::int32_t channel);

/// Writes the active tics to `output` (blank: nowhere) and ends the channel. The new tic file is
/// written beside the output's and put in its place whole. 0; -2 for a channel that is not one;
/// -9, with WARN, the channel kept, when its own coverage's tic file cannot be opened for
/// writing; -1, with NONFTL, the output as it was and the channel kept, when a tic cannot be read
/// or the output cannot be written.
[[nodiscard]] std::int32_t TCTEND(std::int32_t channel, std::string_view output);

/// 1 active tics, 2 tics of the coverage, 3 all tics, 6 and 30 the tic table, 8 its record
/// length, 10 the highest id, 16 and 31 the extra table, 39 the draw flag; 100 the current slot.
[[nodiscard]] std::int32_t VALTCT(std::int32_t channel, std::int32_t item);

/// The id, x and y of a record of the channel's tic table, and back.
[[nodiscard]] TicPosition TCTDEC(std::int32_t channel, std::string_view record);
void TCTENC(std::int32_t channel, const TicPosition& position, std::span<char> into);

/// The manager of the tic channels: carries out `op` on the channel's slot and answers the slot
/// that is current afterwards.
std::int32_t TCTMGR(std::int32_t channel, ManagerOp op);

}  // namespace zor::channels
