/*
 * Writes the description of a transfer: its identification, spatial references, domain and module
 * tables, or for a master data dictionary just the identification and one table. The entry point,
 * sdts_describe, opens the transfer, picks the describing function by the kind found and passes it
 * the Transfer and the Report. Either function reads the catalog first and then prints each block
 * once it has been read. A failed step ends the work at once, except for the domain.
 */
#include "app/sdtsbridge/reports/description.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/values.h"
#include "app/sdtsbridge/reports/module_tables.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/files.h"
#include "app/sdtsbridge/transfer/identification.h"
#include "app/sdtsbridge/transfer/spatial_reference.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/geometry.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {
namespace {

using CodeName = std::pair<std::string_view, std::string_view>;

constexpr auto reference_systems = std::to_array<CodeName>(
    {{"GEO", "Geographics"}, {"SPCS", "State Plane"}, {"OTHR", "Other"}, {"UNSP", "Unspecified"}});

constexpr auto datums = std::to_array<CodeName>({{"NAS", "North American 1927"},
                                                 {"NAX", "North American 1983"},
                                                 {"WGA", "World Geodetic System 1960"},
                                                 {"WGB", "World Geodetic System 1966"},
                                                 {"WGC", "World Geodetic System 1972"},
                                                 {"WGE", "World Geodetic System 1984"}});

// Compares the whole code, so a padded one does not match, and a code that is not in the list is
// printed as it stands. The result may point at the caller's own text, which has to outlive it.
std::string_view name_of(std::string_view code, std::span<const CodeName> names) {
  const auto found = std::ranges::find(names, code, &CodeName::first);
  return found == names.end() ? code : found->second;
}

void prn_iref(Report& report, const InternalReference& iref) {
  // Nine decimals at most: 0.01 stays 0.01, 1 prints as 1.0, and a factor of 0.0000000001 prints
  // as 0.0.
  const auto number = [](double value) { return trimmed_decimals(value, 9); };
  report.line(" ");
  report.line(" INTERNAL SPATIAL REFERENCE:: ");
  report.print(" Spatial Address Type. . . . : {} ", iref.satp);
  report.print(" Spa. Add. X Component Label : {} ", iref.xlbl);
  report.print(" Spa. Add. Y Component Label : {} ", iref.ylbl);
  report.print(" Horizontal Component Format : {} ", iref.hfmt);
  report.print(" Scale Factor X. . . . . . . : {} ", number(iref.sfax));
  report.print(" Scale Factor Y. . . . . . . : {} ", number(iref.sfay));
  report.print(" X Origin. . . . . . . . . . : {} ", number(iref.xorg));
  report.print(" Y Origin. . . . . . . . . . : {} ", number(iref.yorg));
  report.print(" X Comp. of Horiz. Resolution: {} ", number(iref.xhrs));
  report.print(" Y Comp. of Horiz. Resolution: {} ", number(iref.yhrs));
}

void prn_xref(Report& report, const ExternalReference& xref) {
  report.line(" ");
  report.line(" EXTERNAL SPATIAL REFERENCE:: ");
  report.print(" Reference System Name . . . : {} ", name_of(xref.rsnm, reference_systems));
  report.print(" Horizontal Datum. . . . . . : {} ", name_of(xref.hdat, datums));
  report.print(" Zone Number . . . . . . . . : {}", xref.zone);
}

void print_domain(Report& report, const SpatialDomain& domain, const InternalReference& iref) {
  // An empty box leaves out the whole block, heading included.
  if (domain.box.empty()) return;
  Box box = domain.box;
  // Only internal addresses need decoding through the internal reference; others are printed as
  // read. Both decoded corners are added to a new box, not copied to its minimum and maximum, so
  // nothing here relies on decoding to keep their order.
  if (domain.addresses == DomainAddresses::internal) {
    box = {};
    box.add(iref.decode({domain.box.xmin, domain.box.ymin}));
    box.add(iref.decode({domain.box.xmax, domain.box.ymax}));
  }
  report.line(" ");
  report.line(" SPATIAL DOMAIN:: ");
  // The empty string padded to ten makes the gap between the two columns.
  report.print(" Xmin = {:24.3f} {:10} Xmax = {:24.3f} ", box.xmin, "", box.xmax);
  report.print(" Ymin = {:24.3f} {:10} Ymax = {:24.3f} ", box.ymin, "", box.ymax);
}

Status describe_transfer(Report& report, Transfer& transfer, std::string_view name) {
  report.print(" Description of SDTS transfer {} \n", name);
  if (rd_stat(transfer, CatalogUse::describe) != CatalogStatus::ok) return Status::failed;
  if (rd_prn_iden(transfer, Catalog::transfer, report) != Status::ok) return Status::failed;

  // Comes before the domain, which is scanned and decoded with this reference.
  const auto iref = rd_iref(transfer);
  if (!iref) return Status::failed;
  prn_iref(report, *iref);
  const auto xref = rd_xref(transfer);
  if (!xref) return Status::failed;
  prn_xref(report, *xref);
  // Does not return on failure as the steps above do, so the module tables are printed in any
  // case. A transfer that has no domain module still counts as fully described.
  const auto domain = scan_spdm(transfer, *iref);
  if (domain) print_domain(report, *domain, *iref);

  print_module_tables(report, transfer.modules);
  // A domain that is there but cannot be read leaves only its block out; the description is not
  // whole, which its status says.
  return status_of(domain || domain.error() == DomainStatus::no_module);
}

Status describe_masterdd(Report& report, Transfer& transfer, std::string_view name) {
  report.print(" Description of SDTS Master Data Dictionary transfer {}", name);
  report.line(" ");
  if (rd_stat(transfer, CatalogUse::describe_master) != CatalogStatus::ok) return Status::failed;
  if (rd_prn_iden(transfer, Catalog::master, report) != Status::ok) return Status::failed;
  print_master_table(report, transfer.modules);
  return Status::ok;
}

}  // namespace

Status sdts_describe(std::string_view name, std::string_view output, Screen screen) {
  Transfer transfer;
  const Result<Identified> kind = open_transfer(transfer, full_path(name));
  if (!kind) return Status::failed;
  // Opening can succeed without finding an identification; this case gets its messages here, while
  // an error from opening has returned above without one.
  if (*kind == Identified::not_at_all) {
    report_no_identification(transfer);
    NONFTL(" Can not describe SDTS transfer (code %1%) ", static_cast<int>(*kind));
    return Status::failed;
  }

  // Made only now, so that no report is begun for a name that cannot be opened or identified.
  Report report(output, screen);
  // Both functions have the same signature, so a plain function pointer holds the choice.
  const auto describe = *kind == Identified::master ? describe_masterdd : describe_transfer;
  // The report is finished only after a description that succeeded, and the status of finishing it
  // is then the result. When the description fails, finish is not called.
  return describe(report, transfer, name) == Status::ok ? report.finish() : Status::failed;
}

}  // namespace zor::sdts
