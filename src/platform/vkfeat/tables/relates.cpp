/*
 * Holds the relates of the run in one shared list and resolves item names that lead through them.
 * Relates enter the list through one check that trims, folds and limits their texts, whether they
 * come from a caller, a file or a stream. File and stream share one text form: a heading, a line
 * for each relate with tabs between the fields, and an end mark. Item lookup follows a name from
 * table to table and leaves behind, in the channel, the links needed to decode the item later.
 */
#include "platform/vkfeat/tables/relates.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/staging.h"
#include "platform/vkbase/streams.h"
#include "platform/vkfeat/tables/channel.h"
#include "support/file.h"
#include "support/text.h"

namespace zor {
namespace {

constexpr std::string_view file_heading = "ZOR RELATES 1\n";
constexpr std::string_view file_ending = "END\n";
constexpr std::string_view relate_mark = "//";
// Bounds the recursion of `look_up`, which relates that lead back to their own table could
// otherwise keep going for as long as the name has marks.
constexpr int max_chained_relates = 16;

// One rule for a text of a relate. The same table drives checking, saving and parsing, so a change
// to its order or length also changes the saved form.
struct TextField {
  std::string Relate::*member;
  std::size_t max_length;
  bool required;
  bool folded;
};

/// In the order in which they are saved.
constexpr auto text_fields = std::to_array<TextField>({
    {&Relate::name, 32, true, true},
    {&Relate::table, 4096, true, false},
    {&Relate::database, 8, true, true},
    {&Relate::item, 320, true, true},
    {&Relate::relate_item, 32, true, true},
    {&Relate::type, 8, false, true},
    {&Relate::access, 4, false, true},
    {&Relate::condition, 320, false, false},
});

struct RelateEnvironment {
  std::vector<Relate> relates;
  bool follow_relates = true;
};

RelateEnvironment environment;

// Returns the relate in the form in which it is stored, or nothing when a text is too long,
// missing though required, or holds a tab or newline, which would break the saved lines apart.
std::optional<Relate> normalised(Relate relate) {
  for (const TextField& field : text_fields) {
    std::string& text = relate.*field.member;
    text = field.folded ? upper(trim(text)) : std::string(trim(text));
    if (text.size() > field.max_length || (field.required && text.empty()) ||
        text.find_first_of("\t\n") != std::string::npos) {
      return std::nullopt;
    }
  }
  return relate;
}

// Expects a normalised relate, since names are compared exactly. One of the same name is replaced
// in its old place, so the order of the list stays.
void define(Relate relate) {
  const auto old = std::ranges::find(environment.relates, relate.name, &Relate::name);
  (old == environment.relates.end() ? environment.relates.emplace_back() : *old) =
      std::move(relate);
}

std::string relates_as_text() {
  std::string text(file_heading);
  for (const Relate& relate : environment.relates) {
    for (const TextField& field : text_fields)
      text.append(relate.*field.member).append("\t");
    text += fmt::format("{}\t{}\n", relate.options[0], relate.options[1]);
  }
  return text.append(file_ending);
}

std::optional<Relate> parse_relate(std::string_view line) {
  Relate relate;
  const auto fields = split(line, '\t');
  // Each text is followed by a tab and the options come last, so a line splits into exactly as
  // many pieces as there are texts and options.
  if (fields.size() != text_fields.size() + relate.options.size()) return std::nullopt;
  auto field = fields.begin();
  for (const TextField& text : text_fields)
    relate.*text.member = *field++;
  for (int& option : relate.options) {
    const auto number = parse_int(*field++);
    if (!number) return std::nullopt;
    option = *number;
  }
  return normalised(std::move(relate));
}

// All or nothing: one bad line refuses the whole text. The end mark must also be the last thing in
// it, because with more behind it END is parsed as a relate and fails on its number of fields.
std::optional<std::vector<Relate>> parse_relates(std::string_view text) {
  if (!text.starts_with(file_heading)) return std::nullopt;
  text.remove_prefix(file_heading.size());
  std::vector<Relate> relates;
  while (text != file_ending) {
    const std::size_t end = text.find('\n');
    auto relate = end == std::string_view::npos ? std::nullopt : parse_relate(text.substr(0, end));
    if (!relate) return std::nullopt;
    relates.push_back(std::move(*relate));
    text.remove_prefix(end + 1);
  }
  return relates;
}

/// Finds `name` from `table`, which is the channel's own or one that `depth` relates lead to.
ItemLookup look_up(TableChannel& channel, const StoredTable& table, std::string_view name,
                   int depth) {
  // Only the first mark is split off; the rest goes to the next table. For A//B//AREA, relate A is
  // followed here and B//AREA is looked up in its table, one level deeper.
  const std::size_t mark = name.find(relate_mark);
  // With relates switched off, the whole name, marks included, is sought as a plain item.
  if (mark == std::string_view::npos || !environment.follow_relates) {
    const ItemDefinition* const item = table.items().find(name);
    if (item == nullptr) return {};
    return {item->redefined ? ItemKind::redefined : ItemKind::ordinary, item->indexed,
            item->descriptor()};
  }

  const auto relate = relgetC(name.substr(0, mark));
  if (!relate) return {ItemKind::unknown_relate};
  // The depth counts from 0, so 16 relates in a row are followed and a 17th gives a broken relate.
  if (relate->database != "DABL" || depth == max_chained_relates) return {ItemKind::broken_relate};
  auto related = StoredTable::open(DABPTH(relate->table), TableAccess::read);
  const ItemDefinition* const key = table.items().find(relate->item);
  const ItemDefinition* const relate_key =
      related ? related->items().find(relate->relate_item) : nullptr;
  // Both ends must exist and be of one kind, since the search compares a text with a text or a
  // number with a number.
  if (!key || !relate_key || key->descriptor().is_text() != relate_key->descriptor().is_text()) {
    return {ItemKind::broken_relate};
  }

  // The inner part is resolved first, so that with chained relates `found.item` already carries
  // the handle of the next link when it is stored in this one.
  ItemLookup found = look_up(channel, *related, name.substr(mark + relate_mark.size()), depth + 1);
  if (!found) return found;
  // The channel owns the handle, so the descriptor can be decoded only as long as the channel
  // keeps it.
  const auto& handle = channel.related_items.emplace_back(
      open_related_item({key->descriptor(), related, relate_key->descriptor(), found.item}));
  found.kind = ItemKind::related;
  // The negative position marks the item as related: handle 3 becomes -3, and decoding turns the
  // sign again to find the link. Type and width stay those of the item at the end of the chain.
  found.item.position = -(*handle).number;
  return found;
}

}  // namespace

// Empties the list only; whether relates are followed stays as it was set.
void reliniC() { environment.relates.clear(); }

Status relputC(Relate relate) {
  auto checked = normalised(std::move(relate));
  if (!checked) return Status::failed;
  define(std::move(*checked));
  return Status::ok;
}

// Hands out a copy, so the result stays valid when the list changes.
std::optional<Relate> relgetC(std::string_view name) {
  const auto relate = std::ranges::find(environment.relates, upper(trim(name)), &Relate::name);
  if (relate == environment.relates.end()) return std::nullopt;
  return *relate;
}

// Looks straight into the list: adding, clearing or receiving relates can leave the span dangling.
std::span<const Relate> all_relates() { return environment.relates; }

Status relsavC(std::string_view path) {
  std::string file = ANAME(path, PathCode::file);
  // A new file is part of what the run makes, and comes into sight with the rest of it.
  if (is_staging() && !mexistC(file)) {
    const auto hidden = stage(file);
    if (!hidden) return Status::failed;
    file = *hidden;
  }
  return write_whole_file(file, relates_as_text());
}

// Adds to the relates already defined and replaces those of the same name. The file is parsed in
// full first, so a bad line changes nothing.
Status relsetC(std::string_view path) {
  auto relates = parse_relates(read_whole_file(ANAME(path, PathCode::file)).value_or(""));
  if (!relates) return Status::failed;
  for (Relate& relate : *relates)
    define(std::move(relate));
  return Status::ok;
}

void RELSND() { stream_write_counted(relates_as_text()); }

// Unlike `relsetC`, replaces the whole list with the one received.
void RELRCV() {
  auto relates = parse_relates(stream_read_counted().value_or(""));
  if (!relates) FATAL("Unable to restore Relate Environment.");
  environment.relates = std::move(*relates);
}

// An unknown channel gives the same empty result as an unknown item.
ItemLookup DABEX2(TableHandle table, std::string_view item) {
  TableChannel* const channel = find_channel(table);
  return channel ? look_up(*channel, *channel->table, item, 0) : ItemLookup{};
}

// Applies to later lookups; descriptors already found through a relate still decode through it.
void DABXTD(bool follow_relates) { environment.follow_relates = follow_relates; }

}  // namespace zor
