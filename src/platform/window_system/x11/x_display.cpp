#include "platform/window_system/x11/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

// Xlib names a size query after what the window system calls its cursors.
#undef CursorShape

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/queue.h"

namespace zor::window_system {
namespace {

bool shared_memory_refused = false;

int ignore_x_error(::Display*, XErrorEvent*) { return 0; }

/// A surface pixel (red in the low byte) as a visual with red in the high byte wants it.
constexpr std::uint32_t swap_red_and_blue(std::uint32_t value) {
  return (value & 0xFFU) << 16U | (value & 0xFF00U) | (value >> 16U & 0xFFU);
}

int note_refusal(::Display*, XErrorEvent*) {
  shared_memory_refused = true;
  return 0;
}

/// Areas of fewer pixels go to the server inside the request rather than through shared memory.
constexpr std::int64_t shared_put_pixels = 1 << 14;

// A picture shared with the server, so that pushing it copies nothing through the connection.
struct SharedImage {
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  bool in_use = false;  ///< the server may still be reading it
};

/// The name of the display connected to, for the report of its loss.
std::string connected_name;

int lost_x_connection(::Display*) {
  std::fprintf(stderr, "The connection to the X display %s was lost: its server has gone.\n",
               connected_name.c_str());
  display_lost("XIOError");
}

struct Shown {
  ::Window x_window = 0;
  PixelRect picture;
  std::string title;
  bool mapped = false;
  bool iconic = false;
  /// A window manager's frame holds the window, which then reports where it lies in the frame.
  bool reparented = false;
  const Surface* last_picture = nullptr;
  std::unique_ptr<SharedImage> shared;
  /// The sizes asked of the server, oldest first, that it has not reported back yet. A window
  /// manager applies them in order and reports each, late: the report of one that a later one
  /// replaced is not the manager's doing.
  std::deque<std::pair<int, int>> sizes_asked;
  /// The request that last put the whole picture: what was exposed before it is drawn again.
  unsigned long whole_put_by = 0;
};

/// The sizes asked that a window keeps track of; an older one is taken as settled.
constexpr std::size_t most_sizes_asked = 16;

/// Whether a report of the window's size tells of a size that this program asked for and has
/// since replaced by another, whose report is still to come. The sizes asked up to it are
/// settled; a size never asked settles all of them.
bool replaced_size_reported(Shown& shown, int width, int height) {
  auto& asked = shown.sizes_asked;
  const auto found = std::ranges::find(asked, std::pair{width, height});
  if (found == asked.end()) {
    asked.clear();
    return false;
  }
  const bool replaced = found + 1 != asked.end();
  asked.erase(asked.begin(), found + 1);
  return replaced;
}

/// Whether an event reports what the server did before `request` of this connection.
bool before(const XEvent& event, unsigned long request) {
  return static_cast<long>(event.xany.serial - request) < 0;
}

unsigned cursor_glyph(CursorShape shape) {
  switch (shape) {
    case CursorShape::wait: return XC_watch;
    case CursorShape::cross: return XC_crosshair;
    case CursorShape::hand: return XC_hand2;
    case CursorShape::move: return XC_fleur;
    case CursorShape::size_all: return XC_sizing;
    case CursorShape::up_arrow: return XC_center_ptr;
    case CursorShape::pencil: return XC_pencil;
    case CursorShape::target: return XC_target;
    case CursorShape::plus: return XC_plus;
    case CursorShape::question: return XC_question_arrow;
    case CursorShape::none:
    case CursorShape::arrow: break;
  }
  return XC_left_ptr;
}

std::optional<Key> key_of(KeySym symbol) {
  if (symbol >= XK_a && symbol <= XK_z) return Key{static_cast<std::uint32_t>(symbol - XK_a + 'A')};
  if (symbol >= XK_A && symbol <= XK_Z) return Key{static_cast<std::uint32_t>(symbol)};
  if (symbol >= XK_0 && symbol <= XK_9) return Key{static_cast<std::uint32_t>(symbol)};
  if (symbol >= XK_KP_0 && symbol <= XK_KP_9)
    return Key{static_cast<std::uint32_t>(symbol - XK_KP_0 + '0')};
  if (symbol >= XK_F1 && symbol <= XK_F12)
    return Key{static_cast<std::uint32_t>(Key::f1) + static_cast<std::uint32_t>(symbol - XK_F1)};
  switch (symbol) {
    case XK_BackSpace: return Key::backspace;
    case XK_Tab: return Key::tab;
    case XK_Return:
    case XK_KP_Enter: return Key::enter;
    case XK_Escape: return Key::escape;
    case XK_space: return Key::space;
    case XK_Page_Up: return Key::page_up;
    case XK_Page_Down: return Key::page_down;
    case XK_End: return Key::end;
    case XK_Home: return Key::home;
    case XK_Left: return Key::left;
    case XK_Up: return Key::up;
    case XK_Right: return Key::right;
    case XK_Down: return Key::down;
    case XK_Delete: return Key::del;
    case XK_Shift_L:
    case XK_Shift_R: return Key::shift;
    case XK_Control_L:
    case XK_Control_R: return Key::control;
    default: break;
  }
  return std::nullopt;
}

KeyState held_of(unsigned state) {
  KeyState held = KeyState::none;
  if ((state & ShiftMask) != 0U) held = held | KeyState::shift;
  if ((state & ControlMask) != 0U) held = held | KeyState::control;
  if ((state & Mod1Mask) != 0U) held = held | KeyState::alt;
  if ((state & Button1Mask) != 0U) held = held | KeyState::left;
  if ((state & Button2Mask) != 0U) held = held | KeyState::middle;
  if ((state & Button3Mask) != 0U) held = held | KeyState::right;
  return held;
}

class XDisplay final : public Display {
 public:
  XDisplay(::Display* connection, Visual* visual) : x_(connection), visual_(visual) {
    screen_ = DefaultScreen(x_);
    delete_window_ = XInternAtom(x_, "WM_DELETE_WINDOW", False);
    protocols_ = XInternAtom(x_, "WM_PROTOCOLS", False);
    wm_state_ = XInternAtom(x_, "WM_STATE", False);
    shared_memory_ = XShmQueryExtension(x_) == True;
    red_high_ = visual_->red_mask == 0xFF0000UL;
  }
  ~XDisplay() override {
    for (auto& [id, cursor] : cursors_)
      XFreeCursor(x_, cursor);
    for (auto& [id, shown] : shown_) {
      release(shown);
      XDestroyWindow(x_, shown.x_window);
    }
    free_shared(spare_shared_);
    XCloseDisplay(x_);
  }

