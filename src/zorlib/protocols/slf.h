// What zorexec sends slfbridge. The file opens with the action code; the fields follow, a blank
// name standing for none.
#pragma once

#include <cstdint>
#include <string>

#include "zorlib/protocols/argument_fields.h"

namespace zor::slf {

enum class Action : std::int32_t { to_slf = 1, to_coverage = 2 };

/// Whether the area coverage's arcs are also written as line features.
enum class AreaLines : std::int32_t { none = 1, written = 2 };

struct ExportArguments {
  static constexpr Action action = Action::to_slf;

  std::string slf_file;
  std::string header_file;
  AreaLines area_lines = AreaLines::none;  ///< Any number but written's is none.
  std::string area_cover;
  std::string point_cover;
  std::string line_cover;
  std::string text_table;
};

struct ImportArguments {
  static constexpr Action action = Action::to_coverage;

  std::string slf_file;
  std::string cover;
};

void transfer(auto& io, SameMessage<ExportArguments> auto& arguments) {
  io(arguments.slf_file, arguments.header_file, arguments.area_lines, arguments.area_cover,
     arguments.point_cover, arguments.line_cover, arguments.text_table);
}

void transfer(auto& io, SameMessage<ImportArguments> auto& arguments) {
  io(arguments.slf_file, arguments.cover);
}

}  // namespace zor::slf
