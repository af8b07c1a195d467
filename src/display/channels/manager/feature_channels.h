// What the channel classes over a coverage's features do alike, written once over the class's
// record: choosing, computing and giving symbols, a feature's history, the items answered before
// a channel is selected, the edit stamp, the record in the file of channel states, and the
// making, opening, closing, attribute reads and reselection of a channel over one feature file.
//
//   FeatureSymbol LCTGSL(std::int32_t channel, std::int32_t number, std::int32_t default_symbol) {
//     return class_symbols(label_class(), DrawClass::labels, LCTAGE, channel, number, default_symbol);
//   }
//
// A record has the members that `ChannelClass` asks for and, as each routine needs them, those of
// the arc, label and annotation records: `coverage`, `table` and `extra` (`TableUnit`), `symbols`,
// `record_length`, `main_attributes`, `number_word`, `id_word`, `edit_stamp`, `state_value`,
// `open_count`, `highest()` and `state_of(number)`.
//
// The routines over a feature file take the class's traits:
//
//   struct LabelFiles {
//     using Record = LabelChannelRecord;
//     static constexpr auto features = &Record::labels;           // the record's FeatureUnit
//     static constexpr FeatureClass table_class = FeatureClass::point;  // of its attribute table
//     static constexpr std::string_view file_kind = "LAB";        // as the messages name the file
//     static ChannelClass<Record>& channels();
//     static bool exists(const Record&);                          // the coverage has the file
//     static auto open(const Record&);                            // opens it
//     static void write_state(const Record&);                     // see `feature_state`
//     static constexpr DrawClass drawing = DrawClass::labels;
//     static constexpr auto read_feature = LCTGTR;                // for a reselection
//     static constexpr auto read_attributes = LCTAGE;
//   };
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/channel_states.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/feature_history.h"
#include "display/channels/manager/feature_symbols.h"
#include "display/channels/manager/reselection_engine.h"
#include "display/channels/manager/selection_modes.h"
#include "display/channels/manager/table_unit.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "support/text.h"