  [[nodiscard]] int width() const override { return DisplayWidth(x_, screen_); }
  [[nodiscard]] int height() const override { return DisplayHeight(x_, screen_); }

  void window_changed(Window window) override;
  void window_destroyed(Window window) override {
    const auto found = shown_.find(window.id);
    if (found == shown_.end()) return;
    by_x_window_.erase(found->second.x_window);
    give_back_focus(found->second);
    release(found->second);
    XDestroyWindow(x_, found->second.x_window);
    shown_.erase(found);
    XFlush(x_);
  }
  void present(Window window, const Surface& picture, const PixelRect& changed) override;
  void show_cursor(Window window, CursorShape shape) override {
    const auto found = shown_.find(window.id);
    if (found == shown_.end()) return;
    const unsigned glyph = cursor_glyph(shape);
    auto cursor = cursors_.find(glyph);
    if (cursor == cursors_.end())
      cursor = cursors_.emplace(glyph, XCreateFontCursor(x_, glyph)).first;
    XDefineCursor(x_, found->second.x_window, cursor->second);
  }
  void move_pointer(int x, int y) override {
    XWarpPointer(x_, None, RootWindow(x_, screen_), 0, 0, 0, 0, x, y);
    XFlush(x_);
  }
  void activate(Window window) override {
    const auto found = shown_.find(window.id);
    if (found == shown_.end() || !found->second.mapped) return;
    XRaiseWindow(x_, found->second.x_window);
    if (has(style_of(window), Style::popup))
      take_focus(found->second);
    else
      XSetInputFocus(x_, found->second.x_window, RevertToParent, CurrentTime);
  }
  void beep() override { XBell(x_, 0); }
  bool take_input(int milliseconds) override;
  void send() override {
    if (pushed_) XFlush(x_);
  }
  void flush() override {
    if (!pushed_) return;
    XSync(x_, False);
    pushed_ = false;
    for (auto& [id, shown] : shown_) {
      if (shown.shared) shown.shared->in_use = false;
    }
    if (spare_shared_) spare_shared_->in_use = false;
  }

