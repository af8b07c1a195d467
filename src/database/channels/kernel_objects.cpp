/*
 * Creates, opens, waits on and removes the POSIX shared memory and semaphores of a key, and checks
 * through /proc whether a process is alive and is the expected server. Both sides derive the same
 * object names from the key, so no other exchange is needed to find them. Handles belong to
 * move-only objects that close them on destruction, while names persist until they are unlinked
 * separately. Mappings belong to neither: the caller gives the view back to shmdtC.
 */
#include "database/channels/kernel_objects.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "database/channels/layout.h"

namespace zor::database {
namespace {

// Any permission bit for group or others is enough to refuse: 0600 passes, 0640 does not.
bool safe_owner(const struct stat& status) {
  return status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

/// Named semaphores live as files "sem.<name>" under /dev/shm.
bool safe_semaphore(const std::string& name) {
  // The leading slash is dropped, so "/SEM_1f_0" is looked up as "/dev/shm/sem.SEM_1f_0".
  struct stat status {};
  const std::string file = "/dev/shm/sem." + name.substr(1);
  return ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && safe_owner(status);
}

// A file that cannot be opened gives an empty string, which the callers below treat as no match.
// Reading to the end matters because /proc files report a size of 0.
std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The unsigned cast gives a negative key a plain hexadecimal name: -1 becomes "/SHM_ffffffff".
std::string memory_name(std::int32_t key) {
  return fmt::format("/SHM_{:x}", static_cast<std::uint32_t>(key));
}

std::string semaphore_name(std::int32_t key, int index) {
  return fmt::format("/SEM_{:x}_{:x}", static_cast<std::uint32_t>(key), index);
}

SemaphoreSet::SemaphoreSet(SemaphoreSet&& other) noexcept
    : key_(other.key_), handles_(std::move(other.handles_)) {
  // The source must end up empty, or both destructors would close the same handles.
  other.handles_.clear();
}

SemaphoreSet& SemaphoreSet::operator=(SemaphoreSet&& other) noexcept {
  if (this != &other) {
    close();
    key_ = other.key_;
    handles_ = std::move(other.handles_);
    other.handles_.clear();
  }
  return *this;
}

SemaphoreSet::~SemaphoreSet() { close(); }

void SemaphoreSet::close() {
  for (sem_t* handle : handles_) {
    if (handle != SEM_FAILED && handle != nullptr) ::sem_close(handle);
  }
  handles_.clear();
}

sem_t* SemaphoreSet::operator[](int index) const {
  return index >= 0 && index < count() ? handles_[static_cast<std::size_t>(index)] : nullptr;
}

std::optional<SemaphoreSet> semcrC(std::int32_t key, int count) {
  std::vector<sem_t*> handles;
  for (int index = 0; index < count; ++index) {
    sem_t* handle = ::sem_open(semaphore_name(key, index).c_str(), O_CREAT | O_EXCL, 0600, 0);
    if (handle == SEM_FAILED) {
      // `made` takes over the handles so that its destructor closes them. Only the names below
      // `index` are removed: if number 3 already exists, 0 to 2 go and 3 stays with its creator.
      SemaphoreSet made(key, std::move(handles));
      semrmC(key, index);
      return std::nullopt;
    }
    handles.push_back(handle);
  }
  return SemaphoreSet(key, std::move(handles));
}

std::optional<SemaphoreSet> semopC(std::int32_t key, int count) {
  std::vector<sem_t*> handles;
  for (int index = 0; index < count; ++index) {
    const std::string name = semaphore_name(key, index);
    sem_t* handle = safe_semaphore(name) ? ::sem_open(name.c_str(), 0) : SEM_FAILED;
    if (handle == SEM_FAILED) {
      SemaphoreSet opened(key, std::move(handles));
      return std::nullopt;
    }
    handles.push_back(handle);
  }
  return SemaphoreSet(key, std::move(handles));
}

// Unlinking removes just the name; processes that already have the semaphore open can go on using
// it.
void semrmC(std::int32_t key, int count) {
  for (int index = 0; index < count; ++index)
    ::sem_unlink(semaphore_name(key, index).c_str());
}

WaitResult semwtC(const SemaphoreSet& set, int index, int seconds) {
  sem_t* handle = set[index];
  if (handle == nullptr) return WaitResult::failed;
  timespec until{};
  if (seconds > 0) {
    ::clock_gettime(CLOCK_REALTIME, &until);
    // sem_timedwait takes an absolute time. Fixing it once before the loop keeps a retry after a
    // signal from lengthening the wait.
    until.tv_sec += seconds;
  }
  while (true) {
    const int result = seconds < 0    ? ::sem_wait(handle)
                       : seconds == 0 ? ::sem_trywait(handle)
                                      : ::sem_timedwait(handle, &until);
    if (result == 0) return WaitResult::acquired;
    if (errno == EINTR) continue;
    // EAGAIN comes from sem_trywait on a count of 0, so a failed try is reported as a timeout.
    return errno == ETIMEDOUT || errno == EAGAIN ? WaitResult::timed_out : WaitResult::failed;
  }
}

int semrlC(const SemaphoreSet& set, int index) {
  sem_t* handle = set[index];
  int value = 0;
  if (handle == nullptr || ::sem_getvalue(handle, &value) != 0) return -1;
  // An already posted semaphore counts as success, so 0 does not tell whether this call posted.
  if (value > 0) return 0;
  return ::sem_post(handle) == 0 ? 0 : -1;
}

MemoryHandle& MemoryHandle::operator=(MemoryHandle&& other) noexcept {
  if (this != &other) {
    static_cast<void>(close());
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

MemoryHandle::~MemoryHandle() { static_cast<void>(close()); }

int MemoryHandle::close() {
  if (descriptor_ < 0) return 0;
  // The member becomes -1 even if closing fails, so a second call cannot close a number the system
  // has since reused.
  return ::close(std::exchange(descriptor_, -1)) == 0 ? 1 : 0;
}

std::optional<MemoryHandle> shmcrC(std::int32_t key, std::size_t size) {
  const std::string name = memory_name(key);
  MemoryHandle handle(::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (handle.descriptor() < 0) return std::nullopt;
  // The umask can strip bits from the mode given to shm_open, so it is set again here. A new
  // object has length 0 until ftruncate sizes it.
  if (::fchmod(handle.descriptor(), 0600) != 0 ||
      ::ftruncate(handle.descriptor(), static_cast<off_t>(size)) != 0) {
    ::shm_unlink(name.c_str());
    return std::nullopt;
  }
  return handle;
}

std::optional<MemoryHandle> shmopC(std::int32_t key) {
  MemoryHandle handle(::shm_open(memory_name(key).c_str(), O_RDWR | O_CLOEXEC, 0));
  struct stat status {};
  // The checks use the open descriptor, so they apply to the very object returned. The size must
  // be exactly 0x52400, that is 9216 bytes plus ten table records of 32768; memory created with
  // another size is refused.
  if (handle.descriptor() < 0 || ::fstat(handle.descriptor(), &status) != 0 ||
      !safe_owner(status) || static_cast<std::size_t>(status.st_size) != layout::memory_size) {
    return std::nullopt;
  }
  return handle;
}

bool shmexC(std::int32_t key) { return shmopC(key).has_value(); }

// The mapping stays valid after the handle is closed. The same span must go to shmdtC, which needs
// its full size.
std::span<char> shmatC(const MemoryHandle& handle, std::size_t size) {
  void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, handle.descriptor(), 0);
  if (address == MAP_FAILED) return {};
  return {static_cast<char*>(address), size};
}

bool shmdtC(std::span<char> view) {
  return !view.empty() && ::munmap(view.data(), view.size()) == 0;
}

void shmrmC(std::int32_t key) { ::shm_unlink(memory_name(key).c_str()); }

bool process_runs(pid_t process) {
  // Signal 0 only tests for existence. An error other than ESRCH, such as EPERM, still means that
  // the process exists. Ids of 0 or below would address process groups.
  if (process <= 0 || (::kill(process, 0) != 0 && errno == ESRCH)) return false;
  const std::string stat = read_whole(fmt::format("/proc/{}/stat", process));
  // The program name stands in parentheses and may itself contain one, so the last is sought: in
  // "12 (a) b) S 1" the state is the S two places on.
  const auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return false;
  const char state = stat[close + 2];
  return state != 'Z' && state != 'X';
}

bool is_server_process(pid_t process, int channel, std::int32_t key) {
  if (!process_runs(process)) return false;
  const std::string line = read_whole(fmt::format("/proc/{}/cmdline", process));
  std::vector<std::string_view> arguments;
  // The views point into `line`. Each argument ends in a NUL, so the last one leaves `rest` empty
  // and adds no extra entry.
  for (std::string_view rest = line; !rest.empty();) {
    const auto end = rest.find('\0');
    arguments.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  // Channel and key are compared as signed decimal text, unlike the hexadecimal key in the object
  // names.
  return arguments.size() >= 3 && arguments[1] == std::to_string(channel) &&
         arguments[2] == std::to_string(key);
}

}  // namespace zor::database
