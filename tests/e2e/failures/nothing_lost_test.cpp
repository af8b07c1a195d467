// Every verb that writes, run into a full disk, against a target that is there already, on broken
// input and under a signal. Each time it must say what failed, exit with status 1, leave what was
// there as it was and nothing of its own, and then succeed once the cause is gone.

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "e2e/slf/sample_files.h"
#include "harness/memory_limit.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "vpf_files/vpf_files.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::IsEmpty;

// What is in a directory.

/// Every entry below a directory: a file with the bytes that a reader finds, a directory with
/// nothing.
using State = std::map<std::string, std::optional<std::string>>;

constexpr std::string_view dangling_link = "(a link to nothing)";

/// Puts the tables of the table directory `directory` under their names: "dabl/ROADS.AAT" for an
/// entry, and "dabl/ROADS.AAT.dat" and ".nit" for its files. Which numbers the files happen to
/// have, and what deleted entries once held, does not matter to anyone.
void name_tables(State& state, const std::string& directory) {
  constexpr std::size_t entry_size = 380;
  constexpr std::size_t name_size = 32;
  constexpr std::size_t number_size = 8;
  constexpr std::size_t deleted_flag = 63;
  const std::string list = state[directory + "/zor.dir"].value_or("");
  State named;
  for (std::size_t at = 0; at + entry_size <= list.size(); at += entry_size) {
    const std::string_view entry = std::string_view(list).substr(at, entry_size);
    if (entry[deleted_flag] == 1) continue;
    const std::string_view padded = entry.substr(0, name_size);
    const std::string name =
        directory + "/" + std::string(padded.substr(0, padded.find_last_not_of(' ') + 1));
    std::string file = std::string(entry.substr(name_size, number_size - 1));
    std::ranges::transform(file, file.begin(), [](unsigned char c) { return std::tolower(c); });
    named[name] = std::string(entry.substr(name_size + number_size));
    for (const std::string ending : {".dat", ".nit"}) {
      named[name + ending] = state[directory + "/" + file + ending];
    }
  }
  std::erase_if(state, [&](const auto& entry) { return entry.first.starts_with(directory + "/"); });
  state.merge(named);
}

/// The files as they are.
State files_of(const fs::path& root) {
  State state;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root);
    if (entry.is_directory()) {
      state[name] = std::nullopt;
    } else {
      state[name] = entry.exists() ? read_file(entry.path()) : std::string(dangling_link);
    }
  }
  return state;
}

/// The files as a user of the tables sees them.
State state_of(const fs::path& root) {
  State state = files_of(root);
  if (state.contains("dabl/zor.dir")) name_tables(state, "dabl");
  return state;
}

/// Makes `root` hold `state` again.
void restore(const fs::path& root, const State& state) {
  for (const auto& entry : fs::directory_iterator(root))
    fs::remove_all(entry.path());
  for (const auto& [name, bytes] : state) {
    if (bytes) {
      write_file(root / name, *bytes);
    } else {
      fs::create_directories(root / name);
    }
  }
}

/// "changed NAME", "new NAME" and "lost NAME", for what differs.
std::vector<std::string> differences(const State& before, const State& now) {
  std::vector<std::string> found;
  for (const auto& [name, bytes] : before) {
    const auto there = now.find(name);
    if (there == now.end()) {
      found.push_back("lost " + name);
    } else if (there->second != bytes) {
      found.push_back("changed " + name);
    }
  }
  for (const auto& [name, bytes] : now) {
    if (!before.contains(name)) found.push_back("new " + name);
  }
  return found;
}

/// Without the coverages' logs, which tell when each command ran.
State timeless(State state) {
  std::erase_if(state, [](const auto& entry) { return fs::path(entry.first).filename() == "log"; });
  return state;
}

/// An entry as it is in `state`; nothing for one that is not there.
std::optional<std::optional<std::string>> entry_in(const State& state, const std::string& name) {
  const auto found = state.find(name);
  if (found == state.end()) return std::nullopt;
  return found->second;
}

