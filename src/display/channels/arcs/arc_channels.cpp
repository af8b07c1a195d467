/*
 * Loads a coverage's arcs into a channel and serves reads, point searches, reselection and history
 * from it. `ACTCRE` runs `fill_arcs`, which makes one pass over the arc file for states, boxes,
 * extent and node ends, then opens the attribute table as the option asks, and last the AMT and
 * SMT alias files. `ACTPNT` prepares a search in the channel's record and `ACTNXT` steps through
 * it, so a channel has one search at a time. Reads share `read_arc`; `ACTGTR` puts a one-arc cache
 * over it, and `ACTGTN` adds resolved node numbers. `ACTCLS` suspends what `ACTOPN` resumes.
 */
#include "display/channels/arcs/arc_channels.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "display/channels/aliases/alias_files.h"
#include "display/channels/aliases/alias_tables.h"
#include "display/channels/arcs/arc_record.h"
#include "display/channels/arcs/node_directory.h"
#include "display/channels/manager/channel_states.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/editing_hooks.h"
#include "display/channels/manager/feature_channels.h"
#include "display/channels/manager/feature_states.h"
#include "display/channels/manager/feature_symbols.h"
#include "display/channels/manager/progress_text.h"
#include "display/channels/manager/reselection_engine.h"
#include "display/channels/manager/table_unit.h"
#include "display/channels/points/box_table.h"
#include "display/channels/points/cell_grid.h"
#include "display/channels/points/node_table.h"
#include "display/channels/points/spatial_bins.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/attribute_tables.h"

