// Where the data of a transfer lie: its internal and external spatial reference and its domain.
//
// A reader fails, with a message, when its module is missing or damaged. A record that calls itself
// by another module's name is reported and yields no values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/layout/precision.h"
#include "support/result.h"

namespace zor::sdts {

/// IREF, by its labels. What the module lacks is empty or 0.
struct InternalReference {
  /// The scale factors to apply: 1 for one that is not given.
  [[nodiscard]] Point scale() const { return {sfax == 0 ? 1 : sfax, sfay == 0 ? 1 : sfay}; }
  /// The coordinates of a spatial address.
  [[nodiscard]] Point decode(Point address) const {
    return {address.x * scale().x + xorg, address.y * scale().y + yorg};
  }

  std::string satp, xlbl, ylbl, hfmt;
  double sfax = 0, sfay = 0, xorg = 0, yorg = 0, xhrs = 0, yhrs = 0;
};

Result<InternalReference> rd_iref(const Transfer& transfer);

/// XREF, by its labels.
struct ExternalReference {
  std::string comt, rsnm, hdat, zone;
  std::string attribute_module;  ///< Of the last ATID reference.
  std::int64_t attribute_record = 0;
};

Result<ExternalReference> rd_xref(const Transfer& transfer);

/// The name of the spheroid in the attribute module that XREF refers to.
Result<std::string> rd_ap_axrf(const Transfer& transfer, std::string_view module);

enum class DomainAddresses { unknown = 0, internal = 1, external = 2 };

struct SpatialDomain {
  /// Single when every decoded point lies within 1,000,000 of the origin in x and y.
  Precision precision = Precision::single;
  DomainAddresses addresses = DomainAddresses::unknown;
  Box box;  ///< Of the addresses as they are stored.
};

enum class DomainStatus { ok = 0, no_module = -1 /* not reported */, failed = -2 };

Result<SpatialDomain, DomainStatus> scan_spdm(const Transfer& transfer,
                                              const InternalReference& reference);

}  // namespace zor::sdts
