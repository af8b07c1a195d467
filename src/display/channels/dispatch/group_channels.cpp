/*
 * Keeps groups of features drawn from several member classes, where the number in a member's
 * element item says which group each feature belongs to. Creating a channel makes an internal
 * table and adds the members listed in the subclass's definition file; more can be added, removed
 * or listed later. Member channels are reached through the generic layer by class code and are
 * open only while they are being read or given their symbols. Memberships live in memory, in one
 * record per group with chained overflow records, and the set of groups that hold a feature
 * answers all questions about existence and count. An edit stamp kept per member tells, on
 * refreshing or reopening, which members have to be read again.
 */
#include "display/channels/dispatch/group_channels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "display/channels/dispatch/dispatch.h"
#include "display/channels/manager/editing_hooks.h"
#include "display/channels/manager/subclass_channels.h"
#include "display/channels/manager/table_unit.h"
#include "display/channels/manager/work_directory.h"
#include "display/channels/transactions/audit_trail.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/record.h"
#include "support/text.h"

namespace zor::channels {
namespace {

using namespace channel_status;

// The definition file's lines and the listing that GCTNXM gives share this layout: five fields for
// coverage, class name, element item, symbol item and text item, so a full listing is 640
// characters.
constexpr std::size_t field_width = 128;
// Has to agree with the width of GROUP_ID in the internal table, since GCTGTR builds the record
// without reading that table.
constexpr std::int32_t group_record_length = 4;
/// What a member's attribute record may hold, whatever its table says.
constexpr std::size_t attribute_buffer = 4096;

namespace group_status {
constexpr std::int32_t not_a_member_class = -10;
constexpr std::int32_t no_coverage = -11;
// This status and the next have the same value. GCTGMT can give either, the first when adding and
// the second when removing, so a caller tells them apart by the operation it asked for.
constexpr std::int32_t slots_taken = -2;
constexpr std::int32_t not_within = -2;
}  // namespace group_status

/// One member class of the group; a free slot has no code.
struct GroupMember {
  std::optional<FeatureClassCode> code;
  std::string coverage;
  std::string subclass;
  std::string element_item;
  std::string symbol_item;
  std::string text_item;
  // Kept from the check at adding time, so that reading memberships can decode each row without
  // looking the item up again.
  ItemDescriptor element{};
  std::int32_t stamp = 0;  ///< the member channel's edit stamp when its memberships were taken

  // The texts are compared exactly, so both sides need the same form: the path as it was stored,
  // and the subclass trimmed and in upper case. A free slot has no code and so never matches.
  [[nodiscard]] bool is(const std::string& cover, FeatureClassCode other,
                        std::string_view sub) const {
    return code == other && coverage == cover && subclass == sub;
  }
};

/// The features that one group holds, a word for each member slot, and the overflow record that
/// holds more when a slot's word is taken.
struct GroupRecord {
  // Indexed by member slot from 0; a word of 0 is free, which works because features are numbered
  // from 1.
  std::array<std::int32_t, group_member_limit> features{};
  // The number of the next overflow record, or 0 at the end of the chain.
  std::int32_t next = 0;

  // Looks at this record's own words and not at its chain. That is enough for a group's first
  // record, because a slot goes into overflow only after its word here is taken, and both are
  // cleared together.
  [[nodiscard]] bool empty() const {
    return std::ranges::all_of(features, [](std::int32_t f) { return f == 0; });
  }
};

struct GroupChannelRecord {
  OpenWord open_word = OpenWord::free;
  std::string coverage;
  std::string subclass;
  std::array<GroupMember, group_member_limit> members;
  std::map<std::int32_t, GroupRecord> groups;    ///< by group number
  std::map<std::int32_t, GroupRecord> overflow;  ///< by overflow record number
  // Counts for all groups together and only goes up, so an overflow number never comes to belong
  // to two chains.
  std::int32_t overflow_count = 0;
  // Being ordered, it gives the highest group number from its last entry. A group may have an
  // entry in `groups` and be missing here, once its features are gone.
  std::set<std::int32_t> with_members;  ///< the groups that hold a feature
  TableUnit table;                      ///< the internal table of GROUP_ID
  bool no_definition = false;
  // The slot that GCTNXM gave last; 0 before the first.
  std::int32_t cursor = 0;
  std::int32_t open_count = 0;

