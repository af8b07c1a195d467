/*
 * Serves the polygons of a coverage through numbered channels whose records live in one
 * ChannelClass. PFTCRE reads the polygon file through once to collect symbols, states and boxes;
 * later reads go back to the file by polygon number. Attributes come from a label channel that the
 * record holds beside an arc and a PMT channel, and suspension negates those numbers until PFTOPN
 * takes the channels up again. Stamps copied from the label and arc channels tell whether the
 * polygons still match them. Current selection is shared state, so several methods select their
 * channel again after calling the label class.
 */
#include "display/channels/polygons/polygon_channels.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "display/channels/aliases/alias_files.h"
#include "display/channels/aliases/alias_tables.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/manager/channel_states.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/feature_channels.h"
#include "display/channels/manager/feature_states.h"
#include "display/channels/manager/progress_text.h"
#include "display/channels/manager/reselection_engine.h"
#include "display/channels/manager/table_unit.h"
#include "display/channels/points/box_table.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/precision.h"

namespace zor::channels {
namespace {

using namespace channel_status;
using polygon_status::refused;

// Also the symbol left on a polygon number that the file skips, through the default of
// PolygonState.
constexpr std::int32_t lowest_symbol = 3;

/// One polygon of the channel: its state, its replacement mark and its symbol.
struct PolygonState {
  std::int32_t state = 1;
  std::int32_t mark = 0;
  std::int32_t symbol = lowest_symbol;
};

// The sign of a held channel's number carries its condition: positive is open, negative is
// suspended, 0 is none held. Code that uses one must test for > 0 first, as a suspended number is
// not valid for calls.
struct PolygonChannelRecord {
  OpenWord open_word = OpenWord::free;
  std::string coverage;
  FeatureUnit<Polygon> polygons;    ///< none for a forced channel on a coverage without them
  FeatureUnit<Centroid> centroids;  ///< none when the coverage has no centroid file
  BoxTable boxes;
  std::vector<PolygonState> states;  ///< by polygon number from 1
  std::int32_t label_channel = 0;    ///< negated while the channel is suspended
  std::int32_t arc_channel = 0;
  std::int32_t pmt_channel = 0;
  // Holds the option without its sign: a creation with symbol -4 stores 4.
  std::int32_t alias_list = 0;  ///< the alias table that the symbol option named; 0 none
  /// Whether the polygons were in step with arcs and labels, by transaction.
  std::map<std::int32_t, std::int32_t> step_states;
  std::vector<FuzzyDangle> fuzzy_dangles;
  std::int32_t universe = 1;  ///< the last polygon read whose arc list begins with no arc
  std::int32_t label_stamp = 1;
  std::int32_t arc_stamp = 1;
  std::int32_t number_word = 0;
  std::int32_t id_word = 0;
  std::int32_t capability = 1;
  std::int32_t edit_stamp = 1;
  std::int32_t open_count = 0;
  bool double_precision = false;
  SymbolSettings symbols;

