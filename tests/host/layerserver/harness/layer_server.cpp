/*
 * Runs the layer server program as a child process and makes datasets for it. The constructor
 * clears the old port file, forks, and waits until the child has written its port, from which
 * `address` is built. A server taken from the fixture has no process id, so `stop` and the
 * destructor leave it running. Datasets are made by a separate run of the same program on the same
 * folder, for either kind of server.
 */
#include "host/layerserver/harness/layer_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

#include "harness/program.h"
#include "harness/waiting.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

std::uint16_t port_in(const std::filesystem::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + testing::patience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(file)) {
      const std::string text = read_file(file);
      unsigned port = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
      // The file can exist before its number is written. Empty text does not parse, so the loop
      // tries again until the deadline.
      if (error == std::errc{} && port > 0 && port < 65536) return static_cast<std::uint16_t>(port);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("the layer server did not write its port to " + file.string());
}

}  // namespace

LayerServer::LayerServer(std::filesystem::path folder, const Options& options)
    : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
  const std::filesystem::path port_file = folder_ / "port";
  // A port left by an earlier run in this folder would otherwise be taken for that of the new
  // server.
  std::filesystem::remove(port_file);
  std::vector<std::string> command{(program_directory() / "zorlayerserver").string(),
                                   "--datasets",
                                   folder_.string(),
                                   "--port-file",
                                   port_file.string(),
                                   "--version",
                                   options.version};
  if (!options.product.empty()) command.insert(command.end(), {"--product", options.product});
  command.insert(command.end(), options.more.begin(), options.more.end());
  const std::string log = (folder_ / "server.log").string();
  process_ = ::fork();
  if (process_ < 0) throw std::runtime_error("cannot start the layer server");
  if (process_ == 0) {
    // Set in the child after the fork, so the limits bind the server and not the test. A value of
    // 0 leaves the inherited limit.
    for (const auto& [resource, value] : {std::pair{RLIMIT_AS, options.address_space},
                                          std::pair{RLIMIT_NOFILE, options.open_files}}) {
      const rlimit limit{.rlim_cur = value, .rlim_max = value};
      if (value != 0 && ::setrlimit(resource, &limit) != 0) ::_exit(126);
    }
    // Both output streams go to one log, emptied at each start.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // The pointers refer to the strings in `command`, which must stay unchanged until `execv`. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& part : command)
      argv.push_back(part.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  port_ = port_in(port_file);
}

LayerServer::~LayerServer() { stop(); }

void LayerServer::stop() {
  // Covers a fixture's server and a repeated call. It also keeps -1 from reaching `kill`, which
  // would signal every process it may.
  if (process_ <= 0) return;
  ::kill(process_, SIGTERM);
  // Waiting reaps the child and ensures that it has finished writing before the log is read.
  int status = 0;
  ::waitpid(process_, &status, 0);
  process_ = -1;
}

LayerServer LayerServer::shared() {
  std::filesystem::path folder = program_directory().parent_path() / "layer_server_fixture";
  // The pid file only serves as a sign that the fixture was started; its content is not read.
  if (!std::filesystem::exists(folder / "pid"))
    throw std::runtime_error("no layer server fixture: run the tests through ctest");
  const std::uint16_t port = port_in(folder / "port");
  return LayerServer(std::move(folder), port);
}

std::string LayerServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

std::filesystem::path LayerServer::dataset_file(std::string_view name) const {
  return folder_ / (std::string(name) + ".dataset");
}

std::string LayerServer::make_dataset(std::int32_t scale, double origin_x, double origin_y) const {
  static std::atomic<int> made{0};
  // The process id separates test programs that share a folder, and the counter separates datasets
  // within one, as in set4711_0 and set4711_1.
  const std::string name =
      "set" + std::to_string(::getpid()) + "_" + std::to_string(made.fetch_add(1));
  // The password goes in through standard input, so it does not appear among the arguments.
  const Outcome run =
      run_program({"zorlayerserver", "--datasets", folder_.string(), "--create", name, "--scale",
                   std::to_string(scale), "--origin", std::to_string(origin_x),
                   std::to_string(origin_y), "--user", std::string(test_user)},
                  {.input = std::string(test_password) + "\n"});
  if (run.status != 0) throw std::runtime_error("cannot make a dataset: " + run.err);
  return name;
}

std::string LayerServer::output() const {
  const std::filesystem::path log = folder_ / "server.log";
  return std::filesystem::exists(log) ? read_file(log) : std::string{};
}

}  // namespace zor::test
