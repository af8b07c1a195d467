// The digitizer on a pseudo-terminal, with a script of the device on the master side.
#include "workspace/digitizer.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/terminal.h"
#include "workspace/digitizer_port.h"
#include "zorlib/digitizer/transformation.h"

namespace zor {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(DigitizerPort, Specifications) {
  struct Case {
    const char* text;
    PortSpecification port;
  };
  for (const auto& [text, port] : std::initializer_list<Case>{
           {"", {"/dev/ttyS0", LineSpeed::baud_9600, LineParity::none, CharacterSize::bits_8}},
           {"COM2:19200:even:7bit",
            {"/dev/ttyS1", LineSpeed::baud_19200, LineParity::even, CharacterSize::bits_7}},
           // Prefixes, later fields winning, unknown ones ignored.
           {"/dev/tablet:48:odd:fast:7b:8",
            {"/dev/tablet", LineSpeed::baud_4800, LineParity::odd, CharacterSize::bits_8}},
           {"com3:2:n",
            {"/dev/ttyS2", LineSpeed::baud_2400, LineParity::none, CharacterSize::bits_8}},
       }) {
    EXPECT_EQ(parse_port_specification(text), port) << text;
  }
}

TEST(DigitizerPort, LineSettings) {
  termios line{};
  line.c_cflag = CSTOPB | CS8 | PARODD;
  line.c_lflag = ICANON | ECHO;
  line.c_oflag = OPOST;
  set_line_settings(line, parse_port_specification("COM2:19200:even:7bit"));
  EXPECT_EQ(::cfgetospeed(&line), B19200);
  EXPECT_EQ(::cfgetispeed(&line), B19200);
  EXPECT_EQ(line.c_cflag & (PARENB | PARODD), tcflag_t(PARENB)) << "even parity";
  EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t(CS7));
  EXPECT_EQ(line.c_cflag & CSTOPB, 0u) << "one stop bit";
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u) << "a line feed goes out as it is";

  set_line_settings(line, parse_port_specification(""));
  EXPECT_EQ(::cfgetospeed(&line), B9600);
  EXPECT_EQ(line.c_cflag & (PARENB | PARODD), 0u);
  EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t(CS8));
}

/// The device: answers each line it is sent with the next reply whose trigger it is, and hangs
/// up at a reply of "hang up". A step's later text follows its reply once the test calls
/// `go_on`: the device keeps quiet until then.
class DeviceScript {
 public:
  struct Step {
    std::string trigger;
    std::string reply;
    std::string later;
  };

