// Requests from a layer server's client: after a valid login, the input as the frames that
// follow, served against a fresh copy of a dataset with one layer of points and an attribute table.

#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "host/layerserver/datasets.h"
#include "host/layerserver/session.h"
#include "platform/server_client/wire.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view user = "fuzzer";
constexpr std::string_view password = "fuzz-pw";

std::string login();
std::string set_up();
void serve(const fs::path& folder, const std::string& input);

/// The dataset every input starts from, made once, in memory-backed storage where there is some.
const fs::path& template_file() {
  static const fs::path file = [] {
    const fs::path folder =
        fs::temp_directory_path() / ("layer_requests_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path made = folder / "template.dataset";
    fs::remove(made);
    if (!zor::layerserver::create_dataset(made, {.name = "d", .scale = 100}, user, password, 1)
             .empty())
      std::abort();
    fs::rename(made, folder / "d.dataset");
    serve(folder, login() + set_up());
    fs::rename(folder / "d.dataset", made);
    return made;
  }();
  return file;
}

std::string login() {
  std::string frame = zor::begin_frame(zor::ServerOperation::connect);
  zor::ByteWriter out(frame, zor::wire_order);
  out.counted("d");
  out.counted(user);
  out.counted(password);
  zor::finish_frame(frame);
  return frame;
}

/// A layer of points with a table, so that the operations after it find something.
std::string set_up() {
  std::string frames;
  std::string create = zor::begin_frame(zor::ServerOperation::create_layer);
  zor::ByteWriter layer(create, zor::wire_order);
  zor::write_layer(layer, {.number = 2, .name = "p", .entity_mask = 1});
  layer.write(std::int32_t{0});
  layer.write(std::int32_t{0});
  zor::finish_frame(create);
  std::string table = zor::begin_frame(zor::ServerOperation::create_attribute_table);
  zor::ByteWriter columns(table, zor::wire_order);
  columns.write(std::int32_t{2});
  columns.counted("CODE integer, NAME varchar2(8), BLOB long raw, SEEN date");
  zor::finish_frame(table);
  return create + table;
}

void serve(const fs::path& folder, const std::string& input) {
  zor::layerserver::ServerSettings settings;
  settings.datasets = folder;
  settings.version = {.major = 4, .minor = 0, .fix_level = 0, .description = "SQLite"};
  zor::layerserver::IdBlocks ids;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::abort();
  // The replies are drained beside the server, so that it never waits on a full socket.
  std::thread client([&] {
    static_cast<void>(::send(ends[0], input.data(), input.size(), MSG_NOSIGNAL));
    ::shutdown(ends[0], SHUT_WR);
    char sink[4096];
    while (::recv(ends[0], sink, sizeof sink, 0) > 0) {
    }
    ::close(ends[0]);
  });
  zor::layerserver::serve_connection(settings, ids, ends[1]);
  client.join();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path folder = template_file().parent_path() / "run";
  fs::create_directories(folder);
  fs::copy_file(template_file(), folder / "d.dataset", fs::copy_options::overwrite_existing);
  serve(folder, login() + std::string(zor::fuzz::as_text(data, size)));
  return 0;
}
