// Transfers that are damaged or out to do harm. Whatever they hold, the import ends, reads and
// writes nothing outside the transfer and the workspace, and leaves no coverage behind when it
// fails.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "harness/memory_limit.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/sample_tables.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/text.h"
#include "transfers/parcels.h"
#include "transfers/plain_modules.h"

namespace zor::test {
namespace {

using testing::HasSubstr;

/// Replaces the bytes `from` by as many others, once.
void patch(const std::string& file, std::string_view from, std::string_view to) {
  std::string bytes = read_file(file);
  const std::size_t at = bytes.find(from);
  // A pattern that is not found stops the test, so an export that has changed its layout can not
  // slip through undamaged. Equal lengths matter because the records state their own lengths and
  // field positions: the patch then spoils one value and leaves the structure around it readable.
  if (at == std::string::npos || from.size() != to.size()) throw std::runtime_error("no patch");
  bytes.replace(at, from.size(), to);
  write_file(file, bytes);
}

// One way to spoil a transfer. The tests run `apply` on a freshly exported "out/TR01", and
// `message` is a part of what the import must then print on its error stream.
struct Damage {
  std::string name;
  std::function<void()> apply;
  std::string message;
};

/// The parcels with one of every subclass, exported as "out/TR01".
void export_parcels_with_subclasses() {
  make_parcels();
  add_subclasses();
  if (zorexec({"sdts", "export", "parcels", "out/TR01"}).status != 0)
    throw std::runtime_error("no export");
}

/// The size of the largest file below the current directory.
std::uintmax_t largest_file() {
  // Stays 0 when there is no regular file. The sizes are logical ones, so a file stretched by a
  // write far past its end counts in full even where the disk holds only a hole.
  std::uintmax_t largest = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    if (entry.is_regular_file()) largest = std::max(largest, entry.file_size());
  }
  return largest;
}

// Every test gets a new fixture object, and with it a new workspace and a count that starts from
// 0. Paths in the tests are relative, so exports, imports and the searches for leftovers all meet
// in the current directory.
class HostileImport : public testing::Test {
 protected:
  /// Exports the parcels afresh, applies `damage` to the transfer and imports it as the coverage
  /// `copy_`, a new one each time, with no more room on disk and in memory than a small transfer
  /// can justify.
  Outcome import_damaged(const std::function<void()>& damage) {
    // Clears the transfer that the previous round damaged. Without this the damages would add up,
    // and a message could come from an earlier one.
    std::filesystem::remove_all("out");
    // Throws where a test body would use ASSERT_EQ, since the fatal assertions of GoogleTest need
    // a function that returns void.
    if (zorexec({"sdts", "export", "parcels", "out/TR01"}).status != 0)
      throw std::runtime_error("no export");
    damage();
    // Counts up before the name is made, so the first import of a test goes to "copy1", the next
    // to "copy2". An import that succeeded thus can not get in the way of the next or satisfy its
    // checks.
    copy_ = "copy" + std::to_string(++runs_);
    return zorexec({"sdts", "import", "out/TR01", copy_},
                   {.file_size_limit = 64 << 20, .memory_limit = default_memory_limit});
  }