/// What of `before` is neither as it was nor as a finished run leaves it ("damaged NAME"), and
/// whether some of it is one and some the other ("mixed", unless `file_by_file`). New entries do
/// not count. Nor does the table directory for "mixed": its entries lead to the coverages' tables
/// by name, so that old entries serve a coverage that has been put in place whole.
std::vector<std::string> damage(const State& before, const State& now, const State& after,
                                bool file_by_file) {
  std::vector<std::string> found;
  bool old_seen = false;
  bool new_seen = false;
  for (const auto& [name, bytes] : before) {
    const auto is = entry_in(now, name);
    const auto finished = entry_in(after, name);
    if (finished == entry_in(before, name)) {
      if (is != finished) found.push_back("damaged " + name);
    } else if (is == entry_in(before, name)) {
      old_seen = old_seen || !name.starts_with("dabl/");
    } else if (is == finished) {
      new_seen = new_seen || !name.starts_with("dabl/");
    } else {
      found.push_back("damaged " + name);
    }
  }
  if (old_seen && new_seen && !file_by_file) found.emplace_back("mixed");
  return found;
}

std::size_t largest_file_written(const State& before, const State& after) {
  std::size_t largest = 0;
  for (const auto& [name, bytes] : after) {
    const auto was = before.find(name);
    if (bytes && (was == before.end() || was->second != bytes)) {
      largest = std::max(largest, bytes->size());
    }
  }
  return largest;
}

/// The names and sizes of everything below the directories, cheap enough to take every millisecond.
std::string listing(const std::vector<fs::path>& roots) {
  std::string text;
  std::error_code ignored;
  for (const fs::path& root : roots) {
    for (auto entry = fs::recursive_directory_iterator(root, ignored);
         entry != fs::recursive_directory_iterator(); entry.increment(ignored)) {
      text += fmt::format("{} {}\n", entry->path().native(),
                          entry->is_regular_file(ignored) ? entry->file_size(ignored) : 0);
    }
  }
  return text;
}

// Input for the verbs, large enough that a signal finds them at work.

/// `side` by `side` squares apart from each other, as planar MOSS polygons.
std::string moss_squares(int side) {
  std::string text;
  for (int id = 1; id <= side * side; ++id) {
    const double x = 600000 + 20.0 * ((id - 1) % side);
    const double y = 4180000 + 20.0 * ((id - 1) / side);
    text += fmt::format("{:5}{:10}{:30}{:10}\n", id, "", fmt::format("SQUARE {}", id), 5);
    for (const auto& [px, py] :
         {std::pair{x, y}, {x, y + 10}, {x + 10, y + 10}, {x + 10, y}, {x, y}})
      text += fmt::format("{:11.2f}{:11.2f}\n", px, py);
  }
  return text;
}

/// `side` by `side` square areas apart from each other, as an SLF file.
std::string slf_squares(int side) {
  std::string segments;
  std::string features;
  const int step = 360000 / side;
  for (int id = 1; id <= side * side; ++id) {
    const int x = step * ((id - 1) % side);
    const int y = step * ((id - 1) / side);
    segments += slf::segment(id, {}, slf::box(x, y, x + step / 2, y + step / 2));
    features += slf::feature(id, 'A', "4A010", {{id, 'F'}});
  }
  return slf::header({.areas = side * side, .segments = side * side}) +
         slf::blocks("SEG", segments) + slf::blocks("FEA", features);
}

constexpr std::string_view utm = "PROJECTION UTM\nZONE 17\nDATUM NAD83\nPARAMETERS\n";

/// `size` times the scale that the long run of the kill test asks for, so that its verbs take
/// about a second.
int scaled(int size) {
  const char* setting = std::getenv("ZOR_KILL_SCALE");
  const int scale = setting != nullptr ? std::atoi(setting) : 1;
  return size * std::max(scale, 1);
}

void must_run(std::vector<std::string> command) {
  const Outcome run = zorexec(std::move(command));
  if (run.status != 0) throw std::runtime_error(fmt::format("{}", run.err));
}

/// The coverage "squares", of planar polygons; with topology and a projection when `complete`.
void squares_coverage(int side, bool complete) {
  write_file("squares.moss", moss_squares(side));
  must_run({"moss", "import", "squares.moss", "squares", "--class", "poly"});
  fs::remove("squares.moss");
  if (!complete) return;
  must_run({"topology", "squares", "--class", "poly"});
  write_file("utm.prj", utm);
  must_run({"projection", "squares", "utm.prj"});
  fs::remove("utm.prj");
}

