#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "harness/waiting.h"

namespace zor::testing {
namespace {

namespace fs = std::filesystem;

/// A thread as one reading finds it.
struct Task {
  int id = 0;
  char state = 0;     ///< as the kernel gives it: S asleep, R running or about to, Z ended
  long switches = 0;  ///< how often it has left a processor, by its own will or not
  long call = -1;     ///< the system call it sleeps in, or -1
  /// How long that call sleeps at most, in milliseconds; -1 without end, -2 not known.
  long long timeout = -1;
  std::string name;  ///< the program's name, for messages
  friend bool operator==(const Task&, const Task&) = default;
};

struct Reading {
  std::vector<Task> tasks;
  std::vector<bool> serving;        ///< for each task, whether it is one of the servers named
  std::set<unsigned long> sockets;  ///< the inodes of the processes' sockets
};

/// The whole of a file of /proc; empty when it cannot be read, as when its process has ended
/// in between.
std::string whole(const fs::path& path) {
  std::string text;
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return text;
  std::array<char, 4096> buffer{};
  for (ssize_t got = 0; (got = ::read(file, buffer.data(), buffer.size())) > 0;)
    text.append(buffer.data(), static_cast<std::size_t>(got));
  ::close(file);
  return text;
}

/// The processes below `root`, from each process's parent in /proc.
std::vector<int> descendants(int root) {
  std::multimap<int, int> children;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.empty() || !std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    // The name in parentheses may hold spaces and parentheses itself: the state and the parent
    // follow the last one.
    const std::string stat = whole(entry.path() / "stat");
    const auto closing = stat.rfind(')');
    if (closing == std::string::npos) continue;
    std::istringstream rest(stat.substr(closing + 1));
    char state = 0;
    int parent = 0;
    if (rest >> state >> parent) children.emplace(parent, std::stoi(name));
  }
  std::vector<int> found;
  std::vector<int> next{root};
  while (!next.empty()) {
    const int process = next.back();
    next.pop_back();
    for (auto [child, end] = children.equal_range(process); child != end; ++child) {
      found.push_back(child->second);
      next.push_back(child->second);
    }
  }
  return found;
}

/// Eight bytes of `process`'s memory at `address` and the eight after them: a time as seconds
/// and a fraction.
std::optional<std::array<long long, 2>> time_at(int process, unsigned long address) {
  const std::string memory = "/proc/" + std::to_string(process) + "/mem";
  const int file = ::open(memory.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  std::array<long long, 2> time{};
  const bool read = ::pread(file, time.data(), sizeof time, static_cast<off_t>(address)) ==
                    static_cast<ssize_t>(sizeof time);
  ::close(file);
  if (!read) return std::nullopt;
  return time;
}

/// The longest that a sleeping call sleeps, from its arguments as /proc gives them: a count of
/// milliseconds, or the address of a time in seconds and nanoseconds (microseconds for select),
/// none meaning no end.
long long timeout_of(int process, long call, const std::array<unsigned long, 6>& argument) {
  const auto milliseconds = [](unsigned long value) {
    const int count = static_cast<int>(value);
    return count < 0 ? -1LL : static_cast<long long>(count);
  };
  const auto pointed = [&](unsigned long address, long long per_millisecond) {
    if (address == 0) return -1LL;
    const auto time = time_at(process, address);
    return time ? (*time)[0] * 1000 + (*time)[1] / per_millisecond : -2LL;
  };
  switch (call) {
    case SYS_poll: return milliseconds(argument[2]);
    case SYS_epoll_wait:
    case SYS_epoll_pwait: return milliseconds(argument[3]);
    case SYS_ppoll: return pointed(argument[2], 1000000);
    case SYS_pselect6: return pointed(argument[4], 1000000);
    case SYS_select: return pointed(argument[4], 1000);
    case SYS_nanosleep: return pointed(argument[0], 1000000);
    // An absolute time cannot be told from here.
    case SYS_clock_nanosleep: return argument[1] == 0 ? pointed(argument[2], 1000000) : -2LL;
    default: return -1;
  }
}

std::optional<Task> task_of(const fs::path& directory, int process, int id) {
  std::istringstream status(whole(directory / "status"));
  Task task{.id = id};
  bool seen = false;
  for (std::string line; std::getline(status, line);) {
    const auto number = [&](std::string_view key) {
      return line.starts_with(key) ? std::stol(line.substr(key.size())) : 0L;
    };
    if (line.starts_with("Name:")) task.name = line.substr(line.find_first_not_of(" \t", 5));
    if (line.starts_with("State:")) {
      std::istringstream(line.substr(6)) >> task.state;
      seen = true;
    }
    task.switches += number("voluntary_ctxt_switches:") + number("nonvoluntary_ctxt_switches:");
  }
  if (!seen) return std::nullopt;
  if (task.state == 'S') {
    std::istringstream call(whole(directory / "syscall"));
    std::array<unsigned long, 6> argument{};
    if (call >> task.call) {
      for (auto& value : argument)
        call >> std::hex >> value;
      task.timeout = timeout_of(process, task.call, argument);
    }
  }
  return task;
}

/// Every thread and socket of the processes below this one, in the order of the threads;
/// nothing when one of them changed while it was read.
std::optional<Reading> read_all(const std::vector<int>& servers) {
  Reading found;
  std::set<int> serving;
  // The servers may have been started by another process: a program that waits for its display.
  std::set<int> watched;
  for (const int root : servers) {
    watched.insert(root);
    std::ranges::copy(descendants(root), std::inserter(watched, watched.end()));
  }
  std::ranges::copy(descendants(::getpid()), std::inserter(watched, watched.end()));
  watched.erase(::getpid());
  for (const int process : watched) {
    const fs::path directory = fs::path("/proc") / std::to_string(process);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory / "task", error)) {
      const auto task = task_of(entry.path(), process, std::stoi(entry.path().filename()));
      if (!task) return std::nullopt;
      found.tasks.push_back(*task);
      if (std::ranges::find(servers, process) != servers.end()) serving.insert(task->id);
    }
    for (const auto& entry : fs::directory_iterator(directory / "fd", error)) {
      const std::string target = fs::read_symlink(entry.path(), error).string();
      if (target.starts_with("socket:[")) found.sockets.insert(std::stoul(target.substr(8)));
    }
  }
  std::ranges::sort(found.tasks, {}, &Task::id);
  for (const Task& task : found.tasks)
    found.serving.push_back(serving.contains(task.id));
  return found;
}

