/*
 * Loads a subclass's annotation and its attribute table into a channel slot, then answers reads,
 * selections and queries from that slot. `XCTCRE` makes one pass over the annotation file, filling
 * the per-number states, and then checks the result against the attribute table's record count.
 * Later calls select the channel, use its states to decide whether a number exists, and go back to
 * the files for the text and attributes. `AnnotationFiles` hands this class's file calls to the
 * shared feature-channel templates. After the last closing has suspended the files, `XCTOPN` has
 * to resume them before they are read again.
 */
#include "display/channels/annotation/annotation_channels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "display/channels/manager/channel_states.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/drawing_calls.h"
#include "display/channels/manager/editing_hooks.h"
#include "display/channels/manager/feature_channels.h"
#include "display/channels/manager/feature_states.h"
#include "display/channels/manager/feature_symbols.h"
#include "display/channels/manager/progress_text.h"
#include "display/channels/manager/reselection_engine.h"
#include "display/channels/manager/subclass_channels.h"
#include "display/channels/manager/table_unit.h"
#include "display/channels/points/box_table.h"
#include "display/channels/points/cell_grid.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"

namespace zor::channels {
namespace {

using namespace channel_status;

constexpr std::size_t most_text = 320;
constexpr std::int32_t fixed_words = 136;

/// One annotation of the channel: its state, its replacement mark and its symbol.
struct NoteState {
  // State 1 with mark 0 is what an annotation gets when the channel is filled.
  std::int32_t state = 1;
  std::int32_t mark = 0;
  std::int32_t symbol = 0;
};

// Annotation n is `states[n - 1]`; when a table is open at creation, its record count equals
// `states.size()`, or the channel is refused.
struct AnnotationChannelRecord {
  OpenWord open_word = OpenWord::free;
  std::string coverage;
  std::string subclass;
  FeatureUnit<Annotation> notes;  ///< none when the subclass has no annotation
  BoxTable boxes;
  TableUnit table;  ///< the subclass's attribute table
  TableUnit extra;
  std::vector<NoteState> states;  ///< by annotation number from 1
  // Annotations read, which is less than `highest()` when numbers are skipped: 1, 2 and 5 give a
  // count of 3 and a highest of 5.
  std::int32_t note_count = 0;
  std::int32_t highest_first_word = 0;
  // Both this and the record length are 0 until a table is opened, and are taken afresh when a
  // suspended table is resumed.
  std::int32_t main_attributes = 0;
  std::int32_t record_length = 0;
  std::int32_t number_word = 0;
  std::int32_t id_word = 0;
  std::optional<ItemDescriptor> object_id;
  std::optional<ItemDescriptor> anno_item;  ///< "VK_ANNO_ITEM" when it is a character item
  std::int32_t level_word = 0;
  std::int32_t state_value = 1;
  std::int32_t open_count = 0;
  SymbolSettings symbols;

