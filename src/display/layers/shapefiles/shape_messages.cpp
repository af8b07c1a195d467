/*
 * Reports a shapefile error code as a message, taking the text from a fixed table and passing the
 * code along as the message's value. A code outside the table is still reported, by its number
 * alone.
 */
#include <array>
#include <cstdint>
#include <string_view>

#include "display/layers/shapefiles/shapefile_driver.h"
#include "platform/vkbase/messages.h"

namespace zor::layers {

// The place in the table is the code: code n stands at index n - 1. A new text therefore belongs
// at the end, because one put in between would shift the meaning of the codes after it. The array
// size has to grow with it: with too few texts the rest would be empty yet count as known, and
// with too many the table does not compile.
void ShapeLayer_Error(std::int32_t code) {
  // The texts of codes 1 to 42, in order.
  static constexpr std::array<std::string_view, 42> texts{
      "SHAPE Error(%1%) File doesn't exist or wrong type or we don't have sufficient access.",
      "SHAPE Error(%1%) Writing wrong shape type to file.",
      "SHAPE Error(%1%) Shape attributes schmea doesn't match tables attribute schema.",
      "SHAPE Error(%1%) Hit end of file on read, more than one record past EOF on write.",
      "SHAPE Error(%1%) Malloc() failure.",
      "SHAPE Error(%1%) File probably not shape file.",
      "SHAPE Error(%1%) No write access to directory, bad path, disk full or quota exceeded.",
      "SHAPE Error(%1%) Deleted record found.",
      "SHAPE Error(%1%) Disk full or quota exceeded. Not currently returned, causes FATAL.",
      "SHAPE Error(%1%) Could not delete shape file.",
      "SHAPE Error(%1%) Shape file deleted, but not attribute table.",
      "SHAPE Error(%1%) Shape file new name already exists.",
      "SHAPE Error(%1%) An attribute table with the new name already exists.",
      "SHAPE Error(%1%) No write access or bad name.",
      "SHAPE Error(%1%) DBFILE or VFILE channels exhausted.",
      "SHAPE Error(%1%) dBASE file has bad header.",
      "SHAPE Error(%1%) The number of rows in the attribute table is != to the number of shapes.",
      "SHAPE Error(%1%) Attempting to open attribute table that is already been opened.",
      "SHAPE Error(%1%) Tried to create table for shape file opened read-only.",
      "SHAPE Error(%1%) Tried to create table for a non-empty shape file and no fillWithNil.",
      "SHAPE Error(%1%) Bad shape column definition.",
      "SHAPE Error(%1%) > 1023 columns or < 1 column.",
      "SHAPE Error(%1%) Value different type than column.",
      "SHAPE Error(%1%) Bad column number.",
      "SHAPE Error(%1%) Column value could not be converted into a number or a date.",
      "SHAPE Error(%1%) nPoints > maxPoints or a point with more than 1 point.",
      "SHAPE Error(%1%) nParts > maxParts or a point or multipoint shape with > 0 parts.",
      "SHAPE Error(%1%) Arc or Polygon with 0 parts.",
      "SHAPE Error(%1%) Negative number of points or parts.",
      "SHAPE Error(%1%) A part points beyond end of points.",
      "SHAPE Error(%1%) A polygon's ring has different 1st and last points.",
      "SHAPE Error(%1%) A shape type other than 0,1,3,5,8.",
      "SHAPE Error(%1%) Shape's bounds not match its points.",
      "SHAPE Error(%1%) A coordinate is outside of the acceptible range or contains an NaN.",
      "SHAPE Error(%1%) This shape has no attributes, but should.",
      "SHAPE Error(%1%) Attempting to write to a shape file which has an unopened attribute tab.",
      "SHAPE Error(%1%) A Polygon shape contains a collapsed (zero area) ring.",
      "SHAPE Error(%1%) Two rings in a polygon shape cross or overlap.",
      "SHAPE Error(%1%) An inner ring not in an outer ring.",
      "SHAPE Error(%1%) An outer ring is in an outer ring without an inner ring between.",
      "SHAPE Error(%1%) New file name violates 8.3 rules.",
      "SHAPE Error(%1%) Some error has been returned to shapeio by another module.",
  };
  // The size is cast to a signed type so that a negative code compares as negative. Codes 1 and 42
  // are known; 0, 43 and -1 are not.
  const bool known = code >= 1 && code <= static_cast<std::int32_t>(texts.size());
  // The table is indexed only when the code is known, since just the chosen branch of the
  // conditional is evaluated. Code 8 reads index 7, the text about a deleted record, while 43 gets
  // the bare form with its number.
  NONFTL(known ? texts[static_cast<std::size_t>(code - 1)] : "SHAPE Error(%1%) ", code);
}

}  // namespace zor::layers