 private:
  void handle(const XEvent& event);
  /// Buttons, motion, keys and focus.
  void handle_input(const XEvent& event, Window window);
  /// What the server and the window manager did to the window.
  void handle_state(const XEvent& event, Window window, Shown& shown);
  /// The server mapped the window, at its first showing or back from an icon.
  void mapped(const XEvent& event, Window window, Shown& shown);
  /// The window manager's state of the window: 1 normal, 3 iconic, 0 when it says none.
  long manager_state(::Window x_window);
  Window window_of(::Window x_window) const {
    const auto found = by_x_window_.find(x_window);
    return found == by_x_window_.end() ? Window{} : found->second;
  }
  Shown& create(Window window, const PixelRect& picture);
  void put(Shown& shown, const Surface& picture, const PixelRect& area);
  /// The shared picture for a window of that size; null when the server offers none.
  SharedImage* shared_image(Shown& shown, int width, int height);
  /// Sets the window's shared picture aside for the next window that it is large enough for.
  void release(Shown& shown);
  void free_shared(std::unique_ptr<SharedImage>& shared);
  /// Puts the whole of the last picture of the window again, when it still exists.
  void repaint(Window window) {
    const auto found = shown_.find(window.id);
    if (found == shown_.end() || !found->second.last_picture) return;
    put(found->second, *found->second.last_picture, found->second.last_picture->bounds());
  }
  void convert(const Surface& picture, const PixelRect& cut, std::uint32_t* out,
               int out_width) const;

