/*
 * Settles where a transfer lies and which file belongs to which of its modules. A name such as
 * out/TR01 is split into a directory and a prefix, by prepare_transfer for writing and by
 * open_transfer for reading, and the other functions build on the location stored there. When
 * writing, file names are composed from prefix and module and entered in a catalogue list; when
 * reading, modules are looked up in that list and their files searched for on disk. Lookups answer
 * with a LocatedModule whose status says what was lacking, so most of them print nothing
 * themselves.
 */
#include "app/sdtsbridge/transfer/transfer.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

// prepare_transfer cuts a longer prefix down to this length, whereas check_transfer_prefix refuses
// it.
constexpr std::size_t max_prefix_length = 4;

/// Codes are given out in runs, with gaps between them.
struct ModuleCodes {
  // The code of the first name in the run; the others follow by 1.
  int first;
  std::string_view names;
};

// A name's place in its run is its code: AP is 30, A is 31, LE is 49. A name inserted in the
// middle would shift the codes of all that follow it in the run.
constexpr auto sdts_mod_codes = std::to_array<ModuleCodes>(
    {{0, "IDEN CATD CATX CATS IREF XREF RGIS SPDM DDDF DDOM DDSH SCUR STAT"},
     {20, "DQHL DQPA DQAA DQLC DQCG"},
     {30, "AP A AS B"},
     {40, "FF NP NE NL NA NO NN LS LQ LE LL LW LY AC AE AU AB RM RS RU RA PG PR PC PU PW PV PX"},
     {70, "GI GJ GK GM"},
     {80, "TEXT LNRP SYRP AFIL CLRX FONT"}});

// Prefix TR01 and module iref give the name TR01IREF.DDF, in capitals throughout, and its path in
// the directory.
ModuleFileName file_at(const Location& location, std::string_view module) {
  std::string name = upper(fmt::format("{}{}.DDF", location.prefix, module));
  std::string path = EJOIN(location.directory, name);
  return {std::move(name), std::move(path)};
}

LocatedModule locate(std::string_view directory, const ModuleEntry& entry,
                     LocateStatus if_missing) {
  const std::optional<std::string> path = catd_file_path(directory, entry);
  // The entry is passed on even without a file, so a caller can still look at what the catalogue
  // says. The result points at the entry and does not own it.
  if (!path) return {if_missing, &entry, {}, entry.file.empty() ? entry.name : entry.file};
  return {LocateStatus::ok, &entry, *path, *path};
}

/// `entry` is what the catalogue has for `module`, or null.
LocatedModule locate_or_redirect(const Transfer& transfer, const std::string& module,
                                 const ModuleEntry* entry) {
  if (module.empty()) return {LocateStatus::no_name};
  // An entry in the transfer's own catalogue comes first; the master directory is not tried when
  // merely its file is missing.
  if (entry != nullptr) return locate(transfer.location.directory, *entry, LocateStatus::no_file);
  if (module != "DDDF" && module != "DDOM") return {LocateStatus::not_listed, nullptr, {}, module};

  // Only the two dictionary modules can lie with the master, where they go by other names: DDDF is
  // sought as MDEF and DDOM as MDOM, both through this transfer's own module list.
  entry = transfer.modules.find_mod_entry(module == "DDDF" ? "MDEF" : "MDOM");
  if (entry == nullptr) return {LocateStatus::not_in_master, nullptr, {}, module};
  return locate(EJOIN(transfer.location.directory, master_directory_name), *entry,
                LocateStatus::no_master_file);
}

}  // namespace

PrefixStatus check_transfer_prefix(std::string_view prefix, std::string_view kind,
                                   Reporting reporting) {
  const auto refuse = [&](PrefixStatus status, std::string_view form) {
    if (reporting == Reporting::on) NONFTL(form, kind, prefix);
    return status;
  };
  // An empty prefix is not reported even with reporting on; open_transfer adds its own message for
  // it.
  if (prefix.empty()) return PrefixStatus::empty;
  if (prefix.size() > max_prefix_length) {
    return refuse(PrefixStatus::too_long, " %1% transfer prefix <%2%> maximum 4 characters long.");
  }
  // Length is tested before case, so "tr01x" is too long rather than lower case.
  if (prefix != upper(prefix)) {
    return refuse(PrefixStatus::lower_case, " %1% transfer prefix <%2%> must be in upper case.");
  }
  return PrefixStatus::ok;
}

Location transfer_location(std::string_view name) {
  // A name that ends in a slash is all directory: "out/" has no prefix, while "out/TR01" has TR01.
  if (name.ends_with('/')) return {EDIR(name), {}};
  return {EDIR(name), EFILE(name)};
}

