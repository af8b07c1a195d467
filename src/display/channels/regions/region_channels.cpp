/*
 * Creates, suspends, resumes and answers questions about region channels, which live as records in
 * one shared channel class. RGTCRE takes a slot, then loads the cross-reference, the attribute
 * table and the outlines in that order, reads one region per attribute record, and last attaches
 * the alias, polygon, arc and label channels. A load that reports failure gives the slot back
 * through RGTMGR before RGTCRE answers. Suspending closes the files but leaves marks in the
 * record, such as a negated count, and resume_region reads those marks to know what to open again.
 * RGTOPN then takes the polygon and arc stamps afresh.
 */
#include "display/channels/regions/region_channels.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "display/channels/aliases/alias_files.h"
#include "display/channels/aliases/alias_tables.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/manager/channel_states.h"
#include "display/channels/manager/editing_hooks.h"
#include "display/channels/manager/feature_channels.h"
#include "display/channels/manager/progress_text.h"
#include "display/channels/manager/subclass_channels.h"
#include "display/channels/manager/table_unit.h"
#include "display/channels/manager/work_directory.h"
#include "display/channels/polygons/polygon_channels.h"
#include "display/channels/regions/region_rebuild.h"
#include "display/channels/regions/region_record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/bytes.h"
#include "support/text.h"