/// The table file that the last step added to the workspace's table directory.
std::string newest_table(const State& before) {
  for (const auto& [name, bytes] : files_of(".")) {
    if (name.starts_with("dabl/") && name.ends_with(".nit") && !before.contains(name)) return name;
  }
  throw std::runtime_error("no table was added");
}

void vpf_library(int edges) {
  vpf::Grid grid;
  grid.write_frame();
  vpf::Rows west;
  vpf::Rows east;
  for (int i = 1; i <= edges; ++i) {
    const double y = 10.0 * i / (edges + 1);
    vpf::add_edge(west, {5, y, 10, y});
    vpf::add_edge(east, {10, y, 15, y});
  }
  grid.write_edges(0, 0, west);
  grid.write_edges(1, 0, east);
}

// The verbs.

/// What a verb does when what it would create is there already.
enum class Existing {
  refused,
  replaced,   ///< by the same bytes
  refreshed,  ///< in a way that need not be the same bytes
};

using Files = std::vector<std::string>;

struct Verb {
  std::string name;
  std::vector<std::string> command;
  /// What the command creates, which the message of a refusal names.
  std::string target;
  /// Fills the current directory with what the command needs; answers the files that it reads.
  std::function<std::vector<std::string>()> prepare;
  Existing existing = Existing::refused;
  /// Bytes of another format, to put in place of the input.
  std::string foreign;
  /// Breakages, such as "in.moss empty", after which the input is still sound and the command
  /// succeeds.
  std::vector<std::string> still_sound;
  /// The command replaces several files one by one, each whole, and a second run goes on with it.
  bool file_by_file = false;
  /// The command writes once, at its end: no signal finds it at work.
  bool instant = false;
};

std::ostream& operator<<(std::ostream& stream, const Verb& verb) { return stream << verb.name; }

const std::string some_moss = moss_squares(2);

std::vector<Verb> all_verbs() {
  return {
      {.name = "MossImport",
       .command = {"moss", "import", "in.moss", "squares", "--class", "poly"},
       .target = "squares",
       .prepare =
           [] {
             write_file("in.moss", moss_squares(scaled(120)));
             return Files{"in.moss"};
           },
       .foreign = slf_squares(2)},
      {.name = "MossExport",
       .command = {"moss", "export", "squares", "out.moss", "--class", "poly", "--item", "DATA"},
       .prepare =
           [] {
             squares_coverage(scaled(120), true);
             return Files{"squares/arc.adf", "squares/pal.adf"};
           },
       .existing = Existing::replaced,
       .foreign = some_moss},
      {.name = "SlfImport",
       .command = {"slf", "import", "in.slf", "squares"},
       .target = "squares",
       .prepare =
           [] {
             write_file("in.slf", slf_squares(scaled(40)));
             return Files{"in.slf"};
           },
       .foreign = some_moss},
      {.name = "SlfExport",
       .command = {"slf", "export", "out.slf", "--header", "squares.hdr", "--areas", "squares"},
       .target = "out.slf",
       .prepare =
           [] {
             write_file("in.slf", slf_squares(scaled(40)));
             must_run({"slf", "import", "in.slf", "squares"});
             fs::remove("in.slf");
             return Files{"squares/arc.adf", "squares.hdr"};
           },
       .foreign = some_moss},
      {.name = "SdtsExport",
       .command = {"sdts", "export", "squares", "out/SQ01"},
       .target = "out",
       .prepare =
           [] {
             squares_coverage(scaled(60), true);
             return Files{"squares/arc.adf", "squares/pal.adf"};
           },
       .foreign = some_moss},
      // Into a directory that is there, the README that keeps a second transfer out of it is
      // the run's work like the modules.
      {.name = "SdtsExportIntoADirectory",
       .command = {"sdts", "export", "squares", "out/SQ01"},
       .target = "out/README",
       .prepare =
           [] {
             squares_coverage(scaled(60), true);
             fs::create_directory("out");
             return Files{"squares/arc.adf", "squares/pal.adf"};
           },
       .foreign = some_moss},
      {.name = "SdtsImport",
       .command = {"sdts", "import", "in/SQ01", "copy"},
       .target = "copy",
       .prepare =
           [] {
             squares_coverage(scaled(60), true);
             must_run({"sdts", "export", "squares", "in/SQ01"});
             fs::remove_all("squares");
             return Files{"in/SQ01LE01.DDF", "in/SQ01CATD.DDF"};
           },
       .foreign = some_moss},
      {.name = "SdtsToTable",
       .command = {"sdts", "to-table", "in/SQ01PC01.DDF", "RINGS"},
       .target = "RINGS",
       .prepare =
           [] {
             squares_coverage(scaled(60), true);
             must_run({"sdts", "export", "squares", "in/SQ01"});
             fs::remove_all("squares");
             return Files{"in/SQ01PC01.DDF"};
           },
       .foreign = some_moss},
      {.name = "SdtsFromTable",
       .command = {"sdts", "from-table", "RINGS", "SQ01AP01.DDF"},
       .target = "SQ01AP01.DDF",
       .prepare =
           [] {
             squares_coverage(scaled(60), true);
             must_run({"sdts", "export", "squares", "in/SQ01"});
             const State before = files_of(".");
             must_run({"sdts", "to-table", "in/SQ01PC01.DDF", "RINGS"});
             return Files{newest_table(before)};
           },
       .foreign = some_moss},
      {.name = "VpfJoin",
       .command = {"vpf", "join", "lib"},
       .prepare =
           [] {
             vpf_library(scaled(2000));
             return Files{"lib/roads/n0/e1/edg", "lib/tileref/tileref.aft"};
           },
       .existing = Existing::replaced,
       .foreign = some_moss,
       // A tile without roads.
       .still_sound = {"lib/roads/n0/e1/edg missing"},
       .file_by_file = true},
      {.name = "Topology",
       .command = {"topology", "squares", "--class", "poly"},
       .prepare =
           [] {
             squares_coverage(scaled(120), false);
             return Files{"squares/arc.adf"};
           },
       .existing = Existing::refreshed,
       .foreign = some_moss},
      {.name = "Projection",
       .command = {"projection", "squares", "utm.prj"},
       .prepare =
           [] {
             squares_coverage(2, false);
             write_file("utm.prj", utm);
             return Files{"utm.prj"};
           },
       .existing = Existing::replaced,
       .foreign = some_moss,
       .instant = true},
  };
}