void report_no_prefix(std::string_view name) {
  NONFTL(
      " SDTS transfer <%1%> names no prefix: a transfer is its directory and the prefix of its "
      "modules, such as out/TR01",
      name);
}

PrepareStatus prepare_transfer(Transfer& transfer, std::string_view name,
                               std::string_view master_prefix) {
  const auto as_prefix = [](std::string_view text) {
    return upper(text.substr(0, max_prefix_length));
  };
  transfer.location = transfer_location(sub_env(name));
  transfer.location.prefix = as_prefix(transfer.location.prefix);
  // A master left from an earlier call would otherwise still direct mod_file_name to its
  // directory.
  transfer.master.reset();
  if (transfer.location.prefix.empty()) return PrepareStatus::no_prefix;
  // Checked before any directory is made, so a bad master prefix leaves nothing behind on disk.
  if (!master_prefix.empty() && !is_plain_name(master_prefix)) {
    NONFTL(" Master Data Dictionary transfer prefix <%1%> is no file name.", master_prefix);
    return PrepareStatus::no_prefix;
  }

  if (make_dir_path(transfer.location.directory, Reporting::on, transfer.created) != Status::ok) {
    return PrepareStatus::no_directory;
  }
  // By now the transfer's own directory is ready; this status only says that no master was asked
  // for.
  if (master_prefix.empty()) return PrepareStatus::no_master;

  const Location& master = transfer.master.emplace(Location{
      EJOIN(transfer.location.directory, master_directory_name), as_prefix(master_prefix)});
  if (make_dir_path(master.directory, Reporting::on, transfer.created) != Status::ok) {
    return PrepareStatus::no_master_directory;
  }
  // An existing master is only announced; preparation goes on and succeeds.
  if (aexistC(file_at(master, "MIDE").path)) {
    INFORM(" Master Data Dictionary transfer %1% exist.", master.prefix);
    INFORM(" Existing modules in Master DD transfer will not be alter.");
  }
  return PrepareStatus::ok;
}

Result<Identified> open_transfer(Transfer& transfer, std::string_view name) {
  Location& location = transfer.location = transfer_location(sub_env(name));
  // Raised to capitals before the check, so a prefix typed in lower case is accepted, but unlike
  // in prepare_transfer a long one is not shortened.
  location.prefix = upper(location.prefix);
  if (!location.directory.empty() && !dexistC(location.directory)) {
    INFORM(" SDTS transfer path does not exist <%1%>", location.directory);
    return Status::failed;
  }
  const PrefixStatus prefix = check_transfer_prefix(location.prefix, "SDTS", Reporting::on);
  if (prefix == PrefixStatus::empty) report_no_prefix(name);
  if (prefix != PrefixStatus::ok) return Status::failed;
  // IDEN is tried first, so a directory with both files counts as a transfer. Having neither is no
  // failure here but a result of its own, which the caller can report with
  // report_no_identification.
  if (aexistC(file_at(location, "IDEN").path)) return Identified::transfer;
  return aexistC(file_at(location, "MIDE").path) ? Identified::master : Identified::not_at_all;
}

void report_no_identification(const Transfer& transfer) {
  NONFTL(" Neither %1% nor %2% exists, in either letter case.",
         file_at(transfer.location, "IDEN").path, file_at(transfer.location, "MIDE").path);
}

ModuleFileName mod_file_name(const Transfer& transfer, std::string_view module, Catalog catalog) {
  // Without a master, a module meant for the master catalogue gets a name in the transfer's own
  // location.
  const bool in_master = catalog == Catalog::master && transfer.master;
  return file_at(in_master ? *transfer.master : transfer.location, module);
}

std::string SDTS_NAME(const Location& location, int module_code) {
  for (const ModuleCodes& run : sdts_mod_codes) {
    const std::vector<std::string_view> names = split(run.names, ' ');
    // Codes in the gaps match no run: the first run has 13 names, so 12 is STAT and 13 falls
    // through to the fatal message.
    if (module_code < run.first || module_code >= run.first + std::ssize(names)) continue;
    const bool is_global = run.first == 0;
    // Only the first run puts the module into the name: with prefix TR01, code 4 gives
    // TR01iref.ddf but code 30 gives TR01.ddf.
    const std::string module = is_global ? lower(names[static_cast<std::size_t>(module_code)]) : "";
    return EJOIN(location.directory, fmt::format("{}{}.ddf", location.prefix, module));
  }
  FATAL(" Bad module code (SDTS_NAME)");
}