  TempWorkspace workspace_;
  // Set by import_damaged() and read by the tests afterwards, to look for the coverage of the
  // latest import.
  std::string copy_;
  int runs_ = 0;
};

TEST_F(HostileImport, RefusesWhatItCannotTrust) {
  // Patched numbers keep their column width: a node number fills six columns, so -5 comes with
  // four spaces where 1 had five. Most entries change a value within a whole record; others
  // shorten the module or lead the catalogue elsewhere.
  const Damage damages[] = {
      {"a line module cut off in mid-record",
       [] {
         const std::string file = "out/TR01LE01.DDF";
         const std::string bytes = read_file(file);
         // Takes 30 bytes off the end, so the last record is shorter than its stated length while
         // those before it stay whole.
         write_file(file, bytes.substr(0, bytes.size() - 30));
       },
       ""},
      {"a chain that names node -5",
       [] { patch("out/TR01LE01.DDF", "\x1ENO01     1\x1E", "\x1ENO01    -5\x1E"); },
       "polygon or node that the transfer does not have"},
      {"two chains of one id", [] { patch("out/TR01LE01.DDF", "LE01     2", "LE01     1"); },
       " Chain 1 is record 2 of its module: our chains are numbered in their order."},
      {"two nodes of one id", [] { patch("out/TR01NO01.DDF", "NO01     2", "NO01     1"); },
       " Records 1 and 2 of NO01 have the same id 1."},
      {"two polygons of one id",
       [] { patch("out/TR01PC01.DDF", "PC01\x1F     3\x1F", "PC01\x1F     2\x1F"); },
       " Records 2 and 3 of PC01 have the same id 2."},
      {"an area point in a polygon that the transfer lacks",
       [] { patch("out/TR01NA01.DDF", "PC01     2", "PC01    99"); },
       " Area point 1 names polygon 99, which the transfer does not have."},
      {"area points whose record numbers go back",
       [] { patch("out/TR01NA01.DDF", "\x1E     2\x1E", "\x1E     1\x1E"); },
       " Error reading NA module invalid record sequent at 1."},
      {"an item definition in bytes that no name has",
       [] {
         // The literals are split because a hexadecimal escape takes in every hex digit that
         // follows: "\x1FCLASS" would read the C, and "\x1F3" the 3, as part of the escape.
         patch("out/TR01AIDF.DDF",
               "\x1F"
               "CLASS\x1F"
               "3\x1F",
               "\x1F"
               "CL\xFFSS\x1F"
               "3\x1F");
       },
       " rd_aidf: record 15 of out/TR01AIDF.DDF holds bytes that no name has in ITM_NAME."},
      {"an item definition that no table can hold",
       [] {
         patch("out/TR01AIDF.DDF",
               "\x1F"
               "CLASS\x1F"
               "3\x1F",
               "\x1F"
               "CLASS\x1F"
               "0\x1F");
       },
       " rd_aidf: record 15 of out/TR01AIDF.DDF defines the item <CLASS> as no table can hold it."},
      {"arc attributes that end before the arcs, as the statistics say",
       [] {
         // Cuts right where record 3 begins, so records 1 and 2 stay complete. The statistics are
         // lowered from 3 to 2 to agree with that, which leaves the comparison with the arcs as
         // the one that must notice the gap at AAT 3.
         const std::string file = "out/TR01APLE.DDF";
         const std::string bytes = read_file(file);
         // The records after the first share its leader: each begins with its id.
         write_file(file, bytes.substr(0, bytes.find("     3\x1E"
                                                     "APLE")));
         patch("out/TR01STAT.DDF", "APLE\x1F     3\x1F", "APLE\x1F     2\x1F");
       },
       " out/TR01APLE.DDF ends before the attribute record of AAT 3."},
      {"a catalogue that points out of the transfer",
       [] {
         // Puts a genuine line module at the place the changed catalogue entry points to. The
         // import must therefore turn down the path itself, as it can not fail merely for want of
         // a file. Both names have 12 characters, as patch() demands.
         std::filesystem::copy_file("out/TR01LE01.DDF", "TR01L.DDF");
         patch("out/TR01CATD.DDF", "TR01LE01.DDF", "../TR01L.DDF");
       },
       " The layer has no line module."},
  };
  make_parcels();
  fill_attributes("parcels", FeatureClass::node, {}, {}, {{"1", "1", "0"}, {"2", "2", "0"}});
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    // Each round exports anew but imports to the same name "copy". That works because every round
    // expects the import to leave no such coverage behind.
    std::filesystem::remove_all("out");
    ASSERT_EQ(zorexec({"sdts", "export", "parcels", "out/TR01"}).status, 0);
    damage.apply();
    // Taken after the damage, so the files that the damage itself changed or added count as the
    // state before the import.
    const Snapshot before = snapshot();
    const Outcome outcome = zorexec({"sdts", "import", "out/TR01", "copy"});
    EXPECT_NE(outcome.status, 0) << outcome;
    EXPECT_THAT(outcome.err, HasSubstr(damage.message));
    EXPECT_THAT(outcome.err, HasSubstr(" Unable to create arc coverage "));
    EXPECT_FALSE(CEXIST("copy"));
    // No answer at all and an empty list both pass: either way no table of the coverage is left.
    EXPECT_TRUE(dabmatC(DABZOR("copy")).value_or(std::vector<CoverageTable>{}).empty());
    const Snapshot after = snapshot();
    for (const auto& [path, bytes] : after) {
      // Paths that begin with "dabl" may appear or change even when the import is refused, so they
      // are left out of the comparison.
      if (path.starts_with("dabl")) continue;
      // A path that is new fails on contains(), which also keeps at() from throwing for it; a path
      // that was there must hold the same bytes.
      EXPECT_TRUE(before.contains(path) && before.at(path) == bytes) << path;
    }
  }
}

