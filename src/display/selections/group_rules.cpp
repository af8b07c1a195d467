/*
 * Keeps the grouping rules in one static list and moves them to and from selection files. Adding,
 * dropping and looking up by class build the same key in rule_for: resolved name, class,
 * upper-case subclass and the current set number. The lookup by number and the file routines take
 * the list as it stands, whatever the set number. GBYINI also resets group labelling, which gets
 * its item from here.
 */
#include "display/selections/group_rules.h"

#include <algorithm>
#include <vector>

#include "display/selections/group_labels.h"
#include "display/selections/layer_keys.h"
#include "display/selections/selection_state.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table.h"
#include "support/bytes.h"
#include "support/text.h"
#include "zorlib/libraries/library_calls.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections {
namespace {

// Bytes of each text in a file record. rule_length is written out separately, 128 + 4 + 128 + 128
// + 4 = 392, so the two must change together.
constexpr std::size_t text_length = 128;
/// Three texts of 32 words and two words.
constexpr std::size_t rule_length = 98 * 4;
constexpr std::size_t word = 4;

// The position gives a rule its number: replacing a rule keeps its place, while dropping one moves
// the later ones down.
std::vector<GroupRule>& rules() {
  static std::vector<GroupRule> held;
  return held;
}

/// The rule's name: a coverage's resolved path in upper case, or a layer's full name.
std::string resolved(std::string_view name) {
  std::string full;
  if (LIBFUL(name, full) == LibraryNameKind::layer) return full;
  return CHRCAS(ANAME(name, PathCode::directory));
}

// The item is left out of the comparison, so a new item for the same key replaces the old rule
// instead of adding a second one.
std::vector<GroupRule>::iterator find_rule(const GroupRule& wanted) {
  return std::ranges::find_if(rules(), [&](const GroupRule& rule) {
    return rule.name == wanted.name && rule.selection_class == wanted.selection_class &&
           rule.subclass == wanted.subclass && rule.set_number == wanted.set_number;
  });
}

// The set number is read at each call, so a rule added under set 1 is not found while set 2 is
// current.
GroupRule rule_for(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  return {.name = resolved(name),
          .selection_class = selection_class,
          .subclass = CHRCAS(trim_right(subclass)),
          .set_number = selcmn().set_number};
}

// Fields go out in native byte order and in the sequence unpack reads them; a change to one needs
// the same change in the other.
std::string pack(const GroupRule& rule) {
  std::string record;
  ByteWriter out(record, std::endian::native);
  out.bytes(padded(rule.name, text_length));
  out.write<std::int32_t>(rule.selection_class);
  out.bytes(padded(rule.subclass, text_length));
  out.bytes(padded(rule.item, text_length));
  out.write<std::int32_t>(rule.set_number);
  return record;
}

std::optional<GroupRule> unpack(std::string_view record) {
  if (record.size() != rule_length) return std::nullopt;
  ByteReader in(record, std::endian::native);
  GroupRule rule;
  rule.name = trim_right(in.bytes(text_length));
  rule.selection_class = in.read<std::int32_t>();
  rule.subclass = trim_right(in.bytes(text_length));
  rule.item = trim_right(in.bytes(text_length));
  rule.set_number = in.read<std::int32_t>();
  return in.ok() ? std::optional(std::move(rule)) : std::nullopt;
}

bool messages_on() { return selcmn().messages_on; }

/// The attribute table that holds a rule's item: of a map-library layer, its format coverage's.
Table item_table(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  std::string full;
  if (LIBFUL(name, full) != LibraryNameKind::layer) {
    auto table = DABOAT(name, FeatureClass{selection_class}, subclass);
    if (!table) NONFTL("Unable to open FAT for %1%", name);
    return table;
  }
  const auto format = LIBTPL(name);
  // The path is used only when LIBTPL succeeds; otherwise the empty table leads to the same
  // message and return as a failed open.
  auto table =
      format.status == 0 ? DABOAT(format.path, FeatureClass{selection_class}, subclass) : Table{};
  if (!table) NONFTL("Unable to open format coverage FAT.");
  return table;
}

}  // namespace

void GBYINI() {
  rules().clear();
  static_cast<void>(GBYTXT("", 0, ""));
}

void GBYEND() { rules().clear(); }

