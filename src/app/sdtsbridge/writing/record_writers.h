// The records that several module writers have in common.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/transfer/cross_references.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "platform/vkfeat/tables/record.h"
#include "support/status.h"

namespace zor::sdts {

struct Composite {
  std::int64_t number = 0;
  Reference attributes = {};  ///< Not written without a module name and a positive record.
  std::string_view member_module;
  std::span<const std::int32_t> members;  ///< None: no FRID field.
  Reference parent = {};                  ///< As `attributes`.
};

Status wr_ff_rec(OutputModule& module, const Composite& composite);

/// A table's `row` as record `number` of an attribute primary and an attribute secondary module.
/// Every label must have a width.
Status wr_ap_rec(OutputModule& module, std::int64_t number, const Record& row);
Status wr_as_rec(OutputModule& module, std::int64_t number, const Record& row);

/// The next record of a data-quality module.
Status wr_dq_rec(OutputModule& module, std::string_view comment);

/// The next record of CATX.
Status wr_catx_rec(OutputModule& module, const CrossReference& reference);

}  // namespace zor::sdts
