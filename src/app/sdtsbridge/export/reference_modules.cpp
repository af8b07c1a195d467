/*
 * Writes the single-record modules that state a transfer's reference system, address conversion
 * and extent, reading job.settings, which must be settled beforehand. Each exporter builds a map
 * from a layout, hands write_single a callback that puts the fields, and then lists the returned
 * entry with the job. exp_xref also writes the spheroid module that its record points to, so its
 * status covers both. A module that fails at any step is not listed.
 */
#include "app/sdtsbridge/export/reference_modules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/sdtsbridge/export/object_modules.h"
#include "app/sdtsbridge/export/settings.h"
#include "app/sdtsbridge/export/stated_texts.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/table_name.h"
#include "project/definition/codes.h"
#include "project/definition/definition.h"
#include "support/result.h"

namespace zor::sdts {
namespace {

using project::Datum;
using project::ProjectionCode;

// The ATID field, the registered reference and exp_axrf all take the module name from here, so
// they cannot drift apart.
constexpr ModuleRef spheroid_module{"AXRF", "ATPR"};

// Settings from conv_ctrl_globals hold one of these four projections, since profile_allows rejects
// the rest; any other value would give empty text.
std::string_view system_name(ProjectionCode projection) {
  switch (projection) {
    case ProjectionCode::geographic: return "GEO";
    case ProjectionCode::utm: return "UTM";
    case ProjectionCode::state_plane: return "SPCS";
    case ProjectionCode::universal_polar: return "UPS";
    default: return {};
  }
}

// profile_allows looks at projection and units but not at the datum, so a datum outside these
// three gets as far as the default and is written as empty text.
std::string_view datum_name(Datum datum) {
  switch (datum) {
    case Datum::not_given: return "NONE";
    case Datum::nad27: return "NAS";
    case Datum::nad83: return "NAX";
    default: return {};
  }
}

/// Writes a module of one record, whose fields `fill` puts, and gives its entry.
Result<ModuleEntry> write_single(ExportJob& job, std::string_view name, ConvMap map,
                                 const RecordTexts& texts, const auto& fill) {
  auto module = OutputModule::create(job.transfer, name, std::move(map), {texts.routine});
  if (!module) return Status::failed;
  RecordWriter record = module->record(1, texts);
  fill(record);
  // `fill` returns nothing, so success is judged here. The record must end before the module
  // closes, and the entry is taken only after both have succeeded.
  if (record.end() != Status::ok || module->close() != Status::ok) return Status::failed;
  return module->entry();
}

// The module name doubles as the tag of the SetLabel lookup. With no comment stated the field gets
// empty text rather than being left out, which keeps the later fields in position.
std::string comment_on(const ExportJob& job, std::string_view module) {
  return module_comment(job.control, module, module).value_or("");
}

Status exp_axrf(ExportJob& job) {
  constexpr auto definitions = std::to_array<std::string_view>({"Spheroid name"});
  const std::string_view spheroid = PRJTXT(job.settings.projection.spheroid).text;
  ConvMap map = cc_bld_labmap(layouts::axrf);
  // The last entry of the layout's map is the label that holds the spheroid name. It is only ever
  // widened: a width of 8 and a name of 11 characters give 11, while a name of 5 leaves 8. This
  // has to precede define_attributes and write_single, which both take the map with its final
  // width.
  int& width = map.entries.back().label.width;
  width = std::max(width, static_cast<int>(spheroid.size()));
  job.define_attributes(spheroid_module.name, map, definitions);

  auto entry = write_single(job, spheroid_module.name, std::move(map), {"exp_axrf"},
                            [&](RecordWriter& record) {
                              record.field("ATPR", spheroid_module.name, 1).field("ATTP", spheroid);
                            });
  if (!entry) return Status::failed;
  entry->domain_comment = "ZADIDOZO Projection";
  job.list_attributes(*std::move(entry));
  return Status::ok;
}

}  // namespace

Status exp_xref(ExportJob& job) {
  INFORM(" Creating External Spatial Reference module and Attribute Primary module... ");
  const project::Definition& definition = job.settings.projection;
  const auto fill = [&](RecordWriter& record) {
    record.field("XREF", "XREF", 1, comment_on(job, "XREF"), system_name(definition.projection),
                 datum_name(definition.datum), definition.zone);
    // Points to record 1 of the spheroid module, the number that exp_axrf gives its only record.
    record.field("ATID", spheroid_module.name, 1);
  };
  const auto entry = write_single(job, "XREF", cc_bld_labmap(layouts::xref),
                                  {"exp_xref", " %1%: Error on wr123fld (loop)"}, fill);
  if (!entry) return Status::failed;
  job.list_global(*entry);
  add_reference(job, {entry->name, entry->type}, spheroid_module);
  return exp_axrf(job);
}

Status exp_iref(ExportJob& job) {
  INFORM(" Creating Internal Spatial Reference module... ");
  const Settings& settings = job.settings;
  const bool in_degrees = settings.projection.projection == ProjectionCode::geographic;
  // An address is floor((coordinate - origin) / scale + 0.5), so a reader multiplies by the scale
  // and adds the origin. With origin 100 and scale 0.01, 123.456 becomes 2346 and reads back as
  // 123.46. The factor turns feet into the transfer's units and is 1 for other units.
  const auto scale = [&](const Axis& axis) {
    return Decimals{axis.scale * settings.units_factor, 15};
  };
  // The reported origin, not the one used for encoding, goes out. With a projection shift of
  // 500000, encoding uses origin 0 and this reports -500000: at scale 0.01 the stored 500100
  // becomes address 50010000, which reads back as 100.
  const auto origin = [&](const Axis& axis) {
    return Decimals{axis.reported_origin * settings.units_factor, 6};
  };
  const auto resolution = [](const Axis& axis) { return Decimals{axis.resolution, 6}; };
  const auto fill = [&](RecordWriter& record) {
    record.field("IREF", "IREF", 1, comment_on(job, "IREF"), "2-TUPLE",
                 in_degrees ? "LONGITUDE" : "EASTING", in_degrees ? "LATITUDE" : "NORTHING", "BI32",
                 scale(settings.x), scale(settings.y), origin(settings.x), origin(settings.y),
                 resolution(settings.x), resolution(settings.y));
  };
  const auto entry = write_single(job, "IREF", cc_bld_labmap(layouts::iref), {"exp_iref"}, fill);
  if (!entry) return Status::failed;
  job.list_global(*entry);
  return Status::ok;
}

Status exp_spdm(ExportJob& job) {
  INFORM(" Creating Spatial Reference/Spatial Domain module... ");
  const Box& extent = job.settings.extent;
  // MINMAX needs the lower corner first; encoding then yields four integers in the order xmin,
  // ymin, xmax, ymax.
  const auto corners =
      std::to_array<Point>({{extent.xmin, extent.ymin}, {extent.xmax, extent.ymax}});
  std::vector<std::int32_t> addresses;
  if (job.settings.encode(corners, addresses) != Status::ok) return Status::failed;
  const auto fill = [&](RecordWriter& record) {
    record.field("SPDM", "SPDM", 1, "MINMAX", "INTERNAL", comment_on(job, "SPDM"));
    record.addresses("DMSA", addresses);
  };
  auto entry = write_single(job, "SPDM", cc_bld_labmap(layouts::spdm), {"exp_spdm"}, fill);
  if (!entry) return Status::failed;
  entry->comment = DABCOV(DABZOR(job.cover), FeatureClass::boundary).name;
  // Counts points, not integers: 2 here, although `addresses` holds 4 values.
  entry->address_count = std::ssize(corners);
  job.list_global(*std::move(entry));
  return Status::ok;
}

}  // namespace zor::sdts
