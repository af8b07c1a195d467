#include "support/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "support/interrupt.h"
#include "support/process_state.h"

namespace zor {
namespace {

constexpr std::size_t page_size = std::size_t{32} * 1024;
// Half a megabyte for each open file. A file read or written from end to end passes through every
// slot, and each slot holds its own buffer: with more of them, streaming a file only costs fresh
// memory, which the system hands over a page at a time.
constexpr std::size_t page_count = 16;
constexpr std::uint64_t no_page = ~std::uint64_t{0};
constexpr std::uint64_t largest_size = std::uint64_t{1} << 62;

/// Several threads may sync files of one batch at once, and any of them can fail.
std::mutex write_failure_lock;
std::optional<std::string> first_write_failure;
std::optional<std::string> first_read_failure;

std::error_code last_error() { return {errno, std::generic_category()}; }

void note_write_failure(const std::string& path, std::error_code error) {
  const std::scoped_lock lock(write_failure_lock);
  if (!first_write_failure) first_write_failure = path + ": " + error.message();
}

int open_flags(File::Mode mode) {
  switch (mode) {
    case File::Mode::read: return O_RDONLY;
    case File::Mode::update: return O_RDWR;
    case File::Mode::create: return O_RDWR | O_CREAT | O_EXCL;
    case File::Mode::truncate: return O_RDWR | O_CREAT | O_TRUNC;
  }
  return O_RDONLY;
}

[[gnu::always_inline]] inline std::string_view without_return(std::string_view line) {
  return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

/// A direct-mapped cache. Only the bytes that changed are written back, so that two processes may
/// take turns at different records of one page.
class File::Cache {
 public:
  struct Page {
    std::uint64_t number = no_page;
    std::unique_ptr<std::array<char, page_size>> bytes;
    std::size_t changed_begin = page_size;
    std::size_t changed_end = 0;
    /// The bytes before this hold what the file holds there, or zeros past its end; those after
    /// it have not been set. A page loaded at the file's end is zeroed only as far as it is used.
    std::size_t defined_end = 0;

    void mark_unchanged() {
      changed_begin = page_size;
      changed_end = 0;
    }

    /// The `count` bytes from `within` on, zeroed first where they are past what was set.
    const char* read(std::size_t within, std::size_t count) {
      define(within + count);
      return bytes->data() + within;
    }

    /// Copies in `bytes`, which fit from `within` on, as bytes to be written back.
    void put(std::size_t within, std::string_view bytes) {
      define(within);
      put_behind_set(within, bytes);
    }

    /// Whether every byte before `end` is set: a read that ends there, or a write that starts
    /// there, needs no zeros first.
    [[nodiscard]] bool is_set_to(std::size_t end) const { return end <= defined_end; }

    /// As `put`, where the bytes before `within` are set.
    void put_behind_set(std::size_t within, std::string_view bytes) {
      std::memcpy(set_aside(within, bytes.size()).data(), bytes.data(), bytes.size());
    }

    /// The `count` bytes from `within` on, where the bytes before `within` are set, taken as set
    /// and changed: the caller fills them.
    std::span<char> set_aside(std::size_t within, std::size_t count) {
      const std::size_t end = within + count;
      defined_end = std::max(defined_end, end);
      changed_begin = std::min(changed_begin, within);
      changed_end = std::max(changed_end, end);
      return {this->bytes->data() + within, count};
    }

   private:
    void define(std::size_t end) {
      if (end <= defined_end) return;
      std::memset(bytes->data() + defined_end, 0, end - defined_end);
      defined_end = end;
    }
  };

  Cache(int descriptor, std::string path, bool writable, std::uint64_t size)
      : descriptor(descriptor),
        path(std::move(path)),
        writable(writable),
        size(size),
        stored_size(size) {}

  /// The page that holds `offset`; null after an error.
  Page* page_at(std::uint64_t offset) {
    const std::uint64_t number = offset / page_size;
    Page& page = pages[number % page_count];
    return page.number == number || load(page, number) ? &page : nullptr;
  }

  bool write_back(Page& page) {
    while (!failed && page.changed_begin < page.changed_end) {
      const std::uint64_t offset = page.number * page_size + page.changed_begin;
      const ssize_t count =
          ::pwrite(descriptor, page.bytes->data() + page.changed_begin,
                   page.changed_end - page.changed_begin, static_cast<off_t>(offset));
      if (count > 0) {
        page.changed_begin += count;
        stored_size = std::max(stored_size, offset + count);
      } else if (errno != EINTR) {
        fail();
      }
    }
    if (!failed) page.mark_unchanged();
    return !failed;
  }

  /// Whether the cache holds the page of that number.
  [[nodiscard]] bool holds(std::uint64_t number) const {
    return pages[number % page_count].number == number;
  }

  /// Whether the system has all of the `length` bytes from `offset` on as they are: the cache holds
  /// no change to them.
  [[nodiscard]] bool lies_only_in_system(std::uint64_t offset, std::size_t length) const {
    if (length > stored_size || offset > stored_size - length) return false;
    const std::uint64_t first = offset / page_size;
    const std::uint64_t last = (offset + length - 1) / page_size;
    return std::ranges::none_of(pages, [&](const Page& page) {
      const bool changed = page.changed_begin < page.changed_end;
      return changed && page.number != no_page && page.number >= first && page.number <= last;
    });
  }

  /// The page that holds all of the `length` bytes from `offset` on, when the cache has it: the
  /// usual read or write of a record, which needs neither a load nor a second page.
  Page* holding(std::uint64_t offset, std::size_t length) {
    Page& page = pages[offset / page_size % page_count];
    const bool within =
        page.number == offset / page_size && offset % page_size + length <= page_size;
    return within ? &page : nullptr;
  }

  /// Writes `bytes` at `offset` without the cache, which holds none of their pages. A closed file
  /// fails as a page would that it cannot load.
  bool write_through(std::uint64_t offset, std::string_view bytes) {
    poll_interrupt();
    if (descriptor < 0) failed = true;
    while (!failed && !bytes.empty()) {
      const ssize_t count =
          ::pwrite(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset));
      if (count > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(count));
        offset += static_cast<std::uint64_t>(count);
        stored_size = std::max(stored_size, offset);
      } else if (errno != EINTR) {
        fail();
      }
    }
    return !failed;
  }

