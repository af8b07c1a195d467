/*
 * Reads a module record by record to gather its record ids and what its references point to,
 * without keeping the records themselves. A module scan picks the field that holds the ids from
 * the first letters of the module's name, collects ids and ATID references in one loop, and then
 * condenses the references into a kind that decides about a join table. A composite scan collects
 * the modules named by ATID and FRID, but no ids. In both, a module that is not there gives an
 * empty result, while one that does not open or breaks off gives a status.
 */
#include "app/sdtsbridge/transfer/scans.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <numeric>
#include <optional>
#include <span>
#include <utility>

#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

/// The field that holds the ids of a module's records; empty for a module of another kind.
std::string_view primary_tag(std::string_view module) {
  // The comparison heeds letter case, so the name has to come in capitals, as f173_scan_mod passes
  // it.
  if (module.starts_with("NE") || module.starts_with("NO")) return layouts::point.type();
  if (module.starts_with("LE")) return layouts::line.type();
  if (module.starts_with("PC")) return layouts::polygon.type();
  return {};
}

}  // namespace

RecordIds::RecordIds(std::vector<std::int64_t> in_file_order) : ids_(std::move(in_file_order)) {
  // Ids that run 1, 2, 3 in file order need no index, since each is its own position. by_id_ then
  // stays empty, which find_obj_rec takes as the sign to check the range only.
  std::int64_t position = 0;
  if (std::ranges::all_of(ids_, [&](std::int64_t id) { return id == ++position; })) return;

  by_id_.resize(ids_.size());
  std::iota(by_id_.begin(), by_id_.end(), 1);
  // The sort has to be stable: ids 5, 3, 5 give the positions 2, 1, 3, so a search for 5 meets
  // position 1 before 3 and finds the first such record.
  std::ranges::stable_sort(by_id_, {}, [&](std::int32_t place) { return at(place); });
}

std::int32_t RecordIds::find_obj_rec(std::int64_t id) const {
  if (by_id_.empty()) return id >= 1 && id <= std::ssize(ids_) ? static_cast<std::int32_t>(id) : 0;
  const auto found =
      std::ranges::lower_bound(by_id_, id, {}, [&](std::int32_t place) { return at(place); });
  // The search stops at the first id that is not smaller, so among 3 and 5 a search for 4 lands on
  // 5 and must still give 0.
  return found != by_id_.end() && at(*found) == id ? *found : 0;
}

void ReferencedModules::note(const iso8211::Record& record, std::string_view tag) {
  read_reference_modules(record, tag, modules_);
  most_ = std::max(most_, modules_.size());
  for (const std::string_view module : modules_) {
    // Records mostly name the module of the record before.
    if (module == last_seen_) continue;
    if (!seen_.contains(module)) names_.push_back(*seen_.emplace(module).first);
    last_seen_ = module;
  }
}

References references_of(std::size_t most, std::size_t modules) {
  if (most == 0) return References::none;
  return most == 1 && modules <= 1 ? References::single : References::several;
}

Result<ObjectScan, ScanStatus> f173_scan_mod(const Transfer& transfer, std::string_view module,
                                             ScanExtent extent) {
  const std::string name = upper(module);
  const std::string_view tag = primary_tag(name);
  if (tag.empty()) {
    INFORM(" Invalid module type %1%. ", name);
    return ScanStatus::failed;
  }
  const LocatedModule located = find_catd_mod(transfer, name);
  // A module that the catalogue lists for the layer must be there to be read.
  if (located.entry == nullptr) return ObjectScan{};
  if (transfer.verbose) INFORM(" Scan module %1%. ", located.entry->name);

  const NeededSubfield record_id{tag, "RCID"};
  auto input =
      open_module(located, {"f173_scan_mod", " f173_scan_mod: Error Opening SDTS module %1%."},
                  std::span(&record_id, 1));
  if (!input) return ScanStatus::failed;
  if (input->at_end()) {
    // A file without records is a failure only if the catalogue's count is above 0.
    if (located.entry->record_count <= 0) return ObjectScan{};
    INFORM(" scan_mod: empty %1% module.", located.entry->name);
    return ScanStatus::failed;
  }

  const bool with_references = extent == ScanExtent::ids_and_references;
  const std::array<std::string_view, 2> needed{tag, "ATID"};
  input->reader().read_only(std::span(needed).first(with_references ? 2 : 1));
  const iso8211::SubfieldKey id_key = input->key(tag, "RCID");
  std::vector<std::int64_t> ids;
  std::vector<bool> referring;
  ReferencedModules attributes;
  while (const iso8211::Record* record = input->next()) {
    const std::optional<std::int64_t> id = integer_of(*record, id_key);
    if (!id) {
      INFORM(" Error reading %1% module (Record #%2%).", located.entry->name, ids.size() + 1);
      INFORM(" Missing FLIPS 123 subfield format definition.");
      return ScanStatus::bad_record;
    }
    ids.push_back(*id);
    if (!with_references) continue;
    attributes.note(*record, "ATID");
    // Pushed once per record, in step with ids: element i belongs to the record at position i + 1.
    referring.push_back(attributes.last() > 0);
  }
  // The loop ends on null both at the end of the file and on a read error; only this tells them
  // apart.
  if (input->failed()) return ScanStatus::failed;

  // The tables of the modules are named in capitals, so "ap01" and "AP01" are one module.
  NamLst modules;
  for (const std::string& name : attributes.names())
    AddNew_NamLst(upper(name), modules);
  // Counted after the merging, so records with one reference each, to "ap01" or "AP01", are single
  // and not several.
  const References kind = references_of(attributes.most(), modules.size());
  return ObjectScan{RecordIds(std::move(ids)), kind, attributes.most(), std::move(modules),
                    std::move(referring)};
}

Result<CompositeScan, ScanStatus> f173_scan_comp(const Transfer& transfer,
                                                 const ModuleEntry& entry) {
  const LocatedModule located = find_catd_file(transfer, entry.name);
  if (!located) return CompositeScan{};
  auto input = open_module(located, {"f173_scan_comp", " f173_scan_comp: ERROR OPENING FILE %1% ",
                                     " f173_scan_comp: ERROR READING DDR. "});
  if (!input) {
    return input.error() == OpenStatus::bad_ddr ? ScanStatus::bad_ddr : ScanStatus::failed;
  }

  // Each tag needs its own collector, or the most references in one record would be mixed up
  // between ATID and FRID.
  ReferencedModules attributes;
  ReferencedModules members;
  while (const iso8211::Record* record = input->next()) {
    attributes.note(*record, "ATID");
    members.note(*record, "FRID");
  }
  if (input->failed()) return ScanStatus::failed;
  return CompositeScan{attributes.names(), members.names(), attributes.most(), members.most()};
}

}  // namespace zor::sdts
