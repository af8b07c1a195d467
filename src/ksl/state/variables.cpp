/*
 * Maps names to string handles, with one table for globals and one for each local scope, while the
 * texts themselves lie in the string pool. SYMSET and SYMGET fold the name, send ":" names to the
 * host program and look up the rest in the table that the first character selects. SYMLVL creates,
 * shares, ends and selects scopes, and a first scope appears as soon as one is needed. SYMSND and
 * SYMRCV carry the tables through the argument file in one agreed order.
 */
#include "ksl/state/variables.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <ranges>

#include <fmt/format.h>

#include "ksl/report/messages.h"
#include "ksl/state/host_program.h"
#include "ksl/state/section.h"
#include "ksl/text/limits.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

std::optional<std::string> (*reserved_variable)(std::string_view name) = nullptr;

struct Scope {
  ScopeId id = ScopeId::none;
  // The creator counts as the first user, so one release without any share ends the scope.
  std::int32_t users = 1;
  NameTable table;
};

// Identifiers rise from front to back, because `next_id` only grows and new scopes go to the end.
// The binary search in SYMLVL depends on this.
struct Variables {
  NameTable globals;
  std::deque<Scope> scopes;  ///< The newest is the last.
  std::size_t current = 0;
  std::int32_t next_id = 1;
};

Variables variables;

// Creating the scope on demand means that `current` indexes an existing element even after SYMINI
// or after the last scope has ended.
Scope& current_scope() {
  if (variables.scopes.empty()) SYMLVL(ScopeAction::create);
  return variables.scopes[variables.current];
}

// A ":" name would land in the local table, so SYMSET, SYMGET and SYMDEL deal with those before
// they call this.
NameTable& table_of(std::string_view name) {
  return name.starts_with('.') ? variables.globals : current_scope().table;
}

/// A name as the tables keep it: cut to its capacity, in capitals. It is made for every reference
/// to a variable, so it is kept on the stack.
class FoldedName {
 public:
  // Names that agree in their first `name_capacity` characters, whatever their case, are the same
  // variable.
  explicit FoldedName(std::string_view name) : size_(std::min(name.size(), name_capacity)) {
    std::ranges::transform(name.substr(0, size_), text_.begin(), [](char c) { return upper(c); });
  }
  // The view points into this object and must not outlive it.
  operator std::string_view() const { return {text_.data(), size_}; }

 private:
  std::array<char, name_capacity> text_;
  std::size_t size_;
};

void set_program_variable(std::string_view name, std::string_view value) {
  if (name == program_variable) return warn("Program variable %1% is read-only", name);
  if (!host_program().set_variable(name, value)) warn("Program variable %1% does not exist", name);
}

void release_scope() {
  Scope& scope = current_scope();
  if (scope.users > 0) --scope.users;
  // Only the newest scope can be removed. An older one whose users have gone stays in place with a
  // count of 0, which the test above keeps from falling below zero.
  if (scope.users > 0 || &scope != &variables.scopes.back()) return;
  scope.table.hash_clear();
  variables.scopes.pop_back();
  // With three scopes and the last one current, the index goes from 2 to 1. When the only scope
  // ends it stays 0, ready for the one that current_scope creates next.
  if (variables.current > 0) --variables.current;
}

// The order is the count, then handle and name for each entry; receive_table must read it the same
// way.
void send_table(SectionWriter& out, const NameTable& table) {
  out.word(table.hash_count());
  for (const auto& [name, value] : table.entries()) {
    out.word(value);
    out.counted_text(name);
  }
}

NameTable receive_table(const SectionReader& in) {
  NameTable table;
  for (std::int32_t left = in.count(); left > 0; --left) {
    const StringHandle value{in.word(1, std::numeric_limits<std::int32_t>::max())};
    const std::string name = in.counted_text();
    // A longer name could never be found again, because lookups cut theirs to the capacity. A name
    // that hash_add refuses is an error too.
    in.require(name.size() <= name_capacity && table.hash_add(name, value));
  }
  return table;
}

void hash_dump(const NameTable& table, std::string_view when_empty) {
  const auto entries = table.entries();
  if (entries.empty()) INFORM(when_empty);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int group = hash_key(entries[i].name);
    // The last entry of a run with the same key shows 0, the others the handle of their successor.
    // Entries with keys 5, 5, 9 and handles 11, 12, 13 print 12, 0, 0.
    const bool last = i + 1 == entries.size() || hash_key(entries[i + 1].name) != group;
    INFKSL(fmt::format("i,s,next are: {} {}  {}", group, entries[i].name,
                       last ? 0 : static_cast<int>(entries[i + 1].value)));
  }
}

}  // namespace

VariableKind kind_of_variable(std::string_view name) {
  if (name.starts_with('.')) return VariableKind::global;
  return name.starts_with(':') ? VariableKind::program : VariableKind::local;
}

// Identifiers start again at 1, so a ScopeId kept from before may name a different scope
// afterwards.
void SYMINI() { variables = {}; }

