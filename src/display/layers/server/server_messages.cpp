/*
 * Turns the server's error codes into message forms and converts annotation values between the
 * machine's byte order and big-endian, the order they are stored in. The two halves share no data.
 * Error codes index a table directly, so its order is its meaning. Annotation values have a header
 * of fixed layout, described as runs of equal fields, followed by points of two 8-byte numbers;
 * one routine walks the runs for both directions. A new value is made by putting the tag before
 * the record and converting the whole, and a stored value is recognized by reading that tag as
 * big-endian.
 */
#include "display/layers/server/server_messages.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vkbase/messages.h"
#include "support/bytes.h"

namespace zor::layers {
namespace {

// The forms of codes -1 to -106 in order; the server defines no -2 and no -61.
constexpr std::array<std::string_view, 106> forms{
    "RVX Error(%1%) Failure",
    "",  // -2
    "RVX Error(%1%) SEARCH COMPLETED, NO MORE FEATURES",
    "RVX Error(%1%) STREAM LOADING OF FEATURES FINISHED",
    "RVX Error(%1%) RVX NOT STARTED, CANNOT PERFORM FUNCTION",
    "RVX Error(%1%) THE SPECIFIED FEATURE WAS LEFT UNCHANGED",
    "RVX Error(%1%) THE NUMBER OF SERVER TASKS IS @ MAXIMUM",
    "RVX Error(%1%) IOMGR NOT ACCEPTING CONNECTION REQUESTS",
    "RVX Error(%1%) CANNOT VALIDATE THE SPECIFIED USER AND PASSWORD",
    "RVX Error(%1%) NETWORK I/O OPERATION FAILED",
    "RVX Error(%1%) NETWORK I/O TIMEOUT",
    "RVX Error(%1%) SERVER TASK CANNOT ALLOCATE NEEDED MEMORY",
    "RVX Error(%1%) CLIENT TASK CANNOT ALLOCATE NEEDED MEMORY",
    "RVX Error(%1%) FUNCTION CALL IS OUT OF CONTEXT",
    "RVX Error(%1%) NO ACCESS TO DATASET",
    "RVX Error(%1%) SPECIFIED DATASET DOESN'T EXIST",
    "RVX Error(%1%) SPECIFIED DATASET ALREADY EXISTS",
    "RVX Error(%1%) SPECIFIED LAYER IS LOCKED",
    "RVX Error(%1%) SPECIFIED LAYER ALREADY EXISTS",
    "RVX Error(%1%) SPECIFIED LAYER DOES NOT EXIST",
    "RVX Error(%1%) SPECIFIED LAYER IS USE BY ANOTHER USER",
    "RVX Error(%1%) SPECIFIED FEATURE (LAYER:FID) DOESN'T EXIST",
    "RVX Error(%1%) SPECIFIED FEATURE (LAYER:FID) EXISTS",
    "RVX Error(%1%) NO CURRENT SEARCH FEATURE HAS BEEN SET",
    "RVX Error(%1%) NO PERMISSION TO PERFORM OPERATION",
    "RVX Error(%1%) INVALID DATASET NAME",
    "RVX Error(%1%) INVALID FEATURE, CANNOT BE VERIFIED",
    "RVX Error(%1%) MAP LAYER NUMBER OUT OF RANGE",
    "RVX Error(%1%) INVALID ENTITY TYPE",
    "RVX Error(%1%) INVALID SEARCH METHOD",
    "RVX Error(%1%) INVALID ENTITY TYPE MASK",
    "RVX Error(%1%) INVALID SECURITY CLASS",
    "RVX Error(%1%) INVALID GRID SIZE",
    "RVX Error(%1%) INVALID LOCK MODE",
    "RVX Error(%1%) ENTITY TYPE OF FEATURE IS NOT ALLOWED IN LAYER",
    "RVX Error(%1%) FEATURE HAS TOO MANY POINTS FOR THIS DATASET",
    "RVX Error(%1%) NO ATTRIBUTE TABLE EXISTS FOR SPECIFIED LAYER",
    "RVX Error(%1%) SPECIFIED ATTRIBUTE COLUMN DOESN'T EXIST",
    "RVX Error(%1%) NO ATTRIBUTE RECORD EXISTS FOR FEATURE",
    "RVX Error(%1%) ATTRIBUTE RECORD EXISTS FOR FEATURE",
    "RVX Error(%1%) NO ATTRIBUTE MASK DEFINED FOR LAYER",
    "RVX Error(%1%) USER SPECIFIED WHERE CLAUSE IS INVALID",
    "RVX Error(%1%) SPECIFIED LOG FILE DOES NOT EXIST",
    "RVX Error(%1%) UNABLE TO ACCESS SPECIFIED LOGFILE",
    "RVX Error(%1%) SPECIFIED LOGFILE IS NOT OPEN FOR I/O",
    "RVX Error(%1%) I/O ERROR USING LOGFILE",
    "RVX Error(%1%) NO FEATURES SELECTED OR USED IN OPERATION",
    "RVX Error(%1%) NO LOCKS DEFINED",
    "RVX Error(%1%) LOCK REQUEST CONFLICTS W/ ANOTHER ESTABLISHED LOCK.",
    "RVX Error(%1%) MAXIMUM LOCKS ALLOWED BY SYSTEM ARE IN USE",
    "RVX Error(%1%) DATABASE LEVEL I/O ERROR OCCURRED(%2%)",
    "RVX Error(%1%) FEATURE/FID STREAM NOT FINISHED, CAN'T EXECUTE",
    "RVX Error(%1%) SEARCH NOT FINISHED, CAN'T EXECUTE",
    "RVX Error(%1%) TOPOLOGICAL INTEGRITY ERROR",
    "RVX Error(%1%) ATTRIBUTE CONVERSION ERROR",
    "RVX Error(%1%) INVALID ATTRIBUTE MASK MODE",
    "RVX Error(%1%) FEATURE HAS BEEN MODIFIED SINCE IT WAS READ",
    "RVX Error(%1%) ENVELOPE IS NULL, HAS NEGATIVE VALUES OR MIN > MAX.",
    "RVX Error(%1%) TEMP FILE I/O ERROR, CAN'T OPEN OR RAN OUT OF DISK.",
    "RVX Error(%1%) SPATIAL INDEX GRID SIZE IS TOO SMALL",
    "",  // -61
    "RVX Error(%1%) ATTRIBUTE TABLE FOR THE SPECIFIED MAP LAYER EXISTS.",
    "RVX Error(%1%) INDEX WITH THE SPECIFIED NAME ALREADY EXISTS",
    "RVX Error(%1%) INDEX WITH THE SPECIFIED NAME DOESN'T EXIST",
    "RVX Error(%1%) SPECIFIED POINTER VALUE IS NULL OR INVALID",
    "RVX Error(%1%) SPECIFIED PARAMETER VALUE IS INVALID",
    "RVX Error(%1%) SLIVER FACTOR CAUSED ALL RESULTS TO BE SLIVERS",
    "RVX Error(%1%) USER SPECIFIED TRANSACTION IN PROGRESS",
    "RVX Error(%1%) ONLY 2D FEATURE OPERATION IS SUPPORTED",
    "RVX Error(%1%) AN ARC (startpt,midpt,endpt) ALREADY EXISTS",
    "RVX Error(%1%) LAYER IS NOT A NETWORK LAYER",
    "RVX Error(%1%) SPECIFIED POINT DOESN'T EXIST IN FEAT",
    "RVX Error(%1%) SPECIFIED POINTS MUST BE ADJACENT",
    "RVX Error(%1%) SPECIFIED MID POINT IS INVALID",
    "RVX Error(%1%) SPECIFIED END POINT IS INVALID",
    "RVX Error(%1%) SPECIFIED RADIUS IS INVALID",
    "RVX Error(%1%) MAP LAYER IS LOAD ONLY MODE, OPERATION NOT ALLOWED.",
    "RVX Error(%1%) DATASETS TABLE DOES NOT EXIST.",
    "RVX Error(%1%) Error writing or creating an output text file.",
    "RVX Error(%1%) Maximum BLOB size exceeded.",
    "RVX Error(%1%) Resulting corridor exceeds valid coordinate range.",
    "RVX Error(%1%) MODEL INTEGRITY ERROR",
    "RVX Error(%1%) Function or option is not really written yet.",
    "RVX Error(%1%) Node table does not exist.",
    "RVX Error(%1%) Invalid internal RVX Transaction ID.",
    "RVX Error(%1%) MAP LAYER NAME MUST NOT BE EMPTY",
    "RVX Error(%1%) Invalid Layer Configuration Keyword used.",
    "RVX Error(%1%) Invalid Release/Version of RVX server.",
    "RVX Error(%1%) Version table exists",
    "RVX Error(%1%) Duplicate User",
    "RVX Error(%1%) User does not exist",
    "RVX Error(%1%) Duplicate Group",
    "RVX Error(%1%) Group does not exist",
    "RVX Error(%1%) Invalid security mask",
    "RVX Error(%1%) Invalid member",
    "RVX Error(%1%) Member does not exist",
    "RVX Error(%1%) Duplicate member",
    "RVX Error(%1%) Invalid password",
    "RVX Error(%1%) Server machine was not found",
    "RVX Error(%1%) INVALID SERVER",
    "RVX Error(%1%) IO Mgr task not started on server",
    "RVX Error(%1%) No RVX entry in the /etc/services file",
    "RVX Error(%1%) Tried statisitics on non-numeric",
    "RVX Error(%1%) Distinct stats on invalid type",
    "RVX Error(%1%) Auto Log Mask not set",
    "RVX Error(%1%) Invalid Auto Log Mask",
};

// Used for codes outside the table and for the two empty entries in it, so a report shows at least
// the number.
constexpr std::string_view plain_form = "RVX Error(%1%)";

/// A run of fields of one kind in an annotation value: where it starts, the width of one field
/// and how many there are.
struct FieldRun {
  // A run covers the bytes from offset up to offset + width * count. The arrow's points, for
  // example, end at 460 + 8 * 10 = 540, where the next run begins.
  std::size_t offset;
  std::size_t width;
  std::size_t count;
};

// The fixed part of an annotation value; the text at byte 140 is not converted.
constexpr std::array<FieldRun, 7> fixed_runs{{
    {0, 4, 3},     // tag, id, level
    {12, 4, 1},    // character gap, a 4-byte real
    {16, 4, 5},    // symbol, point count, parts, text length, arrow count
    {36, 2, 40},   // part starts and placements
    {116, 8, 3},   // height and offsets
    {460, 8, 10},  // the arrow's points
    {540, 4, 2},   // alignment, spare
}};

// Handles each field as an unsigned integer of its width, reals included, so that the bits are
// moved without being interpreted as a number.
template <class Bits>
void swap_run(std::span<char> value, const FieldRun& run, ByteOrderDirection direction) {
  // One side is big-endian in both directions and the other is the machine's own order. On a
  // big-endian machine both are the same and the bytes stay as they are.
  const std::endian from =
      direction == ByteOrderDirection::to_big_endian ? std::endian::native : std::endian::big;
  const std::endian to =
      direction == ByteOrderDirection::to_big_endian ? std::endian::big : std::endian::native;
  for (std::size_t i = 0; i < run.count; ++i) {
    // For the run at 36 with width 2, field 3 starts at byte 36 + 3 * 2 = 42.
    char* field = value.data() + run.offset + i * run.width;
    store(field, load<Bits>(field, from), to);
  }
}

void convert_run(std::span<char> value, const FieldRun& run, ByteOrderDirection direction) {
  switch (run.width) {
    case 2: return swap_run<std::uint16_t>(value, run, direction);
    case 4: return swap_run<std::uint32_t>(value, run, direction);
    // Every width other than 2 and 4 is taken as 8, so a run of a new width needs its own case
    // here.
    default: return swap_run<std::uint64_t>(value, run, direction);
  }
}

}  // namespace

std::string_view server_error_form(std::int32_t code) {
  // The range is tested before the code is negated below, so even the lowest 32-bit value, whose
  // negation would overflow, is turned away here. Zero, positive codes and codes below -106 get
  // the plain form.
  if (code >= 0 || code < -static_cast<std::int32_t>(forms.size())) return plain_form;
  // Code -1 is entry 0, so -20 reads entry 19, the one for a layer that does not exist. An entry
  // added or removed in the middle would shift the text of every code after it.
  const std::string_view form = forms[static_cast<std::size_t>(-code - 1)];
  return form.empty() ? plain_form : form;
}

void report_server_error(std::int32_t code, std::int32_t database_code) {
  // The form for -51 is the only one with a second place, which takes the database's own code.
  if (code == database_failure) {
    NONFTL(server_error_form(code), code, database_code);
  } else {
    NONFTL(server_error_form(code), code);
  }
}

void ServerLayer_AnnoByteOrder(ByteOrderDirection direction, std::span<char> value) {
  // A value shorter than the header is left as it is, without a message. The last fixed run ends
  // at 540 + 2 * 4 = 548, so the header size may not be less than that, or the runs could reach
  // past the value.
  if (value.size() < annotation_header) return;
  for (const FieldRun& run : fixed_runs)
    convert_run(value, run, direction);
  // Whole 16-byte points only, as the length gives them.
  const std::size_t points = (value.size() - annotation_header) / 16;
  // With 45 bytes after the header there are two whole points, so four 8-byte numbers are
  // converted and the last 13 bytes are left alone.
  convert_run(value, {annotation_header, 8, 2 * points}, direction);
}

std::string annotation_value(std::string_view record) {
  // The first four bytes are room for the tag, so byte 0 of the record becomes byte 4 of the
  // value, where the id stands in the fixed layout.
  std::string value(4, '\0');
  // Stored in the machine's order on purpose: the conversion below includes the tag in its first
  // run and turns it with the rest. Stored as big-endian here, it would be swapped back on a
  // little-endian machine.
  store(value.data(), annotation_tag, std::endian::native);
  value.append(record);
  // Needs the record already appended, because the length of the whole value decides whether it is
  // converted and how many points follow the header.
  ServerLayer_AnnoByteOrder(ByteOrderDirection::to_big_endian, value);
  return value;
}

bool is_stored_annotation(std::string_view value) {
  // The length is tested first so that a shorter value is not read past its end. Just the tag is
  // compared; the rest of the header is not checked.
  return value.size() >= 4 && load<std::int32_t>(value.data(), std::endian::big) == annotation_tag;
}

}  // namespace zor::layers
