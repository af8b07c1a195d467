// Any bytes as a digitizer menu file, read and then picked across with a scripted digitizer;
// every line built must stay within its limit.

#include <array>
#include <cstdlib>
#include <optional>

#include "ksl/host/callbacks.h"
#include "ksl/host/start_up.h"
#include "ksl/menus/device_menus.h"
#include "platform/vkbase/terminal.h"
#include "sandbox.h"

namespace zor::fuzz {
namespace {

/// Points across the grid and beyond it, then none.
class SweepingDigitizer final : public ksl::DigitizerInterface {
 public:
  SweepingDigitizer() { ksl::install_digitizer(this); }
  SweepingDigitizer(const SweepingDigitizer&) = delete;
  SweepingDigitizer& operator=(const SweepingDigitizer&) = delete;
  ~SweepingDigitizer() override { ksl::install_digitizer(nullptr); }

  [[nodiscard]] int device_type() const override { return 1; }
  [[nodiscard]] std::optional<ksl::DigitizedPoint> read_point() override {
    if (next_ >= 64) return std::nullopt;
    const int n = next_++;
    return ksl::DigitizedPoint{(n % 8) * 6.0 - 2.0, (n / 8) * 3.0 - 1.0, 1};
  }
  void flush(ksl::DigitizerFlush) override {}

 private:
  int next_ = 0;
};

constexpr std::size_t line_limit = 40;

void pick(std::string_view text) {
  put_file("d.menu", text);
  AENTER(ksl::start_up_steps);
  KSLINI();
  const SweepingDigitizer digitizer;
  const ScriptedTerminal typed{"abc\n"};
  if (ksl::MENURD("d.menu", ksl::MenuDevice::digitizer) == ksl::MenuFileStatus::ok) {
    ksl::MENUIN({0, 0, 40, 20});
    for (int line = 0; line < 8; ++line) {
      if (ksl::MENUGT(line_limit).size() > line_limit) std::abort();
    }
  }
}

}  // namespace
}  // namespace zor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zor::fuzz::run_in_sandbox([&] { zor::fuzz::pick(zor::fuzz::as_text(data, size)); });
  return 0;
}
