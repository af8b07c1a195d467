// The digitizer: points read through the driver from a pseudo-terminal whose other side answers
// every request with a report at once, against a plain loop that writes the request and reads
// the report's bytes itself.

#include "workspace/digitizer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "harness.h"

namespace zor::bench {
namespace {

constexpr int report_count = 20'000;
// 25 bytes: a key of 4 characters, two numbers of 10 and the newline, which is how the read format
// "(A4,2F10.0)" divides it.
constexpr std::string_view report = "   1     125.0     402.5\n";

void must(bool done, const char* what) {
  if (!done) throw std::runtime_error(what);
}

/// The device: a report for every line it is sent, until the line "QUIT".
class Tablet {
 public:
  Tablet() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    must(master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0, "pty");
    slave_ = ::ptsname(master_);
    // Held open for the tablet's whole life, so that the master's read does not fail when the
    // driver or the plain loop closes its own descriptor.
    holder_ = ::open(slave_.c_str(), O_RDWR | O_NOCTTY);
    // Started last, once the descriptors it uses are set. `line` outlives each read, so a request
    // split over two reads is still put together.
    thread_ = std::thread([this] {
      std::string line;
      char bytes[256];
      for (ssize_t got; (got = ::read(master_, bytes, sizeof bytes)) > 0;) {
        for (ssize_t i = 0; i < got; ++i) {
          if (bytes[i] != '\n') {
            line += bytes[i];
            continue;
          }
          // Any other line earns a report, whatever it says; "RQ" itself is not checked.
          if (line == "QUIT") return;
          line.clear();
          if (::write(master_, report.data(), report.size()) != ssize_t(report.size())) return;
        }
      }
    });
  }
  // The thread waits in a read of the master, so it is woken by a line written from the slave
  // side. Where that line cannot be written whole the thread is detached, since destroying a
  // joinable std::thread ends the program.
  ~Tablet() {
    const int fd = ::open(slave_.c_str(), O_RDWR | O_NOCTTY);
    if (fd >= 0 && ::write(fd, "QUIT\n", 5) == 5)
      thread_.join();
    else
      thread_.detach();
    if (fd >= 0) ::close(fd);
    ::close(holder_);
    ::close(master_);
  }
  [[nodiscard]] const std::string& slave() const { return slave_; }

 private:
  int master_ = -1, holder_ = -1;
  std::string slave_;
  std::thread thread_;
};

// Key 1 is what the button table makes of the report's "   1", so a report read out of step fails
// here.
void read_points(int count) {
  for (int i = 0; i < count; ++i)
    must(DGINTF(DigitizerOperation::point).key == 1, "point");
}

void plain_loop(const std::string& slave, int count) {
  const int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
  must(fd >= 0, "open");
  char bytes[64];
  for (int i = 0; i < count; ++i) {
    must(::write(fd, "RQ\n", 3) == 3, "write");
    // A read may return only part of a report, so bytes are counted up to 25 before the next
    // request goes out.
    for (std::size_t got = 0; got < report.size();) {
      const ssize_t n = ::read(fd, bytes, sizeof bytes);
      must(n > 0, "read");
      got += std::size_t(n);
    }
  }
  ::close(fd);
}

const Benchmark registered("digitizer", [](Report& bench_report) {
  const Tablet tablet;
  // The settings are shared with the driver, so they are filled before the open and reset at the
  // end.
  DigitizerSettings& settings = digitizer_settings();
  settings = {};
  settings.device_type = 1;
  settings.port = tablet.slave() + ":19200";
  settings.commands[4] = "RQ";
  settings.read_format = "(A4,2F10.0)";
  settings.buttons = {{"   1", 1}};
  settings.x = settings.y = {1000, 1, 0};
  must(DGINTF(DigitizerOperation::open).status == DigitizerStatus::ok, "open");
  const Cost points = measure_here([] { read_points(report_count); });
  // Runs on the connection already open, so neither figure includes opening the port.
  const Cost quarter = measure_here([] { read_points(report_count / 4); });
  // Closed before the plain loop runs, as two readers of one terminal would take each other's
  // bytes.
  must(DGINTF(DigitizerOperation::close).status == DigitizerStatus::ok, "close");
  bench_report.add(
      {.job = "read 20000 digitizer points",
       .cost = points,
       .yardstick = "write and read loop",
       .yardstick_cost = measure_here([&] { plain_loop(tablet.slave(), report_count); }),
       .most_ratio = 3,
       .quarter_cost = quarter});
  settings = {};
});

}  // namespace
}  // namespace zor::bench