namespace zor::channels {

/// Chooses the symbol and text items of the channel over its attribute table; see
/// `select_symbols`.
template <class Record>
[[nodiscard]] std::int32_t choose_symbols(ChannelClass<Record>& channels, std::int32_t channel,
                                          std::string_view symbol, std::string_view text,
                                          ItemWording wording = ItemWording::by_role) {
  auto& record = channels.select(channel);
  return select_symbols(record.symbols, attribute_table(record.table, record.extra), symbol, text,
                        wording);
}

/// As `choose_symbols` for a class whose channels belong to a subclass: -2, and nothing changed,
/// when `subclass` (compared in capitals) is not the channel's.
template <class Record>
[[nodiscard]] std::int32_t choose_subclass_symbols(ChannelClass<Record>& channels,
                                                   std::int32_t channel, std::string_view subclass,
                                                   std::string_view symbol, std::string_view text,
                                                   ItemWording wording) {
  if (upper(trim(subclass)) != channels.select(channel).subclass) {
    return channel_status::bad_channel;
  }
  return choose_symbols(channels, channel, symbol, text, wording);
}

/// Computes the symbol and text of feature `number` from its attribute record `row`, unless they
/// are cached, while the class `drawing` puts symbols.
template <class Record>
void put_class_symbols(ChannelClass<Record>& channels, DrawClass drawing, std::int32_t channel,
                       std::int32_t number, std::string_view row) {
  if (!puts_symbols(drawing)) return;
  put_symbols(channels.select(channel).symbols, number, row);
}

/// The symbol and text of feature `number`, from the cache or from the attribute record that
/// `read_attributes(channel, number, row)` reads; the class's draw flag is off during the read, so
/// that the read leaves the cache to this routine. `default_symbol` where no symbol item is set.
template <class Record, class ReadAttributes>
[[nodiscard]] FeatureSymbol class_symbols(ChannelClass<Record>& channels, DrawClass drawing,
                                          ReadAttributes read_attributes, std::int32_t channel,
                                          std::int32_t number, std::int32_t default_symbol) {
  auto& record = channels.select(channel);
  return get_symbols(record.symbols, number, default_symbol, record.record_length,
                     [&](std::span<char> row) {
                       const auto flag = draw_flag(drawing);
                       set_draw_flag(drawing, 0);
                       const auto read = read_attributes(channel, number, row);
                       set_draw_flag(drawing, flag);
                       return read.status;
                     });
}

/// The history of feature |number| from its state words and symbol; a negative number asks for
/// its second removal version (see `history_of`).
template <class Record>
[[nodiscard]] FeatureHistory class_history(ChannelClass<Record>& channels, std::int32_t channel,
                                           std::int32_t number) {
  const auto* state = channels.select(channel).state_of(number < 0 ? -number : number);
  if (state == nullptr) return unreadable_history;
  return history_of(number, state->state, state->mark, state->symbol);
}

/// The items that the arc and label classes answer before they select the channel: 39 the draw
/// flag of `drawing`, 100 the current slot, and 75 whether the channel is open, which leaves the
/// current one as it is. None for the others.
template <class Record>
[[nodiscard]] std::optional<std::int32_t> drawing_class_item(ChannelClass<Record>& channels,
                                                             DrawClass drawing,
                                                             std::int32_t channel,
                                                             std::int32_t item) {
  if (item == 39) return draw_flag(drawing) != 0 ? 1 : 0;
  if (item == 100) return channels.current_slot();
  if (item == 75) return channels.is_open(channel) ? 1 : 0;
  return std::nullopt;
}

/// The edit stamp of the class's channel on `cover`, open or suspended; -1 when there is none.
template <class Record>
[[nodiscard]] std::int32_t edit_stamp_on(ChannelClass<Record>& channels, std::string_view cover) {
  const auto* record = channels.on_coverage(channel_path(cover));
  return record != nullptr ? record->edit_stamp : -1;
}

/// The record of a feature channel in the file of channel states, with what every class puts
/// there alike: the extra table (name slot b), word 1 the word of the "#" item, 5 the highest
/// feature, 7 and 12 the record length, 8 the attribute records, 9 -1, 11 the word of the "-ID"
/// item. The class adds its own words and writes it.
template <class Record>
[[nodiscard]] ChannelState feature_state(const Record& record, StateKind kind) {
  ChannelState state{.coverage = record.coverage, .kind = kind};
  state.names[name_slot(NameSlot::b)] = record.extra.name.name;
  state.word(1) = record.number_word;
  state.word(5) = record.highest();
  state.word(7) = record.record_length;
  state.word(8) = record.main_attributes;
  state.word(9) = -1;
  state.word(11) = record.id_word;
  state.word(12) = record.record_length;
  return state;
}

/// What a class over a feature file holds or adds besides its file and tables: nothing.
struct NothingElse {
  template <class... Parts>
  bool operator()(Parts&&...) const {
    return true;
  }
};

/// Reads the attribute record of feature `number` into `into`, `complete(record, number, into)`
/// setting what the class takes from the feature itself, and computes its symbol and text while
/// the class puts them: the record length and status 0; length 0 and -10 when no table is open or
/// the record cannot be read, -20 for a number below 1.
template <class Class, class Answer, class Complete = NothingElse>
[[nodiscard]] Answer read_class_attributes(std::int32_t channel, std::int32_t number,
                                           std::span<char> into, Complete complete = {}) {
  auto& record = Class::channels().select(channel);
  if (!record.table.open() && !record.extra.open()) return {0, channel_status::not_open};
  if (number < 1) return {0, channel_status::below_one};
  if (read_attribute_record(record.table, record.extra, record.main_attributes, number, into) !=
      ReadStatus::ok) {
    return {0, channel_status::not_open};
  }
  complete(record, number, into);
  const auto length = record.record_length;
  put_class_symbols(Class::channels(), Class::drawing, channel, number,
                    std::string_view(into.data(), std::min<std::size_t>(into.size(), length)));
  return {length, channel_status::ok};
}

/// Frees the slot of channel `number`, whose making failed: status -1.
template <class Record>
ChannelAnswer give_up(ChannelClass<Record>& channels, std::int32_t number) {
  channels.manage(number, ManagerOp::reset);
  return {number, channel_status::failed};
}

/// Makes the new channel `number`, whose `record` holds its coverage: opens the feature file when
/// the coverage has one, lets `fill` read it into the record, then opens the channel and writes its
/// record in the file of channel states. A file that cannot be opened gives NONFTL "Cannot open the
/// %1% file for %2%" with the class's file kind; then, and when `fill` answers false (having said
/// why), the slot is free again and the status -1.
template <class Class, class Fill>
[[nodiscard]] ChannelAnswer fill_feature_channel(std::int32_t number,
                                                 typename Class::Record& record,
                                                 std::string_view cover, Fill&& fill) {
  if (Class::exists(record)) {
    auto& file = (record.*Class::features).file;
    file = Class::open(record);
    if (!file) {
      NONFTL("Cannot open the %1% file for %2%", Class::file_kind, cover);
      return give_up(Class::channels(), number);
    }
  }
  if (!fill(record)) return give_up(Class::channels(), number);
  record.open_word = OpenWord::open;
  record.open_count = 1;
  Class::write_state(record);
  return {number, channel_status::ok};
}

/// Makes a channel over the class's feature file of `cover` in a slot of its own, its state value
/// 1, as `fill_feature_channel` does; the same NONFTL for a coverage name that no channel can keep.
template <class Class, class Fill>
[[nodiscard]] ChannelAnswer create_feature_channel(std::string_view cover, Fill&& fill) {
  auto& channels = Class::channels();
  const auto number = channels.number_of(channels.take_slot());
  auto& record = channels.current();
  record.state_value = 1;
  const auto path = channel_path(cover);
  if (!path) {
    NONFTL("Cannot open the %1% file for %2%", Class::file_kind, cover);
    return give_up(channels, number);
  }
  record.coverage = *path;
  return fill_feature_channel<Class>(number, record, cover, fill);
}

/// The opening protocol of a channel over the class's feature file of `cover` (see
/// `open_channel`): a suspended one takes up its feature file, its attribute table and its extra
/// table again, then what `also` takes up, which says why when it cannot. NONFTL "Cannot re-open
/// the %1% file for %2%" with the class's file kind when one of the three cannot be opened.
template <class Class, class Also = NothingElse>
[[nodiscard]] ChannelAnswer open_feature_channel(std::string_view cover, Also also = {}) {
  using Record = typename Class::Record;
  auto& channels = Class::channels();
  const auto path = channel_path(cover);
  return open_channel(
      channels, [&](const Record& record) { return path && record.coverage == *path; },
      [&](Record& record) {
        if (!(record.*Class::features).resume([&] { return Class::open(record); }) ||
            !record.table.resume([&] { return DABOAT(record.coverage, Class::table_class); }) ||
            !record.extra.resume([&] { return DABOPN(record.extra.name, TableAccess::write); })) {
          NONFTL("Cannot re-open the %1% file for %2%", Class::file_kind, cover);
          return false;
        }
        return also(record);
      },
      [&](std::int32_t slot) { channels.manage(slot, ManagerOp::reset); });
}

/// The closing protocol of a channel over the class's feature file (see `close_channel`): the
/// last closing closes the file, the attribute table and the extra table, then what `also` closes,
/// and drops the symbol selection, which the next user makes again.
template <class Class, class Also = NothingElse>
void close_feature_channel(std::int32_t channel, Also also = {}) {
  close_channel(Class::channels(), channel, [&](typename Class::Record& record) {
    (record.*Class::features).suspend();
    record.table.suspend();
    record.extra.suspend();
    also(record);
    record.symbols = {};
  });
}

/// Reselects the features 1 to `count` of the channel by an expression over its attribute table,
/// with what `subject` gives of the table's records, the FATAL text and the features that the
/// table chose. A feature counts when the class reads it and its attribute record with status 0;
/// the class's draw flag is off meanwhile, so that no symbols are computed.
template <class Class>
[[nodiscard]] ReselectionOutcome reselect_features(ReselectionClass subject, std::int32_t channel,
                                                   SelectionMode mode, std::string_view expression,
                                                   std::int32_t count, Bitmap selection) {
  auto& record = Class::channels().select(channel);
  subject.table = attribute_table(record.table, record.extra);
  if (record.table.open()) subject.main_table = *record.table.table;
  subject.main_records = record.main_attributes;
  const auto flag = draw_flag(Class::drawing);
  set_draw_flag(Class::drawing, 0);
  std::string row(static_cast<std::size_t>(std::max(record.record_length, 1)), ' ');
  subject.record = [&](std::int32_t n) -> std::optional<std::string_view> {
    if (Class::read_feature(channel, n).status != channel_status::ok ||
        Class::read_attributes(channel, n, row).status != channel_status::ok) {
      return std::nullopt;
    }
    return row;
  };
  const auto outcome = reselect(subject, mode, expression, count, selection);
  set_draw_flag(Class::drawing, flag);
  return outcome;
}

}  // namespace zor::channels
