// The data dictionary of a transfer: for each label its definition (DDDF), the modules in which it
// occurs (DDSH) and the values that it may take (DDOM). An export fills it while it prepares its
// attribute modules, and writes it out after them.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/control/rules.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/definitions.h"

namespace zor::sdts {

/// On whose word a definition is made.
enum class Scope {
  product = 1,  ///< Ours: the standard items.
  global = 2,   ///< The control file's global statements.
  block = 3,    ///< Those of the block at hand.
};

enum class AttributeModule { unknown = 0, primary = 1, secondary = 2 };

struct Authority {
  std::string name = {};
  std::string description = {};
};

struct SchemaRow {
  std::string module = {};
  AttributeModule type = AttributeModule::unknown;
  std::string item = {};  ///< The item behind the subfield, if there is one.
  std::string entity_label = {};
  std::string entity_authority = {};
  std::string format = {};  ///< The letter, or "BI32" and the like.
  std::string unit = {};
  int max_length = 0;
  KeyKind key = KeyKind::none;
};

struct DomainRow {
  std::string type = {};
  std::string format = {};
  std::string unit = {};
  std::string range_or_value = {};
  std::string value = {};
  std::string definition = {};
  bool stated = false;  ///< Somebody said so; otherwise it only follows from the format.
};

struct Definition {
  std::string type = {};   ///< "ENT" or "ATT"
  std::string label = {};  ///< In upper case.
  std::string text = {};
  std::string source = {};
  Authority authority = {};
  std::vector<SchemaRow> schema = {};
  std::vector<DomainRow> domain = {};
};

/// A subfield of an attribute module, as the dictionary is told of it.
struct DictionaryEntry {
  std::string_view module;
  const XrefEntry& subfield;
  ItemTexts texts = {};
  /// With `product`, the texts stand as they are; otherwise the control file may replace them.
  Scope scope = Scope::product;
  const Block* block = nullptr;
  AttributeModule type = AttributeModule::primary;
  /// A module name under which the subfield may be known from an earlier transfer.
  std::string_view earlier_module = {};
};

class DataDictionary {
 public:
  /// In order of creation. They never move.
  [[nodiscard]] const std::deque<Definition>& definitions() const { return definitions_; }
  [[nodiscard]] std::span<const std::string> sources() const { return sources_; }
  [[nodiscard]] std::span<const Authority> authorities() const { return authorities_; }

  /// What later definitions of that scope are attributed to. Both are "unknown" at first.
  void set_authority(Scope scope, Authority authority);
  void set_srcdefinition(Scope scope, std::string source);
  /// Sets the global scope from the control file's global Authority and SrcDefinition.
  void apply_global_statements(const ConvCtrl& control);
  /// Sets the block scope from a block (null: none), and tells whether that has either statement.
  Scope ccf_srcdef_auth(const Block* block);

  /// Enters a subfield: defines its label unless that is known, and adds its schema and domain
  /// rows.
  void add_data_dictionary(const DictionaryEntry& entry);

  /// The label that an item has in a module; empty when it was not written there.
  [[nodiscard]] std::string_view dd_label_of_item(std::string_view module,
                                                  std::string_view item) const;

  // ---- For the readers of existing dictionaries ----

  /// Ignoring case; null when there is none.
  [[nodiscard]] Definition* find_dd_rec(std::string_view type, std::string_view label);
  /// A new definition under the scope's authority, and under its source unless one is given. Null,
  /// after a message, for a label that is known or empty and for a type other than ENT and ATT.
  Definition* add_dddf_rec(Scope scope, std::string_view type, std::string_view label,
                           std::string_view text, std::string_view source = {});
  /// Appends a definition as it was read, listing its source and its authority.
  Definition& append(Definition definition);
  /// Lists a source, and returns it.
  const std::string& add_src_definition_rec(std::string source);
  /// Lists an authority, and returns it with the description that its name was first listed with.
  const Authority& add_authority_rec(Authority authority);

 private:
  struct Attribution {
    Authority authority = {"unknown"};
    std::string source = "unknown";
    bool authority_stated = false;
    bool source_stated = false;
  };
  struct Stated;

  Attribution& attribution(Scope scope) { return scopes_.at(static_cast<std::size_t>(scope) - 1); }
  static void take_statements(Attribution& attribution, std::span<const Statement> among);
  [[nodiscard]] Stated stated_for(const DictionaryEntry& entry);
  void revise(Definition& definition, const DictionaryEntry& entry, const Stated& stated);

  std::array<Attribution, 3> scopes_;
  std::deque<Definition> definitions_;
  std::vector<std::string> sources_;
  std::vector<Authority> authorities_;
};

/// For checking: prints to standard output.
void dump_dd(const DataDictionary& dictionary);

}  // namespace zor::sdts
