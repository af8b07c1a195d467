/*
 * Checks the reading and naming of transfer modules against small files that the tests write
 * themselves. The fixture writes the global modules, opens the transfer and reads its catalogue;
 * later reads go through that one Transfer, which holds the layer, the kind of transfer and the
 * cross references. Several tests then overwrite or remove a module file and read again, which
 * works because a repeated read goes back to disk. Failures are judged by the returned result and
 * by the captured messages. The tests of naming and of the cross-reference table need no files.
 */
#include "app/sdtsbridge/transfer/transfer.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/sdtsbridge/dictionary/dictionary.h"
#include "app/sdtsbridge/dictionary/readers.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/tables/join_tables.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/cross_references.h"
#include "app/sdtsbridge/transfer/identification.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/relates.h"
#include "app/sdtsbridge/transfer/scans.h"
#include "app/sdtsbridge/transfer/spatial_reference.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/relates.h"
#include "support/file.h"
#include "support/result.h"
#include "support/status.h"
#include "support/text.h"
#include "transfers/plain_modules.h"
#include "transfers/sample_transfer.h"

namespace zor::sdts {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Members are built in this order and torn down in reverse, so the workspace is there before the
// transfer and outlasts it.
class Transfers : public testing::Test {
 protected:
  // The layer must be set before rd_stat, which checks the catalogue against it. The catalogue's
  // status is returned rather than asserted here, so that a test can stop on it or expect a
  // failure. The name in/TR01 is a prefix: module PC01 is then looked for in in/tr01pc01.ddf.
  CatalogStatus open(const std::vector<test::ListedModule>& modules, std::string layer = {},
                     const std::string& structure = "DLG-3") {
    test::write_global_modules("in", modules, structure);
    transfer_.layer = std::move(layer);
    EXPECT_EQ(*open_transfer(transfer_, "in/TR01"), Identified::transfer);
    return rd_stat(transfer_, CatalogUse::import);
  }

