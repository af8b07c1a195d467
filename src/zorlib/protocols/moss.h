// What zorexec sends mossbridge. The file opens with the action code; the fields follow.
#pragma once

#include <cstdint>
#include <string>

#include "zorlib/protocols/argument_fields.h"

namespace zor::moss {

enum class Action : std::int32_t { to_moss = 1, from_moss = 2 };

/// The kind of feature in a MOSS file, which the file itself does not say.
enum class Features : std::int32_t { polygons = 1, lines = 2, points = 3 };

enum class Coordinates : std::int32_t { planar = 1, geographic = 2 };

struct ExportArguments {
  static constexpr Action action = Action::to_moss;

  std::string cover;
  std::string file;
  Coordinates coordinates = Coordinates::planar;  ///< Any number but planar's is geographic.
  std::string item;                               ///< Blank for no names.
  std::string lookup_table;                       ///< Blank for none.
  Features features = Features::lines;
};

struct ImportArguments {
  static constexpr Action action = Action::from_moss;

  std::string file;
  std::string cover;
  Features features = Features::lines;
};

void transfer(auto& io, SameMessage<ExportArguments> auto& arguments) {
  io.relates();
  io(arguments.cover, arguments.file, arguments.coordinates, arguments.item, arguments.lookup_table,
     arguments.features);
}

void transfer(auto& io, SameMessage<ImportArguments> auto& arguments) {
  io(arguments.file, arguments.cover, arguments.features);
}

}  // namespace zor::moss
