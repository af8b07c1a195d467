// Bytes from a peer of the dispatcher: cut into records, decoded as calls and their texts.

#include "platform/rpc/wire.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = zor::fuzz::as_text(data, size);
  zor::rpc::RecordStream stream;
  // In two pieces, as a stream may arrive.
  stream.append(bytes.substr(0, bytes.size() / 2));
  while (stream.next()) {
  }
  stream.append(bytes.substr(bytes.size() / 2));
  while (const auto record = stream.next()) {
    if (const auto call = zor::rpc::decode_call(*record)) {
      static_cast<void>(zor::rpc::decode_text(call->arguments));
    }
  }
  static_cast<void>(zor::rpc::decode_call(bytes));
  return 0;
}