  test::TempWorkspace workspace_;
  MessageCapture messages_;
  Transfer transfer_;
};

TEST(ModuleNaming, NeverGivesANameTwice) {
  ModuleNames names;
  const auto next = [&](ModuleKind kind, std::string_view like) {
    return names.get_next_mod_name(kind, like).value_or("none");
  };
  using enum ModuleKind;
  // Braces evaluate their elements from left to right, which matters because each answer depends
  // on the names given before it. AP02 is free and given as asked; "ap" gets the lowest free
  // number, 01; "AP" then skips 01 and 02 to reach 03, and the second request for AP02 falls to
  // 04. ZONE keeps its last three letters but takes the B of its kind.
  const std::vector given{next(attribute_primary, "AP02"),
                          next(attribute_primary, "ap"),
                          next(attribute_primary, "AP"),
                          next(attribute_primary, "AP02"),
                          next(attribute_secondary, ""),
                          next(attribute_secondary, "ZONE"),
                          next(composite, "")};
  EXPECT_THAT(given, ElementsAre("AP02", "AP01", "AP03", "AP04", "B001", "BONE", "FF01"));

  const MessageCapture quiet;
  std::set<std::string> composites;
  // Running out is an empty result, which ends the loop. FF01 was given above, so the 99 names
  // left make a hundred in total, as many as two digits can tell apart.
  while (const auto name = names.get_next_mod_name(composite)) {
    EXPECT_TRUE(composites.insert(*name).second) << *name;
  }
  EXPECT_EQ(composites.size(), 99);
  // A name stays at four characters. With 123, FF keeps both letters and loses the leading digit,
  // while AP gives up its second letter to keep all three digits.
  EXPECT_EQ(make_mod_name("FF", 123), "FF23");
  EXPECT_EQ(make_mod_name("AP", 123), "A123");
}

TEST(ModuleNaming, MendsLabels) {
  // The pair is taken by value because legal_sdtsname rewrites its argument in place, and the
  // elements of an initializer list are const. In a$$b the two bad characters become one
  // underscore, since a double one is itself a fault.
  for (auto [name, mended] :
       {std::pair<std::string, std::string>{"ROAD-CLASS.CODE", "ROAD_CLASS_CODE"},
        {"a$$b", "A_B"},
        {"SELECT", "SELECT_"}}) {
    EXPECT_TRUE(legal_sdtsname(name));
    EXPECT_EQ(name, mended);
  }
  // illegal_sdtsname only reports the fault and mends nothing. The second label is 19 characters
  // long.
  EXPECT_EQ(illegal_sdtsname("ROAD__CLASS"), LabelFault::double_underscore);
  EXPECT_EQ(illegal_sdtsname("A234567890123456789"), LabelFault::bad_length);
}

TEST_F(Transfers, LayersAreMatchedByWholeName) {
  // The layer asked for is "roads": case is ignored, but ROAD is no match for it, so the first
  // line module is passed over. The modules listed under RO* and under no layer at all remain
  // available.
  ASSERT_EQ(open({{"LE01", "Line", 1, "ROAD"},
                  {"LE02", "Line", 1, "ROADS"},
                  {"PC01", "Polygon", 1, "RO*"},
                  {"ATXT", "Attribute Primary", 1, ""}},
                 "roads"),
            CatalogStatus::ok);
  EXPECT_EQ(find_mod_type(transfer_, "LE")->name, "LE02");
  EXPECT_NE(find_mod_type(transfer_, "PC"), nullptr);
  EXPECT_NE(find_mod_type(transfer_, "ATXT"), nullptr);

  // The layer can be changed on an open transfer if the catalogue is read again. RO* does not
  // match RIVERS, and the message offers only the plain layer names, without the pattern or the
  // empty entry.
  transfer_.layer = "RIVERS";
  EXPECT_EQ(rd_stat(transfer_, CatalogUse::import), CatalogStatus::no_such_layer);
  EXPECT_THAT(messages_.texts(), ElementsAre(" SDTS/TVP layer  RIVERS  does not exist in in/TR01 ",
                                             " Available layers are: ", "\t ROAD ", "\t ROADS "));
}

TEST_F(Transfers, TheCatalogueCannotLeadOutOfTheDirectory) {
  // Both files really exist, so a no_file below comes from refusing the listed path and not from
  // finding nothing there.
  test::write_file("x.ddf", "");
  test::write_file("in/masterdd/md01mdef.ddf", "");
  ::setenv("ZOR_TEST_FILE", "tr01iden.ddf", 1);
  // Three ways out are tried: a parent directory, an absolute path and an environment variable.
  ASSERT_EQ(open({{"A001", "Attribute Primary", 1, "*", "ROADS.../../x", "../x.ddf"},
                  {"A002", "Attribute Primary", 1, "*", "ROADS.ZONES",
                   (workspace_.path() / "x.ddf").string()},
                  {"A003", "Attribute Primary", 1, "*", "", "$ZOR_TEST_FILE"},
                  {"MDEF", "Data Dictionary/Definition", 0, "*", "", "MD01MDEF.DDF"}}),
            CatalogStatus::ok);
  for (const auto name : {"A001", "A002", "A003"}) {
    EXPECT_EQ(find_catd_file(transfer_, name).status, LocateStatus::no_file) << name;
  }
  // The catalogue lists no DDDF, so the lookup falls back to the master definition module, found
  // under masterdd in lower case although it is listed in capitals. No master domain module is
  // listed, which gives DDOM a status of its own.
  EXPECT_EQ(find_catd_mod(transfer_, "DDDF").path, "in/masterdd/md01mdef.ddf");
  EXPECT_EQ(find_catd_mod(transfer_, "DDOM").status, LocateStatus::not_in_master);

  // In a transfer of the own kind the file is worked out from the listed text instead: ROADS.ZONES
  // yields the suffix ZONES, while the text with path separators yields nothing.
  transfer_.xfer_kind = TransferKind::own;
  EXPECT_FALSE(mod_file_of(transfer_, "A001"));
  EXPECT_EQ(mod_file_of(transfer_, "A002")->suffix, "ZONES");
}

TEST_F(Transfers, ScansTrustNeitherCountsNorOrder) {
  // The module holds three records with the ids 30, 10 and 20, though the catalogue will announce
  // one. The star in the ATID format lets the group repeat, so the second record carries two
  // references.
  const test::PlainFields ddr = {{"POLY", "1600;&P|MODN!RCID|(A,I)"},
                                 {"ATID", "2600;&A|*MODN!RCID|(A,I)"}};
  const std::string bytes = test::foreign_module(
      ddr,
      {{{"POLY", "PC01|30"}}, {{"POLY", "PC01|10"}, {"ATID", "A|1|B|2"}}, {{"POLY", "PC01|20"}}});
  test::write_file("in/tr01pc01.ddf", bytes);
  ASSERT_EQ(open({{"PC01", "Polygon", 1}}), CatalogStatus::ok);

  const auto scan = f173_scan_mod(transfer_, "pc");
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->attributes, References::several);
  // Positions follow the order in the file and count from 1, so id 10 is at 2 although it is the
  // smallest. An id that is not there gives 0, checked here below and above the range.
  for (const auto& [id, position] : {std::pair{30, 1}, {10, 2}, {20, 3}, {1, 0}, {31, 0}}) {
    EXPECT_EQ(scan->ids.find_obj_rec(id), position);
  }
  // A type without any module gives an empty scan, not a failure.
  EXPECT_EQ(f173_scan_mod(transfer_, "NO")->ids.size(), 0);