  explicit DeviceScript(std::deque<Step> steps) : steps_(std::move(steps)) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(::grantpt(master_), 0);
    EXPECT_EQ(::unlockpt(master_), 0);
    slave_path_ = ::ptsname(master_);
    // Held open so that the master reads nothing but the driver's lines.
    watcher_ = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY);
    thread_ = std::thread([this] { serve(); });
  }
  ~DeviceScript() {
    {
      std::lock_guard lock(mutex_);
      steps_.clear();
      going_on_ = true;
    }
    went_on_.notify_all();
    ::close(watcher_);  // the master then reads an error and the thread ends
    thread_.join();
    if (master_ >= 0) ::close(master_);
  }

  [[nodiscard]] const std::string& slave() const { return slave_path_; }
  [[nodiscard]] int watcher() const { return watcher_; }
  [[nodiscard]] std::vector<std::string> heard() {
    std::lock_guard lock(mutex_);
    return heard_;
  }
  /// Lets the device send the later text of its step.
  void go_on() {
    {
      std::lock_guard lock(mutex_);
      going_on_ = true;
    }
    went_on_.notify_all();
  }

 private:
  void serve() {
    std::string line;
    char byte = 0;
    while (::read(master_, &byte, 1) == 1) {
      if (byte != '\n') {
        line += byte;
        continue;
      }
      std::unique_lock lock(mutex_);
      heard_.push_back(line);
      line.clear();
      if (steps_.empty() || steps_.front().trigger != heard_.back()) continue;
      const Step step = steps_.front();
      steps_.pop_front();
      lock.unlock();
      if (step.reply == "hang up") {
        ::close(master_);
        master_ = -1;
        return;
      }
      if (!write_all(step.reply)) return;
      if (!step.later.empty()) {
        std::unique_lock waiting(mutex_);
        went_on_.wait(waiting, [this] { return going_on_; });
        waiting.unlock();
        if (!write_all(step.later)) return;
      }
    }
  }

  bool write_all(const std::string& text) {
    return ::write(master_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

  int master_ = -1;
  int watcher_ = -1;
  std::string slave_path_;
  std::mutex mutex_;
  std::condition_variable went_on_;
  bool going_on_ = false;
  std::deque<Step> steps_;
  std::vector<std::string> heard_;
  std::thread thread_;
};

void set_up(const std::string& slave) {
  DigitizerSettings& s = digitizer_settings();
  s = {};
  s.device_type = 1;
  s.port = slave + ":19200:even:7bit";
  s.commands[0] = "IN";
  s.commands[3] = "PT";
  s.commands[4] = "RQ";
  s.commands[5] = "SY";
  s.read_format = "(A4,2F10.0)";
  s.buttons = {{"   1", 1}, {"   2", 2}};
  s.x = s.y = {1000, 1, 0};
  s.keypad = true;
}

TEST(Digitizer, OpenReadAndKeypad) {
  DeviceScript device({
      {"SY", ""},
      {"SY", "OK\r\nOK\r\n"},
      {"RQ", "   1    1500.0     402.5\r\n"},  // beyond the maximum of x
      {"RQ", "   1     125.0     402.5\r\n"},
      {"SY", "OK\r\n"},
      {"RQ", "   1       0.3       0.1\r\n"},
      {"RQ", "   1       0.6       0.1\r\n"},
      {"RQ", "   1       0.8       0.1\r\n"},
      {"RQ", "   1       2.6       0.1\r\n"},
  });
  set_up(device.slave());

  ASSERT_EQ(DGINTF(DigitizerOperation::open).status, DigitizerStatus::ok);
  termios line{};
  ASSERT_EQ(::tcgetattr(device.watcher(), &line), 0);
  EXPECT_EQ(::cfgetospeed(&line), B19200);
  EXPECT_EQ(::cfgetispeed(&line), B19200);
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u) << "raw";

  const DigitizerReading point = DGINTF(DigitizerOperation::point);
  EXPECT_EQ(point.status, DigitizerStatus::ok);
  EXPECT_EQ(point.key, 1);
  EXPECT_EQ(point.point.x, 125.0);
  EXPECT_EQ(point.point.y, 402.5);

  testing::internal::CaptureStdout();
  EXPECT_EQ(DGNUMB(), 123);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "123");
  EXPECT_TRUE(prompt_is_pending()) << "\"* \" is the next prompt";
  EXPECT_THAT(device.heard(),
              ElementsAre("IN", "PT", "SY", "SY", "RQ", "RQ", "SY", "RQ", "RQ", "RQ", "RQ"));
  EXPECT_EQ(DGINTF(DigitizerOperation::close).status, DigitizerStatus::ok);
}

TEST(Digitizer, StreamPointsThroughTheTransformationAndTheModes) {
  DeviceScript device({
      {"SY", ""},
      {"SY", "OK\r\nOK\r\n"},
      {"RQ", "   1     125.0     402.5\r\n"},
      {"RQ", "   2      10.0      10.0\r\n"},
      {"RQ", "   9      12.0      10.0\r\n"},  // the end button
      {"SY", "OK\r\n"},
  });
  set_up(device.slave());
  digitizer_settings().commands[2] = "ST";
  digitizer_settings().buttons.push_back({"   9", cursor_report_key});
  // X = (2x + 10) / w, Y = (3y - 5) / w, w = 0.002x + 1: (125, 402.5) has w = 1.25 and maps to
  // (260 / 1.25, 1202.5 / 1.25) = (208, 962).
  DGMATX({.type = TransformationType::projective, .a = 2, .e = 3, .c = 10, .f = -5, .g = 0.002});
  ASSERT_EQ(DGINTF(DigitizerOperation::open).status, DigitizerStatus::ok);

  const auto point = DGPNTM();
  ASSERT_TRUE(point);
  EXPECT_DOUBLE_EQ(point->x, 208);
  EXPECT_DOUBLE_EQ(point->y, 962);
  EXPECT_EQ(DGMODE(DigitizerMode::stream), DigitizerStatus::ok) << "button 2, then the end";
  EXPECT_EQ(DGMODE(DigitizerMode::point), DigitizerStatus::ok);
  EXPECT_THAT(device.heard(),
              ElementsAre("IN", "PT", "SY", "SY", "ST", "RQ", "RQ", "RQ", "PT", "SY"));
  EXPECT_EQ(DGINTF(DigitizerOperation::close).status, DigitizerStatus::ok);
  DGRSET();
}

