// Table channels: an editable, record-numbered view of a DABL table. Records are read with a state,
// added, deleted and undeleted while the table stays as it was; `ICTEND` writes the outcome into
// the table or into a new one.
//
//   const auto made = ICTCRE("ROADS.ACODE");
//   ICTDEL(made.channel, 2, 7);
//   const auto added = ICTADD(made.channel, row, 1);
//   if (ICTEND(made.channel, "ROADS.ACODE") != 0) ...   // the table untouched, the channel kept
//
// Additions go to an extra table in the process's channel work directory; deletions are only
// marked in the channel's state records until the end.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "display/channels/manager/channel_class.h"

namespace zor::channels {

/// Looks up the pseudo item "$RECNO" of the table library, into which `ICTAGE` then writes the
/// number of each record it reads; the library of this system has none, so a record read is the
/// table's own.
void ICTSPI();

/// Makes a channel on a table (named as `DABPTH` names: "T5", "maps/ROADS.AAT", "dir!ZOR!T5").
/// A table that does not exist or cannot be read: NONFTL "Cannot open the %1% file %2%", status
/// -1, and no channel.
[[nodiscard]] ChannelAnswer ICTCRE(std::string_view table);

/// The channel on the table: status 0 when open, -1 when suspended, -100 when there is none.
[[nodiscard]] ChannelAnswer ICTFCH(std::string_view table);

/// Opens the channel on the table again: 0, -100 when there is none, -1 when a table cannot be
/// re-opened (NONFTL "Cannot re-open the %1% file for %2%"; the channel is then freed).
[[nodiscard]] ChannelAnswer ICTOPN(std::string_view table);

struct RecordState {
  std::int32_t state = 0;
  std::int32_t mark = 0;  ///< Positive once deleted: the deletion code.
  std::int32_t status = 0;
};

/// The state of record `number`; a negative number whose state and deletion code differ gives the
/// code saved by an undelete as mark. Status -1 for a record without state.
[[nodiscard]] RecordState ICTGTR(std::int32_t channel, std::int32_t number);

struct RecordRead {
  std::int32_t length = 0;  ///< of the table's records
  std::int32_t state = 0;   ///< negative: the deletion code of a deleted record
  std::int32_t status = 0;  ///< 0; 1 for a deleted record; -1 when it cannot be read
};

/// Reads record `number` into `record`, which holds a record of the table.
[[nodiscard]] RecordRead ICTAGE(std::int32_t channel, std::int32_t number, std::span<char> into);

/// Adds a record with this state value and answers its number, after every other. The first one
/// makes the extra table (FATAL "Cannot create extra %1% file for %2%" when that fails).
std::int32_t ICTADD(std::int32_t channel, std::string_view row, std::int32_t state_value);

/// Deletes record `number` with a deletion code; code -1 takes the code saved by the last
/// undelete. Any code but 32700 and -1 also becomes the state value of later additions.
void ICTDEL(std::int32_t channel, std::int32_t number, std::int32_t code);

/// Undeletes a deleted record; a positive code keeps its deletion code for a later `ICTDEL` -1.
/// Any code but 32700 and -1 becomes the state value. An active record is left as it is.
void ICTUND(std::int32_t channel, std::int32_t number, std::int32_t code);

/// Writes out what the channel's tables have buffered.
void ICTFSH(std::int32_t channel);

/// Closes one opening; the last one suspends the channel, closing its tables.
void ICTCLS(std::int32_t channel);

/// Writes the records that are not deleted to `output` (blank: nowhere) and ends the channel.
/// The output is built beside its place and put there whole. Status 0; -2 for a channel that is
/// not one; -1 when a record cannot be read or the output cannot be made or written, with NONFTL,
/// the output as it was and the channel kept.
[[nodiscard]] std::int32_t ICTEND(std::int32_t channel, std::string_view output);

/// The integer items of a channel: 1 active records, 2 records of the table, 3 and 9 the highest
/// record number, 6 and 30 the table, 8 the record length, 16 and 31 the extra table; 100 the
/// current slot. Others 0.
[[nodiscard]] std::int32_t VALICT(std::int32_t channel, std::int32_t item);

/// The manager of the table channels: carries out `op` on the channel's slot and answers the slot
/// that is current afterwards.
std::int32_t ICTMGR(std::int32_t channel, ManagerOp op);

}  // namespace zor::channels