  // Dropping the last three bytes cuts into the third record. The scan then fails as a whole and
  // does not return the two records already read.
  test::write_file("in/tr01pc01.ddf", bytes.substr(0, bytes.size() - 3));
  EXPECT_FALSE(f173_scan_mod(transfer_, "PC"));
  EXPECT_THAT(messages_.text(), HasSubstr(" f173_scan_mod: Unexpected End Of Module (rec 3)."));
}

TEST_F(Transfers, OwnIdentificationBringsNamesAndTolerances) {
  // The structure name passed here is what makes is_own() true after rd_iden. The coverage must
  // exist before that call, which is given its name and stores tolerances in it.
  ASSERT_EQ(open({{"APID", "Attribute Primary"}}, {}, "ZADIDOZO"), CatalogStatus::ok);
  ASSERT_EQ(CCREAT("copy"), Status::ok);
  ASSERT_TRUE(rd_iden(transfer_, "copy"));
  EXPECT_TRUE(transfer_.is_own());
  EXPECT_EQ(transfer_.source.name + '/' + transfer_.point_source.name, "ROADS/WELLS");
  EXPECT_THAT(messages_.text(), HasSubstr(" Scale . . . . . . . . . . : 24000 \n"));
  EXPECT_THAT(messages_.texts(), testing::Contains("\n CONFORMANCE:: "));

  // This identification refers to two attribute records. The result of rd_iden names A001 alone:
  // the APID reference is followed by rd_iden itself.
  test::write_file("in/tr01iden.ddf",
                   test::foreign_module(
                       {{"IDEN", "1600;&I|MODN!DAST|(2A)"}, {"ATID", "2600;&A|*MODN!RCID|(A,I)"}},
                       {{{"IDEN", "IDEN|ZADIDOZO"}, {"ATID", "A001|1|APID|1"}}}));
  // The two labels end up in different places: ARCPRECISION in the transfer's source, DANGLE as a
  // tolerance of the coverage.
  test::write_file("in/tr01apid.ddf",
                   test::foreign_module({{"ATPR", "1600;&A|MODN!RCID|(A,I)"},
                                         {"ATTP", "1600;&P|ARCPRECISION!DANGLE|(A,R)"}},
                                        {{{"ATPR", "APID|1"}, {"ATTP", "double|2.5"}}}));
  EXPECT_THAT(*rd_iden(transfer_, "copy"), ElementsAre("A001"));
  EXPECT_EQ(transfer_.source.precision, Precision::double_);
  EXPECT_EQ((*TOLGET("copy"))[ToleranceCode::dangle].value, 2.5);

  // A tolerance that is no number is damage, not a tolerance left unset: letters no number has are
  // refused as the record is read.
  static_cast<void>(take_read_failure());
  // DANGLE is declared as R, a real number, so "many" breaks the format. The error climbs from the
  // record through rd_apid to rd_iden, which returns nothing.
  test::write_file("in/tr01apid.ddf",
                   test::foreign_module({{"ATPR", "1600;&A|MODN!RCID|(A,I)"},
                                         {"ATTP", "1600;&P|ARCPRECISION!DANGLE|(A,R)"}},
                                        {{{"ATPR", "APID|1"}, {"ATTP", "double|many"}}}));
  EXPECT_FALSE(rd_iden(transfer_, "copy"));
  EXPECT_THAT(messages_.text(), HasSubstr(" rd_apid: "));
  EXPECT_THAT(take_read_failure(),
              testing::Optional(HasSubstr(
                  "tr01apid.ddf: record 1 holds a value that its format does not allow")));
}

