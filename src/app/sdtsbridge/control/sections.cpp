// The structure of a control file: its sections, and the blocks in them.

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/control/statements.h"
#include "app/sdtsbridge/control/vocabulary.h"
#include "app/sdtsbridge/modules/names.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "support/result.h"
#include "support/status.h"
#include "support/text.h"
#include "zorlib/commands/line_interpreter.h"
#include "zorlib/commands/token.h"
#include "zorlib/commands/token_readers.h"

namespace zor::sdts {
namespace {

// Nothing means that the line has no more arguments; an argument that PRSSTR rejects comes back as
// an empty string, so the two cases stay distinct.
std::optional<std::string> next_text() {
  if (line_is_used_up()) return std::nullopt;
  return PRSSTR(From::same_line).value_or("");
}

// Sets the kind and class of a block from its name. A table takes the name as it is; a feature
// class must have a code that translates back to a name and must not be the table class. When that
// fails, `kind` keeps the value that the caller gave it.
void name_block(Block& block, std::string name) {
  block.name = std::move(name);
  if (block.kind == FeatureClass::table) {
    block.class_name = EFILE(block.name);
    return;
  }
  const std::optional<ClassName> named = FC2COD(block.name);
  block.valid =
      named && !COD2FC(named->feature_class).empty() && named->feature_class != FeatureClass::table;
  if (!block.valid) return;
  block.kind = named->feature_class;
  if (has_subclasses(block.kind)) block.class_name = named->subclass;
}

// Tables are compared by full name, not by `class_name`. Where a class has subclasses, both blocks
// must name one: two blocks without a subclass are never the same, so both remain in use.
bool same_block(const Block& one, const Block& other) {
  if (one.kind != other.kind) return false;
  if (one.kind == FeatureClass::table) return one.name == other.name;
  if (has_subclasses(one.kind)) {
    const auto named = [](const Block& block) {
      return block.class_name && !block.class_name->empty();
    };
    return named(one) && named(other) && one.class_name == other.class_name;
  }
  return true;
}

/// Checks `block` against every block before it in its section, and a block that is not valid
/// against itself as well, so that it is always set aside.
bool ccf_dup_block(const Block& block, std::span<const Block> earlier) {
  if (!block.valid && same_block(block, block)) return true;
  return std::ranges::any_of(earlier, [&](const Block& other) { return same_block(block, other); });
}

// Walks the file line by line with one token of lookahead: `first_` holds the keyword of the
// current line, already consumed, so that what follows on the line are its arguments. Each section
// reader stops with `first_` on the keyword that ended it, and read() decides from that whether
// another section follows.
class SectionReader {
 public:
  explicit SectionReader(LineOfFile line_of) : line_of_(line_of) {}

  Result<ConvCtrl> read() && {
    next_line();
    if (!begins_section()) {
      INFORM(" Expected a EXPORT or IMPORT, got something else.");
      return Status::failed;
    }
    while (begins_section()) {
      first_.code == keyword::export_section ? rd_export() : rd_import();
    }
    return std::move(control_);
  }

 private:
  /// Takes the first token of the next line that has one.
  void next_line() {
    // Blank lines are skipped here, but each still updates `line_`, so messages give the right
    // number. Without a `line_of_` the lines are simply counted.
    do {
      first_ = PRSLKS(From::new_line);
      line_ = line_of_ ? line_of_() : line_ + 1;
    } while (first_.code == token::end_of_line || first_.code == token::empty);
    PRSCLK();
  }

  [[nodiscard]] bool begins_section() const {
    return first_.code == keyword::export_section || first_.code == keyword::import_section;
  }

  /// Reads lines until another section, or none, begins. `use` is called for each, with the
  /// blocks so far.
  template <class Use>
  void read_section(Section& section, std::string_view name, Use use) {
    const TokenCode own = first_.code;
    section.present = true;
    // When a section appears again later, its globals start afresh, but its earlier blocks are
    // replaced only if the new one has blocks of its own. EXPORT with two blocks, then IMPORT,
    // then EXPORT with only globals keeps those two blocks.
    section.globals.clear();
    std::vector<Block> blocks;
    for (next_line(); first_.code == own || !ends_section(); next_line()) {
      // The section's own keyword does not end it. The loop condition tests for it first, because
      // ends_section() would be true for it.
      if (first_.code == own) {
        INFORM("    Ignore <%1%> in %2%.", first_.text, name);
        continue;
      }
      // A line reports its own faults and the reading goes on. They are no faults of the macro
      // that the control file is, whose severity actions would end the file at the next line.
      const Severity before = MESSEV();
      use(blocks);
      MESSET(before);
    }
    if (!blocks.empty()) section.blocks = std::move(blocks);
  }