/// Puts the word 0x7FFFFFFF over the bytes `at` to `at` + 3 of the leader `from_record` records
/// after the start of `file`, the description's being 0.
void spoil_word(const std::string& file, std::size_t from_record, std::size_t at) {
  // The bytes FF FF FF 7F are 0x7FFFFFFF with the lowest byte first. At 12 they fall on the
  // address of the field area, at 4 on the last digit of the record length, so the reader meets a
  // value that is no decimal number.
  std::string bytes = read_file(file);
  std::size_t leader = 0;
  // Each leader opens with the record's length in five decimal digits, so adding it leads to the
  // next leader. With `from_record` 1 the loop runs once and stops at the first data record. It
  // can not go past records that share a leader, and the callers pass 0 or 1.
  for (std::size_t i = 0; i < from_record; ++i)
    leader += std::stoul(bytes.substr(leader, 5));
  bytes.replace(leader + at, 4, "\xFF\xFF\xFF\x7F");
  write_file(file, bytes);
}

TEST_F(HostileImport, RefusesAModuleItNamesButCannotRead) {
  // `record` and `at` go to spoil_word() as they are; `module` gives both the file name and the
  // module the message is about.
  struct ModuleDamage {
    const char* module;
    std::size_t record;
    std::size_t at;
    const char* message;
  };
  // Record 0 is the description, so damage there shows when the module is opened or its
  // description is read. Record 1 is the first with data, and there the reader must say which
  // record stopped it.
  const ModuleDamage damages[] = {
      {"APID", 0, 4, " Error Opening SDTS module out/TR01APID.DDF."},
      {"APID", 0, 12, " rd_apid: Error Reading DDR. "},
      {"APID", 1, 12, " rd_apid: Error Reading Data Record Subfield (rec 1, stat 0)."},
      {"SPDM", 0, 4, " Error Opening SDTS module out/TR01SPDM.DDF."},
      {"SPDM", 1, 12, " rd_spdm: Error Reading Data Record Subfield (rec 1, stat 0)."},
      {"AIDF", 0, 8, " Error Opening SDTS module out/TR01AIDF.DDF."},
      {"AIDF", 1, 12, " rd_aidf: Error Reading Data Record Subfield (rec 1, stat 0)."},
      {"AXRF", 0, 4, " Error Opening SDTS module out/TR01AXRF.DDF."},
  };
  make_parcels();
  for (const ModuleDamage& damage : damages) {
    const std::string file = fmt::format("out/TR01{}.DDF", damage.module);
    SCOPED_TRACE(fmt::format("{} record {} byte {}", file, damage.record, damage.at));
    const Outcome outcome = import_damaged([&] { spoil_word(file, damage.record, damage.at); });
    // Asks for exactly 1, the status of an import that gave up in order, and not just for any
    // value but 0.
    EXPECT_EQ(outcome.status, 1) << outcome;
    EXPECT_THAT(outcome.err, HasSubstr(damage.message)) << outcome;
    EXPECT_THAT(outcome.err, HasSubstr(" Unable to create arc coverage ")) << outcome;
    EXPECT_FALSE(CEXIST(copy_));
    EXPECT_TRUE(dabmatC(DABZOR(copy_)).value_or(std::vector<CoverageTable>{}).empty());
  }
}

// A module the catalogue lists for the layer is read or the import fails naming it, whether its
// file is missing or a directory stands in its place.
TEST_F(HostileImport, RefusesAListedObjectModuleWithoutItsFile) {
  make_parcels();
  for (const char* module : {"NO01", "PC01"}) {
    for (const bool as_directory : {false, true}) {
      const std::string file = fmt::format("out/TR01{}.DDF", module);
      SCOPED_TRACE(fmt::format("{} directory {}", file, as_directory));
      const Outcome outcome = import_damaged([&] {
        // The file has to go first, because create_directory() fails where a regular file has the
        // name.
        std::filesystem::remove(file);
        if (as_directory) std::filesystem::create_directory(file);
      });
      EXPECT_EQ(outcome.status, 1) << outcome;
      // This message gives the file name alone, without the "out/" that the readers of the other
      // modules put before it.
      EXPECT_THAT(
          outcome.err,
          HasSubstr(fmt::format(" f173_scan_mod: Error Opening SDTS module TR01{}.DDF.", module)))
          << outcome;
      EXPECT_FALSE(CEXIST(copy_));
    }
  }
}

