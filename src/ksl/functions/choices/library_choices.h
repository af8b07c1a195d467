// [GETLIBRARY] and [GETDATABASE]: a map library, a tile or a layer of one; an object of a managed
// database. Each has an option parser, a list builder that [LISTFILE] and form fields share, a
// test of typed answers, and a body that offers the list.
//
//   const auto request = FUNALB(arguments);   // [GETLIBRARY -TILE towns]
//   if (request) answer = FUNLIB(*request);   // "TILE_3"
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ksl/functions/call.h"
#include "ksl/functions/existence.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "support/result.h"

namespace zor::ksl {

/// What the arguments of [GETLIBRARY] or [GETDATABASE] ask for.
struct ObjectRequest {
  std::string name;    ///< The library, or the database's object, or a wildcard of them.
  std::string second;  ///< A further text: a library or table wildcard, a subclass.
  DatasetCode code{kinds::library, 1};
  ChoiceFlags flags{.sort = true};
  std::string prompt;
};

using ObjectParse = Result<ObjectRequest, FunctionStatus>;

/// The words after -LAYER and the codes they name, before the offset of the store (a library
/// layer's kind is 20 more, a managed layer's 24 more): a coverage's class words without its
/// address table, and its annotation and network words.
inline constexpr auto layer_class_options = [] {
  static_assert(coverage_class_options[0].word == "-ADDRESS");
  std::array<DatasetOption, coverage_class_options.size() + 3> all{};
  all[0] = {"-ALL", {kinds::coverage, 1}};
  const auto end = std::ranges::copy(coverage_class_options.begin() + 1,
                                     coverage_class_options.end(), all.begin() + 1)
                       .out;
  std::ranges::copy(std::to_array<DatasetOption>({{"-ANNOTATIONS", {kinds::any_class, 6}},
                                                  {"-NETWORK", {kinds::network, 4}},
                                                  {"-LINK", {kinds::network, 5}}}),
                    end);
  return all;
}();

/// The code of a class word (the part before its first point counts), moved to a store.
[[nodiscard]] std::optional<DatasetCode> layer_class(std::string_view word, int store_offset);

/// What a list builder found; the status is the builder's failure, which it has reported.
struct ObjectListing {
  std::int32_t status = 0;
  std::vector<std::string> names;  ///< In capitals.
};

// ---- Map libraries ----

/// [GETLIBRARY {-LIBRARY {wildcard} | -TILE library | -LAYER library {class}} {prompt}].
[[nodiscard]] ObjectParse FUNALB(const Arguments& arguments);
/// Offers the libraries, tiles or layers until one is picked or typed.
[[nodiscard]] Answer FUNLIB(const ObjectRequest& request);
/// Libraries (kind 10) whose location exists, matching `library` as a wildcard; the tiles of
/// `library` that have a location (kind 11). -12 no catalogue, -13 no tile index, -14 no library.
[[nodiscard]] ObjectListing FUNLLB(std::string_view library, int kind);
/// The layers of `library`; for a kind with a class only those whose coverage has that class.
/// -12 no library, -13 no layers table.
[[nodiscard]] ObjectListing FUNLLY(std::string_view library, std::string_view second,
                                   DatasetCode code);
/// What the pop-up of a listing asks for a typed answer, and says of one that does not pass.
struct ObjectQuestion {
  std::string_view request;
  std::string_view rejection;
};

/// Offers what a list builder found, until the user picks an entry or types one that `accepts`
/// passes. A listing that failed refuses the request: a missing library its first argument.
[[nodiscard]] Answer offer_objects(const ObjectListing& listed, const ObjectRequest& request,
                                   ObjectQuestion question,
                                   bool (*accepts)(std::string&, const ObjectRequest&));

/// Whether a typed answer names what the request lists; it becomes upper case.
[[nodiscard]] bool FUNVLB(std::string& answer, const ObjectRequest& request);

// ---- Managed databases ----

/// [GETDATABASE {-DATABASE | -LIBRARY | -LAYER | -QLDABLTABLE | -QLDBMSTABLE | -QLHVIEW |
/// -QLCONNECT ...} {prompt}].
[[nodiscard]] ObjectParse FUNADB(const Arguments& arguments);
[[nodiscard]] Answer FUNDBE(const ObjectRequest& request);
/// Databases and their objects (kinds 12 to 18), as the database describes them.
[[nodiscard]] ObjectListing FUNLDB(std::string_view name, std::string_view second,
                                   DatasetCode code);
/// The layers of a managed library (kinds 21 to 28); -13 no layers table.
[[nodiscard]] ObjectListing FUNLAL(std::string_view name, std::string_view second,
                                   DatasetCode code);
[[nodiscard]] bool FUNVDB(std::string& answer, const ObjectRequest& request);

}  // namespace zor::ksl
