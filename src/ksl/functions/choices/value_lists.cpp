#include "ksl/functions/choices/value_lists.h"

#include <cstddef>
#include <iterator>
#include <map>
#include <utility>

namespace zor::ksl {
namespace {

constexpr int no_entry = -1;

struct ValueList {
  int current = no_entry;
  std::vector<std::string> values = {};
  std::string variable = {};
};

std::map<ChoiceField, ValueList> lists;

ValueList* vallst_find(ChoiceField field) {
  const auto found = lists.find(field);
  return found == lists.end() ? nullptr : &found->second;
}

}  // namespace

void set_value_list(ChoiceField field, std::vector<std::string> values, std::string variable) {
  const int current = values.empty() ? no_entry : 0;
  lists[field] = {current, std::move(values), std::move(variable)};
}

void drop_value_list(ChoiceField field, int entry_count) {
  ValueList& list = lists[field];
  list = {list.current < entry_count ? list.current : no_entry};
}

bool HASVALLST(ChoiceField field) {
  const ValueList* list = vallst_find(field);
  return list && !list->values.empty();
}

int GETVALIDX(ChoiceField field) {
  const ValueList* list = vallst_find(field);
  return list ? list->current + 1 : 0;
}

void SETVALIDX(int index, ChoiceField field) {
  if (ValueList* list = vallst_find(field)) list->current = index;
}

std::string GETVALTXT(ChoiceField field) {
  const ValueList* list = vallst_find(field);
  if (!list || list->current < 0 || list->current >= std::ssize(list->values)) return {};
  return list->values[static_cast<std::size_t>(list->current)];
}

std::string GETVALVAR(ChoiceField field) {
  return HASVALLST(field) ? vallst_find(field)->variable : std::string();
}

void FREVALLST(ChoiceField field) {
  if (ValueList* list = vallst_find(field)) *list = {list->current};
}

}  // namespace zor::ksl
