// The named objects that the client and its servers meet through: one shared memory and seven
// semaphores under a key. They are made only for this user (mode 0600, never opened when another
// user owns them or others may use them), created exclusively, and removed by whoever created them.
//
//   auto semaphores = semcrC(key, layout::semaphore_count);
//   auto memory = shmcrC(key, layout::memory_size);
//   const auto view = shmatC(*memory);
#pragma once

#include <semaphore.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zor::database {

/// Open semaphores of one key, closed when the set goes.
class SemaphoreSet {
 public:
  SemaphoreSet() = default;
  SemaphoreSet(std::int32_t key, std::vector<sem_t*> handles)
      : key_(key), handles_(std::move(handles)) {}
  SemaphoreSet(SemaphoreSet&& other) noexcept;
  SemaphoreSet& operator=(SemaphoreSet&& other) noexcept;
  ~SemaphoreSet();

  [[nodiscard]] sem_t* operator[](int index) const;
  [[nodiscard]] int count() const { return static_cast<int>(handles_.size()); }
  [[nodiscard]] std::int32_t key() const { return key_; }

 private:
  void close();
  std::int32_t key_ = 0;
  std::vector<sem_t*> handles_;
};

/// Creates `count` semaphores, initial count 0; nullopt, with nothing left behind, when one of
/// them cannot be made or already exists.
[[nodiscard]] std::optional<SemaphoreSet> semcrC(std::int32_t key, int count);
/// Opens existing semaphores of this user only; nullopt when one is missing or not safe to use.
[[nodiscard]] std::optional<SemaphoreSet> semopC(std::int32_t key, int count);
/// Removes the names of the semaphores of a key.
void semrmC(std::int32_t key, int count);

enum class WaitResult { acquired = 0, timed_out = 100, failed = -1 };
/// Waits on one semaphore: `seconds` -1 for ever, 0 only tries.
[[nodiscard]] WaitResult semwtC(const SemaphoreSet& set, int index, int seconds);
/// Posts one semaphore unless it is posted already: the count never passes 1.
[[nodiscard]] int semrlC(const SemaphoreSet& set, int index);

/// An open shared memory, closed when it goes.
class MemoryHandle {
 public:
  explicit MemoryHandle(int descriptor = -1) : descriptor_(descriptor) {}
  MemoryHandle(MemoryHandle&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  MemoryHandle& operator=(MemoryHandle&& other) noexcept;
  ~MemoryHandle();
  [[nodiscard]] int descriptor() const { return descriptor_; }
  /// 1 when closed, 0 when there was nothing to close or it failed.
  int close();

 private:
  int descriptor_;
};

[[nodiscard]] std::optional<MemoryHandle> shmcrC(std::int32_t key, std::size_t size);
/// Whether the memory of `key` exists and this user may use it.
[[nodiscard]] bool shmexC(std::int32_t key);
[[nodiscard]] std::optional<MemoryHandle> shmopC(std::int32_t key);
/// The whole memory mapped for writing; empty when it cannot be, or is not of the expected size.
[[nodiscard]] std::span<char> shmatC(const MemoryHandle& handle, std::size_t size);
[[nodiscard]] bool shmdtC(std::span<char> view);
void shmrmC(std::int32_t key);

/// Whether the process runs; a process that has ended and waits for its parent does not.
[[nodiscard]] bool process_runs(pid_t process);
/// Whether `process` runs as the server of `channel` under `key`: its arguments say so.
[[nodiscard]] bool is_server_process(pid_t process, int channel, std::int32_t key);

}  // namespace zor::database