class NothingLost : public testing::TestWithParam<Verb> {
 protected:
  void SetUp() override {
    inputs_ = GetParam().prepare();
    prepared_files_ = files_of(".");
    prepared_ = state_of(".");
  }

  /// The programs' private directory stays, but nothing in it.
  [[nodiscard]] std::vector<std::string> scratch_files() const {
    std::vector<std::string> files;
    for (const auto& [name, bytes] : state_of(workspace_.scratch_path())) {
      if (bytes) files.push_back(name);
    }
    return files;
  }

  [[nodiscard]] Outcome run(const RunOptions& options = {}) const {
    return zorexec(GetParam().command, options);
  }

  /// Runs the command as it is, and goes back to how things were before.
  State finished_state() {
    const Outcome outcome = run();
    EXPECT_EQ(outcome.status, 0) << outcome;
    State after = state_of(".");
    restore(".", prepared_files_);
    return after;
  }

  /// The run failed, said `message`, and left `before` as it was and nothing of its own.
  void expect_failure(const Outcome& outcome, const State& before, std::string_view message) const {
    EXPECT_EQ(outcome.status, 1) << outcome;
    EXPECT_THAT(outcome.err, HasSubstr(message)) << outcome;
    EXPECT_THAT(differences(before, state_of(".")), IsEmpty()) << outcome;
    EXPECT_THAT(scratch_files(), IsEmpty()) << outcome;
  }

  void expect_success() const {
    const Outcome outcome = run();
    EXPECT_EQ(outcome.status, 0) << outcome;
  }

  /// Sends `signal` once the workspace or the scratch directory has changed `changes` times.
  [[nodiscard]] RunOptions signal_after(int signal, int changes) const {
    const std::vector<fs::path> roots{workspace_.path(), workspace_.scratch_path()};
    auto seen = std::make_shared<std::pair<std::string, int>>(listing(roots), 0);
    return {.meddle = [=](int group) {
      std::string now = listing(roots);
      if (now == seen->first) return false;
      seen->first = std::move(now);
      return ++seen->second == changes && ::kill(-group, signal) == 0;
    }};
  }