  [[nodiscard]] std::int32_t count() const { return static_cast<std::int32_t>(states.size()); }
  // Polygon numbers start at 1 and the vector at 0, so number 1 is states[0]; 0, negative numbers
  // and numbers past the end give null.
  [[nodiscard]] const PolygonState* state_of(std::int32_t number) const {
    return number >= 1 && number <= count() ? &states[number - 1] : nullptr;
  }
};

// The static local is built on the first call and then shared by all the functions here, so a
// selection made in one is seen by the next.
ChannelClass<PolygonChannelRecord>& polygon_class() {
  static ChannelClass<PolygonChannelRecord> channels("PFT channel %1% not valid");
  return channels;
}

/// The label channel of the coverage: open again, else made with its PAT. FATAL when neither.
std::int32_t label_channel_of(std::string_view cover, std::string_view message) {
  if (const auto opened = LCTOPD(cover); opened.status == ok) return opened.channel;
  const auto made = LCTCRE(cover, 1, 1);
  if (made.status != ok) FATAL(message);
  return made.channel;
}

std::int32_t arc_channel_of(std::string_view cover) {
  if (const auto opened = ACTOPN(cover); opened.status == ok) return opened.channel;
  const auto made = ACTCRE(cover, 3, 1);
  if (made.status != ok) FATAL("Cannot create ACT file");
  return made.channel;
}

std::int32_t pmt_channel_of(std::string_view cover, std::string_view message) {
  if (const auto opened = PMTOPN(cover); opened.status == ok) return opened.channel;
  const auto made = PMTCRE(cover);
  if (made.status != ok) FATAL(message);
  return made.channel;
}

/// Reads the polygon file to its end into the channel. False at a damaged record: a cut file is
/// no channel of the polygons before the cut.
bool read_polygon_file(PolygonChannelRecord& record, std::int32_t symbol) {
  const ProgressText waiting;
  std::int32_t number = 0;
  Polygon polygon;
  FeatureRead outcome = FeatureRead::ok;
  while ((outcome = PALRD(*record.polygons.file, number, polygon)) == FeatureRead::ok) {
    // An empty arc list counts like one that begins with arc 0. A later match replaces an earlier
    // one, and without a match the universe stays at its default of 1.
    if (polygon.arcs.empty() || polygon.arcs.front().arc == 0) record.universe = number;
    // Growing to the number read, not by one, leaves room for gaps: numbers 1, 2 and 5 give five
    // states, of which 3 and 4 keep the defaults.
    if (static_cast<std::size_t>(number) > record.states.size()) record.states.resize(number);
    record.states[number - 1] = PolygonState{1, 0, option_symbol(symbol, number, lowest_symbol)};
    BCTADD(record.boxes, polygon.box, number);
  }
  // Any outcome other than the regular end of the file makes the creation fail, although the
  // states and boxes read so far are already in the record.
  return outcome == FeatureRead::end;
}

/// The label channel's attribute table: its extra table once it has one, else its PAT; none
/// without a label channel.
TableHandle attribute_table_of(const PolygonChannelRecord& record) {
  // A suspended label channel has a negative number and so gives an empty handle too. PFTRES takes
  // that as having nothing to select by.
  if (record.label_channel <= 0) return TableHandle{};
  const auto extra = VALLCT(record.label_channel, 16);
  return TableHandle{extra > 0 ? extra : VALLCT(record.label_channel, 6)};
}

// Answers 0 without an open label channel; callers that size a buffer from it raise that to 1.
std::int32_t record_length_of(const PolygonChannelRecord& record) {
  return record.label_channel > 0 ? VALLCT(record.label_channel, 8) : 0;
}

/// Writes the channel's record into the coverage's file of channel states.
void OOPPFT(const PolygonChannelRecord& record) {
  ChannelState state{.coverage = record.coverage, .kind = StateKind::polygon};
  state.word(1) = record.number_word;
  state.word(3) = record.count();
  state.word(4) = record.count();
  state.word(5) = record.count();
  state.word(10) = record.universe;
  state.word(11) = record.id_word;
  write_channel_state(state);
}

/// Both of the channel's held channels: open again (or made) when suspended.
void resume_held_channels(PolygonChannelRecord& record, std::string_view message) {
  // The channel may come back under another number, so the answer replaces the negated one. A 0 is
  // left alone, as nothing was held.
  if (record.label_channel < 0) record.label_channel = label_channel_of(record.coverage, message);
  if (record.arc_channel < 0) record.arc_channel = arc_channel_of(record.coverage);
}

// Closes only what is open, so a second call does nothing. The negative number left behind is what
// tells resume_held_channels to open the channel again.
void suspend_held_channels(PolygonChannelRecord& record) {
  if (record.label_channel > 0) {
    LCTCLS(record.label_channel);
    record.label_channel = -record.label_channel;
  }
  if (record.arc_channel > 0) {
    ACTCLS(record.arc_channel);
    record.arc_channel = -record.arc_channel;
  }
}

/// Whether the label and arc channels still have the stamps the polygons were made in step with.
bool in_step(const PolygonChannelRecord& record) {
  // Both stamps must match: an edit to the labels alone or to the arcs alone already puts the
  // polygons out of step.
  return LCTFCH(record.coverage) == record.label_stamp &&
         ACTFCH(record.coverage) == record.arc_stamp;
}

// Leaves the channel selected, which PFTGTR relies on when it goes on with current(). A forced
// channel without a polygon file fails here for every number.
PolygonRead read_polygon(std::int32_t channel, std::int32_t number) {
  auto& record = polygon_class().select(channel);
  PolygonRead read;
  const auto* state = record.state_of(number);
  if (state == nullptr || !record.polygons.file ||
      PALRDR(*record.polygons.file, number, read.polygon) != FeatureRead::ok) {
    read.status = failed;
    return read;
  }
  // Comes before the length is worked out, so a polygon without arcs has length 9 + 3 = 12 and one
  // with four arcs 9 + 12 = 21.
  if (read.polygon.arcs.empty()) read.polygon.arcs.push_back({});
  read.length = 9 + 3 * static_cast<std::int32_t>(read.polygon.arcs.size());
  read.symbol = state->symbol;
  read.state = read_state(*state);
  // The polygon itself has been read and is still returned: this status is positive, so callers
  // that test for < 0 go on with it.
  if (read.state < 0) read.status = inactive;
  return read;
}

}  // namespace

// Works in two stages: the refusals come before a slot is taken, and from then on each failure
// goes through fail, which also resets the slot. The record is marked open only after everything
// has been read.
ChannelAnswer PFTCRE(std::string_view cover, bool forced, std::int32_t symbol) {
  const auto path = channel_path(cover);
  const bool has_polygons = path && PALEXI(*path);
  if (!has_polygons && !forced) return {0, refused};
  const auto labels = label_channel_of(cover, "Cannot create the LCT");
  // A label stamp of 2 or more counts as edited. The label channel is open by now, so the refusal
  // has to close it, and the arc check below has to close both.
  if (!forced && LCTFCH(cover) >= 2) {
    LCTCLS(labels);
    return {0, refused};
  }
  const auto arcs = arc_channel_of(cover);
  if (!forced && ACTFCH(cover) >= 2) {
    LCTCLS(labels);
    ACTCLS(arcs);
    return {0, refused};
  }
  auto& channels = polygon_class();
  const auto slot = channels.take_slot();
  const auto number = channels.number_of(slot);
  auto& record = channels.current();
  // Gives back what was taken so far. It closes the local channel numbers, since the record does
  // not receive them until the files have been read.
  const auto fail = [&](std::string_view form, std::string_view file = "PAL") {
    NONFTL(form, file, cover);
    LCTCLS(labels);
    ACTCLS(arcs);
    PFTMGR(slot, ManagerOp::reset);
    return ChannelAnswer{number, failed};
  };
  constexpr std::string_view cannot_open = "Cannot open the %1% file for %2%";
  // Only a forced creation gets here without a path, as the unforced one was refused above.
  if (!path) return fail(cannot_open);
  record.coverage = *path;
  if (has_polygons) {
    record.polygons.file = PALOPN(*path);
    if (!record.polygons.file) return fail(cannot_open);
  }
  if (CNTEXI(*path)) {
    record.centroids.file = CNTOPN(*path);
    if (!record.centroids.file) return fail(cannot_open, "CNT");
  }
  record.boxes = BCTCRE(*path);
  record.double_precision = CTYPE(*path) == Precision::double_;
  if (symbol < 0) record.alias_list = -symbol;
  if (record.polygons.file && !read_polygon_file(record, symbol)) {
    return fail("Cannot read the %1% file for %2%");
  }
  // Taken after the last use of fail, which closes the label and arc channels but knows nothing of
  // a PMT channel.
  record.pmt_channel = pmt_channel_of(*path, "Cannot open/create PMT");
  record.label_channel = labels;
  record.arc_channel = arcs;
  record.number_word = VALLCT(labels, 11);
  record.id_word = VALLCT(labels, 12);
  // These stamps are the baseline for in_step. A forced creation takes them as they are, even at 2
  // or more, and so starts out in step.
  record.label_stamp = LCTFCH(*path);
  record.arc_stamp = ACTFCH(*path);
  record.open_word = OpenWord::open;
  record.open_count = 1;
  // Transaction 1 is kept as in step, so PFTSAT can restore to it without an earlier save.
  record.step_states[1] = 1;
  OOPPFT(record);
  // Starts the history with an entry for transaction 1, so PFTFDG finds one for any transaction
  // from 1 on until other calls change the history.
  PFTFDP(number, 1, -1.0, -1.0);
  return {number, ok};
}

// The polygon file is tried first, so when it is missing no other file or held channel has been
// reopened. That case keeps the record for a later try, while a centroid file that fails to open
// lets the slot be reset; both reach the caller as -200.
ChannelAnswer PFTOPN(std::string_view cover, StepCheck check) {
  const auto path = channel_path(cover);
  // Without its polygon file the channel waits, suspended, for a later opening.
  bool polygons_missing = false;
  auto opened = open_channel(
      polygon_class(),
      [&](const PolygonChannelRecord& record) { return path && record.coverage == *path; },
      [&](PolygonChannelRecord& record) {
        if (!record.polygons.resume([&] { return PALOPN(record.coverage); })) {
          record.polygons.suspended = true;
          polygons_missing = true;
          return false;
        }
        if (!record.centroids.resume([&] { return CNTOPN(record.coverage); })) {
          NONFTL("Cannot re-open the CNT file for %1%", cover);
          return false;
        }
        // Has to come before attribute_table_of below, which gives an empty handle while the label
        // number is negative.
        resume_held_channels(record, "Cannot create LCT file");
        if (record.pmt_channel < 0) {
          record.pmt_channel = pmt_channel_of(record.coverage, "Cannot create PMT file");
        }
        check_items(record.symbols, attribute_table_of(record), cover);
        return true;
      },
      [&](std::int32_t slot) {
        if (!polygons_missing) PFTMGR(slot, ManagerOp::reset);
      });
  if (opened.status == failed) opened.status = refused;
  if (opened.status == ok && check == StepCheck::refuse &&
      !in_step(polygon_class().select(opened.channel))) {
    // The opening had succeeded, so it is undone by a closing. The channel number stays in the
    // answer, and PFTSTS uses it to reach the channel despite the refusal.
    PFTCLS(opened.channel);
    opened.status = refused;
  }
  return opened;
}

void PFTCLS(std::int32_t channel) {
  close_channel(polygon_class(), channel, [](PolygonChannelRecord& record) {
    record.polygons.suspend();
    record.centroids.suspend();
    suspend_held_channels(record);
    if (record.pmt_channel > 0) {
      PMTCLS(record.pmt_channel);
      record.pmt_channel = -record.pmt_channel;
    }
    // Settings made by PFTSSL do not outlive the suspension.
    record.symbols = {};
  });
}

void PFTSST(std::int32_t channel) {
  auto& record = polygon_class().select(channel);
  // A channel that is not open keeps its old stamps, and so does each side whose held channel is
  // not open.
  if (record.open_word != OpenWord::open) return;
  if (record.label_channel > 0) record.label_stamp = LCTFCH(record.coverage);
  if (record.arc_channel > 0) record.arc_stamp = ACTFCH(record.coverage);
}

void PFTCLD(std::int32_t channel) {
  // The order matters: once PFTCLS has suspended the channel, the held numbers are negative and
  // PFTSST would record nothing.
  PFTSST(channel);
  PFTCLS(channel);
}

PolygonRead PFTGTP(std::int32_t channel, std::int32_t number) {
  return read_polygon(channel, number);
}

PolygonRead PFTGTR(std::int32_t channel, std::int32_t number) {
  auto read = read_polygon(channel, number);
  if (read.status < 0) return read;
  auto& record = polygon_class().current();
  Centroid centroid;
  // A missing or unreadable centroid is no failure: the label count stays 0 and the polygon is
  // returned without a label.
  if (record.centroids.file &&
      CNTRDR(*record.centroids.file, number, centroid) == FeatureRead::ok) {
    read.label_count = static_cast<std::int32_t>(centroid.labels.size());
  }
  if (read.label_count > 0 && record.label_channel > 0) {
    const auto label = LCTGTR(record.label_channel, centroid.labels.front());
    // The label channel's read may have changed the selection, so the polygon channel is made
    // current again before returning.
    PFTMGR(channel, ManagerOp::select);
    // When the label does not read, the label stays 0 but the label count keeps its value, so the
    // two can differ.
    if (label.status >= 0) read.label = centroid.labels.front();
  }
  return read;
}

PolygonPage PFTGTM(std::int32_t channel, std::int32_t number, std::size_t first_entry) {
  const auto read = read_polygon(channel, number);
  const auto& entries = read.polygon.arcs;
  // Entries count from 1, so 0 fails like a number past the end. A polygon without arcs still has
  // the one entry that read_polygon added, and entry 1 succeeds for it.
  if (read.status < 0 || first_entry < 1 || first_entry > entries.size()) return {{}, failed};
  const auto first = entries.begin() + static_cast<std::ptrdiff_t>(first_entry - 1);
  // The last page may be short: of 10 entries, a page from entry 9 has at most 2.
  const auto count = std::min(entries.size() - (first_entry - 1), Polygon::page_size);
  return {{first, first + static_cast<std::ptrdiff_t>(count)}, 0};
}

AttributeAnswer PFTAGE(std::int32_t channel, std::int32_t number, std::span<char> into) {
  auto& record = polygon_class().select(channel);
  // Without an open label channel the caller's buffer is left untouched.
  if (record.label_channel <= 0) return {0, inactive};
  const auto labels = record.label_channel;
  const auto answer = LCTAGE(labels, -number, into);
  PFTMGR(channel, ManagerOp::select);
  if (answer.status >= 0) {
    // Every successful read also passes the row on for symbols, which is why PFTGSL and PFTRES
    // lower the draw flag around their reads. The row is limited to the shorter of buffer and
    // record, so the view cannot run past the buffer.
    PFTPSL(channel, number,
           std::string_view(into.data(), std::min<std::size_t>(into.size(), answer.length)));
  }
  return answer;
}

std::int32_t PFTSSL(std::int32_t channel, std::string_view symbol, std::string_view text) {
  auto& record = polygon_class().select(channel);
  const auto table = attribute_table_of(record);
  // attribute_table_of calls the label class, so the channel is selected again before current() is
  // used.
  PFTMGR(channel, ManagerOp::select);
  return select_symbols(polygon_class().current().symbols, table, symbol, text, ItemWording::bare);
}

std::int32_t PFTGFL(std::int32_t channel, std::int32_t number) {
  const auto& record = polygon_class().select(channel);
  if (record.alias_list == 0 || number == 0) return number;
  // With list 4, and polygon 7 renumbered to 12 by the label channel, the answer is what list 4
  // holds for 12. Without an open label channel 7 itself is looked up.
  const auto list = record.alias_list;
  const auto renumbered = record.label_channel > 0 ? LCTGPL(record.label_channel, number) : number;
  return AKAGET(list, renumbered);
}

void PFTPSL(std::int32_t channel, std::int32_t number, std::string_view row) {
  put_class_symbols(polygon_class(), DrawClass::polygons, channel, number, row);
}

FeatureSymbol PFTGSL(std::int32_t channel, std::int32_t number) {
  auto& record = polygon_class().select(channel);
  // At least 1, so the row handed to the read is not empty when there is no attribute record
  // length.
  const auto length = std::max(record_length_of(record), 1);
  PFTMGR(channel, ManagerOp::select);
  auto& symbols = polygon_class().current().symbols;
  return get_symbols(symbols, number, no_symbol, length, [&](std::span<char> row) {
    // PFTAGE would itself compute symbols through PFTPSL while the class draws, in the middle of
    // this computation. The flag is lowered for the read and then set back to its former value.
    const auto flag = draw_flag(DrawClass::polygons);
    PFTGRF(0);
    const auto read = PFTAGE(channel, number, row);
    PFTGRF(flag);
    return read.status;
  });
}

ReselectionOutcome PFTRES(std::int32_t channel, SelectionMode mode, std::string_view expression,
                          std::int32_t count, Bitmap selection) {
  auto& record = polygon_class().select(channel);
  // Cleared before the table is looked for, so a fresh selection is empty even when the call ends
  // with no table.
  if (mode == SelectionMode::fresh) static_cast<void>(BITCLR(selection));
  const auto table = attribute_table_of(record);
  // The polygons' attributes are their labels': without a table there is nothing to choose by.
  if (!table) return {0, no_channel};
  // These values are copied before the selection changes hands, so the later calls do not depend
  // on the record reference.
  const bool polygons_open = static_cast<bool>(record.polygons.file);
  const auto universe = record.universe;
  const auto length = std::max(record_length_of(record), 1);
  PFTMGR(channel, ManagerOp::select);
  const auto flag = draw_flag(DrawClass::polygons);
  // Keeps PFTAGE from computing symbols for each record read during the reselection; the former
  // flag is set back after it.
  PFTGRF(0);
  // One buffer serves all records: a view given out by the record callback holds only until the
  // next one is read.
  std::string row(static_cast<std::size_t>(length), ' ');
  const ReselectionClass polygons{
      .table = table,
      .table_records = count,
      .not_logical = "EXPRESSION NOT OF TYPE LOGICAL (PFTRES)",
      .table_side = polygons_open,
      .untouched = universe,
      .chosen = [](std::int32_t n, Bitmap chosen) { return BITGET(chosen, n); },
      .record = [&](std::int32_t n) -> std::optional<std::string_view> {
        // Only status 0 passes, so a replaced polygon (status 1) has no record here, nor has one
        // without attributes.
        if (PFTGTR(channel, n).status != ok || PFTAGE(channel, n, row).status != ok) {
          return std::nullopt;
        }
        return row;
      },
  };
  const auto outcome = reselect(polygons, mode, expression, count, selection);
  PFTGRF(flag);
  return outcome;
}

FeatureHistory PFTHIS(std::int32_t channel, std::int32_t number) {
  return class_history(polygon_class(), channel, number);
}

std::int32_t VALPFT(std::int32_t channel, std::int32_t item) {
  // Items common to the drawing classes are answered first; only those it leaves open reach the
  // switch.
  if (const auto answer = drawing_class_item(polygon_class(), DrawClass::polygons, channel, item)) {
    return *answer;
  }
  auto& record = polygon_class().select(channel);
  const auto labels = record.label_channel;
  switch (item) {
    case 1:
    case 2:
    case 3:
    case 7:
    case 9: return record.count();
    case 6:
    case 8:
    case 10:
    case 16: {
      // Answers 0 while the label channel is suspended, not the value it had when open.
      if (labels <= 0) return 0;
      const auto answer = VALLCT(labels, item);
      PFTMGR(channel, ManagerOp::select);
      return answer;
    }
    case 11: return record.number_word;
    case 12: return record.id_word;
    // Items 26 and 27 return the number with its sign, so a negative answer means a suspended
    // channel.
    case 26: return record.arc_channel;
    case 27: return labels;
    case 40: return record.double_precision ? 1 : 0;
    case 61: return record.universe;
    case 62: return record.label_stamp;
    case 63: return record.arc_stamp;
    // Answers 0 without comparing stamps when neither held channel is open.
    case 65: return record.label_channel > 0 || record.arc_channel > 0 ? in_step(record) : 0;
    case 70: return record.edit_stamp;
    case 71: return record.capability;
    default: return 0;
  }
}

PolygonStamps PFTFCH(std::string_view cover) {
  const auto* record = polygon_class().on_coverage(channel_path(cover));
  if (record == nullptr) return {};
  return {record->label_stamp, record->arc_stamp};
}

void PFTSAT(std::int32_t channel, PolygonStateMode mode, std::int32_t transaction) {
  auto& record = polygon_class().select(channel);
  // Held channels that are suspended are opened for this call and suspended again at its end.
  const bool suspended = record.label_channel < 0 || record.arc_channel < 0;
  if (suspended) resume_held_channels(record, "Cannot create LCT file");
  if (mode == PolygonStateMode::save) {
    record.step_states[transaction] = in_step(record) ? 1 : 0;
  } else if (const auto kept = record.step_states.find(transaction);
             kept == record.step_states.end() || kept->second == 0) {
    // No kept state counts as out of step. The stamps are overwritten, so the ones held before are
    // lost.
    record.label_stamp = -1;
    record.arc_stamp = -1;
  } else {
    // Only the fact of being in step was kept, not the stamps, so the current ones are taken as
    // the matching ones.
    record.label_stamp = LCTFCH(record.coverage);
    record.arc_stamp = ACTFCH(record.coverage);
  }
  if (suspended) suspend_held_channels(record);
}

void PFTSTS(std::string_view cover, PolygonStateMode mode, std::int32_t transaction) {
  const auto opened = PFTOPD(cover);
  if (opened.status != ok && opened.status != refused) return;
  // A refused opening leaves no opening of its own to close, but the record may still be there.
  // PFTSAT can work on it, as it opens suspended held channels itself, and PFTCLS is then left
  // out.
  if (opened.status == refused) {
    const auto* record = polygon_class().find(slot_of(opened.channel, Numbering::based));
    if (record == nullptr || record->open_word == OpenWord::free) return;
  }
  PFTSAT(opened.channel, mode, transaction);
  if (opened.status == ok) PFTCLS(opened.channel);
}

void PFTFDP(std::int32_t channel, std::int32_t transaction, double fuzzy, double dangle) {
  polygon_class().select(channel).fuzzy_dangles.push_back({transaction, fuzzy, dangle});
}

FuzzyDangle PFTFDG(std::int32_t channel, std::int32_t transaction) {
  auto& history = polygon_class().select(channel).fuzzy_dangles;
  const auto found = std::find_if(history.rbegin(), history.rend(), [&](const FuzzyDangle& entry) {
    return entry.transaction <= transaction;
  });
  // The history stays whole in this case, and the answer carries the transaction asked for.
  if (found == history.rend()) return {transaction, -1, -1};
  // Searching backwards, found.base() is the entry just after the match, so the match itself
  // survives and is now last. With entries for 1, 4 and 9, asking for 6 drops 9 and returns the
  // entry of 4; asking for 9 afterwards also gives 4.
  history.erase(found.base(), history.end());
  return history.back();
}

std::int32_t PFTMGR(std::int32_t channel, ManagerOp op) {
  return polygon_class().manage(channel, op);
}

}  // namespace zor::channels
