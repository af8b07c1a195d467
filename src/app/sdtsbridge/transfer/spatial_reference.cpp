/*
 * Reads the modules that place a transfer on the ground and turns them into plain values. The
 * single-record readers share one pattern: locate the module, let read_only_record hand the record
 * to a lambda that fills the result, then judge what was filled. The internal reference has to be
 * read first, because the domain scan decodes addresses with its scale and origin to choose
 * between single and double precision. The external reference yields the name of an attribute
 * module, from which the spheroid can then be read.
 */
#include "app/sdtsbridge/transfer/spatial_reference.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "support/file.h"
#include "support/status.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

// The first value is filled in by read_only_record, to which the three single-record readers pass
// this form.
constexpr std::string_view wrong_name = " %1%: Invalid module name.";

/// What a real of IREF may hold beside being finite.
enum class Real { any, scale /* not 0 */ };

/// Beyond this, single precision no longer resolves a tenth of a unit.
constexpr double single_precision_reach = 1'000'000;

}  // namespace

Result<InternalReference> rd_iref(const Transfer& transfer) {
  const LocatedModule located = find_catd_file(transfer, "IREF");
  InternalReference iref;
  bool taken = false;
  // Cleared by the first bad number. The lambda cannot stop the reading itself, so the verdict is
  // drawn after read_only_record returns.
  bool sound = true;
  const auto read = [&](const iso8211::Record& record) {
    taken = true;
    const auto text = [&](auto label) { return text_of(record, "IREF", label); };
    // A real that is given must be a finite number, and a scale factor one that is not 0: either
    // would put every coordinate of the transfer in the wrong place.
    const auto number = [&](std::string_view label, Real real = Real::any) {
      const std::optional<iso8211::Subfield> found = record.find("IREF", label);
      // An absent or blank value counts as not given and becomes 0. A binary value skips the blank
      // test, because its bytes may happen to equal spaces and still be a number.
      if (!found || (found->format.type != 'B' && is_blank(found->value))) return 0.0;
      const std::optional<double> value = number_of(*found);
      // A stored scale factor of 0 has to be refused here: in the result 0 means "not given", and
      // scale() would quietly turn it into 1.
      if (value && !(real == Real::scale && *value == 0)) return *value;
      // The exchange lets only the first bad value be reported and noted, however many follow.
      if (std::exchange(sound, false)) {
        NONFTL(value ? " rd_iref: %1%: the scale factor %2% is 0."
                     : " rd_iref: %1%: %2% is no finite number: <%3%>.",
               located.shown, label, f123_sfld_text(*found));
        note_read_failure(located.path, "damaged");
      }
      return 0.0;
    };
    // The values go in by position, so their order must match the declaration of
    // InternalReference. Braces also evaluate from left to right, so a bad SFAX is reported before
    // a bad YORG.
    iref = {text("SATP"),
            text("XLBL"),
            text("YLBL"),
            text("HFMT"),
            number("SFAX", Real::scale),
            number("SFAY", Real::scale),
            number("XORG"),
            number("YORG"),
            number("XHRS"),
            number("YHRS")};
  };
  const ReadTexts texts{.routine = "rd_iref", .bad_ddr = " rd_iref: Error Reading DDR. "};
  if (read_only_record(located, layouts::iref, "IREF", texts, wrong_name, read) != Status::ok ||
      !sound) {
    return Status::failed;
  }
  // Without its record every coordinate would be read in the wrong place.
  if (!taken) {
    NONFTL(" rd_iref: %1% holds no internal spatial reference.", located.shown);
    return Status::failed;
  }
  return iref;
}

