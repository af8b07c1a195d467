#include "platform/vkbase/directory_listings.h"

#include <dirent.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <utility>

#include "support/text.h"

namespace zor {
namespace {

/// File systems whose directories change only through this machine's kernel, which reports every
/// change to a watch.
constexpr auto watched_kinds =
    std::to_array<long>({EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC, BTRFS_SUPER_MAGIC, F2FS_SUPER_MAGIC,
                         TMPFS_MAGIC, OVERLAYFS_SUPER_MAGIC});

/// Every change to the entries of the directory, and its own removal or move.
constexpr std::uint32_t watched_changes = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                          IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

/// A directory of fewer entries costs less to read than to watch.
constexpr std::size_t kept_from = 64;
constexpr std::size_t most_kept = 64;

struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const Identity&) const = default;
};

Identity identity_of(const struct stat& facts) { return {facts.st_dev, facts.st_ino}; }

struct ReadNames {
  DirectoryNames names;
  /// False when the reading failed part way: the names are those read until then.
  bool whole = false;
};

/// A directory open for reading, closed when this goes.
class OpenDirectory {
 public:
  explicit OpenDirectory(const std::string& path) : stream_(::opendir(path.c_str())) {}
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;
  ~OpenDirectory() {
    if (stream_ != nullptr) ::closedir(stream_);
  }

  explicit operator bool() const { return stream_ != nullptr; }
  [[nodiscard]] int descriptor() const { return ::dirfd(stream_); }

  /// Its entries, from the first.
  ReadNames read() {
    ReadNames read;
    if (std::exchange(was_read_, true)) ::rewinddir(stream_);
    errno = 0;
    while (const dirent* entry = ::readdir(stream_)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") {
        read.names.by_key[spelling_key(name)].emplace_back(name);
        ++read.names.count;
      }
      errno = 0;
    }
    read.whole = errno == 0;
    return read;
  }

 private:
  DIR* stream_;
  bool was_read_ = false;
};

bool is_watchable(int descriptor) {
  struct statfs kind {};
  return ::fstatfs(descriptor, &kind) == 0 &&
         std::ranges::find(watched_kinds, static_cast<long>(kind.f_type)) != watched_kinds.end();
}

/// Whether the directory tells names that differ in case apart: not one that folds case.
bool tells_case(int descriptor) {
  int flags = 0;
  return ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) == 0;
}

/// The listings read so far, each kept while the watch on its directory reports no change.
class KeptListings {
 public:
  KeptListings() {
    // A child must not read the reports of its parent's watches, nor rely on them.
    ::pthread_atfork([] { kept().mutex_.lock(); }, [] { kept().mutex_.unlock(); },
                     [] {
                       kept().inherited_ = true;
                       kept().mutex_.unlock();
                     });
  }

  static KeptListings& kept() {
    static KeptListings listings;
    return listings;
  }

