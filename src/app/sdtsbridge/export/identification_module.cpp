/*
 * Writes the identification module of a transfer or of its master data dictionary, and reads the
 * stored identification that the rest of the export starts from. StoredIdentification gives the
 * first record of the coverage's IDEN or MIDE table, and Identification chooses each value from
 * the control file or from that record. For a transfer, exp_iden also writes the attribute modules
 * whose records describe it as a whole, and ends with APID. rd_iden_dabl and rd_master_version run
 * during preparation and leave names, theme and dictionary version in the job.
 */
#include "app/sdtsbridge/export/identification_module.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/export/coverage_modules.h"
#include "app/sdtsbridge/export/object_modules.h"
#include "app/sdtsbridge/export/stated_texts.h"
#include "app/sdtsbridge/export/table_modules.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/modules/values.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/relates.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/system.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

constexpr ModuleRef identification_module{"IDEN", "IDEN"};
constexpr std::string_view master_title = "MASTER DATA DICTIONARY";

using Text = std::optional<std::string>;

/// The first record of an identification table. Without one, no item is there.
class StoredIdentification {
 public:
  /// COVER.EXTENSION. Fails, after a message, when it is there and will not open or its first
  /// record cannot be read.
  static Result<StoredIdentification> read(std::string_view cover, std::string_view extension) {
    Result<Table> table = open_optional_table(cover, extension);
    if (!table) return Status::failed;
    StoredIdentification stored(*std::move(table));
    // Having no table is not a failure. The object then answers exists() with false and has() with
    // false for every item. A table without a record answers exists() with true, but still has no
    // items.
    if (stored.table_) {
      const Result<bool> found = first_record(stored.rows_, cover, extension);
      if (!found) return Status::failed;
      stored.has_row_ = *found;
    }
    return stored;
  }

  [[nodiscard]] bool exists() const { return static_cast<bool>(table_); }
  // has_row_ is tested first, so the table is asked for an item only when it is there and its
  // first record has been read.
  [[nodiscard]] bool has(std::string_view item) const { return has_row_ && DABEXI(*table_, item); }
  [[nodiscard]] Text text(std::string_view item) const {
    return has(item) ? Text(rows_.text(item)) : std::nullopt;
  }
  // A missing item and a text that does not begin with a number both give 0, so callers that must
  // tell them apart ask has() first.
  [[nodiscard]] std::int64_t integer(std::string_view item) const {
    return leading_integer(text(item).value_or("")).value_or(0);
  }

 private:
  explicit StoredIdentification(Table table) : table_(std::move(table)), rows_(*table_) {}

  // The order of these two members matters: rows_ is initialised from *table_, and members are
  // initialised as they are declared.
  Table table_;
  TableRows rows_;
  bool has_row_ = false;
};

/// The values of one identification module.
class Identification {
 public:
  // Only references to the job and the stored record are kept, so both must outlive this object.
  // The values are worked out on each call, from the job as it is then.
  Identification(const ExportJob& job, Catalog catalog, const StoredIdentification& stored)
      : job_(job), catalog_(catalog), stored_(stored) {}

  [[nodiscard]] bool is_master() const { return catalog_ == Catalog::master; }
  [[nodiscard]] std::string_view module() const { return is_master() ? "MIDE" : "IDEN"; }

  // For a master, a title from the control file gets the fixed words in front, while a stored
  // title is taken as it stands. For a transfer, the names of the coverages come first in
  // capitals: roads and points with the title County give "ROADS,POINTS: County".
  [[nodiscard]] std::string title() const {
    const Text given = stated(for_catalog(StatementCode::title), "TITL");
    if (is_master()) {
      if (given) return fmt::format("{} for {}", master_title, *given);
      return stored_.text("TITL").value_or(std::string(master_title));
    }
    std::string covers = EFILE(job_.cover);
    if (!job_.attribute_cover.empty()) covers += ',' + EFILE(job_.attribute_cover);
    return fmt::format("{}: {}", upper(covers), or_stored(given, "TITL"));
  }

  [[nodiscard]] std::string version() const {
    return or_stored(stated(for_catalog(StatementCode::version), "DAID"), "DAID");
  }

  [[nodiscard]] std::string map_date() const {
    return or_stored(stated(first(StatementCode::map_date), "MPDT"), "MPDT");
  }