TEST_F(Transfers, AnAbsentScaleFactorIsOne) {
  ASSERT_EQ(open({}), CatalogStatus::ok);
  EXPECT_EQ(scan_spdm(transfer_, *rd_iref(transfer_))->precision, Precision::double_);
  // This reference has an X origin and nothing else. Decoding multiplies by 1 and adds the origin,
  // or 0 where none is given: 3 becomes 13 and 4 stays 4.
  test::write_file("in/tr01iref.ddf", test::foreign_module({{"IREF", "1600;&I|MODN!XORG|(A,R)"}},
                                                           {{{"IREF", "IREF|10"}}}));
  EXPECT_EQ(rd_iref(transfer_)->decode({3, 4}), (Point{13, 4}));
}

// A reference module without its record would put every coordinate, or the projection, wrong.
TEST_F(Transfers, ASpatialReferenceMustHoldItsRecord) {
  ASSERT_EQ(open({}), CatalogStatus::ok);
  const struct {
    const char* module;
    test::PlainFields ddr;
    std::vector<test::PlainFields> records;
    std::vector<std::string> messages;
  } cases[] = {
      {"iref",
       {{"IREF", "1600;&I|MODN!SFAX|(A,R)"}},
       {{{"IREF", "IREX|0.01"}}},
       {" rd_iref: Invalid module name.",
        " rd_iref: in/tr01iref.ddf holds no internal spatial reference."}},
      {"iref",
       {{"IREF", "1600;&I|MODN!SFAX|(A,R)"}},
       {},
       {" Module in/tr01iref.ddf ends after 0 of its 1 records."}},
      {"xref",
       {{"XREF", "1600;&X|MODN!RSNM|(2A)"}},
       {{{"XREF", "XREX|UTM"}}},
       {" rd_xref: Invalid module name.",
        " rd_xref: in/tr01xref.ddf holds no external spatial reference."}},
  };
  // Each case swaps one module for a damaged one and puts the kept bytes back at the end, so the
  // next case meets just its own damage. Messages are cleared after the swap because the whole
  // list is compared.
  for (const auto& [module, ddr, records, messages] : cases) {
    const std::string file = fmt::format("in/tr01{}.ddf", module);
    const std::string kept = test::read_file(file);
    test::write_file(file, test::foreign_module(ddr, records));
    messages_.clear();
    // The comparison goes through string_view because module is a const char*, and == on two of
    // those would compare addresses.
    const bool read = module == std::string_view("iref") ? rd_iref(transfer_).has_value()
                                                         : rd_xref(transfer_).has_value();
    EXPECT_FALSE(read) << module << ' ' << records.size();
    EXPECT_EQ(messages_.texts(), messages);
    test::write_file(file, kept);
  }
}

