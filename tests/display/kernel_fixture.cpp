#include "display/kernel_fixture.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

#include "display/kernel/device_table.h"
#include "display/kernel/later_parts.h"
#include "display/kernel/output_calls.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/startup.h"
#include "display/kernel/symbol_calls.h"
#include "display/kernel/viewing.h"
#include "display/output_names.h"
#include "harness/program.h"
#include "window/startup/startup.h"

namespace zor::drawing::test {

Recorder::Recorder() {
  later_parts() = [this](std::string_view routine,
                         std::span<const double> arguments) -> std::optional<std::vector<double>> {
    named_.emplace_back(routine);
    return record(routine, arguments);
  };
  watch_output_by_name([this](std::string_view routine, std::span<const double> arguments) {
    return record(routine, arguments);
  });
}

std::optional<std::vector<double>> Recorder::record(std::string_view routine,
                                                    std::span<const double> arguments) {
  calls.push_back({std::string(routine), {arguments.begin(), arguments.end()}});
  const auto answer = answers.find(std::string(routine));
  if (answer == answers.end()) return std::nullopt;
  return answer->second;
}

Recorder::~Recorder() {
  later_parts() = nullptr;
  output_calls() = {};
  glyph_calls() = {};
  expect_none_built(named_);
}

// Built names, a group for each part of the display library that answers them directly.
// clang-format off
constexpr std::array<std::string_view, 93> kernel_and_window{
    "VKWININIT",
    "VKWINCLOSE",
    "RASINI",
    "DRAWLINE",
    "DRAWLINES",
    "FILLPOLYGON",
    "TILEPOLYGON",
    "DRAWDOT",
    "SETLINECOLOR",
    "SETFILLCOLOR",
    "SETFILLPAT",
    "SETTILEPAT",
    "SETLINEWIDTH",
    "SETTILEFILLLCOLOR",
    "SETVKLINECAP",
    "SETVKLINEJOIN",
    "SETCLIPEDGE",
    "CLEARVIEW",
    "RESETCMAP",
    "GRACONTEXTRESET",
    "MAKECURRENT",
    "GETPICKLOCATION",
    "GETDYNPAN",
    "GETDRAGMODE",
    "VGKTRANS",
    "PATALC",
    "PATDEF",
    "PATGET",
    "CMPOPN",
    "CMPSET",
    "CMRSET",
    "HRDLIN",
    "MRKLIN",
    "DOTLIN",
    "HZDLIN",
    "DBLLIN",
    "GENLIN",
    "GENOUT",
    "WRKOUT",
    "DBLLER",
    "DASHER",
    "TRACKS",
    "OFFGEN",
    "SDIST",
    "A3PNT",
    "BRKUP",
    "INTADJ",
    "PANEL",
    "VK_PANEL",
    "POLY",
    "SHDCLR",
    "FILPAN",
    "DRWDOT",
    "GENDOT",
    "DS2GDU",
    "CLIPAN",
    "VK_CLIPAN",
    "EMPANL",
    "PICMCH",
    "RGLEND",
    "RGLINI",
    "LDRLIN",
    "CMKSIZ",
    "CMKROT",
    "CMKCPY",
    "CMKDEL",
    "CMKFIX",
    "MRKCLR",
    "PIESTA",
    "CLOCAP",
    "VALHC",
    "DDBUFF",
    "DDELAY",
    "COMMOT",
    "COMMIN",
    "DDPREAMBLE",
    "XY010",
    "XY014",
    "DC010",
    "DC014",
    "DO010",
    "DO014",
    "DS010",
    "DS014",
    "DI010",
    "DI014",
    "MRKFNT",
    "MRKSIZ",
    "MRKANG",
    "MRKMSK",
    "GRAIN",
    "MRKCPON",
    "MRKCPOF"};
constexpr std::array<std::string_view, 42> output_dispatch{
    "UPDOPN",
    "UPDBEG",
    "UPDEND",
    "UPDNPG",
    "UPDHCP",
    "UPDCLT",
    "UPDGRB",
    "UPDGRE",
    "UPDLIN",
    "UPDLCL",
    "UPDDSH",
    "UPDLWD",
    "UPDCAP",
    "UPDJON",
    "UPDPGN",
    "UPDFLS",
    "UPDFCL",
    "UPDSFP",
    "UPDLTL",
    "UPDSTL",
    "UPDTXT",
    "UPDENC",
    "UPDMRK",
    "UPDMCL",
    "UPDCLP",
    "UPDCLI",
    "UPDTBX",
    "UPDLOC",
    "UPDIMG",
    "UPDCEL",
    "UPDDOT",
    "UPDEPB",
    "UPDEPI",
    "UPDEPE",
    "UPDFST",
    "UPDPSM",
    "UPDKND",
    "UPDPAG",
    "VGKC81", "PSTPTH", "PSTGLF", "PSTBMC"};
constexpr std::array<std::string_view, 15> polygon_dicing{
    "DICINI",
    "DICADD",
    "DICCLS",
    "DICEPL",
    "DICSHD",
    "DICNOP",
    "DICDEF",
    "DICSET",
    "DICSCL",
    "DICXTN",
    "DICOFF",
    "POLSTR",
    "POLEDG",
    "POLCHK",
    "POLEND"};
constexpr std::array<std::string_view, 4> tiles{
    "TILDLD",
    "TILSIZ",
    "TILBCL",
    "CSHTLD"};
constexpr std::array<std::string_view, 31> text_bridge{
    "TXOPEN",
    "TXCLOS",
    "TXRES",
    "TXCSET",
    "TXSMOD",
    "TXPARM",
    "TXBMOD",
    "TXOUTL",
    "TXCHEX",
    "TXFNUM",
    "TXFCHK",
    "FNTNUL",
    "TXFNAM",
    "TXFPRP",
    "TXFPSN",
    "TXFFND",
    "LOCKND",
    "TXLENG",
    "TXBOXS",
    "TXDRWI",
    "TXDRWP",
    "TXDRWM",
    "TXDRWR",
    "TXDRWO",
    "TXDRWF",
    "TXRNDR",
    "TXXSTA",
    "TXXBOX",
    "TXXSTR",
    "TXXEND",
    "MARKER"};
constexpr std::array<std::string_view, 34> text_placement{
    "CTXANG",
    "CTXGAP",
    "CTXSPA",
    "CTXALN",
    "CTXSCR",
    "CTXPLTV",
    "TXCHARS",
    "TXCODES",
    "CTXBOX",
    "CTXENT",
    "TXTLOC",
    "OVPTXT",
    "ANNPUT",
    "ANNZZZ",
    "OVPINT",
    "OVPRSA",
    "OVPRSE",
    "OVPDLA",
    "OVPDEL",
    "OVPDEF",
    "OVPPUT",
    "OVPCLR",
    "OVPPTR",
    "OVPFIT",
    "OVPFTM",
    "OVPFLG",
    "OVPRST",
    "OVPTMP",
    "LDRPOL",
    "CPOLY2",
    "CLNBAT",
    "DRWARW",
    "ANNCPL",
    "BCTBD5"};
constexpr std::array<std::string_view, 6> symbol_table_edits{
    "CLNTRU",
    "CLNCPY",
    "CTXTRU",
    "CTXCPY",
    "CTXSYM",
    "ADWAID"};
constexpr std::array<std::string_view, 2> symbol_windows{
    "SYMUPD",
    "SYMRST"};
constexpr std::array<std::string_view, 37> shade_drawing{
    "SPBINI",
    "SPBLIN",
    "SPBPOL",
    "SPBFCL",
    "SPBLCL",
    "SPBPT3",
    "SPBPT8",
    "SPBPT9",
    "SPBIN6",
    "SPBIN7",
    "SPBCIR",
    "SPBDRW",
    "SPBDRX",
    "SPBFRE",
    "CSHDRW",
    "clp_lines",
    "mrk_outline",
    "clp_inside",
    "clp_cross",
    "CSHSPT",
    "CSHSPP",
    "CSHSPD",
    "GAPINI",
    "GAPZER",
    "GAPBLD",
    "GAPPOL",
    "SRTGAP",
    "ROTBX",
    "GAPLIN",
    "GAPCUT",
    "GAPREV",
    "GAPSQR",
    "GAPXIY",
    "GAPYIX",
    "GAPTGL",
    "GAPMAG",
    "CPOLY"};
constexpr std::array<std::string_view, 25> routes_and_single_features{
    "SEGDLN",
    "WEDPTS",
    "SDINIT",
    "SDEND",
    "SEGGLN",
    "SGINIT",
    "SGEND",
    "CDWRLN",
    "CDWSLN",
    "SWOPEN",
    "SWSYS",
    "SWINIT",
    "SWEND",
    "ACTDRW",
    "LCTDRW",
    "SCTDRW",
    "SCTDR2",
    "SCTDR3",
    "TCTDRW",
    "TCTDR2",
    "TCTSSL",
    "TCTPSY",
    "CGCURV",
    "CGDRAW",
    "CGERAS"};
constexpr std::array<std::string_view, 42> replayed_routines{
    "MILLIM",
    "VGK_RASTER",
    "GDUNIT",
    "VIEWT",
    "DEVFNT",
    "PNQUAL",
    "PATERN",
    "BAUDRT",
    "SETGIN",
    "CHGFIL",
    "PASSGN",
    "HOSTVW",
    "ASPECT",
    "HOME",
    "HDCOPY",
    "BELL",
    "CLRMAP",
    "BKGCLR",
    "CLRNUL2",
    "EPSSTR",
    "EPSDAT",
    "EPSEND",
    "ARC",
    "DPOLAR",
    "EMARC",
    "AADDCH",
    "ADDCHR",
    "ADELCH",
    "DELCHR",
    "DELFNT",
    "GRANUL",
    "DEVESC",
    "IMGREP",
    "IMGRPL",
    "REPLAY",
    "VALPIC",
    "PICENT",
    "PICPLT",
    "PICNAM",
    "PIENAM",
    "REPORT",
    "HFENQ"};
constexpr std::array<std::string_view, 1> annotation{
    "VALOVF"};
// clang-format on

std::span<const std::string_view> built_routines() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (const std::span<const std::string_view> group :
         {std::span<const std::string_view>(kernel_and_window),
          std::span<const std::string_view>(output_dispatch),
          std::span<const std::string_view>(polygon_dicing),
          std::span<const std::string_view>(tiles), std::span<const std::string_view>(text_bridge),
          std::span<const std::string_view>(text_placement),
          std::span<const std::string_view>(symbol_table_edits),
          std::span<const std::string_view>(symbol_windows),
          std::span<const std::string_view>(shade_drawing),
          std::span<const std::string_view>(routes_and_single_features),
          std::span<const std::string_view>(replayed_routines),
          std::span<const std::string_view>(annotation)})
      all.insert(all.end(), group.begin(), group.end());
    return all;
  }();
  return names;
}

