// Peers that break the protocol: a test peer whose replies are cut short, too long or hold
// counts and lengths that do not fit their frame, and requests of that kind sent to the server.
// Each ends the conversation with a failure; nothing is read past a frame. Peers that announce
// more than they send, or send nothing, hold no more of the server than what they sent, and only
// for the time limit.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "harness/memory_limit.h"
#include "harness/waiting.h"
#include "harness/workspace.h"
#include "host/layerserver/harness/layer_server.h"
#include "platform/server_client/socket_client.h"
#include "platform/server_client/wire.h"

namespace zor {
namespace {

std::string reply_frame(std::int32_t code, std::string_view payload) {
  std::string frame = begin_frame(code);
  frame += payload;
  finish_frame(frame);
  return frame;
}

std::string dataset_reply() {
  std::string payload;
  ByteWriter out(payload, wire_order);
  write_dataset(out, {.name = "parcels", .origin_x = 0, .origin_y = 0, .scale = 100});
  return reply_frame(0, payload);
}

bool read_frame(int socket) {
  std::array<char, 4> length{};
  if (::recv(socket, length.data(), 4, MSG_WAITALL) != 4) return false;
  std::string body(load<std::uint32_t>(length.data(), wire_order), '\0');
  return body.empty() ||
         ::recv(socket, body.data(), body.size(), MSG_WAITALL) == static_cast<ssize_t>(body.size());
}

/// Answers one connection: the login, then each later request with the next of `replies`
/// as raw bytes; closes after the last.
class TestPeer {
 public:
  explicit TestPeer(std::vector<std::string> replies) : replies_(std::move(replies)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("no test peer");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  TestPeer(const TestPeer&) = delete;
  TestPeer& operator=(const TestPeer&) = delete;
  ~TestPeer() {
    thread_.join();
    ::close(listener_);
  }

  [[nodiscard]] std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  void serve() {
    const int socket = ::accept(listener_, nullptr, nullptr);
    if (socket < 0) return;
    std::vector<std::string> script{dataset_reply()};
    script.insert(script.end(), replies_.begin(), replies_.end());
    for (const std::string& reply : script) {
      if (!read_frame(socket)) break;
      ::send(socket, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
    ::close(socket);
  }

  std::vector<std::string> replies_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

std::string feature_payload(std::int32_t count, std::size_t points_sent) {
  std::string payload;
  ByteWriter out(payload, wire_order);
  ServerFeature feature;
  feature.points.resize(points_sent);
  write_feature(out, feature);
  store(payload.data() + 32, count, wire_order);
  return payload;
}

std::string count_payload(std::int32_t count, std::size_t bytes) {
  std::string payload;
  ByteWriter(payload, wire_order).write(count);
  payload.append(bytes, '\0');
  return payload;
}

using Call = std::function<std::int32_t(SocketClient&)>;

struct Damage {
  std::string what;
  std::vector<std::string> replies;
  Call call;
};

std::vector<Damage> damages() {
  const Call version = [](SocketClient& c) {
    ServerVersion v;
    return c.RVX_GetVersion(v);
  };
  const Call feature = [](SocketClient& c) {
    ServerFeature f;
    return c.RVX_GetFeature(2, 1, f);
  };
  std::string cut = reply_frame(0, std::string(96, 'v'));
  cut.resize(20);
  std::string huge(4, '\0');
  store(huge.data(), max_frame + 1, wire_order);
  std::string unnamed = count_payload(1, 0);
  unnamed.append(4, '\0').append(64, 'n').append(64, '\0');
  std::string named(4, '\0');
  named.append(64, 'n').append(64, '\0');
  std::string blob = feature_payload(0, 0);
  ByteWriter values(blob, wire_order);
  values.write(std::int32_t{1});
  values.write(std::int16_t{0});
  values.write(std::uint32_t{1000});
  blob += "ten bytes.";
  return {
      {"a frame cut short", {cut}, version},
      {"a frame over the limit", {huge}, version},
      {"a frame too short for its code", {std::string("\2\0\0\0\0\0", 6)}, version},
      {"2^31 points",
       {reply_frame(0, feature_payload(std::numeric_limits<std::int32_t>::min(), 2))},
       feature},
      {"2^31 - 1 points",
       {reply_frame(0, feature_payload(std::numeric_limits<std::int32_t>::max(), 2))},
       feature},
      {"a layer record without its NUL",
       {reply_frame(0, named)},
       [](SocketClient& c) {
         ServerLayerInfo layer;
         return c.RVX_LayerInfoByNumber(2, layer);
       }},
      {"a layer list of a record without NUL",
       {reply_frame(0, unnamed)},
       [](SocketClient& c) {
         std::vector<ServerLayerInfo> layers;
         return c.RVX_ListLayers(layers);
       }},
      {"-1 columns",
       {reply_frame(0, count_payload(-1, 16))},
       [](SocketClient& c) {
         ServerColumnList list;
         return c.RVX_DescribeColumns(2, list);
       }},
      {"10^9 columns",
       {reply_frame(0, count_payload(1000000000, 16))},
       [](SocketClient& c) {
         ServerColumnList list;
         return c.RVX_DescribeColumns(2, list);
       }},
      {"a blob longer than its frame",
       {reply_frame(0, ""), reply_frame(0, blob)},
       [](SocketClient& c) {
         static ServerColumnList list;
         list.columns = {ServerColumn{.type = ServerColumnType::binary, .name = "B"}};
         if (c.RVX_SetAttributeMask(2, &list, AttributeMask::read) != 0) return 99;
         ServerFeature f;
         return c.RVX_GetFeature(2, 1, f);
       }},
      {"a search batch of more items than it holds",
       {reply_frame(0, count_payload(2, 0) + std::string(4, '\0') + feature_payload(0, 0) +
                           std::string(4, '\0'))},
       [](SocketClient& c) {
         ServerFeature f;
         const std::int32_t first = c.RVX_SearchFirst(2, 0, f, "");
         return first != 0 ? 99 : c.RVX_SearchNext(f);
       }},
  };
}

TEST(DamagedPeer, EveryBrokenReplyFailsTheCallAndClosesTheConnection) {
  for (const Damage& damage : damages()) {
    TestPeer peer(damage.replies);
    SocketClient client;
    ASSERT_EQ(client.RVX_Connect(peer.address(), "parcels", "tester", "pw"), 0) << damage.what;
    EXPECT_EQ(damage.call(client), server_code::network_failed) << damage.what;
    ServerVersion version;
    EXPECT_EQ(client.RVX_GetVersion(version), server_code::out_of_context) << damage.what;
  }
}

/// A raw connection to a server, for requests the client would never send.
class RawConnection {
 public:
  explicit RawConnection(std::uint16_t port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("no connection");
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  ~RawConnection() { ::close(socket_); }

  /// Whether the server closes the connection within `wait`, with nothing sent to it meanwhile.
  [[nodiscard]] bool closed_within(std::chrono::seconds wait) const {
    pollfd ready{.fd = socket_, .events = POLLIN, .revents = 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count() * 1000)) != 1) return false;
    char byte = 0;
    const ssize_t got = ::recv(socket_, &byte, 1, MSG_DONTWAIT);
    // A server that closes with bytes of ours unread resets the connection.
    return got == 0 || (got < 0 && errno == ECONNRESET);
  }

  void send(std::string_view bytes) const {
    static_cast<void>(::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
  }
  /// The code of the next reply, or nothing when the server closed the connection.
  [[nodiscard]] std::optional<std::int32_t> reply() const {
    std::array<char, 4> length{};
    if (::recv(socket_, length.data(), 4, MSG_WAITALL) != 4) return std::nullopt;
    std::string body(load<std::uint32_t>(length.data(), wire_order), '\0');
    if (::recv(socket_, body.data(), body.size(), MSG_WAITALL) != static_cast<ssize_t>(body.size()))
      return std::nullopt;
    return load<std::int32_t>(body.data(), wire_order);
  }

 private:
  int socket_;
};

std::string login(std::string_view dataset) {
  std::string frame = begin_frame(ServerOperation::connect);
  ByteWriter out(frame, wire_order);
  out.counted(dataset);
  out.counted(test::test_user);
  out.counted(test::test_password);
  finish_frame(frame);
  return frame;
}

std::uint16_t port_of(const std::string& address) {
  return static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
}

TEST(DamagedPeer, TheServerClosesOnFramesThatDoNotHoldWhatTheySay) {
  const test::LayerServer server = test::LayerServer::shared();
  const std::string dataset = server.make_dataset();
  const std::uint16_t port = port_of(server.address());

  std::string over(4, '\0');
  store(over.data(), max_frame + 1, wire_order);
  std::string unknown = begin_frame(999);
  finish_frame(unknown);
  std::string long_name = begin_frame(ServerOperation::layer_by_name);
  ByteWriter(long_name, wire_order).write(std::uint32_t{5000});
  finish_frame(long_name);
  std::string many_points = begin_frame(ServerOperation::insert);
  ByteWriter feature(many_points, wire_order);
  write_feature(feature, ServerFeature{.layer = 2, .entity_type = EntityType::point});
  store(many_points.data() + 8 + 32, std::numeric_limits<std::int32_t>::max(), wire_order);
  finish_frame(many_points);
  std::string many_filters = begin_frame(ServerOperation::search_first);
  ByteWriter search(many_filters, wire_order);
  for (const std::int32_t word : {2, 0, 0, 0, 0, 1000000})
    search.write(word);
  finish_frame(many_filters);

  for (const std::string& request : {over, unknown, long_name, many_points, many_filters}) {
    const RawConnection connection(port);
    connection.send(login(dataset));
    ASSERT_EQ(connection.reply(), 0);
    connection.send(request);
    EXPECT_EQ(connection.reply(), std::nullopt);
  }
  // A later client is served as ever.
  SocketClient client;
  EXPECT_EQ(client.RVX_Connect(server.address(), dataset, test::test_user, test::test_password), 0);
}

TEST(DamagedPeer, AStreamInsertOutsideItsBlockOfIdsEndsTheConnection) {
  const test::LayerServer server = test::LayerServer::shared();
  const std::string dataset = server.make_dataset();
  const RawConnection connection(port_of(server.address()));
  connection.send(login(dataset));
  ASSERT_EQ(connection.reply(), 0);
  std::string create = begin_frame(ServerOperation::create_layer);
  ByteWriter layer(create, wire_order);
  write_layer(layer, {.number = 2, .name = "points", .entity_mask = 1});
  layer.write(std::int32_t{0});
  layer.write(std::int32_t{0});
  finish_frame(create);
  connection.send(create);
  ASSERT_EQ(connection.reply(), 0);
  std::string start = begin_frame(ServerOperation::stream_load_start);
  ByteWriter load(start, wire_order);
  for (const std::int32_t word : {2, 1, 1000})
    load.write(word);
  finish_frame(start);
  connection.send(start);
  ASSERT_EQ(connection.reply(), 0);

  std::string insert = begin_frame(ServerOperation::stream_insert);
  ByteWriter out(insert, wire_order);
  out.write(std::int32_t{2});
  out.write(std::int32_t{1});
  out.write(std::int32_t{999999});
  write_feature(out, {.layer = 2, .entity_type = EntityType::point, .points = {{1, 1}}});
  out.write(std::int32_t{0});
  finish_frame(insert);
  connection.send(insert);
  EXPECT_EQ(connection.reply(), std::nullopt);
}

/// A length word that announces `size` bytes to follow.
std::string length_word(std::uint32_t size) {
  std::string word(4, '\0');
  store(word.data(), size, wire_order);
  return word;
}

/// Of /proc/PID/status, in bytes: "VmRSS" or "VmHWM".
std::int64_t memory_of(pid_t process, std::string_view field) {
  const std::string status = test::read_file(fmt::format("/proc/{}/status", process));
  const std::size_t at = status.find(std::string(field) + ":");
  if (at == std::string::npos) throw std::runtime_error("no " + std::string(field));
  return std::stoll(status.substr(at + field.size() + 1)) * 1024;
}

TEST(DamagedPeer, PeersThatAnnounceLongFramesAndSendNothingHoldLittleOfTheServer) {
  // Under the address sanitizer every thread carries the sanitizer's own stacks and caches, which
  // are no part of what the server holds for a connection; the plain build measures that.
  if (test::address_sanitized())
    GTEST_SKIP() << "resident memory is the sanitizer's under its build";
  const test::TempWorkspace workspace;
  test::LayerServer server(workspace.path() / "sets");
  const std::string dataset = server.make_dataset();
  const std::uint16_t port = port_of(server.address());
  {
    // One served client first, so that the idle figure holds SQLite and a served thread.
    const RawConnection warm(port);
    warm.send(login(dataset));
    ASSERT_EQ(warm.reply(), 0);
  }
  const std::int64_t idle = memory_of(server.process(), "VmRSS");

  // Before the login a frame may be no longer than a login; after it, one that announces the
  // limit holds what came of it.
  constexpr int silent = 200;
  constexpr int logged_in = 10;
  std::vector<std::unique_ptr<RawConnection>> peers;
  for (int i = 0; i < silent; ++i) {
    peers.push_back(std::make_unique<RawConnection>(port));
    peers.back()->send(length_word(i % 2 == 0 ? 1U << 20U : 4000));
  }
  for (int i = 0; i < logged_in; ++i) {
    peers.push_back(std::make_unique<RawConnection>(port));
    peers.back()->send(login(dataset));
    ASSERT_EQ(peers.back()->reply(), 0);
    peers.back()->send(length_word(max_frame) + "half");
  }
  // The server has read every length word once a later client is answered.
  SocketClient client;
  ASSERT_EQ(client.RVX_Connect(server.address(), dataset, test::test_user, test::test_password), 0);
  EXPECT_TRUE(peers.front()->closed_within(testing::patience));

  // What a connection may hold: a thread's stack as far as serving reaches into it and the frame
  // so far, at most one step of reading ahead; a logged-in one its SQLite connection besides.
  constexpr std::int64_t per_connection = (128 << 10) + (64 << 10);
  constexpr std::int64_t per_login = 2 << 20;
  const std::int64_t bound = idle + silent * per_connection + logged_in * per_login;
  EXPECT_LT(memory_of(server.process(), "VmHWM"), bound) << "idle " << idle;
  EXPECT_LT(memory_of(server.process(), "VmRSS"), bound) << "idle " << idle;
}

/// Whether `holds` comes true within the tests' patience.
bool comes_true(const std::function<bool()>& holds) {
  return testing::eventually(holds, std::chrono::milliseconds(50));
}

enum class Peers { idle, logged_in };

/// Floods a server that runs under a limit with `count` peers that send nothing more: a client
/// logged in before reads throughout, and stores too among idle peers, of which the last is
/// refused at once; the server lives on, and once the peers go a new client is served and the
/// client stores again.
void expect_flood_outlived(const test::LayerServer& server, int count, Peers kind) {
  const std::string dataset = server.make_dataset();
  SocketClient client;
  ASSERT_EQ(client.RVX_Connect(server.address(), dataset, test::test_user, test::test_password), 0);
  ASSERT_EQ(client.RVX_CreateLayer({.number = 2, .name = "points", .entity_mask = 1}, 0, 0), 0);
  ServerFeature first{.layer = 2, .entity_type = EntityType::point, .points = {{1, 1}}};
  ASSERT_EQ(client.RVX_Insert(first), 0);
  // What went wrong in reading a point back, or in storing one first; empty when nothing did.
  const auto read_back = [&](ServerFeature& point) -> std::string {
    ServerFeature read;
    if (const std::int32_t code = client.RVX_GetFeature(2, point.id, read); code != 0)
      return fmt::format("read: {}", code);
    return read.points == point.points ? "" : "read: other points";
  };
  const auto store_and_read = [&](std::int32_t at) -> std::string {
    ServerFeature point{.layer = 2, .entity_type = EntityType::point, .points = {{at, at}}};
    if (const std::int32_t code = client.RVX_Insert(point); code != 0)
      return fmt::format("insert: {}", code);
    return read_back(point);
  };

  std::vector<std::unique_ptr<RawConnection>> peers;
  for (int i = 0; i < count; ++i) {
    peers.push_back(std::make_unique<RawConnection>(port_of(server.address())));
    if (kind == Peers::logged_in) peers.back()->send(login(dataset));
    if (i % 10 == 0) {
      EXPECT_EQ(kind == Peers::idle ? store_and_read(i + 2) : read_back(first), "")
          << "with " << i << " peers\n"
          << server.output();
    }
  }
  if (kind == Peers::idle) {
    ASSERT_TRUE(comes_true([&] {
      return server.output().find("zorlayerserver: a connection is refused: ") != std::string::npos;
    })) << server.output();
    EXPECT_TRUE(peers.back()->closed_within(testing::patience));
  }
  EXPECT_EQ(read_back(first), "") << server.output();
  EXPECT_EQ(::kill(server.process(), 0), 0);
  peers.clear();
  // The sessions of the peers end a moment after them.
  EXPECT_TRUE(comes_true([&] {
    SocketClient later;
    return later.RVX_Connect(server.address(), dataset, test::test_user, test::test_password) == 0;
  }));
  EXPECT_EQ(store_and_read(count + 2), "") << server.output();
}

TEST(DamagedPeer, ConnectionsBeyondTheThreadsTheServerCanStartAreRefused) {
  // The sanitizer's shadow memory takes more address space than the limit leaves.
  if (test::address_sanitized()) GTEST_SKIP() << "no address-space limit under the sanitizer";
  const test::TempWorkspace workspace;
  test::LayerServer server(workspace.path() / "sets", {.address_space = 2ULL << 30});
  expect_flood_outlived(server, 250, Peers::idle);
}

TEST(DamagedPeer, ConnectionsBeyondTheServersDescriptorsAreRefused) {
  const test::TempWorkspace workspace;
  test::LayerServer server(workspace.path() / "sets", {.open_files = 64});
  // Idle peers meet the descriptors the server keeps for its sessions; peers that log in hold a
  // dataset each besides, and may take every descriptor, so that stores fail and connections
  // wait until they go.
  expect_flood_outlived(server, 80, Peers::idle);
  expect_flood_outlived(server, 80, Peers::logged_in);
}

TEST(DamagedPeer, AHalfSentFrameAndASilentLoginAreClosedButAnIdleClientIsKept) {
  const test::TempWorkspace workspace;
  test::LayerServer server(workspace.path() / "sets", {.more = {"--time-limit", "1"}});
  const std::string dataset = server.make_dataset();
  const std::uint16_t port = port_of(server.address());

  std::string version = begin_frame(ServerOperation::get_version);
  finish_frame(version);
  const RawConnection silent(port);
  const RawConnection half_login(port);
  half_login.send(login(dataset).substr(0, 10));
  const RawConnection half_request(port);
  half_request.send(login(dataset));
  ASSERT_EQ(half_request.reply(), 0);
  half_request.send(version.substr(0, 6));
  const RawConnection idle(port);
  idle.send(login(dataset));
  ASSERT_EQ(idle.reply(), 0);

  EXPECT_TRUE(silent.closed_within(testing::patience));
  EXPECT_TRUE(half_login.closed_within(testing::patience));
  EXPECT_TRUE(half_request.closed_within(testing::patience));
  // The idle client has waited past the limit twice over by now, and is served.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  idle.send(version);
  EXPECT_EQ(idle.reply(), 0);
}

}  // namespace
}  // namespace zor