  /// Fills `bytes` from the file at `offset`, which the file is known to hold, past the pages.
  bool read_directly(std::uint64_t offset, std::span<char> bytes) {
    poll_interrupt();
    if (descriptor < 0) return false;
    return fill(bytes, offset);
  }

  /// Fills `bytes` from `offset` on, as `File::read_at` does, page by page.
  [[gnu::noinline]] Read read_at(std::uint64_t offset, std::span<char> bytes) {
    if (bytes.empty()) return Read::ok;
    if (offset >= size) return Read::end;
    if (bytes.size() > size - offset) return Read::cut;
    // A read of a page or more gains nothing from passing through the pages: where the system has
    // every byte asked for as it is, as always for a file that is only read, it goes straight to
    // them.
    if (bytes.size() >= page_size && (!writable || lies_only_in_system(offset, bytes.size()))) {
      return read_directly(offset, bytes) ? Read::ok : Read::failed;
    }
    while (!bytes.empty()) {
      Page* page = page_at(offset);
      if (page == nullptr) return Read::failed;
      const std::size_t within = offset % page_size;
      const std::size_t count = std::min(bytes.size(), page_size - within);
      std::memcpy(bytes.data(), page->read(within, count), count);
      bytes = bytes.subspan(count);
      offset += count;
    }
    return Read::ok;
  }

  /// Writes `bytes`, which are not empty, at `offset` of a file that may be written, as
  /// `File::write_at` does, page by page.
  [[gnu::noinline]] Status write_at(std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
      // Whole pages that the cache does not hold go to the system as they are, without a copy:
      // the long runs of bytes that writers append.
      std::size_t through = 0;
      while (offset % page_size == 0 && bytes.size() - through >= page_size &&
             !holds((offset + through) / page_size)) {
        through += page_size;
      }
      if (through != 0) {
        if (!write_through(offset, bytes.substr(0, through))) return Status::failed;
        bytes.remove_prefix(through);
        offset += through;
        size = std::max(size, offset);
        continue;
      }
      Page* page = page_at(offset);
      if (page == nullptr) {
        failed = true;
        return Status::failed;
      }
      const std::size_t within = offset % page_size;
      const std::size_t count = std::min(bytes.size(), page_size - within);
      page->put(within, bytes.substr(0, count));
      bytes.remove_prefix(count);
      offset += count;
      size = std::max(size, offset);
    }
    return Status::ok;
  }