void expect_none_built(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    EXPECT_EQ(std::ranges::find(built_routines(), name), built_routines().end())
        << name << " is built but was reached by name";
  }
}

WindowRecorder::WindowRecorder() {
  window::MapLayer& hooks = window::map_layer();
  hooks.capture_active = [] { return true; };
  hooks.capture_simple_command = [this](window::CaptureCommand command, std::int64_t value) {
    attributes.emplace_back(command, value);
    return true;
  };
  hooks.draw_captured_line = [this](double x1, double y1, double x2, double y2) {
    lines.push_back({x1, y1, x2, y2});
  };
  hooks.draw_captured_polyline = [this](std::span<const float> points) {
    polylines.emplace_back(points.begin(), points.end());
  };
  hooks.draw_captured_polygon = [this](std::span<const float> points) {
    polygons.emplace_back(points.begin(), points.end());
  };
  PatternTable& patterns = symbol_calls().patterns;
  patterns.allocate = [this](int count) { pattern_tables.push_back(count); };
  patterns.define = [this](int n, int width, int height, std::span<const std::uint8_t> bits) {
    tiles.push_back({n, width, height, {bits.begin(), bits.end()}});
    return 0;
  };
  window::allow_headless_start(true);
}

WindowRecorder::~WindowRecorder() {
  window::VKWINCLOSE(1);
  window::allow_headless_start(false);
  window::map_layer() = {};
  symbol_calls().patterns = {};
}

