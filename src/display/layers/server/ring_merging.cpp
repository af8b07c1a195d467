#include "display/layers/server/ring_merging.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace zor::layers {
namespace {

using Points = std::vector<SystemPoint>;

/// A ring as the range [begin, end) of the points, its closing point included.
struct Ring {
  std::size_t begin = 0;
  std::size_t end = 0;

  /// The points without the closing one.
  [[nodiscard]] std::size_t open_size() const { return end - begin - 1; }
  /// Whether there is anything to go round.
  [[nodiscard]] bool is_mergeable() const { return end - begin >= 2; }
};

/// The rings the separators mark, each bounded by the points there are: the first ring always,
/// the others when they hold a point.
std::vector<Ring> marked_rings(std::size_t count, std::span<const std::int32_t> separators) {
  auto bounded = [count](std::int32_t at) {
    return at < 0 ? std::size_t{0} : std::min(static_cast<std::size_t>(at), count);
  };
  std::vector<Ring> rings;
  std::size_t begin = 0;
  for (const std::int32_t separator : separators) {
    const std::size_t end = std::max(begin, bounded(separator));
    if (rings.empty() || end > begin) rings.push_back({begin, end});
    begin = end;
  }
  if (rings.empty() || count > begin) rings.push_back({begin, count});
  return rings;
}

/// Where a rebuilt ring starts, given the walk in `out` from `from`.
enum class StartRule {
  repeat,  ///< the first point the walk repeats at once, else its last point
  unique,  ///< the first point the rest of the walk does not pass again
};

std::size_t start_of(const Points& out, std::size_t from, StartRule rule) {
  const std::size_t s = out.size();
  for (std::size_t p = from; p + 2 < s; ++p) {
    if (rule == StartRule::repeat && out[p] == out[p + 1]) return p;
    if (rule == StartRule::unique &&
        std::find(out.begin() + static_cast<std::ptrdiff_t>(p) + 1,
                  out.begin() + static_cast<std::ptrdiff_t>(s) - 1,
                  out[p]) == out.begin() + static_cast<std::ptrdiff_t>(s) - 1)
      return p;
  }
  return s - 2;
}

class RingMerger {
 public:
  RingMerger(std::span<const SystemPoint> points, std::span<const std::int32_t> separators)
      : points_(points),
        rings_(marked_rings(points.size(), separators)),
        merged_(rings_.size(), false) {}

  Points merge() {
    Points result;
    Points work = ring_points(rings_.front());
    merged_.front() = true;
    if (rings_.front().is_mergeable()) {
      const std::size_t loaded = work.size();
      merge_into(work, loaded, 1, result, StartRule::repeat);
    }
    result = std::move(work);
    for (std::size_t k = 1; k < rings_.size(); ++k) {
      if (merged_[k]) continue;
      merged_[k] = true;
      work = ring_points(rings_[k]);
      if (rings_[k].is_mergeable())
        merge_into(work, std::numeric_limits<std::size_t>::max(), k + 1, result, StartRule::unique);
      result.insert(result.end(), work.begin(), work.end());
    }
    return result;
  }

 private:
  [[nodiscard]] Points ring_points(const Ring& ring) const {
    return {points_.begin() + static_cast<std::ptrdiff_t>(ring.begin),
            points_.begin() + static_cast<std::ptrdiff_t>(ring.end)};
  }

  /// Passes over the first `positions` points of `work`, splicing in the first unmerged ring
  /// from `first_ring` on that meets one of them, until a pass splices nothing.
  void merge_into(Points& work, std::size_t positions, std::size_t first_ring, Points& out,
                  StartRule rule) {
    for (bool again = true; again;) {
      again = false;
      for (std::size_t r = 0; r < std::min(positions, work.size() - 1) && !again; ++r)
        again = merge_at(work, r, first_ring, out, rule);
    }
  }

  bool merge_at(Points& work, std::size_t r, std::size_t first_ring, Points& out, StartRule rule) {
    for (std::size_t k = first_ring; k < rings_.size(); ++k) {
      if (merged_[k] || !rings_[k].is_mergeable()) continue;
      const Ring& ring = rings_[k];
      for (std::size_t l = ring.begin; l + 1 < ring.end; ++l) {
        if (points_[l] != work[r]) continue;
        merged_[k] = true;
        splice(work, r, ring, l, out, rule);
        return true;
      }
    }
    return false;
  }

  /// Appends `work` from r round to r, the ring from its point l round to l, and the closing
  /// point; the walk, rebuilt to start where `rule` says, becomes `work` again.
  void splice(Points& work, std::size_t r, const Ring& ring, std::size_t l, Points& out,
              StartRule rule) const {
    const std::size_t from = out.size();
    const std::size_t open = work.size() - 1;
    r %= open;
    for (std::size_t t = 1; t < open; ++t)
      out.push_back(work[(r + t) % open]);
    const std::size_t inner = ring.open_size();
    for (std::size_t t = 0; t < inner; ++t)
      out.push_back(points_[ring.begin + (l - ring.begin + t) % inner]);
    out.push_back(work[r]);
    out.push_back(out[from]);
    const std::size_t m = start_of(out, from, rule);
    Points rebuilt(out.begin() + static_cast<std::ptrdiff_t>(m), out.end());
    if (m != from) {
      rebuilt.insert(rebuilt.end(), out.begin() + static_cast<std::ptrdiff_t>(from),
                     out.begin() + static_cast<std::ptrdiff_t>(m) + 1);
    }
    out.resize(from);
    work = std::move(rebuilt);
  }

  std::span<const SystemPoint> points_;
  std::vector<Ring> rings_;
  std::vector<bool> merged_;
};

}  // namespace

std::vector<SystemPoint> merge_touching_rings(std::span<const SystemPoint> points,
                                              std::span<const std::int32_t> separators) {
  if (points.empty()) return {};
  return RingMerger(points, separators).merge();
}

}  // namespace zor::layers
