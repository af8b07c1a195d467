/*
 * Keeps label channels: a coverage's label points together with their attribute records, symbols
 * and drawing state. LCTCRE reads the label file into per-label states and a point table, and with
 * option 1 opens the PAT; labels and records added later stay in the channel, numbered on after
 * the main ones. Reads go from a label number to its state, then to an attribute number through
 * the polygon word and the polygon aliases, and last to the main or the extra table. The channels
 * live in one shared `ChannelClass`, and most calls first select theirs, which makes it the
 * current one.
 */
#include "display/channels/labels/label_channels.h"

#include <algorithm>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "display/channels/aliases/alias_tables.h"
#include "display/channels/labels/label_drawing.h"
#include "display/channels/manager/channel_states.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/drawing_calls.h"
#include "display/channels/manager/editing_hooks.h"
#include "display/channels/manager/feature_channels.h"
#include "display/channels/manager/feature_states.h"
#include "display/channels/manager/feature_symbols.h"
#include "display/channels/manager/progress_text.h"
#include "display/channels/manager/reselection_engine.h"
#include "display/channels/manager/table_unit.h"
#include "display/channels/manager/work_directory.h"
#include "display/channels/points/cell_grid.h"
#include "display/channels/points/point_table.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/text.h"

namespace zor::channels {
namespace {

using namespace channel_status;

// Answered when the channel has no attribute table open and also when the wanted record cannot be
// read; an unknown label number gives `failed` instead.
constexpr std::int32_t no_attributes = -10;
constexpr std::int32_t label_record_words = 14;

/// One label of the channel: its state, its replacement mark, its symbol, the polygon word of its
/// label record and the attribute offset when it was written.
struct LabelState {
  std::int32_t state = 0;
  // Any value but 0 keeps the label out of a table-side selection, and a value above 0 makes its
  // attribute answer `inactive`.
  std::int32_t mark = 0;
  std::int32_t symbol = 0;
  std::int32_t polygon = 0;
  // Stays 0 for labels read from the file; LCTPUT stores the channel's offset, so that an unlinked
  // new label finds its record behind the main ones.
  std::int32_t offset = 0;
};

// Numbers up to `main_count` belong to the label file and higher ones to `added_labels`, so
// `states` must grow by exactly one with each added label. In the same way, attribute records up
// to `main_attributes` are in `table` and later ones in `extra`.
struct LabelChannelRecord {
  OpenWord open_word = OpenWord::free;
  std::string coverage;
  FeatureUnit<Label> labels;        ///< the coverage's label file; none when it has none
  std::vector<Label> added_labels;  ///< labels added through the channel, after the main ones
  TableUnit table;                  ///< the PAT
  TableUnit extra;                  ///< attribute records added through the channel
  std::vector<std::optional<LabelState>> states;  ///< by label number from 1
  std::vector<std::int32_t> polygon_aliases;      ///< by attribute record from 1; 0 for none
  PointTable points;
  // Starts inside out, so that the first label's point replaces all four sides; a channel without
  // labels keeps it so.
  Box extent{9e27, 9e27, -9e27, -9e27};
  std::int32_t main_count = 0;
  std::int32_t label_count = 0;
  std::int32_t main_attributes = 0;
  std::int32_t attribute_count = 0;
  std::int32_t added_attributes = 0;
  std::int32_t record_length = 0;
  // Main attribute records minus main labels: 100 records and 90 labels give 10.
  std::int32_t offset = 0;
  std::int32_t highest_id = 0;
  std::int32_t id_word = 0;
  std::int32_t number_word = 0;
  std::optional<ItemDescriptor> number_item;
  std::optional<ItemDescriptor> object_id;
  bool label_file_flag = false;
  bool link_flag = false;
  bool double_precision = false;
  std::int32_t state_value = 0;
  std::int32_t open_count = 0;
  std::int32_t edit_stamp = 1;  ///< raised by an editor at each change of the labels
  SymbolSettings symbols;

