/*
 * Holds the modules of a transfer in the order they were added, with an index by name beside them,
 * and finds them by name, prefix, layer or comment. The index points into the deque, which does
 * not move its elements when one is appended, so pointers handed out last until clear(). Written
 * modules come in complete through add_mod_entry, while catalogue readers take a bare entry from
 * new_mod_entry and fill it in. order_mod_list gives the sequence for the catalogue modules from
 * the ranks in `catalog_order`.
 */
#include "app/sdtsbridge/transfer/module_list.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/labels.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

// The place in this list is the rank, so moving a name changes the order in which modules are
// listed: IDEN has rank 0 and LINE has 26.
constexpr auto catalog_order = std::to_array<std::string_view>(
    {"IDEN", "MIDE", "CATD", "MDIR", "CATX", "CATS", "IREF", "XREF", "SPDM", "DDDF",
     "MDEF", "DDOM", "MDOM", "DDSH", "SCUR", "STAT", "DQHL", "MQHL", "DQPA", "DQAA",
     "DQLC", "DQCG", "MQCG", "ATPR", "ATSC", "PNTS", "LINE", "ARC",  "RING", "POLY",
     "COMP", "TEXT", "LNRP", "SYRP", "AFIL", "CLRX", "FONT"});

template <class Predicate>
const ModuleEntry* first_of(const ModuleList& list, Predicate fits) {
  const auto found = std::ranges::find_if(list, fits);
  return found == list.end() ? nullptr : &*found;
}

}  // namespace

// The description is tried as well as the type, so an entry has a rank if either of them is in the
// list.
std::optional<std::size_t> ModuleEntry::catalog_rank() const {
  const auto found = std::ranges::find_if(
      catalog_order, [&](std::string_view name) { return type == name || description == name; });
  if (found == catalog_order.end()) return std::nullopt;
  return static_cast<std::size_t>(found - catalog_order.begin());
}

bool ModuleEntry::in_layer(std::string_view layer) const {
  if (layer.empty() || layer.starts_with('*')) return true;
  if (!aggregate) return false;
  // Only what stands before the star counts: "RO*" takes in the layer "roads" but not "rail".
  const std::size_t star = aggregate->find('*');
  if (star != std::string::npos) {
    return starts_with_ignoring_case(layer, std::string_view(*aggregate).substr(0, star));
  }
  return aggregate->empty() || equal_ignoring_case(*aggregate, layer);
}

const ModuleEntry& ModuleList::add_mod_entry(ModuleEntry entry) {
  if (const ModuleEntry* listed = named(entry.name)) {
    INFORM(" STAT record for %1% module exist. ", entry.name);
    return *listed;
  }
  entry.description = get_label_name(entry.type);
  entry.comment = upper(entry.comment);
  // The bare entry is listed and indexed under its name first and then overwritten as a whole. The
  // index stays right because the name assigned is the same one.
  ModuleEntry& added = new_mod_entry(entry.name);
  return added = std::move(entry);
}

// Does not look for an entry of the same name. A second one is appended to the list, but emplace
// leaves the index at the first, which is the one that named() goes on finding.
ModuleEntry& ModuleList::new_mod_entry(std::string name) {
  ModuleEntry& entry =
      entries_.emplace_back(ModuleEntry{.name = name, .record = 0, .aggregate_type = {}});
  by_name_.emplace(std::move(name), &entry);
  return entry;
}

void ModuleList::clear() {
  by_name_.clear();
  entries_.clear();
}

ModuleEntry* ModuleList::named(std::string_view name) {
  const auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : found->second;
}

const ModuleEntry* ModuleList::named(std::string_view name) const {
  const auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : found->second;
}

// The exact name goes first because the prefix search takes the earliest entry that fits: with
// "LE010" listed before "LE01", it would return "LE010" for "LE01". The empty layer passed on
// admits every entry.
const ModuleEntry* ModuleList::find_mod_entry(std::string_view start) const {
  const auto exact = by_name_.find(start);
  return exact != by_name_.end() ? exact->second : mod_type_match(start, {});
}

const ModuleEntry* ModuleList::mod_type_match(std::string_view start,
                                              std::string_view layer) const {
  return first_of(*this, [&](const ModuleEntry& entry) {
    return entry.name.starts_with(start) && entry.in_layer(layer);
  });
}

const ModuleEntry* ModuleList::find_mod_comment(std::string_view comment) const {
  // An empty comment would otherwise match the first entry that has none.
  if (comment.empty()) return nullptr;
  return first_of(*this, [&](const ModuleEntry& entry) { return entry.comment == comment; });
}

// The view leads into the entry's own name and is good only as long as the entry is listed and its
// name unchanged.
std::string_view ModuleList::find_comt_rec(std::string_view comment) const {
  const ModuleEntry* entry = find_mod_comment(comment);
  return entry != nullptr ? std::string_view(entry->name) : std::string_view{};
}

std::vector<const ModuleEntry*> ModuleList::with_prefix(std::string_view start) const {
  std::vector<const ModuleEntry*> found;
  for (const ModuleEntry& entry : entries_) {
    if (entry.name.starts_with(start)) found.push_back(&entry);
  }
  return found;
}

std::vector<const ModuleEntry*> ModuleList::order_mod_list() const {
  std::vector<const ModuleEntry*> order;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const ModuleEntry& entry = entries_[i];
    if (entry.catalog_rank()) {
      order.push_back(&entry);
    } else {
      INFORM(" order_mod_list: Number %3%. Module %1% invalid TYPE \"%2%\"", entry.name, entry.type,
             i);
    }
  }
  // Entries without a rank have been dropped above, so real ranks are compared. The sort is stable
  // to keep modules of one rank in the order of addition: LE01, IDEN, LE02 becomes IDEN, LE01,
  // LE02.
  std::ranges::stable_sort(order, {}, &ModuleEntry::catalog_rank);
  return order;
}

void print_mod_entry(const ModuleEntry& entry) {
  MESLIN(fmt::format(" {:4} {:4} <{}> {} {} {} {} <{}>", entry.name, entry.type, entry.description,
                     entry.file, entry.record, entry.external ? 'Y' : 'N', entry.version,
                     entry.comment));
  MESLIN(fmt::format("\t <{}> <{}> <{}> {} <{}> {} {}", entry.map, entry.theme,
                     entry.aggregate.value_or(""), entry.aggregate_type, entry.domain_comment,
                     entry.record_count, entry.address_count));
}

void print_mod_list(std::span<const ModuleEntry* const> entries) {
  for (const ModuleEntry* entry : entries) {
    print_mod_entry(*entry);
  }
}

}  // namespace zor::sdts