TEST_F(Transfers, DictionaryModulesAreRead) {
  // Writes a module of one record with one field, all of its subfields being text. File names are
  // in capitals here, while the lookups below report them in lower case.
  const auto write = [](std::string tag, std::string labels, std::string data) {
    test::write_file("in/TR01" + tag + ".DDF",
                     test::foreign_module({{tag, "1600;&D|" + labels + "|(A)"}}, {{{tag, data}}}));
  };
  write("DDDF", "EORA!EALB!DFIN!AUTH", "ATT|LANES|Count of lanes|DOT");
  write("DDSH", "NAME!TYPE!ATLB!MXLN!KEY", "A001|ATPR|LANES|32.5|PFKEY");
  write("DDOM", "ATLB!RAVA!DVAL", "LANES|MAX|8");
  ASSERT_EQ(open({{"DDDF", "DDDF"}, {"DDSH", "DDSH"}, {"DDOM", "DDOM"}}), CatalogStatus::ok);

  DataDictionary dictionary;
  // One call to rd_dddf fills in the schema and the domain as well, joined to the definition by
  // the label LANES. The length 32.5 is cut to 32, and PFKEY counts as primary and foreign key at
  // once.
  ASSERT_EQ(rd_dddf(dictionary, transfer_), Status::ok);
  const Definition& lanes = dictionary.definitions().at(0);
  EXPECT_EQ(lanes.text, "Count of lanes");
  EXPECT_EQ(lanes.schema.at(0).key, KeyKind::both);
  EXPECT_EQ(lanes.schema.at(0).max_length, 32);
  EXPECT_EQ(lanes.domain.at(0).value, "8");

  // A module that the catalogue lists must be there.
  for (const auto& [module, read] :
       {std::pair{"tr01ddsh.ddf", &rd_ddsh}, std::pair{"tr01ddom.ddf", &rd_ddom}}) {
    // The name is raised to capitals to match the file as written; on a file system that minds
    // case, remove would otherwise delete nothing and the read would succeed.
    std::filesystem::remove("in/" + upper(module));
    messages_.clear();
    EXPECT_EQ(read(dictionary, transfer_), Status::failed) << module;
    EXPECT_THAT(messages_.texts(),
                ElementsAre(fmt::format(" Error Opening SDTS module {}.", module)));
  }
}

// A domain record without its label is damage: the domains end there, and the reading fails.
TEST_F(Transfers, ADomainRecordWithoutItsLabelEndsTheDomains) {
  test::write_file("in/TR01DDDF.DDF", test::foreign_module({{"DDDF", "1600;&D|EORA!EALB|(A)"}},
                                                           {{{"DDDF", "ATT|LANES"}}}));
  // The second record has a DDVL field but no DDOM, so it cannot be tied to a label. The value 1
  // read before it stays in the dictionary, and the value 3 after it is not reached.
  test::write_file(
      "in/TR01DDOM.DDF",
      test::foreign_module({{"DDOM", "1600;&D|ATLB!DVAL|(A)"}, {"DDVL", "1600;&V|DVAL|(A)"}},
                           {{{"DDOM", "LANES|1"}}, {{"DDVL", "2"}}, {{"DDOM", "LANES|3"}}}));
  ASSERT_EQ(open({{"DDDF", "DDDF"}, {"DDOM", "DDOM", 3}}), CatalogStatus::ok);

  DataDictionary dictionary;
  EXPECT_EQ(rd_dddf(dictionary, transfer_), Status::failed);
  EXPECT_THAT(messages_.texts(),
              ElementsAre(" rd_ddom: Invalid TR01DDOM.DDF module record (cnt 2)."));
  EXPECT_EQ(dictionary.definitions().at(0).domain.size(), 1);
}

