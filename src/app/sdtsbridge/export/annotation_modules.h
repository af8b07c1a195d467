// Annotation as the label points NL01, with texts and placements in ATXT. A subclass's table
// becomes ATnn; when several subclasses have annotation, each is also a composite of its label
// points.
#pragma once

#include <span>
#include <string>

#include "app/sdtsbridge/export/job.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "support/status.h"

namespace zor::sdts {

struct Subclass {
  FeatureClass feature_class;
  std::string name;  ///< In upper case; annotation may have a blank one.
  bool has_table;
  std::string composite;  ///< The name of its composite module.
};

Status exp_nl01(ExportJob& job, std::span<const Subclass> subclasses);

}  // namespace zor::sdts
