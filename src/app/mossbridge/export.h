// One feature class of a coverage to a MOSS file. A feature's id is its record number.
#pragma once

#include <string>

#include "app/mossbridge/format.h"

namespace zor::moss {

struct ExportRequest {
  std::string cover;
  std::string file;
  Form form = Form::planar;
  Features features = Features::lines;  ///< Any other number gives an empty file.
  std::string item;                     ///< Names the features; blank for no names.
  std::string lookup_table;             ///< If given, the name is its DATA for the item's value.
};

enum class [[nodiscard]] ExportStatus : int {
  ok = 0,
  no_attributes = -1,
  no_file = -2,
  write_failed = -3,
};

/// Reports its own failures. An existing file is replaced, but only by a complete one.
ExportStatus zormos(const ExportRequest& request);

}  // namespace zor::moss
