// What zorexec sends sdtsbridge. The file opens with the macro environment, then a `Command`, then
// the fields of its action. The option is always there; only the single-module action has a use
// for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zorlib/protocols/argument_fields.h"

namespace zor::sdts {

enum class Action : std::int32_t {
  import = 1,
  export_ = 2,
  list = 3,
  single_module = 4,
  describe = 5
};
enum class Option : std::int32_t { none = 0, to_table = 1, from_table = 2 };

struct Command {
  Action action = Action::import;
  Option option = Option::none;
};

/// The longest layer name that the import reads.
inline constexpr std::size_t layer_name_length = 32;

struct ImportArguments {
  static constexpr Action action = Action::import;

  std::string transfer;
  std::string cover;
  std::string point_cover;
  std::string layer;
  bool skip_dictionary = false;
  bool verbose = false;
};

struct ExportArguments {
  static constexpr Action action = Action::export_;

  std::string cover;
  std::string transfer;
  std::string point_cover;
  std::string attribute_cover;
  std::string master_prefix;
  std::string control_file;
  bool ignore_x_shift = false;
  bool ignore_y_shift = false;
  double x_scale = 0;  ///< 0: not given.
  double y_scale = 0;
};

struct ListArguments {
  static constexpr Action action = Action::list;

  std::string module_file;
};

struct DescribeArguments {
  static constexpr Action action = Action::describe;

  std::string transfer;
};

/// Between a module and a table, in the direction of the command's option.
struct ModuleArguments {
  static constexpr Action action = Action::single_module;

  std::string from;
  std::string to;
  std::string control_file;
};

void transfer(auto& io, SameMessage<Command> auto& command) { io(command.action, command.option); }

void transfer(auto& io, SameMessage<ImportArguments> auto& arguments) {
  io(arguments.transfer, arguments.cover, arguments.point_cover);
  io.text(arguments.layer, layer_name_length);
  io.reserved_text();
  io.flag(arguments.skip_dictionary);
  io.flag(arguments.verbose);
}

void transfer(auto& io, SameMessage<ExportArguments> auto& arguments) {
  io(arguments.cover, arguments.transfer, arguments.point_cover, arguments.attribute_cover,
     arguments.master_prefix, arguments.control_file);
  io.real_flag(arguments.ignore_x_shift);
  io.real_flag(arguments.ignore_y_shift);
  io(arguments.x_scale, arguments.y_scale);
}

void transfer(auto& io, SameMessage<ListArguments> auto& arguments) { io(arguments.module_file); }

void transfer(auto& io, SameMessage<DescribeArguments> auto& arguments) { io(arguments.transfer); }

void transfer(auto& io, SameMessage<ModuleArguments> auto& arguments) {
  io(arguments.from, arguments.to, arguments.control_file);
}

}  // namespace zor::sdts