  // The stored record is not asked, for its date would be that of an earlier transfer. Without a
  // stated date it is today's, with month and day padded to two digits, so that 5 March ends in
  // 0305.
  [[nodiscard]] std::string creation_date() const {
    const ClockTime now = OSTIME();
    return stated(for_catalog(StatementCode::creation_date), "DCDT")
        .value_or(fmt::format("{:04}{:02}{:02}", now.year, now.month, now.day));
  }

  // A stored scale of 0 counts as none and gives an empty text.
  [[nodiscard]] std::string scale() const {
    const std::int64_t earlier = stored_.integer("SCAL");
    return stated(first(StatementCode::map_scale), "SCAL")
        .value_or(earlier != 0 ? std::to_string(earlier) : "");
  }

  // Whether the master's sentence goes in front depends on the stored record alone: it is left out
  // when that has a COMT item, even if the comment itself comes from the control file.
  [[nodiscard]] std::string comment() const {
    constexpr std::string_view master_purpose =
        "This transfer is intended to be used in conjunction with its corresponding spatial data "
        "transfer to form a conforming SDTS transfer. ";
    return fmt::format("{}{}", is_master() && !stored_.has("COMT") ? master_purpose : "",
                       or_stored(module_comment(job_.control, module(), "IDEN"), "COMT"));
  }

  // The label is looked up under CONF and not IDEN. A stored level counts whenever the item is
  // there, so one that is not a number gives 0 and not the default of 4.
  [[nodiscard]] std::string features_level() const {
    constexpr std::int64_t non_standard_features = 4;
    return stated(first(StatementCode::conformance), "FTLV", "CONF")
        .value_or(
            std::to_string(stored_.has("FTLV") ? stored_.integer("FTLV") : non_standard_features));
  }

 private:
  // Unlike for_catalog, this does not tell the transfer from the master: the same statement serves
  // both.
  [[nodiscard]] const Statement* first(StatementCode code) const {
    return ccf_next_stmt(code, job_.control.exporting.globals);
  }
  [[nodiscard]] const Statement* for_catalog(StatementCode code) const {
    return ccf_global_stmt(job_.control, code, {}, catalog_);
  }
  // A statement wins over a value given for the label, and either wins over the stored record,
  // which or_stored consults only when this returns nothing. A statement with an empty text still
  // counts as given.
  [[nodiscard]] Text stated(const Statement* statement, std::string_view label,
                            std::string_view tag = "IDEN") const {
    if (statement != nullptr) return std::string(statement->text(0));
    return Text(label_value(job_.control, module(), tag, label));
  }
  [[nodiscard]] std::string or_stored(const Text& given, std::string_view item) const {
    return given ? *given : stored_.text(item).value_or("");
  }

  const ExportJob& job_;
  Catalog catalog_;
  const StoredIdentification& stored_;
};

/// The number that `text` begins with, cut after two decimals. It is the shortest decimal form that
/// is cut, for the double nearest to 1.13 lies below it.
std::string cut_to_hundredths(std::string_view text) {
  // The result of to_chars is not tested for lack of room, so the buffer must hold any finite
  // double in fixed form. That takes 309 digits for the largest and about 330 characters for the
  // smallest; there is room for 616.
  std::array<char, 2 * std::numeric_limits<double>::max_exponent10> buffer{};
  const double number = leading_real(text).value_or(0);
  char* const end = buffer.data() + buffer.size();
  std::string digits(buffer.data(),
                     std::to_chars(buffer.data(), end, number, std::chars_format::fixed).ptr);
  // A whole number gets its point here, so that the next line can always count two places from it:
  // "2" becomes "2.00", "1.5" becomes "1.50" and "1.139" becomes "1.13". Text without a number
  // counts as 0 and gives "0.00".
  if (digits.find('.') == std::string::npos) digits += '.';
  digits.resize(digits.find('.') + 3, '0');
  return digits;
}

/// Of a version cut to hundredths; nothing when they do not fit the version's number.
std::optional<int> hundredths_of(std::string version) {
  // With exactly two decimals, dropping the point multiplies by 100 without any rounding: "1.13"
  // becomes 113.
  std::erase(version, '.');
  return parse_int(version);
}

/// An attribute record that describes the transfer as a whole.
struct HeaderRecord {
  TableName table;
  std::string module;
  std::int64_t record = 0;
};

