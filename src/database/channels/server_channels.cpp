#include "database/channels/server_channels.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "database/channels/kernel_objects.h"
#include "database/text/sql_text.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"

namespace zor::database {
namespace {

constexpr int call_slice_seconds = 5;
constexpr int callback_slice_seconds = 1;
constexpr auto end_wait = std::chrono::milliseconds(5000);
constexpr auto poll_step = std::chrono::milliseconds(10);

/// What this process knows of the memory and the servers it started.
struct ClientState {
  std::int32_t key = 0;
  bool attached = false;
  std::optional<SemaphoreSet> semaphores;
  std::optional<MemoryHandle> memory;
  std::span<char> base;
  std::array<pid_t, layout::server_channel_count> servers{};  ///< Children of the owner.
  std::array<CallbackHandler, event_count> events{};
  int command_processor = -1;
};

ClientState& state() {
  static ClientState client;
  return client;
}

SharedView view() { return SharedView(state().base); }

std::size_t server_field(int channel, std::size_t field) {
  return layout::server_record(channel) + field;
}
std::size_t table_field(int table, std::size_t field) {
  return layout::table_record(table) + field;
}

std::string channel_name(int channel) {
  return view().text(server_field(channel, layout::server_description + layout::description_name),
                     layout::name_size);
}

bool is_owner() { return CsaInCommandProcessor(); }

void keep_attachment(SemaphoreSet semaphores, MemoryHandle memory, std::span<char> base) {
  state().semaphores = std::move(semaphores);
  state().memory = std::move(memory);
  state().base = base;
  state().attached = true;
}

void set_all_table_channels_free() {
  for (int table = 0; table < layout::table_channel_count; ++table)
    view().set_word(table_field(table, layout::cursor_state), layout::free_state);
}

/// The program of a server, found as child programs are: a path with a directory as it stands,
/// a bare name among the installed programs.
std::optional<std::string> resolve_program(std::string_view path) {
  if (path.empty()) return std::nullopt;
  if (!EDIR(path).empty() || path.starts_with('/')) {
    std::string full = ANAME(path, PathCode::file);
    if (aexistC(full)) return full;
    return std::nullopt;
  }
  for (const PathCode place : {PathCode::program, PathCode::service_program}) {
    std::string full = ANAME(lower(path), place);
    if (aexistC(full)) return full;
  }
  return std::nullopt;
}

/// Waits for the owner's child `process` to end, at most `limit`; its wait status when it did.
std::optional<int> reap(pid_t process, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (true) {
    int status = 0;
    const pid_t result = ::waitpid(process, &status, WNOHANG);
    if (result == process) return status;
    if (result < 0) return std::nullopt;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(poll_step);
  }
}

bool owner_runs() { return process_runs(static_cast<pid_t>(state().key)); }

}  // namespace

SharedView shared_memory() { return state().attached ? view() : SharedView(); }
std::int32_t memory_key() { return state().key; }

bool CsaInCommandProcessor() {
  if (state().command_processor < 0) state().command_processor = MESWHO() == "ZOR" ? 1 : 0;
  return state().command_processor == 1;
}

void CsaEventHandle(int event, CallbackHandler handler) {
  if (event < 0 || event >= event_count) FATAL("Invalid event in CsaEventHandle");
  state().events[static_cast<std::size_t>(event)] = handler;
}

void CsaEventLocal() {
  state().key = static_cast<std::int32_t>(::getpid());
  // Whatever carries this process's number was left by a process that has ended.
  if (!state().attached) {
    shmrmC(state().key);
    semrmC(state().key, layout::semaphore_count);
  }
  CsaEventHandle(0, CsaStartEvent);
}

void CsaAttach(std::string_view key_text) {
  if (is_owner()) return;
  std::string text(key_text);
  strtrmC(text);
  std::int32_t key = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
  if (error != std::errc{} || end != text.data() + text.size() || key <= 0) return;
  state().key = key;
  if (state().attached || !shmexC(key)) return;
  auto memory = shmopC(key);
  if (!memory) return;
  const auto base = shmatC(*memory, layout::memory_size);
  if (base.empty()) FATAL("Shared memory segment failed to attach.");
  auto semaphores = semopC(key, layout::semaphore_count);
  if (!semaphores) {
    static_cast<void>(shmdtC(base));
    return;
  }
  keep_attachment(std::move(*semaphores), std::move(*memory), base);
}

int CsaShmAttach() {
  auto semaphores = semopC(state().key, layout::semaphore_count);
  if (!semaphores) return -1;
  auto memory = shmopC(state().key);
  if (!memory) return -1;
  const auto base = shmatC(*memory, layout::memory_size);
  if (base.empty()) FATAL("Shared memory attach failed in CsaShmAttach");
  keep_attachment(std::move(*semaphores), std::move(*memory), base);
  return 0;
}

void CsaCheckForCallback() {
  if (!is_owner() || state().key == 0) return;
  if (!state().attached) {
    if (!shmexC(state().key) || CsaShmAttach() != 0) return;
  }
  const WaitResult waited = semwtC(*state().semaphores, layout::callback_semaphore, 0);
  if (waited == WaitResult::failed) FATAL("Server semaphore ACQUIRE failed in CsaCheckForCallback");
  if (waited == WaitResult::timed_out) return;
  const std::int32_t event = view().word(layout::request_code);
  if (event < 0 || event >= event_count ||
      state().events[static_cast<std::size_t>(event)] == nullptr) {
    FATAL("No such callback event");
  }
  const CsaReply reply = state().events[static_cast<std::size_t>(event)]();
  // The connect text is the login of the server: it stays only in the server's channel record,
  // and only until the connect is answered.
  view().clear(layout::callback_argument, layout::description_size);
  write_reply(view(), layout::reply, reply);
  if (semrlC(*state().semaphores, layout::reply_semaphore) != 0) {
    FATAL("Server semaphore RELEASE failed in CsaBranch");
  }
}

CsaReply CsaConnect() {
  const std::int32_t key = state().key;
  auto semaphores = semcrC(key, layout::semaphore_count);
  if (!semaphores) return {-2, "Semaphore create failed in CsaConnect"};
  auto memory = shmcrC(key, layout::memory_size);
  if (!memory) {
    semrmC(key, layout::semaphore_count);
    return {-3, "Shared memory create failed in CsaConnect"};
  }
  const auto base = shmatC(*memory, layout::memory_size);
  if (base.empty()) {
    shmrmC(key);
    semrmC(key, layout::semaphore_count);
    return {-4, "Shared memory attach failed in CsaConnect"};
  }
  keep_attachment(std::move(*semaphores), std::move(*memory), base);
  view().set_word(layout::callback_state, layout::free_state);
  for (int channel = 0; channel < layout::server_channel_count; ++channel)
    view().set_word(server_field(channel, layout::server_state), layout::free_state);
  set_all_table_channels_free();
  return {};
}

CsaReply CsaStart(ServerDescription description) {
  const auto program = resolve_program(description.path);
  if (!program || program->size() > layout::path_size - 1) {
    return {-1, fmt::format("Server path name <{}> does not exist", description.path)};
  }
  if (state().key == 0) return {-6, "Shared memory not available"};
  if (!state().attached) {
    if (shmexC(state().key)) {
      if (CsaShmAttach() != 0) return {-4, "Shared memory attach failed in CsaConnect"};
    } else if (CsaReply created = CsaConnect(); created.status < 0) {
      return created;
    }
  }
  if (is_owner()) return CsaSpawn(std::move(description), *program);
  return CsaAwaitCallback(description);
}

CsaReply CsaSpawn(ServerDescription description, const std::string& program) {
  if (CsaFindDatabase(description.name) >= 0) return {-5, "Server identifier already in use."};
  int channel = 0;
  while (channel < layout::server_channel_count &&
         view().word(server_field(channel, layout::server_state)) != layout::free_state) {
    ++channel;
  }
  if (channel == layout::server_channel_count) return {-9, "No free server channels."};
  view().set_word(server_field(channel, layout::server_state), layout::busy_state);
  write_description(view(), server_field(channel, layout::server_description), description);
  const std::string channel_text = std::to_string(channel);
  const std::string key_text = std::to_string(state().key);
  std::array<char*, 4> arguments = {const_cast<char*>(program.c_str()),
                                    const_cast<char*>(channel_text.c_str()),
                                    const_cast<char*>(key_text.c_str()), nullptr};
  pid_t process = 0;
  if (::posix_spawn(&process, program.c_str(), nullptr, nullptr, arguments.data(), environ) != 0) {
    view().set_word(server_field(channel, layout::server_state), layout::free_state);
    view().clear(server_field(channel, layout::server_description), layout::description_size);
    return {-8, "Failed to create server process."};
  }
  view().set_word(server_field(channel, layout::server_pid), process);
  state().servers[static_cast<std::size_t>(channel)] = process;
  return {channel, ""};
}

CsaReply CsaAwaitCallback(const ServerDescription& description) {
  write_description(view(), layout::callback_argument, description);
  view().set_word(layout::request_code, 0);
  view().set_word(layout::callback_state, layout::busy_state);
  if (semrlC(*state().semaphores, layout::callback_semaphore) != 0) {
    return {-5, "Call-back semaphore RELEASE failed in CsaConnect"};
  }
  while (true) {
    const WaitResult waited =
        semwtC(*state().semaphores, layout::reply_semaphore, callback_slice_seconds);
    if (waited == WaitResult::acquired) break;
    if (waited == WaitResult::failed || !owner_runs()) {
      view().clear(layout::callback_argument, layout::description_size);
      view().set_word(layout::callback_state, layout::free_state);
      return {-6, "Call-back semaphore ACQUIRE failed in CsaConnect"};
    }
  }
  view().set_word(layout::callback_state, layout::free_state);
  return read_reply(view(), layout::reply);
}

CsaReply CsaStartEvent() { return CsaStart(read_description(view(), layout::callback_argument)); }

CsaReply CsaCall(int channel, Request request) {
  if (!state().attached || !is_server_channel(channel) ||
      view().word(server_field(channel, layout::server_state)) != layout::busy_state) {
    return {-1, fmt::format("Server channel {} is not active", channel)};
  }
  view().set_word(layout::request_code, static_cast<std::int32_t>(request));
  if (semrlC(*state().semaphores, channel) != 0) {
    return {-1, "Server semaphore RELEASE failed in CsaCall"};
  }
  while (true) {
    const WaitResult waited =
        semwtC(*state().semaphores, layout::reply_semaphore, call_slice_seconds);
    if (waited == WaitResult::failed) return {-2, "Semaphore ACQUIRE failed in CsaCall"};
    CsaReply status = CsaServerStatus(channel);
    if (waited == WaitResult::timed_out) {
      if (status.status == 0) continue;
      return status;
    }
    // A server that ends as it was asked to has done what it should.
    const bool clean_end = request == Request::end && status.status == -1;
    if (status.status >= 0 || clean_end) return read_reply(view(), layout::reply);
    return status;
  }
}

CsaReply CsaServerStatus(int channel) {
  if (!is_server_channel(channel)) return {-3, "Server channel is not valid"};
  const std::string name = channel_name(channel);
  const std::size_t state_field = server_field(channel, layout::server_state);
  pid_t& child = state().servers[static_cast<std::size_t>(channel)];
  if (is_owner() && child > 0) {
    int status = 0;
    const pid_t result = ::waitpid(child, &status, WNOHANG);
    if (result == 0) return {};
    if (result < 0) {
      return {-3, fmt::format("Could not get status of server {}, error code: {}", name, errno)};
    }
    const pid_t ended = std::exchange(child, 0);
    view().set_word(state_field, layout::free_state);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      return {-1, fmt::format("Server {}, pid: {} terminated normally", name, ended)};
    }
    return {-3, fmt::format("Server {}, pid: {} terminated abnormally", name, ended)};
  }
  if (view().word(state_field) != layout::busy_state) {
    return {-3, fmt::format("Server {} terminated abnormally", name)};
  }
  const pid_t process = view().word(server_field(channel, layout::server_pid));
  if (!is_server_process(process, channel, state().key)) {
    view().set_word(state_field, layout::free_state);
    return {-3, fmt::format("Server {} terminated abnormally", name)};
  }
  return {};
}

