// Passes over a whole module that an import makes before it reads it in earnest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/iso8211/record.h"
#include "support/result.h"

namespace zor::sdts {

/// The record ids of a module, by which other modules refer to its records, in any order.
class RecordIds {
 public:
  RecordIds() = default;
  explicit RecordIds(std::vector<std::int64_t> in_file_order);

  [[nodiscard]] std::size_t size() const { return ids_.size(); }
  /// The id of the record at `position`, from 1.
  [[nodiscard]] std::int64_t at(std::size_t position) const { return ids_.at(position - 1); }
  /// The position, from 1, of the first record with that id; 0 when there is none.
  [[nodiscard]] std::int32_t find_obj_rec(std::int64_t id) const;

 private:
  std::vector<std::int64_t> ids_;
  std::vector<std::int32_t> by_id_;  // positions in order of id; empty when id and position agree
};

/// Gathers what the references of one tag, such as ATID, point to over many records.
class ReferencedModules {
 public:
  void note(const iso8211::Record& record, std::string_view tag);

  /// Each once, in order of first appearance.
  [[nodiscard]] const NamLst& names() const { return names_; }
  /// The most references in one record.
  [[nodiscard]] std::size_t most() const { return most_; }
  /// The references in the record noted last.
  [[nodiscard]] std::size_t last() const { return modules_.size(); }

 private:
  NamLst names_;
  std::set<std::string, std::less<>> seen_;
  std::string last_seen_;  // among `seen_`: the module of the last reference
  std::size_t most_ = 0;
  std::vector<std::string_view> modules_;  // of the record noted last
};

/// How the records of a module refer to attribute records: not at all; one each, to one module,
/// so that the record id alone tells which; or several, or to more than one module, which needs a
/// join table that names the module of every reference.
enum class References { none = 0, single = 1, several = 2 };

/// From the most references in one record and the number of modules that all records name.
[[nodiscard]] References references_of(std::size_t most, std::size_t modules);

struct ObjectScan {
  RecordIds ids;
  References attributes = References::none;
  std::size_t most_attributes = 0;  ///< The most ATID references in one record.
  NamLst attribute_modules;         ///< Named in ATID, each once, in capitals.
  std::vector<bool> referring;      ///< By position from 0: the record has an ATID reference.
};

/// `bad_record` is a record without its number in a module scan, `bad_ddr` a description that
/// cannot be read in a composite scan.
enum class ScanStatus { ok = 0, failed = -1, bad_record = -2, bad_ddr = -2 };

/// What a scan gathers: the ids alone leave the attribute references of `ObjectScan` empty, for a
/// reader that follows each record's references as it meets them.
enum class ScanExtent { ids, ids_and_references };

/// Scans the layer's first module whose name begins with `module`, which begins with NE, LE, PC or
/// NO. One that the layer does not have scans as empty; one without the records that STAT
/// promises is a failure.
Result<ObjectScan, ScanStatus> f173_scan_mod(const Transfer& transfer, std::string_view module,
                                             ScanExtent extent = ScanExtent::ids_and_references);

struct CompositeScan {
  NamLst attribute_modules;  ///< Named in ATID.
  NamLst member_modules;     ///< Named in FRID.
  std::size_t most_attributes = 0;
  std::size_t most_members = 0;
};

/// A module whose file is missing scans as empty; one that cannot be opened fails, and one whose
/// description cannot be read is `bad_ddr`.
Result<CompositeScan, ScanStatus> f173_scan_comp(const Transfer& transfer,
                                                 const ModuleEntry& entry);

}  // namespace zor::sdts
