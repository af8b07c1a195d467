// Whether a dataset exists, for every kind of dataset that the macro language knows, and the
// option words that name those kinds. [EXISTS], the listers and the GET functions share them.
//
//   const auto code = exists_option("-ROUTE");         // {2, 8}
//   if (FUNEXI(cover, "hwy", *code)) ...
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "ksl/functions/call.h"
#include "platform/vkbase/strings.h"

namespace zor::ksl {

/// A kind of dataset and a sub-kind within it. A kind plus 20 is reached through a map-library
/// layer, plus 24 through the managed database.
struct DatasetCode {
  int kind = 60;
  int sub_kind = 1;

  friend bool operator==(const DatasetCode&, const DatasetCode&) = default;
};

inline constexpr int through_library = 20;
inline constexpr int through_database = 24;

namespace kinds {
inline constexpr int coverage = 1;
inline constexpr int feature_class = 2;
inline constexpr int any_class = 3;
inline constexpr int network = 4;
inline constexpr int library = 10;
inline constexpr int tile = 11;
inline constexpr int managed_database = 12;
inline constexpr int database_library = 13;
inline constexpr int database_table = 14;
inline constexpr int dbms_table = 15;
inline constexpr int history = 16;
inline constexpr int historical_view = 17;
inline constexpr int connection = 18;
inline constexpr int default_layer = 19;
/// A layer of a map library, and one of the managed database: coverages found through either.
inline constexpr int library_layer = coverage + through_library;
inline constexpr int managed_layer = coverage + through_database;
inline constexpr int tin = 30;
inline constexpr int grid = 40;
inline constexpr int table = 50;
inline constexpr int file_system = 60;
inline constexpr int stack = 70;
inline constexpr int image = 80;
}  // namespace kinds

/// Whether the dataset exists. `text` names a subclass, a tile or a library where the kind takes
/// one. A blank name exists as nothing; a pair that no dataset has ends the program.
[[nodiscard]] bool FUNEXI(std::string_view name, std::string_view text, DatasetCode code);

/// A word split at its first point that is neither its first nor its last character, after a
/// leading point is dropped: "lib.layer", "-ROUTE.hwy".
struct SplitWord {
  std::string first;
  std::string second;
};
[[nodiscard]] SplitWord FUNSPL(std::string_view word);

/// Whether the kind takes a subclass text: a blank one always.
[[nodiscard]] bool FUNOCK(DatasetCode code, std::string_view text);

/// An option word, in full, and the dataset code it names.
struct DatasetOption {
  std::string_view word;
  DatasetCode code;
};

/// The words of a coverage's classes: its address table and its feature classes. Every list of
/// dataset options takes them.
inline constexpr auto coverage_class_options = std::to_array<DatasetOption>({
    {"-ADDRESS", {kinds::coverage, 3}},
    {"-POINT", {kinds::feature_class, 1}},
    {"-LINE", {kinds::feature_class, 2}},
    {"-POLYGON", {kinds::feature_class, 3}},
    {"-NODE", {kinds::feature_class, 4}},
    {"-TIC", {kinds::feature_class, 5}},
    {"-TAT", {kinds::feature_class, 6}},
    {"-SECTION", {kinds::feature_class, 7}},
    {"-ROUTE", {kinds::feature_class, 8}},
    {"-ARC", {kinds::feature_class, 2}},
    {"-REGION", {kinds::feature_class, 11}},
});

/// Lists of options as one, in order.
template <std::size_t... sizes>
[[nodiscard]] constexpr auto joined_options(const std::array<DatasetOption, sizes>&... lists) {
  std::array<DatasetOption, (sizes + ...)> all{};
  auto end = all.begin();
  ((end = std::ranges::copy(lists, end).out), ...);
  return all;
}

/// The words of a coverage and its parts, as [FILELIST] and [GETCOVER] take them.
inline constexpr auto coverage_part_options = joined_options(
    std::to_array<DatasetOption>({{"-ALL", {kinds::coverage, 1}}}), coverage_class_options,
    std::to_array<DatasetOption>({
        {"-NETWORK", {kinds::network, 4}},
        {"-LINK", {kinds::network, 5}},
        {"-ANNOTATIONS", {kinds::any_class, 6}},
    }));

/// The option of `options` that `word` equals or alone abbreviates.
template <std::size_t size>
[[nodiscard]] std::optional<DatasetOption> find_option(
    std::string_view word, const std::array<DatasetOption, size>& options) {
  const int place = FNDLST(word, options, &DatasetOption::word);
  if (place <= 0) return std::nullopt;
  return options[static_cast<std::size_t>(place) - 1];
}

/// The option of [EXISTS] that a word names or abbreviates. -DABLTABLE is -DABL; -DBMSTABLE and
/// words that are no option give nothing.
[[nodiscard]] std::optional<DatasetOption> exists_option(std::string_view word);

/// The kind that a feature-class kind becomes for a name of another store: plus 24 for a managed
/// layer whose coverage exists, plus 20 for library.layer in a library that exists.
[[nodiscard]] int kind_in_store(std::string_view name, int kind);

/// The coverage of a map-library layer; nothing when the library cannot be used or the layer is
/// not in it.
[[nodiscard]] std::optional<std::string> library_layer_path(std::string_view library,
                                                            std::string_view layer);

/// The coverage that a name of a coverage or feature-class kind stands for: a library layer (from
/// `text` for a layer kind, from library.layer for a class), a managed layer, or the name itself.
/// Nothing when the library or the layer cannot be used.
[[nodiscard]] std::optional<std::string> coverage_of(std::string_view name, std::string_view text,
                                                     int kind);

}  // namespace zor::ksl
