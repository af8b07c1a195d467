// The attribute modules of a transfer become tables of the new coverage, with the relates that tie
// them to the feature attribute tables and to each other.
//
//   bool existed = false;
//   if (imp_attr_primary(job, job.cover, FeatureClass::arc, "", "AP01", existed) != Status::ok) ...
//   ...
//   imp_joins(job, job.cover, Filling::area);   // at the end, every other one
#pragma once

#include <string>
#include <string_view>

#include "app/sdtsbridge/import/job.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "support/status.h"

namespace zor::sdts {

/// The key item that ATPR/RCID and ATSC/RCID become.
inline constexpr std::string_view record_key = "MODN_ID";

/// The attribute table of a class: "aat", "pat", "nat", or the subclass's own.
[[nodiscard]] std::string feature_table_extension(FeatureClass feature_class,
                                                  std::string_view subclass = {});

/// Imports an attribute-primary module as the table COVER.MODULE. `existed` tells that the table
/// was there already; then nothing is read.
Status imp_attr_primary(ImportJob& job, std::string_view cover, FeatureClass feature_class,
                        std::string_view subclass, std::string_view module, bool& existed);

/// Imports an attribute-secondary module as the table COVER.EXTENSION. In our own transfers,
/// `own_key` gives the source coverage's key subfield the new coverage's key name. A table that
/// exists is reported and kept.
Status imp_attr_secondary(ImportJob& job, std::string_view module, std::string_view cover,
                          std::string_view extension, bool own_key);

/// In our own transfers, follows CATX from an attribute-primary module to the secondary modules
/// that hang from it, imports those that are missing and records the relates.
Status catx_relput_fat(ImportJob& job, std::string_view cover, FeatureClass feature_class,
                       std::string_view subclass, std::string_view module);

enum class Filling { area = 0, point = 1 };

/// Imports every secondary module not yet imported and relates the secondary tables to each other.
void imp_joins(ImportJob& job, std::string_view cover, Filling filling);

}  // namespace zor::sdts
