/*
 * Keeps four separate sets of channels, one per alias family, each channel tying a coverage to a
 * record file of renumberings. Creating or opening a channel counts its users, and closing the
 * last one suspends the slot with its names kept, so that a later opening finds the file again.
 * The lookups read record n of the file as the big-endian numbers that n became: some follow
 * one-word records to the end of the chain, another returns a whole record. SMTGFL differs, as it
 * asks an alias table named on the channel instead of the file.
 */
#include "display/channels/aliases/alias_files.h"

#include <array>
#include <bit>
#include <set>

#include "display/channels/aliases/alias_tables.h"
#include "display/channels/manager/work_directory.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/scratch.h"
#include "support/bytes.h"
#include "support/text.h"

namespace zor::channels {
namespace {

constexpr std::size_t subclass_width = 16;
constexpr std::endian order = std::endian::big;

struct FamilyTexts {
  std::string_view prefix;
  std::string_view cannot_create;
  std::string_view cannot_reopen;
  std::string_view invalid;
};

// Indexed by the value of AliasFamily, so the rows must stay in the order amt, smt, pmt, rmt.
constexpr std::array<FamilyTexts, 4> family_texts{{
    {"AMT", "Cannot create the AMT alias file", "Cannot re-open the AMT alias file",
     "AMT channel %1% not valid"},
    {"SMT", "Cannot create the SMT alias file", "Cannot re-open the SMT alias file",
     "SMT channel %1% not valid"},
    {"PMT", "Cannot create the PMT alias file", "Cannot re-open the PMT alias file",
     "PMT channel %1% not valid"},
    {"RMT", "Cannot create the RMT alias file", "Cannot re-open the RMT alias file",
     "RMT channel %1% not valid"},
}};

const FamilyTexts& texts_of(AliasFamily family) {
  return family_texts[static_cast<std::size_t>(family)];
}

// One slot's state. The names outlive a close, because open_alias_file matches on the coverage and
// reopens by the file name.
struct AliasFileRecord {
  OpenWord open_word = OpenWord::free;
  std::string coverage;  ///< the coverage's full path
  std::string file_name;
  std::string subclass;  ///< RMT: the route subclass in capitals, 16 characters at most
  Owned<VFile> file;
  std::int32_t alias_list = 0;  ///< SMT: the alias table that `SMTGFL` consults; 0 none
  std::int32_t open_count = 0;
};

using AliasFileClass = ChannelClass<AliasFileRecord>;

// The four classes are built on first use, in the enum's order. Each has its own slots, so a
// channel number means something only together with its family.
AliasFileClass& files_of(AliasFamily family) {
  static std::array<AliasFileClass, 4> classes{
      AliasFileClass(family_texts[0].invalid, Numbering::bare),
      AliasFileClass(family_texts[1].invalid, Numbering::bare),
      AliasFileClass(family_texts[2].invalid, Numbering::bare),
      AliasFileClass(family_texts[3].invalid, Numbering::bare),
  };
  return classes[static_cast<std::size_t>(family)];
}

// Creation and lookup both go through this key, so "bus  " and "BUS" find the same file. Names
// that agree in their first 16 characters share a key.
std::string subclass_key(std::string_view subclass) {
  auto key = upper(trim_right(subclass));
  if (key.size() > subclass_width) key.resize(subclass_width);
  return key;
}

/// The integers of a record, big-endian; a record whose length is no multiple of four is none.
std::vector<std::int32_t> words_of(std::string_view record) {
  std::vector<std::int32_t> words;
  // Tested before reading, so each read finds four whole bytes: a record of 8 bytes gives two
  // numbers, one of 6 bytes gives none.
  if (record.size() % 4 != 0) return words;
  ByteReader in(record, order);
  while (in.remaining() > 0)
    words.push_back(in.read<std::int32_t>());
  return words;
}

/// The first word of record `number`; none when it cannot be read.
std::optional<std::int32_t> first_word(VFile file, std::int32_t number) {
  std::string record;
  if (VREADR(file, number, record) != RecordStatus::ok) return std::nullopt;
  const auto words = words_of(record);
  // A record can be read and still hold no number; the chain ends there as it does at an
  // unreadable one.
  if (words.empty()) return std::nullopt;
  return words.front();
}

/// Follows the chain of one-word records from `start`: a record that cannot be read, a 0, and a
/// number already met end it. Answers the last new number, or `start` when it moved nowhere.
std::int32_t follow_chain(VFile file, std::int32_t start) {
  // The start counts as met, so a record that names itself ends the chain at once. With 5 -> 8 ->
  // 12 and no record 12 the answer is 12; with 5 -> 8 -> 5 it is 8. Since no number is taken
  // twice, a loop in the file cannot hold the search.
  std::set<std::int32_t> met{start};
  std::int32_t current = start;
  while (const auto next = first_word(file, current)) {
    if (*next < 1 || !met.insert(*next).second) break;
    current = *next;
  }
  return current;
}

}  // namespace

ChannelAnswer create_alias_file(AliasFamily family, std::string_view cover,
                                std::string_view subclass) {
  auto& files = files_of(family);
  const auto& texts = texts_of(family);
  const auto slot = files.take_slot();
  auto& record = files.current();
  const auto name = GENNAM(channel_work_directory(), texts.prefix);
  auto file = VCREAT(name);
  // Nothing has been written to the record yet, so a failed creation does not mark the slot open
  // or give it a coverage that a later opening could match.
  if (!file) {
    NONFTL(texts.cannot_create);
    return {files.number_of(slot), channel_status::failed};
  }
  record.file = std::move(file);
  record.file_name = name;
  // Stored as a full path, since open_alias_file expands its argument in the same way before
  // comparing.
  record.coverage = ANAME(cover, PathCode::file);
  if (family == AliasFamily::rmt) record.subclass = subclass_key(subclass);
  record.open_count = 1;
  record.open_word = OpenWord::open;
  return {files.number_of(slot), channel_status::ok};
}

ChannelAnswer open_alias_file(AliasFamily family, std::string_view cover,
                              std::string_view subclass) {
  const auto coverage = ANAME(cover, PathCode::file);
  // The other families store an empty subclass and look for an empty key, so for them the coverage
  // alone decides.
  const auto key = family == AliasFamily::rmt ? subclass_key(subclass) : std::string();
  return open_channel(
      files_of(family),
      [&](const AliasFileRecord& record) {
        return record.coverage == coverage && record.subclass == key;
      },
      [&](AliasFileRecord& record) {
        // Reopened for update, because alias_file hands this file to writers as well as readers.
        record.file = VOPEN(record.file_name, FileAccess::update);
        if (!record.file) FATAL(texts_of(family).cannot_reopen);
        return true;
      },
      [](std::int32_t) {});
}

void close_alias_file(AliasFamily family, std::int32_t channel) {
  auto& record = files_of(family).select(channel);
  // After two openings the first close leaves the count at 1 and returns; the second brings it to
  // 0 and closes the file. The test of the open word keeps a further call from closing it again.
  if (record.open_count > 0) --record.open_count;
  if (record.open_count > 0 || record.open_word != OpenWord::open) return;
  static_cast<void>(record.file.close());
  // Suspended, not free: the slot goes on holding the names for the next opening.
  record.open_word = OpenWord::suspended;
}

VFile alias_file(AliasFamily family, std::int32_t channel) {
  // Gives out the plain handle while the record keeps ownership, so callers must not use it after
  // the channel's last close.
  return *files_of(family).select(channel).file;
}

AliasFileNames alias_file_names(AliasFamily family, std::int32_t channel) {
  const auto& record = files_of(family).select(channel);
  return {record.coverage, record.file_name};
}

std::int32_t AMTGAL(std::int32_t channel, std::int32_t arc) {
  if (arc < 1) return 0;
  const auto last = follow_chain(alias_file(AliasFamily::amt, channel), arc);
  // An unchanged number means no alias and becomes 0 here, whereas RMTGNW returns the route itself
  // in that case.
  return last == arc ? 0 : last;
}

std::int32_t RMTGNW(std::int32_t channel, std::int32_t route) {
  if (route == 0) return 0;
  return follow_chain(alias_file(AliasFamily::rmt, channel), route);
}

void set_alias_list(std::int32_t channel, std::int32_t list) {
  files_of(AliasFamily::smt).select(channel).alias_list = list;
}

std::int32_t SMTGFL(std::int32_t channel, std::int32_t arc) {
  // The channel is selected before the arc is looked at, so an invalid channel is noticed even for
  // arc 0.
  const auto list = files_of(AliasFamily::smt).select(channel).alias_list;
  return list != 0 && arc != 0 ? AKAGET(list, arc) : arc;
}

std::vector<std::int32_t> successors(AliasFamily family, std::int32_t channel,
                                     std::int32_t number) {
  std::string record;
  // Numbers below 1 are turned away before the channel is selected or the file read. This is a
  // single step: replacements that were themselves replaced later are not followed, so a record
  // holding 7, 9 and 11 gives just those three.
  if (number < 1 || VREADR(alias_file(family, channel), number, record) != RecordStatus::ok) {
    return {};
  }
  return words_of(record);
}

std::int32_t AMTMGR(std::int32_t channel, ManagerOp op) {
  return files_of(AliasFamily::amt).manage(channel, op);
}
std::int32_t SMTMGR(std::int32_t channel, ManagerOp op) {
  return files_of(AliasFamily::smt).manage(channel, op);
}
std::int32_t PMTMGR(std::int32_t channel, ManagerOp op) {
  return files_of(AliasFamily::pmt).manage(channel, op);
}
std::int32_t RMTMGR(std::int32_t channel, ManagerOp op) {
  return files_of(AliasFamily::rmt).manage(channel, op);
}

}  // namespace zor::channels