  std::shared_ptr<const DirectoryNames> names(const std::string& path) {
    const std::lock_guard lock(mutex_);
    // Only a listing kept of this path must be shown to be of the directory there now.
    if (!watching() || std::ranges::find(listings_, path, &Listing::path) == listings_.end()) {
      return read_anew(path);
    }
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0) return nullptr;
    take_reports();
    if (auto* listing = find(path, identity_of(facts)); listing && listing->names) {
      listing->last_use = ++uses_;
      return listing->names;
    }
    return read_anew(path);
  }

 private:
  struct Listing {
    std::string path;
    Identity identity;
    int watch = -1;
    /// Empty from the first report of a change.
    std::shared_ptr<const DirectoryNames> names;
    std::uint64_t last_use = 0;
  };

  Listing* find(const std::string& path, Identity identity) {
    const auto found = std::ranges::find_if(
        listings_, [&](const Listing& l) { return l.path == path && l.identity == identity; });
    return found == listings_.end() ? nullptr : &*found;
  }

  bool watching() {
    if (std::exchange(inherited_, false) && notifier_ >= 0) {
      ::close(notifier_);
      notifier_ = -1;
      listings_.clear();
    }
    if (notifier_ < 0) notifier_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return notifier_ >= 0;
  }

  /// Forgets what the reports since the last call have made stale.
  void take_reports() {
    alignas(inotify_event) std::array<char, 8192> buffer;
    for (;;) {
      const ssize_t got = ::read(notifier_, buffer.data(), buffer.size());
      if (got <= 0) return;
      for (ssize_t at = 0; at < got;) {
        const auto* report = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + report->len);
        if (report->mask & IN_Q_OVERFLOW) {
          for (auto& listing : listings_)
            listing.names.reset();
        } else if (report->mask & IN_IGNORED) {
          std::erase_if(listings_, [&](const Listing& l) { return l.watch == report->wd; });
        } else {
          for (auto& listing : listings_)
            if (listing.watch == report->wd) listing.names.reset();
        }
      }
    }
  }

  /// Reads the directory, and keeps the listing of a large one when a watch on it can be had. The
  /// listing kept is read after its watch was set, so that a change made meanwhile is reported.
  std::shared_ptr<const DirectoryNames> read_anew(const std::string& path) {
    OpenDirectory directory(path);
    if (!directory) return nullptr;
    auto read = directory.read();
    struct stat facts {};
    if (notifier_ >= 0 && read.whole && read.names.count >= kept_from &&
        ::fstat(directory.descriptor(), &facts) == 0) {
      // A listing gone stale keeps its watch.
      Listing* listing = find(path, identity_of(facts));
      if (listing == nullptr) {
        listing = watch(path, identity_of(facts), directory.descriptor());
        if (listing != nullptr) read = directory.read();
      }
      if (listing && read.whole) {
        read.names.complete = tells_case(directory.descriptor());
        listing->names = std::make_shared<const DirectoryNames>(std::move(read.names));
        return listing->names;
      }
    }
    return std::make_shared<const DirectoryNames>(std::move(read.names));
  }

  /// A new listing of the directory open as `descriptor`, watched; nothing without a watch.
  Listing* watch(const std::string& path, Identity identity, int descriptor) {
    if (!is_watchable(descriptor)) return nullptr;
    // Through the descriptor, so that the watch is on the directory that is read.
    const std::string opened = "/proc/self/fd/" + std::to_string(descriptor);
    const int watch = ::inotify_add_watch(notifier_, opened.c_str(), watched_changes);
    if (watch < 0) return nullptr;
    if (listings_.size() >= most_kept) forget_least_used();
    listings_.push_back({path, identity, watch, nullptr, ++uses_});
    return &listings_.back();
  }

  void forget_least_used() {
    const auto least = std::ranges::min_element(listings_, {}, &Listing::last_use);
    const int watch = least->watch;
    listings_.erase(least);
    // Two spellings of one directory share its watch.
    if (std::ranges::find(listings_, watch, &Listing::watch) == listings_.end()) {
      ::inotify_rm_watch(notifier_, watch);
    }
  }

  std::mutex mutex_;
  int notifier_ = -1;
  bool inherited_ = false;
  std::vector<Listing> listings_;
  std::uint64_t uses_ = 0;
};

}  // namespace

const std::vector<std::string>& DirectoryNames::spelt_like(const std::string& key) const {
  static const std::vector<std::string> none;
  const auto found = by_key.find(key);
  return found == by_key.end() ? none : found->second;
}

bool DirectoryNames::holds(const std::string& name) const {
  const auto& alike = spelt_like(spelling_key(name));
  return std::ranges::find(alike, name) != alike.end();
}

std::string spelling_key(std::string_view name) {
  if (name.ends_with('.')) name.remove_suffix(1);
  return upper(name);
}

std::shared_ptr<const DirectoryNames> directory_names(const std::string& directory) {
  return KeptListings::kept().names(directory.empty() ? "." : directory);
}

}  // namespace zor
