#include "platform/iso8211/binary.h"

namespace zor::iso8211 {

void longs123tobytes(std::span<const std::int32_t> values, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + values.size_bytes());
  longs123tobytes(values, std::span(out).subspan(start));
}

void longs123tobytes(std::span<const std::int32_t> values, std::span<char> out) {
  char* to = out.data();
  for (const std::int32_t value : values) {
    store(to, value, std::endian::big);
    to += sizeof value;
  }
}

std::string bytes123tohex(std::string_view bytes, int group) {
  constexpr std::string_view digits = "0123456789abcdef";
  constexpr int default_group = 4;
  if (group < 0) group = default_group;

  std::string text;
  int in_group = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += digits[byte >> 4];
    text += digits[byte & 0xf];
    if (group > 0 && ++in_group == group) {
      text += ' ';
      in_group = 0;
    }
  }
  return text;
}

}  // namespace zor::iso8211
