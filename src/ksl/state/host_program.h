// What the interpreter asks of the program that carries it. The answers given here are those of a
// program that has no graphics and no variables or settings of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ksl/state/settings.h"

namespace zor::ksl {

enum class PointSystem { current = 0, page = 1, map = 2 };

enum class PointDevice {
  usual = -109,
  current = -10,
  cursor = -11,
  digitizer = -12,
  tablet = -13,
  mouse = -14,
};

enum class PointStatus {
  ok = 0,
  failed = -1,
  no_graphics = 9997,
  no_digitizer = -27,
  keyboard_is_source = -55,
};

/// The key of a point that is none.
inline constexpr std::int32_t no_point = 9999;

class HostProgram {
 public:
  virtual ~HostProgram() = default;

  /// The number of the display device; 0 for none.
  [[nodiscard]] virtual int display_device() const { return 0; }
  [[nodiscard]] virtual bool has_digitizer() const { return false; }
  [[nodiscard]] virtual bool has_locator() const { return true; }
  virtual PointStatus get_point(PointSystem, PointDevice, GraphicPoint&) {
    return PointStatus::no_graphics;
  }
  virtual PointStatus PRSPSH(const GraphicPoint&) { return PointStatus::no_graphics; }
  virtual void PRSCLR() {}
  [[nodiscard]] virtual GraphicPoint PRSLXY() const { return {.key = no_point}; }

  /// The program's variables, whose names are in capitals and begin with ":".
  [[nodiscard]] virtual std::optional<std::string> variable(std::string_view /*name*/) const {
    return std::nullopt;
  }
  virtual bool set_variable(std::string_view /*name*/, std::string_view /*value*/) { return false; }
  virtual void list_variables(std::string_view /*pattern*/) const {}

  /// A setting of the program, for [SHOW].
  [[nodiscard]] virtual std::optional<std::string> SHOW(std::string_view keyword) const;

  /// Whether macros may reach outside the interpreter: run commands, write or remove files, change
  /// the workspace, or wait.
  [[nodiscard]] virtual bool allows_side_effects() const { return true; }
  [[nodiscard]] virtual bool may_open(std::string_view /*path*/, bool for_writing) const {
    return !for_writing || allows_side_effects();
  }

  /// Called after each statement that is not for the program.
  virtual void UPDDISP() {}
};

[[nodiscard]] HostProgram& host_program();

/// `program` must outlive its use; null brings the answers above back.
void install_host_program(HostProgram* program);

[[nodiscard]] inline std::optional<std::string> SHOWS(std::string_view keyword) {
  return host_program().SHOW(keyword);
}

}  // namespace zor::ksl
