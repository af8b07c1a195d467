// A private X server for tests that show windows: Xvfb on the first free display from 71, with a
// window manager when focus or frames matter, stopped when the fixture goes. Screenshots come
// back as rows of (red, green, blue).
//
//   XServer server(XServer::Manager::openbox);
//   server.run({"xdotool", "mousemove", "134", "130", "click", "1"});
//   EXPECT_EQ(server.screenshot().at(134, 130), (Rgb{255, 0, 0}));
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zor::testing {

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  [[nodiscard]] Rgb at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  /// How many pixels of that colour lie in the columns from `left` and the rows from `top` up to,
  /// not including, `right` and `bottom`; what lies beyond the picture counts for none.
  [[nodiscard]] int count(Rgb colour, int left, int top, int right, int bottom) const;
};

/// A binary PPM file (8 or 16 bits a sample) as rows of (red, green, blue); empty when it is none.
[[nodiscard]] Screenshot read_picture(const std::string& path);

class XServer {
 public:
  enum class Manager { none, openbox };
  /// `screen` as Xvfb takes it: width x height x depth.
  explicit XServer(Manager manager = Manager::none, const std::string& screen = "1024x768x24");
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer();

  /// ":71" or the display found free.
  [[nodiscard]] const std::string& name() const { return name_; }
  /// Whether the server runs, and its window manager where one was asked for.
  [[nodiscard]] bool running() const { return server_ > 0 && (!wants_manager_ || manager_ > 0); }
  /// The server's process, for tests of a server that goes away.
  [[nodiscard]] int pid() const { return server_; }
  /// The server's process and its window manager's, where one runs.
  [[nodiscard]] std::vector<int> processes() const {
    return manager_ > 0 ? std::vector<int>{server_, manager_} : std::vector<int>{server_};
  }
  /// Runs a program on this display and waits; its exit status.
  int run(const std::vector<std::string>& arguments) const;
  /// Runs a program on this display and waits; what it wrote to its standard output.
  [[nodiscard]] std::string output_of(const std::vector<std::string>& arguments) const;
  /// Starts a program on this display without waiting, its standard output into the file
  /// `output` and its standard error into `errors` when they are named, its standard input from
  /// the file `input` when that is named; its process, for `stop` or `wait`.
  [[nodiscard]] int start(const std::vector<std::string>& arguments, const std::string& output = {},
                          const std::string& errors = {}, const std::string& input = {}) const;
  /// Waits for a program that `start` started: its exit status.
  static int wait(int process);
  /// Ends a program that `start` started, and waits for it.
  static void stop(int process);
  /// The X window of a top-level window titled `title` that the server shows, as xdotool gives
  /// it; empty when there is none.
  [[nodiscard]] std::string shown_window(const std::string& title) const;
  /// The same once the server shows it; empty when none shows within the tests' patience.
  [[nodiscard]] std::string window_named(const std::string& title) const;
  /// The whole screen, by xwd and xwdtopnm.
  [[nodiscard]] Screenshot screenshot() const;

 private:
  std::string name_;
  int server_ = 0;
  int manager_ = 0;
  bool wants_manager_ = false;
  int number_ = 0;
  int claim_ = -1;  ///< the lock held on the display number
};

/// The server and window manager of the display that `display` names (":71"), while a fixture
/// of a test holds it; nothing for a display of no fixture.
[[nodiscard]] std::vector<int> display_processes(std::string_view display);

/// Names `server` in DISPLAY for the code of this process while it lives, then puts back what
/// DISPLAY said before.
class DisplayNamed {
 public:
  explicit DisplayNamed(const XServer& server);
  DisplayNamed(const DisplayNamed&) = delete;
  DisplayNamed& operator=(const DisplayNamed&) = delete;
  ~DisplayNamed();

 private:
  std::string old_;
  bool had_ = false;
};

}  // namespace zor::testing
