/*
 * Keeps one table for the whole process and searches it from the front by name. Names are stored
 * without their trailing blanks and looked up the same way, so plain equality stands in for a
 * padded comparison. Deactivating an entry hides it from lookup, while removal frees its place.
 */
#include "raster/world/registrations.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zor::raster {

namespace {

struct Entry {
  std::string name;
  World world{};
  bool active = true;
};

/// The registrations of the process, in the order they were added.
struct RegistrationTable {
  std::vector<Entry> entries;
};

RegistrationTable& table() {
  static RegistrationTable registrations;
  return registrations;
}

/// A name as the padded text compares it: without its trailing blanks.
std::string_view significant(std::string_view name) {
  // For "pic.tif  " the last non-blank is at 6 and seven characters stay; a name of blanks alone
  // becomes empty.
  const auto end = name.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
}

std::vector<Entry>::iterator find(std::string_view name) {
  auto& entries = table().entries;
  const auto wanted = significant(name);
  return std::find_if(entries.begin(), entries.end(),
                      [wanted](const Entry& entry) { return entry.name == wanted; });
}

}  // namespace

std::optional<World> IMGEPH(std::string_view name) {
  const auto wanted = significant(name);
  for (const auto& entry : table().entries) {
    if (entry.active && entry.name == wanted) return entry.world;
  }
  return std::nullopt;
}

Registration IMGEPA(std::string_view name, const World& world) {
  const auto wanted = significant(name);
  if (wanted.size() > registration_name_limit) return Registration::too_long;
  // Looked up before the capacity check, so a full table still takes a new world for a name it
  // holds, inactive ones included.
  if (const auto found = find(wanted); found != table().entries.end()) {
    found->world = world;
    found->active = true;
    return Registration::stored;
  }
  // Inactive entries count here too; only IMGEPR makes room.
  if (table().entries.size() >= registration_capacity) return Registration::full;
  table().entries.push_back({std::string(wanted), world, true});
  return Registration::stored;
}

void IMGEPD(std::string_view name) {
  if (const auto found = find(name); found != table().entries.end()) found->active = false;
}

void IMGEPR(std::string_view name) {
  if (const auto found = find(name); found != table().entries.end()) table().entries.erase(found);
}

std::size_t registration_count() { return table().entries.size(); }

}  // namespace zor::raster