  // Adding, removing and listing members all refuse a channel for which this is false.
  [[nodiscard]] bool stores_open() const { return open_word == OpenWord::open; }
  [[nodiscard]] std::int32_t highest() const {
    return with_members.empty() ? 0 : *with_members.rbegin();
  }
};

// The one set of group channels, built at the first call and shared by every routine below.
ChannelClass<GroupChannelRecord>& group_class() {
  static ChannelClass<GroupChannelRecord> channels("GCT channel %1% not valid");
  return channels;
}

// Longer text is cut at 128 characters, so that the fields after it keep their places.
[[nodiscard]] std::string padded(std::string_view text) {
  std::string field(text.substr(0, std::min(text.size(), field_width)));
  field.resize(field_width, ' ');
  return field;
}

[[nodiscard]] std::string field_of(std::string_view record, std::size_t index) {
  const auto start = index * field_width;
  // Fields count from 0, so field 2 starts at character 256. A line that ends before then gives an
  // empty field; without this test the substring call would throw.
  if (start >= record.size()) return {};
  return std::string(trim(record.substr(start, field_width)));
}

[[nodiscard]] std::string class_name(const GroupMember& member) {
  return member.code ? COD2FC(*member.code, member.subclass) : std::string(" ");
}

/// The classes whose features cannot be members, with what the user is told.
[[nodiscard]] std::optional<std::string_view> refused_class(FeatureClassCode code) {
  switch (code) {
    case FeatureClassCode::tic: return "Tics not allowed as group elements";
    case FeatureClassCode::link: return "Links not allowed as group elements";
    case FeatureClassCode::section: return "Sections not allowed as group elements";
    case FeatureClassCode::route: return "Routes not allowed as group elements";
    case FeatureClassCode::group: return "Groups not allowed as group elements";
    default: return std::nullopt;
  }
}

/// The slot a member goes to: its own when it is there already, else the first free one.
struct SlotChoice {
  std::int32_t slot = 0;  ///< from 1; 0 when every slot holds another member
  bool replaces = false;
};
[[nodiscard]] SlotChoice choose_slot(const GroupChannelRecord& record, const std::string& cover,
                                     FeatureClassCode code, std::string_view subclass) {
  SlotChoice free;
  // All slots are looked at before a free one is settled on. If slot 1 is free and slot 2 holds
  // the member already, the answer is slot 2 as a replacement; stopping at slot 1 would enter the
  // member twice.
  for (std::int32_t slot = 1; slot <= group_member_limit; ++slot) {
    const auto& member = record.members[static_cast<std::size_t>(slot - 1)];
    if (member.is(cover, code, subclass)) return {slot, true};
    if (!member.code && free.slot == 0) free.slot = slot;
  }
  return free;
}

/// Checks the three items of a member against its attribute table; the element item's
/// descriptor when all pass, else none after NONFTL.
[[nodiscard]] std::optional<ItemDescriptor> checked_items(TableHandle table, std::string_view cover,
                                                          std::string_view element,
                                                          std::string_view symbol,
                                                          std::string_view text) {
  const auto refuse = [&](std::string_view form, std::string_view item) {
    NONFTL(form, item, cover);
    return std::optional<ItemDescriptor>{};
  };
  // An empty name, NONE and a text that begins with a quote need no item in the table; anything
  // else has to be found there.
  if (!text.empty() && text != "NONE" && !text.starts_with('\'') && !DABITM(table, text)) {
    return refuse("Textitem %1% not found within %2%", text);
  }
  if (!symbol.empty() && symbol != "NONE") {
    // A symbol that reads as a number is a constant: 12 passes and 12.5 is refused for its point.
    // Only a name is looked up, and then it has to be a numeric item.
    if (DECSTR(symbol)) {
      if (symbol.find('.') != std::string_view::npos) {
        return refuse("Symbolitem constant must be an integer", symbol);
      }
    } else if (const auto item = DABITM(table, symbol); !item) {
      return refuse("Symbolitem %1% not found within %2%", symbol);
    } else if (item->is_text()) {
      return refuse("Symbolitem %1% within %2% not numeric", symbol);
    }
  }
  const auto item = DABITM(table, element);
  if (!item) return refuse("%1% not found within %2%", element);
  // The value of this item becomes a group number, so only these two item types are taken.
  if (item->type != ItemType::integer && item->type != ItemType::binary) {
    return refuse("%1% must be an integer or binary item type", element);
  }
  return item;
}

/// The member class's channel on the coverage, opened or else made.
[[nodiscard]] ChannelAnswer member_channel(FeatureClassCode code, std::string_view cover,
                                           std::string_view subclass) {
  if (const auto opened = FCTOPN(code, cover, subclass); opened && opened->status == ok) {
    return *opened;
  }
  // Option 3 reaches the classes in different forms: arcs, nodes and annotation get 3, points and
  // regions get 1, and polygons get no, since only 10 means yes for them.
  const auto made = FCTCRE(code, cover, subclass, 3, 1);
  return made ? *made : ChannelAnswer{0, failed};
}

/// Puts feature `feature` of member `slot` into group `group`, in an overflow record when the
/// group's word for the slot is taken.
void enter_membership(GroupChannelRecord& record, std::int32_t group, std::size_t slot,
                      std::int32_t feature) {
  // Entered before the search for a free word, so the group counts as existing whether the feature
  // lands in its own record or in an overflow record.
  record.with_members.insert(group);
  GroupRecord* entry = &record.groups[group];
  std::set<std::int32_t> met;
  // Walks to the first record whose word for the slot is free. If features 3, 9 and 12 of one slot
  // join group 7, 3 goes into the group's record, 9 into overflow record 1 and 12 into record 2.
  // The first feature of another slot still finds its word free in the group's own record.
  while (entry->features[slot] != 0) {
    // At the end of the chain, or where it comes back to a record met before, a new record is
    // linked in. The pointer to the current entry stays good while records are added, because a
    // map does not move its elements.
    if (entry->next == 0 || !met.insert(entry->next).second) {
      entry->next = ++record.overflow_count;
      entry = &record.overflow[entry->next];
      break;
    }
    entry = &record.overflow[entry->next];
  }
  entry->features[slot] = feature;
}

// Clears one slot's word in every group, along with its chain, and drops the groups that are left
// without a feature. Other slots' words and the links between records stay, so emptied overflow
// records are filled again by later entries.
void remove_memberships(GroupChannelRecord& record, std::size_t slot) {
  for (auto group = record.with_members.begin(); group != record.with_members.end();) {
    auto& entry = record.groups[*group];
    if (entry.features[slot] == 0) {
      ++group;
      continue;
    }
    entry.features[slot] = 0;
    std::int32_t next = entry.next;
    std::set<std::int32_t> met;
    while (next != 0 && met.insert(next).second) {
      const auto found = record.overflow.find(next);
      // Stopping at the first free word is enough: entering fills the chain from the front, so no
      // later record can hold a feature for this slot.
      if (found == record.overflow.end() || found->second.features[slot] == 0) break;
      found->second.features[slot] = 0;
      next = found->second.next;
    }
    // Erasing gives the next group, which keeps the walk valid; advancing an erased iterator would
    // not.
    group = entry.empty() ? record.with_members.erase(group) : std::next(group);
  }
}

// The sign of the slot says whether old memberships have to go first: a positive slot is cleared
// before reading, and a negative one is taken as clear already, as when GCTADM has just filled it.
// The position is the absolute value less 1.
void take_memberships(GroupChannelRecord& record, std::int32_t member_channel, std::int32_t slot) {
  // Slot 0 becomes -1 and then a huge unsigned number, so the range test below turns it away as
  // well.
  const auto index = static_cast<std::size_t>(std::abs(slot) - 1);
  if (index >= record.members.size()) return;
  if (slot > 0) remove_memberships(record, index);
  auto& member = record.members[index];
  if (!member.code) return;
  const auto code = *member.code;
  // Item 3 is used as the highest feature number, and the walk goes from 1 up to it.
  const auto count = VALFCT(code, member_channel, 3);
  std::string row(attribute_buffer, ' ');
  for (std::int32_t feature = 1; feature <= count; ++feature) {
    const auto history = FCTHIS(code, member_channel, feature);
    // A feature without a readable history, or one that has been removed, belongs to no group.
    if (!history || history->status != ok || history->removed_in >= 1) continue;
    if (FCTAGE(code, member_channel, feature, row).status != ok) continue;
    const auto value = DABDEC(row, member.element);
    // Infinity and not-a-number have no group number and must not reach the conversion to an
    // integer.
    if (!value || !std::isfinite(value.number)) continue;
    // The fraction is dropped: 7.9 puts the feature into group 7, and 0.4 becomes 0, which is no
    // group. The upper bound is tested while the value is still floating, since converting a
    // larger one would be undefined.
    const auto group = std::trunc(value.number);
    if (group >= 1 && group <= std::numeric_limits<std::int32_t>::max()) {
      enter_membership(record, static_cast<std::int32_t>(group), index, feature);
    }
  }
  // Records the state that these memberships reflect; GCTCBM reads the member again once item 70
  // differs from it.
  member.stamp = VALFCT(code, member_channel, 70);
}

/// The group's own table of one item, GROUP_ID, in the channels' work directory.
[[nodiscard]] bool define_group_table(GroupChannelRecord& record) {
  record.table.name = temporary_table_name();
  const ItemDefinition group_id{.name = "GROUP_ID",
                                .type = ItemType::binary,
                                .width = 4,
                                .output_width = 5,
                                .decimals = no_decimals};
  auto table = DABDEF(record.table.name, std::span(&group_id, 1));
  if (!table) return false;
  record.table.hold(std::move(table));
  return true;
}

/// Adds the members that the subclass's definition file lists. False when it cannot be opened.
[[nodiscard]] bool add_defined_members(std::int32_t channel, const std::string& path,
                                       std::string_view cover, std::string_view subclass) {
  auto& record = group_class().current();
  const auto definition = FNAME(path, subclass, PathCode::group_definition);
  // A subclass without a definition file is no failure: the group starts without members, and the
  // flag remembers why.
  if (definition.empty() || VEXIST(definition) != Status::ok) {
    record.no_definition = true;
    return true;
  }
  auto file = VOPEN(definition, FileAccess::read);
  if (!file) {
    NONFTL("Cannot open the %1% file for %2%", "GRP", cover);
    return false;
  }
  const auto home = EDIR(path);
  std::string line;
  while (VREAD(*file, line) == RecordStatus::ok) {
    auto member = UNIX2WIN(field_of(line, 0));
    const auto name = field_of(line, 1);
    const auto parsed = FC2COD(name);
    // Goes from the written name to the editor's feature code and from there to the class code. A
    // name that fails at either step gives no code, and its line is reported like a member that
    // could not be added.
    const auto code =
        parsed ? ZEDFEA(static_cast<std::int32_t>(parsed->feature_class)) : std::nullopt;
    // A member named without a directory is looked for beside the group's own coverage.
    if (EFILE(member) == member) member = EJOIN(home, member);
    const auto status = code ? GCTADM(channel, member, *code, parsed->subclass, field_of(line, 2),
                                      field_of(line, 3), field_of(line, 4))
                             : failed;
    // One bad line does not stop the others; the user is told and the reading goes on.
    if (status != ok) NONFTL("Cannot add %1% of %2% into GROUP.%3%", name, member, subclass);
  }
  static_cast<void>(file.close());
  // Cleared once the file has been read, even when some of its lines were refused.
  group_class().select(channel).no_definition = false;
  return true;
}

// Takes the slot that take_slot gave, not the channel number made from it.
void release_slot(std::int32_t slot) { GCTMGR(slot, ManagerOp::reset); }

/// Gives each member class's channel the member's symbol and text items again.
void select_member_symbols(std::int32_t channel) {
  for (std::size_t index = 0; index < group_member_limit; ++index) {
    // A copy, so the member's texts stay as they are while other channels are opened and closed.
    const auto member = group_class().select(channel).members[index];
    if (!member.code) continue;
    const auto opened = member_channel(*member.code, member.coverage, member.subclass);
    if (opened.status != ok) continue;
    static_cast<void>(FCTSSL(*member.code, opened.channel, member.subclass, member.symbol_item,
                             member.text_item));
    // Gives back the opening made above, so that the member channel's openings stay balanced.
    FCTCLS(*member.code, opened.channel);
  }
}

}  // namespace

// Reads again only the members whose channel has changed: with stamp 4 kept and 5 given now, that
// slot is cleared and filled anew. A member whose channel can be neither opened nor made keeps the
// memberships it had.
void GCTCBM(std::int32_t channel) {
  for (std::size_t index = 0; index < group_member_limit; ++index) {
    const auto member = group_class().select(channel).members[index];
    if (!member.code) continue;
    const auto opened = member_channel(*member.code, member.coverage, member.subclass);
    if (opened.status != ok) continue;
    if (VALFCT(*member.code, opened.channel, 70) != member.stamp) {
      // The slot goes in as a positive number, so the old memberships are removed before the new
      // ones are read.
      take_memberships(group_class().select(channel), opened.channel,
                       static_cast<std::int32_t>(index + 1));
    }
    FCTCLS(*member.code, opened.channel);
  }
}

ChannelAnswer GCTCRE(std::string_view cover, std::string_view subclass, std::int32_t /*symbol*/) {
  auto& channels = group_class();
  const auto slot = channels.take_slot();
  const auto number = channels.number_of(slot);
  auto& record = channels.current();
  const auto path = channel_path(cover);
  if (!path) {
    NONFTL("Cannot create GCT");
    release_slot(slot);
    return {number, failed};
  }
  record.coverage = *path;
  record.subclass = upper(trim(subclass));
  if (!define_group_table(record)) FATAL("Cannot create internal attribute file for %1%", *path);
  // Has to be set before the definition file is read, because GCTADM refuses a channel whose
  // stores are not open.
  record.open_word = OpenWord::open;
  record.open_count = 1;
  if (!add_defined_members(number, *path, cover, record.subclass)) {
    // The internal table already exists by now, so it is erased before the slot that knows its
    // name is given up.
    static_cast<void>(DABERS(channels.select(number).table.name));
    release_slot(slot);
    return {number, failed};
  }
  return {number, ok};
}

ChannelAnswer GCTOPN(std::string_view cover, std::string_view subclass) {
  bool reopened = false;
  const auto answer =
      open_subclass_channel(group_class(), cover, subclass, [&](GroupChannelRecord& record) {
        // A table that does not open again is reported, but the opening goes on and the members
        // are still refreshed.
        if (!record.table.resume([&] { return DABOPN(record.table.name, TableAccess::update); })) {
          NONFTL("Cannot re-open the internal attribute file for %1%", cover);
        }
        reopened = true;
      });
  // Done after the opening rather than inside the callback, because the channel number is known
  // only from the answer.
  if (reopened) {
    select_member_symbols(answer.channel);
    GCTCBM(answer.channel);
  }
  return answer;
}

void GCTCLS(std::int32_t channel) {
  // Suspends the internal table, which GCTOPN resumes when the channel is opened again.
  close_channel(group_class(), channel, [](GroupChannelRecord& record) { record.table.suspend(); });
}

// Tests what costs least first: the class, the coverage and a place for the member, and only then
// opens the member's channel and checks its items. Every way out after that opening closes the
// channel again, and the slot is not touched until all checks have passed, so a refused member
// leaves the group as it was.
std::int32_t GCTADM(std::int32_t channel, std::string_view cover, FeatureClassCode code,
                    std::string_view subclass, std::string_view element_item,
                    std::string_view symbol_item, std::string_view text_item) {
  if (const auto refused = refused_class(code)) {
    NONFTL(*refused);
    return group_status::not_a_member_class;
  }
  if (!CEXIST(cover)) {
    NONFTL("%1% does not exist", cover);
    return group_status::no_coverage;
  }
  const auto path = channel_path(cover).value_or(std::string(cover));
  const auto sub = upper(trim(subclass));
  {
    auto& record = group_class().select(channel);
    if (!record.stores_open()) return failed;
    // A member that is in the group already finds its own slot here, so it can be given new items
    // even when no slot is free.
    if (choose_slot(record, path, code, sub).slot == 0) {
      NONFTL("Exceeded limit(%1%) of subclasses", group_member_limit);
      return group_status::slots_taken;
    }
  }
  const auto opened = member_channel(code, cover, sub);
  if (opened.status != ok) return opened.status;
  const auto element_name = upper(trim(element_item));
  const auto symbol_name = upper(trim(symbol_item));
  // A quoted text keeps its letter case, since it is shown as written; item names go to upper case
  // like the other two.
  const auto text_name =
      trim(text_item).starts_with('\'') ? std::string(trim(text_item)) : upper(trim(text_item));
  // Item 6 gives the extra attribute table when the member has one, so its items are checked
  // against that.
  const auto element = checked_items(TableHandle{VALFCT(code, opened.channel, 6)}, cover,
                                     element_name, symbol_name, text_name);
  if (!element) {
    FCTCLS(code, opened.channel);
    return failed;
  }
  // The record and the slot are looked up afresh, after the calls that worked on the member's
  // channel.
  auto& record = group_class().select(channel);
  const auto choice = choose_slot(record, path, code, sub);
  // The old element item may have put features into other groups, so those memberships go before
  // the slot is overwritten.
  if (choice.replaces) remove_memberships(record, static_cast<std::size_t>(choice.slot - 1));
  // The stamp of 0 is only a start; reading the memberships below sets the real one.
  record.members[static_cast<std::size_t>(choice.slot - 1)] =
      GroupMember{code, path, sub, element_name, symbol_name, text_name, *element, 0};
  // Negative because the slot is clear at this point: it was either free or emptied just above.
  take_memberships(record, opened.channel, -choice.slot);
  FCTCLS(code, opened.channel);
  if (ZETCUR(path) == 0) static_cast<void>(ZETGET(path));
  return ok;
}

std::int32_t GCTGMT(std::int32_t channel, MemberOperation operation, std::string_view cover,
                    FeatureClassCode code, std::string_view subclass, std::string_view element_item,
                    std::string_view symbol_item, std::string_view text_item) {
  const auto tell_count = [&] {
    const auto& record = group_class().select(channel);
    // The number told is that of the groups holding a feature, not of the features in them.
    INFORM("%1% elements now within GROUP.%2% of %3%", record.with_members.size(), record.subclass,
           record.coverage);
  };
  const auto path = ANAME(cover, PathCode::file);
  if (operation == MemberOperation::add) {
    const auto status = GCTADM(channel, path, code, subclass, element_item, symbol_item, text_item);
    if (status == ok) tell_count();
    return status;
  }
  auto& record = group_class().select(channel);
  if (!record.stores_open()) return failed;
  if (operation == MemberOperation::remove) {
    const auto sub = upper(trim(subclass));
    bool freed = false;
    for (std::size_t index = 0; index < group_member_limit; ++index) {
      if (!record.members[index].is(path, code, sub)) continue;
      // The memberships go first; once the slot is blank, nothing tells that its words in the
      // groups were ever used.
      remove_memberships(record, index);
      record.members[index] = {};
      freed = true;
    }
    if (!freed) {
      // The marks are numbered, so the message can name the class before the path although the
      // path is passed first.
      NONFTL("%2% of %1% not within GROUP.%3% or %4%", path, COD2FC(code, sub), record.subclass,
             record.coverage);
      return group_status::not_within;
    }
    tell_count();
    return ok;
  }
  if (operation != MemberOperation::list) return failed;
  std::int32_t shown = 0;
  for (const auto& member : record.members) {
    if (!member.code) continue;
    // The number counts the members shown and is not the slot: members in slots 1 and 3 are listed
    // as 1 and 2.
    INFORM("%1%) %2%,%3% %4% %5% %6%", ++shown, member.coverage, class_name(member),
           member.element_item, member.symbol_item, member.text_item);
  }
  return ok;
}

MemberListing GCTNXM(std::int32_t channel, std::int32_t slot) {
  auto& record = group_class().select(channel);
  if (!record.stores_open()) return {slot, {}, failed};
  // Slot 1 only rewinds and gives no member; any other value steps on from the cursor, whatever
  // the value is. With members in slots 1 and 3, a call with 1 and then calls with 2 give nothing,
  // slot 1, slot 3 and at last a failure.
  if (slot == 1) {
    record.cursor = 0;
    return {slot, {}, ok};
  }
  while (++record.cursor <= group_member_limit) {
    const auto& member = record.members[static_cast<std::size_t>(record.cursor - 1)];
    if (!member.code) continue;
    return {record.cursor,
            padded(member.coverage) + padded(class_name(member)) + padded(member.element_item) +
                padded(member.symbol_item) + padded(member.text_item),
            ok};
  }
  return {record.cursor, {}, failed};
}

void GCTSBM(std::int32_t member_channel, std::int32_t slot) {
  // Works on the current group channel, so that has to be selected beforehand; the sign of the
  // slot has the same meaning as in take_memberships.
  take_memberships(group_class().current(), member_channel, slot);
}

void GCTRBR(std::int32_t slot) {
  // Tested before the conversion to an unsigned index, which slot 0 would turn into a huge number.
  if (slot < 1 || slot > group_member_limit) return;
  // Only the memberships go. The member and its stamp stay, so GCTCBM does not bring them back
  // until the member's channel has changed.
  remove_memberships(group_class().current(), static_cast<std::size_t>(slot - 1));
}

GroupRead GCTGTR(std::int32_t channel, std::int32_t number, std::span<char> record) {
  const auto& group = group_class().select(channel);
  // A group exists only while it holds a feature, so the number of an emptied group reads as
  // inactive.
  if (!group.with_members.contains(number)) return {0, -1, inactive};
  const ItemDescriptor group_id{1, group_record_length, ItemType::binary, no_decimals, 5};
  // The record is just the group number in binary, written from the argument; a buffer too short
  // for it is left untouched.
  if (record.size() >= group_record_length) {
    static_cast<void>(DABENC(record, group_id, number));
  }
  return {group_record_length, 1, ok};
}

FeatureHistory GCTHIS(std::int32_t channel, std::int32_t number) {
  const auto& group = group_class().select(channel);
  // The status is ok for any number, so a caller has to tell a group without features by the third
  // value.
  return {1, 1, group.with_members.contains(number) ? 0 : 2, ok};
}

std::int32_t VALGCT(std::int32_t channel, std::int32_t item) {
  auto& channels = group_class();
  // Settles the questions that need no selected channel before one is selected below.
  if (const auto answer = unselected_item(channels, channel, item)) return *answer;
  const auto& record = channels.select(channel);
  switch (item) {
    case 1: return static_cast<std::int32_t>(record.with_members.size());
    // Items 1 and 3 differ as soon as numbers are skipped: groups 2, 5 and 9 give 3 for item 1 and
    // 9 for item 3.
    case 3: return record.highest();
    case 6: return record.table.number;
    case 8: return group_record_length;
    default: return 0;
  }
}

std::int32_t GCTMGR(std::int32_t channel, ManagerOp op) {
  return group_class().manage(channel, op);
}

}  // namespace zor::channels
