// The transfer-wide modules of an import: identification, the catalogues of cross-references and
// attribute modules, the data dictionary and data quality, each into a table of the new coverage.
// A transfer of our own also has the names in those tables brought in line with the new coverage.
//
//   const GlobalReaders readers{...};  // from the readers of the features
//   if (imp_masterdd(transfer, {cover, point_cover}, MasterDictionary::honoured, readers) !=
//       GlobalImportStatus::ok) ...  // the import fails
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "app/sdtsbridge/import/composites.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

/// The coverages that an import makes: a path, and the name of the point coverage or empty.
struct ImportedCoverages {
  std::string_view cover;
  std::string_view point_cover = {};
};

/// The switch of the import action: whether a master data dictionary is read, and with it the
/// domains and definitions of the data dictionary.
enum class MasterDictionary { honoured = 0, ignored = 1 };

/// What the import of the transfer-wide modules takes from the readers of the features.
struct GlobalReaders {
  AttributeImport import_attributes;
  /// Whether a composite module makes regions, sections or routes of the coverage.
  std::function<bool(const ModuleEntry& composite)> makes_features;
  /// Imports the record of the DLG-3 attribute header AHDR that a composite refers to, and gives
  /// its record id; nothing when there was none to import.
  std::function<Result<std::optional<std::int64_t>>(const ModuleEntry& composite)>
      import_dlg3_header;
};

/// Says which step failed; any but `ok` fails the import.
enum class [[nodiscard]] GlobalImportStatus {
  ok = 0,
  failed = -1,  ///< Identification, a catalogue, the data dictionary or logical consistency.
  positional_accuracy = -2,
  attribute_accuracy = -3,
  completeness = -4,
  lineage = -5,
  master_completeness = -6,
  master_lineage = -7,
};

/// Imports IDEN (and MIDE), CATX, a CATS table, DDSH, DDOM and DDF, and the data-quality modules.
/// The IDEN table is given the map, theme and layer of the layer's line module, and in DLG-3
/// transfers a relate to the attribute header. With `MasterDictionary::honoured` and a transfer
/// whose MDEF lies in the master data dictionary, `transfer.master` is set for the rest of the
/// import.
GlobalImportStatus imp_masterdd(Transfer& transfer, const ImportedCoverages& coverages,
                                MasterDictionary master, const GlobalReaders& readers);

/// The table COVER.CATS: the name and the catalogue's comment of every attribute module of
/// `transfer.layer` that has one. None when no module has.
Status imp_cats(const Transfer& transfer, std::string_view cover);

/// In our own transfers: an attribute module that came from a table whose extension is a name of
/// four characters beginning with "A" or "B" is called so again in the DDSH and CATX tables.
Status ddsh_catx_names(const Transfer& transfer, std::string_view cover);

/// In our own transfers: the key labels of the source coverages in the DDDF table become those of
/// the new coverages.
Status dddf_rename_keys(const Transfer& transfer, const ImportedCoverages& coverages);

}  // namespace zor::sdts