// While a button is held in stream mode, the first report of another button ends the hold,
// wherever its point lies: the device is asked for no report beyond it.
TEST(Digitizer, AnotherButtonEndsAHeldButtonOnOrOffTheTablet) {
  for (const std::string_view release :
       {"   2      10.0      10.0\r\n", "   2    1500.0      10.0\r\n"}) {
    SCOPED_TRACE(release);
    DeviceScript device({
        {"SY", ""},
        {"SY", "OK\r\nOK\r\n"},
        {"RQ", "   1     125.0     402.5\r\n"},
        {"RQ", "   1     126.0     402.5\r\n"},
        {"RQ", std::string(release)},
        {"RQ", "   2      20.0      20.0\r\n"},
    });
    set_up(device.slave());
    digitizer_settings().commands[2] = "ST";
    digitizer_settings().held_button_repeat = true;
    ASSERT_EQ(DGINTF(DigitizerOperation::open).status, DigitizerStatus::ok);
    const DigitizerReading held = DGSTRM();
    EXPECT_EQ(held.status, DigitizerStatus::ok);
    EXPECT_EQ(held.key, 1);
    EXPECT_EQ(held.point.x, 125.0);
    EXPECT_THAT(device.heard(), ElementsAre("IN", "PT", "SY", "SY", "ST", "RQ", "RQ", "RQ"));
    EXPECT_EQ(DGINTF(DigitizerOperation::close).status, DigitizerStatus::ok);
  }
  digitizer_settings() = {};
}

// In stream mode a cursor report moves the rubber band, from the last point, to each report that
// lies more than 0.001 from the one before; a toggle report switches the band once per press and
// its end restarts the tracking; a press with the band on draws it to the press and ends it.
TEST(Digitizer, CursorReportsAndTheToggleDriveTheRubberBand) {
  DeviceScript device({
      {"SY", ""},
      {"SY", "OK\r\nOK\r\n"},
      {"RQ", "   9      10.0      10.0\r\n"},
      {"RQ", "   9     10.0005    10.0\r\n"},  // too near to move the band
      {"RQ", "   8      11.0      10.0\r\n"},  // on
      {"RQ", "   8      12.0      10.0\r\n"},  // the same press
      {"RQ", "   9      13.0      10.0\r\n"},  // a cursor report with the band on is key 1
      {"RQ", "   8      14.0      10.0\r\n"},
      {"RQ", "   1       4.0       5.0\r\n"},
  });
  set_up(device.slave());
  DigitizerSettings& s = digitizer_settings();
  s.commands[2] = "ST";
  s.keypad = false;
  s.buttons.push_back({"   8", toggle_key});
  s.buttons.push_back({"   9", cursor_report_key});
  std::vector<std::string> seen;
  const auto at = [&](std::string_view what, Point p) {
    seen.push_back(fmt::format("{} {:g} {:g}", what, p.x, p.y));
  };
  install_digitizer_display({.refresh = {},
                             .start_tracking = [&](Point p) { at("start", p); },
                             .update_tracking = [&](Point p) { at("update", p); },
                             .end_tracking = [&] { seen.emplace_back("end"); }});
  ASSERT_EQ(DGINTF(DigitizerOperation::open).status, DigitizerStatus::ok);
  const DigitizerReading first = DGSTRM();
  EXPECT_EQ(first.key, 1);
  EXPECT_EQ(first.point.x, 13.0);
  EXPECT_THAT(seen, ElementsAre("start 0 0", "update 10 10", "start 0 0", "update 13 10", "end"))
      << "the tracking that a report started ends with the read";
  seen.clear();
  const DigitizerReading second = DGSTRM();
  EXPECT_EQ(second.key, 1);
  EXPECT_THAT(seen, ElementsAre("start 13 10", "update 4 5"))
      << "no report started a tracking to end";
  EXPECT_EQ(DGINTF(DigitizerOperation::close).status, DigitizerStatus::ok);
  install_digitizer_display({});
  digitizer_settings() = {};
}

// The keypad cell at x = 2.8 is key 11, which is key 12: it takes back the last digit. With
// key-with-point, a keypad press comes with the point after it, unless only a key is asked for.
TEST(Digitizer, KeypadDeletesAndKeysWithPoints) {
  DeviceScript device({
      {"SY", ""},
      {"SY", "OK\r\nOK\r\n"},
      {"SY", "OK\r\n"},
      {"RQ", "   1       0.3       0.1\r\n"},
      {"RQ", "   1       0.6       0.1\r\n"},
      {"RQ", "   1       2.8       0.1\r\n"},
      {"RQ", "   1       0.8       0.1\r\n"},
      {"RQ", "   1       2.6       0.1\r\n"},
      {"RQ", "   1       1.1       0.2\r\n"},
      {"RQ", "   2     125.0     402.5\r\n"},
  });
  set_up(device.slave());
  testing::internal::CaptureStdout();
  ASSERT_EQ(DGINTF(DigitizerOperation::open).status, DigitizerStatus::ok);
  EXPECT_EQ(DGNUMB(), 13);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "123") << "a backspace only on a terminal";
  digitizer_settings().key_with_point = true;
  const DigitizerReading keyed = DGINTF(DigitizerOperation::point);
  EXPECT_EQ(keyed.key, 4);
  EXPECT_EQ(keyed.point.x, 125.0);
  EXPECT_EQ(DGINTF(DigitizerOperation::close).status, DigitizerStatus::ok);
  digitizer_settings() = {};
}

