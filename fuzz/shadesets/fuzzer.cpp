// Loads the input as a shadeset into a fresh shade table, after finding its record length, and
// reads back every layer of the first symbols.

#include "display/maps/symbol_tables.h"
#include "display/symbols/shade_symbols.h"
#include "display/symbols/shadesets.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::symbols;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.shd", data, size);
    zor::drawing::maps::reset_symbol_tables();
    CSHINI();
    static_cast<void>(CSHVER("in.shd"));
    if (CSHSET("in.shd") != ShadesetStatus::read) return;
    for (int symbol = 1; symbol <= 64; ++symbol)
      for (int layer = 1; layer <= 8; ++layer) {
        ShadeLayer record;
        if (CSHGET(symbol, layer, record) != GetStatus::found) break;
        static_cast<void>(shade_words(record));
      }
  });
  return 0;
}
