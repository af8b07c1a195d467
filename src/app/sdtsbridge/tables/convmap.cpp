/*
 * Builds the conversion map, an ordered list of entries with one for each subfield, from a fixed
 * layout or from a module's DDR. Lookups, exclusions and the unrolling of repeated fields all
 * match entries through has_name. Unrolling replaces entries, so a pointer from cc_find_xrefmap
 * must not be kept across it.
 */
#include "app/sdtsbridge/tables/convmap.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/names.h"
#include "platform/iso8211/format.h"
#include "platform/vkbase/messages.h"

namespace zor::sdts {
namespace {

constexpr int record_number_width = 6;

// An empty label matches every entry of the tag. The result keeps a view of the tag, whose text
// must outlive it.
auto has_name(std::string_view tag, std::string_view label) {
  return [tag, label = iso8211::bare_label(label)](const XrefEntry& entry) {
    return entry.label.tag == tag && (label.empty() || entry.label.label == label);
  };
}

/// The least room to allow for a subfield's values before any have been seen.
int expected_width(std::string_view label, iso8211::Format format) {
  // A size given by the format wins over the names below; 0 means that nothing is known yet.
  if (format.size() > 0) return static_cast<int>(format.size());
  if (label == "MODN") return module_name_length;
  if (label == "RCID") return record_number_width;
  return label == "OBRP" ? 2 : 0;
}

}  // namespace

const XrefEntry* ConvMap::cc_find_xrefmap(std::string_view tag, std::string_view label) const {
  const auto found = std::ranges::find_if(entries, has_name(tag, label));
  return found == entries.end() ? nullptr : &*found;
}

XrefEntry* ConvMap::cc_find_xrefmap(std::string_view tag, std::string_view label) {
  const auto found = std::ranges::find_if(entries, has_name(tag, label));
  return found == entries.end() ? nullptr : &*found;
}

// Entries are marked, not removed, so they keep their place and can still be found.
void ConvMap::leave_out(std::string_view tag, std::string_view label) {
  const auto is_meant = has_name(tag, label);
  for (XrefEntry& entry : entries) {
    if (is_meant(entry)) entry.ignored = true;
  }
}

NamLst ConvMap::tag_list() const {
  NamLst tags;
  // A field is listed as long as one of its entries is not ignored.
  for (const XrefEntry& entry : entries) {
    if (!entry.ignored) AddNew_NamLst(entry.label.tag, tags);
  }
  return tags;
}

ConvMap cc_labtbl_xrefmap(const ModuleLayout& layout, std::span<const SubfieldName> left_out) {
  ConvMap map{.style = layout.style};
  for (const LayoutRow& row : layout.rows) {
    // A leading star marks where a repetition starts and is not part of the name: "*ABC" becomes
    // ABC with the flag set. It is taken off before the length is checked, so it does not count.
    const bool opens_repetition = row.label.starts_with('*');
    const std::string_view whole = row.label.substr(opens_repetition ? 1 : 0);
    const std::string_view label = whole.substr(0, max_label_length);
    if (label != whole) WARN(" Labe field too long, change %1% to %2% ", whole, label);
    map.entries.push_back({{.tag = std::string(row.tag),
                            .label = std::string(label),
                            .format = row.format,
                            .width = row.width,
                            .opens_repetition = opens_repetition}});
  }
  // This has to follow the loop above, since only entries already in the map can be marked.
  for (const SubfieldName& name : left_out) {
    map.leave_out(name.tag, name.label);
  }
  return map;
}

ConvMap cc_ddr_xrefmap(const iso8211::Ddr& ddr) {
  ConvMap map;
  for (const iso8211::FieldDescription& field : ddr.fields) {
    if (field.tag == iso8211::record_identifier_tag) {
      // Ignored from the start, so tag_list passes over it although it stays in the map.
      map.entries.push_back(
          {.label = {field.tag}, .data_width = record_number_width, .ignored = true});
      continue;
    }
    std::size_t next_format = 0;
    for (const std::string& label : field.labels) {
      const iso8211::Format format = field.formats.next123fmt(next_format);
      // A subfield without a format is taken as A, and one without a delimiter gets a blank. The
      // first label is recognized by its address, so a later label with the same text does not
      // open a repetition; the loop must therefore go by reference.
      map.entries.push_back(
          {.label = {.tag = field.tag,
                     .label = label,
                     .format = format.type == '\0' ? 'A' : format.type,
                     .width = format.width,
                     .delimiter = format.delimiter == '\0' ? ' ' : format.delimiter,
                     .opens_repetition = field.repeating && &label == &field.labels.front()},
           .data_width = expected_width(label, format)});
    }
  }
  return map;
}

NamLst cc_mod_xrefmap(ConvMap& map, std::span<const Repetition> repetitions) {
  NamLst id_items;
  for (const auto& [tag, count] : repetitions) {
    const auto in_field = has_name(tag, {});
    // The entries of a tag must stand together, since only the first unbroken run is unrolled. For
    // a tag not in the map both ends are the end of the list, and nothing changes.
    const auto first = std::ranges::find_if(map.entries, in_field);
    const auto last = std::find_if_not(first, map.entries.end(), in_field);

    // No record of a table holds more items than bytes.
    std::vector<XrefEntry> rounds;
    // A count of 0 still gives one round. For tag ATID with MODN and RCID and a count of 2, the
    // names are ATID_MODN1, ATID_RCID1, ATID_MODN2 and ATID_RCID2, and the two RCID names are also
    // returned.
    for (std::size_t round = 1; round <= std::max<std::size_t>(count, 1); ++round) {
      // Checked between rounds, so the last one is always whole.
      if (first == last || std::ssize(rounds) > max_record_length) break;
      for (XrefEntry entry : std::span(first, last)) {
        entry.item_name = fmt::format("{}_{}{}", tag, entry.label.label, round);
        if (entry.label.label == "RCID") id_items.push_back(entry.item_name);
        rounds.push_back(std::move(entry));
      }
    }
    // erase returns the place of the old run, so the copies go in where the field stood.
    map.entries.insert(map.entries.erase(first, last), rounds.begin(), rounds.end());
  }
  return id_items;
}

void cc_prn_xrefmap(const XrefEntry& entry) {
  // Indexed by the value of the label's key, so the order must follow that enumeration.
  constexpr auto key_marks = std::to_array<std::string_view>({"NK", "PK", "FK", "PF"});
  const LabelDefinition& label = entry.label;
  const std::optional<ItemDefinition>& item = entry.item;
  // The logical number is printed from 0, so 3 shows as 2, and -1 means that the entry has no
  // item.
  MESLIN(fmt::format(
      "{:>4} {:18}{} {}{:3}{:3} {} ={:d}= {:2} {}", label.tag, label.label, label.delimiter,
      label.format, label.width, entry.data_width, key_marks[static_cast<std::size_t>(label.key)],
      entry.ignored, item ? item->logical_number - 1 : -1,
      item ? fmt::format("{:16} {:3} {:2} {:2} {} {:2}", item->name, item->position, item->width,
                         item->output_width, type_letter(item->type), item->decimals)
           : "(NULL) "));
}

void cc_prn_convmap(const ConvMap& map) { std::ranges::for_each(map.entries, cc_prn_xrefmap); }

}  // namespace zor::sdts
