/*
 * Completes each module entry with the map, theme and aggregate object that its kind calls for
 * before listing it, and keeps the job's dictionary entries and exported extensions.
 */
#include "app/sdtsbridge/export/job.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "app/sdtsbridge/transfer/relates.h"
#include "support/text.h"

namespace zor::sdts {

void ExportJob::list_global(ModuleEntry entry, Catalog catalog) {
  entry.map = transfer.map_name;
  entry.theme = everywhere;
  entry.aggregate = everywhere;
  if (catalog == Catalog::master) entry.version = dictionary_version;
  transfer.list(catalog).add_mod_entry(std::move(entry));
}

void ExportJob::list_objects(ModuleEntry entry) {
  entry.map = transfer.map_name;
  entry.theme = theme;
  entry.aggregate = transfer.layer;
  transfer.modules.add_mod_entry(std::move(entry));
}

void ExportJob::list_attributes(ModuleEntry entry) {
  entry.map = transfer.map_name;
  if (entry.theme.empty()) entry.theme = theme;
  if (!entry.aggregate) entry.aggregate = everywhere;
  // This must run before the entry is moved into the module list below, which would leave the
  // name, type and comment unspecified.
  if (!entry.comment.empty())
    transfer.relates.relx_set_module(entry.comment, entry.name, entry.type);
  transfer.modules.add_mod_entry(std::move(entry));
}

void ExportJob::define_attributes(std::string_view module, const ConvMap& map,
                                  std::span<const std::string_view> definitions) {
  // The definitions belong to the last entries of the map: with five entries and two definitions,
  // they describe entries four and five. An ignored entry still uses up its definition, so the
  // pairing holds.
  const auto subfields = std::span(map.entries).last(definitions.size());
  for (std::size_t i = 0; i < subfields.size(); ++i) {
    if (subfields[i].ignored) continue;
    dictionary.add_data_dictionary(
        {module, subfields[i], {.definition = std::string(definitions[i])}});
  }
}

void ExportJob::note_exported_ext(std::string_view extension) {
  AddNew_NamLst(upper(extension), exported_ext_list);
}

bool ExportJob::is_exported(const TableName& table) const {
  return find_NamLst(upper(table.extension()), exported_ext_list).has_value();
}

}  // namespace zor::sdts
