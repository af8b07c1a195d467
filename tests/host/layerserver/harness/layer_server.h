// Layer servers for tests and benchmarks: datasets made in a folder, and a server process of the
// test's own or the one that the CTest fixture "layer_server" started for every test needing it.
//
//   LayerServer server(workspace.path());          // or LayerServer::shared()
//   const std::string dataset = server.make_dataset();
//   client.RVX_Connect(server.address(), dataset, test_user, test_password);
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zor::test {

inline constexpr std::string_view test_user = "tester";
inline constexpr std::string_view test_password = "Kestrel-7-quartz";

class LayerServer {
 public:
  struct Options {
    std::string version = "4.0.0";
    std::string product;
    std::vector<std::string> more;  ///< Further options, such as "--close-after", "Insert:2501".
    /// Limits of the server process, as `ulimit -v` and `ulimit -n` set them; 0 for none.
    std::uint64_t address_space = 0;
    std::uint64_t open_files = 0;
  };

  /// Starts a server on the datasets in `folder`, and waits until it listens.
  explicit LayerServer(std::filesystem::path folder, const Options& options);
  explicit LayerServer(std::filesystem::path folder) : LayerServer(std::move(folder), Options{}) {}
  LayerServer(const LayerServer&) = delete;
  LayerServer& operator=(const LayerServer&) = delete;
  /// Stops a server of the test's own.
  ~LayerServer();

  /// The server that the fixture started in the build tree's layer_server_fixture folder.
  [[nodiscard]] static LayerServer shared();

  /// "127.0.0.1:port".
  [[nodiscard]] std::string address() const;
  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
  /// The process of a server of the test's own.
  [[nodiscard]] pid_t process() const { return process_; }
  /// Makes a dataset of a new name (scale, origin, the test user) and gives its name.
  [[nodiscard]] std::string make_dataset(std::int32_t scale = 100, double origin_x = 0,
                                         double origin_y = 0) const;
  [[nodiscard]] std::filesystem::path dataset_file(std::string_view name) const;
  /// What a server of the test's own wrote to its standard output and error; call after `stop`.
  [[nodiscard]] std::string output() const;
  /// Stops a server of the test's own.
  void stop();

 private:
  LayerServer(std::filesystem::path folder, std::uint16_t port)
      : folder_(std::move(folder)), port_(port) {}

  std::filesystem::path folder_;
  std::uint16_t port_ = 0;
  pid_t process_ = -1;
};

}  // namespace zor::test
