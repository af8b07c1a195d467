/*
 * Maps each id to a linked list of record addresses plus one cursor, which the first, last and
 * step calls move and the current and delete calls use. Since the cursor belongs to the list and
 * not to the caller, two walks of the same id disturb each other.
 */
#include "window/registry/id_lists.h"

#include <iterator>
#include <list>
#include <optional>
#include <unordered_map>

namespace zor::window {
namespace {

struct IdList {
  std::list<void*> nodes;
  // Empty when on no node. List iterators survive insertions and the removal of other nodes, so
  // only deleting the current node has to replace it.
  std::optional<std::list<void*>::iterator> cursor;
};

std::unordered_map<ListId, IdList>& lists() {
  static std::unordered_map<ListId, IdList> registry;
  return registry;
}

IdList* find(ListId id) {
  const auto found = lists().find(id);
  return found == lists().end() ? nullptr : &found->second;
}

}  // namespace

std::int16_t idlist_create(ListId id) { return lists().try_emplace(id).second ? 1 : 0; }

std::int16_t idlist_first(ListId id) {
  IdList* list = find(id);
  if (!list) return 0;
  list->cursor = list->nodes.empty() ? std::nullopt : std::optional{list->nodes.begin()};
  return 1;
}

std::int16_t idlist_last(ListId id) {
  IdList* list = find(id);
  if (!list) return 0;
  list->cursor = list->nodes.empty() ? std::nullopt : std::optional{std::prev(list->nodes.end())};
  return 1;
}

std::int16_t idlist_step(ListId id, std::int16_t direction) {
  IdList* list = find(id);
  if (!list || (direction != 0 && direction != 1)) return 0;
  // Status 1 does not prove there is a node, so a walk must also test idlist_current.
  if (!list->cursor) return 1;
  auto& cursor = *list->cursor;
  if (direction == static_cast<std::int16_t>(Toward::tail)) {
    if (std::next(cursor) == list->nodes.end()) return 2;
    ++cursor;
  } else {
    if (cursor == list->nodes.begin()) return 3;
    --cursor;
  }
  return 1;
}

void* idlist_current(ListId id) {
  const IdList* list = find(id);
  return list && list->cursor ? **list->cursor : nullptr;
}

std::int16_t idlist_insert(ListId id, std::int16_t position, void* data) {
  IdList* list = find(id);
  if (!list) return 0;
  // Any position other than head appends.
  if (position == static_cast<std::int16_t>(ListEnd::head))
    list->nodes.push_front(data);
  else
    list->nodes.push_back(data);
  return 1;
}

std::int16_t idlist_delete_current(ListId id) {
  IdList* list = find(id);
  if (!list || !list->cursor) return 0;
  const auto following = list->nodes.erase(*list->cursor);
  list->cursor = following == list->nodes.end() ? std::nullopt : std::optional{following};
  // This destroys the IdList that list points to, so it has to be the last use of it.
  if (list->nodes.empty()) lists().erase(id);
  return 1;
}

std::int16_t idlist_remove(ListId id, const void* record) {
  if (idlist_first(id) != 1) return 0;
  // A stored null address ends the walk just as the end of the list does.
  while (const void* current = idlist_current(id)) {
    if (current == record) return idlist_delete_current(id);
    if (idlist_step(id, Toward::tail) != 1) return 0;
  }
  return 0;
}

bool idlist_exists(ListId id) { return find(id) != nullptr; }

}  // namespace zor::window
