/*
 * Turns written table and coverage specifications into a directory, a user and an upper-case name,
 * and derives the attribute tables of a coverage from that result. DABPTH and DABZOR produce the
 * starting TableName; DABNAM and DABCOV then append an extension to its name and keep its place.
 * One list of class extensions, read through name_parts, serves table names, file names and the
 * way back in class_of_table, so the three agree on which classes and subclasses have a table.
 */
#include "platform/vkfeat/tables/table_name.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include <fmt/format.h>

#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/staging.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/table_directory.h"
#include "support/text.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

struct ClassExtension {
  FeatureClass feature_class;
  std::string_view extension;
};

// The order matters to class_of_table, which takes the first row that fits: polygon stands before
// point and region, so "PAT" reads back as polygon. A class without a row has no attribute table.
constexpr auto class_extensions = std::to_array<ClassExtension>({
    {FeatureClass::polygon, "PAT"},
    {FeatureClass::point, "PAT"},
    {FeatureClass::region, "PAT"},
    {FeatureClass::arc, "AAT"},
    {FeatureClass::node, "NAT"},
    {FeatureClass::tic, "TIC"},
    {FeatureClass::boundary, "BND"},
    {FeatureClass::annotation, "TAT"},
    {FeatureClass::section, "SEC"},
    {FeatureClass::route, "RAT"},
    {FeatureClass::stack, "STK"},
    {FeatureClass::grid, "VAT"},
});

/// The extension and subclass that name the table of a class. Nothing when there can be no such
/// table: only annotation has a subclass without a name, and a point would be taken for the start
/// of the extension.
std::optional<std::pair<std::string_view, std::string_view>> name_parts(FeatureClass feature_class,
                                                                        std::string_view subclass) {
  const auto rule =
      std::ranges::find(class_extensions, feature_class, &ClassExtension::feature_class);
  if (rule == class_extensions.end()) return std::nullopt;
  // A subclass given for a class that has none is dropped, not refused. The returned view points
  // into the caller's text, which must outlive the result.
  subclass = has_subclasses(feature_class) ? trim(subclass) : "";
  const bool is_usable =
      subclass.empty() ? !has_subclasses(feature_class) || feature_class == FeatureClass::annotation
                       : is_plain_name(subclass) && subclass.find('.') == std::string_view::npos;
  if (!is_usable) return std::nullopt;
  return std::pair(rule->extension, subclass);
}

TableName in_workspace(std::string_view workspace, std::string_view name) {
  return {.directory = fs::path(ANAME(workspace, PathCode::workspace)) / table_directory_name,
          .name = upper(trim(name))};
}

/// Splits off what follows the last "!", unless that one belongs to the name of a directory.
std::optional<std::string_view> take_field(std::string_view& text) {
  // Searching for both marks at once finds whichever comes last. "/maps!ZOR!ROADS.AAT" yields
  // "ROADS.AAT" and leaves "/maps!ZOR"; in "a!b/c" the "/" comes later, so nothing is taken and
  // the text stays whole.
  const std::size_t mark = text.find_last_of("!/");
  if (mark == std::string_view::npos || text[mark] != '!') return std::nullopt;
  const std::string_view field = text.substr(mark + 1);
  text = text.substr(0, mark);
  return field;
}

}  // namespace

TableName TableName::sibling(std::string_view other_name) const {
  return {directory, user, upper(trim(other_name))};
}

// Appends and does not replace: ROADS.AAT with "TRN" becomes ROADS.AAT.TRN.
TableName TableName::with_extension(std::string_view extension) const {
  if (extension.starts_with('.')) extension.remove_prefix(1);
  return sibling(fmt::format("{}.{}", trim(name), extension));
}

// This view and that of extension() point into `name`, so they last only while the object lives
// and its name is unchanged.
std::string_view TableName::stem() const {
  return std::string_view(name).substr(0, name.rfind('.'));
}

std::string_view TableName::extension() const {
  // Without a point the stem is the whole name and size + 1 would lie past the end, where substr
  // throws; the minimum turns that into an empty extension.
  return std::string_view(name).substr(std::min(stem().size() + 1, name.size()));
}

