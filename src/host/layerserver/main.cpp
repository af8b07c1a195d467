/*
 * Turns the command line into ServerSettings and then either makes one dataset and exits or serves
 * until listen_and_serve returns. The datasets folder is checked for both uses, while the version
 * and the faults are looked at only when serving. The exit status is 2 for arguments that cannot
 * be used and 1 when the folder, the making of a dataset or the listening fails. Messages about
 * these go to standard error.
 */
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "host/layerserver/datasets.h"
#include "host/layerserver/listener.h"
#include "host/layerserver/session.h"

namespace {

using zor::layerserver::Fault;

// Takes exactly three numbers parted by dots: "4.0.12" gives 4, 0 and 12, while "4.0" and "4.0.0b"
// are turned down. The version is written only after the whole text has passed, so a failure
// leaves it as it was.
bool parse_version(const std::string& text, zor::ServerVersion& version) {
  std::array<std::int32_t, 3> parts{};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto [next, error] = std::from_chars(at, end, parts[i]);
    // The first two numbers need a dot after them; testing for the end first keeps next from being
    // read past the text.
    if (error != std::errc{} || (i < 2 && (next == end || *next != '.'))) return false;
    at = i < 2 ? next + 1 : next;
  }
  // Whatever follows the third number makes the text invalid.
  if (at != end) return false;
  version.major = parts[0];
  version.minor = parts[1];
  version.fix_level = parts[2];
  return true;
}

constexpr const char* usage =
    "Usage: zorlayerserver --datasets FOLDER [OPTIONS]; --help lists the options\n";

/// What keeps `folder` from holding datasets; empty when nothing does.
std::string folder_fault(const std::filesystem::path& folder) {
  // With an error code given, status reports a missing folder in its result and does not throw.
  std::error_code error;
  const auto status = std::filesystem::status(folder, error);
  if (!std::filesystem::exists(status)) return "the datasets folder does not exist";
  if (!std::filesystem::is_directory(status)) return "the datasets folder is not a folder";
  // SQLite makes each dataset's journal beside it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return std::string("the datasets folder cannot be written: ") + std::strerror(errno);
  return {};
}

/// Makes a dataset whose one user's password is the first line of standard input.
int create(const std::filesystem::path& folder, const std::string& name, std::int32_t scale,
           std::pair<double, double> origin, const std::string& user) {
  const auto file = zor::layerserver::dataset_file(folder, name);
  // These tests come before the password is read, so a wrong command line fails without waiting
  // for input.
  if (!file || scale <= 0 || user.empty()) {
    std::fprintf(stderr, "zorlayerserver: the dataset needs a plain name, a scale and a user\n");
    return 2;
  }
  // Reading it from input keeps the password out of the process's argument list.
  std::string password;
  std::getline(std::cin, password);
  const std::string failure = zor::layerserver::create_dataset(
      *file, {.name = name, .origin_x = origin.first, .origin_y = origin.second, .scale = scale},
      user, password);
  if (!failure.empty()) {
    std::fprintf(stderr, "zorlayerserver: %s\n", failure.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("zorlayerserver: a layer server over SQLite dataset files", "zorlayerserver");
  zor::layerserver::ServerSettings settings;
  std::string folder;
  std::string port_file;
  std::uint16_t port = 0;
  std::string version = "4.0.0";
  std::string product = "SQLite";
  std::string close_after;
  std::string fail;
  std::string dataset;
  std::int32_t scale = 1;
  std::pair<double, double> origin{0.0, 0.0};
  std::string user;
  app.add_option("--datasets", folder, "the folder of the dataset files")->required();
  app.add_option("--port-file", port_file, "where the listening port is written");
  app.add_option("--port", port, "the port to listen at; 0 for any free one");
  app.add_option("--version", version, "the release the server reports, major.minor.fix");
  app.add_option("--product", product, "the database product the server reports");
  app.add_option("--close-after", close_after, "OP:N drops the connection at the Nth call of OP");
  app.add_option("--fail", fail, "OP:N answers -46 to the Nth call of OP");
  app.add_option("--create", dataset, "makes a dataset; its user's password is read from input");
  app.add_option("--scale", scale, "system units per world unit of a new dataset");
  app.add_option("--origin", origin, "the origin x y of a new dataset");
  app.add_option("--user", user, "the user of a new dataset");
  // The variable starts from the setting's own default, so leaving the option out changes nothing.
  // The range is already in the help text; the empty description keeps CLI11 from adding it again.
  std::int32_t time_limit = static_cast<std::int32_t>(settings.time_limit.count());
  app.add_option("--time-limit", time_limit,
                 "seconds, 1 to 86400, that a connection has to log in, and a request to arrive "
                 "once begun; 60 unless set")
      ->type_name("SECONDS")
      ->check(CLI::Range(1, 86400).description(""));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& outcome) {
    // CLI11 reports --help as an exception too, with exit code 0; app.exit prints the help and
    // returns that code.
    if (outcome.get_exit_code() == 0) return app.exit(outcome);
    std::fprintf(stderr, "zorlayerserver: %s\n%s", outcome.what(), usage);
    return 2;
  }

  settings.datasets = folder;
  settings.time_limit = std::chrono::seconds(time_limit);
  if (const std::string fault = folder_fault(settings.datasets); !fault.empty()) {
    std::fprintf(stderr, "zorlayerserver: %s: %s\n", folder.c_str(), fault.c_str());
    return 1;
  }
  // A dataset is made before the options for serving are checked, so a bad --version does not stop
  // it.
  if (!dataset.empty()) return create(settings.datasets, dataset, scale, origin, user);
  if (!parse_version(version, settings.version)) {
    std::fprintf(stderr, "zorlayerserver: --version takes major.minor.fix\n");
    return 2;
  }
  // parse_version fills in the numbers only; the product name is set apart from them.
  settings.version.description = product;
  // An option left out is an empty string and is skipped, since set would be given no operation to
  // read. Both kinds of fault may be set together.
  if ((!close_after.empty() && !settings.faults.set(Fault::close, close_after)) ||
      (!fail.empty() && !settings.faults.set(Fault::fail, fail))) {
    std::fprintf(stderr, "zorlayerserver: a fault is OPERATION:N\n");
    return 2;
  }
  // The settings must be complete by now, because the threads of all sessions share this one
  // object by reference.
  return zor::layerserver::listen_and_serve(settings, port, port_file);
}
