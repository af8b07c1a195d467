#include "harness/x_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "harness/waiting.h"

namespace zor::testing {
namespace {

int spawn(const std::vector<std::string>& arguments, const std::string& display, const char* output,
          const char* errors = nullptr, const char* input = nullptr) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const auto& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> variables{"DISPLAY=" + display};
  for (char** variable = environ; *variable; ++variable) {
    if (std::string_view(*variable).substr(0, 8) != "DISPLAY=") variables.emplace_back(*variable);
  }
  std::vector<char*> envp;
  envp.reserve(variables.size() + 1);
  for (auto& variable : variables)
    envp.push_back(variable.data());
  envp.push_back(nullptr);
  const char* const out = output ? output : "/dev/null";
  const pid_t pid = fork();
  if (pid == 0) {
    // A server or program left behind by a test that was killed goes with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int out_file = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int error_file =
        open(errors ? errors : "/dev/null", errors ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY, 0600);
    if (input) {
      const int in_file = open(input, O_RDONLY);
      if (in_file >= 0) dup2(in_file, 0);
    }
    if (out_file >= 0) dup2(out_file, 1);
    if (error_file >= 0) dup2(error_file, 2);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid > 0 ? pid : 0;
}

int wait_for(int pid) {
  int status = 0;
  if (pid <= 0) return -1;
  pid_t waited = 0;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited == -1 && errno == EINTR);
  if (waited != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void stop_process(int pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  wait_for(pid);
}

std::string claim_file(int number) { return "/tmp/.zor-xvfb-" + std::to_string(number) + ".lock"; }

std::string lock_file(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }

/// Whether display `number` is held by a server that still runs. A server ended by SIGKILL leaves
/// its lock file and socket behind; they count as free, or the numbers would run out over runs.
bool held_by_a_server(int number) {
  std::ifstream lock(lock_file(number));
  if (!lock) return false;
  long pid = 0;
  if (!(lock >> pid) || pid <= 0) return true;  // being written by a server that starts now
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

/// Removes what a server of `number` that has ended left; only while its claim is held.
void clear_leftovers(int number) {
  if (held_by_a_server(number)) return;
  std::error_code ignored;
  std::filesystem::remove(lock_file(number), ignored);
  std::filesystem::remove("/tmp/.X11-unix/X" + std::to_string(number), ignored);
}

}  // namespace

XServer::XServer(Manager manager, const std::string& screen)
    : wants_manager_(manager == Manager::openbox) {
  for (int number = 71; number < 120 && !server_; ++number) {
    if (held_by_a_server(number)) continue;
    // Tests that start at once take numbers in turn: each holds a lock of its own on its number
    // for as long as it runs.
    const std::string claim = claim_file(number);
    claim_ = open(claim.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (claim_ < 0 || flock(claim_, LOCK_EX | LOCK_NB) != 0 || held_by_a_server(number)) {
      if (claim_ >= 0) close(claim_);
      claim_ = -1;
      continue;
    }
    clear_leftovers(number);
    number_ = number;
    name_ = ":" + std::to_string(number);
    // Without -noreset the server starts afresh whenever its last client leaves, and drops the
    // connections that come meanwhile: the fixture's own probes would race the test's.
    server_ = spawn({"Xvfb", name_, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, name_,
                    nullptr);
    // Another test may take the number first: then this server ends, and the one that answers
    // is not ours.
    bool ended = false, answering = false;
    (void)eventually([&] {
      int status = 0;
      ended = waitpid(server_, &status, WNOHANG) == server_;
      answering = !ended && run({"xdpyinfo"}) == 0;
      return ended || answering;
    });
    int status = 0;
    ended = ended || waitpid(server_, &status, WNOHANG) == server_;
    if (!ended && !answering) stop_process(server_);
    if (ended || !answering) {
      server_ = 0;
      close(claim_);
      claim_ = -1;
    }
  }
  if (server_ && manager == Manager::openbox) {
    manager_ = spawn({"openbox", "--sm-disable"}, name_, nullptr);
    // The manager names itself on the root window before it has started up, and a window shown
    // then may stay unframed and hidden: it is ready once it frames and shows a window of its
    // own, which then goes. A probe it missed is shown afresh, given longer each time.
    const std::vector<std::string> probe{"xdotool", "search", "--onlyvisible", "--name",
                                         "^zor-manager-probe$"};
    auto given = std::chrono::seconds(2);
    const bool ready =
        eventually([&] {
          return run({"wmctrl", "-m"}) == 0;
        }) &&
        eventually(
            [&] {
              const int shown = spawn(
                  {"xlogo", "-title", "zor-manager-probe", "-geometry", "8x8+0+0"}, name_, nullptr);
              const bool framed =
                  eventually([&] { return run(probe) == 0; }, std::chrono::milliseconds(20), given);
              stop_process(shown);
              given *= 2;
              return framed && eventually([&] { return run(probe) != 0; });
            },
            std::chrono::milliseconds(0));
    if (!ready) {
      stop_process(manager_);
      manager_ = 0;
    }
  }
  // The claim names the display's processes, for a program started on it that waits for them.
  if (server_) {
    const std::string pids =
        std::to_string(server_) + (manager_ > 0 ? " " + std::to_string(manager_) : "") + "\n";
    if (ftruncate(claim_, 0) != 0 ||
        pwrite(claim_, pids.data(), pids.size(), 0) != static_cast<ssize_t>(pids.size()))
      std::fprintf(stderr, "the claim on display %s does not name its processes\n", name_.c_str());
  }
}

XServer::~XServer() {
  stop_process(manager_);
  stop_process(server_);
  if (claim_ >= 0) {
    clear_leftovers(number_);
    close(claim_);
  }
}

std::string XServer::shown_window(const std::string& title) const {
  std::string pattern = "^";
  for (const char c : title) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  pattern += '$';
  const std::string found = output_of({"xdotool", "search", "--onlyvisible", "--name", pattern});
  return found.substr(0, found.find('\n'));
}

std::string XServer::window_named(const std::string& title) const {
  std::string found;
  (void)eventually([&] { return !(found = shown_window(title)).empty(); });
  return found;
}

int XServer::run(const std::vector<std::string>& arguments) const {
  return wait_for(spawn(arguments, name_, nullptr));
}

std::string XServer::output_of(const std::vector<std::string>& arguments) const {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("zor-x-output-" + std::to_string(getpid()) + name_.substr(1)))
                               .string();
  wait_for(spawn(arguments, name_, file.c_str()));
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  return text;
}

int XServer::start(const std::vector<std::string>& arguments, const std::string& output,
                   const std::string& errors, const std::string& input) const {
  return spawn(arguments, name_, output.empty() ? nullptr : output.c_str(),
               errors.empty() ? nullptr : errors.c_str(), input.empty() ? nullptr : input.c_str());
}

int XServer::wait(int process) { return wait_for(process); }

void XServer::stop(int process) { stop_process(process); }

Screenshot XServer::screenshot() const {
  const auto directory = std::filesystem::temp_directory_path();
  const std::string dump = (directory / ("screen" + name_.substr(1) + ".xwd")).string();
  const std::string picture = (directory / ("screen" + name_.substr(1) + ".ppm")).string();
  wait_for(spawn({"xwd", "-root", "-silent", "-out", dump}, name_, nullptr));
  wait_for(spawn({"xwdtopnm", dump}, name_, picture.c_str()));
  Screenshot shot = read_picture(picture);
  std::filesystem::remove(dump);
  std::filesystem::remove(picture);
  return shot;
}

std::vector<int> display_processes(std::string_view display) {
  std::vector<int> found;
  int number = 0;
  if (!display.starts_with(':') ||
      std::from_chars(display.data() + 1, display.data() + display.size(), number).ec !=
          std::errc{})
    return found;
  const int claim = open(claim_file(number).c_str(), O_RDONLY | O_CLOEXEC);
  if (claim < 0) return found;
  // A claim that can be shared is held by no fixture: its processes are gone.
  if (flock(claim, LOCK_SH | LOCK_NB) == 0) {
    close(claim);
    return found;
  }
  std::array<char, 64> text{};
  const ssize_t got = read(claim, text.data(), text.size() - 1);
  close(claim);
  std::istringstream pids(std::string(text.data(), got > 0 ? static_cast<std::size_t>(got) : 0));
  for (int pid = 0; pids >> pid;)
    if (pid > 0) found.push_back(pid);
  return found;
}

DisplayNamed::DisplayNamed(const XServer& server) {
  if (const char* old = std::getenv("DISPLAY")) {
    old_ = old;
    had_ = true;
  }
  ::setenv("DISPLAY", server.name().c_str(), 1);
}

DisplayNamed::~DisplayNamed() {
  if (had_)
    ::setenv("DISPLAY", old_.c_str(), 1);
  else
    ::unsetenv("DISPLAY");
}

int Screenshot::count(Rgb colour, int left, int top, int right, int bottom) const {
  int found = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, width); ++x)
      found += at(x, y) == colour ? 1 : 0;
  }
  return found;
}

Screenshot read_picture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic;
  // Comment lines may follow the magic number, as ghostscript writes one.
  while (in >> std::ws && in.peek() == '#') {
    std::string comment;
    std::getline(in, comment);
  }
  in >> width >> height >> maximum;
  in.get();
  Screenshot shot{width, height, {}};
  if (magic != "P6" || (maximum != 255 && maximum != 65535) || width <= 0 || height <= 0) return {};
  // Samples of two bytes are big-endian; their high byte is the 8-bit value.
  const std::size_t sample = maximum == 255 ? 1 : 2;
  std::vector<char> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3 *
                          sample);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const auto value = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i * sample]); };
  for (std::size_t i = 0; i + 2 < bytes.size() / sample; i += 3)
    shot.pixels.push_back({value(i), value(i + 1), value(i + 2)});
  return shot;
}

}  // namespace zor::testing