  // Counts the empty places of unused numbers too, so it can exceed `label_count`.
  [[nodiscard]] std::int32_t highest() const { return static_cast<std::int32_t>(states.size()); }
  // The pointer leads into `states` and must not be kept across a call that adds a label, since
  // the vector may move.
  [[nodiscard]] LabelState* state_of(std::int32_t number) { return state_at(states, number); }
};

ChannelClass<LabelChannelRecord>& label_class() {
  static ChannelClass<LabelChannelRecord> channels("LCT channel %1% not valid");
  return channels;
}

std::optional<Label> read_label(LabelChannelRecord& record, std::int32_t number) {
  // With 90 main labels, number 92 is the second added label, at index 1. An added label is
  // answered from memory and the label file is not touched.
  if (number > record.main_count) {
    const auto added = static_cast<std::size_t>(number - record.main_count);
    if (added > record.added_labels.size()) return std::nullopt;
    return record.added_labels[added - 1];
  }
  Label label;
  if (!record.labels.file || LABRDR(*record.labels.file, number, label) != FeatureRead::ok) {
    return std::nullopt;
  }
  return label;
}

/// Reads the label file to its end into the channel. False, with NONFTL, at a damaged record.
bool read_label_file(LabelChannelRecord& record, std::int32_t symbol, std::string_view cover) {
  const ProgressText waiting;
  std::int32_t number = 0;
  Label label;
  FeatureRead outcome = FeatureRead::ok;
  while ((outcome = LABRD(*record.labels.file, number, label)) == FeatureRead::ok) {
    // A coordinate that is not finite counts as a damaged record, before it can reach the point
    // table or the extent.
    if (!finite_points(std::span(&label.point, 1))) {
      outcome = FeatureRead::failed;
      break;
    }
    // One label with a polygon above 0 is enough to treat the whole coverage as linked, which
    // changes how attribute numbers are found for every label.
    record.link_flag = record.link_flag || label.polygon > 0;
    PCTADR(record.points, label.point, number);
    const auto label_symbol = option_symbol(symbol, number);
    // Label numbers may skip: when 4 follows 2, the list grows to 4 and place 3 stays empty, so
    // number 3 has no state.
    if (static_cast<std::size_t>(number) > record.states.size()) record.states.resize(number);
    record.states[number - 1] = LabelState{1, 0, label_symbol, label.polygon, 0};
    ++record.label_count;
    record.highest_id = std::max(record.highest_id, label.user_id);
    auto& box = record.extent;
    box = {std::min(box.xmin, label.point.x), std::min(box.ymin, label.point.y),
           std::max(box.xmax, label.point.x), std::max(box.ymax, label.point.y)};
  }
  // Only the end of the file is a good way out of the loop; a failed read and a bad coordinate
  // both arrive here.
  if (outcome != FeatureRead::end) {
    NONFTL("Cannot read the %1% file for %2%", "LAB", cover);
    return false;
  }
  record.main_count = record.highest();
  record.label_file_flag = true;
  return true;
}

/// Opens the PAT when there is one. False, with NONFTL, when there is one that cannot be read.
[[nodiscard]] bool open_attributes(LabelChannelRecord& record) {
  auto table = DABOAT(record.coverage, FeatureClass::point);
  // A coverage without a PAT is accepted and leaves the counts and the record length at 0; only a
  // damaged table refuses the channel.
  if (!table) return !is_damaged_attribute_table(record.coverage, FeatureClass::point);
  record.main_attributes = zor::record_count(*table);
  record.attribute_count = record.main_attributes;
  record.record_length = zor::record_length(*table);
  const auto base = EFILE(record.coverage);
  const auto number_item = FATITM(base, IdentifierItem::internal_number);
  record.number_item = DABITM(*table, number_item);
  record.number_word = word_of(record.number_item);
  record.id_word = word_of(DABITM(*table, FATITM(base, IdentifierItem::user_id)));
  record.object_id = DABITM(*table, "OBJECT__ID");
  // The table is moved away here, so everything taken from it directly has to be read above.
  record.table.hold(std::move(table));
  record.table.index_by(DABCOV(DABZOR(record.coverage), FeatureClass::point), number_item);
  return true;
}

/// The end of the polygon-alias chain from `start` (1 or more): a number the file does not hold,
/// a value below 1, one naming itself and one already met end it at the last new number.
std::int32_t follow_polygon_aliases(const LabelChannelRecord& record, std::int32_t start) {
  std::int32_t a = start;
  std::unordered_set<std::int32_t> met{a};
  while (static_cast<std::size_t>(a) <= record.polygon_aliases.size()) {
    const auto next = record.polygon_aliases[a - 1];
    // With aliases 5 to 8 and 8 to 5, a start at 5 goes to 8, meets 5 again and answers 8. Without
    // the set of met numbers such a ring would never end.
    if (next < 1 || !met.insert(next).second) break;
    a = next;
  }
  return a;
}

/// The attribute record of label `number`: its polygon word when the labels link to polygons
/// (the number itself past the offset when that word is unset), followed through the polygon
/// aliases.
std::int32_t attribute_number(LabelChannelRecord& record, std::int32_t number,
                              const LabelState& state) {
  std::int32_t a = number;
  // With an offset of 10, added label 91 without a polygon gets record 101, the first one behind
  // 100 main records; with polygon 7 it gets record 7. In a coverage that is not linked the label
  // number itself is used.
  if (record.link_flag) a = state.polygon >= 1 ? state.polygon : state.offset + number;
  return a > 0 ? follow_polygon_aliases(record, a) : a;
}

/// Writes the channel's record into the coverage's file of channel states.
void OOPLCT(const LabelChannelRecord& record) {
  auto state = feature_state(record, StateKind::label);
  state.word(2) = record.attribute_count;
  state.word(3) = record.main_count;
  state.word(4) = record.highest() - record.main_count;
  state.word(6) = record.added_attributes;
  // The offset has a meaning only where labels link to polygons, so the word is left alone
  // otherwise.
  if (record.link_flag) state.word(9) = record.offset;
  write_channel_state(state);
}

// The compile-time description by which the shared feature-channel templates find the label file,
// its table class and the label readers.
struct LabelFiles {
  using Record = LabelChannelRecord;
  static constexpr auto features = &Record::labels;
  static constexpr FeatureClass table_class = FeatureClass::point;
  static constexpr std::string_view file_kind = "LAB";
  static ChannelClass<Record>& channels() { return label_class(); }
  static bool exists(const Record& record) { return LABEXI(record.coverage); }
  static auto open(const Record& record) { return LABOPN(record.coverage); }
  static void write_state(const Record& record) { OOPLCT(record); }
  static constexpr DrawClass drawing = DrawClass::labels;
  static constexpr auto read_feature = LCTGTR;
  static constexpr auto read_attributes = LCTAGE;
};

/// Reads the labels and, with option 1, the PAT into a new channel on `record.coverage`. False,
/// with NONFTL, at a damaged label or boundary file or a PAT of point labels of another number of records.
bool fill_labels(LabelChannelRecord& record, std::int32_t option, std::int32_t symbol,
                 std::string_view cover) {
  // The point table must exist before the label file is read, because each label is entered into
  // it.
  auto points = PCTCRE(record.coverage, 0);
  if (!points) return false;
  record.points = std::move(*points);
  record.double_precision = CTYPE(record.coverage) == Precision::double_;
  if (record.labels.file && !read_label_file(record, symbol, cover)) return false;
  if (option == 1 && !open_attributes(record)) return false;
  // With no labels there is no polygon word to tell the kind of coverage. Taking it as linked lets
  // a PAT with records but no labels pass the check below.
  if (record.highest() == 0) record.link_flag = true;
  // Without polygon links label n owns record n, so the two counts must agree. Linked labels share
  // the polygons' table, where differing counts are normal.
  if (!record.link_flag && record.table.open() && record.main_attributes != record.highest()) {
    NONFTL(
        "LAB file for %1% is corrupt./&The number of records between the LAB and PAT do not "
        "agree.",
        cover);
    return false;
  }
  // Both counts must be final here. Labels and attribute records added later do not change the
  // offset.
  record.offset = record.main_attributes - record.highest();
  return true;
}

}  // namespace

ChannelAnswer LCTCRE(std::string_view cover, std::int32_t option, std::int32_t symbol) {
  return create_feature_channel<LabelFiles>(cover, [&](LabelChannelRecord& record) {
    return fill_labels(record, option, symbol, cover);
  });
}

ChannelAnswer LCTOPN(std::string_view cover) {
  return open_feature_channel<LabelFiles>(cover, [&](LabelChannelRecord& record) {
    // Symbol choices do not outlive a suspension: they are forgotten and the items checked again
    // against the tables as they are now.
    record.symbols.forget();
    check_items(record.symbols, attribute_table(record.table, record.extra), cover);
    return true;
  });
}

void LCTCLS(std::int32_t channel) { close_feature_channel<LabelFiles>(channel); }

LabelRead LCTGTR(std::int32_t channel, std::int32_t number) {
  auto& record = label_class().select(channel);
  LabelRead read;
  const auto* state = record.state_of(number);
  const auto label = state != nullptr ? read_label(record, number) : std::nullopt;
  if (!label) {
    read.status = failed;
    return read;
  }
  read.label = *label;
  read.length = label_record_words;
  read.symbol = state->symbol;
  read.state = read_state(*state);
  // The label, its length and its symbol are filled in even for an inactive label; only the status
  // tells the difference.
  if (read.state < 0) read.status = inactive;
  return read;
}

FeatureHistory LCTHIS(std::int32_t channel, std::int32_t number) {
  return class_history(label_class(), channel, number);
}

std::int32_t LCTPOL(std::int32_t channel, std::int32_t number) {
  auto& record = label_class().select(channel);
  const auto* state = record.state_of(number);
  if (state == nullptr) return 0;
  const auto label = read_label(record, number);
  // The polygon in the label record goes before the one noted in the state, which serves when the
  // record has none or cannot be read.
  return label && label->polygon > 0 ? label->polygon : state->polygon;
}

std::int32_t LCTGPL(std::int32_t channel, std::int32_t number) {
  auto& channels = label_class();
  // The unchecked selection lets this be asked of a channel that is not open; the number then
  // comes back unchanged instead of being followed.
  LCTMGR(channel, ManagerOp::select_unchecked);
  const auto& record = channels.current();
  if (number < 1) return 0;
  if (record.open_word != OpenWord::open) return number;
  return follow_polygon_aliases(record, number);
}

PolygonPair LCTGP2(std::int32_t channel, PolygonPair numbers) {
  // LCTGPL would turn a number below 1 into 0, so such numbers are passed by and keep their value.
  if (numbers.first >= 1) numbers.first = LCTGPL(channel, numbers.first);
  if (numbers.second >= 1) numbers.second = LCTGPL(channel, numbers.second);
  return numbers;
}

void write_polygon_alias(std::int32_t channel, std::int32_t number, std::int32_t next) {
  auto& record = label_class().select(channel);
  if (number < 1) return;
  auto& aliases = record.polygon_aliases;
  // New places are filled with 0, which means no alias; storing a `next` below 1 therefore ends
  // the chain at `number`.
  if (static_cast<std::size_t>(number) > aliases.size()) aliases.resize(number, 0);
  aliases[number - 1] = next;
}

namespace {

/// The attribute record of label `number` (of attribute record -`number` when it is negative) of
/// a channel that has attribute tables.
AttributeAnswer label_attributes(LabelChannelRecord& record, std::int32_t number,
                                 std::span<char> into) {
  // -7 asks for attribute record 7 directly, without label state, mark or aliases. A number of 0
  // stays 0 and ends as no record.
  std::int32_t a = number < 0 ? -number : number;
  std::int32_t mark = 0;
  if (number >= 1) {
    const auto* state = record.state_of(number);
    // In a linked coverage the label itself must be readable too, not just its state.
    if (state == nullptr || (record.link_flag && !read_label(record, number)))
      return {.length = 0, .status = failed};
    mark = state->mark;
    a = attribute_number(record, number, *state);
  }
  const auto read =
      a < 1 ? ReadStatus::no_record
            : read_attribute_record(record.table, record.extra, record.main_attributes, a, into);
  AttributeAnswer answer;
  answer.status = read == ReadStatus::ok ? ok : no_attributes;
  answer.length = record.record_length;
  // The record is in the buffer also for a marked label; the status alone says that it is no
  // longer active.
  if (answer.status == ok && mark > 0) answer.status = inactive;
  return answer;
}

/// A label added while the display lists take what editing adds goes into its coverage's captured
/// points, and onto the canvas too when the class was not drawing it already. The capture is
/// ended before that, so that the canvas draws in the map's own view.
void capture_added_label(std::int32_t channel, std::string_view coverage, std::int32_t number) {
  const auto& calls = drawing_calls();
  if (!answer_or(calls.display_lists_active, false)) return;
  // The lists are switched off while this function draws, and the last line switches them on again
  // even when the capture could not be reopened.
  draw_if_set(calls.set_display_lists_active, 0);
  if (answer_or(calls.reopen_capture, false, coverage)) {
    // Remembered because the label class must be on for the capture whatever the user has set, and
    // is put back afterwards.
    const auto drawing = draw_flag(DrawClass::labels);
    LCTGRF(1);
    draw_if_set(calls.set_capture, 1);
    LCTDRW(channel, FeatureDrawing::draw, number, 0, 0, {});
    draw_if_set(calls.set_capture, 0);
    draw_if_set(calls.end_capture);
    // When the class flag was on, LCTPUT has already drawn the label on the canvas, so drawing it
    // here as well would do it twice.
    if (drawing == 0 && ZEACTV() == 0) LCTDRW(channel, FeatureDrawing::draw, number, 0, 0, {});
    LCTGRF(drawing);
  }
  draw_if_set(calls.set_display_lists_active, 1);
}

}  // namespace

AttributeAnswer LCTAGE(std::int32_t channel, std::int32_t number, std::span<char> into) {
  auto& record = label_class().select(channel);
  AttributeAnswer answer;
  if (!record.table.open() && !record.extra.open()) {
    answer.status = no_attributes;
  } else {
    answer = label_attributes(record, number, into);
  }
  if (answer.status >= 0) {
    // The row is cut to the shorter of the caller's buffer and the record length, so a small
    // buffer is not read past its end.
    LCTPSL(channel, number < 0 ? -number : number,
           std::string_view(into.data(), std::min<std::size_t>(into.size(), answer.length)));
  }
  return answer;
}

MarkerSetting LCTCAS(const Label& label) {
  const auto& [x, y] = label.point;
  // The comparison is exact: an extent whose two corners both equal the label point gives 0 and 1.
  // Otherwise the first two extent values are handed over in reversed order.
  if (label.extent == std::array<double, 4>{x, y, x, y}) return {0, 1};
  return {label.extent[1], label.extent[0]};
}

std::int32_t LCTPUT(std::int32_t channel, const Label& label, std::int32_t symbol,
                    std::int32_t state) {
  auto& record = label_class().select(channel);
  record.state_value = state;
  if (!record.labels.file) record.label_file_flag = true;
  // The state goes in first, as `highest` then yields the new number: with 90 states the label
  // becomes 91 and lands at index 0 of `added_labels`. Both lists must be filled before anything
  // draws the label, since the readers need its state and its record.
  record.states.emplace_back(LabelState{state, 0, symbol, label.polygon, record.offset});
  const auto number = record.highest();
  record.added_labels.push_back(label);
  PCTADR(record.points, label.point, number);
  record.highest_id = std::max(record.highest_id, label.user_id);
  ++record.label_count;
  // True for the first added label alone, so the channel state is not written again for each
  // further one.
  if (number == record.main_count + 1) OOPLCT(record);
  // The editing module's highlight hook gives no colour in this system.
  if (draw_flag(DrawClass::labels) != 0) LCTDRW(channel, FeatureDrawing::draw, number, 0, 0, {});
  capture_added_label(channel, record.coverage, number);
  return number;
}

std::int32_t LCTPUD(std::int32_t channel, Label label, std::int32_t symbol, std::int32_t state) {
  // The label is a copy, so the caller's keeps its polygon. In a linked coverage the new label
  // then finds its record through the offset.
  label.polygon = 0;
  return LCTPUT(channel, label, symbol, state);
}

std::int32_t LCTAPU(std::int32_t channel, std::span<char> row, std::int32_t mode) {
  auto& record = label_class().select(channel);
  if (!record.table.open() && !record.extra.open()) return 0;
  // The extra table is made at the first added record, after the layout of the main one.
  if (!record.extra.open()) {
    if (!record.extra.make_extra_of(record.table)) {
      FATAL("Cannot create extra %1% file for %2%", "PAT", record.coverage);
    }
    OOPLCT(record);
  }
  if (mode != 1) {
    ++record.added_attributes;
    // The zero is written into the caller's own row before it is stored. Mode 1 leaves the row as
    // it came and does not count it in `added_attributes`.
    if (record.number_item) static_cast<void>(DABENC(row, *record.number_item, 0.0));
  }
  ++record.attribute_count;
  const std::string_view bytes(row.data(), std::min<std::size_t>(row.size(), record.record_length));
  // The extra table counts from 1: with 100 main records, record 101 of the channel is its record
  // 1. The index below takes the channel's number, 101.
  if (DABPUT(*record.extra.table, record.attribute_count - record.main_attributes, bytes) !=
      Status::ok) {
    FATAL("Error in writing to extra %1% file for %2%", "PAT", record.coverage);
  }
  record.table.add_to_index(bytes, record.attribute_count, "LCTAPU");
  // In a linked coverage the answer is the label number that leads to the record: record 101 with
  // offset 10 gives 91, which LCTAGE turns back into 101 for an added label without a polygon.
  // Mode 2 answers the record number itself.
  auto number = record.attribute_count;
  if (record.link_flag && mode != 2) number -= record.offset;
  record.symbols.forget();
  OOPLCT(record);
  return number;
}

std::int32_t LCTSSL(std::int32_t channel, std::string_view symbol, std::string_view text) {
  return choose_symbols(label_class(), channel, symbol, text);
}

void LCTPSL(std::int32_t channel, std::int32_t number, std::string_view row) {
  put_class_symbols(label_class(), DrawClass::labels, channel, number, row);
}

FeatureSymbol LCTGSR(std::int32_t channel, std::string_view row, std::int32_t status) {
  const auto& settings = label_class().select(channel).symbols;
  // Only symbols or texts taken from an item need the row; fixed settings still answer when
  // reading the attributes failed.
  const bool reads = settings.symbol.kind == SymbolSource::Kind::item ||
                     settings.text.kind == TextSource::Kind::item;
  if (reads && status < 0) return {no_symbol, {}, status};
  FeatureSymbol shown;
  if (settings.symbol_wanted()) shown.symbol = symbol_of(settings.symbol, row);
  if (settings.text_wanted()) shown.text = label_text_of(settings.text, row);
  return shown;
}

FeatureSymbol LCTGSL(std::int32_t channel, std::int32_t number, std::int32_t default_symbol) {
  return class_symbols(label_class(), DrawClass::labels, LCTAGE, channel, number, default_symbol);
}

Box LCTBND(std::int32_t channel) { return label_class().select(channel).extent; }

std::int32_t VALLCT(std::int32_t channel, std::int32_t item) {
  auto& channels = label_class();
  // Items common to the drawing classes are answered first; the switch sees only what is left
  // over.
  if (const auto answer = drawing_class_item(channels, DrawClass::labels, channel, item)) {
    return *answer;
  }
  const auto& record = channels.select(channel);
  switch (item) {
    // Items 1 to 3 differ: the labels counted, the highest main number and the highest number with
    // added ones. Items 7 and 9 likewise give the main attribute records and all of them.
    case 1: return record.label_count;
    case 2: return record.main_count;
    case 3: return record.highest();
    case 6: return record.table.number;
    case 7: return record.main_attributes;
    case 8: return record.record_length;
    case 9: return record.attribute_count;
    case 10: return record.highest_id;
    case 11: return record.number_word;
    case 12: return record.id_word;
    case 13: return record.label_file_flag ? 1 : 0;
    case 16: return record.extra.number;
    case 64: return file_size_item(record.labels);
    case 30: return (*record.labels.file).number;
    case 40: return record.double_precision ? 1 : 0;
    case 70: return record.state_value;
    default: return 0;
  }
}

ReselectionOutcome LCTRES(std::int32_t channel, SelectionMode mode, std::string_view expression,
                          std::int32_t count, Bitmap selection) {
  const auto& record = label_class().select(channel);
  if (mode == SelectionMode::fresh) static_cast<void>(BITCLR(selection));
  // A table-side selection sets bits by attribute record, while the result is by label. The bitmap
  // must therefore hold the larger of the two main counts, and `chosen` translates: label 91
  // linked to polygon 7 is selected when bit 7 is set.
  return reselect_features<LabelFiles>(
      {.table_records = std::max(record.main_count, record.main_attributes),
       .not_logical = "EXPRESSION NOT OF TYPE LOGICAL (LCTRES)",
       .chosen =
           [channel](std::int32_t n, Bitmap chosen) {
             auto& current = label_class().select(channel);
             const auto* state = current.state_of(n);
             return state != nullptr && state->mark == 0 &&
                    BITGET(chosen, attribute_number(current, n, *state));
           }},
      channel, mode, expression, count, selection);
}

std::int32_t LCTFCH(std::string_view cover) { return edit_stamp_on(label_class(), cover); }

std::int32_t LCTMGR(std::int32_t channel, ManagerOp op) {
  return label_class().manage(channel, op);
}

}  // namespace zor::channels