  TempWorkspace workspace_;
  Files inputs_;
  State prepared_files_;
  State prepared_;
};

TEST_P(NothingLost, AFullDiskAtAnyPoint) {
  const std::size_t largest = largest_file_written(prepared_, finished_state());
  ASSERT_GT(largest, 8);
  for (const std::size_t limit : {std::size_t{1}, largest / 8, largest / 2, largest - 1}) {
    SCOPED_TRACE(fmt::format("limit {} of {}", limit, largest));
    const Outcome outcome = run({.file_size_limit = limit});
    expect_failure(outcome, prepared_, "File too large");
    // The message names the file, and every file is as it was, byte for byte.
    EXPECT_THAT(outcome.err, testing::ContainsRegex("[^ :]+[./][^ :]*: File too large")) << outcome;
    EXPECT_THAT(differences(prepared_files_, files_of(".")), IsEmpty()) << outcome;
    expect_success();
    restore(".", prepared_files_);
  }
}

TEST_P(NothingLost, AnExistingTarget) {
  expect_success();
  const State after = state_of(".");
  const Outcome again = run();
  if (GetParam().existing == Existing::refused) {
    expect_failure(again, after, GetParam().target);
    restore(".", prepared_files_);
    expect_success();
  } else {
    EXPECT_EQ(again.status, 0) << again;
    if (GetParam().existing == Existing::replaced) {
      EXPECT_THAT(differences(timeless(after), timeless(state_of("."))), IsEmpty());
    }
  }
}

/// The verbs that replace what is there.
using Replacing = NothingLost;

TEST_P(Replacing, AFailedReplacementKeepsWhatItWouldReplace) {
  expect_success();
  const State first_files = files_of(".");
  const State first = state_of(".");
  const std::size_t largest = largest_file_written(prepared_, first);
  // A run that finds nothing to do may write nothing, and succeed.
  const auto expect_kept = [&](const Outcome& outcome, std::string_view message) {
    if (outcome.status == 0) {
      EXPECT_THAT(differences(timeless(first), timeless(state_of("."))), IsEmpty());
    } else {
      expect_failure(outcome, first, message);
    }
  };
  for (const std::size_t limit : {std::size_t{1}, largest / 2, largest - 1}) {
    SCOPED_TRACE(fmt::format("limit {} of {}", limit, largest));
    expect_kept(run({.file_size_limit = limit}), "File too large");
  }
  for (const int changes : {1, 5, 20}) {
    SCOPED_TRACE(fmt::format("SIGINT after {} changes", changes));
    expect_kept(run(signal_after(SIGINT, changes)), "Interrupted");
    const Outcome killed = run(signal_after(SIGKILL, changes));
    EXPECT_THAT(damage(timeless(first), timeless(state_of(".")), timeless(first), false), IsEmpty())
        << killed;
    restore(".", first_files);
    // A killed run cannot tidy up: what it left in the scratch directory is not the next run's.
    restore(workspace_.scratch_path(), {});
  }
}

TEST_P(NothingLost, BrokenInput) {
  for (const std::string& input : inputs_) {
    const std::string original = *prepared_files_.at(input);
    const std::size_t cut = original.size() / 2 + 1;
    const std::vector<std::pair<std::string, std::function<void()>>> breakages{
        {"missing", [&] { fs::remove(input); }},
        {"empty", [&] { write_file(input, ""); }},
        {"a directory", [&] { fs::remove(input), fs::create_directory(input); }},
        {"cut short", [&] { write_file(input, original.substr(0, cut)); }},
        {"of another format", [&] { write_file(input, GetParam().foreign); }},
    };
    for (const auto& [breakage, do_break] : breakages) {
      const std::string what = input + " " + breakage;
      SCOPED_TRACE(what);
      do_break();
      const State before = state_of(".");
      const Outcome outcome = run();
      if (std::ranges::count(GetParam().still_sound, what) != 0) {
        EXPECT_EQ(outcome.status, 0) << outcome;
      } else {
        EXPECT_EQ(outcome.status, 1) << outcome;
        EXPECT_THAT(outcome.err, testing::Not(IsEmpty()));
        EXPECT_THAT(differences(before, state_of(".")), IsEmpty()) << outcome;
        EXPECT_THAT(scratch_files(), IsEmpty()) << outcome;
      }
      restore(".", prepared_files_);
      expect_success();
      restore(".", prepared_files_);
    }
  }
}