Result<std::vector<HeaderRecord>> header_records(ExportJob& job,
                                                 const StoredIdentification& stored) {
  std::vector<std::pair<std::string, std::string>> items;
  // A MODN item means a single header record. Otherwise the items are numbered from 1, and the
  // search ends at the first number without an ATID_RCID item: with 1, 2 and 4 there, only 1 and 2
  // are taken.
  if (stored.has("MODN")) {
    items.emplace_back("MODN", "RCID");
  } else {
    for (int n = 1; stored.has(fmt::format("ATID_RCID{}", n)); ++n) {
      items.emplace_back(fmt::format("ATID_MODN{}", n), fmt::format("ATID_RCID{}", n));
    }
  }

  std::vector<HeaderRecord> headers;
  for (const auto& [name_item, record_item] : items) {
    const std::string extension = upper(trim(stored.text(name_item).value_or("")));
    if (extension.empty()) continue;
    if (!check_module_name(extension)) return Status::failed;
    const TableName table = coverage_table(job.cover, extension);
    // Several header records may lie in one table. They then share the module name found for the
    // first, so that the table is exported once and each record refers to the same module.
    const auto earlier = std::ranges::find(headers, table, &HeaderRecord::table);
    const Text module =
        earlier != headers.end() ? earlier->module : attribute_primary_name(job, table, nullptr);
    if (!module) return Status::failed;
    headers.push_back({table, *module, stored.integer(record_item)});
  }
  return headers;
}

Status write_header_modules(ExportJob& job, std::span<const HeaderRecord> headers) {
  NamLst seen;
  for (const auto& [table, module, record] : headers) {
    // Headers from the same table repeat the module name; only the first of them writes the
    // module.
    if (!AddNew_NamLst(module, seen)) continue;
    if (const ModuleFileName file = mod_file_name(job.transfer, module); mexistC(file.path)) {
      WARN(" Attribute module already exist: %1% ", file.name);
      return Status::failed;
    }
    auto entry = exp_attr_primary(job, table, module, nullptr);
    if (!entry) return Status::failed;
    // A module without records is not listed, gets no reference and leaves the relates untouched.
    if (entry->record_count == 0) continue;
    entry->comment.clear();
    entry->domain_comment = module == "AHDR" ? "Header file" : everywhere;
    job.list_attributes(*entry);
    add_reference(job, identification_module, {module, entry->type});
    // The relates have to learn the module name here, as they are turned into cross references
    // when the catalog is written.
    job.transfer.relates.relx_set_module(table.name, module, entry->type);
    job.note_exported_ext(table.extension());
  }
  return Status::ok;
}

ConvMap identification_map(bool is_master, bool has_headers) {
  ConvMap map = cc_bld_labmap(layouts::iden);
  // The result is used without a test, so this must happen while ATID is still in the map, before
  // the master's branch takes it out. The repetition is opened only when header records precede
  // the APID entry; without them ATID holds one pair.
  map.cc_find_xrefmap("ATID", "MODN")->label.opens_repetition = has_headers;
  if (is_master) {
    map.leave_out("IDEN", "MPDT");
    map.leave_out("IDEN", "SCAL");
    map.leave_out("CONF", "EXSP");
    map.leave_out("ATID");
  }
  return map;
}