/// The same, nothing also when a process ended while its folder of /proc was walked.
std::optional<Reading> reading(const std::vector<int>& servers) {
  try {
    return read_all(servers);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

/// Whether a thread waits: it has ended, or it is asleep for a time that can be told.
bool waits(const Task& task) {
  return task.state == 'Z' || task.state == 'X' || (task.state == 'S' && task.timeout != -2);
}

/// Whether a thread sleeps until a time: it may hold what it has taken until then.
bool timed(const Task& task) { return task.state == 'S' && task.timeout >= 0; }

/// The inodes of the local sockets of this machine that hold bytes unread or connections not yet
/// taken, as the kernel's socket diagnosis reports them; nothing when it cannot be asked.
std::optional<std::set<unsigned long>> unix_sockets_holding() {
  const int channel = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (channel < 0) return std::nullopt;
  struct {
    nlmsghdr header;
    unix_diag_req request;
  } ask{};
  ask.header.nlmsg_len = sizeof ask;
  ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  ask.request.sdiag_family = AF_UNIX;
  ask.request.udiag_states = ~0U;
  ask.request.udiag_show = UDIAG_SHOW_RQLEN;
  std::set<unsigned long> holding;
  bool done = ::send(channel, &ask, sizeof ask, 0) == static_cast<ssize_t>(sizeof ask);
  bool sound = done;
  std::vector<char> buffer(1 << 16);
  while (!done) {
    const ssize_t got = ::recv(channel, buffer.data(), buffer.size(), 0);
    if (got <= 0) {
      sound = false;
      break;
    }
    // The replies are headers each followed by its message, aligned to four bytes.
    for (std::size_t at = 0; at + sizeof(nlmsghdr) <= static_cast<std::size_t>(got);) {
      nlmsghdr header;
      std::memcpy(&header, buffer.data() + at, sizeof header);
      if (header.nlmsg_len < sizeof header || at + header.nlmsg_len > static_cast<std::size_t>(got))
        break;
      if (header.nlmsg_type == NLMSG_DONE || header.nlmsg_type == NLMSG_ERROR) {
        sound = header.nlmsg_type == NLMSG_DONE;
        done = true;
        break;
      }
      unix_diag_msg message;
      const std::size_t body = at + sizeof header;
      std::memcpy(&message, buffer.data() + body, sizeof message);
      // The attributes follow the message: each a length and a type, aligned to four bytes.
      for (std::size_t attribute = body + ((sizeof message + 3) & ~3U);
           attribute + sizeof(nlattr) <= at + header.nlmsg_len;) {
        nlattr head;
        std::memcpy(&head, buffer.data() + attribute, sizeof head);
        if (head.nla_len < sizeof head) break;
        if (head.nla_type == UNIX_DIAG_RQLEN &&
            head.nla_len >= sizeof head + sizeof(unix_diag_rqlen)) {
          unix_diag_rqlen queues;
          std::memcpy(&queues, buffer.data() + attribute + sizeof head, sizeof queues);
          if (queues.udiag_rqueue > 0) holding.insert(message.udiag_ino);
        }
        attribute += (head.nla_len + 3U) & ~3U;
      }
      at += (header.nlmsg_len + 3U) & ~3U;
    }
  }
  ::close(channel);
  if (!sound) return std::nullopt;
  return holding;
}

/// The same for the internet sockets, from the kernel's tables: the receiving queue is the
/// fifth column's second half, in hexadecimal, and the inode the tenth column.
std::set<unsigned long> internet_sockets_holding() {
  std::set<unsigned long> holding;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6", "/proc/net/udp", "/proc/net/udp6"}) {
    std::istringstream rows(whole(table));
    std::string line;
    std::getline(rows, line);
    while (std::getline(rows, line)) {
      std::istringstream columns(line);
      std::array<std::string, 10> column;
      for (auto& value : column)
        columns >> value;
      const auto colon = column[4].find(':');
      if (colon == std::string::npos || column[9].empty()) continue;
      if (std::stoul(column[4].substr(colon + 1), nullptr, 16) > 0)
        holding.insert(std::stoul(column[9]));
    }
  }
  return holding;
}

/// Whether a socket of `reading` holds something unread; true when that cannot be told.
bool unread(const Reading& reading) {
  const auto local = unix_sockets_holding();
  if (!local) return true;
  const auto internet = internet_sockets_holding();
  return std::ranges::any_of(reading.sockets, [&](unsigned long socket) {
    return local->contains(socket) || internet.contains(socket);
  });
}

/// What keeps a reading from being still, for the message of a wait that gave up.
std::string stirring(const Reading& reading) {
  for (const Task& task : reading.tasks)
    if (!waits(task))
      return fmt::format("thread {} ({}) is in state {}{}", task.id, task.name, task.state,
                         task.state == 'S' ? fmt::format(" in system call {}", task.call) : "");
  return "a socket holds what is not yet read";
}

/// Whether a thread may have run between two readings that find it asleep in the same call and
/// still count as at rest: a thread that sleeps until a time wakes on its own, however briefly,
/// and on a loaded machine two readings rarely fall within one of its sleeps (what it did then is
/// looked at over its whole time afterwards); a server wakes for its own timers and for clients
/// that are not watched, and one asleep with nothing unread has handled all it was sent.
bool may_wake(const Reading& reading, std::size_t i) {
  return reading.serving[i] || timed(reading.tasks[i]);
}

/// Whether two readings find the same threads asleep in the same calls, none of them having run
/// in between but those that may.
bool agree(const Reading& first, const Reading& second) {
  if (first.tasks.size() != second.tasks.size() || first.sockets != second.sockets) return false;
  for (std::size_t i = 0; i < first.tasks.size(); ++i) {
    const Task &then = first.tasks[i], &now = second.tasks[i];
    const bool woke = may_wake(first, i);
    if (then.id != now.id || then.state != now.state || then.call != now.call ||
        then.name != now.name || !waits(now) ||
        (!woke && (then.switches != now.switches || then.timeout != now.timeout)))
      return false;
  }
  return true;
}

/// What differs between two readings.
std::string moved(const Reading& first, const Reading& second) {
  if (first.tasks.size() != second.tasks.size())
    return fmt::format("threads came or went: {} then {}", first.tasks.size(), second.tasks.size());
  for (std::size_t i = 0; i < first.tasks.size(); ++i) {
    const Task &then = first.tasks[i], &now = second.tasks[i];
    if (then != now)
      return fmt::format(
          "thread {} ({}) ran between two readings: state {} then {}, {} then {} "
          "switches, call {} then {}",
          now.id, now.name, then.state, now.state, then.switches, now.switches, then.call,
          now.call);
  }
  return "a socket came or went between two readings";
}

/// Two readings in a row that agree, each thread waiting and nothing unread in between: no
/// thread of them ran between the readings; the second of them, or nothing, having said in
/// `why` what stirred.
std::optional<Reading> still(const std::vector<int>& servers, std::string& why) {
  const auto first = reading(servers);
  if (!first) {
    why = "a process changed while it was read";
    return std::nullopt;
  }
  if (!std::ranges::all_of(first->tasks, waits) || unread(*first)) {
    why = stirring(*first);
    return std::nullopt;
  }
  auto second = reading(servers);
  if (!second || !agree(*first, *second) || unread(*second)) {
    why = second ? moved(*first, *second) : "a process changed while it was read";
    return std::nullopt;
  }
  return second;
}

}  // namespace

