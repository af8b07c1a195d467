/*
 * Keeps the display layer's state in one process-wide record and fills its settings from
 * environment variables. A read takes the variables in turn and makes each text a 0, a 1 or a
 * number through small helpers, which differ in what an unset variable gives. The workstation
 * canvas number, the visibility flag and the embedded background live in the same record but are
 * set by callers, not by the read. The embedded background reaches the settings only at the next
 * read, so it has to be set first.
 */
#include "window/settings/display_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/system.h"
#include "platform/vkbase/window_services.h"
#include "window/map_layer/map_layer.h"

namespace zor::window {
namespace {

struct LayerState {
  DisplaySettings settings;
  std::int16_t workstation = -1;
  int visible = 1;
  int embedded_background = 1;
};

// Built on the first call, so code that runs during static initialisation can already use it, and
// the reference stays good from then on.
LayerState& state() {
  static LayerState layer;
  return layer;
}

bool begins_with(std::string_view value, std::string_view prefix) {
  // The length test has to come first: std::equal reads as many characters of the value as the
  // prefix has.
  return value.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), value.begin(), [](char a, char b) {
           // std::tolower is undefined for negative values, which a plain char above 127 can be,
           // hence the casts.
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

/// 0 when the value begins with "off", else 1; unset 1.
std::int32_t unless_off(std::string_view name) { return setting_is_off(name) ? 0 : 1; }

/// 1 when the value begins with "on"; else, and unset, 0.
std::int32_t when_on(std::string_view name) {
  const auto value = VELK_getenv(name);
  return value && begins_with(*value, "on") ? 1 : 0;
}

/// The value's leading decimal integer after blanks and a sign, 0 without digits, held to 32 bits.
std::int32_t leading_integer(std::string_view name, std::int32_t unset) {
  const auto value = VELK_getenv(name);
  if (!value) return unset;
  std::string_view text = *value;
  // A value of blanks alone gives npos, which std::min turns into the whole length, so the text
  // becomes empty and the result 0.
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  const auto digits = std::min(text.find_first_not_of("0123456789"), text.size());
  std::int64_t number = 0;
  // Only the digits counted above are parsed: " -12abc" gives -12, and "+-5" has no digits after
  // its sign and gives 0.
  const auto [end, error] = std::from_chars(text.data(), text.data() + digits, number);
  // On overflow from_chars leaves the number at 0, so the largest value is put in and the clamp
  // below brings it to the 32-bit limit on the side of its sign.
  if (error == std::errc::result_out_of_range) number = std::numeric_limits<std::int64_t>::max();
  if (negative) number = -number;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t background() {
  // An embedded program never looks at CANVASCOLOR.
  if (bAm_I_ZUT()) return state().embedded_background;
  const auto value = VELK_getenv("CANVASCOLOR");
  return value && begins_with(*value, "white") ? 0 : 1;
}

std::int32_t dynamic_pan() {
  std::string_view program = MESWHO();
  // Cuts trailing blanks so that a padded name still matches; for a name of blanks alone npos + 1
  // wraps to 0 and leaves it empty.
  program = program.substr(0, program.find_last_not_of(' ') + 1);
  return when_on("ZORDYNAMICPAN") == 1 && program == "ZOREDIT" ? 1 : 0;
}

/// The colour a name in the colour file stands for; white when the file lacks the name, cannot be
/// read or there is no rule to make the colour a pixel.
std::int32_t crosshair_color(ColorRule rule) {
  constexpr std::int32_t unset = 0xFFFFFF;
  const auto name = VELK_getenv("CROSSHAIRCOLOR");
  if (!name || !rule) return unset;
  ColorRecord record{};
  if (colorfile_lookup(*name, 0.0, record) != ColorFileStatus::found) return unset;
  return static_cast<std::int32_t>(rule(record));
}

}  // namespace

DisplaySettings& display_settings() { return state().settings; }

bool setting_is_off(std::string_view name) {
  const auto value = VELK_getenv(name);
  return value && begins_with(*value, "off");
}

void read_display_settings(ColorRule rule) {
  DisplaySettings& settings = state().settings;
  settings.black_background = background();
  settings.backing_store = unless_off("USEBACKINGSTORE");
  settings.draw_buffer = unless_off("ZORUSEDRAWBUFFER");
  settings.max_buffer_points = leading_integer("ZORMAXBUFPOINTS", 12000);
  settings.max_buffer_arcs = leading_integer("ZORMAXBUFARCS", 1500);
  settings.mdi_application = when_on("ZORMDIAPP");
  settings.extended_pens = unless_off("VKPEN");
  settings.dynamic_pan = dynamic_pan();
  settings.crosshair_color = crosshair_color(rule);
}

std::int16_t workstation_canvas() { return state().workstation; }
void set_workstation_canvas(std::int16_t number) { state().workstation = number; }

int map_layer_number(int canvas_number) {
  return canvas_number == state().workstation ? workstation_alias : canvas_number;
}

int visible_display() { return state().visible; }
void set_visible_display(int value) { state().visible = value; }

int set_embedded_background(int value) {
  // Leaves black_background as it is until the settings are read again.
  state().embedded_background = value;
  return value;
}

}  // namespace zor::window
