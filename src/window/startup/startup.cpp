#include "window/startup/startup.h"

#include <string>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/system.h"
#include "platform/vkbase/window_services.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "window/canvases/canvas_record.h"
#include "window/checked_calls/trace.h"
#include "window/colours/colours.h"
#include "window/frames/canvas_frames.h"
#include "window/frames/mdi_frame.h"
#include "window/geometry/placement.h"
#include "window/input/pointer_input.h"
#include "window/map_layer/map_layer.h"
#include "window/settings/display_settings.h"
#include "window/text_buffers/text_buffers.h"
#include "zorlib/digitizer/digitizer_environment.h"

namespace zor::window {
namespace {

namespace ws = window_system;

bool headless_allowed = false;

constexpr int workstation_class = 1;
constexpr int workstation_type = 0;

/// The display is open, or can be opened from DISPLAY, or a test driver accepts the headless one.
bool display_ready() {
  if (ws::display().is_real()) return true;
  const auto name = VELK_getenv("DISPLAY");
  if (name && ws::open_display(*name)) return true;
  return headless_allowed;
}

/// The units code of a units word: map units for 2, else kernel units.
int units_code(std::int32_t units_word) { return units_word == 2 ? 1 : 0; }

/// The workstation canvas's rectangle from the runtime's records, filled in for the window type.
ws::PixelRect workstation_rect(int window_type) {
  const DigitizerSize kept = DVISIZ();
  SizeRecord size{kept.size[0], kept.size[1], kept.size[2]};
  if (size.width < 1 || size.height < 1) (void)win_type_size(window_type, size);
  const auto words = DVIPOS();
  PositionRecord position{words[0], words[1], words[2], words[3], words[4], words[5], words[6]};
  if (position.placement == place_screen_corner) {
    position.placement = place_absolute;
    position.x = position.y = 0;
  }
  ws::PixelRect rect;
  (void)win_default_rect(position, size, rect);
  return rect;
}

/// Closing the colour map shows what has been drawn before text, a menu or a form comes up;
/// opening realises the palette in the current canvas again.
ColourMapDisplay colour_map_display() {
  return {.close = [] { ws::flush_display(); },
          .open =
              [] {
                Window current;
                if (canvas_get_current(current) == 1) (void)palette_realize(current, 0);
              }};
}

}  // namespace

void allow_headless_start(bool allowed) { headless_allowed = allowed; }

int VKWININIT(int window_type) {
  trace_call("VKWININIT");
  constexpr int ok = static_cast<int>(StartStatus::ok);
  constexpr int not_started = static_cast<int>(StartStatus::not_started);
  if (!display_ready()) return not_started;
  read_display_settings(colorrec_to_pixel);
  install_canvas_interaction();
  install_frame_services();
  set_colour_map_display(colour_map_display());
  (void)mdi_create();
  if (bAm_I_ZUT() || window_type == 0) return ok;
  if (workstation_canvas() != -1) return ok;

  const std::int32_t zoom = CANGZM(workstation_class);
  const int units = units_code(CANGUI(workstation_class));
  const ws::PixelRect rect = workstation_rect(window_type);
  std::string title(MESWHO());
  text_trim(title);
  canvas_number_reset();
  std::int16_t number = -1;
  if (canvas_create(title, rect, workstation_type, units, zoom, number) != 1) return not_started;

  frame_show(number, visible_display());
  frame_to_front(number);
  frame_protect(number);
  set_workstation_canvas(number);
  (void)canvas_select(number);
  return ok;
}

void VKWINCLOSE(int close) {
  trace_call("VKWINCLOSE");
  if (close == 0) return;
  set_colour_map_display({});
  set_workstation_canvas(-1);
  canvas_destroy_all();
}

}  // namespace zor::window