Rest quiescent(const std::vector<int>& servers, std::chrono::seconds limit) {
  // What was sent to them before a still moment has then been handled, but by a thread that
  // sleeps with a timeout: it may have taken an input and hold it until its time is up (a wait
  // between polls does). Such a thread is seen through its time: if, woken by it, it stirred
  // no other thread, it held nothing that mattered.
  Rest rest;
  rest.reached = eventually(
      [&] {
        const auto before = still(servers, rest.stirring);
        if (!before) return false;
        long long longest = 0;
        for (std::size_t i = 0; i < before->tasks.size(); ++i)
          if (!before->serving[i] && timed(before->tasks[i]))
            longest = std::max(longest, before->tasks[i].timeout);
        if (longest == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(longest + 1));
        const auto after = still(servers, rest.stirring);
        if (!after || after->tasks.size() != before->tasks.size()) return false;
        for (std::size_t i = 0; i < before->tasks.size(); ++i) {
          const Task &then = before->tasks[i], &now = after->tasks[i];
          if (then.id != now.id || (!may_wake(*before, i) && then.switches != now.switches)) {
            rest.stirring = fmt::format("thread {} ({}) was woken by another", now.id, now.name);
            return false;
          }
        }
        return true;
      },
      std::chrono::milliseconds(10), limit);
  if (rest.reached) rest.stirring.clear();
  return rest;
}

}  // namespace zor::testing
