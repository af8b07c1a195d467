// Which modules of a transfer refer to which: the rows of its CATX module.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zor::sdts {

struct CrossReference {
  std::string first_name;
  std::string first_type;
  std::string second_name;
  std::string second_type;
  std::string comment = {};
};

/// What `find_catx_pair` found.
struct FoundPair {
  const CrossReference* row = nullptr;  ///< Null when no row relates the two.
  bool empty_name = false;              ///< A name was empty, so nothing was sought.
};

/// Where a row names a module: as its first name or as its second.
enum class Side { first = 1, second = 2 };

struct SideFound {
  const CrossReference* row;
  Side side;
};

/// Module names are compared without regard to case.
class CrossReferences {
 public:
  [[nodiscard]] std::span<const CrossReference> rows() const { return rows_; }

  /// Adds a row in place of any between the same two modules. A type of four characters is taken
  /// for a field tag and stored as its description. False, and no row, for an empty name or type.
  bool add_xref_pair(CrossReference row);
  /// Adds a row as it was read.
  void append(CrossReference row) { rows_.push_back(std::move(row)); }

  /// The first row between the two, in either order.
  [[nodiscard]] FoundPair find_catx_pair(std::string_view one, std::string_view other) const;
  /// The next row from `position` (a row's place, from 0) on that names `module`, and whether it
  /// names it first or second (first when it does both); `position` is left behind that row.
  /// Nothing, and `position` as it was, when no further row names it.
  [[nodiscard]] std::optional<SideFound> find_fc_attr(std::string_view module,
                                                      std::size_t& position) const;
  /// The rows that name `module` first.
  [[nodiscard]] std::vector<const CrossReference*> from(std::string_view module) const;

 private:
  std::vector<CrossReference> rows_;
};

/// For checking: print to standard output.
void print_catx_row(const CrossReference& row);
void print_catx(const CrossReferences& table);

}  // namespace zor::sdts
