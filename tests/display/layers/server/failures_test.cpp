// Server layers when the server fails: a commit that the database refuses while another
// process reads it, a connection dropped in the middle of a load, a log that cannot be filled.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/layers/interface/log_files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "server_fixture.h"

// Passed to posix_spawn so that the Python process gets the environment of the test.
extern char** environ;

namespace zor::layers::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

/// A Python process that holds a read transaction on a database file until it is let go.
class ReadLock {
 public:
  // Returns only once the child has said that it holds the lock, so the caller can count on the
  // database being read from then on.
  explicit ReadLock(const std::string& file) {
    std::array<int, 2> input{};
    std::array<int, 2> output{};
    if (pipe(input.data()) != 0 || pipe(output.data()) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // The child must not keep the parent's ends. With its own copy of the writing end of its input
    // open, it would not see the end of input, and `release` would wait for it without end.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    // BEGIN alone takes no lock in SQLite; the first row fetched does, and the open transaction
    // keeps it. With isolation_level None the module starts no transaction of its own. The last
    // read blocks until the parent closes the pipe.
    const std::string script =
        "import sqlite3, sys\nc = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
        "c.execute('BEGIN')\nrows = c.execute('SELECT number FROM layers')\nrows.fetchone()\n"
        "print('held', flush=True)\nsys.stdin.read()\n";
    std::vector<std::string> words{"/usr/bin/python3", "-c", script, file};
    // The pointers lead into the strings of `words`, which must stay unchanged until the spawn,
    // and a null pointer ends the list.
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&process_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the output's writing end closed, a child that dies early gives an
    // end of file below instead of a read that hangs.
    close(input[0]);
    close(output[1]);
    to_child_ = input[1];
    from_child_ = output[0];
    if (spawned != 0) throw std::runtime_error("spawn");
    // The whole line, which an unbuffered Python writes in two pieces; the pipe stays open until
    // the release, for a reader that met a closed pipe would end and let its lock go.
    std::string said;
    std::array<char, 8> piece{};
    while (said.find('\n') == std::string::npos) {
      const auto got = read(from_child_, piece.data(), piece.size());
      // An end of file or an error leaves the line incomplete, and the check after the loop then
      // throws.
      if (got <= 0) break;
      said.append(piece.data(), static_cast<std::size_t>(got));
    }
    if (said != "held\n") throw std::runtime_error("the reader did not start");
  }
  ReadLock(const ReadLock&) = delete;
  ReadLock& operator=(const ReadLock&) = delete;
  ~ReadLock() { release(); }

  // Closing the pipe ends the child's read, and waiting for the child makes sure that the lock is
  // gone on return. The -1 makes a second call do nothing, so the destructor may follow an
  // explicit release.
  void release() {
    if (to_child_ < 0) return;
    close(to_child_);
    to_child_ = -1;
    int status = 0;
    waitpid(process_, &status, 0);
    close(from_child_);
  }

 private:
  pid_t process_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
};

// Each test writes its points, starts a server with the fault it needs, and loads. `load_points`
// leaves the load open, so that the test itself can end it and see what that gives.
class FailingServers : public ServerLayers {
 protected:
  /// A layer "Points" of `count` points with a CODE attribute, on a server of the test's own.
  void start(const LayerServer::Options& options) {
    own_.emplace(workspace_.path() / "own", options);
    connect(*own_);
    layer_ = create_layer("Points", "point");
    add_attribute_table(layer_, "CODE integer");
  }

  static void make_points(int count) {
    std::string moss;
    // Integer division spreads the points over rows of a hundred, so no two coincide: point 2501
    // lies at (1, 25).
    for (int n = 1; n <= count; ++n)
      moss += moss_feature(n, {{static_cast<double>(n % 100), static_cast<double>(n / 100)}});
    import_coverage("points", "point", moss);
    // CODE is added to the coverage's table to match the CODE column of the layer.
    Table table = DABOAT("points", FeatureClass::point, "", TableAccess::update);
    ASSERT_EQ(DABADI(*table, {"CODE", ItemType::integer, 6, 6}), AddItemStatus::ok);
    ASSERT_EQ(table.close(), Status::ok);
  }

  /// Loads the points until a loader fails; how many were loaded and the first failure.
  std::pair<int, std::int32_t> load_points() {
    // The checks here are EXPECT because ASSERT needs a function that returns void.
    const Table table = DABOAT("points", FeatureClass::point, "");
    EXPECT_EQ(LAYER_LoadStart("Points", true), 0);
    EXPECT_EQ(LAYER_LoadItems("Points", *table, {}, {}), 0);
    const auto labels = LABOPN("points");
    int loaded = 0;
    for (std::int32_t n = 1; n <= LABREC(*labels); ++n) {
      std::int32_t id = 0;
      // The attributes go before the point they belong to. A failure there gives -1, so a status
      // of -10 comes from loading the point itself.
      const std::int32_t status = LAYER_LoadAttributes("Points", *table, n) == 0
                                      ? LAYER_LoadPoint("Points", *labels, n, id)
                                      : -1;
      if (status != 0) return {loaded, status};
      ++loaded;
    }
    return {loaded, 0};
  }

