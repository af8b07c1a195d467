/*
 * Places the new coverage on the ground: projection, spatial reference table, boundary and tics.
 * `imp_prj` fills `job.reference` and turns the external reference into a projection definition;
 * the boundary and tic readers pass their addresses through `job.ground`. Tics come from the
 * registration points, with ids that `TicAttributes` may replace from attribute modules read
 * alongside, or from the corners of a box that is already stored.
 */
#include "app/sdtsbridge/import/reference_import.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/sdtsbridge/import/attribute_modules.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/spatial_reference.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/copies.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/record_store.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "project/definition/codes.h"
#include "project/definition/definition.h"
#include "project/files/projection_file.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

using project::Datum;
using project::Definition;
using project::ProjectionCode;
using project::Spheroid;
using project::Units;

struct ReferenceSystem {
  std::string_view name;
  ProjectionCode projection;
  Units units;
};

// A name that is not listed leaves the projection unknown and the units at their default, whereas
// `UNSP` leaves the projection unknown but sets meters.
constexpr std::array reference_systems{
    ReferenceSystem{"GEO", ProjectionCode::geographic, Units::decimal_degrees},
    ReferenceSystem{"UTM", ProjectionCode::utm, Units::meters},
    ReferenceSystem{"SPCS", ProjectionCode::state_plane, Units::meters},
    ReferenceSystem{"UPS", ProjectionCode::universal_polar, Units::meters},
    ReferenceSystem{"UNSP", ProjectionCode::unknown, Units::meters},
};

// Bounds the search in `take_spheroid`, which tries codes 0 to 27.
constexpr int spheroid_count = 28;

// Codes are compared exactly, and one that matches neither leaves the datum as not given. `NAX`
// also fixes the spheroid, which `take_spheroid` may replace afterwards.
void take_datum(std::string_view datum, Definition& definition) {
  if (datum == "NAS") definition.datum = Datum::nad27;
  if (datum == "NAX") {
    definition.datum = Datum::nad83;
    definition.spheroid = Spheroid::grs1980;
  }
}

/// The spheroid that our own transfers name in AXRF. A transfer without the module keeps the
/// datum's; false when the transfer holds it and it cannot be read.
[[nodiscard]] bool take_spheroid(const Transfer& transfer, const ExternalReference& xref,
                                 Definition& definition) {
  if (!transfer.is_own() || trim(xref.attribute_module) != "AXRF") return true;
  const Result<std::string> spheroid = rd_ap_axrf(transfer, "AXRF");
  // A failed read counts as an error only when the catalog holds the module; otherwise the search
  // goes on with an empty name.
  if (!spheroid && find_catd_file(transfer, "AXRF")) return false;
  const std::string name(trim(spheroid.value_or("")));
  for (int code = 0; code < spheroid_count; ++code) {
    if (PRJTXT(static_cast<Spheroid>(code)).text == name) {
      definition.spheroid = static_cast<Spheroid>(code);
      return true;
    }
  }
  // An unknown name is no failure: the definition keeps the spheroid it had.
  INFORM(" imp_prj: Spheroid %1% not found. ", name);
  return true;
}

// Reads the leading number of the zone. `+17` gives 17 silently, `17N` gives 17 with a message,
// and text without a leading number, or with one too large for 32 bits, gives 0 with a message.
void take_zone(std::string_view text, Definition& definition) {
  const std::string_view zone = trim_left(text);
  // `std::from_chars` does not accept a leading plus sign, so it is removed first.
  const std::string_view digits = zone.starts_with('+') ? zone.substr(1) : zone;
  std::int32_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    INFORM(" imp_prj: process partial ZONE string <%1%> return %2%.", text, number);
  }
  definition.zone = number;
}

/// Nothing when the transfer's spheroid cannot be read.
std::optional<Definition> definition_of(const Transfer& transfer, const ExternalReference& xref) {
  Definition definition{.projection = ProjectionCode::unknown, .datum = Datum::not_given};
  const std::string_view system = trim(xref.rsnm);
  for (const ReferenceSystem& known : reference_systems) {
    if (known.name != system) continue;
    definition.projection = known.projection;
    definition.units = known.units;
  }
  // The datum goes first so that a spheroid named in AXRF overrides the one that `NAX` implies.
  take_datum(trim(xref.hdat), definition);
  if (!take_spheroid(transfer, xref, definition)) return std::nullopt;
  // A blank zone leaves the definition's default and causes no message.
  if (!trim(xref.zone).empty()) take_zone(trim(xref.zone), definition);
  return definition;
}