  ::Display* x_;
  Visual* visual_;
  int screen_ = 0;
  Atom delete_window_ = 0;
  Atom protocols_ = 0;
  Atom wm_state_ = 0;
  bool pushed_ = false;
  std::unordered_map<std::uint32_t, Shown> shown_;
  std::unordered_map<::Window, Window> by_x_window_;
  std::unordered_map<unsigned, Cursor> cursors_;
  std::vector<std::uint32_t> row_buffer_;
  bool shared_memory_ = false;
  /// The shared picture of a window gone, kept: a new one costs round trips to the server and a
  /// fault for every page.
  std::unique_ptr<SharedImage> spare_shared_;
  bool red_high_ = true;
  /// A window that no manager frames and that took the keyboard when it was shown, and the window
  /// that had the keyboard before it.
  ::Window focus_taken_by_ = 0;
  ::Window focus_before_ = 0;
  void take_focus(Shown& shown);
  void give_back_focus(const Shown& shown);
};

void XDisplay::take_focus(Shown& shown) {
  if (focus_taken_by_ != shown.x_window) {
    int revert = 0;
    ::Window holder = 0;
    XGetInputFocus(x_, &holder, &revert);
    if (holder != shown.x_window) focus_before_ = holder;
    focus_taken_by_ = shown.x_window;
  }
  XSetInputFocus(x_, shown.x_window, RevertToParent, CurrentTime);
}

void XDisplay::give_back_focus(const Shown& shown) {
  if (focus_taken_by_ != shown.x_window) return;
  focus_taken_by_ = 0;
  int revert = 0;
  ::Window holder = 0;
  XGetInputFocus(x_, &holder, &revert);
  // A window that took the keyboard since keeps it; one gone by now refuses it harmlessly.
  if (holder == shown.x_window || holder == PointerRoot || holder == None)
    XSetInputFocus(x_, focus_before_ == 0 ? PointerRoot : focus_before_, RevertToPointerRoot,
                   CurrentTime);
}

Shown& XDisplay::create(Window window, const PixelRect& picture) {
  XSetWindowAttributes attributes{};
  // No background: every pixel of the window comes from its picture, and a background would have
  // the server fill the whole window first at every showing, only for the picture to cover it.
  attributes.background_pixmap = None;
  attributes.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                          KeyReleaseMask | FocusChangeMask | StructureNotifyMask | ExposureMask |
                          PropertyChangeMask;
  attributes.override_redirect = has(style_of(window), Style::popup) ? True : False;
  attributes.colormap = XCreateColormap(x_, RootWindow(x_, screen_), visual_, AllocNone);
  attributes.border_pixel = 0;
  const ::Window x_window = XCreateWindow(
      x_, RootWindow(x_, screen_), picture.left, picture.top,
      static_cast<unsigned>(std::max(picture.width(), 1)),
      static_cast<unsigned>(std::max(picture.height(), 1)), 0, 24, InputOutput, visual_,
      CWBackPixmap | CWEventMask | CWOverrideRedirect | CWColormap | CWBorderPixel, &attributes);
  XSetWMProtocols(x_, x_window, &delete_window_, 1);
  XSizeHints hints{};
  hints.flags = USPosition | PPosition | USSize | PSize;
  hints.x = picture.left;
  hints.y = picture.top;
  hints.width = picture.width();
  hints.height = picture.height();
  XSetWMNormalHints(x_, x_window, &hints);
  by_x_window_[x_window] = window;
  Shown& shown = shown_[window.id];
  shown.x_window = x_window;
  shown.picture = picture;
  return shown;
}

void XDisplay::window_changed(Window window) {
  const auto picture = picture_on_screen(window);
  if (!picture) return;
  auto found = shown_.find(window.id);
  Shown& shown = found == shown_.end() ? create(window, *picture) : found->second;
  if (shown.picture != *picture && picture->width() > 0 && picture->height() > 0) {
    if (shown.sizes_asked.size() == most_sizes_asked) shown.sizes_asked.pop_front();
    shown.sizes_asked.emplace_back(picture->width(), picture->height());
    XMoveResizeWindow(x_, shown.x_window, picture->left, picture->top,
                      static_cast<unsigned>(picture->width()),
                      static_cast<unsigned>(picture->height()));
    shown.picture = *picture;
  }
  if (const std::string title = window_text(window); title != shown.title) {
    XStoreName(x_, shown.x_window, title.c_str());
    shown.title = title;
  }
  const bool was_mapped = shown.mapped;
  const bool visible = is_visible(window), iconic = is_iconic(window);
  if (visible && iconic && !shown.iconic) {
    if (!shown.mapped) XMapWindow(x_, shown.x_window);
    XIconifyWindow(x_, shown.x_window, screen_);
    shown.iconic = true;
    shown.mapped = true;
  } else if (visible && !iconic && (!shown.mapped || shown.iconic)) {
    XMapRaised(x_, shown.x_window);
    shown.mapped = true;
    shown.iconic = false;
  } else if (!visible && shown.mapped) {
    give_back_focus(shown);
    XUnmapWindow(x_, shown.x_window);
    XWithdrawWindow(x_, shown.x_window, screen_);
    shown.mapped = false;
    shown.iconic = false;
  }
  if (is_topmost(window)) XRaiseWindow(x_, shown.x_window);
  // No manager gives the keyboard to a window it does not frame: one that is active takes it
  // once it is on the screen.
  if (shown.mapped && !was_mapped && has(style_of(window), Style::popup) &&
      active_window() == window) {
    XSync(x_, False);
    take_focus(shown);
  }
  // The server has done it all when this returns: a window shown is on the screen, and one
  // hidden is gone from it. A window that nobody sees can wait for the next flush.
  if (shown.mapped || was_mapped) XSync(x_, False);
}

/// Turns `count` surface pixels into those of a visual with red in the high byte, eight at a time
/// in a vector as wide as the machine has.
[[gnu::target_clones("avx2", "default")]] void swap_red_and_blue_row(const Pixel* row, int count,
                                                                     std::uint32_t* target) {
  using Block [[gnu::vector_size(32)]] = std::uint32_t;
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    Block block{};
    std::memcpy(&block, row + x, sizeof block);
    block = (block & 0xFFU) << 16U | (block & 0xFF00U) | (block >> 16U & 0xFFU);
    std::memcpy(target + x, &block, sizeof block);
  }
  for (; x < count; ++x)
    target[x] = swap_red_and_blue(row[x]);
}

void XDisplay::convert(const Surface& picture, const PixelRect& cut, std::uint32_t* out,
                       int out_width) const {
  const int width = cut.width();
  for (int y = cut.top; y < cut.bottom; ++y) {
    const Pixel* const row = picture.row(y) + cut.left;
    std::uint32_t* const target = out + static_cast<std::ptrdiff_t>(y - cut.top) * out_width;
    if (red_high_)
      swap_red_and_blue_row(row, width, target);
    else
      std::copy_n(row, width, target);
  }
}

SharedImage* XDisplay::shared_image(Shown& shown, int width, int height) {
  if (!shared_memory_) return nullptr;
  const auto fits = [&](const std::unique_ptr<SharedImage>& shared) {
    return shared && shared->image->width >= width && shared->image->height >= height;
  };
  if (fits(shown.shared)) return shown.shared.get();
  release(shown);
  if (fits(spare_shared_)) {
    shown.shared = std::move(spare_shared_);
    return shown.shared.get();
  }
  auto shared = std::make_unique<SharedImage>();
  shared->image = XShmCreateImage(x_, visual_, 24, ZPixmap, nullptr, &shared->segment,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!shared->image) {
    shared_memory_ = false;
    return nullptr;
  }
  const auto bytes =
      static_cast<std::size_t>(shared->image->bytes_per_line) * static_cast<std::size_t>(height);
  shared->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shared->segment.shmid < 0) {
    XDestroyImage(shared->image);
    shared_memory_ = false;
    return nullptr;
  }
  void* const address = shmat(shared->segment.shmid, nullptr, 0);
  if (reinterpret_cast<std::intptr_t>(address) == -1) {
    shmctl(shared->segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(shared->image);
    shared_memory_ = false;
    return nullptr;
  }
  shared->segment.shmaddr = shared->image->data = static_cast<char*>(address);
  shared->segment.readOnly = False;
  // A server elsewhere cannot attach; it says so only through an error.
  shared_memory_refused = false;
  XSetErrorHandler(note_refusal);
  XShmAttach(x_, &shared->segment);
  XSync(x_, False);
  XSetErrorHandler(ignore_x_error);
  // Marked for removal once both sides hold it, the segment goes when both have let it go.
  shmctl(shared->segment.shmid, IPC_RMID, nullptr);
  if (shared_memory_refused) {
    shmdt(address);
    shared->image->data = nullptr;
    XDestroyImage(shared->image);
    shared_memory_ = false;
    return nullptr;
  }
  shown.shared = std::move(shared);
  return shown.shared.get();
}

void XDisplay::release(Shown& shown) {
  if (!shown.shared) return;
  const auto pixels = [](const std::unique_ptr<SharedImage>& shared) {
    return shared ? std::int64_t{shared->image->width} * shared->image->height : 0;
  };
  if (pixels(shown.shared) > pixels(spare_shared_)) std::swap(shown.shared, spare_shared_);
  free_shared(shown.shared);
}

void XDisplay::free_shared(std::unique_ptr<SharedImage>& shared) {
  if (!shared) return;
  XShmDetach(x_, &shared->segment);
  XSync(x_, False);
  shmdt(shared->segment.shmaddr);
  shared->image->data = nullptr;
  XDestroyImage(shared->image);
  shared.reset();
}

void XDisplay::put(Shown& shown, const Surface& picture, const PixelRect& area) {
  const PixelRect cut = area.intersected(picture.bounds());
  if (cut.empty()) return;
  if (cut == picture.bounds()) shown.whole_put_by = NextRequest(x_);
  // A small area travels inside the request: through the shared picture it would first have to
  // wait until the server is done with what was put there last.
  const bool small = static_cast<std::int64_t>(cut.width()) * cut.height() < shared_put_pixels;
  if (SharedImage* shared =
          small ? nullptr : shared_image(shown, picture.width(), picture.height())) {
    // The server may still read what was put last; it must be done before the pixels change.
    if (shared->in_use) XSync(x_, False);
    const int width = shared->image->bytes_per_line / 4;
    convert(picture, cut,
            reinterpret_cast<std::uint32_t*>(shared->image->data) +
                static_cast<std::ptrdiff_t>(cut.top) * width + cut.left,
            width);
    XShmPutImage(x_, shown.x_window, DefaultGC(x_, screen_), shared->image, cut.left, cut.top,
                 cut.left, cut.top, static_cast<unsigned>(cut.width()),
                 static_cast<unsigned>(cut.height()), False);
    shared->in_use = true;
    pushed_ = true;
    return;
  }
  row_buffer_.resize(static_cast<std::size_t>(cut.width()) *
                     static_cast<std::size_t>(cut.height()));
  convert(picture, cut, row_buffer_.data(), cut.width());
  XImage* image = XCreateImage(
      x_, visual_, 24, ZPixmap, 0, reinterpret_cast<char*>(row_buffer_.data()),
      static_cast<unsigned>(cut.width()), static_cast<unsigned>(cut.height()), 32, cut.width() * 4);
  if (!image) return;
  image->byte_order = LSBFirst;
  XPutImage(x_, shown.x_window, DefaultGC(x_, screen_), image, 0, 0, cut.left, cut.top,
            static_cast<unsigned>(cut.width()), static_cast<unsigned>(cut.height()));
  image->data = nullptr;
  XDestroyImage(image);
  pushed_ = true;
}

void XDisplay::present(Window window, const Surface& picture, const PixelRect& changed) {
  const auto found = shown_.find(window.id);
  if (found == shown_.end()) return;
  found->second.last_picture = &picture;
  if (found->second.mapped && !found->second.iconic) put(found->second, picture, changed);
}

bool XDisplay::take_input(int milliseconds) {
  if (milliseconds != 0) {
    // Flushing may also read what has come in by then, and what it read is no longer waiting on
    // the connection: only when nothing is queued after it may the wait block there.
    XFlush(x_);
    if (XEventsQueued(x_, QueuedAlready) == 0) {
      pollfd wait{ConnectionNumber(x_), POLLIN, 0};
      (void)poll(&wait, 1, milliseconds);
    }
  }
  while (XPending(x_) > 0) {
    XEvent event;
    XNextEvent(x_, &event);
    handle(event);
  }
  return true;
}

void XDisplay::handle(const XEvent& event) {
  const Window window = window_of(event.xany.window);
  if (!window) return;
  switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case KeyPress:
    case KeyRelease:
    case FocusIn:
    case FocusOut: handle_input(event, window); return;
    default: handle_state(event, window, shown_[window.id]); return;
  }
}