  void drop_pages() {
    std::ranges::generate(pages, [] { return Page{}; });
  }

  void fail() {
    note_write_failure(reported_path.empty() ? path : reported_path, last_error());
    failed = true;
  }

  int descriptor;
  std::string path;
  std::string reported_path;  ///< The name the user knows, when `path` is a temporary one.
  bool writable;
  bool failed = false;
  std::uint64_t size;
  std::uint64_t stored_size;  ///< How much of `size` the system has.
  std::uint64_t position = 0;
  std::array<Page, page_count> pages;
  std::string joined_line;  ///< A line that runs over the end of a page.

 private:
  bool load(Page& page, std::uint64_t number) {
    poll_interrupt();
    if (descriptor < 0 || !write_back(page)) return false;
    if (!page.bytes) page.bytes = std::make_unique_for_overwrite<std::array<char, page_size>>();
    page.number = no_page;

    const std::uint64_t start = number * page_size;
    const std::size_t stored = start < stored_size ? std::min(stored_size - start, page_size) : 0;
    if (!fill({page.bytes->data(), stored}, start)) return false;
    page.defined_end = stored;
    page.number = number;
    return true;
  }

  /// Reads all of `bytes` from `offset` on, which the system holds.
  bool fill(std::span<char> bytes, std::uint64_t offset) const {
    for (std::size_t have = 0; have < bytes.size();) {
      const ssize_t count = ::pread(descriptor, bytes.data() + have, bytes.size() - have,
                                    static_cast<off_t>(offset + have));
      if (count == 0 || (count < 0 && errno != EINTR)) return false;
      have += std::max<ssize_t>(count, 0);
    }
    return true;
  }
};

Result<File, std::error_code> File::open(const std::string& path, Mode mode) {
  if (path.find('\0') != std::string::npos) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  // O_NONBLOCK, or a named pipe would hang the open before it can be refused.
  const int descriptor = ::open(path.c_str(), open_flags(mode) | O_CLOEXEC | O_NONBLOCK, 0666);
  if (descriptor < 0) return last_error();

  struct stat about {};
  if (::fstat(descriptor, &about) != 0 || !S_ISREG(about.st_mode)) {
    ::close(descriptor);
    return std::make_error_code(S_ISDIR(about.st_mode) ? std::errc::is_a_directory
                                                       : std::errc::invalid_seek);
  }
  return File(std::make_unique<Cache>(descriptor, path, mode != Mode::read, about.st_size));
}

File::File(std::unique_ptr<Cache> cache) : cache_(std::move(cache)) {}
File::File(File&& other) noexcept = default;

File& File::operator=(File&& other) noexcept {
  if (cache_ && this != &other) static_cast<void>(close());
  cache_ = std::move(other.cache_);
  return *this;
}

File::~File() {
  if (cache_) static_cast<void>(close());
}

const std::string& File::path() const { return cache_->path; }
std::uint64_t File::size() const { return cache_->size; }
bool File::writable() const { return cache_->writable; }

