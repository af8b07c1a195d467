// A form field's choice source read as the arguments of the GET function it stands for: the line
// of the source, its %references substituted, split into tokens and handed to that function's
// option parser; and the dates that tell whether a list built from a source is still current.
//
//   if (const auto request = FUNSFL("%dr%/*.txt -FILE")) (void)FUNLFL(request->wildcard, ...);
//   const std::optional<int> now = FUNDCV(*FUNSCV("maps -LINE"));   // the workspace's date
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ksl/functions/answer_checks.h"
#include "ksl/functions/choices/dataset_choices.h"
#include "ksl/functions/choices/entry_choices.h"
#include "ksl/functions/choices/given_choices.h"
#include "ksl/functions/choices/layer_choices.h"
#include "ksl/functions/choices/library_choices.h"
#include "ksl/functions/item_requests.h"

namespace zor::ksl {

enum class Commas { part = 0, kept = 1 };

/// The tokens of a source line, parted by blanks and commas (blanks only with `Commas::kept`), a
/// quoted token kept whole with its quotes. Nothing when a quote is left open or there are more
/// than `most`.
[[nodiscard]] std::optional<std::vector<std::string>> source_tokens(std::string_view line,
                                                                    std::size_t most,
                                                                    Commas commas = Commas::part);

/// The words of a source line, as `source_tokens` parts them, however many there are.
[[nodiscard]] std::vector<std::string> source_words(std::string_view line,
                                                    Commas commas = Commas::part);

struct FileSource : FileChoice {
  bool is_sorted = false;
};

// The parsers of each source. Nothing when the line holds too many tokens or does not parse.

/// FILE, as [GETFILE]: at most 13 tokens.
[[nodiscard]] std::optional<FileSource> FUNSFL(std::string_view line);
/// ITEM and UNIQUE, as [GETITEM] and [GETUNIQUE]: at most 13 tokens.
[[nodiscard]] std::optional<ItemRequest> FUNSIT(std::string_view line);
[[nodiscard]] std::optional<UniqueRequest> FUNSUN(std::string_view line);
/// COVERAGE, TIN, GRID, STACK and IMAGE, as [GETCOVER] and its kin: at most 8 tokens.
[[nodiscard]] std::optional<DatasetRequest> FUNSCV(std::string_view line);
[[nodiscard]] std::optional<DatasetRequest> FUNSTN(std::string_view line);
[[nodiscard]] std::optional<DatasetRequest> FUNSGR(std::string_view line);
[[nodiscard]] std::optional<DatasetRequest> FUNSSK(std::string_view line);
[[nodiscard]] std::optional<DatasetRequest> FUNSIM(std::string_view line);
/// SYMBOL, as [GETSYMBOL]: at most 7 tokens, parted by blanks only.
[[nodiscard]] std::optional<SymbolRequest> FUNSSY(std::string_view line);
/// CHOICE, as [GETCHOICE]: fills the choice list and the value list of `field`.
[[nodiscard]] std::optional<GivenChoices> FUNTKL(std::string_view line, ChoiceField field);
/// LIBRARY and DATABASE, as [GETLIBRARY] and [GETDATABASE]: at most 13 tokens; DEFLAYERS, as
/// [GETDEFLAYERS]: at most 8.
[[nodiscard]] std::optional<ObjectRequest> FUNSLB(std::string_view line);
[[nodiscard]] std::optional<ObjectRequest> FUNSDB(std::string_view line);
[[nodiscard]] std::optional<LayerRequest> FUNSLAYERS(std::string_view line);
/// DATALAYER and LAYERCOLS: the one token of the line.
[[nodiscard]] std::optional<std::string> FUNTK1(std::string_view line);
/// A layer field's line (`FUNALC`) or a database field's (`FUNADL`): its one token.
[[nodiscard]] inline std::optional<std::string> FUNALC(std::string_view line) {
  return FUNTK1(line);
}
[[nodiscard]] inline std::optional<std::string> FUNADL(std::string_view line) {
  return FUNTK1(line);
}

/// Whether `answer` names a TIN of `workspace`; it becomes the joined name in capitals.
[[nodiscard]] bool FUNVTN(std::string& answer, std::string_view workspace);

// The dates of what a list was built from; nothing when there is none to read.

/// The modification time of a file or directory, to the millisecond, as a number that changes
/// whenever the time does.
[[nodiscard]] std::optional<int> KFLSDR(std::string_view name);
/// A CHOICE source that reads a file (-FILE) or a table (-DABL): that file's or table's date;
/// nothing for a list of words, which never changes.
[[nodiscard]] std::optional<int> FUNDCH(std::string_view line);
/// The directory of the files, or the directory file of the tables.
[[nodiscard]] std::optional<int> FUNDFL(const FileChoice& files);
/// The workspace of the datasets (any directory for TINs and images).
[[nodiscard]] std::optional<int> FUNDCV(const DatasetRequest& datasets);
/// The directory file of the dataset's tables.
[[nodiscard]] std::optional<int> FUNDIT(const Dataset& dataset);
/// The data file of the dataset's attribute table.
[[nodiscard]] std::optional<int> FUNDUI(const Dataset& dataset, std::string_view item);

/// The date of a LIBRARY or DATABASE source, with the status of reading it: -1 when there is
/// no date to read, the failures below after their message, 0 with a date.
struct SourceDate {
  std::int32_t status = -1;
  int date = 0;
};
/// Databases: the definitions' directory (-2); libraries and their tables: the database's
/// directory (-3), the library's (-4), its tables' directory (-5, unreadable -6), dated by the
/// mean date of its workspaces; managed layers: the library's layers table (-8 no library,
/// -9 no table). Views, DBMS tables and connections have no date.
[[nodiscard]] SourceDate FUNDDB(std::string_view name, int kind);
/// Libraries: the catalogue (-2); tiles: the library's tile index, layers its layers table
/// (-3 no library, -4 no index, -5 no layers table).
[[nodiscard]] SourceDate FUNDLB(std::string_view name, int kind);

}  // namespace zor::ksl