CsaReply CsaTerminate(int channel) {
  if (!is_server_channel(channel) || !state().attached) return {};
  view().set_word(server_field(channel, layout::server_state), layout::free_state);
  pid_t& child = state().servers[static_cast<std::size_t>(channel)];
  if (child > 0) {
    const pid_t process = std::exchange(child, 0);
    if (reap(process, end_wait)) return {};
    if (::kill(process, SIGKILL) != 0) return {-1, "Failed to terminate server."};
    static_cast<void>(reap(process, end_wait));
    return {};
  }
  if (is_owner()) return {};
  // A joining program ends only a process that shows itself to be this channel's server.
  const pid_t process = view().word(server_field(channel, layout::server_pid));
  const auto until = std::chrono::steady_clock::now() + end_wait;
  while (is_server_process(process, channel, state().key)) {
    if (std::chrono::steady_clock::now() >= until) {
      if (::kill(process, SIGKILL) != 0) return {-1, "Failed to terminate server."};
      break;
    }
    std::this_thread::sleep_for(poll_step);
  }
  return {};
}

int CsaShutdown() {
  if (!is_owner() || state().key == 0) return 0;
  if (!state().attached && (!shmexC(state().key) || CsaShmAttach() != 0)) {
    semrmC(state().key, layout::semaphore_count);
    return 0;
  }
  for (int channel = 0; channel < layout::server_channel_count; ++channel) {
    if (view().word(server_field(channel, layout::server_state)) != layout::busy_state) continue;
    static_cast<void>(CsaCall(channel, Request::end));
    static_cast<void>(CsaTerminate(channel));
  }
  state().semaphores.reset();
  static_cast<void>(shmdtC(state().base));
  state().base = {};
  state().attached = false;
  const int closed = state().memory ? state().memory->close() : 0;
  state().memory.reset();
  shmrmC(state().key);
  semrmC(state().key, layout::semaphore_count);
  return closed;
}

