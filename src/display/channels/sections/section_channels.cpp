/*
 * Builds, reopens, extends and closes paired channels over one subclass of a coverage, one for its
 * sections and one for its routes. Creation takes a slot, loads the attribute table into a list of
 * feature stamps, opens the companion files and then links the partner channel. Features numbered
 * up to main_count live in the main table and later ones in an extra table. Since the two channels
 * can hold each other, opening, making and closing pass the own number to the partner, and a
 * non-zero number there stops the calls from going back and forth. Reopening relies on the extra
 * table's name and the partner's number left in the record.
 */
#include "display/channels/sections/section_channels.h"

#include <algorithm>

#include "display/channels/aliases/alias_files.h"
#include "display/channels/aliases/alias_tables.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/manager/channel_states.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/editing_hooks.h"
#include "display/channels/manager/feature_channels.h"
#include "display/channels/manager/progress_text.h"
#include "display/channels/manager/subclass_channels.h"
#include "display/channels/manager/table_unit.h"
#include "display/channels/manager/work_directory.h"
#include "display/channels/sections/section_record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"

namespace zor::channels {

// The one set of section channels, made on the first call. The drawing code reaches its records
// through here too, so a number means the same channel in both places.
ChannelClass<SectionChannelRecord>& section_class() {
  static ChannelClass<SectionChannelRecord> channels("SCT channel %1% not valid");
  return channels;
}

// Numbered apart from the section channels: section channel 2 and route channel 2 are unrelated
// unless their records name each other.
ChannelClass<RouteChannelRecord>& route_class() {
  static ChannelClass<RouteChannelRecord> channels("RCT channel %1% not valid");
  return channels;
}

namespace {

using namespace channel_status;

// Status of a route read that found no such feature or could not get its record. A deleted route
// is told apart by `inactive`, which still comes with a filled row.
constexpr std::int32_t unreadable = -10;

// Filled in with the subclass first and the coverage second, the order in which the FATAL calls
// below pass them.
constexpr RouteSystemTexts route_texts{"Cannot create extra RAT file for  route.%1% of %2%",
                                       "Cannot add items to extra RAT file for route.%1% of %2%",
                                       "Route.%1% of %2% has a corrupted RAT",
                                       "Error in writing to extra RAT file for route.%1% of %2%"};

// An item that the table lacks leaves its field empty. take_features insists on the first two,
// while object_id is not tested there.
void find_identifier_items(RouteSystemRecord& record, TableHandle table) {
  record.record_length = zor::record_length(table);
  record.number_item = DABITM(table, FATITM(record.subclass, IdentifierItem::internal_number));
  record.id_item = DABITM(table, FATITM(record.subclass, IdentifierItem::user_id));
  record.object_id = DABITM(table, "OBJECT__ID");
}

[[nodiscard]] std::int32_t identifier_of(const RouteSystemRecord& record, std::string_view row) {
  return record.id_item ? static_cast<std::int32_t>(DABDEC(row, *record.id_item).number) : 0;
}

/// The subclass's table of the class, or else, when it has none, an extra one with the class's
/// standard items; then a feature for every record of the table. `each` sees every record read.
/// False, the damage told, when the table is there but cannot be opened, and when a record cannot
/// be read: a damaged table is no channel of the features before it.
template <class Each>
bool take_features(RouteSystemRecord& record, FeatureClass feature_class, std::string_view cover,
                   const RouteSystemTexts& texts, std::int32_t symbol, Each&& each) {
  if (auto table = DABOAT(record.coverage, feature_class, record.subclass)) {
    // main_count becomes the boundary between the two tables. With 10 records here, feature 10 is
    // the main table's last and feature 11 is record 11 - 10 = 1 of the extra table.
    record.main_count = zor::record_count(*table);
    find_identifier_items(record, *table);
    // The records are counted and the items looked up before this line, because `table` is given
    // away here.
    record.table.hold(std::move(table));
    record.table.index_by(DABCOV(DABZOR(record.coverage), feature_class, record.subclass),
                          FATITM(record.subclass, IdentifierItem::internal_number));
  } else if (is_damaged_attribute_table(record.coverage, feature_class, record.subclass)) {
    return false;
  } else {
    // The name is kept in the record because resume_tables opens the extra table again by it.
    record.extra.name = temporary_table_name();
    auto extra = DABDEF(record.extra.name);
    if (!extra) FATAL(texts.cannot_create, record.subclass, cover);
    for (const auto& item : standard_items(record.coverage, feature_class, record.subclass)) {
      if (DABADI(*extra, item) != AddItemStatus::ok) {
        FATAL(texts.cannot_add_items, record.subclass, cover);
      }
    }
    // Has to follow the adding of the items, since the lookup goes by item and would find none in
    // a table that has yet to get them.
    find_identifier_items(record, *extra);
    record.extra.hold(std::move(extra));
  }
  // Tested for the main table and for a new extra one alike, so past this point the record has
  // both items.
  if (!record.id_item || !record.number_item) FATAL(texts.corrupted, record.subclass, cover);
  record.selection = BITCRE();
  // A subclass that just got a fresh extra table has no records to load and ends here without
  // features.
  if (!record.table.open()) return true;
  const ProgressText waiting;
  std::string row(static_cast<std::size_t>(std::max(record.record_length, 1)), ' ');
  // Declared outside the loop because the return needs it: running past the last record and a
  // failed read both end the loop, and only the second makes the creation fail.
  ReadStatus read = ReadStatus::ok;
  for (std::int32_t r = 1; (read = DABGET(*record.table.table, r, row)) == ReadStatus::ok; ++r) {
    // Loaded features get stamp 1 and no deletion stamp, in the layout that append_feature uses,
    // with the symbol where that puts its carried value.
    record.features.push_back({1, 0, option_symbol(symbol, r), 0});
    ++record.live_count;
    record.highest_id = std::max(record.highest_id, identifier_of(record, row));
    each(row);
  }
  return read != ReadStatus::failed;
}

/// Frees the slot of a creation whose table cannot be read, with NONFTL.
template <class Record>
ChannelAnswer unreadable_table(ChannelClass<Record>& channels, std::int32_t number,
                               std::string_view table, std::string_view cover) {
  NONFTL("Cannot read the %1% file for %2%", table, cover);
  channels.manage(number, ManagerOp::reset);
  return {number, failed};
}

// The main table is found again by coverage and subclass, the extra one by its stored name. The
// extra one is opened for update because append_feature writes into it.
void resume_tables(RouteSystemRecord& record, FeatureClass feature_class, std::string_view cover,
                   std::string_view main_text, std::string_view extra_text) {
  if (!record.table.resume(
          [&] { return DABOAT(record.coverage, feature_class, record.subclass); })) {
    FATAL(main_text, record.subclass, cover);
  }
  if (!record.extra.resume([&] { return DABOPN(record.extra.name, TableAccess::update); })) {
    FATAL(extra_text, record.subclass, cover);
  }
}

// Tries to open before it makes, so the caller gets a channel or the program ends. The callers
// keep the number in record.rmt, from where closing gives it back with RMTCLS.
[[nodiscard]] std::int32_t route_file(const RouteSystemRecord& record) {
  auto found = RMTOPN(record.coverage, record.subclass);
  if (found.status != ok) found = RMTCRE(record.coverage, record.subclass);
  if (found.status != ok) FATAL("Cannot create the RMT");
  return found.channel;
}

// Used on creation and again on reopening, because SCTCLS closes both channels. The numbers are
// stored afresh, as those from before the closing no longer count.
void take_arcs(SectionChannelRecord& record, std::string_view cover) {
  auto arcs = ACTOPN(cover);
  if (arcs.status != ok) arcs = ACTCRE(cover, 3, 1);
  if (arcs.status != ok) FATAL("Cannot create ACT file");
  record.arc_channel = arcs.channel;
  auto smt = SMTOPN(record.coverage);
  if (smt.status != ok) smt = SMTCRE(record.coverage);
  if (smt.status != ok) FATAL("Cannot create SMT file");
  record.smt = smt.channel;
}

/// The route channel that a section channel holds: the one given, or with a non-zero option the
/// subclass's, opened or made holding this section channel.
[[nodiscard]] std::int32_t route_of(std::string_view cover, std::string_view subclass,
                                    std::int32_t option, std::int32_t flag, std::int32_t given,
                                    std::int32_t sections) {
  // A given partner wins over the option. This ends the mutual creation: the RCTCRE below receives
  // `sections`, and its own sections_of takes that number without calling back here.
  if (given != 0) return given;
  // -1 marks a section channel that holds no route channel; the tests for a number above 0 on
  // closing and reopening then pass it by.
  if (option == 0) return -1;
  auto routes = RCTOPN(cover, subclass, sections);
  // Option 3 stands for any non-zero option here: RCTCRE then links the new route channel back to
  // `sections`.
  if (routes.status != ok) routes = RCTCRE(cover, subclass, 3, 1, flag, sections);
  if (routes.status != ok) FATAL("Cannot create RCT file");
  return routes.channel;
}

[[nodiscard]] std::int32_t sections_of(std::string_view cover, std::string_view subclass,
                                       std::int32_t given, std::int32_t routes) {
  if (given != 0) return given;
  auto sections = SCTOPN(cover, subclass, routes);
  // Option 0 does not prevent the link, as route_of takes a non-zero `routes` before it looks at
  // the option.
  if (sections.status != ok) sections = SCTCRE(cover, subclass, 0, 1, 1, routes);
  if (sections.status != ok) FATAL("Cannot create SCT file");
  return sections.channel;
}

/// The state record that sections and routes share: the extra table and the counts.
ChannelState route_system_state(const RouteSystemRecord& record, StateKind kind) {
  ChannelState state{.coverage = record.coverage, .kind = kind};
  state.subclass = record.subclass;
  state.names[name_slot(NameSlot::a)] = record.extra.name.name;
  state.word(1) = word_of(record.number_item);
  // Word 3 stops at the main table's records, while words 4 and 5 both carry the full count with
  // the appended features.
  state.word(3) = record.main_count;
  state.word(4) = record.count();
  state.word(5) = record.count();
  state.word(11) = word_of(record.id_item);
  return state;
}

/// Writes a route channel's record.
void OOPRCT(const RouteSystemRecord& record) {
  write_channel_state(route_system_state(record, StateKind::route));
}

/// Reads every section, which carries those whose arcs were replaced over to the new arcs, until a
/// pass adds none; nothing while the arcs say their sections are being kept in step elsewhere.
void carry_sections_over(std::int32_t channel) {
  const auto arcs = section_class().select(channel).arc_channel;
  if (arcs > 0 && VALACT(arcs, 42) != 0) return;
  std::int32_t count = 0;
  // Say 10 sections, one of them on an arc that became two. Reading it adds two, the recount gives
  // 12 and differs from 10, so a second pass reads all 12. It is needed because an added section
  // may have to be carried over itself. When a pass leaves the count as it was, the loop ends.
  do {
    count = VALSCT(channel, 1);
    std::string row(static_cast<std::size_t>(std::max(VALSCT(channel, 8), 1)), ' ');
    for (std::int32_t number = 1; number <= count; ++number) {
      // The record read is not used; the call is made for the carrying over that SCTGTR does on
      // the way.
      static_cast<void>(SCTGTR(channel, number, row));
    }
  } while (VALSCT(channel, 1) != count);
}

// Items common to both classes, asked after VALSCT and VALRCT have dealt with their own. An
// unknown item answers 0, which cannot be told from a real 0.
[[nodiscard]] std::int32_t system_item(RouteSystemRecord& record, std::int32_t item) {
  switch (item) {
    case 1:
    case 3:
    case 7:
    case 9: return record.count();
    case 2: return record.main_count;
    case 6:
    case 30: return record.table.number;
    case 8: return record.record_length;
    case 10: return record.live_count;
    case 11: return word_of(record.number_item);
    case 12: return word_of(record.id_item);
    case 16:
    case 31: return record.extra.number;
    case 25: return record.flag ? 1 : 0;
    case 70: return record.edit_stamp;
    default: return 0;
  }
}

// A negative number means the same feature as its positive: -7 looks up the stamps of 7, while the
// sign itself is passed on to stamped_history.
[[nodiscard]] FeatureHistory system_history(RouteSystemRecord& record, std::int32_t number) {
  return stamped_history(record.stamps_of(number < 0 ? -number : number), number);
}

}  // namespace

// Adds the file behind the RMT channel to the shared state, and leaves that name slot alone when
// no such channel is held.
void OOPSCT(const RouteSystemRecord& record) {
  auto state = route_system_state(record, StateKind::section);
  if (record.rmt > 0) state.names[name_slot(NameSlot::c)] = RMTOOP(record.rmt).file;
  write_channel_state(state);
}

// A number below 1 is refused before either table is read. It answers false just as a failed read
// does, so the caller cannot tell the causes apart.
bool read_attributes(const RouteSystemRecord& record, std::int32_t number, std::span<char> into) {
  return number >= 1 && read_attribute_record(record.table, record.extra, record.main_count, number,
                                              into) == ReadStatus::ok;
}

// The order matters: the stamps are pushed first because count() then gives the new number, and
// that number goes into the row before the row is written. With main_count 10 and two earlier
// additions, the new feature is number 13 and is written as record 3 of the extra table.
std::int32_t append_feature(RouteSystemRecord& record, std::span<char> row, std::int32_t carried,
                            std::int32_t stamp, const RouteSystemTexts& texts) {
  // Set even when there is no table to extend and 0 is answered.
  record.last_stamp = stamp;
  if (!record.table.open() && !record.extra.open()) return 0;
  // By the test above, no extra table means that the main one is open, so it can serve as the
  // pattern. The record length and item positions found in the main table are used for the extra
  // records too.
  if (!record.extra.open()) {
    record.extra.name = temporary_table_name();
    auto extra = DABDEF(record.extra.name, *record.table.table);
    if (!extra) FATAL(texts.cannot_create, record.subclass, record.coverage);
    record.extra.hold(std::move(extra));
  }
  record.features.push_back({stamp, 0, carried, 0});
  const auto number = record.count();
  // Changes the caller's row, which afterwards holds the new number.
  if (record.number_item) static_cast<void>(DABENC(row, *record.number_item, number));
  // A row longer than a record is cut and a shorter one passed as it is: with 40-byte records, 64
  // bytes give 40 and 32 stay 32.
  const std::string_view bytes(
      row.data(), std::min(row.size(), static_cast<std::size_t>(record.record_length)));
  if (DABPUT(*record.extra.table, number - record.main_count, bytes) != Status::ok) {
    FATAL(texts.cannot_write, record.subclass, record.coverage);
  }
  ++record.live_count;
  record.highest_id = std::max(record.highest_id, identifier_of(record, bytes));
  if (record.selection) static_cast<void>(BITSET(*record.selection, number, true));
  return number;
}

// The table is loaded before the companion files are opened, so a table that cannot be read leaves
// just the slot to give back. The partner comes last, when this channel is ready to be held by it.
ChannelAnswer SCTCRE(std::string_view cover, std::string_view subclass, std::int32_t option,
                     std::int32_t symbol, std::int32_t flag, std::int32_t route_channel) {
  auto& channels = section_class();
  const auto taken = take_subclass_slot(channels, cover, subclass, "SCT");
  if (taken.record == nullptr) return {taken.channel, failed};
  const auto number = taken.channel;
  auto& record = *taken.record;
  // A flag other than 1 counts as off, so system_item gives back 1 or 0 and not the number passed.
  record.flag = flag == 1;
  // The arc is word 2 of a section record. With four-byte words and bytes counted from 1 it starts
  // at (2 - 1) * 4 + 1 = 5.
  const ItemDescriptor arc_word{5, 4, ItemType::binary};
  const bool read = take_features(record, FeatureClass::section, cover, section_texts,
                                  symbol == 0 ? 1 : symbol, [&](std::string_view row) {
                                    const auto arc =
                                        static_cast<std::int32_t>(DABDEC(row, arc_word).number);
                                    if (arc > 0) record.arcs_with_sections.insert(arc);
                                  });
  if (!read) return unreadable_table(channels, number, "SEC", cover);
  record.rmt = route_file(record);
  take_arcs(record, cover);
  record.open_word = OpenWord::open;
  record.open_count = 1;
  const auto routes = route_of(cover, record.subclass, option, flag, route_channel, number);
  // Fetched again by number after the partner was set up, so that the link does not depend on the
  // earlier reference.
  auto& made = channels.select(number);
  made.route_channel = routes;
  OOPSCT(made);
  return {number, ok};
}

// With option 0 the channel gets neither an RMT channel nor a partner, and `section_channel` is
// ignored. SCTCRE differs: it takes a given route channel even with option 0.
ChannelAnswer RCTCRE(std::string_view cover, std::string_view subclass, std::int32_t option,
                     std::int32_t symbol, std::int32_t flag, std::int32_t section_channel) {
  auto& channels = route_class();
  const auto taken = take_subclass_slot(channels, cover, subclass, "RCT");
  if (taken.record == nullptr) return {taken.channel, failed};
  const auto number = taken.channel;
  auto& record = *taken.record;
  record.flag = flag == 1;
  if (!take_features(record, FeatureClass::route, cover, route_texts, symbol == 0 ? 1 : symbol,
                     [](std::string_view) {})) {
    return unreadable_table(channels, number, "RAT", cover);
  }
  record.open_word = OpenWord::open;
  record.open_count = 1;
  if (option != 0) {
    record.rmt = route_file(record);
    const auto sections = sections_of(cover, record.subclass, section_channel, number);
    channels.select(number).section_channel = sections;
  }
  OOPRCT(channels.select(number));
  return {number, ok};
}

// The lambda brings a suspended record back. Carrying sections over waits until that is finished,
// because SCTGTR reads through the tables and arc channel restored there.
ChannelAnswer SCTOPN(std::string_view cover, std::string_view subclass,
                     std::int32_t route_channel) {
  const auto answer =
      open_subclass_channel(section_class(), cover, subclass, [&](SectionChannelRecord& record) {
        resume_tables(record, FeatureClass::section, cover,
                      "Cannot re-open the SEC file for SEC.%1% of %2%",
                      "Cannot re-open the extra SEC file for SEC.%1% of %2%");
        record.rmt = route_file(record);
        take_arcs(record, cover);
        // SCTCLS drops the selection, so a reopened channel needs a new one.
        if (!record.selection) record.selection = BITCRE();
        // Taken while the reopened slot is the current one; the partner is given this number, and
        // the record is found by it afterwards.
        const auto self = section_class().number_of(section_class().current_slot());
        // A partner is set up when the caller offers one or when one was held before the closing.
        // A channel made without one has -1 here and stays alone.
        if (route_channel != 0 || record.route_channel > 0) {
          const auto routes = route_of(cover, record.subclass, 3, 1, route_channel, self);
          section_class().select(self).route_channel = routes;
        }
        auto& reopened = section_class().select(self);
        check_items(reopened.symbols, attribute_table(reopened.table, reopened.extra), cover);
      });
  if (answer.status == ok) carry_sections_over(answer.channel);
  return answer;
}

ChannelAnswer RCTOPN(std::string_view cover, std::string_view subclass,
                     std::int32_t section_channel) {
  return open_subclass_channel(route_class(), cover, subclass, [&](RouteChannelRecord& record) {
    resume_tables(record, FeatureClass::route, cover,
                  "Cannot re-open the RTE file for RTE.%1% of %2%",
                  "Cannot re-open the extra RTE file for RTE.%1% of %2%");
    // A number above 0, left from before the closing, tells that an RMT channel was held; a route
    // channel made with option 0 is reopened without one.
    if (record.rmt > 0) record.rmt = route_file(record);
    if (!record.selection) record.selection = BITCRE();
    const auto self = route_class().number_of(route_class().current_slot());
    if (section_channel != 0 || record.section_channel > 0) {
      const auto sections = sections_of(cover, record.subclass, section_channel, self);
      route_class().select(self).section_channel = sections;
    }
    auto& reopened = route_class().select(self);
    check_items(reopened.symbols, attribute_table(reopened.table, reopened.extra), cover);
  });
}

// Closing section channel 4 that holds route channel 2 calls RCTCLS(2, 4). The non-zero 4 keeps
// RCTCLS from calling back, so a pair is closed once from either side. The partner's number is not
// cleared here, since SCTOPN uses it to decide whether to open the partner again.
void SCTCLS(std::int32_t channel, std::int32_t closing_route) {
  close_channel(section_class(), channel, [&](SectionChannelRecord& record) {
    record.table.suspend();
    record.extra.suspend();
    if (record.rmt > 0) RMTCLS(record.rmt);
    if (record.smt > 0) SMTCLS(record.smt);
    if (record.arc_channel > 0) ACTCLS(record.arc_channel);
    record.selection = {};
    record.symbols = {};
    if (closing_route == 0 && record.route_channel > 0) RCTCLS(record.route_channel, channel);
  });
}

void RCTCLS(std::int32_t channel, std::int32_t closing_section) {
  close_channel(route_class(), channel, [&](RouteChannelRecord& record) {
    record.table.suspend();
    record.extra.suspend();
    if (record.rmt > 0) RMTCLS(record.rmt);
    record.selection = {};
    record.symbols = {};
    if (closing_section == 0 && record.section_channel > 0) {
      SCTCLS(record.section_channel, channel);
    }
  });
}

// The stamps are looked up first, so a number without a feature is refused before a table is read.
// A deleted route is still read into `row`.
SectionRead RCTGTR(std::int32_t channel, std::int32_t number, std::span<char> row) {
  auto& record = route_class().select(channel);
  const auto* stamps = record.stamps_of(number);
  if (stamps == nullptr || !read_attributes(record, number, row)) {
    return {0, 0, 0, unreadable, 0};
  }
  // The sign of the state tells live from deleted: written under 3 gives 3, and once deleted under
  // 5 it gives -5 and the status `inactive`.
  SectionRead read{record.record_length, stamps->carried,
                   stamps->deleted > 0 ? -stamps->deleted : stamps->written, ok, 0};
  if (read.state < 0) read.status = inactive;
  RCTPSL(channel, number,
         std::string_view(row.data(), std::min(row.size(), static_cast<std::size_t>(read.length))));
  return read;
}

std::int32_t SCTSSL(std::int32_t channel, std::string_view subclass, std::string_view symbol,
                    std::string_view text) {
  return choose_subclass_symbols(section_class(), channel, subclass, symbol, text,
                                 ItemWording::bare);
}

std::int32_t RCTSSL(std::int32_t channel, std::string_view subclass, std::string_view symbol,
                    std::string_view text) {
  return choose_subclass_symbols(route_class(), channel, subclass, symbol, text, ItemWording::bare);
}

void SCTPSL(std::int32_t channel, std::int32_t number, std::string_view row) {
  put_class_symbols(section_class(), DrawClass::sections, channel, number, row);
}

void RCTPSL(std::int32_t channel, std::int32_t number, std::string_view row) {
  put_class_symbols(route_class(), DrawClass::routes, channel, number, row);
}

FeatureHistory SCTHIS(std::int32_t channel, std::int32_t number) {
  return system_history(section_class().select(channel), number);
}

FeatureHistory RCTHIS(std::int32_t channel, std::int32_t number) {
  return system_history(route_class().select(channel), number);
}

// What drawing_class_item answers never reaches the tests below. Items 26 and 27 must come before
// system_item, which has no case for them and would answer 0.
std::int32_t VALSCT(std::int32_t channel, std::int32_t item) {
  auto& channels = section_class();
  if (const auto answer = drawing_class_item(channels, DrawClass::sections, channel, item)) {
    return *answer;
  }
  auto& record = channels.select(channel);
  if (item == 26) return record.arc_channel;
  if (item == 27) return record.route_channel;
  return system_item(record, item);
}

// Item 26 is the partner here, not the arc channel as in VALSCT.
std::int32_t VALRCT(std::int32_t channel, std::int32_t item) {
  auto& channels = route_class();
  if (const auto answer = drawing_class_item(channels, DrawClass::routes, channel, item)) {
    return *answer;
  }
  auto& record = channels.select(channel);
  if (item == 26) return record.section_channel;
  return system_item(record, item);
}

std::int32_t SCTMGR(std::int32_t channel, ManagerOp op) {
  return section_class().manage(channel, op);
}

std::int32_t RCTMGR(std::int32_t channel, ManagerOp op) {
  return route_class().manage(channel, op);
}

}  // namespace zor::channels