void XDisplay::handle_input(const XEvent& event, Window window) {
  switch (event.type) {
    case ButtonPress:
    case ButtonRelease: {
      const auto& button = event.xbutton;
      if (button.button < 1 || button.button > 3) return;
      const input::Button which = button.button == 1   ? input::Button::left
                                  : button.button == 2 ? input::Button::middle
                                                       : input::Button::right;
      input::button(window, which, event.type == ButtonPress, button.x, button.y,
                    held_of(button.state));
      return;
    }
    case MotionNotify:
      input::motion(window, event.xmotion.x, event.xmotion.y, held_of(event.xmotion.state));
      return;
    case KeyPress:
    case KeyRelease: {
      XKeyEvent key = event.xkey;
      const KeySym symbol = XLookupKeysym(&key, 0);
      // The character that the keyboard map gives the press, with Shift as it is held.
      std::array<char, 8> text{};
      KeySym shifted = 0;
      const int length =
          event.type == KeyPress
              ? XLookupString(&key, text.data(), static_cast<int>(text.size()), &shifted, nullptr)
              : 0;
      const auto first = static_cast<unsigned char>(text[0]);
      const std::uint32_t character = length == 1 && first >= 0x20 && first != 0x7F ? first : 0;
      auto pressed = key_of(symbol);
      if (!pressed && character != 0) pressed = Key::other;
      if (pressed)
        input::key(window, *pressed, event.type == KeyPress, held_of(key.state), character);
      return;
    }
    case FocusIn:
    case FocusOut:
      if (event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed)
        input::focus_changed(window, event.type == FocusIn);
      return;
    default: return;
  }
}