  // As a member of the derived class, the server is destroyed before the workspace that holds its
  // directory.
  std::optional<LayerServer> own_;
  std::int32_t layer_ = 0;
};

TEST_F(FailingServers, ACommitRefusedWhileTheDatasetIsReadLeavesTheLoadOpen) {
  make_points(50);
  start({});
  ASSERT_EQ(load_points(), std::make_pair(50, 0));
  {
    // The reader comes after the load, so it is the commit alone that meets the lock. It is let go
    // at the end of the block, before the second attempt.
    ReadLock reader(own_->dataset_file(dataset_).string());
    const MessageCapture messages;
    EXPECT_EQ(LAYER_LoadEnd("Points"), -2);
    EXPECT_THAT(messages.texts(),
                ElementsAre("RVX Error(-51) DATABASE LEVEL I/O ERROR OCCURRED(5)"));
  }
  // The refused commit lost nothing: the same load can be ended again, and all 50 points arrive
  // with their attributes.
  EXPECT_EQ(LAYER_LoadEnd("Points"), 0);
  EXPECT_EQ(sqlite_number(fmt::format("SELECT count(*) FROM features_{}", layer_)), 50);
  EXPECT_EQ(sqlite_number(fmt::format("SELECT count(*) FROM attributes_{}", layer_)), 50);
}

TEST_F(FailingServers, AConnectionDroppedInAStreamLoadLeavesNothing) {
  make_points(4000);
  start({.more = {"--close-after", "Insert:2501"}});
  const MessageCapture messages;
  const auto [loaded, status] = load_points();
  EXPECT_EQ(status, -10);
  // Only an upper bound is checked, whereas the test of early releases expects exactly 2500.
  EXPECT_LT(loaded, 4000);
  EXPECT_THAT(messages.texts(), Contains("RVX Error(-10) NETWORK I/O OPERATION FAILED"));
  const auto labels = LABOPN("points");
  std::int32_t id = 0;
  // Once the connection is lost, further loads give the same -10, and ending the load fails too.
  EXPECT_EQ(LAYER_LoadPoint("Points", *labels, 1, id), -10);
  EXPECT_EQ(LAYER_LoadEnd("Points"), -2);
  // The client lets go and the server stops before the database is read, so the counts show its
  // final state.
  ServerLayer_Disconnect();
  own_->stop();
  EXPECT_EQ(sqlite_number(fmt::format("SELECT count(*) FROM features_{}", layer_)), 0);
  EXPECT_EQ(sqlite_number(fmt::format("SELECT count(*) FROM attributes_{}", layer_)), 0);
}

TEST_F(FailingServers, EarlyReleasesKeepWhatWasInsertedBeforeTheDrop) {
  make_points(4000);
  start({.version = "3.0.0", .more = {"--close-after", "Insert:2501"}});
  const auto [loaded, status] = load_points();
  EXPECT_EQ(status, -10);
  // The drop comes at insert 2501, so the 2500 points before it were loaded in full.
  EXPECT_EQ(loaded, 2500);
  const auto labels = LABOPN("points");
  std::int32_t id = 0;
  EXPECT_EQ(LAYER_LoadPoint("Points", *labels, 1, id), -10);
  ServerLayer_Disconnect();
  own_->stop();
  EXPECT_EQ(sqlite_number(fmt::format("SELECT count(*) FROM features_{}", layer_)), 2500);
  // The join counts only features that have an attribute row with the same id, so 2500 here means
  // that no kept point lacks its attributes.
  EXPECT_EQ(sqlite_number(fmt::format("SELECT count(*) FROM features_{0} f JOIN attributes_{0} "
                                      "a ON a.id = f.id",
                                      layer_)),
            2500);
}

TEST_F(FailingServers, ALogThatCannotBeFilledIsRemoved) {
  make_points(20);
  start({.more = {"--fail", "LogAdd:4"}});
  ASSERT_EQ(load_points(), std::make_pair(20, 0));
  ASSERT_EQ(LAYER_LoadEnd("Points"), 0);
  // The 20 points lie at x 1 to 20 and y 0, so the box takes in all of them and there are ids to
  // put in the log.
  const std::vector<Point> corners{{-1, -1}, {100, 100}};
  ASSERT_EQ(LAYER_SetFilter("Points", SpatialRelation::envelope, 0,
                            LAYER_ShapeCreate(ShapeKind::box, corners), true),
            0);
  const MessageCapture messages;
  EXPECT_EQ(LAYER_LogCreate("Points", "ids"), -33);
  EXPECT_THAT(messages.texts(), ElementsAre("RVX Error(-46) I/O ERROR USING LOGFILE"));
  // The log had been started when adding to it failed; no row may stay behind for it.
  EXPECT_EQ(sqlite_number("SELECT count(*) FROM logs"), 0);
}

}  // namespace
}  // namespace zor::layers::test
