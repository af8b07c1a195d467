// serverloader ADDRESS DATASET COVER LAYER: loads the label points of a coverage, with the items
// CODE, NAME and RATE of its point attribute table, into a new server layer through the
// server-layer driver in the server's insert mode, and prints "features N frames M". The password
// is the first line of standard input. The benchmark's load job.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "display/layers/interface/cursors.h"
#include "display/layers/server/server_driver.h"
#include "display/startup.h"
#include "platform/server_client/socket_client.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"

namespace {

using namespace zor;
using namespace zor::layers;

int load(const std::string& address, const std::string& dataset, const std::string& cover,
         const std::string& name, const std::string& password) {
  drawing::start_display();
  // The display starts with the placeholder client; this loader talks to a real server.
  auto owned = std::make_unique<SocketClient>();
  const SocketClient& client = *owned;
  install_server_client(std::move(owned));
  LAYER_Init();
  if (ServerLayer_Connect(address, dataset, "tester", password) != 0) return 1;
  static_cast<void>(ServerLayer_DeleteLayer(dataset, name));
  if (ServerLayer_CreateLayer(dataset, name, cover, "point", 1, "", std::nullopt) != 0) return 1;
  std::string described;
  if (ServerLayer_DescribeLayer(dataset, name, described) != 0) return 1;
  const std::string number = described.substr(0, described.find(' '));
  if (server_client().RVX_CreateAttributeTable(
          std::stoi(number), "CODE integer, NAME varchar2(12), RATE double precision") != 0 ||
      LAYER_Define(name, DatasourceKind::server, number, dataset, "point") != 0)
    return 1;
  const Table table = DABOAT(cover, FeatureClass::point, "");
  const auto labels = LABOPN(cover);
  if (!table || !labels || LAYER_LoadStart(name, true) != 0 ||
      LAYER_LoadItems(name, *table, {}, {}) != 0)
    return 1;
  const std::int32_t count = LABREC(*labels);
  for (std::int32_t n = 1; n <= count; ++n) {
    std::int32_t id = 0;
    if (LAYER_LoadAttributes(name, *table, n) != 0 || LAYER_LoadPoint(name, *labels, n, id) != 0)
      return 1;
  }
  if (LAYER_LoadEnd(name) != 0) return 1;
  fmt::print("features {} frames {}\n", count, client.frames_sent());
  LAYER_End();
  ServerLayer_Disconnect();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: serverloader ADDRESS DATASET COVER LAYER\n", stderr);
    return 2;
  }
  std::string password;
  std::getline(std::cin, password);
  return load(argv[1], argv[2], argv[3], argv[4], password);
}
