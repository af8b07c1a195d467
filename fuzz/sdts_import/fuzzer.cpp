// Takes the input as the modules of a transfer and imports it as a coverage with a point coverage.
// The input is a run of modules, each a byte that names it, two bytes of length (little-endian) and
// that many bytes of ISO 8211; the last may end early.

#include <array>

#include "app/sdtsbridge/import/import.h"
#include "sandbox.h"
#include "support/bytes.h"

namespace zor::sdts {
namespace {

constexpr std::array modules{"IDEN", "CATD", "CATS", "CATX", "DDSH", "DDDF", "DDOM",
                             "DQHL", "DQPA", "DQAA", "DQLC", "DQCG", "STAT", "IREF",
                             "XREF", "SPDM", "LE01", "NO01", "NA01", "NE01", "PC01",
                             "AIDF", "APID", "APPC", "AXRF", "A001", "MIDE"};

void put_modules(std::string_view input) {
  ByteReader in(input, std::endian::little);
  while (in.remaining() >= 3) {
    const auto* const module = modules.at(in.read<std::uint8_t>() % modules.size());
    const std::size_t length = std::min<std::size_t>(in.read<std::uint16_t>(), in.remaining());
    fuzz::put_file(std::string("in/LK01") + module + ".DDF", in.bytes(length));
  }
}

}  // namespace
}  // namespace zor::sdts

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::sdts;
  zor::fuzz::run_in_sandbox([&] {
    put_modules(zor::fuzz::as_text(data, size));
    static_cast<void>(sdts_import({.transfer = "in/LK01", .cover = "copy", .point_cover = "dots"}));
  });
  return 0;
}
