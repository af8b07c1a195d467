// All that one export knows, and how its writers enter their modules in the catalogue.
//
// A writer fails, after a message, whenever its modules are not complete; having nothing to write
// is no failure. The files are removed with the job unless `transfer.created` is committed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/dictionary/dictionary.h"
#include "app/sdtsbridge/export/settings.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/handle.h"

namespace zor::sdts {

/// As a theme or an aggregate object: the module belongs to every one.
inline constexpr const char* everywhere = "*";

struct ExportJob {
  /// Lists a module that describes the whole transfer, or the whole master data dictionary.
  void list_global(ModuleEntry entry, Catalog catalog = Catalog::transfer);
  /// Lists a module of spatial or composite objects.
  void list_objects(ModuleEntry entry);
  /// Lists an attribute module, by default under the theme and for every layer, and tells the
  /// relates of the table that its comment names.
  void list_attributes(ModuleEntry entry);

  /// Enters the ATTP subfields of one of our own modules in the dictionary; there is a definition
  /// for each, left out or not.
  void define_attributes(std::string_view module, const ConvMap& map,
                         std::span<const std::string_view> definitions);

  /// Keeps the tables with that extension out of the later scans.
  void note_exported_ext(std::string_view extension);
  [[nodiscard]] bool is_exported(const TableName& table) const;

  // Absolute; the last two are empty when there is none.
  std::string cover;
  std::string point_cover;
  std::string attribute_cover;
  /// The coverage's arc file, opened once by the checks and read by each writer that needs it.
  Owned<ArcChannel> arcs;

  ConvCtrl control;
  Settings settings;
  Transfer transfer;
  DataDictionary dictionary;

  std::string theme;
  int dictionary_version = 0;  ///< Of the master data dictionary, in hundredths.
  NamLst exported_ext_list;
  std::vector<TableName> scanned_tables;
};

}  // namespace zor::sdts
