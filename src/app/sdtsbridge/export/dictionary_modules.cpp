/*
 * Writes the definition, schema and domain modules of the data dictionary from the definitions
 * held in job.dictionary. The three exported functions differ only in the DictionaryModule they
 * hand to write_dictionary, which picks the catalog and the file, creates the module and calls the
 * row writer once for each definition. The definitions must be complete before the first call,
 * since nothing here adds to them. A module is listed in the transfer's catalog even when it
 * belongs to the master.
 */
#include "app/sdtsbridge/export/dictionary_modules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/sdtsbridge/dictionary/dictionary.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "support/result.h"

namespace zor::sdts {
namespace {

/// The standard itself defines this label.
constexpr std::string_view entity_label = "ENTITY_LABEL";

struct DictionaryModule {
  const ModuleLayout& layout;
  std::string_view master_name;  // empty for the one that stays in the transfer
  std::string_view routine;
  std::string_view announcement;
  /// Writes the records for definition `place`, which counts from 1.
  Status (*write)(OutputModule& module, std::int64_t place, const Definition& definition);
};

// A record takes the place of its definition as its number, and a skipped definition still uses up
// its place: if ENTITY_LABEL comes second of three, records 1 and 3 are written.
Status write_definition(OutputModule& module, std::int64_t place, const Definition& definition) {
  if (definition.label == entity_label) return Status::ok;
  return module.record(place)
      .field("DDDF", module.name(), place, definition.type, definition.label, definition.source,
             definition.text, definition.authority.name, definition.authority.description)
      .end();
}

Status write_schema(OutputModule& module, std::int64_t /*place*/, const Definition& definition) {
  for (const SchemaRow& row : definition.schema) {
    // Numbers run on through the whole module, because one definition can have no rows or several:
    // after two rows of the first definition, the next one starts at 3.
    const std::int64_t number = module.record_count() + 1;
    RecordWriter record = module.record(number);
    record.field("DDSH", module.name(), number, row.module,
                 row.type == AttributeModule::primary ? "ATPR" : "ATSC", row.entity_label,
                 row.entity_authority, definition.label, definition.authority.name, row.format,
                 row.unit, row.max_length > 0 ? std::to_string(row.max_length) : "",
                 key_word(row.key));
    if (record.end() != Status::ok) return Status::failed;
  }
  return Status::ok;
}

Status write_domain(OutputModule& module, std::int64_t /*place*/, const Definition& definition) {
  if (definition.label == entity_label) return Status::ok;
  for (const DomainRow& row : definition.domain) {
    // An unstated row counts only when it is the sole row of its definition. Three rows with one
    // unstated give two records, while a single unstated row still gives one.
    if (!row.stated && definition.domain.size() > 1) continue;
    const std::int64_t number = module.record_count() + 1;
    RecordWriter record = module.record(number);
    record.field("DDOM", module.name(), number, definition.label, definition.authority.name,
                 row.type, row.format, row.unit, row.range_or_value, row.value, row.definition);
    if (record.end() != Status::ok) return Status::failed;
  }
  return Status::ok;
}

Status write_dictionary(ExportJob& job, const DictionaryModule& kind) {
  // A module without a master name, here the schema, stays in the transfer even when there is a
  // master.
  const bool is_external = job.transfer.master && !kind.master_name.empty();
  const Catalog catalog = is_external ? Catalog::master : Catalog::transfer;
  const std::string_view name = is_external ? kind.master_name : kind.layout.type();
  const ModuleFileName file = mod_file_name(job.transfer, name, catalog);
  // This entry stands when the master has the file already and nothing is written. Otherwise the
  // entry of the written module replaces it.
  ModuleEntry entry{
      .name = std::string(name), .type = std::string(kind.layout.type()), .file = file.name};

  if (!is_external || !mexistC(file.path)) {
    INFORM(kind.announcement);
    auto module = OutputModule::create(
        job.transfer, name, cc_bld_labmap(kind.layout),
        {.routine = kind.routine, .cannot_create_is = MessageKind::warn}, {catalog});
    if (!module) return Status::failed;
    for (std::int64_t place = 0; const Definition& definition : job.dictionary.definitions()) {
      if (kind.write(*module, ++place, definition) != Status::ok) return Status::failed;
    }
    if (module->close() != Status::ok) return Status::failed;
    entry = module->entry();
    // The master's own catalog gets the entry before external is set, and only when the module was
    // written in this run. The transfer's listing below then marks the same module as external.
    if (is_external) job.list_global(entry, Catalog::master);
  }
  entry.external = is_external;
  job.list_global(std::move(entry));
  return Status::ok;
}

}  // namespace

Status exp_dddf(ExportJob& job) {
  return write_dictionary(
      job, {layouts::dddf, "MDEF", "exp_dddf", " Creating Data Dictionary/Definition module... ",
            write_definition});
}

Status exp_ddsh(ExportJob& job) {
  return write_dictionary(job, {layouts::ddsh, "", "exp_ddsh",
                                " Creating Data Dictionary/Schema module... ", write_schema});
}

Status exp_ddom(ExportJob& job) {
  return write_dictionary(job, {layouts::ddom, "MDOM", "exp_ddom",
                                " Creating Data Dictionary/Domain module... ", write_domain});
}

}  // namespace zor::sdts