// A unit terminator lost puts every later value of the field one place on, so the reference
// would move every coordinate or lose the projection; the field ends before its last subfield.
TEST_F(HostileImport, RefusesAReferenceWhoseValuesHaveMoved) {
  // Two unit terminators in a row enclose an empty value. Turning the second into an X joins that
  // value with the next, so "" and "UTM" become the single value "XUTM": the field keeps its
  // length but holds one value less. `reader` tells which reader gave up, `damage` which record
  // and subfield came up short.
  const struct {
    const char* module;
    std::string from, to;
    const char *reader, *damage;
  } damages[] = {
      {"IREF",
       "\x1f\x1f"
       "2-TUPLE",
       "\x1fX2-TUPLE", " rd_iref: Error Reading Data Record Subfield (rec 1, stat 0).",
       "Cannot read out/TR01IREF.DDF: record 1 ends its field IREF before its subfield YHRS"},
      {"XREF", "\x1f\x1fUTM", "\x1fXUTM",
       " rd_xref: Error Reading Data Record Subfield (rec 1, stat 0).",
       "Cannot read out/TR01XREF.DDF: record 1 ends its field XREF before its subfield ZONE"},
  };
  make_parcels();
  for (const auto& [module, from, to, reader, damage] : damages) {
    SCOPED_TRACE(module);
    const Outcome outcome =
        import_damaged([&] { patch(fmt::format("out/TR01{}.DDF", module), from, to); });
    EXPECT_EQ(outcome.status, 1) << outcome;
    EXPECT_THAT(outcome.err, testing::AllOf(HasSubstr(reader), HasSubstr(damage))) << outcome;
    EXPECT_FALSE(CEXIST(copy_));
    EXPECT_TRUE(dabmatC(DABZOR(copy_)).value_or(std::vector<CoverageTable>{}).empty());
  }
}

/// How often `text` stands in `said`.
std::size_t times(const std::string& said, const std::string& text) {
  // Searches on from one byte after each hit, so overlapping occurrences count too: "aa" stands
  // twice in "aaa".
  std::size_t count = 0;
  for (std::size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1))
    ++count;
  return count;
}

TEST_F(HostileImport, ReportsADamagedFirstRecordOnce) {
  struct FirstRecord {
    const char* module;
    const char* message;
  };
  // Their readers look at the first record before they read them all.
  const FirstRecord damages[] = {
      {"NA01", " imp_polab: Error Reading Data Record Subfield (rec 1, stat 0)."},
      {"FF01", " imp_sec: Error Reading Data Record Subfield (rec 1, stat 0)."},
      {"FF03", " imp_zor_rxp: Error Reading Data Record Subfield (rec 1, stat 0)."},
  };
  make_parcels();
  // The sections of FF01 and the regions of FF03 come from the subclasses; the parcels alone would
  // give no such modules to spoil.
  add_subclasses();
  for (const FirstRecord& damage : damages) {
    const std::string file = fmt::format("out/TR01{}.DDF", damage.module);
    SCOPED_TRACE(file);
    const Outcome outcome = import_damaged([&] { spoil_word(file, 1, 12); });
    EXPECT_EQ(outcome.status, 1) << outcome;
    // HasSubstr would also accept a message that is printed twice, hence the count.
    EXPECT_EQ(times(outcome.err, damage.message), 1U) << outcome;
    EXPECT_THAT(outcome.err, HasSubstr("Cannot read " + file + ": damaged"));
    EXPECT_FALSE(CEXIST(copy_));
  }
}

TEST_F(HostileImport, RefusesNamesInBytesThatNoNameHas) {
  // The byte 0xFF occurs in neither ASCII nor UTF-8 text. Each patch puts it in place of letters
  // one for one, so the subfields keep their bounds and only the check of the name can object.
  const Damage damages[] = {
      {"source coverage", [] { patch("out/TR01APID.DDF", "PARCELS\x1F", "PARC\xFFLS\x1F"); },
       " rd_apid: ARCCOVERAGE holds bytes that no name has."},
      {"precision",
       [] {
         patch("out/TR01APID.DDF",
               "\x1F"
               "DOUBLE\x1F",
               "\x1F"
               "DOUB\xFF\xFF\x1F");
       },
       " rd_apid: ARCPRECISION holds bytes that no name has."},
      {"RSNM", [] { patch("out/TR01XREF.DDF", "\x1FUTM\x1F", "\x1F\xFF\xFF\xFF\x1F"); },
       " rd_xref: RSNM holds bytes that no name has."},
      {"HDAT", [] { patch("out/TR01XREF.DDF", "\x1FNAS\x1F", "\x1FN\xFFS\x1F"); },
       " rd_xref: HDAT holds bytes that no name has."},
  };
  make_parcels();
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    const Outcome outcome = import_damaged(damage.apply);
    EXPECT_EQ(outcome.status, 1) << outcome;
    EXPECT_EQ(times(outcome.err, damage.message), 1U) << outcome;
    EXPECT_FALSE(CEXIST(copy_));
  }
}