// Writes the scale, origin and resolution values of `job.reference` as the single row of the SREF
// table, so `job.reference` must be filled before. A table that already exists is left as it is.
Status record_reference(const ImportJob& job) {
  const TableName name = coverage_table(job.cover, "SREF");
  if (table_exists(name)) {
    INFORM(" DABL file <%1%> already exists.", name.name);
    return Status::ok;
  }
  const auto item = [](std::string_view item, int decimals) {
    return ItemDefinition{std::string(item), ItemType::floating, 8, 12, decimals};
  };
  const std::array items{item("SFAX", 10), item("SFAY", 10), item("XORG", 3),
                         item("YORG", 3),  item("XHRS", 5),  item("YHRS", 5)};
  Table table = DABDEF(name, items);
  if (!table) {
    INFORM(" Error opening DABL file <%1%> ", name.name);
    return Status::ok;
  }
  const InternalReference& iref = job.reference;
  // Paired with `items` by position: a change to the order or number of one needs the same change
  // in the other.
  const std::array values{iref.sfax, iref.sfay, iref.xorg, iref.yorg, iref.xhrs, iref.yhrs};
  Record row = DABIBF(*table);
  for (std::size_t i = 0; i < items.size(); ++i) {
    static_cast<void>(row.set(*DABEXI(*table, items[i].name), values[i]));
  }
  return status_of(DABPUT(*table, 1, row) == Status::ok && table.close() == Status::ok);
}

/// A tic's id from the attribute modules that it refers to, read in step with the tics.
class TicAttributes {
 public:
  explicit TicAttributes(ImportJob& job) : job_(&job) {}

  /// The id that the record's references give, or `id`.
  Result<std::int64_t> id_of(const iso8211::Record& record, std::int64_t id) {
    // The references are taken in order, so when several modules give an IDTIC the last one
    // decides.
    read_references(record, "ATID", references_);
    for (const Reference& reference : references_) {
      const std::string name = upper(reference.module);
      // Each module is opened once and kept under its upper-case name. Modules without IDTIC are
      // kept too, as empty entries, so that they are not imported again for the next tic.
      auto found = modules_.find(name);
      if (found == modules_.end()) {
        Result<std::optional<InputModule>> opened = open(name);
        if (!opened) return Status::failed;
        found = modules_.emplace(name, *std::move(opened)).first;
      }
      std::optional<InputModule>& module = found->second;
      if (!module) continue;
      // Records are matched by order, not by the record number in the reference: the third tic
      // that refers to a module gets its third record.
      const iso8211::Record* attributes = module->next("imp_tic");
      // Once the module gives no more records it is dropped, and later tics that refer to it keep
      // the id they have.
      if (attributes == nullptr) {
        module.reset();
        continue;
      }
      if (const auto tic = integer_of(*attributes, "ATTP", "IDTIC")) id = *tic;
    }
    return id;
  }

 private:
  /// Nothing when the module has no IDTIC: it then becomes a table of its own.
  Result<std::optional<InputModule>> open(const std::string& name) {
    auto module = open_module(find_catd_file(job_->transfer, name),
                              {"imp_tic", " imp_tic: Error Opening SDTS module %1%"});
    if (!module) return Status::failed;
    // The field description alone decides this, before any record is read, so the caller starts at
    // the first record.
    if (f123_seek_fld(module->ddr(), "ATTP", "IDTIC")) return std::optional(*std::move(module));
    bool existed = false;
    // The result in `existed` is not used: a table that was there already is as good as a new one
    // here.
    if (imp_attr_primary(*job_, job_->cover, FeatureClass::tic, "", name, existed) != Status::ok) {
      return Status::failed;
    }
    INFORM(" Need to setup relate from TIC to %1% ", name);
    return std::optional<InputModule>();
  }

  ImportJob* job_;
  // An empty value marks a module that gives no ids, either for lack of IDTIC or because its
  // records ran out.
  std::map<std::string, std::optional<InputModule>, std::less<>> modules_;
  // Kept between calls only to reuse its storage; `id_of` refills it for each tic.
  std::vector<Reference> references_;
};

}  // namespace

Status imp_prj(ImportJob& job) {
  Result<InternalReference> iref = rd_iref(job.transfer);
  if (!iref) return Status::failed;
  // Stored first because `record_reference` reads it at the end.
  job.reference = *std::move(iref);
  const Result<ExternalReference> xref = rd_xref(job.transfer);
  if (!xref) return Status::failed;
  const std::optional<Definition> definition = definition_of(job.transfer, *xref);
  // Tested before the projection file is made, so an unreadable spheroid leaves none behind.
  if (!definition) return Status::failed;
  if (project::prjcrsC(job.cover, project::DatasetKind::coverage, *definition) != Status::ok) {
    INFORM(" Error creating projection file.");
    return Status::failed;
  }
  return record_reference(job);
}

