// Takes the input as the transfer-wide modules of a transfer and imports them into a new coverage.
// The input is a run of modules, each a byte that names it, two bytes of length (little-endian) and
// that many bytes of ISO 8211; the last may end early.

#include <array>

#include "app/sdtsbridge/import/composites.h"
#include "app/sdtsbridge/import/master_dictionary.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/identification.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "sandbox.h"
#include "support/bytes.h"

namespace zor::sdts {
namespace {

constexpr std::array modules{"IDEN", "CATD", "CATS", "CATX", "DDSH", "DDDF", "DDOM", "DQHL",
                             "DQPA", "DQAA", "DQLC", "DQCG", "STAT", "IREF", "A001", "MIDE"};

void put_modules(std::string_view input) {
  ByteReader in(input, std::endian::little);
  while (in.remaining() >= 3) {
    const auto module = modules.at(in.read<std::uint8_t>() % modules.size());
    const std::size_t length = std::min<std::size_t>(in.read<std::uint16_t>(), in.remaining());
    fuzz::put_file(std::string("in/LK01") + module + ".DDF", in.bytes(length));
  }
}

void import_modules(Transfer& transfer) {
  const GlobalReaders readers{
      .import_attributes = [&](std::string_view module) -> Result<bool> {
        const ModuleImportStatus status =
            imp_module(transfer, "copy", module, RecordScan::lengths, {}, {});
        if (static_cast<int>(status) < 0) return Status::failed;
        return status == ModuleImportStatus::existed;
      },
      .makes_features = [](const ModuleEntry&) { return false; },
      .import_dlg3_header = [](const ModuleEntry&) -> Result<std::optional<std::int64_t>> {
        return std::optional<std::int64_t>();
      }};
  static_cast<void>(imp_masterdd(transfer, {"copy"}, MasterDictionary::honoured, readers));
}

}  // namespace
}  // namespace zor::sdts

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::sdts;
  zor::fuzz::run_in_sandbox([&] {
    put_modules(zor::fuzz::as_text(data, size));
    Transfer transfer;
    if (zor::CCREAT("copy") != zor::Status::ok) std::abort();
    const auto identified = open_transfer(transfer, "in/LK01");
    if (!identified || *identified == Identified::not_at_all) return;
    if (rd_stat(transfer, CatalogUse::import) != CatalogStatus::ok) return;
    if (!rd_iden(transfer, "copy", Detail::brief)) return;
    import_modules(transfer);
  });
  return 0;
}
