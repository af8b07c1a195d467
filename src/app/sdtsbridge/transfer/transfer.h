// A transfer is a set of module files in one directory whose names begin with one prefix. One
// `Transfer` holds all that an action knows about the one it reads or writes.
//
//   Transfer transfer;                          Transfer transfer;
//   open_transfer(transfer, "maps/TR01");       prepare_transfer(transfer, "maps/TR01", "");
//   rd_stat(transfer, CatalogUse::import);      ... OutputModule::create(transfer, ...)
//   find_catd_mod(transfer, "LE");              transfer.created.commit();
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/stored_items.h"
#include "app/sdtsbridge/transfer/cross_references.h"
#include "app/sdtsbridge/transfer/files.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/relates.h"
#include "platform/vkfeat/layout/precision.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

/// A transfer may keep its data dictionary in a second one, the master data dictionary, which other
/// transfers share. That lies in this subdirectory.
inline constexpr std::string_view master_directory_name = "masterdd";

/// Which of the two a module belongs to.
enum class Catalog { transfer = 0, master = 1 };

/// Who wrote a transfer, by the data structure that IDEN names.
enum class TransferKind { other = 0, own = 1, dlg3 = 2, dlge = 3 };

struct Location {
  std::string directory = {};  ///< With environment variables expanded; empty for the current one.
  std::string prefix = {};     ///< In upper case.
};

/// A coverage that a transfer was made from, as IDEN and APID tell it.
struct SourceCoverage {
  std::string name;
  std::optional<Precision> precision;
};

struct Transfer {
  [[nodiscard]] ModuleList& list(Catalog catalog) {
    return catalog == Catalog::master ? master_modules : modules;
  }
  [[nodiscard]] bool is_own() const { return xfer_kind == TransferKind::own; }

  Location location;
  std::optional<Location> master;
  ModuleList modules;
  ModuleList master_modules;
  CrossReferences cross_references;
  RelateList relates;
  /// The layer being read or written. In reading, empty or "*" stands for any.
  std::string layer;
  bool verbose = false;

  // In writing
  std::string map_name;
  ModuleNames module_names;
  CreatedFiles created;

  // In reading
  TransferKind xfer_kind = TransferKind::other;
  SourceCoverage source;
  SourceCoverage point_source;
  StoredItems stored_items;
};

// ---- Where it is ----

enum class PrefixStatus { ok = 0, empty = -1, too_long = -2, lower_case = -3 };

/// `kind` names the transfer in the messages: "TVP", "SDTS", "Master Data Dictionary".
[[nodiscard]] PrefixStatus check_transfer_prefix(std::string_view prefix, std::string_view kind,
                                                 Reporting reporting);

enum class PrepareStatus {
  ok = 0,
  no_prefix = -1,
  no_directory = -2,
  no_master = -3,  ///< No failure: no master data dictionary was asked for.
  no_master_directory = -4,
};

/// Sets the locations for writing from `name` (directory and prefix) and makes their directories.
/// A master prefix that cannot be part of a file name gives `no_prefix`, after a message.
[[nodiscard]] PrepareStatus prepare_transfer(Transfer& transfer, std::string_view name,
                                             std::string_view master_prefix);

/// Which identification module a transfer has.
enum class Identified { not_at_all = 0, transfer = 1, master = 4 };

/// The directory and the prefix of the modules that a transfer's name gives, the prefix as it
/// stands: "out/TR01" gives "out" and "TR01". A name that ends with a slash names a directory
/// alone, and gives no prefix.
[[nodiscard]] Location transfer_location(std::string_view name);

/// Says that the transfer `name` gives no prefix (every verb that takes a transfer refuses it).
void report_no_prefix(std::string_view name);

/// Sets the location for reading. Fails when the directory or the prefix will not do, with a
/// message.
Result<Identified> open_transfer(Transfer& transfer, std::string_view name);

/// Says that the transfer that `open_transfer` found `Identified::not_at_all` has neither
/// identification module.
void report_no_identification(const Transfer& transfer);

// ---- The files of modules, by rule ----

struct ModuleFileName {
  std::string name;  ///< "TR01LE01.DDF"
  std::string path;
};

/// Without a master data dictionary, `Catalog::master` is the transfer itself.
[[nodiscard]] ModuleFileName mod_file_name(const Transfer& transfer, std::string_view module,
                                           Catalog catalog = Catalog::transfer);

/// The path, in lower case behind the prefix, of the global module with that code (0 IDEN to 12
/// STAT); for the codes of other modules, without a module name. FATAL for a code of no module.
[[nodiscard]] std::string SDTS_NAME(const Location& location, int module_code);

/// Lists a catalogue module before it is written. Refused when the transfer has that file already.
Status add_cat_entry(Transfer& transfer, Catalog catalog, std::string_view type,
                     std::string_view module);

/// Deletes every file and directory that this run has created for the transfer.
inline void delete_transfer_mods(Transfer& transfer) { transfer.created.remove_all(); }

// ---- The files of modules, by the catalogue ----

/// The entry's file in `directory`, in whatever case it has there. Nothing when it is missing or
/// the catalogue gives anything but a plain file name.
[[nodiscard]] std::optional<std::string> catd_file_path(std::string_view directory,
                                                        const ModuleEntry& entry);

enum class LocateStatus {
  ok = 0,
  no_name = -1,
  not_listed = -2,
  not_in_master = -3,
  no_file = -4,
  no_master_file = 4,
};

struct LocatedModule {
  explicit operator bool() const { return status == LocateStatus::ok; }

  LocateStatus status = LocateStatus::not_listed;
  const ModuleEntry* entry = nullptr;  ///< Set whenever the module is listed.
  std::string path = {};               ///< Empty unless the file is there.
  std::string shown = {};              ///< What a message calls the module, found or not.
};

/// The module of that name, else the first whose name begins so. DDDF and DDOM, when they are not
/// listed, are the MDEF and MDOM of the master data dictionary.
[[nodiscard]] LocatedModule find_catd_file(const Transfer& transfer, std::string_view module);
/// The same among the modules of `transfer.layer`.
[[nodiscard]] LocatedModule find_catd_mod(const Transfer& transfer, std::string_view module);
/// The entry alone, whether or not its file is there.
[[nodiscard]] inline const ModuleEntry* find_mod_type(const Transfer& transfer,
                                                      std::string_view start) {
  return transfer.modules.mod_type_match(start, transfer.layer);
}
/// The first module of any layer whose name begins so and whose file is there.
[[nodiscard]] LocatedModule first_mod_of_type(const Transfer& transfer, std::string_view start);
[[nodiscard]] bool mod_file_exists(const Transfer& transfer, std::string_view module);

/// The table that a module came from.
struct SourceTable {
  std::string name;    ///< "ROADS.ZONES" in our transfers, the module's name in others.
  std::string suffix;  ///< "ZONES"; the whole name when it has no extension.
};

/// Nothing, after a message, when the suffix is not safe as part of a table's name.
[[nodiscard]] std::optional<SourceTable> mod_file_of(const Transfer& transfer,
                                                     std::string_view module);

// ---- Running one ----

/// Runs a whole import or export and, when `verbose`, then gives the time it took on the clock.
[[nodiscard]] Status timed_action(bool verbose, const std::function<Status()>& action);

}  // namespace zor::sdts