namespace zor::channels {

// The static is built at the first call and is the same object afterwards, so the functions here
// share one set of slots and one selected channel.
ChannelClass<RegionChannelRecord>& region_class() {
  static ChannelClass<RegionChannelRecord> channels("RGT channel %1% not valid");
  return channels;
}

namespace {

using namespace channel_status;

// An entry is two 32-bit integers, the region and then the polygon, so the file length must be a
// multiple of this.
constexpr std::size_t member_bytes = 8;

/// Whether the coverage's polygons are usable for regions: it has a polygon file, and a polygon
/// channel, when one opens, is in step with its arcs and labels.
[[nodiscard]] bool polygon_topology_of(std::string_view cover) {
  // The file's presence is only the first answer. It stands when there is no polygon channel; a
  // channel that opens makes it true, and one that is there but does not open makes it false.
  bool topology = PALEXI(cover);
  const auto opened = PFTOPD(cover);
  if (opened.status == ok) {
    // The channel was opened only to learn its status, so this opening is paired with a closing at
    // once.
    PFTCLD(opened.channel);
    topology = true;
  } else if (opened.status != no_channel) {
    topology = false;
  }
  return topology;
}

/// Members that an import found before polygon topology: the file of path code 96, each polygon
/// negated so that it reads as a label. None, with NONFTL naming the file, when it ends inside an
/// entry or cannot be read: a cut file is damage, not a shorter list.
[[nodiscard]] std::optional<std::vector<RegionMember>> found_members(const std::string& path,
                                                                     std::string_view subclass) {
  std::vector<RegionMember> members;
  const auto name = FNAME(path, subclass, PathCode::region_members_found);
  if (name.empty()) return members;
  std::ifstream in(name, std::ios::binary);
  if (!in) return members;
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // A length of 20 bytes leaves 4 over, which means an entry was cut, while 24 bytes give three
  // entries. An empty file passes and gives an empty list.
  if (in.bad() || bytes.size() % member_bytes != 0) {
    NONFTL("%1% of coverage %2% cannot be read.", EFILE(name), EFILE(path));
    return std::nullopt;
  }
  ByteReader reader(bytes, std::endian::big);
  for (std::size_t n = 0; n < bytes.size() / member_bytes; ++n) {
    const auto region = reader.read<std::int32_t>();
    const auto polygon = reader.read<std::int32_t>();
    // An entry of region 3 and polygon 12 is kept as {3, -12}.
    members.push_back({region, -polygon});
  }
  return members;
}

/// What taking up the subclass's cross-reference came to.
enum class MembersTaken { ok, corrupt, unreadable };

/// The members found by an import, when the subclass has no cross-reference entries of its own.
[[nodiscard]] MembersTaken take_found_members(RegionChannelRecord& record) {
  auto found = found_members(record.coverage, record.subclass);
  if (!found) return MembersTaken::unreadable;
  record.extra_members = std::move(*found);
  return MembersTaken::ok;
}

/// Takes up the subclass's cross-reference. Corrupt when, with polygon topology, an entry names a
/// region or a polygon below 1; unreadable, with NONFTL, when it is there but cannot be opened.
[[nodiscard]] MembersTaken take_members(RegionChannelRecord& record, bool topology,
                                        std::string_view cover) {
  record.members = RXPOPN(record.coverage, record.subclass);
  // A failed opening alone does not tell a missing cross-reference from a damaged one. Only the
  // existence test separates them, and a missing one is normal.
  if (!record.members && RXPEXI(record.coverage, record.subclass)) {
    NONFTL("Cannot open the RXP file for REGION.%1% of %2%", record.subclass, cover);
    return MembersTaken::unreadable;
  }
  if (!record.members) {
    record.member_count = 0;
    // With topology the missing cross-reference simply means no members. Without it, an import may
    // have left its findings in the separate file.
    return topology ? MembersTaken::ok : take_found_members(record);
  }
  record.member_count = RXPREC(*record.members);
  if (!topology) {
    // Entries are not checked without topology, since members may then be negative labels, which
    // the test for polygons below 1 would turn down. An empty cross-reference counts here like a
    // missing one.
    return record.member_count == 0 ? take_found_members(record) : MembersTaken::ok;
  }
  RegionMember entry;
  // The walks over a region's members take its entries to stand together, in region order.
  std::int32_t previous = 1;
  // Starting at 1 makes the order test also refuse a first region below 1. For regions 1, 1, 3, 2
  // the first three entries pass, and the fourth fails because 2 is less than 3. The previous
  // region moves on only after an entry has passed.
  for (std::int32_t n = 1; n <= record.member_count; ++n, previous = entry.region) {
    // The read must stay first in this condition, because the two comparisons look at the entry it
    // fills.
    if (RXPRD(*record.members, n, entry) != FeatureRead::ok || entry.region < previous ||
        entry.polygon < 1) {
      static_cast<void>(record.members.close());
      return MembersTaken::corrupt;
    }
  }
  return MembersTaken::ok;
}

// Positions are looked up once and kept as optional values, so a table without an item leaves an
// empty one. RGTCRE later insists on the number and id items but not on OBJECT__ID.
void find_identifier_items(RegionChannelRecord& record, TableHandle table) {
  record.record_length = zor::record_length(table);
  record.number_item = DABITM(table, FATITM(record.subclass, IdentifierItem::internal_number));
  record.id_item = DABITM(table, FATITM(record.subclass, IdentifierItem::user_id));
  record.object_id = DABITM(table, "OBJECT__ID");
}

/// The subclass's region attribute table, indexed by its "#" item, or else, when it has none, an
/// extra one with the standard region items. False, the damage told, when the table is there but
/// cannot be opened.
[[nodiscard]] bool open_attributes(RegionChannelRecord& record, std::string_view cover) {
  if (auto table = DABOAT(record.coverage, FeatureClass::region, record.subclass)) {
    record.main_count = zor::record_count(*table);
    // The count and the item positions are taken while the local handle still owns the table; the
    // hold below moves it away.
    find_identifier_items(record, *table);
    record.table.hold(std::move(table));
    record.table.index_by(DABCOV(DABZOR(record.coverage), FeatureClass::region, record.subclass),
                          FATITM(record.subclass, IdentifierItem::internal_number));
    return true;
  }
  // Reached when no table opened. Damage has to be ruled out first, or a subclass with an
  // unreadable table would be given an empty extra one as if it had never had attributes.
  if (is_damaged_attribute_table(record.coverage, FeatureClass::region, record.subclass)) {
    return false;
  }
  // With no main records, RGTCRE accepts the subclass only if its outline count is 0 as well.
  record.main_count = 0;
  record.extra.name = temporary_table_name();
  auto extra = DABDEF(record.extra.name);
  if (!extra) {
    // The code below dereferences the table without another test, so it depends on FATAL not
    // returning.
    FATAL("Cannot create extra PAT file for  region.%1% of %2%", record.subclass, cover);
  }
  for (const auto& item : standard_items(record.coverage, FeatureClass::region, record.subclass)) {
    if (DABADI(*extra, item) != AddItemStatus::ok) {
      FATAL("Cannot add items to extra PAT file for region.%1% of %2%", record.subclass, cover);
    }
  }
  // The items are looked up only after they have been added; earlier the new table would not have
  // had them.
  find_identifier_items(record, *extra);
  record.extra.hold(std::move(extra));
  return true;
}

/// Opens the subclass's outlines, when it has them. False, with NONFTL, when they are there but
/// cannot be opened: a damaged file is not one that is missing.
[[nodiscard]] bool take_outlines(RegionChannelRecord& record, std::string_view cover) {
  record.outlines = PALOPN3(record.coverage, record.subclass);
  if (!record.outlines && PALEXI3(record.coverage, record.subclass)) {
    NONFTL("Cannot open the PAL file for REGION.%1% of %2%", record.subclass, cover);
    return false;
  }
  // A subclass without an outline file counts as 0 outlines, the number RGTCRE compares with the
  // attribute records.
  record.outline_count = record.outlines ? PALREC(*record.outlines) : 0;
  return true;
}

/// One region for every attribute record, with its outline's box when the channel keeps boxes.
/// False when a record cannot be read: a damaged table is no channel of the regions before it.
bool read_regions(RegionChannelRecord& record, std::int32_t symbol) {
  // Without a main table there are no stored regions to list, which is success and not a failed
  // read.
  if (!record.table.open()) return true;
  const ProgressText waiting;
  // The buffer holds at least one character, even when the record length is 0.
  std::string row(static_cast<std::size_t>(std::max(record.record_length, 1)), ' ');
  Polygon outline;
  ReadStatus read = ReadStatus::ok;
  // The record number is also the region number and the outline number, so reading in order from 1
  // keeps the three in line. The loop stops at the first read that is not ok, and the return below
  // tells the end of the table from a failure.
  for (std::int32_t r = 1; (read = DABGET(*record.table.table, r, row)) == ReadStatus::ok; ++r) {
    // The four words have the layout RGTPUT gives an appended region: stamp, 0, carried word, 0. A
    // region read from the table starts with stamp 1 and carries its symbol.
    record.regions.push_back({1, 0, option_symbol(symbol, r), 0});
    ++record.live_count;
    if (record.id_item) {
      record.highest_id = std::max(record.highest_id,
                                   static_cast<std::int32_t>(DABDEC(row, *record.id_item).number));
    }
    // Boxes need both the box table and the outlines, so RGTCRE must set up both before it calls
    // this. A region whose outline does not read stays in the list without a box.
    if (record.boxes && record.outlines &&
        PALRDR(*record.outlines, r, outline) == FeatureRead::ok) {
      BCTADD(*record.boxes, outline.box, r);
    }
  }
  return read != ReadStatus::failed;
}

// Shared by the PMT and SMT, at creation and on resuming. The caller passes the result of its
// opening attempt, and `create` runs only if that attempt failed.
[[nodiscard]] std::int32_t alias_file(ChannelAnswer opened,
                                      ChannelAnswer (*create)(std::string_view),
                                      std::string_view cover, std::string_view failure) {
  if (opened.status != ok) opened = create(cover);
  if (opened.status != ok) FATAL(failure);
  return opened.channel;
}

/// The polygon channel, or the fallback one opened without the step check.
void take_polygons(RegionChannelRecord& record, std::string_view cover) {
  auto polygons = PFTOPD(cover);
  // A refused channel is not replaced by a new one; it goes on to the fallback below. Other
  // failures lead to one attempt at creating the channel.
  if (polygons.status != ok && polygons.status != polygon_status::refused) {
    polygons = PFTCRE(cover, false, 1);
  }
  if (polygons.status == ok) {
    record.polygon_channel = polygons.channel;
    return;
  }
  // Users of this field test for a number above 0, so -1 makes them pass over the polygon channel.
  record.polygon_channel = -1;
  record.polygon_topology = false;
  // Suspending turns fallback channel 3 into -3, so this test opens it again after a suspension
  // but leaves one that is still open alone.
  if (record.fallback_polygons < 1) {
    const auto fallback = PFTOPN(cover, StepCheck::accept);
    record.fallback_polygons = fallback.status == ok ? fallback.channel : -1;
  }
}

void take_arcs_and_labels(RegionChannelRecord& record, std::string_view cover) {
  auto arcs = ACTOPN(cover);
  if (arcs.status != ok) arcs = ACTCRE(cover, 3, 1);
  if (arcs.status != ok) FATAL("Cannot create ACT file");
  record.arc_channel = arcs.channel;
  auto labels = LCTOPD(cover);
  if (labels.status != ok) labels = LCTCRE(cover, 1, 1);
  if (labels.status != ok) FATAL("Cannot create LCT file");
  record.label_channel = labels.channel;
}

void suspend_region(RegionChannelRecord& record) {
  record.table.suspend();
  record.extra.suspend();
  if (record.members) {
    static_cast<void>(record.members.close());
    // The negative count marks a cross-reference that was open: 12 entries become -12, and
    // resume_region opens the file and restores 12. Code that reads the count directly must expect
    // the sign while the channel is suspended.
    record.member_count = -record.member_count;
  }
  if (record.outlines) {
    static_cast<void>(record.outlines.close());
    // The outlines use a flag of their own as the mark, and their count keeps its value.
    record.outlines_suspended = true;
  }
  if (record.polygon_channel > 0) PFTCLD(record.polygon_channel);
  if (record.fallback_polygons > 0) {
    PFTCLS(record.fallback_polygons);
    record.fallback_polygons = -record.fallback_polygons;
  }
  if (record.arc_channel > 0) ACTCLS(record.arc_channel);
  if (record.label_channel > 0) LCTCLS(record.label_channel);
  if (record.pmt > 0) PMTCLS(record.pmt);
  if (record.smt > 0) SMTCLS(record.smt);
  record.symbols = {};
  // No region is numbered -1, so the next symbol request cannot be answered from before the
  // suspension.
  record.cached_id = -1;
  record.selection = {};
}

/// Opens what a suspended channel closed; FATAL for a file that cannot be had again.
void resume_region(RegionChannelRecord& record, std::string_view cover) {
  const auto fail = [&](std::string_view form) { FATAL(form, record.subclass, cover); };
  if (!record.table.resume(
          [&] { return DABOAT(record.coverage, FeatureClass::region, record.subclass); })) {
    fail("Cannot re-open the RGN file for REGION.%1% of %2%");
  }
  // The extra table is found again by its kept name, and opened for update because appended
  // regions are written to it.
  if (!record.extra.resume([&] { return DABOPN(record.extra.name, TableAccess::update); })) {
    fail("Cannot re-open the extra RGN file for REGION.%1% of %2%");
  }
  if (record.member_count < 0) {
    record.members = RXPOPN(record.coverage, record.subclass);
    if (!record.members) fail("Cannot re-open the RXP file for REGION.%1% of %2%");
    record.member_count = -record.member_count;
  }
  if (record.outlines_suspended) {
    record.outlines = PALOPN3(record.coverage, record.subclass);
    if (!record.outlines) fail("Cannot re-open the PAL file for REGION.%1% of %2%");
    record.outlines_suspended = false;
  }
  record.pmt =
      alias_file(PMTOPN(record.coverage), PMTCRE, record.coverage, "Cannot create the PMT");
  record.smt =
      alias_file(SMTOPN(record.coverage), SMTCRE, record.coverage, "Cannot create the SMT");
  take_polygons(record, cover);
  // take_polygons clears the topology flag when it has no channel but does not set it on success,
  // so that is done here. take_stamps later replaces it with the polygon channel's own answer.
  if (record.polygon_channel > 0) record.polygon_topology = true;
  take_arcs_and_labels(record, cover);
  if (record.table.open() || record.extra.open()) record.selection = BITCRE();
  check_items(record.symbols, attribute_table(record.table, record.extra), cover);
}

/// What both paths of an opening end with: the stamps of the polygons and arcs as last read.
void take_stamps(RegionChannelRecord& record) {
  if (record.polygon_channel > 0) record.polygon_stamp = VALPFT(record.polygon_channel, 70);
  if (record.arc_channel > 0) record.arc_stamp = VALACT(record.arc_channel, 70);
  record.polygon_topology = record.polygon_channel > 0 && VALPFT(record.polygon_channel, 65) != 0;
}

}  // namespace

// Fills the state from the record and writes it out. Its word numbers are not the item numbers of
// VALRGT: word 11 holds the position of the id item here, while item 11 there answers that of the
// number item.
void OOPRGT(const RegionChannelRecord& record) {
  ChannelState state{.coverage = record.coverage, .kind = StateKind::region};
  state.subclass = record.subclass;
  state.names[name_slot(NameSlot::a)] = record.extra.name.name;
  state.word(1) = word_of(record.number_item);
  state.word(2) = record.member_total();
  state.word(3) = record.main_count;
  state.word(4) = record.region_count();
  state.word(5) = record.region_count();
  state.word(10) = record.member_total();
  state.word(11) = word_of(record.id_item);
  state.word(13) = record.highest_id;
  state.word(14) = record.live_count;
  write_channel_state(state);
}

ChannelAnswer RGTCRE(std::string_view cover, std::string_view subclass, std::int32_t option,
                     std::int32_t symbol, std::int32_t flag) {
  // Settled before a slot is taken, because it decides how strictly the cross-reference is read.
  const bool topology = polygon_topology_of(cover);
  auto& channels = region_class();
  const auto taken = take_subclass_slot(channels, cover, subclass, "RGT");
  if (taken.record == nullptr) return {taken.channel, failed};
  const auto number = taken.channel;
  // The manager works on slots and callers hold channel numbers, so both are kept: the slot for
  // resets, the number for the answer.
  const auto slot = slot_of(number, Numbering::based);
  auto& record = *taken.record;
  const auto& path = record.coverage;
  const auto members = take_members(record, topology, cover);
  if (members == MembersTaken::corrupt) {
    INFORM("The RXP file is corrupt for region.%1% of %2%", record.subclass, record.coverage);
    // From here on, a return with a failure status is preceded by this reset, so that no
    // half-loaded record keeps the slot. A new early return needs it too.
    RGTMGR(slot, ManagerOp::reset);
    return {number, region_status::corrupt_members};
  }
  if (members == MembersTaken::unreadable) {
    RGTMGR(slot, ManagerOp::reset);
    return {number, failed};
  }
  if (!open_attributes(record, cover)) {
    RGTMGR(slot, ManagerOp::reset);
    return {number, failed};
  }
  if (!record.id_item || !record.number_item) {
    FATAL("Region.%1% of %2% has a corrupted PAT", record.subclass, cover);
  }
  // The box table has to exist before read_regions runs, since that is where the boxes are added.
  if (option >= 1) record.boxes = BCTCRE(path);
  if (!take_outlines(record, cover)) {
    RGTMGR(slot, ManagerOp::reset);
    return {number, failed};
  }
  // Regions and outlines are matched by number alone, so 12 outlines against 11 records would
  // leave one without attributes.
  if (record.outline_count != record.main_count) {
    // Copied because the reset comes before the message, and the record may no longer hold the
    // name by then.
    const auto sub = record.subclass;
    RGTMGR(slot, ManagerOp::reset);
    ERROR("Number of features and attributes do not agree for region.%1% of %2%", sub, cover);
  }
  record.flag = flag == 1;
  // Set before take_polygons, which may still clear it when no polygon channel can be had.
  record.polygon_topology = topology;
  record.selection = BITCRE();
  if (!read_regions(record, symbol)) {
    NONFTL("Cannot read the %1% file for %2%", "RGN", cover);
    RGTMGR(slot, ManagerOp::reset);
    return {number, failed};
  }
  record.pmt = alias_file(PMTOPN(path), PMTCRE, path, "Cannot create the PMT");
  record.smt = alias_file(SMTOPN(path), SMTCRE, path, "Cannot create the SMT");
  take_polygons(record, cover);
  take_arcs_and_labels(record, cover);
  // The channel is marked open, with one opening counted, only after the loads above have
  // succeeded.
  record.open_word = OpenWord::open;
  record.open_count = 1;
  RGTUDN(number);
  OOPRGT(channels.select(number));
  return {number, ok};
}

ChannelAnswer RGTOPN(std::string_view cover, std::string_view subclass) {
  const auto answer =
      open_subclass_channel(region_class(), cover, subclass,
                            [&](RegionChannelRecord& record) { resume_region(record, cover); });
  // The stamps are taken at each successful opening, after the resuming callback has had its
  // chance to attach the polygon and arc channels they are read from.
  if (answer.status == ok) take_stamps(region_class().select(answer.channel));
  return answer;
}

void RGTCLS(std::int32_t channel) { close_channel(region_class(), channel, suspend_region); }

std::int32_t RGTSSL(std::int32_t channel, std::string_view subclass, std::string_view symbol,
                    std::string_view text) {
  auto& channels = region_class();
  // The given name is trimmed and put in upper case before comparing, so " ff01 " matches a
  // channel on FF01. This also selects the channel, which `current` below relies on.
  if (upper(trim(subclass)) != channels.select(channel).subclass) return bad_channel;
  auto& record = channels.current();
  const TableHandle table = attribute_table(record.table, record.extra);
  // Tested before anything in the record changes, so a refused selection leaves the earlier
  // symbols and the cache in place.
  if (selection_refused(table, symbol, text)) return -1;
  // The cached symbol was worked out from the former items and would be wrong under the new ones.
  record.cached_id = -1;
  return select_symbols(record.symbols, table, symbol, text, ItemWording::bare);
}

FeatureHistory RGTHIS(std::int32_t channel, std::int32_t number) {
  auto& record = region_class().select(channel);
  // The sign is dropped only for finding the words: -5 looks up region 5, while stamped_history
  // still receives -5.
  return stamped_history(record.words_of(number < 0 ? -number : number), number);
}

std::int32_t VALRGT(std::int32_t channel, std::int32_t item) {
  auto& channels = region_class();
  // Items that the drawing class answers are settled here, before the record is selected, and do
  // not reach the switch.
  if (const auto answer = drawing_class_item(channels, DrawClass::regions, channel, item)) {
    return *answer;
  }
  auto& record = channels.select(channel);
  switch (item) {
    case 1:
    case 3:
    case 7:
    case 9: return record.region_count();
    case 2: return record.main_count;
    case 6:
    case 30: return record.table.number;
    case 8: return record.record_length;
    case 10: return record.live_count;
    case 11: return word_of(record.number_item);
    case 12: return word_of(record.id_item);
    case 14:
    case 15: return record.member_total();
    case 16:
    case 31: return record.extra.number;
    case 26: return record.polygon_channel;
    case 27: return record.arc_channel;
    // Precision is asked of the arc channel; without one the answer is 0.
    case 40: return record.arc_channel > 0 ? VALACT(record.arc_channel, 40) : 0;
    case 65: return record.polygon_topology ? 1 : 0;
    case 66: return regions_in_step(record) ? 1 : 0;
    case 67: return record.highest_id;
    case 70: return record.edit_stamp;
    // An item number not listed answers 0, which a caller cannot tell from a real 0.
    default: return 0;
  }
}

std::int32_t RGTMGR(std::int32_t channel, ManagerOp op) {
  return region_class().manage(channel, op);
}

}  // namespace zor::channels