int CsaFindDatabase(std::string& name) {
  if (!state().attached) return -6;
  strlowqC(name);
  for (int channel = 0; channel < layout::server_channel_count; ++channel) {
    if (view().word(server_field(channel, layout::server_state)) == layout::busy_state &&
        channel_name(channel) == name) {
      return channel;
    }
  }
  return -10;
}

CsaReply CsaListDatabases() {
  CsaReply list;
  if (!state().attached) return list;
  for (int channel = 0; channel < layout::server_channel_count; ++channel) {
    if (view().word(server_field(channel, layout::server_state)) != layout::busy_state) continue;
    if (list.status++ > 0) list.message += ',';
    list.message += channel_name(channel);
  }
  return list;
}

CsaReply CsaDescribeChannel(int channel) {
  if (!is_server_channel(channel)) return {-2, ""};
  if (state().key == 0) return {-3, ""};
  if (!state().attached) return {-4, ""};
  if (view().word(server_field(channel, layout::server_state)) != layout::busy_state)
    return {-1, ""};
  const auto description =
      read_description(view(), server_field(channel, layout::server_description));
  std::string text =
      fmt::format("{},{},{}", description.name, description.path, description.connect);
  text.resize(std::min(text.size(), layout::message_size - 1));
  return {0, std::move(text)};
}

