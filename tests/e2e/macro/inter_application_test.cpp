#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <fstream>
#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/rpc/client.h"
#include "platform/rpc/wire.h"

namespace zor::test {
namespace {

using testing::HasSubstr;

/// The processes that `parent` has started.
std::vector<int> children_of(int parent) {
  std::ifstream in(fmt::format("/proc/{0}/task/{0}/children", parent));
  std::vector<int> children;
  for (int child = 0; in >> child;)
    children.push_back(child);
  return children;
}

/// A dispatcher on loopback whose polls hand out the given answers, one each, and then nothing; it
/// keeps the replies it is sent, and goes once it has as many as there were answers.
class ScriptedDispatcher {
 public:
  explicit ScriptedDispatcher(std::deque<std::string> answers) : answers_(std::move(answers)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    program_ = rpc::program_for_port(ntohs(address.sin_port));
    serving_ = std::thread([this] { serve(); });
  }
  ScriptedDispatcher(const ScriptedDispatcher&) = delete;
  ScriptedDispatcher& operator=(const ScriptedDispatcher&) = delete;
  ~ScriptedDispatcher() {
    if (serving_.joinable()) serving_.join();
    ::close(listener_);
  }

  [[nodiscard]] std::uint32_t program() const { return program_; }
  /// Once the program that served has ended.
  [[nodiscard]] const std::vector<std::string>& replies() const { return replies_; }

 private:
  void serve() {
    const int peer = ::accept(listener_, nullptr, nullptr);
    if (peer < 0) return;
    // A program that never comes back leaves the test, not the dispatcher, waiting.
    const timeval patience{120, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    const std::size_t wanted = answers_.size();
    int empty_polls = 0;
    bool given_up = false;
    rpc::RecordStream stream;
    std::array<char, 4096> bytes{};
    for (ssize_t got; !given_up && replies_.size() < wanted &&
                      (got = ::recv(peer, bytes.data(), bytes.size(), 0)) > 0;) {
      stream.append({bytes.data(), static_cast<std::size_t>(got)});
      while (const auto record = stream.next()) {
        const auto call = rpc::decode_call(*record);
        if (!call) continue;
        std::optional<std::string> result;
        if (call->procedure == 100) {
          // A request that is never answered is given two seconds.
          if (answers_.empty() && ++empty_polls > 8) given_up = true;
          if (given_up) break;
          result = answers_.empty() ? " " : answers_.front();
          if (!answers_.empty()) answers_.pop_front();
        } else if (call->procedure == 101) {
          replies_.push_back(rpc::decode_text(call->arguments).value_or("?"));
        }
        const std::string reply = rpc::encode_reply(call->xid, result);
        static_cast<void>(::send(peer, reply.data(), reply.size(), MSG_NOSIGNAL));
      }
    }
    ::close(peer);
  }

  std::deque<std::string> answers_;
  std::vector<std::string> replies_;
  int listener_ = -1;
  std::uint32_t program_ = 0;
  std::thread serving_;
};

class InterApplication : public testing::Test {
 protected:
  static Outcome ask(std::string_view macro) {
    write_file("ask.ksl", macro);
    return zorexec({"run", "ask"});
  }

