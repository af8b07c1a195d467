// The canvas driver's vocabulary: one entry call a line, its name first and its arguments as
// words after it ("DRAWLINE 10 90 50 90", "CREATECANVAS \"\" 0 100 50 1 208 144 1 1"). Each family
// of entries is a table; the driver looks a line's name up in every table in turn.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "window/map_layer/map_layer.h"

namespace zor::window::driver {

/// The words of one line after the entry's name, read as the entry needs them.
class Arguments {
 public:
  explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {}
  [[nodiscard]] std::size_t size() const { return words_.size(); }
  /// Each throws `BadArguments` for a word that is missing or not of that kind; a number is finite.
  [[nodiscard]] int integer(std::size_t at) const;
  [[nodiscard]] double real(std::size_t at) const;
  /// A word in hexadecimal of at most `largest`.
  [[nodiscard]] std::uint32_t hex(std::size_t at, std::uint32_t largest) const;
  [[nodiscard]] const std::string& text(std::size_t at) const;
  /// A colour as five values from `at`: -1 and cyan, magenta, yellow, black, or an index and four
  /// zeros; packed as the map layer stores it.
  [[nodiscard]] ColorRecord colour(std::size_t at) const;
  /// Every real from `at` on.
  [[nodiscard]] std::vector<float> reals_from(std::size_t at) const;

 private:
  std::vector<std::string> words_;
};

struct BadArguments {};

/// Ends the script with status 1: what follows could only fail, or wait for what never comes.
struct ScriptStops {
  std::string reason;
};

/// One entry: what it is called and how a line's arguments run it; it prints its results.
struct Entry {
  std::string_view name;
  void (*run)(const Arguments& arguments);
};

[[nodiscard]] std::span<const Entry> driver_entries();
[[nodiscard]] std::span<const Entry> drawing_entries();
/// The map display behind the driver: a map on the workstation canvas.
[[nodiscard]] std::span<const Entry> map_entries();
/// The driver's own commands: pictures to files, settings, the message loop.
[[nodiscard]] std::span<const Entry> driver_commands();

/// Prints a line and flushes it, so that a watcher sees it at once.
void say(std::string_view line);

}  // namespace zor::window::driver
