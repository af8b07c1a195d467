/*
 * Edits the tics of a coverage through numbered channels: changes stay in state records and an
 * extra table, and the coverage's tic file is left alone until `TCTEND` replaces it. `TCTCRE`
 * loads the tics of the table into state records and a point index, and `TCTADD` continues the
 * numbering behind them. Readers and edits select the channel, look up the tic's state record and
 * fetch its row from the tic table or the extra one. Deleting only sets a mark, so the other tics
 * keep their numbers. All channels share the manager in `tic_class` and the pseudo items that
 * `TCTSPI` looks up.
 */
#include "display/channels/tics/tic_channels.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "display/channels/aliases/alias_tables.h"
#include "display/channels/manager/channel_states.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/editing_hooks.h"
#include "display/channels/manager/feature_states.h"
#include "display/channels/manager/table_unit.h"
#include "display/channels/manager/work_directory.h"
#include "display/channels/points/point_table.h"
#include "display/channels/tics/tic_record.h"
#include "display/channels/tics/tic_symbols.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/text.h"

namespace zor::channels {
namespace {

using namespace channel_status;

// The code with which `TCTADD` marks a replaced tic with the deletion code kept by its last
// undelete. `TCTDEL` takes any negative code that way.
constexpr std::int32_t saved_mark = -1;
// Status of `TCTEND` when the channel's own coverage cannot be opened for update; the channel is
// kept.
constexpr std::int32_t write_refused = -9;
constexpr std::int32_t tic_class_code = 4;

/// The pseudo items of the class, into which the readers write what a tic's record does not hold.
struct PseudoItems {
  std::optional<ItemDescriptor> number;  ///< "$RECNO"
  std::optional<ItemDescriptor> symbol;  ///< "$SYMBOL"
  std::optional<ItemDescriptor> id;      ///< "$ID"
};

// One set for the process, not one per channel. Its items stay empty until `TCTSPI` has run, and
// `encode_pseudo_items` then writes nothing.
PseudoItems& pseudo_items() {
  static PseudoItems items;
  return items;
}

/// Writes the tic's number, symbol and id into the pseudo items of its record that were found.
void encode_pseudo_items(const TicRead& read, std::span<char> into) {
  const auto& pseudo = pseudo_items();
  const std::array<std::pair<const std::optional<ItemDescriptor>*, double>, 3> values{{
      {&pseudo.number, static_cast<double>(read.number)},
      {&pseudo.symbol, static_cast<double>(read.symbol)},
      {&pseudo.id, static_cast<double>(read.position.id)},
  }};
  for (const auto& [item, value] : values) {
    if (*item) static_cast<void>(DABENC(into, **item, value));
  }
}

TicPosition decode(const TicItems& items, std::string_view record) {
  return {DABDEC(record, items.x).number, DABDEC(record, items.y).number,
          static_cast<std::int32_t>(DABDEC(record, items.id).number)};
}

// Registers the coverage with its extra table's name and counts. It runs at creation and again
// once `TCTADD` has made the extra table, whose name was not there before; `release` ends the
// entry with `OOPEND`.
void record_state(const TicChannelRecord& record) {
  static_cast<void>(
      OOPTCT(record.coverage, record.extra.name.name, record.initial_count, record.record_length));
}

/// Reads the attribute record of tic `number` from the tic table or the extra table.
bool read_attributes(TicChannelRecord& record, std::int32_t number, std::span<char> into) {
  return read_attribute_record(record.table, record.extra, record.initial_count, number, into) ==
         ReadStatus::ok;
}

/// The items that every tic table has; NONFTL for the first one missing.
std::optional<TicItems> find_items(TableHandle table, std::string_view cover) {
  TicItems items;
  const std::array<std::tuple<std::string_view, std::string_view, ItemDescriptor*>, 3> wanted{{
      {"IDTIC", "Cannot IDTIC within the %1% file for %2%", &items.id},
      {"XTIC", "Cannot XTIC within the %1% file for %2%", &items.x},
      {"YTIC", "Cannot YTIC within the %1% file for %2%", &items.y},
  }};
  // The loop stops at the first name not found, so a table lacking both XTIC and YTIC is reported
  // for XTIC only.
  for (const auto& [name, missing, item] : wanted) {
    const auto found = DABITM(table, name);
    if (!found) {
      NONFTL(missing, "TIC", cover);
      return std::nullopt;
    }
    *item = *found;
  }
  return items;
}

/// Reads tic `number` into `read`, as the readers report it.
bool fill_read(TicChannelRecord& record, std::int32_t number, std::span<char> into, TicRead& read) {
  // On false `read` is as the caller passed it, but `into` may already be overwritten, so its
  // contents count only after true.
  const auto* state = record.state_of(number);
  if (state == nullptr || !read_attributes(record, number, into)) return false;
  read.number = number;
  read.position = decode(record.items, std::string_view(into.data(), into.size()));
  read.symbol = state->symbol;
  read.state = read_state(*state);
  // Set to ok for deleted tics as well. Callers that care look at the sign of `read.state`:
  // `TCTAGE` turns it into status 1, `TCTNXT` into a negative number.
  read.status = ok;
  encode_pseudo_items(read, into);
  return true;
}

// Used for a suspended channel. The open word changes only after both tables are back, so a
// failure in either leaves the channel suspended and the caller has to release it.
bool reopen(TicChannelRecord& record) {
  if (!record.table.resume([&] { return DABOAT(record.coverage, FeatureClass::tic); })) {
    NONFTL("Cannot re-open the %1% file for %2%", "TIC", record.coverage);
    return false;
  }
  if (!record.extra.resume([&] { return DABOPN(record.extra.name, TableAccess::write); })) {
    NONFTL("Cannot re-open the extra %1% file for %2%", "TIC", record.coverage);
    return false;
  }
  record.open_word = OpenWord::open;
  return true;
}

// Ends a channel without writing its tics. It works on the manager's current record, so `slot`
// must be the selected one, and any reference to the record's contents is of no use afterwards.
void release(std::int32_t slot) {
  auto& record = tic_class().current();
  record.table.suspend();
  record.extra.suspend();
  // Both tables are closed before this erase. The name is empty when no tic was ever added, and
  // there is then nothing to erase.
  if (!record.extra.name.name.empty()) static_cast<void>(DABERS(record.extra.name));
  static_cast<void>(OOPEND(record.coverage, " ", StateKind::tic));
  TCTMGR(slot, ManagerOp::reset);
}

/// What `TCTEND` writes: the active tics in number order, how many came from where, and how many
/// of the added ones have no object id yet.
struct Outcome {
  std::vector<Tic> tics;
  std::int32_t initial = 0;
  std::int32_t added = 0;
  std::int32_t without_object_id = 0;
};

std::optional<Outcome> active_tics(TicChannelRecord& record) {
  Outcome outcome;
  // One buffer of a full record length serves all reads; `decode` copies the numbers out before
  // the next read overwrites it.
  std::string buffer(static_cast<std::size_t>(record.record_length), ' ');
  for (std::int32_t number = 1; number <= record.record_count(); ++number) {
    const auto* state = record.state_of(number);
    if (state == nullptr || state->mark != 0) continue;
    if (!read_attributes(record, number, buffer)) {
      NONFTL("Cannot read tic %1% of %2%", number, record.coverage);
      // One unreadable active tic gives up the whole result, so `TCTEND` never writes a tic file
      // with tics silently left out.
      return std::nullopt;
    }
    const auto tic = decode(record.items, buffer);
    outcome.tics.push_back({tic.id, {tic.x, tic.y}});
    // Numbers up to `initial_count` come from the tic table. With 4 initial tics, number 4 counts
    // as initial and number 5 as added.
    const bool added = number > record.initial_count;
    ++(added ? outcome.added : outcome.initial);
    if (added && record.object_id && lacks_object_id(DABDEC(buffer, *record.object_id).number)) {
      ++outcome.without_object_id;
    }
  }
  return outcome;
}

/// Writes the tics as the tic file of `cover`, beside the one it has, and puts it in its place.
bool replace_tic_file(std::string_view cover, const std::vector<Tic>& tics) {
  const auto precision = CTYPE(cover);
  if (!precision) return false;
  const auto path =
      ANAME(cover, *precision == Precision::double_ ? PathCode::double_tics : PathCode::tics);
  // The staging file lies in the same directory as the final one, so the rename below replaces the
  // old file in one step. The process id keeps two processes from building the same staging file.
  const auto staging = fmt::format("{}.staging-{}", path, getpid());
  bool written = false;
  {
    auto file = FeatureFile<Tic>::create(staging, *precision);
    written = static_cast<bool>(file);
    for (const auto& tic : tics) {
      // `written` is tested first, so `*file` is not touched when the file could not be created,
      // and no further tic is written after a failure.
      written = written && static_cast<bool>(TICWT(*file, tic));
    }
    // A failure that shows only on closing must also keep the staging file from taking the old
    // file's place.
    written = written && file.close() == Status::ok;
  }
  std::error_code failure;
  if (written) std::filesystem::rename(staging, path, failure);
  if (!written || failure) {
    // Reuses `failure` just to get the overload that does not throw; the result is false whether
    // or not the staging file could be removed.
    std::filesystem::remove(staging, failure);
    return false;
  }
  // A coverage with no tic attribute table yet gets one here, after its tic file is in place.
  if (!DABEAT(cover, FeatureClass::tic)) {
    auto table = DABCAT(cover, FeatureClass::tic);
    return table && table.close() == Status::ok;
  }
  return true;
}

}  // namespace

ChannelClass<TicChannelRecord>& tic_class() {
  static ChannelClass<TicChannelRecord> channels("TCT channel %1% not valid");
  return channels;
}

void TCTSPI() {
  auto& pseudo = pseudo_items();
  pseudo = {DABITM({}, "$RECNO"), DABITM({}, "$SYMBOL"), DABITM({}, "$ID")};
}

ChannelAnswer TCTCRE(std::string_view cover, std::int32_t symbol) {
  auto& channels = tic_class();
  // The slot is taken before anything is opened, so each failure below has to reset it. The answer
  // still carries its number, with status failed.
  const auto slot = channels.take_slot();
  const auto number = channels.number_of(slot);
  auto& record = channels.current();
  const auto path = channel_path(cover);
  auto table = path ? DABOAT(*path, FeatureClass::tic) : Table{};
  if (!table) {
    NONFTL("Cannot open the %1% file for %2%", "TIC", cover);
    TCTMGR(slot, ManagerOp::reset);
    return {number, failed};
  }
  const auto items = find_items(*table, cover);
  if (!items) {
    TCTMGR(slot, ManagerOp::reset);
    return {number, failed};
  }
  auto points = PCTCRE(*path, 0);
  if (!points) {
    TCTMGR(slot, ManagerOp::reset);
    return {number, failed};
  }
  record.coverage = *path;
  record.items = *items;
  record.object_id = DABITM(*table, "OBJECT__ID");
  // Both counts are read while `table` still owns the handle; `hold` below moves it away.
  // `initial_count` stays fixed from here on, as it separates the tic table's numbers from the
  // extra table's.
  record.initial_count = zor::record_count(*table);
  record.record_length = zor::record_length(*table);
  record.table.hold(std::move(table));
  record.states.resize(static_cast<std::size_t>(record.initial_count));
  record.points = std::move(*points);
  Record row = DABIBF(*record.table.table);
  for (std::int32_t n = 1; n <= record.initial_count; ++n) {
    if (DABGET(*record.table.table, n, row) != ReadStatus::ok) continue;
    const auto tic = decode(record.items, std::as_const(row).bytes());
    record.highest_id = std::max(record.highest_id, tic.id);
    // Tic numbers start at 1 and the vector at 0, so tic 1 has its state in `states[0]`. A record
    // that could not be read keeps the default state and is not in the point index.
    record.states[n - 1] = TicStateRecord{1, 0, option_symbol(symbol, n), 0};
    PCTADR(record.points, {tic.x, tic.y}, n);
  }
  record.open_word = OpenWord::open;
  record.open_count = 1;
  record.active_count = record.initial_count;
  record_state(record);
  return {number, ok};
}

ChannelAnswer TCTFCH(std::string_view cover) {
  auto& channels = tic_class();
  const auto path = channel_path(cover);
  // Without a match the answer still holds a channel number, that of the last slot counted, so the
  // status has to be checked before the number is used.
  ChannelAnswer answer{channels.number_of(channels.slot_count()), no_channel};
  channels.for_each_slot([&](std::int32_t slot, TicChannelRecord& record) {
    if (!path || record.coverage != *path || record.open_word == OpenWord::free) return false;
    answer = {channels.number_of(slot), record.open_word == OpenWord::open ? ok : failed};
    return true;
  });
  return answer;
}

ChannelAnswer TCTOPN(std::string_view cover) {
  const auto path = channel_path(cover);
  return open_channel(
      tic_class(), [&](const TicChannelRecord& record) { return path && record.coverage == *path; },
      reopen, release);
}

void TCTCLS(std::int32_t channel) {
  close_channel(tic_class(), channel, [](TicChannelRecord& record) {
    record.table.suspend();
    record.extra.suspend();
  });
}

TicState TCTGTR(std::int32_t channel, std::int32_t number) {
  auto& record = tic_class().select(channel);
  const auto* state = record.state_of(number < 0 ? -number : number);
  if (state == nullptr) return {0, 0, 0, failed};
  // A negative number asks for the saved code. If tic 7 was deleted with code 5 and undeleted with
  // code 1, then 7 gives mark 0 and -7 gives mark 5.
  const auto mark = number < 0 && state->state != state->mark ? state->earlier : state->mark;
  return {state->symbol, state->state, mark, ok};
}

TicRead TCTAGE(std::int32_t channel, std::int32_t number, std::span<char> into) {
  auto& record = tic_class().select(channel);
  TicRead read;
  if (!fill_read(record, number, into, read)) return {.status = failed};
  if (read.state < 0) read.status = 1;
  return read;
}

void TCTRWD(std::int32_t channel) { tic_class().select(channel).cursor = 0; }

TicRead TCTRNX(std::int32_t channel, std::span<char> into) {
  auto& record = tic_class().select(channel);
  while (record.cursor < record.record_count()) {
    // The cursor moves before the read, so deleted and unreadable tics are passed over instead of
    // being tried forever. At the end it stays on the last number, and a tic added later is found
    // by the next call.
    const auto number = ++record.cursor;
    const auto* state = record.state_of(number);
    TicRead read;
    if (state != nullptr && state->mark == 0 && fill_read(record, number, into, read)) return read;
  }
  return {.status = failed};
}

void TCTBOX(std::int32_t channel, const Box& box) {
  PCTBOX(tic_class().select(channel).points, box);
}

void TCTPNT(std::int32_t channel, double x, double y, double distance) {
  PCTPNT(tic_class().select(channel).points, {x, y}, distance);
}

TicRead TCTNXT(std::int32_t channel) {
  auto& record = tic_class().select(channel);
  std::string buffer(static_cast<std::size_t>(record.record_length), ' ');
  // Continues the search set up by `TCTBOX` or `TCTPNT`. Deletion does not take a tic out of the
  // point index, so deleted ones turn up too, told apart by a negative number: deleted tic 7 comes
  // back as -7.
  while (const auto found = PCTNXT(record.points)) {
    TicRead read;
    if (!fill_read(record, found->number, buffer, read)) continue;
    if (read.state < 0) read.number = -found->number;
    return read;
  }
  return {.status = failed};
}

TicAdded TCTADD(std::int32_t channel, TicPosition& position, std::span<char> into,
                std::int32_t symbol, std::int32_t code) {
  auto& record = tic_class().select(channel);
  TicAdded added;
  std::string buffer(static_cast<std::size_t>(record.record_length), ' ');
  // Looks through the active tics for one with the new id and marks the first as deleted, so that
  // the new tic takes its place. The scan reads rows one by one, and its cost grows with the
  // number of tics.
  for (std::int32_t number = 1; number <= record.record_count() && added.replaced == 0; ++number) {
    auto* state = record.state_of(number);
    if (state == nullptr || state->mark != 0 || !read_attributes(record, number, buffer)) continue;
    if (decode(record.items, buffer).id != position.id) continue;
    // `std::exchange` hands over the saved code and clears it, so it serves for one deletion only.
    state->mark = code == saved_mark ? std::exchange(state->earlier, 0) : code;
    if (state->mark != 0) --record.active_count;
    added.replaced = number;
    redraw_tic(channel, FeatureDrawing::remove, number);
  }
  // The extra table is made on the first addition only, with the layout of the tic table.
  if (!record.extra.open()) {
    if (!record.extra.make_extra_of(record.table)) {
      FATAL("Cannot create extra %1% file for %2%", "TIC", record.coverage);
    }
    record_state(record);
  }
  // The state record must be appended first, since the new number is the record count after it:
  // with 6 records, the new tic becomes number 7.
  record.states.emplace_back(TicStateRecord{code, 0, symbol, 0});
  added.number = record.record_count();
  PCTADR(record.points, {position.x, position.y}, added.number);
  TCTENC(channel, position, into);
  const std::string_view row(into.data(), std::min(into.size(), buffer.size()));
  // Hands the caller the position as the record holds it, which may differ from the one passed in
  // when an item stores fewer digits.
  position = decode(record.items, row);
  // Rows of the extra table start at 1 again: with 4 initial tics, tic 6 is row 2.
  if (DABPUT(*record.extra.table, added.number - record.initial_count, row) != Status::ok) {
    FATAL("Error in writing to extra %1% file for %2%", "TIC", record.coverage);
  }
  ++record.active_count;
  record.highest_id = std::max(record.highest_id, position.id);
  record.symbols.forget();
  redraw_tic(channel, FeatureDrawing::draw, added.number);
  return added;
}

void TCTDEL(std::int32_t channel, std::int32_t number, std::int32_t code) {
  auto& record = tic_class().select(channel);
  auto* state = number > 0 ? record.state_of(number) : nullptr;
  if (state == nullptr || state->mark != 0) return;
  redraw_tic(channel, FeatureDrawing::remove, number);
  // Deleting with 5, undeleting with a positive code and deleting with -1 brings mark 5 back,
  // because `TCTUND` kept it in `earlier`.
  state->mark = code < 0 ? std::exchange(state->earlier, 0) : code;
  if (state->mark != 0) --record.active_count;
}

void TCTUND(std::int32_t channel, std::int32_t number, std::int32_t code) {
  auto& record = tic_class().select(channel);
  // Takes either sign, so the negative number `TCTNXT` gives for a deleted tic can be passed on as
  // it is.
  auto* state = record.state_of(number < 0 ? -number : number);
  if (state == nullptr || state->mark == 0) return;
  if (code > 0) state->earlier = state->mark;
  state->mark = 0;
  ++record.active_count;
  redraw_tic(channel, FeatureDrawing::draw, number < 0 ? -number : number);
}

Box TCTBND(std::int32_t channel) {
  auto& record = tic_class().select(channel);
  // Starts inside out so that the first active tic sets all four sides. With no active tic it is
  // returned like this, xmin above xmax, which callers can test for.
  Box box{9e27, 9e27, -9e27, -9e27};
  std::string buffer(static_cast<std::size_t>(record.record_length), ' ');
  for (std::int32_t number = 1; number <= record.record_count(); ++number) {
    const auto* state = record.state_of(number);
    if (state == nullptr || state->mark != 0 || !read_attributes(record, number, buffer)) continue;
    const auto tic = decode(record.items, buffer);
    box = {std::min(box.xmin, tic.x), std::min(box.ymin, tic.y), std::max(box.xmax, tic.x),
           std::max(box.ymax, tic.y)};
  }
  return box;
}

void TCTFSH(std::int32_t channel) {
  // Selecting makes the channel current, but the flush below takes no channel and covers the open
  // tables in general.
  static_cast<void>(tic_class().select(channel));
  if (flush_open_tables() != Status::ok) NONFTL("Error writing DABL file");
}

std::int32_t TCTEND(std::int32_t channel, std::string_view output) {
  auto& channels = tic_class();
  const auto slot = slot_of(channel, Numbering::based);
  if (slot < 1 || slot > channels.slot_count()) return bad_channel;
  auto& record = channels.select(channel);
  if (is_blank(output)) {
    release(slot);
    return ok;
  }
  const auto path = channel_path(output);
  const bool same = path && *path == record.coverage;
  // The second test catches equal counts: with 4 tics, one deleted and one added leaves 4 active,
  // but 5 records. A tic deleted and then undeleted leaves both counts as they were.
  const bool changed =
      record.active_count != record.initial_count || record.record_count() != record.initial_count;
  if (same && !changed) {
    release(slot);
    INFORM("** NOTE ** Tic(s) unchanged");
    return ok;
  }
  // The tics go back into the coverage the channel reads only when its tic file can be written.
  if (same && TICEXI(record.coverage) && !TICOPN(record.coverage, FeatureAccess::update)) {
    WARN("Either someone else is using coverage %1% or You do not have write access.", output);
    return write_refused;
  }
  // The attribute rows are read from the tables, so a suspended channel needs them open again. If
  // that fails the channel is freed, unlike the failures below, which keep it.
  if (record.open_word == OpenWord::suspended && !reopen(record)) {
    release(slot);
    return failed;
  }
  const auto outcome = active_tics(record);
  if (!outcome) return failed;
  if (!path || !replace_tic_file(*path, outcome->tics)) {
    NONFTL("Cannot create the %1% file for %2%", "TIC", output);
    return failed;
  }
  // The tic file keeps ids and positions alone, so the new object ids are asked for and not kept.
  if (outcome->without_object_id > 0) {
    static_cast<void>(
        new_object_ids(tic_class_code, outcome->without_object_id,
                       "*WARNING* OBJECT__IDs for updated TIC features are not valid"));
  }
  // Copied because `release` resets the record before the messages are written.
  const auto initial = record.initial_count;
  release(slot);
  if (changed) {
    INFORM("%1% tic(s) written to %2%", static_cast<std::int32_t>(outcome->tics.size()), output);
    // With 10 original tics, 8 of them still active and 3 added, this reports 3 added and 2
    // deleted. An added tic that was deleted again appears in neither number.
    INFORM("  from the original %1%, %2% added and %3% deleted", initial, outcome->added,
           initial - outcome->initial);
  } else {
    INFORM("** NOTE ** Tic(s) unchanged");
  }
  return ok;
}

std::int32_t VALTCT(std::int32_t channel, std::int32_t item) {
  auto& channels = tic_class();
  // Answered before the channel is looked at, as the draw flag belongs to the class and not to one
  // channel.
  if (item == 39) return draw_flag(DrawClass::tics) != 0 ? 1 : 0;
  if (const auto answer = unselected_item(channels, channel, item)) return *answer;
  auto& record = channels.select(channel);
  switch (item) {
    case 1: return record.active_count;
    case 2: return record.initial_count;
    case 3: return record.record_count();
    case 6:
    case 30: return record.table.number;
    case 8: return record.record_length;
    case 10: return record.highest_id;
    case 16:
    case 31: return record.extra.number;
    default: return 0;
  }
}

TicPosition TCTDEC(std::int32_t channel, std::string_view record) {
  return decode(tic_class().select(channel).items, record);
}

// Writes only the id and the two coordinates; the other items in `into` keep what the caller put
// there, which is how `TCTADD` carries further attributes into the new row.
void TCTENC(std::int32_t channel, const TicPosition& position, std::span<char> into) {
  const auto& items = tic_class().select(channel).items;
  static_cast<void>(DABENC(into, items.id, static_cast<double>(position.id)));
  static_cast<void>(DABENC(into, items.x, position.x));
  static_cast<void>(DABENC(into, items.y, position.y));
}

std::int32_t TCTMGR(std::int32_t channel, ManagerOp op) { return tic_class().manage(channel, op); }

}  // namespace zor::channels
