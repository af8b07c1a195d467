/*
 * Holds the parsed arguments that verbs read, gathers the families of verbs into one list, and
 * runs the programs that verbs rely on.
 */
#include "host/zorexec/verbs.h"

#include <algorithm>
#include <iterator>

#include "support/text.h"
#include "zorlib/arguments/sub_program.h"

namespace zor::zorexec {

// The key is a view and not a copy, so the characters of `name` must outlive this object;
// arguments_of passes names from the verb tables.
void Arguments::set(std::string_view name, std::vector<std::string> values) {
  values_[name] = std::move(values);
}

std::vector<std::string> Arguments::texts(std::string_view name) const {
  return has(name) ? values_.at(name) : std::vector<std::string>();
}

// An index past the values given yields an empty string, just as a missing name does.
std::string Arguments::text(std::string_view name, std::size_t index) const {
  const std::vector<std::string> given = texts(name);
  return index < given.size() ? given[index] : "";
}

std::int32_t Arguments::integer(std::string_view name, std::int32_t otherwise) const {
  return parse_int(text(name)).value_or(otherwise);
}

double Arguments::real(std::string_view name, std::size_t index, double otherwise) const {
  return parse_double(text(name, index)).value_or(otherwise);
}

// The order of the families sets the order in which the commands are added to the parser.
std::vector<Verb> all_verbs() {
  const std::vector<std::vector<Verb>> families{
      moss_verbs(),     slf_verbs(),        sdts_verbs(),     vpf_verbs(),
      topology_verbs(), projection_verbs(), describe_verbs(), macro_verbs(),
  };
  std::vector<Verb> verbs;
  for (const auto& family : families)
    std::ranges::copy(family, std::back_inserter(verbs));
  return verbs;
}

Status run_program(std::string_view name) { return status_of(ARGEXE(name) == ProgramStatus::ok); }

}  // namespace zor::zorexec
