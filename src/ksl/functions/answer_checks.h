// The tests of what a user types in answer to [GETFILE], [GETITEM] and [GETUNIQUE]. Each tells
// whether the answer names what the list offers, and rewrites an accepted one in its full form.
//
//   std::string answer = typed;
//   if (FUNVIT(answer, {"roads", "", {kinds::feature_class, 2}}, any_item_type)) use(answer);
#pragma once

#include <string>
#include <string_view>

#include "ksl/functions/existence.h"
#include "ksl/functions/listers.h"
#include "ksl/windowed_screen/menu_entries.h"

namespace zor::ksl {

/// A dataset, as the item functions name it.
struct Dataset {
  std::string name;
  std::string text;
  DatasetCode code;
};

/// Whether the table of the dataset has an item of that name and of the wanted type
/// (`any_item_type`, an `ItemType`, or `non_character_items`), on the side that the list offered:
/// ordinary items only or redefined ones only, unless the list offered to type another answer.
/// The name is then in capitals.
[[nodiscard]] bool FUNVIT(std::string& answer, const Dataset& dataset, int item_type,
                          ItemSelection side = ItemSelection::all, ChoiceFlags options = {});

/// Whether some record holds the typed value of the item. A number becomes the record's, as the
/// item shows it.
[[nodiscard]] bool FUNVUN(std::string& answer, const Dataset& dataset, std::string_view item);

/// What [GETFILE] offers: the files, directories, workspaces or drives that match a wildcard, or
/// the tables of a workspace.
struct FileChoice {
  std::string wildcard;
  DatasetCode code{kinds::file_system, 1};
  NameForm form = NameForm::whole;
};

/// Whether the answer names one of them; it becomes the full name, in lower case: a path, or
/// "directory!user!table".
[[nodiscard]] bool FUNVFL(std::string& answer, const FileChoice& choice);

}  // namespace zor::ksl
