// vkdispatch DESCRIPTOR: the inter-application dispatcher that a serving program starts.
//
// DESCRIPTOR (hexadecimal) is the program's end of a socket pair. The program writes the name of
// the authorization file there, NUL-terminated in 256 bytes, empty for none; the dispatcher answers
// with its RPC program number in four bytes, most significant first, or 1 when it cannot serve,
// and closes it. Then it serves until the program disconnects. When it cannot serve, or was given
// no socket, it says why on the standard error it was started with and ends with 1.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "host/vkdispatch/dispatcher.h"
#include "support/bytes.h"

namespace {

constexpr std::size_t name_size = 256;
constexpr std::uint32_t failed = 1;

std::optional<int> descriptor_of(std::string_view text) {
  int descriptor = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), descriptor, 16);
  if (error != std::errc() || end != text.data() + text.size() || descriptor < 0) {
    return std::nullopt;
  }
  return descriptor;
}

std::optional<std::string> read_name(int descriptor) {
  std::array<char, name_size> name{};
  for (std::size_t got = 0; got < name.size();) {
    const auto count = ::read(descriptor, name.data() + got, name.size() - got);
    if (count <= 0) return std::nullopt;
    got += static_cast<std::size_t>(count);
  }
  if (std::memchr(name.data(), '\0', name.size()) == nullptr) return std::nullopt;
  return std::string(name.data());
}

void answer(int descriptor, std::uint32_t program) {
  std::array<char, 4> bytes{};
  zor::store(bytes.data(), program, std::endian::big);
  static_cast<void>(::write(descriptor, bytes.data(), bytes.size()));
  ::close(descriptor);
}

/// Why `descriptor` is not the end of a socket pair that a serving program handed over; nothing
/// when it is.
std::optional<std::string> not_a_socket(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0)
    return fmt::format("descriptor {:x} is not open", descriptor);
  if (!S_ISSOCK(status.st_mode)) return fmt::format("descriptor {:x} is not a socket", descriptor);
  return std::nullopt;
}

/// The dispatcher outlives the program, and keeps none of its terminal or files open but the one
/// it was given and its standard streams, which `let_go_of_streams` gives back once it serves.
void detach(int kept) {
  ::setsid();
  if (kept > STDERR_FILENO + 1) ::close_range(STDERR_FILENO + 1, kept - 1, 0);
  ::close_range(kept + 1, ~0U, 0);
}

void let_go_of_streams() {
  const int nothing = ::open("/dev/null", O_RDWR);
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    ::dup2(nothing, stream);
  if (nothing > STDERR_FILENO) ::close(nothing);
}

/// Answers that it cannot serve, after saying why where it was started; 1.
int cannot_serve(int descriptor, std::string_view why) {
  fmt::print(stderr, "vkdispatch: {}\n", why);
  answer(descriptor, failed);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const auto descriptor = argc == 2 ? descriptor_of(argv[1]) : std::nullopt;
  if (!descriptor || *descriptor <= STDERR_FILENO) {
    std::fputs(
        "Usage: vkdispatch DESCRIPTOR (started by a serving program, with its end of a "
        "socket pair in hexadecimal)\n",
        stderr);
    return 2;
  }
  if (const auto why = not_a_socket(*descriptor)) {
    fmt::print(stderr, "vkdispatch: {}\n", *why);
    return 1;
  }
  detach(*descriptor);
  const auto name = read_name(*descriptor);
  if (!name)
    return cannot_serve(*descriptor, "the serving program sent no authorization file name");
  auto peers = name->empty() ? std::optional(zor::dispatch::Peers::same_user())
                             : zor::dispatch::Peers::from_file(*name);
  if (!peers)
    return cannot_serve(*descriptor,
                        fmt::format("the authorization file {} cannot be read", *name));
  auto dispatcher = zor::dispatch::Dispatcher::listen(std::move(*peers));
  if (!dispatcher)
    return cannot_serve(*descriptor, fmt::format("cannot listen for requests: {}",
                                                 std::generic_category().message(errno)));
  answer(*descriptor, dispatcher->program());
  let_go_of_streams();
  dispatcher->run();
  return 0;
}