void SYMSET(std::string_view name, std::string_view value) {
  const FoldedName key(name);
  value = value.substr(0, line_capacity);
  if (kind_of_variable(key) == VariableKind::program) return set_program_variable(key, value);
  NameTable& table = table_of(key);
  if (const StringHandle handle = table.hash_find(key); handle != StringHandle::none) {
    // An existing variable keeps its handle and only the text behind it changes, so handles held
    // elsewhere still lead to the current value.
    return strset(handle, value);
  }
  table.hash_add(key, strnew(value));
}

std::optional<std::string> SYMGET(std::string_view name) {
  const FoldedName key(name);
  // This name must be caught before the host program is asked for the other ":" names.
  if (std::string_view(key) == program_variable) return MESWHO();
  if (kind_of_variable(key) == VariableKind::program) return host_program().variable(key);
  const StringHandle handle = SYMFND(key);
  // Reserved names come last, so a variable that a macro has set hides a reserved one of the same
  // name.
  if (handle == StringHandle::none)
    return reserved_variable ? reserved_variable(key) : std::nullopt;
  return std::string(strget(handle));
}

void install_reserved_variables(std::optional<std::string> (*lookup)(std::string_view name)) {
  reserved_variable = lookup;
}

std::string KSLGVR(std::string_view name) {
  // The blank replaces only an absent variable; one that is set to empty text comes back empty.
  std::string value = SYMGET(name).value_or(" ");
  trace("returning variable %1,32% value %2%", name, value);
  return value;
}

StringHandle SYMFND(std::string_view name) { return table_of(name).hash_find(name); }

Status SYMDEL(std::string_view pattern) {
  if (kind_of_variable(pattern) == VariableKind::program) {
    warn("Cannot delete program symbols");
    return Status::failed;
  }
  const FoldedName key(pattern);
  NameTable& table = table_of(key);
  // A plain name that is not in the table still counts as success.
  if (!CHRVWD(key)) {
    table.hash_remove(key);
    return Status::ok;
  }
  for (const auto& entry : table.hash_match(key))
    table.hash_remove(entry.name);
  return Status::ok;
}

const NameTable& variable_table(VariableKind kind) {
  return kind == VariableKind::global ? variables.globals : current_scope().table;
}

void SYMLVL(ScopeAction action) {
  switch (action) {
    case ScopeAction::create:
      // The size before the push is the index of the new scope, so this line must stay ahead of
      // the next.
      variables.current = variables.scopes.size();
      variables.scopes.push_back({ScopeId{variables.next_id++}});
      break;
    case ScopeAction::share: ++current_scope().users; break;
    case ScopeAction::release: release_scope(); break;
    case ScopeAction::clear_globals: variables.globals.hash_clear(); break;
  }
}

bool SYMLVL(ScopeId scope) {
  // Ended scopes leave gaps: with identifiers 1 and 3, a search for 2 stops at 3, and the
  // comparison below turns it down.
  const auto found = std::ranges::lower_bound(variables.scopes, scope, {}, &Scope::id);
  if (found == variables.scopes.end() || found->id != scope) return false;
  variables.current = static_cast<std::size_t>(found - variables.scopes.begin());
  return true;
}

ScopeId SYMCUR() { return current_scope().id; }

void SYMSND() {
  SectionWriter out;
  // SYMCUR may create the first scope and so raise `next_id`; it has to run before that number is
  // written.
  const ScopeId current = SYMCUR();
  out.word(variables.next_id);
  out.word(current);
  send_table(out, variables.globals);
  out.word(variables.scopes.size());
  // Newest first, which lets SYMRCV check that each identifier is below the one before it.
  for (const Scope& scope : variables.scopes | std::views::reverse) {
    out.word(scope.users);
    out.word(scope.id);
    send_table(out, scope.table);
  }
  out.send();
}

void SYMRCV() {
  const SectionReader in("Cannot read from symbol environment file");
  // Everything is read into a separate object, so the present variables stay whole until all the
  // tables have arrived.
  Variables received;
  received.next_id = in.word(1, largest_count);
  const ScopeId current{in.word()};
  received.globals = receive_table(in);
  std::int32_t newer_id = received.next_id;
  for (std::int32_t left = in.count(); left > 0; --left) {
    const std::int32_t users = in.count();
    // If `next_id` is 4, the first identifier may be 3 at most, and after a 3 the next may be 2 at
    // most. Together with push_front this restores the rising order.
    newer_id = in.word(1, newer_id - 1);
    received.scopes.push_front({ScopeId{newer_id}, users, receive_table(in)});
  }
  variables = std::move(received);
  // SYMLVL searches `variables`, so it can select the current scope only after the move.
  in.require(SYMLVL(current));
}

// Takes in scopes that are not current as well, since their values are still in use.
std::vector<StringHandle> variable_handles() {
  std::vector<StringHandle> handles;
  const auto collect = [&](const NameTable& table) {
    for (const auto& entry : table.entries())
      handles.push_back(entry.value);
  };
  collect(variables.globals);
  for (const Scope& scope : variables.scopes)
    collect(scope.table);
  return handles;
}

void SYMDMP() {
  INFKSL("\nDumping global symbols");
  hash_dump(variables.globals, "   No global variables defined");
  INFKSL("Dumping local symbols");
  for (const Scope& scope : variables.scopes | std::views::reverse) {
    INFKSL("contents of a hash table");
    hash_dump(scope.table, "   No local variables defined");
  }
}

}  // namespace zor::ksl