/// Damages of a file's header that make one of its counts or lengths huge: each run of digits that
/// begins among its first bytes turned into nines, and each of its first words made 0x7fffff7f,
/// which is huge in either byte order.
std::vector<std::pair<std::string, std::string>> huge_counts(const std::string& original) {
  constexpr std::size_t header_bytes = 64;
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::vector<std::pair<std::string, std::string>> damaged;
  for (std::size_t at = 0; at < std::min(original.size(), header_bytes); ++at) {
    if (!is_digit(original[at]) || (at > 0 && is_digit(original[at - 1]))) continue;
    std::string bytes = original;
    for (std::size_t i = at; i < bytes.size() && is_digit(bytes[i]); ++i)
      bytes[i] = '9';
    damaged.emplace_back(fmt::format("nines at {}", at), std::move(bytes));
  }
  for (std::size_t at = 0; at + 4 <= std::min(original.size(), header_bytes); at += 4) {
    std::string bytes = original;
    bytes.replace(at, 4, "\x7f\xff\xff\x7f");
    damaged.emplace_back(fmt::format("a huge word at {}", at), std::move(bytes));
  }
  return damaged;
}

TEST_P(NothingLost, AHugeCountInAHeader) {
  for (const std::string& input : inputs_) {
    const std::optional<std::string>& original = prepared_files_.at(input);
    if (!original) continue;
    for (const auto& [damage, bytes] : huge_counts(*original)) {
      SCOPED_TRACE(input + ": " + damage);
      write_file(input, bytes);
      const Outcome outcome =
          run({.file_size_limit = 64 << 20, .memory_limit = default_memory_limit});
      EXPECT_TRUE(outcome.status == 0 || outcome.status == 1) << outcome;
      EXPECT_THAT(outcome.err, testing::Not(HasSubstr("Unable to allocate memory"))) << outcome;
      EXPECT_THAT(outcome.err, testing::Not(HasSubstr("File too large"))) << outcome;
      restore(".", prepared_files_);
    }
  }
}

TEST_P(NothingLost, AnInterruptAtAnyPoint) {
  const State after = finished_state();
  int interrupted = 0;
  const auto interrupt_after = [&](int changes) {
    SCOPED_TRACE(fmt::format("SIGINT after {} changes", changes));
    const Outcome outcome = run(signal_after(SIGINT, changes));
    if (outcome.status == 0) {
      EXPECT_THAT(differences(timeless(after), timeless(state_of("."))), IsEmpty());
    } else {
      ++interrupted;
      if (GetParam().file_by_file) {
        EXPECT_EQ(outcome.status, 1) << outcome;
        EXPECT_THAT(outcome.err, HasSubstr("Interrupted")) << outcome;
        EXPECT_THAT(damage(prepared_, state_of("."), after, true), IsEmpty());
        EXPECT_THAT(scratch_files(), IsEmpty()) << outcome;
      } else {
        expect_failure(outcome, prepared_, "Interrupted");
      }
      expect_success();
    }
    restore(".", prepared_files_);
  };
  for (const int changes : {1, 2, 5, 20, 100})
    interrupt_after(changes);
  if (!GetParam().instant) {
    // A loaded machine may let a quick verb finish before the changes are seen: the interrupt is
    // given again, on the first change, until one comes while the verb runs.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (interrupted == 0 && std::chrono::steady_clock::now() < end)
      interrupt_after(1);
    EXPECT_GT(interrupted, 0);
  }
}

TEST_P(NothingLost, AKillLeavesEverythingWhole) {
  const State after = finished_state();
  for (const int changes : {1, 2, 5, 20, 100}) {
    SCOPED_TRACE(fmt::format("SIGKILL after {} changes", changes));
    const Outcome outcome = run(signal_after(SIGKILL, changes));
    EXPECT_THAT(damage(prepared_, state_of("."), after, GetParam().file_by_file), IsEmpty())
        << outcome;
    restore(".", prepared_files_);
  }
}

