/*
 * Keeps one database client for the whole program, a placeholder until another is installed, which
 * destroys the old one and invalidates references to it.
 */
#include "platform/server_client/client.h"

#include <memory>
#include <utility>

#include "platform/server_client/placeholder.h"

namespace zor {
namespace {

std::unique_ptr<ServerClient>& installed() {
  static std::unique_ptr<ServerClient> client = make_server_placeholder();
  return client;
}

}  // namespace

ServerClient& server_client() { return *installed(); }

void install_server_client(std::unique_ptr<ServerClient> client) {
  installed() = std::move(client);
}

}  // namespace zor
