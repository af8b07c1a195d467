/*
 * Keeps a table's items, the ordinary ones first in the order of their bytes and the redefined
 * ones after them, and turns them into fixed-size big-endian definitions and back. Building from a
 * span, unpacking and dropping an item all pass through `add`, which assigns positions and numbers
 * and enforces the limits. Operations that can fail halfway work on a fresh list or a copy, so a
 * refusal leaves the existing list as it was.
 */
#include "platform/vkfeat/tables/item_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "support/bytes.h"
#include "support/text.h"

namespace zor {
namespace {

// The fields take 60 bytes: 32 for the names, 2 for the type, 22 for the eleven words and 4 for
// the index flag and the count. The rest is zero.
constexpr std::size_t packed_size = 144;
// At 8192, the count fits its unsigned 16-bit word and a logical number its signed one.
constexpr std::size_t max_items = 2 * max_record_length;

/// The 16-bit words that follow the two names and the type in a packed definition.
constexpr std::array words = {&ItemDefinition::position,      &ItemDefinition::width,
                              &ItemDefinition::output_width,  &ItemDefinition::decimals,
                              &ItemDefinition::protect_level, &ItemDefinition::read_only,
                              &ItemDefinition::key_level,     &ItemDefinition::key_type,
                              &ItemDefinition::index_number,  &ItemDefinition::occurrence_count,
                              &ItemDefinition::logical_number};

// The range check on the words matters to `pack`, whose narrowing casts would otherwise change a
// value silently.
bool is_well_formed(const ItemDefinition& item) {
  const auto is_control = [](unsigned char c) { return c < ' '; };
  return !item.name.empty() && std::ranges::none_of(item.name, is_control) &&
         is_valid_width(item.type, item.width) && std::ranges::all_of(words, [&](auto word) {
           return std::in_range<std::int16_t>(item.*word);
         });
}

}  // namespace

std::string spare_identifier_name(std::string_view prefix) {
  return FATITM(std::string(trim(prefix)) + "_", IdentifierItem::internal_number);
}

std::optional<ItemList> ItemList::of(std::span<const ItemDefinition> items) {
  ItemList list;
  for (const ItemDefinition& item : items) {
    if (list.add(item) != AddItemStatus::ok) return std::nullopt;
  }
  return list;
}

std::optional<ItemList> ItemList::unpack(std::string_view bytes) {
  const std::size_t count = bytes.size() / packed_size;
  if (bytes.size() % packed_size != 0) return std::nullopt;
  ItemList list;
  for (std::size_t i = 0; i < count; ++i) {
    ByteReader in(bytes.substr(i * packed_size, packed_size), std::endian::big);
    ItemDefinition item;
    item.name = trim_right(in.bytes(max_item_name_length));
    item.alternate_name = trim_right(in.bytes(max_item_name_length));
    item.type = static_cast<ItemType>(in.read<std::int16_t>());
    for (const auto word : words)
      item.*word = in.read<std::int16_t>();
    // The packed form has no flag for redefinition; the -1 that `add` gives as logical number
    // carries it.
    item.redefined = item.logical_number < 0;
    item.indexed = in.read<std::int16_t>() != 0;

    // Every definition repeats the count, so that a file cut between two of them is noticed.
    if (in.read<std::uint16_t>() != count || list.add(item) != AddItemStatus::ok) {
      return std::nullopt;
    }
    // `add` has cleared the flag, so it is put back before the comparison.
    list.items_.back().indexed = item.indexed;
    // Refuses whatever `add` would have set differently. An item stored at position 6 after a
    // single 4-byte item fails, as `add` puts it at 5; so does an ordinary item stored after a
    // redefined one, since it is not inserted at the back.
    if (list.items_.back() != item) return std::nullopt;
  }
  return list;
}

std::string ItemList::pack() const {
  std::string bytes;
  ByteWriter out(bytes, std::endian::big);
  for (const ItemDefinition& item : items_) {
    const std::size_t end = bytes.size() + packed_size;
    out.text(item.name, max_item_name_length);
    out.text(item.alternate_name, max_item_name_length);
    out.write(static_cast<std::int16_t>(item.type));
    for (const auto word : words)
      out.write(static_cast<std::int16_t>(item.*word));
    out.write(static_cast<std::int16_t>(item.indexed));
    out.write(static_cast<std::uint16_t>(items_.size()));
    bytes.resize(end);
  }
  return bytes;
}

AddItemStatus ItemList::add(ItemDefinition item) {
  item.name = canonical_item_name(item.name);
  item.alternate_name = canonical_item_name(item.alternate_name);
  item.indexed = false;
  item.logical_number = item.redefined ? -1 : ordinary_count_ + 1;
  // After ordinary items of 4 and 8 bytes the next one starts at byte 13.
  if (!item.redefined) item.position = record_length_ + 1;
  if (item.output_width == 0) item.output_width = item.width;

  if (has_name(item.name)) return AddItemStatus::exists;
  // A redefined item may only view bytes that are already laid out, so the ordinary items beneath
  // it must be added first.
  const int room = item.redefined ? record_length_ : max_record_length;
  // The check for form comes first: it bounds position and width to 16 bits, so their sum cannot
  // overflow.
  if (!is_well_formed(item) || item.position < 1 || item.position - 1 + item.width > room ||
      items_.size() == max_items) {
    return AddItemStatus::bad_definition;
  }
  if (item.redefined) {
    items_.push_back(std::move(item));
  } else {
    record_length_ += item.width;
    // Goes in ahead of the redefined items, whose ordinals thereby rise by one. Pointers obtained
    // from `at` do not survive this.
    items_.insert(items_.begin() + ordinary_count_++, std::move(item));
  }
  return AddItemStatus::ok;
}

std::optional<ItemList> ItemList::without(int ordinal) const {
  const ItemDefinition* const dropped = at(ordinal);
  if (!dropped || dropped->redefined) return std::nullopt;
  const int from = dropped->position;
  ItemList list;
  for (const ItemDefinition& item : items_) {
    if (&item == dropped) continue;
    // With the dropped item at byte 5, a redefined item at 1 of width 4 ends before it and stays;
    // one of width 5 reaches into it and stops the removal.
    if (item.redefined && item.position + item.width > from) return std::nullopt;
    ItemDefinition kept = item;
    const bool was_indexed = kept.indexed;
    if (list.add(std::move(kept)) != AddItemStatus::ok) return std::nullopt;
    if (was_indexed) list.mark_indexed(list.ordinal_of(item.name));
  }
  return list;
}

bool ItemList::rename_identifiers(std::string_view old_prefix, std::string_view new_prefix) {
  using enum IdentifierItem;
  ItemList renamed = *this;
  std::string old_number = spare_identifier_name(old_prefix);
  // The spare name is looked for first, because where it exists the plain name belongs to some
  // other item.
  if (!has_name(old_number)) old_number = FATITM(old_prefix, internal_number);
  // The spare new name is tried only when the plain one is taken; a missing old item already
  // counts as renamed.
  const bool done = (renamed.rename(old_number, FATITM(new_prefix, internal_number)) ||
                     renamed.rename(old_number, spare_identifier_name(new_prefix))) &&
                    renamed.rename(FATITM(old_prefix, user_id), FATITM(new_prefix, user_id));
  if (done) *this = std::move(renamed);
  return done;
}

bool ItemList::rename(const std::string& old_name, const std::string& new_name) {
  const auto item = std::ranges::find(items_, old_name, &ItemDefinition::name);
  // An unchanged name must return here, or the next check would find the item itself and call the
  // name taken.
  if (item == items_.end() || old_name == new_name) return true;
  if (has_name(new_name)) return false;
  item->name = new_name;
  return true;
}

int ItemList::ordinal_of(std::string_view name) const {
  const std::string wanted = canonical_item_name(name);
  // Without this, an empty name would match the first item that has no alternate name.
  if (wanted.empty()) return 0;
  // All names are searched before any alternate name, so an alternate name cannot hide another
  // item's real one.
  for (const auto member : {&ItemDefinition::name, &ItemDefinition::alternate_name}) {
    const auto item = std::ranges::find(items_, wanted, member);
    if (item != items_.end()) return static_cast<int>(item - items_.begin()) + 1;
  }
  return 0;
}

const ItemDefinition* ItemList::at(int ordinal) const {
  return ordinal >= 1 && ordinal <= std::ssize(items_) ? &items_[ordinal - 1] : nullptr;
}

bool ItemList::has_name(std::string_view canonical_name) const {
  return std::ranges::find(items_, canonical_name, &ItemDefinition::name) != items_.end();
}

}  // namespace zor