/// Whether the entry is, or lies in, the hidden work of a run: what the next run removes.
bool is_hidden_work(const std::string& name) {
  for (const auto& part : fs::path(name)) {
    const std::string text = part.string();
    const bool replacement = text.starts_with(".zor") && text.size() > 4 &&
                             std::isdigit(static_cast<unsigned char>(text[4]));
    if (replacement || (text.starts_with('.') && text.find(".staging-") != std::string::npos)) {
      return true;
    }
  }
  return false;
}

/// The numbers of the tables that "dabl/zor.dir" lists, as the names of their files begin.
std::vector<std::string> listed_tables(const State& state) {
  constexpr std::size_t entry_size = 380;
  const std::string list = entry_in(state, "dabl/zor.dir").value_or(std::nullopt).value_or("");
  std::vector<std::string> listed;
  for (std::size_t at = 0; at + entry_size <= list.size(); at += entry_size) {
    if (list[at + 63] != 1) listed.push_back("dabl/zor" + list.substr(at + 35, 4) + ".");
  }
  return listed;
}

/// Without a run's hidden work, and without the files of tables that no list names: a run makes
/// those before it lists them in its last step.
State without_hidden_work(State state) {
  const std::vector<std::string> listed = listed_tables(state);
  std::erase_if(state, [&](const auto& entry) {
    const std::string& name = entry.first;
    const bool table_file = name.starts_with("dabl/zor") && name != "dabl/zor.dir";
    return is_hidden_work(name) || (table_file && std::ranges::none_of(listed, [&](const auto& l) {
                                      return name.starts_with(l);
                                    }));
  });
  return state;
}

/// How many moments a kill test tries; more in the long run of the tests.
int kill_moments() {
  const char* setting = std::getenv("ZOR_KILL_MOMENTS");
  return setting != nullptr && std::atoi(setting) > 0 ? std::atoi(setting) : 5;
}

TEST_P(NothingLost, AKillAtAnyMomentLeavesOnlyWhatTheRetryTidies) {
  const Outcome whole = run();
  ASSERT_EQ(whole.status, 0) << whole;
  const State after = timeless(state_of("."));
  restore(".", prepared_files_);
  const int moments = kill_moments();
  for (int moment = 1; moment <= moments; ++moment) {
    const double at = whole.seconds * moment / (moments + 1);
    SCOPED_TRACE(fmt::format("SIGKILL after {:.3f} of {:.3f} s", at, whole.seconds));
    const auto start = std::chrono::steady_clock::now();
    const Outcome killed = run({.meddle = [=](int group) {
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      return elapsed.count() >= at && ::kill(-group, SIGKILL) == 0;
    }});
    // What was there is as it was, byte for byte, unless the run had begun to put its work in
    // place, which the next run then finishes. A verb that replaces what is there may have put
    // some of it in place whole.
    const State left = without_hidden_work(files_of("."));
    const bool untouched = differences(prepared_files_, left).empty();
    if (GetParam().existing != Existing::refused) {
      EXPECT_THAT(
          damage(prepared_, without_hidden_work(state_of(".")), after, GetParam().file_by_file),
          IsEmpty())
          << killed;
    }
    const Outcome retry = run();
    if (untouched) {
      EXPECT_EQ(retry.status, 0) << retry;
    }
    EXPECT_THAT(differences(after, timeless(state_of("."))), IsEmpty()) << retry;
    EXPECT_THAT(differences(without_hidden_work(files_of(".")), files_of(".")), IsEmpty()) << retry;
    EXPECT_THAT(scratch_files(), IsEmpty()) << retry;
    restore(".", prepared_files_);
  }
}