Status add_cat_entry(Transfer& transfer, Catalog catalog, std::string_view type,
                     std::string_view module) {
  constexpr int first_version = 100;
  const ModuleFileName file = mod_file_name(transfer, module, catalog);
  // Only the transfer's own modules must be new. A master module that exists already is still
  // entered in the list.
  if (catalog == Catalog::transfer && mexistC(file.path)) {
    WARN(" Module already exists: %1% ", file.path);
    return Status::failed;
  }
  transfer.list(catalog).add_mod_entry({.name = std::string(module),
                                        .type = std::string(type),
                                        .file = file.name,
                                        .version = catalog == Catalog::master ? first_version : 0,
                                        .map = transfer.map_name,
                                        .theme = "*",
                                        .aggregate = "*",
                                        .record_count = not_counted});
  return Status::ok;
}

std::optional<std::string> catd_file_path(std::string_view directory, const ModuleEntry& entry) {
  // The name comes from the catalogue and must stay within the directory. A NUL would end the path
  // early for the system, so the file opened would not be the one named.
  if (!is_plain_name(entry.file) || entry.file.find('\0') != std::string::npos) return std::nullopt;
  // The catalogue's own spelling goes first; a file on disk in some other mix of cases is not
  // found.
  for (const std::string& spelling : {entry.file, lower(entry.file), upper(entry.file)}) {
    const std::string path = EJOIN(directory, spelling);
    if (aexistC(path)) return resolve_path(path);
  }
  return std::nullopt;
}

LocatedModule find_catd_file(const Transfer& transfer, std::string_view module) {
  const std::string name = upper(module);
  // Takes the entry of exactly this name, whereas find_catd_mod accepts one of the type.
  return locate_or_redirect(transfer, name, transfer.modules.find_mod_entry(name));
}

LocatedModule find_catd_mod(const Transfer& transfer, std::string_view module) {
  const std::string name = upper(module);
  return locate_or_redirect(transfer, name, find_mod_type(transfer, name));
}

LocatedModule first_mod_of_type(const Transfer& transfer, std::string_view start) {
  for (const ModuleEntry* entry : transfer.modules.with_prefix(start)) {
    LocatedModule module = locate(transfer.location.directory, *entry, LocateStatus::no_file);
    // Entries whose file is missing are passed over, so the result may be a later module than the
    // first one listed.
    if (module) return module;
  }
  return {.shown = std::string(start)};
}

bool mod_file_exists(const Transfer& transfer, std::string_view module) {
  const ModuleEntry* entry = transfer.modules.find_mod_entry(module);
  // Looks in the transfer's own directory only: a DDDF that find_catd_file would find with the
  // master does not count.
  return entry != nullptr && catd_file_path(transfer.location.directory, *entry);
}

std::optional<SourceTable> mod_file_of(const Transfer& transfer, std::string_view module) {
  // The comment is trusted to hold a table name only in a transfer that is_own() accepts;
  // otherwise the module's name serves as table name and suffix.
  const ModuleEntry* entry = transfer.is_own() ? transfer.modules.find_mod_entry(module) : nullptr;
  const bool names_table = entry != nullptr && !entry->comment.empty();
  const std::string name = names_table ? entry->comment : std::string(module);
  // A comment "ROADS.AJOIN" gives the suffix AJOIN. Without a point rfind gives npos, which plus 1
  // wraps to 0, so the whole name is kept.
  const std::string suffix = name.substr(names_table ? name.rfind('.') + 1 : 0);

  // The shortest coverage name and its point take two characters of a table's name.
  if (!is_safe_name(suffix) || std::ssize(suffix) > max_table_name_length - 2) {
    NONFTL(" Module %1% can not become a table named <%2%>.", module, name);
    return std::nullopt;
  }
  return SourceTable{name, suffix};
}

Status timed_action(bool verbose, const std::function<Status()>& action) {
  using Clock = std::chrono::steady_clock;
  // A steady clock, so that a change of the system time during the action cannot distort the
  // result.
  const Clock::time_point start = Clock::now();
  const Status status = action();
  if (verbose) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
    // The time is shown for a failed action too. Part seconds are dropped and minutes run past 59:
    // 75.9 seconds show as 01:15, and 3700 as 61:40.
    INFORM(" Elapsed time: %1% (%2% seconds)",
           fmt::format("{:02}:{:02}", seconds / 60, seconds % 60), seconds);
  }
  return status;
}

}  // namespace zor::sdts
