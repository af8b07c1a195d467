#include "display/selections/sort_merge/sort_merge.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/vkbase/binary_files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/scratch.h"
#include "support/file.h"

namespace zor::drawing::selections {

namespace {

/// Merges go this many runs at a time, or the capacity's worth when that is smaller.
constexpr std::size_t merge_width = 7;

/// The work area and the run files of one file sort. Whatever still exists when it goes, on a
/// failure too, is removed, so that no failure leaves files behind.
class RunFiles {
 public:
  explicit RunFiles(const std::string& directory) {
    base_ = directory.empty() ? SCRNAM() : GENNAM(directory, "");
    auto made = File::open(base_, File::Mode::create);
    if (!made || made->close() != Status::ok) {
      base_.clear();
      FATAL("Can not create working area (FL2INI)");
    }
  }
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;
  ~RunFiles() {
    for (const auto run : live_)
      static_cast<void>(BDELET(SRTNAM(base_, run)));
    if (!base_.empty()) static_cast<void>(BDELET(base_));
  }

  /// Run files made so far.
  [[nodiscard]] std::int32_t count() const { return count_; }

  /// Makes the next run file and opens it for writing.
  std::pair<std::int32_t, BinaryFile> make() {
    if (count_ >= most_run_files) FATAL("TOO MANY FILES (TAVIN_FL2GET)");
    const std::int32_t run = ++count_;
    auto file = BCREAT(SRTNAM(base_, run));
    if (!file) FATAL("UNABLE TO CREATE RUN FILE (TAVIN_FL2GET)");
    live_.push_back(run);
    return {run, std::move(*file)};
  }

  /// Opens run file `run` for reading.
  BinaryFile open(std::int32_t run, std::string_view failure) {
    auto file = BOPEN(SRTNAM(base_, run));
    if (!file) FATAL("%1%", failure);
    return std::move(*file);
  }

  /// Closes a run file after writing it.
  static void finish(BinaryFile& file) {
    if (BCLOSE(file) != Status::ok) FATAL("UNABLE TO CREATE RUN FILE (TAVIN_FL2GET)");
  }

  /// Closes and removes a consumed run file.
  void remove(std::int32_t run, BinaryFile& file, std::string_view failure) {
    static_cast<void>(BCLOSE(file));
    if (BDELET(SRTNAM(base_, run)) != Status::ok) FATAL("%1%", failure);
    std::erase(live_, run);
  }

  /// Removes the work area, which must be empty of runs by now.
  void end() {
    if (BDELET(base_) != Status::ok) FATAL("Can not delete working area (FL2END)");
    base_.clear();
  }

 private:
  std::string base_;
  std::vector<std::int32_t> live_;
  std::int32_t count_ = 0;
};

/// The record places of the work area, each `words` long.
class Places {
 public:
  Places(std::size_t words, std::size_t count) : words_(words), store_(words * count) {}
  [[nodiscard]] std::span<std::int32_t> operator[](std::size_t place) {
    return std::span(store_).subspan(place * words_, words_);
  }
  [[nodiscard]] std::size_t words() const { return words_; }

 private:
  std::size_t words_;
  std::vector<std::int32_t> store_;
};

/// Writes a sorted record to a run file, ending the program when the disk refuses it.
void put(BinaryFile& file, std::span<const std::int32_t> record) {
  if (BWRITE(file, record) != Status::ok) FATAL("UNABLE TO CREATE RUN FILE (TAVIN_FL2GET)");
}

/// The loser tree of `players` players ordered by `before`: node 0 holds the winner, nodes 1 to
/// players - 1 the loser of their match, with player i at leaf players + i.
template <class Before>
std::vector<std::uint32_t> loser_tree(std::size_t players, const Before& before) {
  std::vector<std::uint32_t> tree(players);
  std::vector<std::uint32_t> winners(2 * players);
  for (std::uint32_t player = 0; player < players; ++player)
    winners[players + player] = player;
  for (std::size_t node = players - 1; node >= 1; --node) {
    const auto left = winners[2 * node];
    const auto right = winners[2 * node + 1];
    const bool left_wins = !before(right, left);
    winners[node] = left_wins ? left : right;
    tree[node] = left_wins ? right : left;
  }
  tree[0] = winners[1];
  return tree;
}

/// The players of replacement selection as a loser tree whose every node carries its player whole:
/// the run it goes to, which player it is and a copy of its record, so that the climb from a leaf
/// reads one place a level. Node 0 holds the winner, nodes 1 to players - 1 the losers of their
/// matches; player i plays from leaf players + i. It starts with every player a dummy of run 0.
class SelectionTree {
 public:
  SelectionTree(std::size_t players, std::size_t words)
      : players_(players), stride_(words + 2), store_(players * stride_, 0) {
    // Among equals the left side wins, so each node holds the first leaf of its right side, and
    // the winner is the first leaf of all: every player once.
    for (std::size_t node = 0; node < players; ++node) {
      std::size_t leaf = node == 0 ? 1 : 2 * node + 1;
      while (leaf < players)
        leaf *= 2;
      store_[node * stride_ + 1] = static_cast<std::int32_t>(leaf - players);
    }
  }