TEST(WorkspaceCopy, AKillAtAnyMomentLeavesOnlyWhatTheRetryTidies) {
  const TempWorkspace workspace;
  fs::create_directory("ws1");
  write_file("in.moss", moss_squares(scaled(120)));
  for (const char* cover : {"ws1/squares", "ws1/more"})
    must_run({"moss", "import", "in.moss", cover, "--class", "poly"});
  fs::remove("in.moss");
  write_file("copy.ksl", "&type [COPY ws1 ws2 -WORKSPACE]\n");
  const State prepared = files_of(".");
  const std::vector<std::string> copy{"run", "copy"};

  const Outcome whole = zorexec(copy);
  ASSERT_EQ(whole.out, "0\n") << whole;
  const State after = timeless(state_of("."));
  restore(".", prepared);
  const int moments = kill_moments();
  for (int moment = 1; moment <= moments; ++moment) {
    const double at = whole.seconds * moment / (moments + 1);
    SCOPED_TRACE(fmt::format("SIGKILL after {:.3f} of {:.3f} s", at, whole.seconds));
    const auto start = std::chrono::steady_clock::now();
    const Outcome killed = zorexec(copy, {.meddle = [=](int group) {
                                     const std::chrono::duration<double> elapsed =
                                         std::chrono::steady_clock::now() - start;
                                     return elapsed.count() >= at && ::kill(-group, SIGKILL) == 0;
                                   }});
    // Unless the run had begun to put the copy in place, nothing but its hidden work is new.
    const bool untouched = differences(prepared, without_hidden_work(files_of("."))).empty();
    const Outcome retry = zorexec(copy);
    if (untouched) {
      EXPECT_EQ(retry.out, "0\n") << killed << retry;
    }
    EXPECT_THAT(differences(after, timeless(state_of("."))), IsEmpty()) << retry;
    for (const auto& [name, bytes] : state_of(workspace.scratch_path()))
      EXPECT_FALSE(bytes) << name << " is left";
    restore(".", prepared);
  }
}

TEST_P(NothingLost, AWorkspaceDeepDownWithBlanksCapitalsAndAccents) {
  fs::path deep = workspace_.path();
  for (int level = 0; level < 12; ++level)
    deep /= fmt::format("Öffentliche Karten {} – Été", level);
  fs::create_directories(deep);
  fs::current_path(deep);
  GetParam().prepare();
  ASSERT_GT(fs::current_path().native().size(), 300);
  expect_success();
}

std::vector<Verb> replacing_verbs() {
  std::vector<Verb> verbs = all_verbs();
  std::erase_if(verbs, [](const Verb& verb) { return verb.existing == Existing::refused; });
  return verbs;
}

INSTANTIATE_TEST_SUITE_P(EveryVerb, NothingLost, testing::ValuesIn(all_verbs()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(EveryVerb, Replacing, testing::ValuesIn(replacing_verbs()),
                         [](const auto& info) { return info.param.name; });

TEST(Names, ThatAFormatCannotHoldAreRefusedAsSuch) {
  const TempWorkspace workspace;
  squares_coverage(2, true);
  must_run({"sdts", "export", "squares", "in/SQ01"});
  std::string deep_file;
  for (int level = 0; level < 12; ++level)
    deep_file += fmt::format("Ordner Ü {}/", level);
  deep_file += "in.moss";
  write_file(deep_file, some_moss);
  write_file("in.moss", some_moss);
  const std::string table(33, 'T');

  const State before = state_of(".");
  for (const auto& [command, message] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{
           // The transfer's file names have room for a prefix of four.
           {{"sdts", "export", "squares", "out/SQUARES"}, "prefix <SQUARES> maximum 4 characters"},
           // The table directory has room for names of 32, also those of a coverage's tables.
           {{"sdts", "to-table", "in/SQ01PC01.DDF", table},
            table + "> is longer than 32 characters"},
           // A name that is none, or that no table may have, is not taken for one that exists.
           {{"sdts", "to-table", "in/SQ01PC01.DDF", ""}, "DABL file name missing"},
           {{"sdts", "to-table", "in/SQ01PC01.DDF", "in/"}, "DABL file name missing"},
           {{"sdts", "to-table", "in/SQ01PC01.DDF", "tab\tin"},
            "DABL file name <TAB\tIN> holds a character that no table name may hold"},
           {{"moss", "import", "in.moss", std::string(29, 'c'), "--class", "poly"},
            "leaves no room for the names of its tables, which have at most 32 characters"},
           // Each name that goes to a program has room for 128 bytes.
           {{"moss", "import", deep_file, "deep", "--class", "poly"},
            deep_file + " is longer than 128 characters"},
       }) {
    const Outcome outcome = zorexec(command);
    EXPECT_EQ(outcome.status, 1) << outcome;
    EXPECT_THAT(outcome.err, HasSubstr(message));
    EXPECT_THAT(differences(before, state_of(".")), IsEmpty());
  }
}

}  // namespace
}  // namespace zor::test
