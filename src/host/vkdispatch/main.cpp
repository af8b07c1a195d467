// vkdispatch DESCRIPTOR: the inter-application dispatcher that a serving program starts.
//
// DESCRIPTOR (hexadecimal) is the program's end of a socket pair. The program writes the name of
// the authorization file there, NUL-terminated in 256 bytes, empty for none; the dispatcher answers
// with its RPC program number in four bytes, most significant first, or 1 when it cannot serve,
// and closes it. Then it serves until the program disconnects.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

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

/// The dispatcher outlives the program, and keeps none of its terminal, streams or files open but
/// the one it was given.
void detach(int kept) {
  ::setsid();
  if (kept > STDERR_FILENO + 1) ::close_range(STDERR_FILENO + 1, kept - 1, 0);
  ::close_range(kept + 1, ~0U, 0);
  const int nothing = ::open("/dev/null", O_RDWR);
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    ::dup2(nothing, stream);
  if (nothing > STDERR_FILENO) ::close(nothing);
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
  detach(*descriptor);
  const auto name = read_name(*descriptor);
  auto peers = !name           ? std::nullopt
               : name->empty() ? std::optional(zor::dispatch::Peers::same_user())
                               : zor::dispatch::Peers::from_file(*name);
  auto dispatcher = peers ? zor::dispatch::Dispatcher::listen(std::move(*peers)) : std::nullopt;
  answer(*descriptor, dispatcher ? dispatcher->program() : failed);
  if (!dispatcher) return 1;
  dispatcher->run();
  return 0;
}
