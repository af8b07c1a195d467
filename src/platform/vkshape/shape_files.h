// Shapefiles: the shapes of a .shp file, their index in the .shx file beside it and their
// attributes in the dBASE III table (.dbf) of the same name. A path names the set, with or
// without its ".shp".
//
//   const auto file = ShapeFile_Open("roads.shp", 1);   // 0 and ShapeFile_ErrorCode() on failure
//   if (ShapeFile_Exists("roads.shp", 1)) ShapeAttribute_Open(file);
//   auto shape = Shape_Allocate(file, 1, 1);  ShapeFile_ReadRandom(file, 1, *shape);
//
// Every header is checked against the sizes of the files when they open, and every record
// against its index entry and the file before it is used. Reads and writes go a record at a
// time through buffered files. A file made by `ShapeFile_Create` is written beside its names and
// takes them at a successful `ShapeFile_Close`; until then whatever had them is untouched.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/vkshape/shape_records.h"

namespace zor::shapeio {

/// What `ShapeFile_MetaData` tells of an open file.
struct ShapeMetaData {
  ShapeType shapeType = ShapeType::none;
  ShapeBox extent;
  std::int32_t shapeCount = 0;
  std::int32_t columnCount = 0;  ///< 0 until the attribute table is open
  std::vector<ColumnDescriptor> columns;
};

/// Non-zero when the shapefile (`table` 0) or its attribute table (`table` 1) is there.
[[nodiscard]] std::int32_t ShapeFile_Exists(std::string_view path, std::int32_t table);
/// Opens a shapefile to read (`mode` 1) or to append records and change values (2).
[[nodiscard]] ShapeFileHandle ShapeFile_Open(std::string_view path, std::int32_t mode);
/// A new, empty shapefile of `type`, written beside `path` until it is closed.
[[nodiscard]] ShapeFileHandle ShapeFile_Create(std::string_view path, ShapeType type);
/// Writes the headers of a file that was written to and closes it; a new file then takes its
/// names. 0, or the code of the failure, after which a new file leaves nothing.
std::int32_t ShapeFile_Close(ShapeFileHandle handle);
/// `code` 1 removes the shapefile and its attribute table; 2 only the table. A file still being
/// created is given up instead (1) or closed without a table of that name (2). 0, 10 or 11.
std::int32_t ShapeFile_Delete(std::string_view path, std::int32_t code);
/// The code of the last failure of any call.
[[nodiscard]] std::int32_t ShapeFile_ErrorCode();
/// What the last failed `ShapeFile_Open` found wrong with a file that is there, naming the file
/// ("roads.shp is cut short: ..."); empty after an open that failed for a missing file or none.
[[nodiscard]] std::string_view ShapeFile_OpenProblem();
/// A short text for a code of the library.
[[nodiscard]] std::string_view ShapeIO_Message(std::int32_t code);

/// The file's metadata; 0, or 24 for a handle that is not open.
std::int32_t ShapeFile_MetaData(ShapeFileHandle handle, ShapeMetaData& out);
/// Reads record `number` (from 1) with its attributes, when the table is open, into `record`,
/// which grows as needed. 0 or a code.
[[nodiscard]] std::int32_t ShapeFile_ReadRandom(ShapeFileHandle handle, std::int32_t number,
                                                ShapeRecord& record);
/// Appends `record` and its attributes; `number` gets its record number. 0 or a code.
[[nodiscard]] std::int32_t ShapeFile_WriteSequential(ShapeFileHandle handle, std::int32_t& number,
                                                     ShapeRecord& record);

/// Opens the attribute table of an open file; 0 or a code (16, 17, 18).
[[nodiscard]] std::int32_t ShapeAttribute_Open(ShapeFileHandle handle);
/// Creates the attribute table of a new or empty file, of `columns` (C, N and D columns of
/// widths 1 to 254, N at most 19 wide); `fillWithNil` is kept for callers and has no use for a
/// file that holds no shapes. 0 or a code.
[[nodiscard]] std::int32_t ShapeAttribute_Create(ShapeFileHandle handle,
                                                 const std::vector<ColumnDescriptor>& columns,
                                                 std::int32_t fillWithNil);
/// Every value of the record nil, one for each column of its file's table.
void ShapeAttribute_MakeNil(ShapeRecord& record);
/// Column `column` (from 1) of the record; 0 or 24.
[[nodiscard]] std::int32_t ShapeAttribute_GetColumn(const ShapeRecord& record, std::int32_t column,
                                                    ColumnValue& out);
/// Sets column `column` of the record. A record read from a file opened to change it has the
/// value written to its row at once. 0 or a code (23, 24, 25, 7).
[[nodiscard]] std::int32_t ShapeAttribute_SetColumn(ShapeRecord& record, std::int32_t column,
                                                    const ColumnValue& value);

}  // namespace zor::shapeio
