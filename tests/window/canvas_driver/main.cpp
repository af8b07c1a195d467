// Drives the display layer from a script: one entry call a line ("DRAWLINE 10 90 50 90"), from
// the file named as the argument or from standard input. It prints each entry's results and each
// call that leaves the layer for the map layer above it, and writes the pixels of a canvas's
// window or backing store to a picture file on request. With --headless the layer starts on the
// headless screen when there is no display. After MAPLAYER the map display answers those calls,
// as in a program, and MAPOPEN puts a map on the workstation canvas.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "entries.h"
#include "input_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/window_system/errors/errors.h"
#include "platform/window_system/resources/resources.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/windows.h"
#include "platform/window_system/x11/x_display.h"
#include "window/canvases/canvas_record.h"
#include "window/checked_calls/api_error.h"
#include "window/entries/driver_entries.h"
#include "window/frames/canvas_frames.h"
#include "window/frames/mdi_frame.h"
#include "window/map_layer/map_layer.h"
#include "window/startup/startup.h"

namespace zor::window::driver {

namespace {

/// The lines said so far, for the pumps that wait for them.
std::vector<std::string>& said() {
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace

void say(std::string_view line) {
  fmt::print("{}\n", line);
  std::fflush(stdout);
  said().emplace_back(line);
}

namespace {

namespace ws = window_system;

/// Every family of entries the driver knows, looked through in this order.
constexpr std::array families{driver_entries, drawing_entries, map_entries, driver_commands};

/// The words of a line; a word in double quotes may hold blanks or be empty.
std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t\r", at)) != std::string_view::npos) {
    if (line[at] == '"') {
      const auto end = line.find('"', at + 1);
      words.emplace_back(line.substr(at + 1, end == std::string_view::npos ? end : end - at - 1));
      at = end == std::string_view::npos ? line.size() : end + 1;
      continue;
    }
    const auto end = std::min(line.find_first_of(" \t\r", at), line.size());
    words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

const Entry* find_entry(std::string_view name) {
  for (const auto family : families)
    for (const Entry& entry : family())
      if (entry.name == name) return &entry;
  return nullptr;
}

// The map layer the driver stands for: the calls upward are printed.
struct DriverMap {
  std::int32_t zoom_word = 0;
  std::map<int, std::vector<std::uint8_t>> patterns;  ///< rows of 8 pixels by slot
};

DriverMap& driver_map() {
  static DriverMap kept;
  return kept;
}

void show_calls_upward() {
  MapLayer& hooks = map_layer();
  hooks.canvas_zoom = [](int) { return driver_map().zoom_word; };
  hooks.canvas_cleared = [](int number) { say(fmt::format("CANCLR {}", number)); };
  hooks.viewport_resized = [](int w, int h, int number) {
    say(fmt::format("VGKRESIZE {} {} {}", w, h, number));
  };
  hooks.recompute_map = [] { say("CMAP"); };
  hooks.canvas_pan = [](int number, double x, double y) {
    say(fmt::format("CANPN2 {} {} {}", number, x, y));
  };
  hooks.canvas_zoom_to = [](int number, int kind, double a, double b, double c, double d) {
    say(fmt::format("CANZM2 {} {} {} {} {} {}", number, kind, a, b, c, d));
  };
  hooks.canvas_scale_one = [](int number, int source, double x, double y) {
    say(fmt::format("CANS12 {} {} {} {}", number, source, x, y));
  };
  hooks.canvas_from_box = [](const BoxCanvasRequest& r) {
    say(fmt::format("CANSP2 {} {} {} {} {}", r.ax, r.ay, r.bx, r.by, r.canvas_class));
  };
  hooks.canvas_information = [](int number, std::string_view caption) {
    say(fmt::format("CANINW {} {}", number, caption));
  };
  hooks.pattern = [](int slot, int columns, int rows, std::span<std::uint8_t> buffer) {
    const auto found = driver_map().patterns.find(slot);
    if (found == driver_map().patterns.end() || found->second.empty()) return 1;
    // Rows of 8 pixels repeated to the size asked for, each row padded to 4 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(columns) + 7) / 8 + 3) / 4 * 4;
    for (int y = 0; y < rows; ++y)
      for (std::size_t b = 0; b < stride && (y + 1) * stride <= buffer.size(); ++b)
        buffer[static_cast<std::size_t>(y) * stride + b] =
            found->second[static_cast<std::size_t>(y) % found->second.size()];
    return 0;
  };
}

/// Writes the picture as a binary PPM, beside `path` and then renamed: a test that waits for the
/// file finds it whole.
bool write_picture(const ws::Surface& surface, const std::string& path) {
  const std::string beside = path + ".part";
  std::ofstream out(beside, std::ios::binary);
  out << fmt::format("P6\n{} {}\n255\n", surface.width(), surface.height());
  std::string row;
  for (int y = 0; y < surface.height(); ++y) {
    row.clear();
    for (int x = 0; x < surface.width(); ++x) {
      const ws::Pixel pixel = surface.at(x, y);
      row.push_back(static_cast<char>(pixel & 0xFFU));
      row.push_back(static_cast<char>((pixel >> 8U) & 0xFFU));
      row.push_back(static_cast<char>((pixel >> 16U) & 0xFFU));
    }
    out << row;
  }
  out.close();
  return out && std::rename(beside.c_str(), path.c_str()) == 0;
}

/// `SAVE window|backing|frame canvas file`: the drawing window's buffer, its backing store or
/// the frame's whole buffer.
void save(const Arguments& a) {
  Window drawing;
  if (canvas_get_window(canvas_number_in(a.integer(1)), drawing) != 1) {
    say("no such canvas");
    return;
  }
  const ws::Surface* surface = nullptr;
  if (a.text(0) == "window") surface = ws::surface_of(drawing);
  if (a.text(0) == "frame") surface = ws::surface_of(ws::parent_of(drawing));
  BitmapHandle backing;
  if (a.text(0) == "backing" && canvas_get_backing_store(drawing, backing) == 1 && backing)
    surface = backing->colour_pixels();
  if (!surface || !write_picture(*surface, a.text(2))) say("nothing written");
}

/// One round of the program's loop: every message that waits, the focused frame's accelerators
/// first, then what changed goes to the screen; whether there was a message.
bool pump_once() {
  static const auto accelerators = ws::resources::load_accelerators(103);
  bool any = false;
  while (const auto message = ws::peek_message(ws::Removal::remove)) {
    any = true;
    const Window frame = get_focused_frame();
    if (frame && accelerators && ws::translate_accelerator(frame, *accelerators, *message))
      continue;
    ws::translate_message(*message);
    (void)ws::dispatch_message(*message);
  }
  ws::flush_display();
  return any;
}

/// `PUMP milliseconds`: the program's loop for that long, and at least one round.
void pump_for(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    (void)pump_once();
    ws::sleep_milliseconds(10);
  } while (std::chrono::steady_clock::now() < end);
}

/// How long a pump waits at most for what another process does.
constexpr auto patience = std::chrono::minutes(2);

/// The program's loop until `done`, or says that it gave up after the patience.
void pump_until(const std::function<bool()>& done, std::string_view what) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      say(fmt::format("gave up waiting for {}", what));
      return;
    }
    (void)pump_once();
    ws::sleep_milliseconds(10);
  }
}

