/*
 * Takes and releases locks on library layers and managed tables, and switches messages off and on
 * around a sub-step. Both lock routines check the access code, resolve the name and then go
 * through the same helper to the QLL service entries; both unlock routines share one release path.
 * The message switch is separate and keeps its saved settings between calls.
 */
#include "zorlib/libraries/locks/locks.h"

#include "platform/vkbase/messages.h"
#include "zorlib/libraries/library_calls.h"
#include "zorlib/libraries/table_specification.h"

namespace zor {
namespace {

/// The lock kinds of the service.
constexpr std::int32_t table_lock = 0;
constexpr std::int32_t layer_lock = 3;

void check_access(std::int32_t access, std::string_view entry) {
  if (access == 1 || access == 2) return;
  MESRTN(entry);
  FATAL("Invalid access code.");
}

/// Asks the database's lock service for the lock.
LockResult acquired(std::string_view database, std::int32_t kind, std::string_view first,
                    std::string_view second) {
  if (QLLCON(database) < 0) return {.status = -2, .lock = 0};
  const LockService granted = QLLACQ(database, kind, first, second);
  if (granted.status < 0) return {};
  // Shifted by one to keep 1 free for "nothing locked": service lock 4 goes out as 5, and the
  // release turns it back into 4.
  return {.lock = granted.lock + 1};
}

void released(std::int32_t lock, std::string_view entry) {
  if (lock < 1) {
    MESRTN(entry);
    FATAL("Invalid channel number.");
  }
  if (lock == 1) return;
  // The description is read before the release because the database name in it is still needed to
  // disconnect afterwards.
  const LockDescription held = QLLDSC(lock - 1);
  if (held.status < 0) return;
  static_cast<void>(QLLREL(lock - 1));
  static_cast<void>(QLLDIS(held.database));
}

struct MessageState {
  bool switched_off = false;
  bool inform = true;
  bool watching = false;
  std::string watch_path;
};

MessageState& message_state() {
  static MessageState state;
  return state;
}

}  // namespace

LockResult LOCK_LAYER(std::string_view layer, std::int32_t access) {
  check_access(access, "LOCK_LAYER");
  const LibraryName name = LIBPRS(layer);
  if (name.status == 1) return {};
  if (name.status < 0) return {.status = -1};
  // LIBLOC is asked with the database in front when there is one, as in "db.lib"; the message and
  // the lock use the bare library name.
  const std::string library =
      name.database.empty() ? name.library : name.database + "." + name.library;
  if (!LIBLOC(library)) {
    NONFTL("Library %1% not found.", name.library);
    return {.status = -1};
  }
  return acquired(name.database, layer_lock, name.library, name.layer);
}

void UNLOCK_LAYER(std::int32_t lock) { released(lock, "UNLOCK_LAYER"); }

LockResult LOCK_DABL(std::string_view specification, std::int32_t access) {
  check_access(access, "LOCK_DABL");
  const auto table = tabspec_splitC(specification);
  if (!table) return {.status = -1};
  return acquired(table->home.database, table_lock, specification, " ");
}

void UNLOCK_DABL(std::int32_t lock) { released(lock, "UNLOCK_DABL"); }

void MESSAG(std::int32_t flag) {
  MessageState& state = message_state();
  // The flag keeps a second switch-off from saving the already silenced settings over the real
  // ones.
  if (flag == 0 && !state.switched_off) {
    state.inform = VALMES(MessageSetting::inform) == 1;
    state.watching = VALMES(MessageSetting::watch) != -1;
    // The path is fetched before the watch file is closed, as the restore needs it to open the
    // file again. Append mode then keeps what was written earlier.
    if (state.watching) state.watch_path = VALMESCHR(MessageText::watch_path);
    MESONF(false, false, false);
    if (state.watching) static_cast<void>(MESWAT(WatchAction::close));
    state.switched_off = true;
  } else if (flag != 0 && state.switched_off) {
    MESONF(state.inform, state.inform, state.watching);
    if (state.watching) static_cast<void>(MESWAT(WatchAction::append, state.watch_path));
    state.switched_off = false;
  }
}

std::int32_t QLLCON(std::string_view /*database*/) { return 0; }
std::int32_t QLLDIS(std::string_view /*database*/) { return 0; }
// The default answer is status 0 and lock 0, which becomes id 1, so the matching release returns
// before it reaches QLLDSC.
LockService QLLACQ(std::string_view /*database*/, std::int32_t /*kind*/, std::string_view /*first*/,
                   std::string_view /*second*/) {
  return {};
}
std::int32_t QLLREL(std::int32_t /*lock*/) { return 0; }
LockDescription QLLDSC(std::int32_t /*lock*/) { return {}; }

}  // namespace zor
