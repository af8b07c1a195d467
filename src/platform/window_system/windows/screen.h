// The screen behind the windows. A display shows the top-level windows and hands back the user's
// input; without one the screen is headless: windows, drawing, the queue and timers work the same,
// nothing is shown, and input comes only from what a test scripts. A program that may show
// windows installs the opener of a real display; only then can `open_display` reach one.
//
//   set_display_opener(open_x_display);     // in the program's main
//   if (!open_display(std::getenv("DISPLAY"))) { /* headless, last_error() no_display */ }
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/window_system/messages/messages.h"
#include "platform/window_system/surface/surface.h"
#include "platform/window_system/windows/windows.h"

namespace zor::window_system {

/// What a display does for the window system. The window system calls it; it calls the input
/// entries below.
class Display {
 public:
  Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  virtual ~Display() = default;

  [[nodiscard]] virtual int width() const = 0;
  [[nodiscard]] virtual int height() const = 0;
  /// A top-level window was created, moved or resized, retitled, shown, hidden, iconified,
  /// restored, restacked or destroyed: the display follows its present state.
  virtual void window_changed(Window window) = 0;
  virtual void window_destroyed(Window window) = 0;
  /// Shows the composed picture of a top-level window (its menu bar and client area) where
  /// `changed` says it changed.
  virtual void present(Window window, const Surface& picture, const PixelRect& changed) = 0;
  virtual void show_cursor(Window window, CursorShape shape) = 0;
  virtual void move_pointer(int x, int y) = 0;
  virtual void activate(Window window) = 0;
  virtual void beep() = 0;
  /// Takes what input is there into the queue, waiting at most `milliseconds` for some (-1 for
  /// ever); false when no input can ever come.
  virtual bool take_input(int milliseconds) = 0;
  /// Makes sure what was presented has reached the screen.
  virtual void flush() = 0;
  /// Hands what was presented on towards the screen without waiting for it to get there; a
  /// later `flush` still waits. A display with nothing in between does what `flush` does.
  virtual void send() { flush(); }
  [[nodiscard]] virtual bool is_real() const { return true; }
};

/// The screen without a display: its size, and the input a test scripts, taken in order whenever
/// the queue runs dry.
class HeadlessScreen final : public Display {
 public:
  explicit HeadlessScreen(int width = 1024, int height = 768) : width_(width), height_(height) {}

  /// One scripted input: a routine that delivers it through the entries below.
  using Input = std::function<void()>;
  void script(Input input) { script_.push_back(std::move(input)); }

  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }
  void window_changed(Window) override {}
  void window_destroyed(Window) override {}
  void present(Window, const Surface&, const PixelRect&) override {}
  void show_cursor(Window, CursorShape) override {}
  void move_pointer(int, int) override {}
  void activate(Window) override {}
  void beep() override {}
  bool take_input(int milliseconds) override;
  void flush() override {}
  [[nodiscard]] bool is_real() const override { return false; }

 private:
  int width_;
  int height_;
  std::vector<Input> script_;
};

/// The display in use: headless until one is installed.
[[nodiscard]] Display& display();
/// Replaces the display; a null one makes the screen headless again.
void install_display(std::unique_ptr<Display> replacement);
/// The headless screen in use, for scripting input; null while a real display is installed.
[[nodiscard]] HeadlessScreen* headless_screen();

using DisplayOpener = std::unique_ptr<Display> (*)(std::string_view name);
void set_display_opener(DisplayOpener opener);
/// Opens and installs the display of that name. False (no_display) when no opener is installed,
/// the name is empty or the display cannot be reached; the screen then stays as it was.
[[nodiscard]] bool open_display(std::string_view name);
/// What happens when a real display is lost: the screen turns headless, the routine reports the
/// loss under the name given (last error no_display), and the process ends with exit status 1.
/// Unset, the error stream says that the display is lost, under that name.
using LostDisplayHandler = void (*)(std::string_view reported_as);
void set_lost_display_handler(LostDisplayHandler handler);
[[noreturn]] void display_lost(std::string_view reported_as);

/// Settings of the stand-in for branches that a 24-bit display never takes: a display with a
/// palette (ZORWS_PALETTE=on) and an old shell (ZORWS_OLD_SHELL=on). Both are off unless set.
[[nodiscard]] bool display_has_palette();
[[nodiscard]] bool shell_is_old();

/// Where a top-level window's picture lies on the screen; nothing for any other window.
[[nodiscard]] std::optional<PixelRect> picture_on_screen(Window top);

[[nodiscard]] int screen_width();
[[nodiscard]] int screen_height();

/// Input as a display or a test hands it in. Points lie in the top-level window's picture: its
/// menu bar from (0, 0), the client area below it. Each entry queues the messages it gives; while
/// a reader holds the user's input (queue.h), the button, key, focus and close entries wait, in
/// order, for the next reader that takes it.
namespace input {

enum class Button { left, middle, right };
void button(Window top, Button which, bool pressed, int x, int y, KeyState held);
void motion(Window top, int x, int y, KeyState held);
/// A key pressed or released; `held` gives Shift and Control as they are, `character` what the
/// display's keyboard map makes of the press (0 when it makes nothing of it).
void key(Window top, Key key, bool pressed, KeyState held, std::uint32_t character = 0);
void focus_changed(Window top, bool gained);
/// The window manager moved or resized the picture, or iconified the window.
void configured(Window top, int x, int y, int width, int height);
void iconified(Window top, bool iconic);
/// The window manager asks the window to close.
void close_requested(Window top);

}  // namespace input

}  // namespace zor::window_system