void XDisplay::handle_state(const XEvent& event, Window window, Shown& shown) {
  switch (event.type) {
    case ConfigureNotify: {
      // Taken as the window manager's doing, the report of a size this program has since
      // replaced would size the window back until the report of the newer one came.
      if (replaced_size_reported(shown, event.xconfigure.width, event.xconfigure.height)) return;
      int x = event.xconfigure.x, y = event.xconfigure.y;
      // A window that the root holds reports where it lies on the screen; one in a frame asks.
      if (!event.xconfigure.send_event && shown.reparented) {
        ::Window child = 0;
        XTranslateCoordinates(x_, shown.x_window, RootWindow(x_, screen_), 0, 0, &x, &y, &child);
      }
      shown.picture = {x, y, x + event.xconfigure.width, y + event.xconfigure.height};
      input::configured(window, x, y, event.xconfigure.width, event.xconfigure.height);
      return;
    }
    case UnmapNotify:
      if (shown.mapped && !shown.iconic) {
        shown.iconic = true;
        input::iconified(window, true);
      }
      return;
    case MapNotify: mapped(event, window, shown); return;
    case ReparentNotify:
      shown.reparented = event.xreparent.parent != RootWindow(x_, screen_);
      return;
    case Expose:
      if (shown.last_picture && !before(event, shown.whole_put_by)) {
        const auto& expose = event.xexpose;
        put(shown, *shown.last_picture,
            {expose.x, expose.y, expose.x + expose.width, expose.y + expose.height});
      }
      return;
    case PropertyNotify:
      // A window manager may iconify a window by hiding its frame alone; its state says so.
      if (event.xproperty.atom == wm_state_ && event.xproperty.state == PropertyNewValue) {
        const long state = manager_state(shown.x_window);
        if (state == IconicState && !shown.iconic) {
          shown.iconic = true;
          input::iconified(window, true);
        } else if (state == NormalState && shown.iconic) {
          shown.iconic = false;
          input::iconified(window, false);
          repaint(window);
        }
      }
      return;
    case ClientMessage:
      if (event.xclient.message_type == protocols_ &&
          static_cast<Atom>(event.xclient.data.l[0]) == delete_window_)
        input::close_requested(window);
      return;
    default: return;
  }
}