Status write_identification(ExportJob& job, const Identification& values,
                            std::span<const HeaderRecord> headers) {
  const bool is_master = values.is_master();
  const Catalog catalog = is_master ? Catalog::master : Catalog::transfer;
  auto module = OutputModule::create(job.transfer, values.module(),
                                     identification_map(is_master, !headers.empty()), {"exp_iden"},
                                     {catalog});
  if (!module) return Status::failed;
  if (!is_master) announce("Identification module", true);

  // The master's version is cut in the same way as in rd_master_version, so the module and the
  // number kept in the job agree. A transfer's version is written as given.
  const std::string version = is_master ? cut_to_hundredths(values.version()) : values.version();
  const std::string_view has_geometry = is_master ? "N" : "Y";
  constexpr int external_reference_given = 1;

  RecordWriter record = module->record(1);
  record.field("IDEN", values.module(), 1, "SPATIAL DATA TRANSFER STANDARD", "1992 AUGUST 28",
               "FIPS PUB 173 - 1992", "SDTS TOPOLOGICAL VECTOR PROFILE",
               "VERSION 1.0 JUNE 10, 1994", "FIPS 173-1 PART 4", values.title(), version,
               is_master ? master_title : "ZADIDOZO", values.map_date(), values.creation_date(),
               values.scale(), values.comment());
  // Composites are named only where a composite module went into the transfer.
  const bool has_composites = std::ranges::any_of(
      job.transfer.modules, [](const ModuleEntry& entry) { return entry.type == "COMP"; });
  // For a master all three object flags are N, whether or not the transfer has composites.
  record.field("CONF", has_composites ? has_geometry : "N", has_geometry, has_geometry, "N",
               external_reference_given, values.features_level());
  // The header records come first and the coverage's own APID record last. One header in module
  // AHDR with record 3 gives the pairs AHDR 3 and APID 1. exp_iden writes the modules named here
  // only after this one.
  record.field("ATID");
  for (const HeaderRecord& header : headers) {
    record.put(header.module).put(header.record);
  }
  if (record.put("APID").put(1).end() != Status::ok || module->close() != Status::ok) {
    return Status::failed;
  }
  job.list_global(module->entry(), catalog);
  return Status::ok;
}

}  // namespace

// The layer starts as the name of the coverage and is replaced only by a stored name that is not
// empty. Without a table the map takes that name too and the theme is everywhere; with a table
// that lacks these items, both stay empty.
Status rd_iden_dabl(ExportJob& job) {
  job.transfer.layer = EFILE(job.cover);
  const Result<StoredIdentification> stored = StoredIdentification::read(job.cover, "IDEN");
  if (!stored) return Status::failed;
  if (!stored->exists()) {
    job.transfer.map_name = job.transfer.layer;
    job.theme = everywhere;
    return Status::ok;
  }
  job.transfer.map_name = stored->text("MAP").value_or("");
  job.theme = stored->text("THEME").value_or("");
  if (const Text layer = stored->text("LAYER"); layer && !layer->empty())
    job.transfer.layer = *layer;
  return Status::ok;
}

Status rd_master_version(ExportJob& job) {
  std::string version;
  const ModuleFileName existing = mod_file_name(job.transfer, "MIDE", Catalog::master);
  // The file's presence decides the source. An existing module gives its DAID field, and control
  // file and table are not consulted; without one, the version is the very one that exp_iden will
  // write later. This needs the control file to have been read.
  if (mexistC(existing.path)) {
    // The dictionary that is there stays as it is, and the transfer goes with that one.
    auto module = InputModule::open(existing.path, {"exp_iden"});
    if (!module) return Status::failed;
    module->expect_records(1);
    const iso8211::Record* record = module->next();
    if (record == nullptr) return Status::failed;
    version = text_of(*record, "IDEN", "DAID");
  } else {
    const Result<StoredIdentification> stored = StoredIdentification::read(job.cover, "MIDE");
    if (!stored) return Status::failed;
    version = Identification(job, Catalog::master, *stored).version();
  }
  const std::optional<int> hundredths = hundredths_of(cut_to_hundredths(version));
  // The version is kept as a whole number of hundredths, so one too large for an int cannot be
  // used and ends the export.
  if (!hundredths) {
    INFORM(" Master Data Dictionary version <%1%> is out of range.", trim(version));
    return Status::failed;
  }
  job.dictionary_version = *hundredths;
  return Status::ok;
}

Status exp_iden(ExportJob& job, Catalog catalog) {
  const bool is_master = catalog == Catalog::master;
  // A master identification that exists already is left alone, which counts as success.
  if (is_master && mexistC(mod_file_name(job.transfer, "MIDE", catalog).path)) return Status::ok;
  const Result<StoredIdentification> stored =
      StoredIdentification::read(job.cover, is_master ? "MIDE" : "IDEN");
  if (!stored) return Status::failed;
  const Identification values(job, catalog, *stored);
  if (is_master) return write_identification(job, values, {});

  // The names of the header modules are settled before the identification is written, because it
  // cites them. The modules themselves follow, and APID is written last.
  const auto headers = header_records(job, *stored);
  if (!headers || write_identification(job, values, *headers) != Status::ok ||
      write_header_modules(job, *headers) != Status::ok) {
    return Status::failed;
  }
  add_reference(job, identification_module, {"APID", "ATPR"});
  return exp_apid(job);
}

}  // namespace zor::sdts
