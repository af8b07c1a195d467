/*
 * Keeps one frame window and its client area in a static state that the functions here share.
 * mdi_create fills the state, mdi_wndproc serves the frame's messages from it, and run_command
 * sends a menu command either to the form that lent the menu or to the frame's own actions.
 * Closing goes through mdi_destroy, and the destroy message clears the state as well, so the
 * handles are forgotten however the window goes.
 */
#include "window/frames/mdi_frame.h"

#include "platform/window_system/resources/resources.h"
#include "platform/window_system/windows/mdi.h"
#include "window/bitmaps/bitmap_operations.h"
#include "window/checked_calls/api_error.h"
#include "window/controls/centring.h"
#include "window/form_events/form_events.h"
#include "window/frames/canvas_frames.h"
#include "window/input/event_wait.h"
#include "window/input/pointer_input.h"
#include "window/primitives/batch.h"
#include "window/primitives/figures.h"
#include "window/primitives/interaction_state.h"
#include "window/rubber_bands/rubber_bands.h"
#include "window/settings/display_settings.h"
#include "window/status_line/status_line.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ws::MessageKind;

constexpr int frame_menu_number = 115;
constexpr int about_dialog = 118;
constexpr int window_popup = 3;
// The event code that goes with a command passed to a form. It shares its number with
// FrameCommand::cascade but is never compared with it.
constexpr int form_command_code = 1001;

/// The frame's own commands.
enum class FrameCommand : std::uint32_t {
  cascade = 1001,
  tile = 1002,
  help_contents = 4001,
  about = 4002,
  quit = 40013,
};

// A null frame means that none exists, which mdi_create and mdi_destroy test. A menu_form of 0
// means that the frame handles its commands itself.
struct MdiState {
  Window frame, client;
  int menu_form = 0;
  Menu frame_menu;
};

MdiState& mdi() {
  static MdiState kept;
  return kept;
}

// Leaves frame_menu alone. It can run twice in one destruction, from the destroy message and from
// mdi_destroy, with the same result.
void forget() {
  MdiState& state = mdi();
  state.frame = state.client = {};
  state.menu_form = 0;
}

void register_frame_class() {
  // The class outlives the window, so a frame made again after mdi_destroy finds it registered. A
  // failure is only reported here; mdi_create notices it when the window cannot be made.
  if (ws::class_registered("VKMDIClass")) return;
  if (!ws::register_class({.name = "VKMDIClass",
                           .procedure = mdi_wndproc,
                           .icon = 108,
                           .background = ws::colour_of(192, 192, 192),
                           .menu_name = "MainMenu"}))
    (void)report_failure("RegisterClass");
}

void run_command(std::uint32_t command) {
  const MdiState& state = mdi();
  // A form with its menu in the frame gets every command, even numbers the frame knows: with form
  // 7 in charge, 1001 is posted to form 7 and nothing is cascaded.
  if (state.menu_form != 0) {
    widget_event_post(state.menu_form, form_command_value(command), form_command_code);
    return;
  }
  switch (static_cast<FrameCommand>(command)) {
    case FrameCommand::cascade: ws::mdi_cascade(state.client); break;
    case FrameCommand::tile: ws::mdi_tile(state.client, true); break;
    // There is no help viewer to call.
    case FrameCommand::help_contents: break;
    case FrameCommand::about: (void)xl_DialogBox(state.frame, about_dialog, about_dlgproc); break;
    case FrameCommand::quit: (void)mdi_destroy(); break;
  }
}

}  // namespace

Status16 mdi_create() {
  MdiState& state = mdi();
  // Answers 1 with nothing made when the settings ask for no such frame or when one already
  // exists, so 1 alone does not prove that there is a client window.
  if (display_settings().mdi_application != 1 || state.frame) return 1;
  state.frame_menu = ws::resources::load_menu(frame_menu_number);
  register_frame_class();
  const Window frame = xl_CreateWindow("VKMDIClass", "ZADIDOZO", Style::overlapped_window,
                                       {0, 0, 1000, 700}, {}, state.frame_menu);
  if (!frame) return 0;
  const Window client =
      ws::create_mdi_client(frame, ws::sub_menu(state.frame_menu, window_popup), 1);
  if (!client) return 0;
  // Both handles are stored only once both windows exist, and before the frame is shown, so size
  // messages from then on find the client.
  state.frame = frame;
  state.client = client;
  show_window(frame, 1);
  return 1;
}

Status16 mdi_destroy() {
  MdiState& state = mdi();
  if (!state.frame) return 0;
  // The canvases inside go as their own destruction takes them, the workstation canvas too.
  canvas_destroy_within(state.client);
  // If the window cannot be destroyed, the state is kept and still names the frame.
  if (const Status16 gone = xl_DestroyWindow(state.frame); gone != 1) return gone;
  forget();
  widget_event_post(0, 0, 0);
  return 1;
}

Status16 mdi_set_menu(int form, Menu menu) {
  // The form takes over only after the menu is in place; on failure the commands keep going where
  // they went before.
  if (const Status16 set = xl_SetMenu(mdi().frame, menu); set != 1) return set;
  mdi().menu_form = form;
  return 1;
}

Status16 mdi_restore_menu() { return mdi_set_menu(0, mdi().frame_menu); }
Window mdi_frame_window() { return mdi().frame; }
Window mdi_client_window() { return mdi().client; }
int mdi_menu_form() { return mdi().menu_form; }

std::int16_t form_command_value(std::uint32_t command_id) {
  const std::uint32_t id = ws::low_half(command_id);
  // Examples: 1001 stays 1001, 25001 becomes -1 and 32767 becomes -7767. An id of 40013 skips this
  // line and wraps to -25523 as a 16-bit value.
  if (id > 25000 && id <= 32767) return static_cast<std::int16_t>(25000 - static_cast<int>(id));
  return static_cast<std::int16_t>(id);
}

std::int64_t mdi_wndproc(const ws::Message& message) {
  switch (message.kind) {
    case MessageKind::destroy: {
      // The client is copied before forget clears it, because the default procedure still needs it
      // for this message.
      const Window client = mdi().client;
      forget();
      return ws::frame_default(client, message);
    }
    case MessageKind::size: {
      PixelRect client;
      // Size messages also arrive while the frame is being created, when there is no client to fit
      // yet.
      if (xl_GetClientRect(message.window, client) == 1 && mdi().client)
        (void)ws::move_window(mdi().client, client);
      return 1;
    }
    // Answered here without the default procedure, which would destroy the window itself.
    case MessageKind::close: (void)mdi_destroy(); return 0;
    // Goes on to the default procedure afterwards, which handles the commands that pick a child
    // window from the Window menu.
    case MessageKind::command: run_command(ws::low_half(message.word)); break;
    default: break;
  }
  return ws::frame_default(mdi().client, message);
}

std::int64_t about_dlgproc(const ws::Message& message) {
  switch (message.kind) {
    case MessageKind::init_dialog: xl_CenterWindow(message.window); return 1;
    case MessageKind::command:
      // Command 1 is the standard OK button. It and the close entry of the system menu end the box
      // with the same result; 0 leaves a message to the dialog's default handling.
      if (ws::low_half(message.word) != 1) return 0;
      window::end_dialog(message.window, 1);
      return 1;
    case MessageKind::system_command:
      if (message.word != static_cast<std::uint32_t>(ws::SystemCommand::close)) return 0;
      window::end_dialog(message.window, 1);
      return 1;
    default: return 0;
  }
}

}  // namespace zor::window