  [[nodiscard]] std::size_t players() const { return players_; }
  std::int32_t& run(std::size_t node) { return store_[node * stride_]; }
  [[nodiscard]] std::size_t player(std::size_t node) const {
    return static_cast<std::size_t>(store_[node * stride_ + 1]);
  }
  std::span<std::int32_t> record(std::size_t node) {
    return std::span(store_).subspan(node * stride_ + 2, stride_ - 2);
  }
  /// Asks for the nodes above a leaf at once: the climb's path is known before its matches, and
  /// the lower nodes lie too far apart to be in any cache.
  void prefetch_path(std::size_t leaf) const {
    for (std::size_t node = leaf / 2; node >= 1; node /= 2)
      __builtin_prefetch(&store_[node * stride_]);
  }
  void exchange(std::size_t a, std::size_t b) {
    std::swap_ranges(store_.begin() + static_cast<std::ptrdiff_t>(a * stride_),
                     store_.begin() + static_cast<std::ptrdiff_t>((a + 1) * stride_),
                     store_.begin() + static_cast<std::ptrdiff_t>(b * stride_));
  }

 private:
  std::size_t players_;
  std::size_t stride_;
  std::vector<std::int32_t> store_;
};

/// The next record of a run file into `record`; false at the run's end. A run file that cannot be
/// read to its end is FATAL `failure`: its records would otherwise be lost from the output.
[[nodiscard]] bool read_run(BinaryFile& file, std::span<std::int32_t> record,
                            std::string_view failure) {
  const BinaryRead read = BREAD(file, record);
  if (read == BinaryRead::failed) FATAL(failure);
  return read == BinaryRead::record;
}

/// The run file that replacement selection writes, made when the first record of its run comes.
struct OpenRun {
  std::optional<BinaryFile> file;
  std::int32_t run = 0;

  /// Closes the open run and opens `next`; false, opening none, when `next` is past `largest`.
  bool begin(RunFiles& runs, std::int32_t next, std::int32_t largest) {
    close();
    if (next > largest) return false;
    file = runs.make().second;
    run = next;
    return true;
  }

  void close() {
    if (file) RunFiles::finish(*file);
    file.reset();
  }
};

/// One sort: the caller's stream, the work area and, once the input outgrows it, the run files.
class Sort {
 public:
  Sort(std::size_t words, std::size_t capacity, SortStream& stream)
      : stream_(stream), capacity_(capacity), places_(words, capacity) {}

  /// Reads up to a full work area; true when the input ended within it.
  bool fill() {
    index_.reserve(capacity_);
    for (std::uint32_t place = 0; place < capacity_; ++place) {
      if (!stream_.read(places_[place])) return true;
      index_.push_back(place);
    }
    return false;
  }

  /// Puts the index in the order of the records it points to.
  void sort_index() {
    std::ranges::sort(index_, [this](std::uint32_t a, std::uint32_t b) {
      return stream_.compare(places_[a], places_[b]) < 0;
    });
  }

  void write_index() {
    for (const auto place : index_)
      stream_.write(places_[place]);
  }

  [[nodiscard]] std::int64_t filled() const { return static_cast<std::int64_t>(index_.size()); }

  /// Sorts through run files; answers the records written to runs after the first and the
  /// merge steps.
  std::pair<std::int64_t, std::int32_t> by_files(const std::string& directory) {
    RunFiles runs(directory);
    auto [first, file] = runs.make();
    for (const auto place : index_)
      put(file, places_[place]);
    RunFiles::finish(file);
    // The index served the first run; its room goes to the selection's players.
    std::vector<std::uint32_t>().swap(index_);
    const std::int64_t more = replacement_selection(runs);
    std::int32_t merges = 0;
    if (runs.count() == 1)
      copy_single(runs);
    else
      merges = merge(runs);
    runs.end();
    return {more, merges};
  }

 private:
  /// A player of the selection: its run and its record place.
  struct Player {
    std::int32_t run;
    std::uint32_t place;
  };

  std::int64_t replacement_selection(RunFiles& runs);
  std::int32_t merge(RunFiles& runs);
  void merge_group(RunFiles& runs, std::int32_t first, std::int32_t last,
                   std::optional<BinaryFile>* into);
  void copy_single(RunFiles& runs);

