#include <csignal>
#include <fstream>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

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
