/*
 * Opens its own X connection, shows one raised window and times nothing itself: its methods send
 * requests and return once the server has handled them or a press has arrived. The connection, the
 * window, the pixel buffer and the image over that buffer live together in one hidden struct, made
 * in the constructor and released in the destructor.
 */
#include "bare_x_client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zor::bench {

struct BareClient::Connection {
  Display* display = nullptr;
  ::Window window = 0;
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  XImage* image = nullptr;
};

BareClient::BareClient(const std::string& display, int width, int height)
    : x_(std::make_unique<Connection>()) {
  x_->display = XOpenDisplay(display.c_str());
  if (!x_->display) throw std::runtime_error("no X display for the bare client");
  Display* x = x_->display;
  const int screen = DefaultScreen(x);
  XSetWindowAttributes attributes{};
  // Keeps a window manager from moving or framing the window, so it stays at (0, 0).
  attributes.override_redirect = True;
  x_->window = XCreateWindow(x, RootWindow(x, screen), 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWOverrideRedirect, &attributes);
  XSelectInput(x, x_->window, ButtonPressMask | ExposureMask);
  XMapRaised(x, x_->window);
  XSync(x, False);
  x_->width = width, x_->height = height;
  x_->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0x00FF00);
  // The image borrows the vector's memory, so the vector must not be resized while the image
  // exists. A row is width * 4 bytes, without padding.
  x_->image = XCreateImage(x, DefaultVisual(x, screen), 24, ZPixmap, 0,
                           reinterpret_cast<char*>(x_->pixels.data()), static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 32, width * 4);
}

BareClient::~BareClient() {
  // XDestroyImage would free the data too, but the vector owns it.
  x_->image->data = nullptr;
  XDestroyImage(x_->image);
  XDestroyWindow(x_->display, x_->window);
  XCloseDisplay(x_->display);
}

void BareClient::put() {
  // Flips the low byte of the first pixel so that successive pictures differ. The picture needs at
  // least one pixel.
  x_->pixels[0] ^= 0xFFU;
  XPutImage(x_->display, x_->window, DefaultGC(x_->display, DefaultScreen(x_->display)), x_->image,
            0, 0, 0, 0, static_cast<unsigned>(x_->width), static_cast<unsigned>(x_->height));
  XSync(x_->display, False);
}

void BareClient::wait_for_press() {
  // XNextEvent blocks until an event comes; exposures are read and dropped on the way.
  for (XEvent event; XNextEvent(x_->display, &event) == 0;)
    if (event.type == ButtonPress) return;
}

void BareClient::make_children(int count) {
  Display* x = x_->display;
  const int screen = DefaultScreen(x);
  GC gc = DefaultGC(x, screen);
  std::vector<::Window> children;
  children.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Child 4 lands in column 1, row 1, at (300, 30).
    children.push_back(XCreateSimpleWindow(x, x_->window, (i % 3) * 300, (i / 3) * 30, 200, 24, 1,
                                           BlackPixel(x, screen), WhitePixel(x, screen)));
  }
  // Mapped before the drawing, as text drawn in an unmapped window is lost.
  XMapSubwindows(x, x_->window);
  for (int i = 0; i < count; ++i) {
    const std::string text = "Field " + std::to_string(i);
    XDrawString(x, children[static_cast<std::size_t>(i)], gc, 4, 16, text.data(),
                static_cast<int>(text.size()));
  }
  XSync(x, False);
}

void BareClient::drop_children() {
  XDestroySubwindows(x_->display, x_->window);
  XSync(x_->display, False);
}

}  // namespace zor::bench