std::optional<std::uint64_t> File::length_on_disk() const {
  struct stat about {};
  if (cache_->descriptor < 0 || ::fstat(cache_->descriptor, &about) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(about.st_size);
}
std::uint64_t File::position() const { return cache_->position; }
void File::seek(std::uint64_t position) { cache_->position = position; }

File::Read File::read_at(std::uint64_t offset, std::span<char> bytes) {
  // The usual read of a record, from one page that the cache holds, is taken here; everything
  // else is the cache's.
  Cache& cache = *cache_;
  if (!bytes.empty() && offset < cache.size && bytes.size() <= cache.size - offset &&
      (cache.writable || bytes.size() < page_size)) {
    const std::size_t within = offset % page_size;
    Cache::Page* page = cache.holding(offset, bytes.size());
    if (page != nullptr && page->is_set_to(within + bytes.size())) {
      std::memcpy(bytes.data(), page->bytes->data() + within, bytes.size());
      return Read::ok;
    }
  }
  return cache.read_at(offset, bytes);
}

Status File::write_at(std::uint64_t offset, std::string_view bytes) {
  // The usual write of a record, into one page that the cache holds, is taken here; everything
  // else is the cache's.
  Cache& cache = *cache_;
  if (!cache.writable || cache.failed || offset > largest_size) return Status::failed;
  if (bytes.empty()) return Status::ok;
  const std::size_t within = offset % page_size;
  Cache::Page* page = cache.holding(offset, bytes.size());
  if (page == nullptr || !page->is_set_to(within)) return cache.write_at(offset, bytes);
  cache.size = std::max(cache.size, offset + bytes.size());
  page->put_behind_set(within, bytes);
  return Status::ok;
}

std::optional<std::string_view> File::held_at(std::uint64_t offset, std::size_t length) {
  Cache& cache = *cache_;
  if (offset > cache.size || length > cache.size - offset) return std::nullopt;
  const std::size_t within = offset % page_size;
  Cache::Page* page = cache.holding(offset, length);
  if (page == nullptr || !page->is_set_to(within + length)) return std::nullopt;
  return std::string_view(page->bytes->data() + within, length);
}

std::span<char> File::room_at(std::uint64_t offset, std::size_t length) {
  Cache& cache = *cache_;
  if (!cache.writable || cache.failed || offset > largest_size || length == 0) return {};
  const std::size_t within = offset % page_size;
  Cache::Page* page = cache.holding(offset, length);
  if (page == nullptr || !page->is_set_to(within)) return {};
  cache.size = std::max(cache.size, offset + length);
  return page->set_aside(within, length);
}

File::Read File::read(std::span<char> bytes) {
  const Read outcome = read_at(cache_->position, bytes);
  if (outcome == Read::ok) cache_->position += bytes.size();
  return outcome;
}

Status File::write(std::string_view bytes) {
  const Status outcome = write_at(cache_->position, bytes);
  if (outcome == Status::ok) cache_->position += bytes.size();
  return outcome;
}

File::Read File::read_line(std::string_view& line) {
  Cache& cache = *cache_;
  if (cache.position >= cache.size) return Read::end;
  // The usual line lies whole within a page that the cache holds, and is a view of it.
  if (Cache::Page* page = cache.holding(cache.position, 0)) {
    const std::size_t within = cache.position % page_size;
    const std::size_t count = std::min(cache.size - cache.position, page_size - within);
    const char* start = page->read(within, count);
    if (const void* end = std::memchr(start, '\n', count)) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - start);
      cache.position += length + 1;
      line = without_return({start, length});
      return Read::ok;
    }
  }
  return read_joined_line(line);
}

File::Read File::read_joined_line(std::string_view& line) {
  Cache& cache = *cache_;
  cache.joined_line.clear();
  while (cache.position < cache.size) {
    Cache::Page* page = cache.page_at(cache.position);
    if (page == nullptr) return Read::failed;
    const std::size_t within = cache.position % page_size;
    const std::size_t count = std::min(cache.size - cache.position, page_size - within);
    const std::string_view rest(page->read(within, count), count);
    const std::string_view piece = rest.substr(0, rest.find('\n'));
    const bool complete = piece.size() < rest.size();
    cache.position += piece.size() + (complete ? 1 : 0);
    if (complete && cache.joined_line.empty()) {
      line = without_return(piece);
      return Read::ok;
    }
    cache.joined_line += piece;
    if (complete) break;
  }
  line = without_return(cache.joined_line);
  return Read::ok;
}

Status File::resize(std::uint64_t size) {
  if (!cache_->writable || flush() != Status::ok) return Status::failed;
  if (::ftruncate(cache_->descriptor, static_cast<off_t>(size)) != 0) {
    cache_->fail();
    return Status::failed;
  }
  cache_->drop_pages();
  cache_->size = cache_->stored_size = size;
  return Status::ok;
}

Status File::flush() {
  if (!cache_->writable) return Status::ok;
  for (Cache::Page& page : cache_->pages)
    cache_->write_back(page);
  return status_of(!cache_->failed);
}

Status File::sync() {
  if (flush() == Status::ok && ::fdatasync(cache_->descriptor) != 0) cache_->fail();
  return status_of(!cache_->failed);
}