  SortStream& stream_;
  std::size_t capacity_;
  Places places_;
  std::vector<std::uint32_t> index_;  ///< Record places; a work area holds fewer than 2^32.
};

std::int64_t Sort::replacement_selection(RunFiles& runs) {
  // Place 0 keeps the last record written. The players hold half the places, as each holds its
  // record twice while it climbs.
  SelectionTree tree((capacity_ - 1) / 2, places_.words());
  auto before = [&](std::size_t a, std::size_t b) {
    if (tree.run(a) != tree.run(b)) return tree.run(a) < tree.run(b);
    return stream_.compare(tree.record(a), tree.record(b)) < 0;
  };
  std::int32_t largest = 0;
  bool ended = false;
  bool written = false;
  // The winner's place takes the next record, of the winner's run unless it sorts before the
  // record last written.
  auto take = [&](std::int32_t from_run) {
    const std::span<std::int32_t> record = tree.record(0);
    if (!ended && stream_.read(record)) {
      if (!written || stream_.compare(record, places_[0]) < 0) ++from_run;
      largest = std::max(largest, from_run);
      tree.run(0) = from_run;
      return;
    }
    ended = true;
    tree.run(0) = largest + 1;
  };
  std::int64_t count = 0;
  OpenRun open;
  for (;;) {
    const std::int32_t run = tree.run(0);
    // The dummies of run 0 win first and are replaced by the input, writing nothing.
    if (run != 0) {
      if (run != open.run && !open.begin(runs, run, largest)) break;
      put(*open.file, tree.record(0));
      std::ranges::copy(tree.record(0), places_[0].begin());
      written = true;
      ++count;
    }
    const std::size_t leaf = tree.players() + tree.player(0);
    tree.prefetch_path(leaf);
    take(run);
    for (std::size_t node = leaf / 2; node >= 1; node /= 2)
      if (before(node, 0)) tree.exchange(node, 0);
  }
  open.close();
  return count;
}

std::int32_t Sort::merge(RunFiles& runs) {
  const auto width = static_cast<std::int32_t>(std::min(merge_width, capacity_));
  std::int32_t first = 1;
  std::int32_t merges = 0;
  while (first + width - 1 < runs.count()) {
    std::optional<BinaryFile> into = runs.make().second;
    merge_group(runs, first, first + width - 1, &into);
    RunFiles::finish(*into);
    ++merges;
    first += width;
  }
  merge_group(runs, first, runs.count(), nullptr);
  return merges + 1;
}

void Sort::merge_group(RunFiles& runs, std::int32_t first, std::int32_t last,
                       std::optional<BinaryFile>* into) {
  struct Source {
    std::int32_t run;
    BinaryFile file;
    bool done = false;
  };
  std::vector<Source> sources;
  for (std::int32_t run = first; run <= last; ++run)
    sources.push_back({run, runs.open(run, "UNABLE TO OPEN RUN FILE (FL2OPN)")});
  const std::size_t count = sources.size();
  auto advance = [&](std::size_t at) {
    if (read_run(sources[at].file, places_[at], "UNABLE TO READ RUN FILE (MERGF2)")) return;
    runs.remove(sources[at].run, sources[at].file, "UNABLE TO DELETE RUN FILE (FL2RMV)");
    sources[at].done = true;
  };
  for (std::size_t at = 0; at < count; ++at)
    advance(at);
  // A spent run loses to every other; of equal records the earlier run's comes first.
  auto before = [&](std::uint32_t a, std::uint32_t b) {
    if (sources[a].done || sources[b].done) return !sources[a].done && (sources[b].done || a < b);
    const int order = stream_.compare(places_[a], places_[b]);
    return order < 0 || (order == 0 && a < b);
  };
  std::vector<std::uint32_t> tree = loser_tree(count, before);
  while (!sources[tree[0]].done) {
    std::uint32_t winner = tree[0];
    if (into != nullptr)
      put(**into, places_[winner]);
    else
      stream_.write(places_[winner]);
    advance(winner);
    for (std::size_t node = (count + winner) / 2; node >= 1; node /= 2)
      if (before(tree[node], winner)) std::swap(tree[node], winner);
    tree[0] = winner;
  }
}

void Sort::copy_single(RunFiles& runs) {
  auto file = runs.open(1, "UNABLE TO OPEN RUN FILE (FL2CPY)");
  while (read_run(file, places_[0], "UNABLE TO READ RUN FILE (FL2CPY)"))
    stream_.write(places_[0]);
  runs.remove(1, file, "UNABLE TO DELETE RUN FILE (FL2CPY)");
}

}  // namespace

SortCounts SRTFL2(std::int32_t record_words, std::size_t capacity, SortStream& stream,
                  const std::string& directory) {
  if (capacity < 5) FATAL("INSUFFICIENT WORK SPACE [<5] (SRTFL2)");
  // Records of no words would be read back from a run file for ever.
  if (record_words < 1) FATAL("INVALID RECORD LENGTH [<1] (SRTFL2)");
  Sort sort(static_cast<std::size_t>(record_words), capacity, stream);
  const bool ended = sort.fill();
  SortCounts counts{.records = sort.filled()};
  if (counts.records == 0) return counts;
  sort.sort_index();
  if (ended) {
    sort.write_index();
    return counts;
  }
  const auto [more, merges] = sort.by_files(directory);
  counts.records += more;
  counts.merges = merges;
  return counts;
}

}  // namespace zor::drawing::selections
