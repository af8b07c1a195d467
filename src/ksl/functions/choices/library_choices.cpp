#include "ksl/functions/choices/library_choices.h"

#include <algorithm>
#include <optional>

#include "ksl/functions/choices/choice_list.h"
#include "ksl/functions/choices/choice_loop.h"
#include "ksl/state/settings.h"
#include "ksl/text/limits.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"
#include "zorlib/libraries/layer_tables.h"

namespace zor::ksl {
namespace {

constexpr std::size_t significant_object_word = 8;
constexpr std::size_t significant_class_word = 12;
constexpr std::size_t layer_name_width = 16;
constexpr std::size_t prompt_width = 64;

constexpr std::int32_t no_catalogue = -12;
constexpr std::int32_t no_tile_index = -13;
constexpr std::int32_t no_library = -14;
constexpr std::int32_t no_layer_table = -13;

constexpr auto library_objects = std::to_array<DatasetOption>({
    {"-LIBRARY", {kinds::library, 1}},
    {"-TILE", {kinds::tile, 1}},
    {"-LAYER", {kinds::library_layer, 1}},
});

/// Reads every record of a table that can be read, first to last.
template <class Visit>
void for_each_record(TableHandle table, std::int32_t first, Visit&& visit) {
  Record row = DABIBF(table);
  for (std::int32_t number = first; number <= record_count(table); ++number) {
    if (DABGET(table, number, row) == ReadStatus::ok) visit(std::as_const(row));
  }
}

ObjectListing libraries(std::string_view pattern) {
  const auto catalogue = DABOPN({MLNAME("", "", LibraryPart::catalogue), "ZOR", "LIBRARIES"});
  const auto name = catalogue ? DABEXI(*catalogue, "NAME") : std::nullopt;
  const auto location = catalogue ? DABEXI(*catalogue, "LOCATION") : std::nullopt;
  if (!name || !location) {
    NONFTL("Error accessing LIBRARIES");
    return {no_catalogue};
  }
  ObjectListing found;
  for_each_record(*catalogue, 1, [&](const Record& row) {
    const auto library = trim(row.text(*name));
    if (dexistC(UNIX2WIN(trim(row.text(*location)))) && CHRMWD(library, pattern)) {
      found.names.push_back(upper(library));
    }
  });
  return found;
}

/// The tiles of a library that have a location, from the index's second record on.
struct Tiles {
  std::int32_t status = 0;
  std::vector<std::string> names;
};

Tiles tiles_of(std::string_view library, bool told) {
  const auto location = LDREAD(upper(trim(library)));
  if (!location) {
    if (told) NONFTL("Library does not exist");
    return {no_library};
  }
  const auto index = MLOPEN(*location, LibraryTable::index);
  const auto name = index ? DABEXI(*index, "TILE-NAME") : std::nullopt;
  const auto place = index ? DABEXI(*index, "LOCATION") : std::nullopt;
  if (!name || !place) {
    if (told) NONFTL("Error accessing INDEX.PAT");
    return {no_tile_index};
  }
  Tiles found;
  for_each_record(*index, 2, [&](const Record& row) {
    if (!is_blank(row.text(*place))) found.names.push_back(upper(trim(row.text(*name))));
  });
  return found;
}

/// Whether the layer's coverage holds what a kind with a class asks for.
bool layer_qualifies(std::string_view location, std::string_view coverage, std::string_view second,
                     DatasetCode code, int store_offset) {
  if (code.kind == kinds::coverage + store_offset) return true;
  const auto path = MLNAME(location, coverage, LibraryPart::member);
  return FUNEXI(path, second, {code.kind - store_offset, code.sub_kind});
}

std::string_view request_text(int kind) {
  if (kind == kinds::library) return "Enter library";
  return kind == kinds::tile ? "Enter tile" : "Enter layer";
}

std::string_view rejection_text(int kind) {
  if (kind == kinds::library) return "Invalid library";
  return kind == kinds::tile ? "Invalid tile" : "Invalid layer";
}

/// The library (and class) that follow -TILE or -LAYER, and the prompt.
FunctionStatus parse_library_object(const Arguments& arguments, const std::vector<int>& at,
                                    ObjectRequest& request) {
  // Without a library the choice has nothing to offer.
  if (at.size() < 2) return FunctionStatus::argument_count;
  request.name = arguments.unquoted(at[1]);
  if (request.code.kind == kinds::tile) {
    if (at.size() == 4) return invalid_argument(at[3]);
    if (at.size() == 3) request.prompt = arguments.unquoted(at[2]);
    return FunctionStatus::ok;
  }
  if (at.size() >= 3) {
    const auto code = layer_class(arguments[at[2]], through_library);
    if (code) request.code = *code;
    if (!code && at.size() == 4) return invalid_argument(at[2]);
    if (!code) request.prompt = arguments.unquoted(at[2]);
  }
  if (at.size() == 4) request.prompt = arguments.unquoted(at[3]);
  return FunctionStatus::ok;
}

}  // namespace

std::optional<DatasetCode> layer_class(std::string_view word, int store_offset) {
  const auto before_point = FUNSPL(word).first;
  const auto name = std::string_view(before_point).substr(0, significant_class_word);
  const auto found = find_option(name, layer_class_options);
  if (!found) return std::nullopt;
  return DatasetCode{found->code.kind + store_offset, found->code.sub_kind};
}

ObjectParse FUNALB(const Arguments& arguments) {
  const ChoiceArguments split = FUNPOS(arguments, DefaultOrder::sorted);
  const auto& at = split.positions;
  if (at.size() > 4) return FunctionStatus::argument_count;
  ObjectRequest request{.name = "*", .flags = split.flags};
  if (at.empty()) return request;
  const auto word = std::string_view(arguments[at[0]]).substr(0, significant_object_word);
  const auto object = find_option(word, library_objects);
  if (!object) return invalid_argument(at[0]);
  request.code = object->code;
  if (request.code.kind != kinds::library) {
    request.name.clear();
    if (const auto status = parse_library_object(arguments, at, request);
        status != FunctionStatus::ok) {
      return status;
    }
    return request;
  }
  if (at.size() == 4) return invalid_argument(at[3]);
  if (at.size() >= 2) request.name = arguments.unquoted(at[1]);
  if (at.size() == 3) request.prompt = arguments.unquoted(at[2]);
  return request;
}

ObjectListing FUNLLB(std::string_view library, int kind) {
  if (kind == kinds::library) return libraries(is_blank(library) ? "*" : upper(trim(library)));
  if (kind != kinds::tile) {
    MESRTN("FUNLLB");
    FATAL("Invalid CODE (FUNLLB)");
  }
  auto [status, names] = tiles_of(library, true);
  return {status, std::move(names)};
}

ObjectListing FUNLLY(std::string_view library, std::string_view second, DatasetCode code) {
  const auto name = upper(trim(library));
  const auto location = LDREAD(name);
  if (!location) {
    NONFTL("Library %1% does not exist", name);
    return {no_catalogue};
  }
  const auto layers = MLOPEN(*location, LibraryTable::layers);
  const auto name_item = layers ? DABEXI(*layers, "NAME") : std::nullopt;
  const auto coverage_item = layers ? DABEXI(*layers, "COVERAGE") : std::nullopt;
  if (!name_item || !coverage_item) {
    NONFTL("Cannot open layer file");
    return {no_layer_table};
  }
  ObjectListing found;
  for_each_record(*layers, 1, [&](const Record& row) {
    const auto layer = trim(row.text(*name_item).substr(0, layer_name_width));
    const auto coverage = UNIX2WIN(trim(row.text(*coverage_item)));
    if (layer_qualifies(*location, coverage, second, code, through_library)) {
      found.names.push_back(upper(layer));
    }
  });
  return found;
}

bool FUNVLB(std::string& answer, const ObjectRequest& request) {
  const auto wanted = upper(trim(answer));
  const int kind = request.code.kind;
  bool accepted = false;
  if (kind == kinds::library) {
    accepted = FUNEXI(wanted, "", request.code);
  } else if (kind == kinds::tile) {
    const auto tiles = tiles_of(request.name, false);
    accepted = std::ranges::find(tiles.names, wanted) != tiles.names.end();
  } else if (const auto location = LDREAD(upper(trim(request.name)))) {
    auto scan = MLLSTA(*location, std::array{wanted});
    const auto layer = scan ? MLLNXT(*scan) : std::nullopt;
    if (scan) MLLEND(*scan);
    accepted = layer && layer_qualifies(*location, layer->coverage, request.second, request.code,
                                        through_library);
  }
  if (accepted) answer = wanted;
  return accepted;
}

Answer FUNLIB(const ObjectRequest& request) {
  const int kind = request.code.kind;
  if (kind < kinds::library || kind > kinds::network + through_library) return invalid_argument(2);
  if (is_blank(request.name) && kind != kinds::library) return invalid_argument(1);
  const auto listed = kind <= kinds::tile ? FUNLLB(request.name, kind)
                                          : FUNLLY(request.name, request.second, request.code);
  return offer_objects(listed, request, {request_text(kind), rejection_text(kind)}, FUNVLB);
}

Answer offer_objects(const ObjectListing& listed, const ObjectRequest& request,
                     ObjectQuestion question, bool (*accepts)(std::string&, const ObjectRequest&)) {
  if (listed.status == no_library) return invalid_argument(1);
  if (listed.status != 0) return FunctionStatus::evaluation_failed;
  if (!KSLOKT()) return FunctionStatus::reported;
  CHLCLR();
  for (const auto& name : listed.names)
    append_choice(name);
  const auto choice =
      offer_choices({.flags = request.flags,
                     .prompt = std::string_view(request.prompt)
                                   .substr(0, std::min(request.prompt.size(), prompt_width)),
                     .request = question.request,
                     .accepts = [&](std::string& answer) { return accepts(answer, request); },
                     .rejection = question.rejection});
  if (!choice) return choice.error();
  if (choice->text.size() > line_capacity) return FunctionStatus::too_long;
  return choice->text;
}

}  // namespace zor::ksl