Status File::close() {
  if (cache_->descriptor >= 0) {
    static_cast<void>(flush());
    if (::close(std::exchange(cache_->descriptor, -1)) != 0 && cache_->writable) cache_->fail();
    cache_->drop_pages();
  }
  return status_of(!cache_->failed);
}

void File::abandon() {
  cache_->drop_pages();
  if (cache_->descriptor >= 0) ::close(std::exchange(cache_->descriptor, -1));
}

namespace {

constexpr std::string_view replacement_prefix = ".zor";

/// The process that was writing a replacement of this name, if the name is one of ours.
std::optional<int> writer_of(std::string_view name) {
  if (!name.starts_with(replacement_prefix)) return std::nullopt;
  name.remove_prefix(replacement_prefix.size());
  int process = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), process);
  if (error != std::errc() || end == name.data() + name.size() || *end != '-' || process <= 0) {
    return std::nullopt;
  }
  return process;
}

}  // namespace

void remove_abandoned_replacements(const std::string& directory) {
  namespace fs = std::filesystem;
  static std::set<fs::path> tidied;
  const fs::path where = directory.empty() ? fs::path(".") : fs::path(directory);
  if (!tidied.insert(where).second) return;
  std::error_code error;
  for (fs::directory_iterator entry(where, error), end; !error && entry != end;
       entry.increment(error)) {
    const auto writer = writer_of(entry->path().filename().native());
    if (!writer || *writer == ::getpid() || !has_ended(*writer)) continue;
    std::error_code ignored;
    fs::remove(entry->path(), ignored);
  }
}

Result<FileReplacement, std::error_code> FileReplacement::begin(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status before = fs::status(path, error);
  fs::path target = path;
  if (fs::exists(before)) {
    if (fs::is_directory(before)) return std::make_error_code(std::errc::is_a_directory);
    if (!fs::is_regular_file(before)) return std::make_error_code(std::errc::invalid_seek);
    // A rename would get round the protection of a read-only file.
    if (::access(path.c_str(), W_OK) != 0) return last_error();
    target = fs::canonical(path, error);
    if (error) return error;
  }

  remove_abandoned_replacements(target.parent_path().string());
  for (unsigned attempt = 0;; ++attempt) {
    const fs::path beside =
        target.parent_path() / fmt::format("{}{}-{}", replacement_prefix, ::getpid(), attempt);
    auto file = File::open(beside, File::Mode::create);
    if (file) {
      if (fs::exists(before)) fs::permissions(beside, before.permissions(), error);
      return FileReplacement(std::move(*file), target);
    }
    if (file.error() != std::errc::file_exists) return file.error();
  }
}

FileReplacement::FileReplacement(File file, std::string target)
    : file_(std::move(file)), target_(std::move(target)) {
  file_.cache_->reported_path = target_;
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : file_(std::move(other.file_)), target_(std::exchange(other.target_, {})) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  std::swap(file_, other.file_);
  std::swap(target_, other.target_);
  return *this;
}

FileReplacement::~FileReplacement() {
  if (target_.empty()) return;
  file_.abandon();
  ::unlink(file_.path().c_str());
}

Status FileReplacement::commit() {
  if (target_.empty() || file_.close() != Status::ok) return Status::failed;
  if (::rename(file_.path().c_str(), target_.c_str()) != 0) {
    note_write_failure(target_, last_error());
    return Status::failed;
  }
  target_.clear();
  return Status::ok;
}

std::optional<std::string> read_whole_file(const std::string& path) {
  auto file = File::open(path, File::Mode::read);
  if (!file) return std::nullopt;
  std::string bytes(file->size(), '\0');
  if (file->read(bytes) != File::Read::ok) return std::nullopt;
  return bytes;
}

Status write_whole_file(const std::string& path, std::string_view bytes) {
  auto replacement = FileReplacement::begin(path);
  if (!replacement || replacement->file().write(bytes) != Status::ok) return Status::failed;
  return replacement->commit();
}

std::optional<std::string> take_write_failure() {
  const std::scoped_lock lock(write_failure_lock);
  return std::exchange(first_write_failure, {});
}

void note_read_failure(const std::string& path, std::string_view why) {
  if (!first_read_failure) first_read_failure = fmt::format("{}: {}", path, why);
}

std::optional<std::string> take_read_failure() { return std::exchange(first_read_failure, {}); }

}  // namespace zor
