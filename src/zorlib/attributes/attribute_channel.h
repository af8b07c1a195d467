// An attribute channel gives one value for each record of a table, as a number or as a text.
//
//   const auto names = GETOPN(cover, FeatureClass::arc, "CODE", "ROADS.LUT", "DATA");
//   if (!names) return Status::failed;            // the reason has been reported
//   const auto name = GETSTR(**names, arc_number);
//
// The value is that of an item, which may be "RELATE//ITEM"; or a constant, when a number stands in
// place of the item; or a stack of up to 20 items, "A\B" joining their texts with a backslash and
// "A|B" with nothing. With a lookup table, an item's value selects a row there: the one whose item
// of the same name equals it, else the one with the next greater value, else the last.
//
// Twenty channels can be open at a time, on five different tables besides their lookup tables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/vkfeat/layout/feature_class.h"
#include "support/handle.h"
#include "support/result.h"

namespace zor {

using AttributeHandle = Handle<struct AttributeTag>;

/// Ignores a channel that is not open.
void GETCLS(AttributeHandle channel);
inline Status close_channel(AttributeHandle channel) {
  GETCLS(channel);
  return Status::ok;
}

using AttributeChannel = Owned<AttributeHandle>;

enum class AttributeStatus {
  ok = 0,
  no_channel = -1,  ///< None is free, or the one given is not open.
  failed = -2,      ///< Reported, except that no related record matches.
  no_record = -3,   ///< The record cannot be read; not reported.
  deleted = -10,    ///< Not reported.
};

/// Frees every channel and resets the precision of numbers (`CTXPRE`).
void GETINT();

/// Opens a channel on the attribute table of a class of the coverage `dataset` or, for
/// `FeatureClass::table`, on the table that `dataset` specifies. A blank `lookup_table` means none.
Result<AttributeChannel, AttributeStatus> GETOPE(std::string_view dataset,
                                                 FeatureClass feature_class,
                                                 std::string_view subclass, std::string_view item,
                                                 std::string_view lookup_table = {},
                                                 std::string_view lookup_item = {});

inline Result<AttributeChannel, AttributeStatus> GETOPN(std::string_view dataset,
                                                        FeatureClass feature_class,
                                                        std::string_view item,
                                                        std::string_view lookup_table = {},
                                                        std::string_view lookup_item = {}) {
  return GETOPE(dataset, feature_class, {}, item, lookup_table, lookup_item);
}

/// Prepares the channel's table for being read through, which the first read otherwise does.
void GETOPT(AttributeHandle channel);

/// The number for a record, counted from 1; of a stack, that of its first item. A negative record
/// number means the record last read from the table; so does 0, which only a related item allows.
Result<double, AttributeStatus> GETVAL(AttributeHandle channel, int record_number);

/// The text for a record, cut to `max_length`. Numbers are written by `CTXPRE`, dates in the user's
/// format.
Result<std::string, AttributeStatus> GETSTR(AttributeHandle channel, int record_number,
                                            std::size_t max_length = std::string::npos);

enum class AttributeFact {
  reserved = 0,  ///< Always 0.
  record_count = 1,
  record_length = 2,
  type = 3,  ///< An `ItemType`; a constant is binary or floating.
  decimals = 4,
  search_type = 5,
  lookup_record_count = 6,
  lookup_record_length = 7,
  lookup_type = 8,
  table = 9,  ///< The number of the table's handle, or `constant_table`.
  width = 10,
  also_reserved = 11,  ///< Always 0.
};
inline constexpr int constant_table = -1000;

/// A fact about the channel, its first item or its lookup table; 0 where there is none. Any other
/// code gives the record count.
[[nodiscard]] int GETINF(AttributeHandle channel, AttributeFact fact);

inline constexpr auto& getintC = GETINT;
inline constexpr auto& getclsC = GETCLS;
inline constexpr auto& getopeC = GETOPE;
inline constexpr auto& getopnC = GETOPN;
inline constexpr auto& getvalC = GETVAL;
inline constexpr auto& getinfC = GETINF;
inline auto getstrC(AttributeHandle channel, int record_number) {
  constexpr std::size_t max_length = 128;
  return GETSTR(channel, record_number, max_length);
}

}  // namespace zor
