// A module file cut into subfields by its own descriptions, for judging what the programs write. It
// shares no code with them, and throws at anything that does not add up to the byte.
//
//   const Ddf lines("out/TR01LE01.DDF");
//   EXPECT_EQ(lines.records[0].line("PIDL"), "PC01|1");
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zor::test {

using Texts = std::vector<std::string>;

struct DdfField {
  std::string bytes;  ///< As `parse_module` gives them.
  Texts labels;       ///< One for each value.
  Texts values;       ///< As stored; binary ones as signed decimal numbers.
};

struct DdfRecord {
  [[nodiscard]] bool has(const std::string& tag) const { return fields.contains(tag); }
  [[nodiscard]] const std::string& bytes(const std::string& tag) const {
    return fields.at(tag).bytes;
  }
  /// The field's values without the blanks around them, each followed by "|" but the last.
  [[nodiscard]] std::string line(const std::string& tag) const;
  /// The first value of that label, as stored.
  [[nodiscard]] const std::string& value(const std::string& tag, const std::string& label) const;

  std::map<std::string, DdfField> fields;
};

struct DdfDescription {
  std::string controls;  ///< "1600;&"
  std::string name;
  std::string labels;   ///< "*X!Y"
  std::string formats;  ///< "((2B(32)))"
};

struct Ddf {
  explicit Ddf(const std::filesystem::path& file);

  /// `DdfRecord::line` of every record; empty for one without the field.
  [[nodiscard]] Texts lines(const std::string& tag) const;
  /// One value of every record, without the blanks around it.
  [[nodiscard]] Texts column(const std::string& tag, const std::string& label) const;

  std::map<std::string, DdfDescription> descriptions;
  std::vector<DdfRecord> records;
  std::string leaders;  ///< The identifier of each data-record leader.
};

}  // namespace zor::test