TEST_F(HostileImport, RefusesAnIdentificationToleranceOrReferenceModuleOfAnotherName) {
  make_parcels();
  for (const std::string module : {"APID", "XREF", "IDEN"}) {
    SCOPED_TRACE(module);
    const std::string file = "out/TR01" + module + ".DDF";
    const Outcome outcome = import_damaged([&] {
      std::string bytes = read_file(file);
      // The last occurrence is the one inside the data record. The same letters can stand earlier
      // as a field's tag, as they do for XREF, and a change there would break the structure
      // instead of the name. XREF becomes XREX.
      bytes.replace(bytes.rfind(module), 4, module.substr(0, 3) + "X");
      write_file(file, bytes);
    });
    EXPECT_EQ(outcome.status, 1) << outcome;
    EXPECT_THAT(outcome.err, HasSubstr(" rd_" + lower(module) + ": Invalid module name"));
    EXPECT_FALSE(CEXIST(copy_));
  }
}

TEST_F(HostileImport, LetsTheAreaPointsSkipRecordNumbers) {
  struct Numbers {
    std::string_view record, from, to;
  };
  // The first record's number may be any: the sequence starts there.
  const Numbers numbers[] = {
      {"second", "     2", "     9"}, {"first", "     1", "     0"}, {"first", "     1", "    -4"}};
  make_parcels();
  for (const auto& [record, from, to] : numbers) {
    SCOPED_TRACE(fmt::format("{} numbered {}", record, to));
    const Outcome outcome = import_damaged([&] {
      // The terminators on both sides pin the match to a whole record number, so the same digits
      // inside another value are not touched.
      patch("out/TR01NA01.DDF", fmt::format("\x1E{}\x1E", from), fmt::format("\x1E{}\x1E", to));
    });
    ASSERT_EQ(outcome.status, 0) << outcome;
    const std::vector<Label> labels = all_of(LABOPN(copy_));
    // Fatal, because the lines below index both labels. Their ids and polygons must be the same
    // for every numbering: the record number decides nothing but the order.
    ASSERT_EQ(labels.size(), 2U);
    EXPECT_EQ(labels[0].user_id, 101);
    EXPECT_EQ(labels[0].polygon, 2);
    EXPECT_EQ(labels[1].user_id, 102);
    EXPECT_EQ(labels[1].polygon, 3);
  }
}

TEST_F(HostileImport, RefusesASubclassThatLeadsOutOfTheCoverage) {
  export_parcels_with_subclasses();
  // "NOTES" and "../.." both have five characters, so the new name fits the old field.
  patch("out/TR01ATXT.DDF", "NOTES", "../..");
  const Outcome outcome = zorexec({"sdts", "import", "out/TR01", "copy"});
  EXPECT_NE(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err, HasSubstr("<../..> can not be made"));
  EXPECT_FALSE(CEXIST("copy"));
  // Looks one level above the current directory, where a path built from the subclass name could
  // have led.
  EXPECT_THAT(names_in(".."), testing::Not(testing::Contains(testing::StartsWith("ann"))));
}

TEST_F(HostileImport, LeavesNeitherCoverageWhenThePointsFail) {
  make_parcels();
  make_wells();
  ASSERT_EQ(zorexec({"sdts", "export", "parcels", "out/TR01", "--points", "wells"}).status, 0);
  const std::string bytes = read_file("out/TR01NE01.DDF");
  write_file("out/TR01NE01.DDF", bytes.substr(0, bytes.size() - 5));
  const Outcome outcome = zorexec({"sdts", "import", "out/TR01", "copy", "--points", "pits"});
  EXPECT_NE(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err, HasSubstr(" Unable to create point coverage "));
  // The damage is in the points alone, yet the arc coverage has to go as well: one import makes
  // both coverages or neither.
  EXPECT_FALSE(CEXIST("copy"));
  EXPECT_FALSE(CEXIST("pits"));
  EXPECT_FALSE(std::filesystem::exists("copy.rel"));
  EXPECT_TRUE(dabmatC(DABZOR("pits")).value_or(std::vector<CoverageTable>{}).empty());
  EXPECT_TRUE(dabmatC(DABZOR("copy")).value_or(std::vector<CoverageTable>{}).empty());
}

