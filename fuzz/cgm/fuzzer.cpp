// Plays arbitrary bytes as a CGM metafile onto a workstation that takes every call, in every
// encoding the bytes are detected as, and lists their pictures.

#include "cgm/control.h"
#include "cgm/core/input.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::cgm;
  zor::fuzz::run_in_sandbox([&] {
    zor::fuzz::put_file("in.cgm", data, size);
    auto created = cgmtrn(CreateArguments{stderr});
    if (!created.context) return;
    auto& context = *created.context;
    WorkstationTable table;
    table.polyline = [](Handle, const LineRecord&, std::span<const Point>) { return Status::ok; };
    table.names = [](Handle, int, std::string_view) { return Status::ok; };
    int block = 0;
    static_cast<void>(cgmtrn(context, WorkstationArguments{"4.18", table, &block, {1}}));
    const auto detected = cgm_detect_encoding(context, "in.cgm", nullptr);
    if (detected.status == Status::ok) {
      static_cast<void>(
          cgmtrn(context, OpenArguments{detected.stream, static_cast<int>(detected.encoding), 80}));
      static_cast<void>(cgmtrn(context, PlayArguments{{0}}));
      static_cast<void>(cgmtrn(context, DirectoryArguments{true, 5000}));
      static_cast<void>(cgmtrn(context, PlayArguments{{2, 1}}));
      static_cast<void>(cgmtrn(context, ReleaseFontNames{}));
      std::fclose(detected.stream);
    }
    cgmtrn_release(std::move(created.context));
  });
  return 0;
}