namespace zor::channels {

ChannelClass<ArcChannelRecord>& arc_class() {
  static ChannelClass<ArcChannelRecord> channels("ACT channel %1% not valid");
  return channels;
}

// Gives the arc itself both when the channel has no AMT file and when that file has no entry for
// it, so callers need no test for 0.
std::int32_t merged_arc(const ArcChannelRecord& record, std::int32_t arc) {
  if (record.merges == 0) return arc;
  const auto last = AMTGAL(record.merges, arc);
  return last == 0 ? arc : last;
}

namespace {

using namespace channel_status;

constexpr std::int32_t replaced_skipped = 1;  ///< the mode of `ACTNXT` that skips replaced arcs

/// The first four items of every AAT, which a read sets from the arc itself.
constexpr std::array<ItemDescriptor, 4> topology_items{{
    {1, 4, ItemType::binary, 0},
    {5, 4, ItemType::binary, 0},
    {9, 4, ItemType::binary, 0},
    {13, 4, ItemType::binary, 0},
}};

std::int32_t length_of(const Arc& arc) {
  return 6 + 4 * static_cast<std::int32_t>(arc.points.size());
}

/// Reads the state and the arc record of an arc, without the cache.
ArcRead read_arc(ArcChannelRecord& record, std::int32_t number) {
  ArcRead read{.number = number};
  const auto* state = record.state_of(number);
  if (state == nullptr || !record.arcs.file ||
      ARCRDR(*record.arcs.file, number, read.arc) != FeatureRead::ok) {
    read.status = failed;
    return read;
  }
  read.length = length_of(read.arc);
  // The symbol comes from the arc's state, not from the arc file. A replaced arc leaves here with
  // a negative state but status 0; the callers turn that into `inactive` or a negated number.
  read.symbol = state->symbol;
  read.state = read_state(*state);
  return read;
}

/// The alias tables that a negative symbol option names: a magnitude up to 10000 is the arcs'
/// table alone, a larger one the arcs' table times 10000 plus the nodes'.
struct SymbolSource {
  std::int32_t symbol = 1;  ///< of every arc and node without a table
  std::int32_t arc_aliases = 0;
  std::int32_t node_aliases = 0;
};

SymbolSource symbol_source(std::int32_t option) {
  // Option 12 is symbol 12 with no tables; -250 is arc table 250; -30005 divides into arc table 3
  // and node table 5.
  if (option >= 1) return {option};
  if (option == 0) return {};
  // Widened first, because the lowest 32-bit value has no positive counterpart in 32 bits.
  const auto magnitude = -static_cast<std::int64_t>(option);
  if (magnitude <= 10000) return {1, static_cast<std::int32_t>(magnitude)};
  return {1, static_cast<std::int32_t>(magnitude / 10000),
          static_cast<std::int32_t>(magnitude % 10000)};
}

std::int32_t arc_symbol(const SymbolSource& source, std::int32_t number) {
  // `option_symbol` takes a table as a negative option, so the table number is negated back; an
  // arc with no entry gets symbol 1.
  return option_symbol(source.arc_aliases == 0 ? source.symbol : -source.arc_aliases, number);
}

/// The one pass over the arc file that fills the channel: each arc's state, its box in the box
/// table and its ends in the node table. False, with NONFTL, at a damaged record.
bool BCTBD1(ArcChannelRecord& record, const SymbolSource& symbols, std::string_view cover) {
  const ProgressText waiting;
  std::int32_t number = 0;
  Arc arc;
  FeatureRead outcome = FeatureRead::ok;
  // The count is a hint for reserving memory, with a negative answer taken as 0; the loop runs
  // until `ARCRD` stops giving records.
  const auto expected = static_cast<std::size_t>(std::max(ARCREC(*record.arcs.file), 0));
  record.states.reserve(expected);
  record.boxes.reserve(expected);
  while ((outcome = ARCRD(*record.arcs.file, number, arc)) == FeatureRead::ok) {
    if (!finite_points(arc.points)) {
      outcome = FeatureRead::failed;
      break;
    }
    if (static_cast<std::size_t>(number) > record.states.size()) record.states.resize(number);
    record.states[number - 1] = ArcState{1, 0, arc_symbol(symbols, number)};
    const auto box = BOXFD2(arc.points);
    BCTADD(record.boxes, box, number);
    record.extent.add(box);
    record.highest_id = std::max(record.highest_id, arc.user_id);
    record.highest_node = std::max({record.highest_node, arc.from_node, arc.to_node});
    // Ends are stored when the creation option keeps nodes; an arc without points has no first or
    // last point to take.
    if (record.nodes && !arc.points.empty()) {
      NCTPUT(*record.nodes, arc.points.front(), arc.from_node, arc.points.back(), arc.to_node,
             number);
    }
    ++record.arc_count;
  }
  if (outcome != FeatureRead::end) {
    NONFTL("Cannot read the %1% file for %2%", "ARC", cover);
    return false;
  }
  // Taken once the pass is complete: the highest arc number in the file, while `arc_count` is the
  // number of records read.
  record.main_count = record.highest();
  return true;
}

/// Whether creation with `option` keeps the arcs' nodes.
bool keeps_nodes(std::int32_t option) { return option >= 2 && option <= 4; }

/// Whether creation with `option` opens the AAT (and checks it against the arcs).
bool opens_attributes(std::int32_t option) { return option == 1 || option == 3 || option == 4; }

/// Whether creation with `option` indexes the AAT by its "#" item.
bool indexes_attributes(std::int32_t option) { return option == 1 || option == 3; }

/// Opens the AAT when there is one. False, with NONFTL, when there is one that cannot be read.
[[nodiscard]] bool open_attributes(ArcChannelRecord& record, std::int32_t option) {
  auto table = DABOAT(record.coverage, FeatureClass::arc);
  if (!table) return !is_damaged_attribute_table(record.coverage, FeatureClass::arc);
  record.main_attributes = zor::record_count(*table);
  record.record_length = zor::record_length(*table);
  const auto base = EFILE(record.coverage);
  const auto number_item = FATITM(base, IdentifierItem::internal_number);
  record.number_word = word_of(DABITM(*table, number_item));
  record.id_word = word_of(DABITM(*table, FATITM(base, IdentifierItem::user_id)));
  record.object_id = DABITM(*table, "OBJECT__ID");
  record.table.hold(std::move(table));
  if (indexes_attributes(option)) {
    record.table.index_by(DABCOV(DABZOR(record.coverage), FeatureClass::arc), number_item);
  }
  return true;
}

double fuzzy_tolerance(std::string_view cover) {
  const auto tolerances = TOLGET(cover);
  if (!tolerances) return 0;
  // A tolerance that is missing, zero, negative or not a number comes out as 0.
  const auto value = (*tolerances)[ToleranceCode::fuzzy].value;
  return value > 0 ? value : 0;
}

/// The coverage's AMT alias file, found or made.
std::int32_t merge_file(std::string_view cover) {
  auto found = AMTOPN(cover);
  // A file is made when none is found; any other failure is kept. The result 0 then stands for no
  // merges, and the code that uses `merges` tests for it.
  if (found.status == no_channel) found = AMTCRE(cover);
  return found.status == ok ? found.channel : 0;
}

/// The coverage's SMT alias file, found or made. FATAL "Cannot open/create SMT" when neither.
std::int32_t replacement_file(const std::string& cover) {
  auto found = SMTOPN(cover);
  if (found.status == no_channel) found = SMTCRE(cover);
  if (found.status != ok) FATAL("Cannot open/create SMT");
  return found.channel;
}

/// Writes the channel's record into the coverage's file of channel states.
void OOPACT(const ArcChannelRecord& record) {
  auto state = feature_state(record, StateKind::arc);
  if (record.replacements != 0) {
    state.names[name_slot(NameSlot::f)] = SMTOOP(record.replacements).file;
  }
  if (record.merges != 0) state.names[name_slot(NameSlot::h)] = AMTOOP(record.merges).file;
  if (record.node_directory) {
    state.word(2) = record.node_directory->count();
    state.word(10) = record.node_directory->count();
    state.word(13) = record.node_directory->record_length();
    state.word(14) = record.node_directory->record_length();
  }
  state.word(3) = record.main_count;
  state.word(4) = record.arc_count;
  write_channel_state(state);
}

/// Sets the first four items of AAT record `into` from arc `number`, when it can be read.
void set_topology(ArcChannelRecord& record, std::int32_t number, std::span<char> into) {
  // Read through `read_arc`, so the channel's cached arc is left alone. When the arc cannot be
  // read, the record keeps the values it came with.
  const auto arc = read_arc(record, number);
  if (arc.status != ok) return;
  const std::array<std::int32_t, 4> words{arc.arc.from_node, arc.arc.to_node, arc.arc.left_polygon,
                                          arc.arc.right_polygon};
  // The order of `words` must match `topology_items`: from node at position 1, to node at 5, left
  // polygon at 9, right polygon at 13. A 32-bit integer is exact in the `double` that is passed
  // on.
  for (std::size_t i = 0; i < words.size(); ++i) {
    static_cast<void>(DABENC(into, topology_items[i], static_cast<double>(words[i])));
  }
}

// Compile-time description of arcs for the shared channel templates; `features` names the member
// holding the arc file.
struct ArcFiles {
  using Record = ArcChannelRecord;
  static constexpr auto features = &Record::arcs;
  static constexpr FeatureClass table_class = FeatureClass::arc;
  static constexpr std::string_view file_kind = "ARC";
  static ChannelClass<Record>& channels() { return arc_class(); }
  static bool exists(const Record& record) { return ARCEXI(record.coverage); }
  static auto open(const Record& record) { return ARCOPN(record.coverage); }
  static void write_state(const Record& record) { OOPACT(record); }
  static constexpr DrawClass drawing = DrawClass::arcs;
  static constexpr auto read_feature = ACTGTR;
  static constexpr auto read_attributes = ACTAGE;
};

/// Reads the arcs and their tables into a new channel on `record.coverage`. False, with NONFTL,
/// at a damaged arc or boundary file or an AAT of another number of records.
bool fill_arcs(ArcChannelRecord& record, std::int32_t option, std::int32_t symbol,
               std::string_view cover) {
  const auto& path = record.coverage;
  record.boxes = BCTCRE(path);
  const auto symbols = symbol_source(symbol);
  // The node table must exist before the pass over the arcs, which puts the arc ends into it.
  if (keeps_nodes(option)) {
    record.nodes = NCTCRE(path);
    if (!record.nodes) return false;
  }
  record.node_alias_list = symbols.node_aliases;
  record.double_precision = CTYPE(path) == Precision::double_;
  if (record.arcs.file && !BCTBD1(record, symbols, cover)) return false;
  // The directory needs both the node table and the arcs. When none can be read, creation stops if
  // the node attribute table is damaged and otherwise goes on without one.
  if (record.nodes && record.arcs.file) {
    record.node_directory = NodeDirectory::read(path, symbols.node_aliases);
    if (!record.node_directory && is_damaged_attribute_table(path, FeatureClass::node)) {
      return false;
    }
  }
  if (opens_attributes(option) && record.arcs.file && !open_attributes(record, option)) {
    return false;
  }
  if (record.table.open() && record.main_attributes != record.highest()) {
    NONFTL(
        "ARC file for %1% is corrupt./&The number of records between the ARC and AAT do not "
        "agree.",
        cover);
    return false;
  }
  // The alias files come last: each failing return above happens before they are opened, so a
  // refused channel leaves none of them held.
  record.tolerance = fuzzy_tolerance(path);
  record.merges = merge_file(path);
  record.replacements = replacement_file(path);
  return true;
}

}  // namespace

ChannelAnswer ACTCRE(std::string_view cover, std::int32_t option, std::int32_t symbol) {
  return create_feature_channel<ArcFiles>(
      cover, [&](ArcChannelRecord& record) { return fill_arcs(record, option, symbol, cover); });
}

ChannelAnswer ACTOPN(std::string_view cover) {
  const auto answer = open_feature_channel<ArcFiles>(cover, [&](ArcChannelRecord& record) {
    // The node table and the SMT file must come back, while the answer of `AMTOPN` is dropped, so
    // a failure there does not fail the opening.
    if (record.node_directory && !record.node_directory->table().resume(
                                     [&] { return DABOAT(record.coverage, FeatureClass::node); })) {
      NONFTL("Cannot re-open the %1% file for %2%", "NAT", cover);
      return false;
    }
    if (record.merges != 0) static_cast<void>(AMTOPN(record.coverage));
    if (record.replacements != 0 && SMTOPN(record.coverage).status != ok) {
      NONFTL("Cannot re-open the SMT file");
      return false;
    }
    return true;
  });
  // Every opening looks the items up again: the table may have lost one since the last.
  if (answer.status == ok) {
    auto& record = arc_class().select(answer.channel);
    check_items(record.symbols, attribute_table(record.table, record.extra), cover);
  }
  return answer;
}

void ACTCLS(std::int32_t channel) {
  // Alias files are channels of their own and are closed through their own routines when held; the
  // node symbols are reset so that they do not outlive the closing.
  close_feature_channel<ArcFiles>(channel, [](ArcChannelRecord& record) {
    if (record.node_directory) record.node_directory->table().suspend();
    if (record.merges != 0) AMTCLS(record.merges);
    if (record.replacements != 0) SMTCLS(record.replacements);
    record.node_symbols = {};
    return true;
  });
}

ArcRead ACTGTR(std::int32_t channel, std::int32_t number) {
  auto& record = arc_class().select(channel);
  // Asking for the same arc again is answered from the record's one-arc copy, status included;
  // number 0 is excluded and goes to `read_arc`.
  if (number == record.cached_number && number != 0) return record.cached;
  auto read = read_arc(record, number);
  if (read.status != ok) return read;
  // Set before caching, so a repeated read of a replaced arc gives status 1 again; failed reads
  // return earlier and leave the cache as it was.
  if (read.state < 0) read.status = inactive;
  record.cached_number = number;
  record.cached = read;
  return read;
}

ArcAttributes ACTAGE(std::int32_t channel, std::int32_t number, std::span<char> into) {
  return read_class_attributes<ArcFiles, ArcAttributes>(channel, number, into, set_topology);
}

void ACTPNT(std::int32_t channel, double x, double y, double tolerance) {
  auto& record = arc_class().select(channel);
  auto& search = record.search;
  // For the point 100, 50 with tolerance 2, the box is 98 to 102 by 48 to 52 and the squared
  // tolerance is 4.
  search.box = {x - tolerance, y - tolerance, x + tolerance, y + tolerance};
  search.point = {x, y};
  search.point_search = true;
  search.squared_tolerance = tolerance * tolerance;
  search.all_arcs = BCTCBX(record.boxes, search.box);
  // Clears the bitmap of an earlier search, which `next_candidate` would otherwise prefer over
  // this one.
  search.candidates = Owned<Bitmap>();
  if (has_bins(record.coverage, "", BinKind::arcs)) {
    auto binned = BINSL22(record.coverage, "", BinKind::arcs, search.box);
    // The box table's own hits are added to the bins' bitmap, so the candidates are the union of
    // both, and an arc found by both is offered once.
    BCTBOX(record.boxes, search.box, BoxSearch::scan);
    while (const auto arc = BCTNXT(record.boxes)) {
      static_cast<void>(BITSET(*binned.selected, *arc, true));
    }
    search.candidates = std::move(binned.selected);
  } else if (!search.all_arcs) {
    BCTBOX(record.boxes, search.box, BoxSearch::scan);
  }
  search.cursor = 1;
}

namespace {

/// The next arc number the search offers, past the last it gave; nothing at its end.
std::optional<std::int32_t> next_candidate(ArcChannelRecord& record) {
  auto& search = record.search;
  std::int32_t candidate = 0;
  // Three sources in order of preference: the bitmap, plain counting when `all_arcs` is set, and
  // the box table scan begun by `ACTPNT`.
  if (search.candidates) {
    candidate = BITNXT(*search.candidates, search.cursor);
    if (candidate == 0) return std::nullopt;
  } else if (search.all_arcs) {
    candidate = search.cursor;
  } else if (const auto next = BCTNXT(record.boxes)) {
    candidate = *next;
  } else {
    return std::nullopt;
  }
  // Ends the count: with a highest arc of 3, cursor 4 gives nothing. The cursor then moves past
  // the raw candidate, before `ACTNXT` maps it through merges, so the walk still goes forward when
  // an arc was merged into a lower number.
  if (candidate > record.highest()) return std::nullopt;
  search.cursor = candidate + 1;
  return candidate;
}

/// Whether the points of an arc meet the search's box and point.
bool meets_search(const ArcSearch& search, std::span<const Point> points) {
  // The box is tested against the arc actually read, which matters because a merged arc may lie
  // elsewhere than the candidate that led to it. The point test follows for point searches.
  if (!search.all_arcs && BOXCMP(search.box, BOXFD2(points)) == BoxRelation::apart) return false;
  return !search.point_search || QPLINE(points, search.point, search.squared_tolerance);
}

}  // namespace

ArcRead ACTNXT(std::int32_t channel, std::int32_t mode) {
  auto& record = arc_class().select(channel);
  const auto& search = record.search;
  while (auto candidate = next_candidate(record)) {
    // A merged arc is found as the arc it was merged into.
    if (!search.all_arcs) candidate = merged_arc(record, *candidate);
    const auto* state = record.state_of(*candidate);
    // Mode 1 passes over marked arcs; other modes return them with a negated number, so replaced
    // arc 8 comes back as -8.
    if (state == nullptr || (mode == replaced_skipped && state->mark > 0)) continue;
    auto read = read_arc(record, *candidate);
    // An arc that cannot be read ends the call with its failed status instead of being skipped.
    if (read.status != ok) return read;
    if (!meets_search(search, read.arc.points)) continue;
    if (state->mark >= 1) read.number = -*candidate;
    return read;
  }
  return {.status = failed};
}

void ACTCOD(std::int32_t channel, std::span<char> into) {
  const auto& record = arc_class().select(channel);
  // Puts 0 into the record's OBJECT__ID; a table without that item leaves the record as it was.
  if (record.object_id) static_cast<void>(DABENC(into, *record.object_id, 0.0));
}

void set_arc_edit_stamp(std::int32_t channel, std::int32_t stamp) {
  arc_class().select(channel).state_value = stamp;
}

ArcRead ACTGTN(std::int32_t channel, std::int32_t number) {
  auto& record = arc_class().select(channel);
  // Bypasses `ACTGTR`, so the cache keeps the node numbers as stored in the file and is not
  // overwritten with resolved ones.
  auto read = read_arc(record, number);
  if (read.status != ok) return read;
  if (read.state < 0) {
    read.status = inactive;
    return read;
  }
  if (record.node_directory) {
    auto& arc = read.arc;
    if (arc.from_node > 0) arc.from_node = record.node_directory->resolve(arc.from_node);
    if (arc.to_node >= 1) arc.to_node = record.node_directory->resolve(arc.to_node);
  }
  return read;
}

std::int32_t ACTSSL(std::int32_t channel, std::string_view symbol, std::string_view text) {
  return choose_symbols(arc_class(), channel, symbol, text);
}

void ACTPSL(std::int32_t channel, std::int32_t number, std::string_view row) {
  put_class_symbols(arc_class(), DrawClass::arcs, channel, number, row);
}

FeatureSymbol ACTGSL(std::int32_t channel, std::int32_t number, std::int32_t default_symbol) {
  return class_symbols(arc_class(), DrawClass::arcs, ACTAGE, channel, number, default_symbol);
}

Box ACTBND(std::int32_t channel) { return arc_class().select(channel).extent; }

std::int32_t VALACT(std::int32_t channel, std::int32_t item) {
  auto& channels = arc_class();
  if (const auto answer = drawing_class_item(channels, DrawClass::arcs, channel, item)) {
    return *answer;
  }
  const auto& record = channels.select(channel);
  switch (item) {
    case 1: return record.arc_count;
    case 2: return record.main_count;
    case 3: return record.highest();
    case 4: return record.highest_node;
    case 20: return record.node_directory ? record.node_directory->table().number : 0;
    case 21: return record.node_directory ? record.node_directory->record_length() : 0;
    case 22:
    case 23:
    case 24: return record.node_directory ? record.node_directory->count() : 0;
    case 26: return record.node_directory ? record.node_directory->highest_id() : 0;
    case 6: return record.table.number;
    case 7: return record.main_attributes;
    case 8: return record.record_length;
    case 9: return record.main_attributes;
    case 10: return record.highest_id;
    case 11: return record.number_word;
    case 12: return record.id_word;
    // A suspended arc file counts as present too, so this tells arcs from no arcs, not open from
    // closed.
    case 13: return record.arcs.file || record.arcs.suspended ? 1 : 0;
    case 16: return record.extra.number;
    case 25: return record.search.all_arcs ? 1 : 0;
    case 41:
    case 64: return file_size_item(record.arcs);
    case 30: return (*record.arcs.file).number;
    case 32: return record.replacements;
    case 40: return record.double_precision ? 1 : 0;
    case 70: return record.state_value;
    default: return 0;
  }
}

ReselectionOutcome ACTRES(std::int32_t channel, SelectionMode mode, std::string_view expression,
                          std::int32_t count, Bitmap selection) {
  const auto& record = arc_class().select(channel);
  // Starts a fresh selection from an empty bitmap before the shared reselection runs.
  if (mode == SelectionMode::fresh) static_cast<void>(BITCLR(selection));
  return reselect_features<ArcFiles>(
      {.table_records = std::max(record.main_attributes, record.main_count),
       .not_logical = "EXPRESSION NOT OF TYPE LOGICAL (ACTRES)",
       .chosen =
           [channel](std::int32_t n, Bitmap chosen) {
             // Choosing needs mark 0 as well as the bit, so replaced arcs drop out. The channel is
             // selected anew on each call, and no reference into its states is kept between calls.
             auto* state = arc_class().select(channel).state_of(n);
             return state != nullptr && state->mark == 0 && BITGET(chosen, n);
           }},
      channel, mode, expression, count, selection);
}

std::int32_t ACTGAL(std::int32_t channel, std::int32_t arc) {
  return merged_arc(arc_class().select(channel), arc);
}

FeatureHistory ACTHIS(std::int32_t channel, std::int32_t number) {
  return class_history(arc_class(), channel, number);
}

ArcHistory ACTHSN(std::int32_t channel, std::int32_t number) {
  auto& record = arc_class().select(channel);
  const auto* state = record.state_of(number);
  if (state == nullptr) return {unreadable_history};
  // The arc itself is read for its nodes, so an arc whose record is unreadable has no history here
  // even though its state is known.
  const auto read = read_arc(record, number);
  if (read.status != ok) return {unreadable_history};
  const auto resolved = [&](std::int32_t node) {
    // Node numbers of 0 or below, and all numbers when there is no directory, pass through
    // unchanged.
    return record.node_directory && node > 0 ? record.node_directory->resolve(node) : node;
  };
  return {history_of(number, state->state, state->mark, state->symbol),
          resolved(read.arc.from_node), resolved(read.arc.to_node)};
}

std::int32_t ACTFCH(std::string_view cover) { return edit_stamp_on(arc_class(), cover); }

std::int32_t ACTMGR(std::int32_t channel, ManagerOp op) { return arc_class().manage(channel, op); }

}  // namespace zor::channels