GroupStatus GBYADD(std::string_view name, std::int32_t selection_class, std::string_view subclass,
                   std::string_view item, bool apply) {
  auto rule = rule_for(name, selection_class, subclass);
  rule.item = CHRCAS(trim_right(item));
  {
    // The rule is stored only after its item is found, so a failure leaves an existing rule for
    // the key in place. The table goes out of scope before the rule is applied.
    const auto table = item_table(name, selection_class, subclass);
    if (!table) return GroupStatus::no_rule;
    if (!DABEXI(*table, rule.item)) {
      NONFTL("Item %1% not found.", item);
      return GroupStatus::no_item;
    }
  }
  if (const auto found = find_rule(rule); found != rules().end()) {
    *found = std::move(rule);
  } else {
    rules().push_back(std::move(rule));
  }
  if (apply) {
    // Missing counts from GBYSEL only suppress the message: the rule stays and the status is ok.
    if (const auto grouped = GBYSEL(name, selection_class, subclass, 1); grouped.counts) {
      SELMSG(name, selection_class, subclass, *grouped.counts);
    }
  }
  return GroupStatus::ok;
}

GroupStatus GBYDRP(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  const auto found = find_rule(rule_for(name, selection_class, subclass));
  if (found == rules().end()) {
    NONFTL("No such grouping rule for %1%.", name);
    return GroupStatus::no_rule;
  }
  rules().erase(found);
  return GroupStatus::ok;
}

std::optional<std::string> GBYGET(std::string_view name, std::int32_t selection_class,
                                  std::string_view subclass) {
  const auto found = find_rule(rule_for(name, selection_class, subclass));
  if (found == rules().end()) return std::nullopt;
  return found->item;
}

std::optional<GroupRule> GBYGET(std::int32_t number) {
  if (number < 1 || number > group_rule_count()) return std::nullopt;
  return rules()[static_cast<std::size_t>(number - 1)];
}

std::int32_t group_rule_count() { return static_cast<std::int32_t>(rules().size()); }

namespace {

/// The class words of the listing, by class from 1.
constexpr std::array<std::string_view, 11> listing_words = {
    "POINTS",   "ARCS",   "POLYGONS", "NODES", "????",  "ANNOTATION",
    "SECTIONS", "ROUTES", "????",     "????",  "REGION"};

std::string listing_word(std::int32_t selection_class, std::string_view subclass) {
  // Class 0 wraps to a huge index and gets an empty word. Class 2 gives ARCS padded to 10; class 8
  // with subclass bus gives ROUTES.bus padded to 20.
  const auto index = static_cast<std::size_t>(selection_class - 1);
  const auto word = index < listing_words.size() ? listing_words[index] : "";
  if (selection_class <= 5) return padded(word, 10);
  return padded(MESSUB("%1%.%2%", word, trim_right(subclass)), 20);
}

}  // namespace

std::array<std::string, 3> GBYLST(std::string_view name, std::int32_t selection_class,
                                  std::string_view subclass, std::string_view item,
                                  std::size_t width) {
  const auto cut = [&](const std::string& line) { return line.substr(0, width); };
  return {cut("Coverage/Layer: " + std::string(name)),
          cut("Feature Class:  " + listing_word(selection_class, subclass)),
          cut("Group-by Item:  " + std::string(item))};
}

void GBYWRT(VFile file) {
  // This placeholder shows where the file ends. If it becomes record 11, it is deleted, the count
  // goes to 12 and three rules go to 13 through 15.
  static_cast<void>(VWRITE(file, std::string(word, '\0')));
  const auto separator = VNREC(file);
  static_cast<void>(VDELR(file, separator));
  std::string count;
  ByteWriter(count, std::endian::native).write<std::int32_t>(group_rule_count());
  static_cast<void>(VWRITR(file, separator + 1, count));
  std::int32_t record = separator + 2;
  for (const auto& rule : rules())
    static_cast<void>(VWRITR(file, record++, pack(rule)));
  if (messages_on()) INFORM("%1% Group-by rule(s) written to file", group_rule_count());
}

void GBYRD(VFile file) {
  std::string record;
  if (VREAD(file, record) != RecordStatus::ok || record.size() != word) return;
  const auto count = ByteReader(record, std::endian::native).read<std::int32_t>();
  // A negative count would skip the loop and replace the rules with an empty list; a count of 0 is
  // accepted and does empty them.
  if (count < 0) return;
  // The rules gather in a local list and replace the held ones only after the last record has been
  // unpacked.
  std::vector<GroupRule> read;
  for (std::int32_t n = 0; n < count; ++n) {
    if (VREAD(file, record) != RecordStatus::ok) return;
    auto rule = unpack(record);
    if (!rule) return;
    read.push_back(std::move(*rule));
  }
  rules() = std::move(read);
  if (messages_on()) INFORM("%1% Group-by rule(s) read.", count);
}

}  // namespace zor::drawing::selections