TEST_F(HostileImport, NamesTheReaderOfAnEntityPointModuleWithoutRecords) {
  make_parcels();
  make_wells();
  ASSERT_EQ(zorexec({"sdts", "export", "parcels", "out/TR01", "--points", "wells"}).status, 0);
  // Only the record of the descriptions is left, whose length opens the leader.
  const std::string bytes = read_file("out/TR01NE01.DDF");
  write_file("out/TR01NE01.DDF", bytes.substr(0, std::stoul(bytes.substr(0, 5))));
  const Outcome outcome = zorexec({"sdts", "import", "out/TR01", "copy", "--points", "pits"});
  EXPECT_NE(outcome.status, 0) << outcome;
  // What is left is a well-formed module with no data, so the import must call it empty and not
  // report a damaged record.
  EXPECT_THAT(outcome.err, HasSubstr(" imp_zor_pntlab: empty NE01 module.")) << outcome;
  EXPECT_FALSE(CEXIST("pits"));
}

TEST_F(HostileImport, KeepsTableNamesInsideTheWorkspace) {
  make_parcels();
  fill_table("PARCELS.ZONES", {{"ZONE", ItemType::character, 4, 4}}, {{"R1"}, {"C2"}});
  ASSERT_EQ(zorexec({"sdts", "export", "parcels", "out/TR01"}).status, 0);
  // ".ZONES" and "../../" both have six characters, so the catalogue entry keeps its length.
  patch("out/TR01CATD.DDF", "PARCELS.ZONES", "PARCELS../../");
  const Outcome outcome = zorexec({"sdts", "import", "out/TR01", "copy"});
  // A table whose name is refused costs only that table. The coverage is still made and the import
  // succeeds, unlike with a refused annotation subclass.
  EXPECT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err, HasSubstr("can not become a table"));
  EXPECT_FALSE(std::filesystem::exists("../x"));
  EXPECT_TRUE(CEXIST("copy"));
}

/// The parcels' regions LOTS, as the export writes them but for the id of the second.
void write_lots(std::string_view second_id) {
  // The field FRID may repeat its pair of module and record, as the * before its labels says. So
  // "PC01|2|PC01|3" gives the first region two polygons, and the second has polygon 3 alone.
  const PlainFields fields{{"COMP", "1600;&COMPOSITE|MODN!RCID!OBRP|(A,I,A)"},
                           {"ATID", "2600;&ATTRIBUTE ID|MODN!RCID|(A,I)"},
                           {"FRID", "2600;&FOREIGN ID|*MODN!RCID|(A,I)"}};
  write_file("out/TR01FF03.DDF",
             foreign_module(fields,
                            {{{"COMP", "FF03|1|FF"}, {"ATID", "AF03|1"}, {"FRID", "PC01|2|PC01|3"}},
                             {{"COMP", fmt::format("FF03|{}|FF", second_id)},
                              {"ATID", "AF03|2"},
                              {"FRID", "PC01|3"}}}));
}

TEST_F(HostileImport, RefusesARegionIdBeyondItsComposite) {
  export_parcels_with_subclasses();
  write_lots("2");
  // Shows that the module written by hand imports well with the ids 1 and 2. The loss of LOTS
  // further down can then only come from the changed id.
  ASSERT_EQ(zorexec({"sdts", "import", "out/TR01", "copy"}).status, 0);
  EXPECT_EQ(all_of(PALOPN3("copy", "LOTS")).size(), 2U);

  write_lots("2000000000");
  const Outcome outcome = zorexec({"sdts", "import", "out/TR01", "again"});
  EXPECT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err,
              HasSubstr(" imp_zor_rxp FF03: Error reading subfield(rec 2, stat 2000000000)\n"));
  EXPECT_THAT(outcome.err, HasSubstr(" Region subclass LOTS is left out."));
  EXPECT_TRUE(CEXIST("again"));
  // PALOPN3 is asked only if PALEXI finds region subclasses at all, since the import may have left
  // the coverage without any.
  EXPECT_FALSE(PALEXI("again") && PALOPN3("again", "LOTS"));
  // The limit is 1,048,576 bytes. Were the id 2000000000 used as a record number, even one byte
  // per record would make a file of some two thousand million bytes.
  EXPECT_LT(largest_file(), 1U << 20);
}

/// Cuts a module after its description.
void cut_after_description(const std::string& file) {
  const std::string bytes = read_file(file);
  // The five digits are read as a decimal number, leading zeros included: "00312" keeps the first
  // 312 bytes, which is the description and nothing after it.
  write_file(file, bytes.substr(0, std::stoul(bytes.substr(0, 5))));
}

