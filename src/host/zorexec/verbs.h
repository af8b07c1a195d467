// The verbs of zorexec, described as data. Each writes one argument file and runs a program, or
// calls one routine.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/status.h"

namespace zor::zorexec {

struct Parameter {
  enum class Kind {
    text,
    choice,  ///< One of the words in `values`, which are parted by "|".
    integer,
    real,
    rest,  ///< Everything that follows, options included.
    /// A feature class that a topology build makes: one of `values`, or another that it names.
    built_class,
  };

  std::string_view name;    ///< "COVER" for a positional argument, "--item" for an option.
  std::string_view values;  ///< What follows an option: "NAME", "X Y"; empty for a flag.
  std::string_view help;
  Kind kind = Kind::text;
  bool required = false;  ///< Of an option. A positional argument is, unless it is the rest.
};

/// What the user gave, by parameter name. Everything has been checked against its kind.
class Arguments {
 public:
  void set(std::string_view name, std::vector<std::string> values);

  [[nodiscard]] bool has(std::string_view name) const { return values_.contains(name); }
  /// Empty, or `otherwise`, when not given.
  [[nodiscard]] std::vector<std::string> texts(std::string_view name) const;
  [[nodiscard]] std::string text(std::string_view name, std::size_t index = 0) const;
  [[nodiscard]] std::int32_t integer(std::string_view name, std::int32_t otherwise) const;
  [[nodiscard]] double real(std::string_view name, std::size_t index, double otherwise) const;

 private:
  std::map<std::string_view, std::vector<std::string>> values_;
};

struct Verb {
  std::string_view words;  ///< "topology", or a format and its verb: "moss import".
  std::string_view summary;
  std::string_view example;  ///< What follows the words.
  std::vector<Parameter> parameters;
  Status (*run)(const Arguments& arguments);
};

[[nodiscard]] std::vector<Verb> all_verbs();

/// `ARGEXE`, of which only "AOK" is a success.
Status run_program(std::string_view name);

// The families, each in a file of its own.

[[nodiscard]] std::vector<Verb> moss_verbs();
[[nodiscard]] std::vector<Verb> slf_verbs();
[[nodiscard]] std::vector<Verb> sdts_verbs();
[[nodiscard]] std::vector<Verb> vpf_verbs();
[[nodiscard]] std::vector<Verb> topology_verbs();
[[nodiscard]] std::vector<Verb> projection_verbs();
[[nodiscard]] std::vector<Verb> describe_verbs();
[[nodiscard]] std::vector<Verb> macro_verbs();

}  // namespace zor::zorexec
