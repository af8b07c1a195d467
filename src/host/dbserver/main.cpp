/*
 * Starts the server on the channel and key given as two whole numbers, or prints the usage line
 * and returns 2.
 */
#include <charconv>
#include <cstdio>
#include <string_view>

#include "host/dbserver/server.h"

namespace {

bool number_of(std::string_view text, int& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must use up the whole text: "12x" is refused although 12 could be read.
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  int channel = 0;
  int key = 0;
  if (argc != 3 || !number_of(argv[1], channel) || !number_of(argv[2], key)) {
    std::fprintf(stderr, "%s\n", zor::dbserver::usage_line);
    return 2;
  }
  return zor::dbserver::serve(channel, key);
}