  [[nodiscard]] bool ends_section() const {
    return begins_section() || first_.code == keyword::end || first_.code == token::end_of_input;
  }

  /// False, and an inactive statement, when the line is none that may stand there.
  bool add_statement(std::vector<Statement>& statements, Place place) {
    const std::optional<Statement> statement = parse_statement(first_, place, line_);
    // A line that is not understood still leaves an entry with its keyword. A statement that was
    // recognised but has bad arguments is inactive too, yet counts as understood, since its reader
    // has already complained.
    statements.push_back(statement.value_or(Statement{.active = false, .keyword = first_.text}));
    return statement.has_value();
  }

  void rd_export() {
    INFORM("   Reading Export Section...");
    read_section(control_.exporting, "EXPORT", [&](std::vector<Block>& blocks) {
      if (first_.code == keyword::feature_class || first_.code == keyword::table) {
        blocks.push_back(rd_block_header(blocks));
        return;
      }
      // Lines under a block that is set aside are dropped unparsed, so their mistakes are not
      // reported.
      if (!blocks.empty() && (blocks.back().ignored || !blocks.back().valid)) return;
      // Global statements can only stand before the first block; from then on each statement
      // belongs to the latest block.
      const bool understood = blocks.empty()
                                  ? add_statement(control_.exporting.globals, Place::export_global)
                                  : add_statement(blocks.back().statements, Place::export_block);
      if (!understood) WARN("    line %1%: Invalid statement <%2%>", line_, first_.text);
    });
  }

  void rd_import() {
    INFORM("   Reading Import Section...");
    read_section(control_.importing, "IMPORT", [&](std::vector<Block>& blocks) {
      if (first_.code == keyword::feature_class) {
        WARN("    line %1%: Statements under <%2%> have no effect in IMPORT.", line_, first_.text);
        // The invalid block collects the statements that follow, which keeps them out of the
        // section's globals.
        blocks.push_back({.kind = unknown_class, .valid = false});
        return;
      }
      auto& statements = blocks.empty() ? control_.importing.globals : blocks.back().statements;
      if (!add_statement(statements, Place::import_section)) {
        MESLIN(MESSUB(" rd_import, line %1%: Invalid statement in import section <%2%>", line_,
                      first_.text));
      }
    });
  }

  Block rd_block_header(std::span<const Block> earlier) const {
    const bool is_table = first_.code == keyword::table;
    Block block{.kind = is_table ? FeatureClass::table : unknown_class};
    if (std::optional<std::string> name = next_text()) {
      name_block(block, *std::move(name));
    } else {
      MESLIN(MESSUB("    rd_export, line %1%: Argument expected feature class type.", line_));
      block.valid = false;
    }

    if (const std::optional<std::string> third = next_text()) {
      // The third argument is either IGNORE or a module name; anything else is passed over without
      // a message.
      block.ignored = equal_ignoring_case(*third, "IGNORE");
      if (!block.ignored && check_module_name(*third)) block.module = upper(*third);
    }
    if (!line_is_used_up()) {
      WARN(" Featureclass, line %1%: Too many arguments, discard extra.", line_);
    }

    INFORM("%1%", block_line(block));
    // The first block wins, even if it is itself ignored, because the comparison covers all
    // earlier ones. This has to follow name_block, which sets the kind and class being compared.
    if (ccf_dup_block(block, earlier)) {
      INFORM("     Multiple %1% blacks for %2% (IGNORE). ", is_table ? "table" : "feature class",
             block.name);
      block.ignored = true;
    }
    return block;
  }

  LineOfFile line_of_;
  ConvCtrl control_;
  Token first_;
  int line_ = 0;
};

}  // namespace

Result<ConvCtrl> parse_control_lines(LineOfFile line_of) { return SectionReader(line_of).read(); }

}  // namespace zor::sdts