/// `SETTLE`: rounds of the loop, each after a round trip to the display, which then has sent all
/// it had for this program, until a round finds no message.
void settle(const Arguments&) {
  pump_until([] { return !pump_once(); }, "the display to settle");
}

/// `PUMPUNTIL file`: the loop until the file is there, as a test makes it once it is done.
void pump_until_file(const Arguments& a) {
  const std::string file = a.text(0);
  pump_until([&] { return std::filesystem::exists(file); }, file);
}

/// `PUMPSAID count word`: the loop until `count` of the lines said so far begin with `word`.
void pump_until_said(const Arguments& a) {
  const auto count = static_cast<std::size_t>(a.integer(0));
  const std::string word = a.text(1);
  pump_until(
      [&] {
        return static_cast<std::size_t>(std::ranges::count_if(
                   said(), [&](const std::string& l) { return l.starts_with(word); })) >= count;
      },
      fmt::format("{} lines {}", count, word));
}

constexpr std::array commands{
    Entry{"SAVE", save},
    Entry{"SETENV", [](const Arguments& a) { ::setenv(a.text(0).c_str(), a.text(1).c_str(), 1); }},
    Entry{"UNSETENV", [](const Arguments& a) { ::unsetenv(a.text(0).c_str()); }},
    Entry{"ZOOMWORD", [](const Arguments& a) { driver_map().zoom_word = a.integer(0); }},
    Entry{"PATTERN",
          [](const Arguments& a) {
            std::vector<std::uint8_t>& rows = driver_map().patterns[a.integer(0)];
            rows.clear();
            for (std::size_t i = 1; i < a.size(); ++i)
              rows.push_back(static_cast<std::uint8_t>(a.hex(i, 0xFF)));
          }},
    Entry{"FAILCALL",
          [](const Arguments& a) {
            ws::fail_call(a.text(0), static_cast<ws::ErrorCode>(a.integer(1)));
          }},
    Entry{"ANSWER", [](const Arguments& a) { set_error_answer(a.text(0) == "yes"); }},
    Entry{"PUMP", [](const Arguments& a) { pump_for(a.integer(0)); }},
    Entry{"SETTLE", settle},
    Entry{"PUMPUNTIL", pump_until_file},
    Entry{"PUMPSAID", pump_until_said},
    Entry{"SAY", [](const Arguments& a) { say(a.size() > 0 ? a.text(0) : ""); }},
};