Result<ExternalReference> rd_xref(const Transfer& transfer) {
  ExternalReference xref;
  bool taken = false;
  const auto read = [&](const iso8211::Record& record) {
    taken = true;
    const auto text = [&](auto label) { return text_of(record, "XREF", label); };
    xref = {text("COMT"), text("RSNM"), text("HDAT"), text("ZONE")};

    std::vector<Reference> references;
    read_references(record, "ATID", references);
    for (const Reference& reference : references) {
      // With several references the last one wins; each one that finds a module name already
      // stored gives this message.
      if (!xref.attribute_module.empty()) {
        INFORM(" rd_xref: Link to multiple attribute primary modules.");
      }
      xref.attribute_module = reference.module;
      xref.attribute_record = reference.record;
    }
  };
  const ReadTexts texts{.routine = "rd_xref", .bad_ddr = " rd_xref: Error Reading DDR. "};
  const LocatedModule module = find_catd_file(transfer, "XREF");
  if (read_only_record(module, layouts::xref, "XREF", texts, wrong_name, read) != Status::ok) {
    return Status::failed;
  }
  // Without its record the coverage would get no projection, and the import would not say so.
  if (!taken) {
    NONFTL(" rd_xref: %1% holds no external spatial reference.", module.shown);
    return Status::failed;
  }
  // A name the system does not know leaves the projection as it was, so a damaged one must not
  // pass for that.
  for (const auto& [label, value] :
       {std::pair{"RSNM", &xref.rsnm}, {"HDAT", &xref.hdat}, {"ZONE", &xref.zone}}) {
    // The message names the label but does not print the damaged bytes.
    if (!is_name_text(*value)) {
      NONFTL(" rd_xref: %1% holds bytes that no name has.", label);
      return Status::failed;
    }
  }
  return xref;
}

Result<std::string> rd_ap_axrf(const Transfer& transfer, std::string_view module) {
  std::string spheroid;
  const auto read = [&](const iso8211::Record& record) {
    spheroid = text_of(record, "ATTP", "SPHEROID");
  };
  const ReadTexts texts{.routine = "rd_ap_axrf", .bad_ddr = " rd_ap_axrf: Error Reading DDR. "};
  // The module is located by the name it was given, but its record is read by the AXRF layout.
  if (read_only_record(find_catd_file(transfer, module), layouts::axrf, "AXRF", texts, wrong_name,
                       read) != Status::ok) {
    return Status::failed;
  }
  return spheroid;
}

Result<SpatialDomain, DomainStatus> scan_spdm(const Transfer& transfer,
                                              const InternalReference& reference) {
  const LocatedModule located = find_catd_file(transfer, "SPDM");
  // The one outcome without a message here, so that a caller can treat the domain as optional.
  if (!located) return DomainStatus::no_module;
  auto module = open_module(located, {"scan_spdm"});
  if (!module) return DomainStatus::failed;

  SpatialDomain domain;
  std::vector<Point> addresses;
  while (const iso8211::Record* record = module->next()) {
    const std::string kind = text_of(*record, "SPDM", "DSTP");
    // The kind is set anew by each record and applies to that record's addresses; the result keeps
    // the kind of the last record.
    domain.addresses = trim(kind) == "INTERNAL"   ? DomainAddresses::internal
                       : trim(kind) == "EXTERNAL" ? DomainAddresses::external
                                                  : DomainAddresses::unknown;
    if (!read_addresses(*record, "DMSA", addresses)) {
      INFORM(" scan_spdm: Invalid spatial address (rec %1%).", module->records_read());
      return DomainStatus::failed;
    }
    for (const Point address : addresses) {
      // The box takes the address as stored, before any decoding.
      domain.box.add(address);
      const bool is_external = domain.addresses == DomainAddresses::external;
      // Addresses of unknown kind are decoded like internal ones. With a scale of 0.01 and an
      // origin of 500,000, the stored 2,500,000 becomes 525,000 and stays single, though the
      // stored number is beyond the limit.
      const Point point = is_external ? address : reference.decode(address);
      // Exactly 1,000,000 is still single. One point beyond it settles double for the whole
      // domain, as nothing sets it back.
      if (std::max(std::abs(point.x), std::abs(point.y)) > single_precision_reach) {
        domain.precision = Precision::double_;
      }
    }
  }
  if (module->failed()) return DomainStatus::failed;
  return domain;
}

}  // namespace zor::sdts