TEST_F(Transfers, RelatesOfAnImportBecomeCrossReferencesOfAnExport) {
  auto join = JoinTable::dabl_join_tbl("roads", FeatureClass::arc);
  // The ids are appended out of order and one of them twice. After close the rows read back are
  // sorted by id, so 1 comes first, and both rows of id 3 are kept.
  for (const int id : {3, 1, 3}) {
    ASSERT_EQ(join->append(id, "A001", 10 * id), Status::ok);
  }
  ASSERT_EQ(join->close(), Status::ok);
  const auto rows = rd_join_tbl("roads", FeatureClass::arc);
  EXPECT_EQ(rows->front(), (JoinRow{1, "A001", 10}));
  EXPECT_EQ(find_fid_rec(3, *rows).size(), 2);

  RelateList made;
  // Making the same relates again adds none: two are read back below, not four.
  for (int twice = 0; twice < 2; ++twice) {
    made.relx_fid_dabl("roads", FeatureClass::arc, std::vector<JoinedModule>{{"A001"}});
  }
  EXPECT_EQ(relgetC("AJOIN")->item, "ROADS-ID");
  ASSERT_EQ(relsavC(relate_file_of("roads")), Status::ok);
  ASSERT_EQ(made.f173_relxsav("roads"), Status::ok);

  reliniC();
  RelateList read;
  EXPECT_EQ(*read.f173_relxrd("roads"), 2);
  // A relate is matched by the file name of its table, whatever the directory or the case, and is
  // told which module that table became.
  read.relx_set_module("maps/roads.ajoin", "B001", "ATSC");
  read.relx_set_module("ROADS.A001", "A001", "ATPR");
  // The two relates chain into a single row, from the join table's module B001 to A001. The lookup
  // below names them in the other order, and the type code ATSC appears spelled out in the row.
  read.relx_to_catx(transfer_.cross_references);
  ASSERT_EQ(transfer_.cross_references.rows().size(), 1);
  const CrossReference& row = *transfer_.cross_references.find_catx_pair("a001", "B001").row;
  EXPECT_EQ(row.first_type + '/' + row.comment, "Attribute Secondary/MODN_ID");
}

TEST(CrossReferences, AreFoundInEitherOrderAndOneAfterAnother) {
  CrossReferences table;
  ASSERT_TRUE(table.add_xref_pair({"LE01", "LINE", "AP01", "ATPR"}));
  ASSERT_TRUE(table.add_xref_pair({"PC01", "POLY", "AP02", "ATPR"}));
  // This is the first pair turned round. It replaces that row where it stands, with its new order
  // and comment, so four additions leave three rows.
  ASSERT_TRUE(table.add_xref_pair({"AP01", "ATPR", "LE01", "LINE", "again"}));
  ASSERT_TRUE(table.add_xref_pair({"FF01", "COMP", "LE01", "LINE"}));
  ASSERT_EQ(table.rows().size(), 3);

  const FoundPair pair = table.find_catx_pair("le01", "AP01");
  ASSERT_NE(pair.row, nullptr);
  EXPECT_EQ(pair.row->first_name + ' ' + pair.row->comment, "AP01 again");
  EXPECT_FALSE(pair.empty_name);
  // Both names are in the table, but in different rows, and a pair must share one.
  EXPECT_EQ(table.find_catx_pair("LE01", "AP02").row, nullptr);
  // An empty name finds no row either, and the flag tells this apart from a plain miss.
  for (const auto& [one, other] : {std::pair{"", "LE01"}, {"LE01", ""}}) {
    const FoundPair none = table.find_catx_pair(one, other);
    EXPECT_EQ(none.row, nullptr);
    EXPECT_TRUE(none.empty_name);
  }

  // LE01 is named second in the first row and in the third.
  std::size_t position = 0;
  // The position is both the row to start from and, after a hit, the row to go on with. From 0,
  // the hit in row 0 moves it to 1 and the hit in row 2 moves it to 3, where the search ends. The
  // text shows the moved value because the call in the loop condition has already run.
  std::vector<std::string> found;
  while (const std::optional<SideFound> next = table.find_fc_attr("le01", position)) {
    found.push_back(
        fmt::format("{} {} {}", next->row->first_name, static_cast<int>(next->side), position));
  }
  EXPECT_THAT(found, ElementsAre("AP01 2 1", "FF01 2 3"));
  // Starting at 1 finds AP02 in that very row and moves on to 2. The miss that follows leaves the
  // position untouched.
  position = 1;
  EXPECT_EQ(table.find_fc_attr("AP02", position)->side, Side::second);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(table.find_fc_attr("AP02", position), std::nullopt);
  EXPECT_EQ(position, 2);
  // The search runs forward only, so the position must be set back to reach PC01 in row 1.
  position = 0;
  EXPECT_EQ(table.find_fc_attr("pc01", position)->side, Side::first);
}

}  // namespace
}  // namespace zor::sdts