/// Runs one line; false for a line it does not know or whose arguments do not fit.
bool run(std::string_view line) {
  auto words = words_of(line);
  if (words.empty() || words.front().starts_with('#')) return true;
  if (run_input_entry(std::vector<std::string_view>(words.begin(), words.end()))) return true;
  const Entry* entry = find_entry(words.front());
  if (!entry) return false;
  words.erase(words.begin());
  try {
    entry->run(Arguments(std::move(words)));
  } catch (const BadArguments&) {
    return false;
  }
  return true;
}

/// Closes what the script left open, telling nobody, as a program's exit does.
void close_quietly() {
  map_layer() = {};
  (void)mdi_destroy();
  VKWINCLOSE(1);
}

int drive(std::istream& script) {
  int status = 0;
  try {
    for (std::string line; std::getline(script, line);) {
      if (!run(line)) {
        fmt::print(stderr, "Unknown entry call: {}\n", line);
        status = 2;
      }
      std::fflush(stdout);
    }
  } catch (const ScriptStops& stop) {
    fmt::print(stderr, "canvas_driver: {}\n", stop.reason);
    status = 1;
  }
  close_quietly();
  return status;
}

}  // namespace

std::span<const Entry> driver_commands() { return commands; }

int Arguments::integer(std::size_t at) const {
  int value = 0;
  const std::string& word = text(at);
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc{} || end != word.data() + word.size()) throw BadArguments{};
  return value;
}

double Arguments::real(std::size_t at) const {
  double value = 0;
  const std::string& word = text(at);
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc{} || end != word.data() + word.size() || !std::isfinite(value))
    throw BadArguments{};
  return value;
}

std::uint32_t Arguments::hex(std::size_t at, std::uint32_t largest) const {
  std::uint32_t value = 0;
  const std::string& word = text(at);
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  if (error != std::errc{} || end != word.data() + word.size() || value > largest)
    throw BadArguments{};
  return value;
}

const std::string& Arguments::text(std::size_t at) const {
  if (at >= words_.size()) throw BadArguments{};
  return words_[at];
}

ColorRecord Arguments::colour(std::size_t at) const {
  const auto half = [this, at](std::size_t n) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(integer(at + n)));
  };
  const auto word = [&half](std::size_t high, std::optional<std::size_t> low) {
    return static_cast<std::int32_t>(half(high) << 16U | (low ? half(*low) : 0U));
  };
  return {word(0, 1), word(2, 3), word(4, std::nullopt)};
}

std::vector<float> Arguments::reals_from(std::size_t at) const {
  std::vector<float> values;
  for (std::size_t i = at; i < words_.size(); ++i)
    values.push_back(static_cast<float>(real(i)));
  return values;
}

}  // namespace zor::window::driver

int main(int argc, char** argv) {
  using namespace zor;
  MESIAM("CANVAS_DRIVER");
  window_system::set_display_opener(window_system::open_x_display);
  window_system::set_lost_display_handler(window::report_lost_display);
  window::driver::show_calls_upward();
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && arguments.front() == "--headless") {
    window::allow_headless_start(true);
    arguments.erase(arguments.begin());
  }
  if (arguments.size() > 1) {
    fmt::print(stderr, "Usage: canvas_driver [--headless] [script]\n");
    return 2;
  }
  if (arguments.size() == 1) {
    std::ifstream script{std::string(arguments.front())};
    if (!script) {
      fmt::print(stderr, "Unable to read {}\n", arguments.front());
      return 2;
    }
    return window::driver::drive(script);
  }
  return window::driver::drive(std::cin);
}
