// Bytes from a layer server's peer: unpacked as each record and column value of the protocol.

#include "platform/server_client/wire.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = zor::fuzz::as_text(data, size);
  {
    zor::ByteReader in(bytes, zor::wire_order);
    zor::ServerDatasetInfo dataset;
    zor::ServerVersion version;
    zor::ServerLayerInfo layer;
    static_cast<void>(zor::read_dataset(in, dataset));
    in.seek(0);
    static_cast<void>(zor::read_version(in, version));
    in = zor::ByteReader(bytes, zor::wire_order);
    static_cast<void>(zor::read_layer(in, layer));
  }
  zor::ByteReader in(bytes, zor::wire_order);
  zor::ServerFeature feature;
  static_cast<void>(zor::read_feature(in, feature));
  // What follows a feature: columns of every type, as a read mask takes them.
  for (std::int16_t type = 0; type <= 8 && in.ok(); ++type) {
    zor::ServerColumn column;
    column.type = static_cast<zor::ServerColumnType>(type);
    static_cast<void>(zor::read_column_value(in, column));
    static_cast<void>(zor::read_column_head(in, column));
  }
  return 0;
}
