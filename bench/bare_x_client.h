// A plain Xlib client for the yardsticks of the X jobs: a window at the top left of the screen
// that puts a picture of its size and waits for XSync, waits for a button press, or makes child
// windows with their texts. Kept apart
// because Xlib's names clash with the window system's.
#pragma once

#include <memory>
#include <string>

namespace zor::bench {

class BareClient {
 public:
  BareClient(const std::string& display, int width, int height);
  BareClient(const BareClient&) = delete;
  BareClient& operator=(const BareClient&) = delete;
  ~BareClient();
  /// XPutImage of the whole window, then XSync.
  void put();
  void wait_for_press();
  /// `count` child windows of 200 x 24 pixels, three to a row, mapped, each with the text "Field
  /// n" drawn in it, then XSync.
  void make_children(int count);
  /// Destroys the children, then XSync.
  void drop_children();

 private:
  struct Connection;
  std::unique_ptr<Connection> x_;
};

}  // namespace zor::bench
