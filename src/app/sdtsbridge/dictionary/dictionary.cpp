/*
 * Builds a data dictionary in memory: definitions of labels, each with schema and domain rows,
 * beside lists of the distinct sources and authorities. For each entry, add_data_dictionary lets
 * stated_for weigh the control file's statements against the caller's texts, then revises the
 * definition it finds or adds a new one, and finally attaches the rows. The attributions, one per
 * scope, are shared state: the global one is set up beforehand, while the block one is rewritten
 * for each entry. Definitions take their source and authority at the moment they are added, so
 * global settings must come first.
 */
#include "app/sdtsbridge/dictionary/dictionary.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "app/sdtsbridge/control/queries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/item.h"
#include "support/text.h"

namespace zor::sdts {

/// What the control file, or failing that the caller, says about a label.
struct DataDictionary::Stated {
  const Statement* statement = nullptr;  // the label's DDDefinition
  std::string text;
  std::string source;
  // Chooses the attribution that supplies the authority of a new definition.
  Scope scope = Scope::global;
};

namespace {

/// Arguments of DDDefinition.
constexpr std::size_t text_argument = 2;
// Positions count from zero, so a statement with three arguments has a text but no source.
constexpr std::size_t source_argument = 3;

bool has_argument(const Statement* statement, std::size_t index) {
  return statement != nullptr && statement->arguments.size() > index;
}

// A source that is stated but empty becomes one space, because add_dddf_rec takes an empty source
// to mean that none was given and puts the attribution's in its place.
std::string or_blank(std::string_view text) { return std::string(text.empty() ? " " : text); }

Authority authority_of(const Statement& statement) {
  return {std::string(statement.text(0)), std::string(statement.text(1))};
}

// Only binary formats carry their width: 'B' with width 16 gives "BI16", whereas 'I' gives plain
// "I" whatever its width.
std::string format_word(const LabelDefinition& label) {
  return label.format == 'B' ? fmt::format("BI{}", label.width) : std::string{label.format};
}

SchemaRow schema_row(const DictionaryEntry& entry) {
  const XrefEntry& subfield = entry.subfield;
  return {.module = std::string(entry.module),
          .type = entry.type,
          .item = subfield.item ? subfield.item->name : "",
          .format = format_word(subfield.label),
          .unit = entry.texts.unit,
          .max_length = subfield.label.width,
          .key = subfield.label.key};
}

/// Adds the entry's schema row, unless the module has one. One from an earlier transfer moves over.
void add_ddsh_rec(Definition& definition, const DictionaryEntry& entry) {
  // A label carried over from another transfer is filed under its former module name, so that is
  // the name to look for; the row found is then renamed to the present module.
  const std::string_view known_as =
      entry.earlier_module.empty() ? entry.module : entry.earlier_module;
  const auto known = std::ranges::find(definition.schema, known_as, &SchemaRow::module);
  if (known == definition.schema.end()) {
    definition.schema.push_back(schema_row(entry));
    return;
  }
  known->module = entry.module;
  known->type = entry.type;
  // An item already recorded is kept, as are the row's format, unit, length and key; only a gap is
  // filled.
  if (known->item.empty() && entry.subfield.item) known->item = entry.subfield.item->name;
}

DomainRow default_domain(const LabelDefinition& label) {
  const auto row = [&](std::string type) {
    return DomainRow{
        .type = std::move(type), .format = format_word(label), .range_or_value = "VALUE"};
  };
  switch (label.format) {
    case 'A': return row("ALPHANUM");
    case 'C': return row("ALPHABET");
    case 'I': return row("INTEGER");
    case 'B': return row("BINARY");
    case 'R':
    case 'S': return row("REAL");
    // Any other format yields a row of default values, which add_data_dictionary still stores.
    default: return {};
  }
}

/// Adds a row for each DDDomain statement that the block has for the label.
void add_ddom_rec(Definition& definition, const DictionaryEntry& entry) {
  for (const Statement* statement :
       all_statements(StatementCode::dd_domain, statements_of(entry.block))) {
    const auto text = [&](std::size_t index) { return std::string(statement->text(index)); };
    // This comparison is exact, unlike find_dd_rec, which ignores case and looks at 16 characters
    // only.
    if (text(0) != entry.subfield.label.label) continue;
    // The final true marks the row as stated by the control file; dump_dd prints a row's value
    // only when this is set.
    definition.domain.push_back({text(1), text(2), text(3), text(4), text(5), text(6), true});
  }
}

}  // namespace

// Sets the value but not `authority_stated`, so revise does not take it for something the control
// file said. Definitions added earlier keep the authority they have. The same holds for
// set_srcdefinition and its flag.
void DataDictionary::set_authority(Scope scope, Authority authority) {
  attribution(scope).authority = std::move(authority);
}

void DataDictionary::set_srcdefinition(Scope scope, std::string source) {
  attribution(scope).source = std::move(source);
}

// Where a statement exists it replaces what the setters put there, so whichever of the two runs
// later wins.
void DataDictionary::apply_global_statements(const ConvCtrl& control) {
  take_statements(attribution(Scope::global), control.exporting.globals);
}

Scope DataDictionary::ccf_srcdef_auth(const Block* block) {
  // Cleared first, so that nothing stated in the previous entry's block leaks into this one.
  Attribution& own = attribution(Scope::block) = {.authority = {}, .source = {}};
  take_statements(own, statements_of(block));
  return own.authority_stated || own.source_stated ? Scope::block : Scope::global;
}

// A kind of statement that does not occur leaves both the value and its flag as they were.
void DataDictionary::take_statements(Attribution& attribution, std::span<const Statement> among) {
  if (const Statement* authority = ccf_next_stmt(StatementCode::authority, among)) {
    attribution.authority = authority_of(*authority);
    attribution.authority_stated = true;
  }
  if (const Statement* source = ccf_next_stmt(StatementCode::src_definition, among)) {
    attribution.source = source->text(0);
    attribution.source_stated = true;
  }
}

void DataDictionary::add_data_dictionary(const DictionaryEntry& entry) {
  const LabelDefinition& label = entry.subfield.label;
  // Called for product entries too, though their new definitions do not use the result: it also
  // refreshes the block attribution, which revise reads.
  const Stated stated = stated_for(entry);
  Definition* definition = find_dd_rec("ATT", label.label);
  const bool is_new = definition == nullptr;
  if (!is_new) {
    revise(*definition, entry, stated);
  } else if (entry.scope == Scope::product) {
    definition = add_dddf_rec(Scope::product, "ATT", label.label, entry.texts.definition);
  } else {
    definition = add_dddf_rec(stated.scope, "ATT", label.label, stated.text, stated.source);
  }
  // Only an empty label leads here: the lookup has just missed and "ATT" is a valid type, so
  // add_dddf_rec has no other ground to refuse.
  if (definition == nullptr) return;

  add_ddsh_rec(*definition, entry);
  add_ddom_rec(*definition, entry);
  // A label already known gets no default row, even if this entry's block states no domain for it.
  if (is_new && definition->domain.empty()) definition->domain.push_back(default_domain(label));
}

DataDictionary::Stated DataDictionary::stated_for(const DictionaryEntry& entry) {
  ccf_srcdef_auth(entry.block);
  Attribution& own = attribution(Scope::block);
  const std::string& global_source = attribution(Scope::global).source;
  const std::string& label = entry.subfield.label.label;
  const std::span<const Statement> statements = statements_of(entry.block);
  const Statement* statement =
      ccf_find_stmt2(StatementCode::dd_definition, "ATT", label, statements);
  // With no DDDefinition the caller's text serves, or the label itself if that is empty, and a
  // source or authority found in the block goes before the global one.
  if (statement == nullptr) {
    return {nullptr, entry.texts.definition.empty() ? label : entry.texts.definition,
            own.source_stated ? own.source : global_source,
            own.authority_stated ? Scope::block : Scope::global};
  }

  Stated stated{statement, entry.texts.definition, global_source};
  const std::string_view text = statement->text(text_argument);
  // "#" alone asks for a blank text. A longer text that begins with '#', such as "#12", is passed
  // over like a missing one, and the caller's text stays.
  if (text == "#") {
    stated.text = " ";
  } else if (has_argument(statement, text_argument) && !text.starts_with('#')) {
    stated.text = text;
  }

  // Holds the statements ahead of this one: for the fourth of a block, the first three. A source
  // or authority written further down therefore does not apply to it. The pointer must lie within
  // `statements` for the span to be valid.
  const std::span before(statements.data(), statement);
  if (has_argument(statement, source_argument)) {
    stated.source = or_blank(statement->text(source_argument));
  } else if (const Statement* source = ccf_prev_stmt(StatementCode::src_definition, before)) {
    stated.source = or_blank(source->text(0));
  }
  if (const Statement* authority = ccf_prev_stmt(StatementCode::authority, before)) {
    // Stored in the block attribution rather than in the result, because add_dddf_rec and revise
    // both fetch the authority from there.
    own.authority = authority_of(*authority);
    stated.scope = Scope::block;
  }
  return stated;
}

void DataDictionary::revise(Definition& definition, const DictionaryEntry& entry,
                            const Stated& stated) {
  const Attribution& own = attribution(Scope::block);
  const Attribution& global = attribution(Scope::global);

  if (entry.scope != Scope::product) {
    // Compared before the text is changed, since the decision about the source depends on the old
    // wording.
    const bool same_text = equal_ignoring_case(definition.text, stated.text);
    const bool source_given = has_argument(stated.statement, source_argument) ||
                              own.source_stated || global.source_stated;
    // A difference in case alone does not replace the text, nor does a text that comes only from
    // the caller.
    if (!same_text && has_argument(stated.statement, text_argument)) definition.text = stated.text;
    // If the texts differ and no DDDefinition settles the matter, the old source stays with the
    // old text, so that a source is not credited with words that are not its own.
    if (source_given && (same_text || stated.statement != nullptr)) {
      definition.source = add_src_definition_rec(stated.source);
    }
  }
  // An Authority statement alone does not alter a known definition; the label needs a DDDefinition
  // as well. The block's authority then goes before the global one.
  if (stated.statement != nullptr && (own.authority_stated || global.authority_stated)) {
    definition.authority = add_authority_rec((own.authority_stated ? own : global).authority);
  }
}

std::string_view DataDictionary::dd_label_of_item(std::string_view module,
                                                  std::string_view item) const {
  const auto found = std::ranges::find_if(definitions_, [&](const Definition& definition) {
    return std::ranges::any_of(definition.schema, [&](const SchemaRow& row) {
      return row.module == module && row.item == item;
    });
  });
  // Rows without an item hold an empty name and would match an empty `item`, hence the check. The
  // view returned points into the definition and lasts only as long as its label does.
  return item.empty() || found == definitions_.end() ? std::string_view{} : found->label;
}

Definition* DataDictionary::find_dd_rec(std::string_view type, std::string_view label) {
  // Labels that agree in their first 16 characters count as one: "ADMINISTRATIVE_AREA" and
  // "ADMINISTRATIVE_ARMS" share a definition.
  constexpr std::size_t significant = 16;
  const auto found = std::ranges::find_if(definitions_, [&](const Definition& definition) {
    return equal_ignoring_case(std::string_view(definition.label).substr(0, significant),
                               label.substr(0, significant)) &&
           equal_ignoring_case(definition.type, type);
  });
  return label.empty() || found == definitions_.end() ? nullptr : &*found;
}

Definition* DataDictionary::add_dddf_rec(Scope scope, std::string_view type, std::string_view label,
                                         std::string_view text, std::string_view source) {
  if (type.empty() || label.empty()) {
    WARN("add_dddf_rec: invalid input argument. ");
    return nullptr;
  }
  // A known definition is left untouched and null is returned; changing one is the work of revise.
  if (const Definition* known = find_dd_rec(type, label)) {
    // 2: the label is known; 3: with this text; 4: and from this source.
    const int likeness = !equal_ignoring_case(known->text, text) ? 2
                         : known->source != source               ? 3
                                                                 : 4;
    INFORM(" add_dddf_rec: %1% label %2% already exist. Status = %3% ", type, label, likeness);
    return nullptr;
  }
  if (!equal_ignoring_case(type, "ENT") && !equal_ignoring_case(type, "ATT")) {
    WARN("add_dddf_rec: invalid label type. Must be ENT or ATT");
    return nullptr;
  }
  const Attribution& by = attribution(scope);
  // Type and label are stored in capitals, whereas the text keeps the case it came in.
  return &append({upper(type), upper(label), std::string(text),
                  source.empty() ? by.source : std::string(source), by.authority});
}

Definition& DataDictionary::append(Definition definition) {
  add_src_definition_rec(definition.source);
  // Replaced by the listed authority of the same name, so the definition may end up with a
  // description other than the one passed in.
  definition.authority = add_authority_rec(definition.authority);
  return definitions_.emplace_back(std::move(definition));
}

const std::string& DataDictionary::add_src_definition_rec(std::string source) {
  // Sources are matched exactly, so two that differ only in case are both listed.
  const auto listed = std::ranges::find(sources_, source);
  return listed != sources_.end() ? *listed : sources_.emplace_back(std::move(source));
}

const Authority& DataDictionary::add_authority_rec(Authority authority) {
  // Only the name is compared. A second authority with a known name but a new description is not
  // added, and the first description stands.
  const auto listed = std::ranges::find(authorities_, authority.name, &Authority::name);
  return listed != authorities_.end() ? *listed : authorities_.emplace_back(std::move(authority));
}

void dump_dd(const DataDictionary& dictionary) {
  int index = 0;
  // The binding goes by position and must name every member of Definition: a new member stops this
  // from compiling, and swapping two strings would silently swap the output.
  for (const auto& [type, label, text, source, authority, schema, domain] :
       dictionary.definitions()) {
    MESLIN(fmt::format("\n({:2}) {}  {}  <{}> \n     <{}>\n     <{}> <{}>", index++, type, label,
                       text, source, authority.name, authority.description));
    if (!schema.empty())
      MESLIN(fmt::format("     [{}] ddsh_count --------------------", schema.size()));
    for (const SchemaRow& row : schema) {
      MESLIN(fmt::format("      {}  {}  <{}>  <{}>  {}({})  {}", row.module,
                         row.type == AttributeModule::primary ? "ATPR" : "ATSC", row.entity_label,
                         row.entity_authority, label, row.item, authority.name));
      MESLIN(fmt::format("            FMT={}  Unit<{}>  MxLn={}  {} ", row.format, row.unit,
                         row.max_length, key_word(row.key)));
    }
    if (!domain.empty())
      MESLIN(fmt::format("     [{}] ddom_count --------------------", domain.size()));
    for (const DomainRow& row : domain) {
      MESLIN(fmt::format("      {}  {}  {}  FMT={}  Unit<{}>  {} ", label, authority.name, row.type,
                         row.format, row.unit, row.range_or_value));
      MESLIN(fmt::format("            <{}> <{}> ", row.stated ? row.value : "", row.definition));
    }
  }

  MESLIN("\n *** Dump Source Definition List *** ");
  // The numbering starts again from zero for each list.
  for (index = 0; const std::string& source : dictionary.sources()) {
    MESLIN(fmt::format("({:2}) <{}> ", index++, source));
  }
  MESLIN("\n *** Dump Authority List *** ");
  for (index = 0; const Authority& authority : dictionary.authorities()) {
    MESLIN(fmt::format("({:2}) <{}> <{}> ", index++, authority.name, authority.description));
  }
}

}  // namespace zor::sdts