  [[nodiscard]] std::int32_t highest() const { return static_cast<std::int32_t>(states.size()); }
  // Null for a number outside 1 to `highest()`, so callers use it as their range check before
  // touching the file; the pointer does not outlast a growth of `states`.
  [[nodiscard]] const NoteState* state_of(std::int32_t number) const {
    return number >= 1 && number <= highest() ? &states[static_cast<std::size_t>(number) - 1]
                                              : nullptr;
  }
};

ChannelClass<AnnotationChannelRecord>& annotation_class() {
  static ChannelClass<AnnotationChannelRecord> channels("XCT channel %1% not valid");
  return channels;
}

/// Whether every number of `note` that places it is one: a note elsewhere has no footprint.
[[nodiscard]] bool finite_note(const Annotation& note) {
  return finite_points(note.points) && finite_points(note.arrow) && std::isfinite(note.height) &&
         std::isfinite(note.offset_x) && std::isfinite(note.offset_y) && std::isfinite(note.gap);
}

/// Reads the annotation to its end into the channel, each footprint into the box table. False,
/// with NONFTL, at a record that cannot be read or places its note nowhere: a cut file is no
/// channel of what came before.
[[nodiscard]] bool read_annotation(AnnotationChannelRecord& record, std::string_view cover) {
  const ProgressText waiting;
  std::int32_t number = 0;
  Annotation note;
  FeatureRead outcome = FeatureRead::ok;
  // The footprint call may be unset; the annotations are then counted and given states, but no
  // boxes are added here.
  const auto& footprint = drawing_calls().annotation_footprint;
  while ((outcome = ANNRD(*record.notes.file, number, note)) == FeatureRead::ok) {
    if (!finite_note(note)) {
      outcome = FeatureRead::failed;
      break;
    }
    // Grows to the number read and not by one: reading 1 and then 4 leaves default states for 2
    // and 3.
    if (static_cast<std::size_t>(number) > record.states.size()) record.states.resize(number);
    record.states[static_cast<std::size_t>(number) - 1] = NoteState{};
    if (footprint) footprint(record.boxes, number, note);
    record.highest_first_word = std::max(record.highest_first_word, note.id);
    ++record.note_count;
  }
  if (outcome == FeatureRead::end) return true;
  NONFTL("Cannot read the %1% file for %2%", "ANNO", cover);
  return false;
}

/// Opens the TAT when there is one. False, with NONFTL, when there is one that cannot be read.
[[nodiscard]] bool open_attributes(AnnotationChannelRecord& record) {
  auto table = DABOAT(record.coverage, FeatureClass::annotation, record.subclass);
  if (!table) {
    // A missing table is allowed and gives true; a damaged one gives false.
    return !is_damaged_attribute_table(record.coverage, FeatureClass::annotation, record.subclass);
  }
  // The counts and items are read while `table` still has the table, since `hold` takes it over
  // below.
  record.main_attributes = zor::record_count(*table);
  record.record_length = zor::record_length(*table);
  const std::string number_item = record.subclass + "#";
  record.number_word = word_of(DABITM(*table, number_item));
  record.id_word = word_of(DABITM(*table, record.subclass + "-ID"));
  record.object_id = DABITM(*table, "OBJECT__ID");
  record.table.hold(std::move(table));
  record.table.index_by(DABCOV(DABZOR(record.coverage), FeatureClass::annotation, record.subclass),
                        number_item);
  return true;
}

/// The item that names each record's text, when the table has it as a character item.
void find_anno_item(AnnotationChannelRecord& record) {
  if (!record.table.open()) return;
  const auto item = DABEXI(*record.table.table, "VK_ANNO_ITEM");
  if (item && !item->is_text()) {
    NONFTL("Found VK_ANNO_ITEM within TAT, but not as a character item");
    NONFTL("Defaulting to text from TXT");
  }
  // Left empty for a missing item as well as for one of another type; only the latter is reported.
  record.anno_item = item && item->is_text() ? item : std::nullopt;
}

/// Writes the channel's record into the coverage's file of channel states.
void OOPXCT(const AnnotationChannelRecord& record) {
  // `feature_state` supplies the common part; the subclass, the highest number, the count and a
  // zero in word 12 are added here and must be in place before the write.
  auto state = feature_state(record, StateKind::annotation);
  state.subclass = record.subclass;
  state.word(3) = record.highest();
  state.word(4) = record.note_count;
  state.word(12) = 0;
  write_channel_state(state);
}

// Compile-time description of this class for the shared templates: which member holds the
// features, how the file is found and opened, and which routines read a feature and its
// attributes.
struct AnnotationFiles {
  using Record = AnnotationChannelRecord;
  static constexpr auto features = &Record::notes;
  static constexpr std::string_view file_kind = "ANNO";
  static ChannelClass<Record>& channels() { return annotation_class(); }
  static bool exists(const Record& record) { return ANNEXI(record.coverage, record.subclass); }
  static auto open(const Record& record) { return ANNOPN(record.coverage, record.subclass); }
  static void write_state(const Record& record) { OOPXCT(record); }
  static constexpr DrawClass drawing = DrawClass::annotation;
  static constexpr auto read_feature = XCTGTR;
  static constexpr auto read_attributes = XCTAGE;
};

/// Reads the annotation and its attribute table into a new channel. False, with NONFTL, at a
/// damaged annotation file or an attribute table of another number of records.
bool fill_annotation(AnnotationChannelRecord& record, std::string_view cover) {
  // Made even when there is no annotation file, so an empty channel still has a box table.
  record.boxes = BCTCRE(record.coverage);
  if (record.notes.file) {
    if (!read_annotation(record, cover) || !open_attributes(record)) return false;
  }
  // Compared with the highest number, not the number read: annotations 1, 2 and 5 agree with a
  // table of 5 records, not with one of 3.
  if (record.table.open() && record.main_attributes != record.highest()) {
    NONFTL(
        "ANNO.%1% file for %2% is corrupt./&The number of records between the TXT and TAT do not "
        "agree.",
        record.subclass, cover);
    return false;
  }
  find_anno_item(record);
  return true;
}

}  // namespace

ChannelAnswer XCTCRE(std::string_view cover, std::string_view subclass, std::int32_t) {
  const auto taken = take_subclass_slot(annotation_class(), cover, subclass, "XCT");
  if (taken.record == nullptr) return {taken.channel, failed};
  return fill_feature_channel<AnnotationFiles>(
      taken.channel, *taken.record, cover,
      [&](auto& record) { return fill_annotation(record, cover); });
}

ChannelAnswer XCTOPN(std::string_view cover, std::string_view subclass) {
  const auto path = channel_path(cover);
  // Trimmed and upper-cased once here, since the match below is an exact comparison with the
  // stored name.
  const auto wanted = upper(trim(subclass));
  return open_channel(
      annotation_class(),
      [&](const AnnotationChannelRecord& record) {
        return path && record.coverage == *path && record.subclass == wanted;
      },
      [&](AnnotationChannelRecord& record) {
        if (!record.notes.resume([&] { return ANNOPN(record.coverage, record.subclass); })) {
          NONFTL("Cannot re-open the TXT file for ANNO.%1% of %2%", record.subclass, cover);
          return false;
        }
        // Unlike the annotation file, a table that does not come back is reported and its number
        // cleared, but the opening goes on.
        if (!record.table.resume([&] {
              return DABOAT(record.coverage, FeatureClass::annotation, record.subclass);
            })) {
          NONFTL("Cannot re-open the TAT file for ANNO.%1% of %2%", record.subclass, cover);
          record.table.number = 0;
        } else if (record.table.open()) {
          // The table may have been changed while the channel was suspended.
          record.main_attributes = zor::record_count(*record.table.table);
          record.record_length = zor::record_length(*record.table.table);
        }
        // The symbol settings are dropped before the items are looked up again, so nothing found
        // in the earlier table is carried over.
        record.symbols.forget();
        check_items(record.symbols, attribute_table(record.table, record.extra), cover);
        return true;
      },
      [](std::int32_t slot) { XCTMGR(slot, ManagerOp::reset); });
}

void XCTCLS(std::int32_t channel) { close_feature_channel<AnnotationFiles>(channel); }

AnnotationRead XCTGTR(std::int32_t channel, std::int32_t number) {
  auto& record = annotation_class().select(channel);
  AnnotationRead read;
  // The state is looked up first, so an out-of-range number fails without a file read.
  const auto* state = record.state_of(number);
  if (state == nullptr || !record.notes.file ||
      ANNRDR(*record.notes.file, number, read.note) != FeatureRead::ok) {
    read.status = failed;
    return read;
  }
  if (read.note.text.size() > most_text) read.note.text.resize(most_text);
  // Three points give 136 + 4 * 3 = 148; cutting the text above does not change the length.
  read.length = fixed_words + 4 * static_cast<std::int32_t>(read.note.points.size());
  // The symbol is the one stored with the annotation, not the one in its `NoteState`.
  read.symbol = read.note.symbol;
  read.state = read_state(*state);
  // A replaced annotation is still returned in full, with its negative state and status 1.
  if (read.state < 0) read.status = inactive;
  return read;
}

AnnotationAttributes XCTAGE(std::int32_t channel, std::int32_t number, std::span<char> into) {
  return read_class_attributes<AnnotationFiles, AnnotationAttributes>(channel, number, into);
}

void XCTPSL(std::int32_t channel, std::int32_t number, std::string_view row) {
  put_class_symbols(annotation_class(), DrawClass::annotation, channel, number, row);
}

std::int32_t XCTSSL(std::int32_t channel, std::string_view subclass, std::string_view symbol,
                    std::string_view text) {
  return choose_subclass_symbols(annotation_class(), channel, subclass, symbol, text,
                                 ItemWording::by_role);
}

ReselectionOutcome XCTRES(std::int32_t channel, SelectionMode mode, std::string_view expression,
                          std::int32_t count, Bitmap selection) {
  const auto& record = annotation_class().select(channel);
  // The record range is the larger of the two counts, so a channel without a table, whose
  // `main_attributes` is 0, still covers its annotations. A feature is chosen by its bit alone,
  // replaced or not.
  return reselect_features<AnnotationFiles>(
      {.table_records = std::max(record.main_attributes, record.highest()),
       .not_logical = "EXPRESSION NOT OF TYPE LOGICAL (XCTRES)",
       .chosen = [](std::int32_t n, Bitmap chosen) { return BITGET(chosen, n); }},
      channel, mode, expression, count, selection);
}

FeatureHistory XCTHIS(std::int32_t channel, std::int32_t number) {
  const auto& record = annotation_class().select(channel);
  // A negative number is looked up by its magnitude, while `history_of` below is given the number
  // with its sign.
  const auto* state = record.state_of(number < 0 ? -number : number);
  if (state == nullptr) return unreadable_history;
  return history_of(number, state->state, state->mark, 0);
}

std::int32_t VALXCT(std::int32_t channel, std::int32_t item) {
  auto& channels = annotation_class();
  // Items 39 and 50 are answered before the channel is selected, so they do not depend on a valid
  // channel number.
  if (item == 39) return draw_flag(DrawClass::annotation) != 0 ? 1 : 0;
  if (item == 50) return 0;
  if (const auto answer = unselected_item(channels, channel, item)) return *answer;
  auto& r = channels.select(channel);
  switch (item) {
    case 1: return r.note_count;
    case 2:
    case 3: return r.highest();
    case 6: return r.table.number;
    case 7: return r.main_attributes;
    case 8: return r.record_length;
    case 9: return r.main_attributes;
    case 10: return r.highest_first_word;
    case 11: return r.number_word;
    case 12: return r.id_word;
    case 13: return 1;
    case 16: return r.extra.number;
    case 30: return r.notes.file ? (*r.notes.file).number : 0;
    case 51: return r.level_word;
    case 64: return file_size_item(r.notes);
    case 70: return r.state_value;
    default: return 0;
  }
}

std::int32_t XCTMGR(std::int32_t channel, ManagerOp op) {
  return annotation_class().manage(channel, op);
}

}  // namespace zor::channels