CsaReply CsaOpenServer(const ServerDescription& description) {
  CsaReply started = CsaStart(description);
  if (started.status < 0) return started;
  const int channel = started.status;
  if (CsaListDatabases().status == 1) set_all_table_channels_free();
  CsaReply connected = CsaCall(channel, Request::connect);
  view().clear(server_field(channel, layout::server_description + layout::description_connect),
               layout::connect_size);
  if (connected.status < 0) {
    const CsaReply ended = CsaTerminate(channel);
    if (ended.status < 0) INFORM("%1%", ended.message);
    return connected;
  }
  connected.status = channel;
  return connected;
}

CsaReply CsaCloseServer(int channel) {
  const CsaReply ended = CsaCall(channel, Request::end);
  if (ended.status < 0) INFORM("%1%", ended.message);
  return CsaTerminate(channel);
}

CsaReply CsaExecute(int channel, int table, std::string_view statement) {
  if (!state().attached || !is_table_channel(table) || !is_server_channel(channel)) {
    return {-1, "There are no table channels available"};
  }
  if (statement.size() >= layout::statement_size) return {-1, "Statement too long"};
  view().set_word(layout::request_table, table);
  view().set_text(table_field(table, layout::cursor_statement), layout::statement_size, statement);
  view().set_word(table_field(table, layout::cursor_state), layout::busy_state);
  view().set_word(table_field(table, layout::cursor_server), channel);
  CsaReply reply = CsaCall(channel, Request::execute);
  if (reply.status != cursors_closed_status) return reply;
  int freed = 0;
  for (int other = 0; other < layout::table_channel_count; ++other) {
    if (view().word(table_field(other, layout::cursor_server)) == channel &&
        view().word(table_field(other, layout::cursor_state)) == layout::busy_state) {
      view().set_word(table_field(other, layout::cursor_state), layout::free_state);
      ++freed;
    }
  }
  if (freed > 1) NONFTL("%1%", reply.message);
  reply.status = 0;
  return reply;
}

namespace {

CsaReply table_request(int table, Request request) {
  if (!state().attached || !is_table_channel(table)) {
    return {-1, "Scan cursor is no longer valid."};
  }
  view().set_word(layout::request_table, table);
  return CsaCall(view().word(table_field(table, layout::cursor_server)), request);
}

}  // namespace

CsaReply CsaFetch(int table, std::int32_t argument) {
  if (is_table_channel(table) && state().attached) {
    view().set_word(table_field(table, layout::cursor_fetch_argument), argument);
  }
  return table_request(table, Request::fetch);
}

CsaReply CsaUpdate(int table) { return table_request(table, Request::update); }
CsaReply CsaInsert(int table) { return table_request(table, Request::insert); }
CsaReply CsaDelete(int table) { return table_request(table, Request::remove); }
CsaReply CsaCloseCursor(int table) { return table_request(table, Request::close_cursor); }
CsaReply CsaRefreshBlobs(int table) { return table_request(table, Request::refresh_blobs); }

CsaReply CsaFindFreeTable() {
  if (state().attached) {
    for (int table = 0; table < layout::table_channel_count; ++table) {
      if (view().word(table_field(table, layout::cursor_state)) == layout::free_state) {
        return {table, ""};
      }
    }
  }
  return {-1, "There are no table channels available"};
}

void CsaFreeTable(int table) {
  if (state().attached && is_table_channel(table)) {
    view().set_word(table_field(table, layout::cursor_state), layout::free_state);
  }
}

}  // namespace zor::database