void XDisplay::mapped(const XEvent& event, Window window, Shown& shown) {
  // A whole picture that the server took after it mapped the window is on the screen already.
  const bool shown_whole = before(event, shown.whole_put_by);
  if (shown.iconic) {
    shown.iconic = false;
    input::iconified(window, false);  // runs the window's procedure, which may destroy it
  }
  if (!shown_whole) repaint(window);
}

long XDisplay::manager_state(::Window x_window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long state = 0;
  if (XGetWindowProperty(x_, x_window, wm_state_, 0, 2, False, wm_state_, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32 && count > 0)
    state = reinterpret_cast<const long*>(data)[0];
  if (data) XFree(data);
  return state;
}

}  // namespace

std::unique_ptr<Display> open_x_display(std::string_view name) {
  const std::string display_name(name);
  ::Display* connection = XOpenDisplay(display_name.c_str());
  if (!connection) return nullptr;
  XVisualInfo wanted{};
  wanted.screen = DefaultScreen(connection);
  wanted.depth = 24;
  wanted.c_class = TrueColor;
  XVisualInfo found{};
  if (XMatchVisualInfo(connection, wanted.screen, 24, TrueColor, &found) == 0) {
    XCloseDisplay(connection);
    return nullptr;
  }
  XSetErrorHandler(ignore_x_error);
  connected_name = DisplayString(connection);
  XSetIOErrorHandler(lost_x_connection);
  return std::make_unique<XDisplay>(connection, found.visual);
}

}  // namespace zor::window_system
