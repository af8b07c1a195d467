#include "workspace/workspace_copies.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/staging.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkgridio/cells/cell_layers.h"
#include "support/rollback.h"
#include "workspace/workspace_conversion.h"

namespace zor {
namespace {

/// A dataset found in the walk: where it is, and what the messages call it.
struct FoundDataset {
  std::string path;
  std::string shown;
};

/// Datasets are handled in batches of this many, as they are found.
constexpr std::size_t batch_size = 199;

/// The datasets of one walk and the first failure in handling them.
class Externalisation {
 public:
  void add_coverage(FoundDataset dataset) { add(coverages_, std::move(dataset), true); }
  void add_grid(FoundDataset dataset) { add(grids_, std::move(dataset), false); }

  /// Handles what is left, coverages first, and gives the first failure of the walk.
  ExternalStatus finish() {
    handle(coverages_, true);
    handle(grids_, false);
    return first_failure_;
  }

 private:
  void add(std::vector<FoundDataset>& batch, FoundDataset dataset, bool coverages) {
    batch.push_back(std::move(dataset));
    if (batch.size() == batch_size) handle(batch, coverages);
  }

  void handle(std::vector<FoundDataset>& batch, bool coverages) {
    for (const FoundDataset& dataset : batch) {
      const std::string log_text = coverages ? "externalall" : "external " + dataset.shown;
      const ExternalStatus status = externalise_dataset(dataset.path, dataset.shown, log_text);
      if (first_failure_ == ExternalStatus::ok) first_failure_ = status;
    }
    batch.clear();
  }

  std::vector<FoundDataset> coverages_;
  std::vector<FoundDataset> grids_;
  ExternalStatus first_failure_ = ExternalStatus::ok;
};

/// The subdirectories of `directory` in directory order, links left out: a link may lead back up
/// the tree, and what it leads to is not part of this workspace.
std::vector<std::string> subdirectories(const std::string& directory) {
  std::vector<std::string> names;
  for (ListedFile& entry : DOPEN(directory).value_or(std::vector<ListedFile>{})) {
    if (entry.kind == EntryKind::directory && !entry.link) names.push_back(std::move(entry.name));
  }
  return names;
}

void find_datasets(const std::string& directory, const std::string& shown,
                   Externalisation& datasets) {
  for (const std::string& name : subdirectories(directory)) {
    FoundDataset dataset{EJOIN(directory, name), EJOIN(shown, name)};
    if (CEXIST(dataset.path)) {
      datasets.add_coverage(std::move(dataset));
    } else if (gridio::CellLyrExists(dataset.path) || gridio::StackExists(dataset.path)) {
      datasets.add_grid(std::move(dataset));
    } else {
      find_datasets(dataset.path, dataset.shown, datasets);
    }
  }
}

/// Where the copy is made. In a staged run, the run's hidden entry of `target`, which the next
/// run removes when this one is killed; otherwise a name beside `target` that no user chooses and
/// no other copy takes. Nothing when the run cannot note the entry.
std::optional<std::string> copy_name(const std::string& target) {
  if (is_staging()) return stage(target);
  return EJOIN(EDIR(target), fmt::format(".{}.copying-{}", EFILE(target), ::getpid()));
}

/// Makes the tables of a new copy external. The copy is this run's alone until it is put in place,
/// so its list of tables is read once.
ExternalStatus externalise_copy(const std::string& copy, const std::string& shown) {
  const TableDirectorySnapshot unchanged_by_others;
  return WRKEXT(copy, shown);
}

/// Gives the whole copy its name at once: a macro may delete the original next, so the copy may
/// not wait for the end of the run, nor go when the run fails later.
Status put_in_place(const std::string& copy, const std::string& target, bool staged) {
  if (copy == target) return Status::ok;
  return staged ? put_in_place_now(target) : DRENAM(copy, target);
}

/// Converts a copy whose names are in the old form to the new one, which this library works in;
/// the messages call the copy `target`.
bool converted_to_new_names(const std::string& copy, const std::string& target) {
  if (IS83WORKSPACE(EJOIN(copy, "TEST"))) return true;
  // A copy that is not eligible keeps its old list, whose tables this library would not see.
  return WRKCNV(NamingConversion::to_new_names, copy, target) == 0 &&
         IS83WORKSPACE(EJOIN(copy, "TEST"));
}

/// A workspace in either form: the older one lists its tables in "dabl/zordr9".
bool is_workspace(const std::string& directory) {
  return WRKEXI(directory) || aexistC(EJOIN(directory, "dabl/zordr9"));
}

}  // namespace

ExternalStatus WRKEXT(std::string_view workspace, std::string_view shown_as) {
  Externalisation datasets;
  find_datasets(ANAME(workspace, PathCode::directory), std::string(trim_right(shown_as)), datasets);
  return datasets.finish();
}

CopyWorkspaceStatus WRKCPY(std::string_view from, std::string_view to) {
  const std::string source = ANAME(from, PathCode::directory);
  if (!mexistC(source)) return CopyWorkspaceStatus::no_source;
  if (!is_workspace(source)) return CopyWorkspaceStatus::not_a_workspace;
  const std::string target = ANAME(to, PathCode::directory);
  if (WRKEXI(target) || dexistC(target)) return CopyWorkspaceStatus::target_exists;

  const bool staged = is_staging();
  const std::optional<std::string> copy = copy_name(target);
  if (!copy || DDCOPY(source, *copy) != Status::ok) return CopyWorkspaceStatus::copy_failed;
  Rollback remove_copy([&] { static_cast<void>(DDELET(*copy)); });
  if (externalise_copy(*copy, target) != ExternalStatus::ok ||
      !converted_to_new_names(*copy, target))
    return CopyWorkspaceStatus::externals_failed;
  if (put_in_place(*copy, target, staged) != Status::ok) return CopyWorkspaceStatus::copy_failed;
  remove_copy.commit();
  return CopyWorkspaceStatus::ok;
}

RenameWorkspaceStatus WRKRNM(std::string_view from, std::string_view to) {
  const std::string source = ANAME(from, PathCode::directory);
  const std::string target = ANAME(to, PathCode::directory);
  if (!WRKEXI(source) || WRKEXI(target) || dexistC(target) || DRENAM(source, target) != Status::ok)
    return RenameWorkspaceStatus::failed;
  // The marking rewrites files in every dataset; a kill part way would leave a replacement behind
  // in one of them, which the next run then removes.
  if (is_staging()) static_cast<void>(note_replacements_under(target));
  switch (WRKEXT(target)) {
    case ExternalStatus::ok: return RenameWorkspaceStatus::ok;
    case ExternalStatus::no_dataset: return RenameWorkspaceStatus::failed;
    case ExternalStatus::refused: return RenameWorkspaceStatus::externals_refused;
  }
  return RenameWorkspaceStatus::failed;
}

}  // namespace zor