TableName DABPTH(std::string_view specification) {
  std::string_view rest = trim(specification);
  if (const auto resolve = CALL_GetCall(managed_table_slot);
      resolve != nullptr && rest.find('@') != std::string_view::npos) {
    // When the slot gives nothing, the text is still split below like any other specification.
    if (auto managed = resolve(rest)) return std::move(*managed);
  }
  const auto name = take_field(rest);
  if (!name) {
    // Without a "/" rfind gives npos, and adding 1 wraps to 0: the workspace is then empty and the
    // whole text is the name.
    const std::size_t name_start = rest.rfind('/') + 1;
    return in_workspace(rest.substr(0, name_start), rest.substr(name_start));
  }
  const auto user = take_field(rest);
  // With three fields the first is the table directory itself, so it replaces the one built here
  // and gets no "dabl" appended. Blank fields keep the defaults: "!!ROADS" means the current
  // workspace and user ZOR.
  TableName table = in_workspace(user ? "" : rest, *name);
  if (user && !is_blank(rest)) table.directory = ANAME(rest, PathCode::directory);
  if (user && !is_blank(*user)) table.user = upper(trim(*user));
  return table;
}

TableName DABZOR(std::string_view cover) {
  if (is_blank(cover)) return in_workspace("", "");
  const fs::path path = ANAME(cover, PathCode::dataset);
  return {.directory = path.parent_path() / table_directory_name,
          .name = upper(visible_name(path.filename().string()))};
}

std::string DABFUL(const TableName& table) {
  return fmt::format("{}!{}!{}", table.directory, table.user, table.name);
}

std::string handed_back_name(const TableName& table) {
  return fmt::format("{}!{}!{}", as_handed_back(table.directory), lower(table.user),
                     lower(table.name));
}

TableName DABNAM(const TableName& coverage, TableKind kind) {
  switch (kind) {
    case TableKind::polygon:
    case TableKind::point: return DABCOV(coverage, FeatureClass::polygon);
    case TableKind::arc: return DABCOV(coverage, FeatureClass::arc);
    case TableKind::turn: return coverage.with_extension("TRN");
    case TableKind::address: return coverage.with_extension("ADD");
    case TableKind::value: return coverage.with_extension("VAT");
  }
  // Reached for a value that is no enumerator; the empty name says there is no such table.
  return coverage.sibling("");
}

TableName DABCOV(const TableName& coverage, FeatureClass feature_class, std::string_view subclass) {
  const auto parts = name_parts(feature_class, subclass);
  if (!parts || is_blank(coverage.name)) return coverage.sibling("");
  return coverage.with_extension(std::string(parts->first).append(parts->second));
}

std::string attribute_file_name(FeatureClass feature_class, std::string_view subclass) {
  const auto parts = name_parts(feature_class, subclass);
  if (!parts) return {};
  const auto& [extension, name] = *parts;
  return lower(name.empty() ? fmt::format("{}.adf", extension)
                            : fmt::format("{}.{}", name, extension));
}

std::optional<TableClass> class_of_table(const TableName& table) {
  const std::string whole = upper(table.extension());
  for (const auto& [feature_class, extension] : class_extensions) {
    if (!whole.starts_with(extension)) continue;
    const std::string subclass = whole.substr(extension.size());
    const auto parts = name_parts(feature_class, subclass);
    // Comparing with what name_parts kept rejects leftover text. "RATBUS" splits into RAT and BUS,
    // and BUS comes back unchanged; for a class without subclasses an empty subclass comes back,
    // so any extra letters fail to match.
    if (parts && parts->second == subclass) return TableClass{feature_class, subclass};
  }
  return std::nullopt;
}

std::string FATITM(std::string_view prefix, IdentifierItem kind) {
  return canonical_item_name(
      std::string(trim(prefix)).append(kind == IdentifierItem::internal_number ? "#" : "-ID"));
}

}  // namespace zor