Status rd_spdm(ImportJob& job) {
  // The table is created before the module is looked for, so a transfer without SPDM still gets a
  // BND, with no box set here.
  if (!DABCAT(job.cover, FeatureClass::boundary)) {
    INFORM(" Error create coverage attribute file BND.");
    return Status::failed;
  }
  const LocatedModule located = find_catd_file(job.transfer, "SPDM");
  if (!located) return Status::ok;
  auto module = open_module(located, {"rd_spdm"});
  if (!module) return Status::failed;
  std::vector<Point> points;
  Box box;
  while (const iso8211::Record* record = module->next()) {
    // An external domain is given in ground coordinates already.
    const bool external = trim(text_of(*record, "SPDM", "DSTP")) == "EXTERNAL";
    // For an external domain the test stops before `ground`, so its coordinates are not converted
    // a second time.
    if (!read_addresses(*record, "DMSA", points) || (!external && !job.ground(points))) {
      NONFTL(" rd_spdm: record %1% of %2% has a domain address that can not be read.",
             module->records_read(), module->path());
      return Status::failed;
    }
    // The box starts afresh with each record, so of several domain records the last one gives the
    // boundary. A module without records leaves it empty.
    box = {};
    for (const Point point : points)
      box.add(point);
  }
  // Reading must have ended well before the box is stored, or a broken module could set a boundary
  // from part of its records.
  if (module->failed()) return Status::failed;
  if (BOXSET(job.cover, box) != Status::ok) {
    INFORM(" imp_bnd: Error in boxset.");
    return Status::failed;
  }
  return Status::ok;
}

// The point coverage needs its own BND table before the box can be copied into it.
Status imp_bnd_copy(std::string_view cover, std::string_view point_cover) {
  if (!DABCAT(point_cover, FeatureClass::boundary)) {
    INFORM(" Error create coverage attribute file BND.");
    return Status::failed;
  }
  return BOXCPY(cover, point_cover);
}

Status imp_tic(ImportJob& job) {
  const LocatedModule located = find_catd_mod(job.transfer, "NP");
  // Having no registration-point module is normal and leaves the coverage without tics for now.
  if (located.entry == nullptr) return Status::ok;
  if (job.transfer.verbose) INFORM(" Creating TIC from %1%... ", located.entry->name);
  auto module = open_module(located, {"imp_tic"}, needs::points);
  if (!module) return Status::failed;
  auto tics = TICOPN(job.cover, FeatureAccess::update);
  if (!tics) {
    INFORM(" Error open TIC file.");
    return Status::failed;
  }
  TicAttributes attributes(job);
  std::vector<Point> address;
  while (const iso8211::Record* record = module->next()) {
    const std::int64_t record_id = integer_of(*record, "PNTS", "RCID").value_or(0);
    // Called for every record, as this is what moves the attribute modules along with the tics.
    const Result<std::int64_t> id = attributes.id_of(*record, record_id);
    if (!id) return Status::failed;
    // `is_record_number` checks the id that the attributes may have replaced, before it is
    // narrowed to 32 bits below. The message names the record's own id instead.
    if (!read_addresses(*record, "SADR", address) || address.empty() || !is_record_number(*id) ||
        !job.ground(std::span(address).first(1))) {
      NONFTL(" Tic %1% can not be read.", record_id);
      return Status::failed;
    }
    if (!TICWT(*tics, Tic{static_cast<std::int32_t>(*id), address.front()})) {
      INFORM(" Error writing TIC file.");
      return Status::failed;
    }
  }
  // The loop also ends when reading fails, so that is tested before the result of closing counts.
  return status_of(!module->failed() && tics.close() == Status::ok);
}

Status imp_bnd_as_tic(const ImportJob& job) {
  std::optional<Box> box = BOXGET(job.cover);
  // An empty boundary has no usable corners, so the extent of the features takes its place. The
  // test below covers a failure of either call.
  if (box && box->empty()) box = BOXCOV(job.cover);
  if (!box) {
    INFORM(" imp_bnd_as_tic: Error in boxget.");
    return Status::failed;
  }
  auto tics = TICOPN(job.cover, FeatureAccess::update);
  if (!tics) {
    INFORM(" Error open TIC file.");
    return Status::failed;
  }
  // The order sets the ids: a box from (0, 0) to (10, 5) gives tic 1 at (0, 0), 2 at (10, 0), 3 at
  // (10, 5) and 4 at (0, 5).
  const std::array corners{Point{box->xmin, box->ymin}, Point{box->xmax, box->ymin},
                           Point{box->xmax, box->ymax}, Point{box->xmin, box->ymax}};
  for (std::int32_t id = 1; const Point corner : corners) {
    if (!TICWT(*tics, Tic{id++, corner})) {
      INFORM(" Error writing TIC file.");
      return Status::failed;
    }
  }
  return tics.close();
}

}  // namespace zor::sdts