TEST(Digitizer, AFlushDropsAPartialLineAtTheFirstQuietQuarterSecond) {
  // Without a synchronising command the flush drains: the bytes of a line that never ends are
  // dropped at the first time-out, and a report that comes after the flush is the next point.
  DeviceScript device({
      {"PT", "CD", "   1     125.0     402.5\r\n"},
      {"RQ", "   2      10.0      10.0\r\n"},
  });
  set_up(device.slave());
  digitizer_settings().commands[5].clear();
  ASSERT_EQ(DGINTF(DigitizerOperation::open).status, DigitizerStatus::ok);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DGMODE(DigitizerMode::point), DigitizerStatus::ok);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(390))
      << "one quiet quarter second ends the drain";
  device.go_on();
  const DigitizerReading point = DGINTF(DigitizerOperation::point);
  EXPECT_EQ(point.status, DigitizerStatus::ok);
  EXPECT_EQ(point.key, 1) << "the report after the flush is not swallowed";
  EXPECT_EQ(point.point.x, 125.0);
  EXPECT_EQ(DGINTF(DigitizerOperation::close).status, DigitizerStatus::ok);
}

TEST(Digitizer, AnOpenThatNeverEndsTimesOut) {
  // An open for writing waits while another holds a lease on the file and does not let go (for
  // 45 seconds, by the system's setting): a line that never comes up.
  std::string path = testing::TempDir() + "tabletXXXXXX";
  const int made = ::mkstemp(path.data());
  ASSERT_GE(made, 0);
  ::close(made);
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;  // the holder is told of the open by SIGIO
  ::sigaction(SIGIO, &ignore, &previous);
  const int holder = ::open(path.c_str(), O_RDONLY);
  ASSERT_EQ(::fcntl(holder, F_SETLEASE, F_RDLCK), 0);

  set_up(path);
  digitizer_settings().open_timeout = 1;
  testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DGINTF(DigitizerOperation::open).status, DigitizerStatus::failed);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Timeout opening digitizer device.\n");
  EXPECT_LT(waited, std::chrono::seconds(10)) << "given up before the lease ran out";

  ::close(holder);
  ::sigaction(SIGIO, &previous, nullptr);
  ::unlink(path.c_str());
  digitizer_settings() = {};
}

TEST(Digitizer, AHangUpEndsTheRead) {
  DeviceScript device({{"SY", ""}, {"SY", "OK\nOK\n"}, {"RQ", "hang up"}});
  set_up(device.slave());
  ASSERT_EQ(DGINTF(DigitizerOperation::open).status, DigitizerStatus::ok);
  EXPECT_EQ(DGINTF(DigitizerOperation::point).status, DigitizerStatus::failed);
  EXPECT_EQ(DGNUMB(), 0) << "a failed line gives no key";
  EXPECT_EQ(DGINTF(DigitizerOperation::close).status, DigitizerStatus::ok);
}

TEST(Digitizer, WithoutADeviceOrADriver) {
  digitizer_settings() = {};
  EXPECT_EQ(DGINTF(DigitizerOperation::open).status, DigitizerStatus::no_digitizer);
  EXPECT_EQ(DGINTF(DigitizerOperation::point).status, DigitizerStatus::no_digitizer);
  EXPECT_EQ(DGNUMB(), 0);
  EXPECT_EQ(VALDG(DigitizerSetting::device_type), 0);

  digitizer_settings().port = "/nonexistent/tablet";
  digitizer_settings().device_type = 1;
  digitizer_settings().held_button_repeat = true;
  EXPECT_EQ(VALDG(DigitizerSetting::held_button_repeat), 1);
  EXPECT_EQ(DGINTF(DigitizerOperation::open).status, DigitizerStatus::failed);

  digitizer_settings().device_type = 2;
  testing::internal::CaptureStderr();
  EXPECT_THROW(static_cast<void>(DGINTF(DigitizerOperation::open)), CommandAborted);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Unknown digitizer device type"));
  testing::internal::CaptureStderr();
  EXPECT_THROW(static_cast<void>(VALDG(static_cast<DigitizerSetting>(3))), CommandAborted);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Invalid CODE (VALDG)"));
  digitizer_settings() = {};
}

}  // namespace
}  // namespace zor