 private:
  TempWorkspace workspace_;
};

TEST_F(InterApplication, OneProgramServesAnotherAndNeitherHangsWhenTheDispatcherDies) {
  write_file("serve.ksl", "&s .served 0\n&s st [iacopen host.txt]\n&type opened %st%\n");
  std::vector<Outcome> clients;
  const RunOptions serving{.meddle = [&](int server) {
    if (!std::filesystem::exists("host.txt")) return false;
    clients.push_back(
        ask("&s c [iacconnect host.txt st]\n&type connected %st% %c%\n"
            "&s r [iacrequest %c% 1 '&s .served %.served% + 1; &iacreturn %.served% + 4' st 20]\n"
            "&type reply %st% %r%\n"
            "&s r [iacrequest %c% 1 '&iacreturn [upcase abc]' st 20]\n&type reply %st% %r%\n"
            "&s r [iacrequest 7 1 x st]\n&type free %st%\n"
            "&do i = 1 &to 99\n&s c%i% [iacconnect host.txt st]\n&end\n"
            "&s x [iacconnect host.txt st]\n&type full %c99% %st%\n"
            "&type closed [iacdisconnect %c%] [iacdisconnect %c%] [iacdisconnect 100] "
            "[iacdisconnect -1]\n"));
    const auto dispatchers = children_of(server);
    EXPECT_EQ(dispatchers.size(), 1u);
    if (dispatchers.empty()) return true;
    // The request that ends the dispatcher is the last: no reply can come.
    clients.push_back(
        ask(fmt::format("&s c [iacconnect host.txt st]\n"
                        "&s r [iacrequest %c% 1 '&sys kill {}' st]\n&type after %st%\n",
                        dispatchers.front())));
    clients.push_back(ask("&s c [iacconnect host.txt st]\n&type again %st%\n"));
    return true;
  }};
  const Outcome server = zorexec({"run", "serve"}, serving);

  EXPECT_EQ(server.status, 0) << server;
  EXPECT_THAT(server.out, HasSubstr("opened 0\n"));
  EXPECT_THAT(server.err, HasSubstr("vksrvr CheckIacInput: RPC:"));
  ASSERT_EQ(clients.size(), 3u) << server;
  EXPECT_EQ(clients[0].out,
            "connected 0 0\nreply 0 5\nreply 0  ABC\nfree 100\nfull 99 101\nclosed 0 100 100 100\n")
      << clients[0];
  EXPECT_EQ(clients[1].out, "after 199\n") << clients[1];
  EXPECT_THAT(clients[1].err, HasSubstr("vkclient vkrequest: RPC:"));
  EXPECT_EQ(clients[2].out, "again 109\n") << clients[2];
  for (const Outcome& client : clients)
    EXPECT_LT(client.seconds, 20) << client;
  EXPECT_LT(server.seconds, 60);
}

TEST_F(InterApplication, APollAnswerIsAnIdAndATextPartedByWhiteSpace) {
  // An id ends at a tab as at a blank, blanks may come first, and the text ends at a line end.
  std::vector<std::string> replies;
  Outcome server;
  {
    ScriptedDispatcher dispatcher(
        {"r1\t&type tab; &iacreturn 1", "  r2 &iacreturn 2", "r3 \t &iacreturn 3\n&type never"});
    server =
        ask(fmt::format("&type opened [iacopen -dispatch localhost {:x}]\n", dispatcher.program()));
    replies = dispatcher.replies();
  }
  EXPECT_EQ(server.out, "opened 0\ntab\n") << server;
  EXPECT_THAT(replies, testing::ElementsAre("r1 1", "r2 2", "r3 3")) << server;
}

TEST_F(InterApplication, AProgramNumberMayCarryItsHexadecimalPrefix) {
  // Read as a number, a prefixed one goes on to the client, which refuses program 1; a prefix
  // without digits is no number.
  const Outcome outcome =
      ask("&type [iacopen -dispatch localhost 0x1] [iacopen -dispatch localhost 0X1] "
          "[iacopen -dispatch localhost 0x]\n");
  EXPECT_EQ(outcome.out, "107 107 102\n") << outcome;
}

TEST_F(InterApplication, BadArgumentsAndFilesGiveTheirStatuses) {
  write_file("bad.txt", "host zz 1\n");
  const Outcome outcome = ask(
      "&type [iacopen a b c d] [iacopen -dispatch] [iacopen -dispatch none.txt] "
      "[iacopen -dispatch host zz] [iacclose]\n"
      "&type [iacopen h.txt -auth none.txt] [iacopen h.txt -auth bad.txt] [iacopen h.txt -auth]\n"
      "&s c [iacconnect none.txt st]\n&type %st%\n&s c [iacconnect bad.txt st]\n&type %st%\n"
      "&s c [iacconnect host zz 1 st]\n&type %st%\n&s c [iacconnect host 1 zz st]\n&type %st%\n"
      "&s c [iacrequest x 1 text st]\n&type %st%\n&s c [iacrequest 1 -1 text st]\n&type %st%\n"
      "&s c [iacrequest 1 1 text st never]\n&type %st%\n");
  EXPECT_EQ(outcome.out, "5 5 100 102 100\n106 106 5\n100\n100\n102\n103\n100\n101\n104\n")
      << outcome;
  // A dispatcher that could not serve has ended, and left no host file.
  EXPECT_FALSE(std::filesystem::exists("h.txt"));
}

// Started by hand with a descriptor that is no socket of a serving program, the dispatcher says
// so where it was started and ends with 1.
TEST_F(InterApplication, ADispatcherWithoutItsSocketSaysWhy) {
  const Outcome run = run_program({"vkdispatch", "99"});
  EXPECT_EQ(run.status, 1) << run;
  EXPECT_THAT(run.err, HasSubstr("vkdispatch: descriptor 99 is not open")) << run;
}

TEST_F(InterApplication, ServerAndConnectionsLiveOnInAChildProgramAndBack) {
  std::filesystem::copy_file(source_path("examples/moss/wells.moss"), "wells.moss");
  write_file("control", "&type child [iacrequest %.c% 1 '&iacreturn 6' .st 20]\nEXPORT\nEND\n");
  // The server hands its registration to a child program of its own too, and takes it back.
  write_file("quiet", "EXPORT\nEND\n");
  write_file("serve.ksl",
             "moss import wells.moss served --class point\n&s st [iacopen host.txt]\n"
             "sdts from-table served.pat TESTAP02.DDF --control quiet\n");
  Outcome client;
  const RunOptions serving{.meddle = [&](int server) {
    if (!std::filesystem::exists("host.txt")) return false;
    // A registration that the dispatcher refuses leaves the program free to register again.
    std::string host = read_file("host.txt");
    write_file("v2.txt", host.replace(host.rfind(' '), std::string::npos, " 2\n"));
    client =
        ask("moss import wells.moss wells --class point\n"
            "&s a [iacconnect host.txt st]; &s .c [iacconnect host.txt st]\n"
            "&type gone [iacdisconnect %a%]\n"
            "sdts from-table wells.pat TESTAP01.DDF --control control\n"
            "&type parent [iacrequest %.c% 1 '&iacreturn 7' st 20] %st%\n"
            "&type joined [iacopen -dispatch v2.txt] [iacopen -dispatch host.txt] [iacopen] "
            "[iacclose] [iacclose]\n");
    for (const int dispatcher : children_of(server))
      kill(dispatcher, SIGTERM);
    return true;
  }};
  const Outcome server = zorexec({"run", "serve"}, serving);
  EXPECT_EQ(server.status, 0) << server;
  EXPECT_EQ(client.out, "gone 0\nchild 6\nparent 7 0\njoined 199 0 101 0 100\n") << client;
}

}  // namespace
}  // namespace zor::test
