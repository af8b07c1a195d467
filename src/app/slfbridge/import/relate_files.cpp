/*
 * Links the attribute tables of each coverage by named relates, saved in one file per coverage.
 * `write_relates` chooses the links by the counts, and `save` defines them and writes the file.
 * `reliniC`, `relputC` and `relsavC` pass no handle between them, so the set being built is shared
 * state and their order matters.
 */
#include "app/slfbridge/import/relate_files.h"

#include <array>

#include "app/slfbridge/format/failure.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/tables/relates.h"

namespace zor::slf {
namespace {

// Holds views only, so the strings behind them must outlive the call to `save`.
struct Link {
  std::string_view table;  ///< Its extension, which names the relate too.
  std::string_view item;
  std::string_view relate_item;
};

Rollback save(const std::string& cover, std::span<const Link> links) {
  const std::string path = ANAME(cover + ".RELATE", PathCode::file);
  // Read before `relsavC` replaces the file: the guard writes this content back, or deletes the
  // file when there was none to read.
  const std::optional<std::string> before = read_whole_file(path);
  reliniC();
  bool defined = true;
  for (const auto& [table, item, relate_item] : links) {
    defined = defined && relputC({.name = std::string(table),
                                  .table = cover + '.' + std::string(table),
                                  .item = std::string(item),
                                  .relate_item = std::string(relate_item),
                                  .access = "RW"}) == Status::ok;
  }
  if (!defined || relsavC(path) != Status::ok) fail("Error creating %1%", path);
  return Rollback(
      [=] { static_cast<void>(before ? write_whole_file(path, *before) : ADELET(path)); });
}

std::string user_id_item(std::string_view cover) {
  return FATITM(DABZOR(cover).name, IdentifierItem::user_id);
}

}  // namespace

std::vector<Rollback> write_relates(const Covers& covers, const Counts& counts) {
  using enum FeatureKind;
  std::vector<Rollback> files;
  const std::string id = user_id_item(covers.main);
  std::vector<Link> links;
  // A line takes two steps, from its user id to the joins and from the feature id there to the
  // codes; an area's user id is matched with the feature id directly.
  if (counts.lines > 0) links.push_back({tables_of(line).joins, id, id});
  if (counts.areas > 0) links.push_back({tables_of(area).codes, id, feature_id_item});
  if (counts.lines > 0) links.push_back({tables_of(line).codes, feature_id_item, feature_id_item});
  if (!links.empty()) files.push_back(save(covers.main, links));
  if (counts.points > 0) {
    const std::string point_id = user_id_item(covers.points);
    const auto point_links =
        std::to_array<Link>({{tables_of(point).joins, point_id, point_id},
                             {tables_of(point).codes, feature_id_item, feature_id_item}});
    files.push_back(save(covers.points, point_links));
  }
  return files;
}

}  // namespace zor::slf