std::vector<RecordedCall> Recorder::of(std::string_view routine) const {
  std::vector<RecordedCall> found;
  for (const RecordedCall& call : calls) {
    if (call.routine == routine) found.push_back(call);
  }
  return found;
}

std::string run_plot_script(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{"/usr/bin/python3",
                                   zor::test::source_path("tests/display/plot_file.py").string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const auto run = zor::test::run_program(command);
  EXPECT_EQ(run.status, 0) << run;
  return run.out;
}

PlotDump read_plot(const std::string& name) {
  PlotDump dump;
  std::istringstream lines(run_plot_script({"dump", name}));
  std::string word;
  lines >> word >> dump.box[0] >> dump.box[1] >> dump.box[2] >> dump.box[3];
  PlotRecordLine record;
  while (lines >> record.code >> record.x >> record.y >> record.value >> record.text) {
    dump.records.push_back(record);
  }
  return dump;
}

KernelTest::KernelTest() {
  reset_kernel();
  later_parts() = nullptr;
  forget_later_part_names();
  keep_later_part_names(true);
  install_display(&kernel_services());
  start_kernel();
}

KernelTest::~KernelTest() {
  PLTCLS();
  install_display(nullptr);
  later_parts() = nullptr;
  keep_later_part_names(false);
  expect_none_built({later_part_names().begin(), later_part_names().end()});
  forget_later_part_names();
}

void open_plot(const std::string& name, std::int32_t variant) {
  ASSERT_EQ(PLTOPN(name), PlotStatus::ok);
  std::int32_t model = 1039;
  NEWDEV(model, variant);
  INCHES();
}

void end_plot() {
  std::int32_t model = 0;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
}

}  // namespace zor::drawing::test