TEST_F(HostileImport, SaysACompositeCutAfterItsDescriptionIsEmpty) {
  const Damage damages[] = {
      {"regions", [] { cut_after_description("out/TR01FF03.DDF"); },
       " Composite module FF03 empty record."},
      {"sections", [] { cut_after_description("out/TR01FF01.DDF"); },
       "ends after 0 of its 3 records"},
      {"routes", [] { cut_after_description("out/TR01FF02.DDF"); },
       "ends after 0 of its 2 records"},
  };
  make_parcels();
  add_subclasses();
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    const Outcome outcome = import_damaged(damage.apply);
    // The statistics promised records: a damaged transfer, which fails.
    EXPECT_NE(outcome.status, 0) << outcome;
    EXPECT_THAT(outcome.err, HasSubstr(damage.message));
    // The module still opens, as its description is whole; only its records are gone, and the
    // message must not blame the opening.
    EXPECT_THAT(outcome.err, testing::Not(HasSubstr("Error Opening"))) << outcome;
    EXPECT_FALSE(CEXIST(copy_));
  }
}

/// Writes `file` again with `edit` applied to its records. The texts and numbers of the field `tag`
/// lose their fixed widths.
void rewrite(const std::string& file, const std::string& tag,
             const std::function<void(std::vector<PlainFields>&)>& edit) {
  PlainModule module = parse_module(read_file(file));
  // The tags that begin with "000" leave the description, so the field 0001 must leave every
  // record below as well, or the two would no longer agree.
  std::erase_if(module.ddr, [](const auto& field) { return field.first.starts_with("000"); });
  for (auto& [field, description] : module.ddr) {
    // Turns "(A(4),I(6))" into "(A,I)". A fixed width of six would cut short an id such as
    // 2000000000, which has ten digits.
    if (field == tag)
      description = std::regex_replace(description, std::regex("([AIR])\\(\\d+\\)"), "$1");
  }
  for (PlainFields& record : module.records) {
    std::erase_if(record, [](const auto& field) { return field.first == "0001"; });
  }
  edit(module.records);
  // The module is built again from its fields, so an edit may lengthen values or drop records,
  // which patch() can not do.
  write_file(file, foreign_module(module.ddr, module.records));
}

/// The field `tag` of a record, which must have it.
std::string& field_of(PlainFields& record, std::string_view tag) {
  // Returns a reference into the record, so that callers change the value in place.
  const auto found = std::ranges::find(record, tag, &std::pair<std::string, std::string>::first);
  if (found == record.end()) throw std::runtime_error("no field " + std::string(tag));
  return found->second;
}

/// Writes `file` again with the record id of its first record's field `tag`, the second value of
/// the field, set to `id`.
void rewrite_id(const std::string& file, const std::string& tag, const std::string& id) {
  rewrite(file, tag, [&](std::vector<PlainFields>& records) {
    std::string& value = field_of(records.front(), tag);
    // For "FF03|1|FF" the id starts at 5 and the next bar is at 6, so one character is replaced
    // and "FF03|2000000000|FF" results. If no bar follows, the replacement runs to the end of the
    // value.
    const std::size_t from = value.find('|') + 1;
    value.replace(from, value.find('|', from) - from, id);
  });
}

TEST_F(HostileImport, TakesNoMoreRoomThanItsModulesCanJustify) {
  const Damage damages[] = {
      {"a chain id beyond the chains",
       [] { patch("out/TR01LE01.DDF", "LE01     1", "LE01999999"); },
       " Chain id 999999 can not be an arc number."},
      {"a region id beyond the regions",
       [] { rewrite_id("out/TR01FF03.DDF", "COMP", "2000000000"); },
       " imp_zor_rxp FF03: Error reading subfield(rec 1, stat 2000000000)\n"},
      {"a route id beyond the routes", [] { rewrite_id("out/TR01FF02.DDF", "COMP", "2000000000"); },
       " Route id 2000000000 can not be a record number."},
      {"a polygon id beyond the polygons",
       [] { rewrite_id("out/TR01PC01.DDF", "POLY", "2000000000"); },
       " Polygon 2000000000 is not among the polygons of the coverage."},
  };
  make_parcels();
  add_subclasses();
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    const Outcome outcome = import_damaged(damage.apply);
    // Leaves open whether the import succeeds, as some of these ids cost only a subclass. What
    // counts is that it names the id and makes no large file.
    EXPECT_GE(outcome.status, 0) << outcome;
    EXPECT_THAT(outcome.err, HasSubstr(damage.message));
    EXPECT_LT(largest_file(), 1U << 20);
  }
}

TEST_F(HostileImport, RefusesARouteIdBeyondItsCompositeBeforeItsTable) {
  export_parcels_with_subclasses();
  // The module has two routes, so 3 is the smallest id that lies beyond them.
  rewrite_id("out/TR01FF02.DDF", "COMP", "3");
  const Outcome outcome = zorexec({"sdts", "import", "out/TR01", "copy"});
  EXPECT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err, HasSubstr(" Route id 3 can not be a record number."));
  // The id must be refused before the route table is made, so not even an empty one may remain.
  // The section table comes from another module and stays.
  EXPECT_FALSE(table_exists(DABPTH("COPY.RATBUS")));
  EXPECT_TRUE(table_exists(DABPTH("COPY.SECBUS")));
}

TEST_F(HostileImport, KeepsTheSectionsAndRoutesOfCompositeRecordsWithStrayMembers) {
  export_parcels_with_subclasses();
  // Each section record of ours lists one chain, and each route the sections of the other module.
  rewrite("out/TR01FF01.DDF", "FRID",
          [](std::vector<PlainFields>& records) { field_of(records[0], "FRID") += "|LE01|3"; });
  // No module XX01 exists, so this member can not be resolved. It is reported and passed over, and
  // the route keeps its sections and its name.
  rewrite("out/TR01FF02.DDF", "FRID",
          [](std::vector<PlainFields>& records) { field_of(records[0], "FRID") += "|XX01|7"; });
  const Outcome outcome = zorexec({"sdts", "import", "out/TR01", "copy"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err, HasSubstr(" imp_zor_rat FF02: Can not resolved FRID XX01 7."));
  // The first section record now lists the chains 1 and 3 and gives a section for each, both in
  // route 1. The other two records still give chain 2 in route 1 and chain 3 in route 2.
  EXPECT_THAT(numbers_in("COPY.SECBUS", "ARCLINK#"), testing::ElementsAre(1, 3, 2, 3));
  EXPECT_THAT(numbers_in("COPY.SECBUS", "ROUTELINK#"), testing::ElementsAre(1, 1, 1, 2));
  EXPECT_THAT(texts_in("COPY.RATBUS", "NAME"), testing::ElementsAre("Ring", "Cross"));
}

/// Keeps the first `count` records of a module of "out/TR01", and says so in the statistics.
void keep_records(const std::string& module, std::size_t count) {
  // The fields stay as they are: only records go.
  rewrite("out/TR01" + module + ".DDF", "",
          [&](std::vector<PlainFields>& records) { records.resize(count); });
  // Without this the import would stop because the statistics promise more records than the module
  // has, and never reach the check under test.
  rewrite("out/TR01STAT.DDF", "STAT", [&](std::vector<PlainFields>& records) {
    for (PlainFields& record : records) {
      std::string& statistics = field_of(record, "STAT");  // MODN|RCID|MNTF|MNRF|NREC|NSAD
      // The bars on both sides make the name match as a whole value.
      if (statistics.find("|" + module + "|") == std::string::npos) continue;
      std::vector<std::string_view> values = split(statistics, '|');
      const std::string records = std::to_string(count);
      values.at(4) = records;
      // The values are views into `statistics` and `records`. The joined text is complete before
      // the assignment replaces the old one, so the views hold for as long as they are read.
      statistics = fmt::format("{}", fmt::join(values, "|"));
    }
  });
}

TEST_F(HostileImport, SaysWhenTheTextsAndTheirPointsDoNotPair) {
  struct Case {
    std::string module;
    std::size_t kept;
    bool imports;
    std::string message;
  };
  // With no texts at all the import goes on without the annotation. If either module ends while
  // the other still has records, texts and points can no longer be matched, and the whole import
  // fails.
  const Case cases[] = {
      {"ATXT", 0, true, " imp_zor_txt: empty ATXT module."},
      {"ATXT", 1, false, " Module ATXT ends before NL01: the texts and their points do not pair."},
      {"NL01", 2, false, " Module NL01 ends before ATXT: the texts and their points do not pair."},
  };
  make_parcels();
  add_subclasses();
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} records of {}", c.kept, c.module));
    const Outcome outcome = import_damaged([&] { keep_records(c.module, c.kept); });
    EXPECT_EQ(outcome.status == 0, c.imports) << outcome;
    EXPECT_THAT(outcome.err, HasSubstr(c.message));
    // The coverage must exist exactly when the import is meant to succeed.
    EXPECT_EQ(CEXIST(copy_), c.imports);
    if (c.imports) {
      EXPECT_FALSE(ANNEXI(copy_, "NAMES"));
    }
  }
}

}  // namespace
}  // namespace zor::test
