/*
 * Times the menu code in four parts: keys piped into a key menu, menu files read and stored,
 * stored forms sent and received through a block, and one form started after many others. The menu
 * texts are generated, written to the working directory and read back under the same relative
 * names. The piped keys run in separate zorexec processes, while the other parts call the library
 * in this process under one macro session. Those parts share the form registry, so the order in
 * which they run decides how full it is.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "harness.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "ksl/host/start_up.h"
#include "ksl/menus/form_build.h"
#include "ksl/menus/form_reader.h"
#include "ksl/menus/key_menus.h"
#include "ksl/menus/menu_files.h"
#include "ksl/menus/pulldown_menus.h"
#include "ksl/menus/screen_menus.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/screen/screen_manager.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "ksl/windowed_screen/screen_handover.h"
#include "macros/session.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/streams.h"

namespace zor::bench {
namespace {

// The typed characters, the statements in file.ksl and the count both macros check come from this
// one number, so they cannot drift apart.
constexpr int keys = 100000;
constexpr int reads = 10000;

/// A block menu of `blocks` blocks of `items` choices.
std::string block_menu(int blocks, int items) {
  std::string text = "8\n&begin_menu\n";
  for (int b = 1; b <= blocks; ++b) {
    text += fmt::format("&begin_block \"Block {}\"\n", b);
    // Item 3 of block 2 becomes "Item 3 of 2" with &ref %r2x3 and &type 3, so references stay
    // unique across blocks.
    for (int i = 1; i <= items; ++i)
      text += fmt::format("&menuitem \"Item {} of {}\" &ref %r{}x{} &type {}\n", i, b, b, i, i);
    text += "&end_block\n";
  }
  return text + "&end_menu\n";
}

/// A form of `lines` lines, each a label and an input field.
std::string form_menu(int lines) {
  std::string layout = "7\n";
  std::string fields;
  for (int n = 1; n <= lines; ++n) {
    layout += fmt::format("Value {:<3} %f{}\n", n, n);
    fields += fmt::format("%f{} INPUT v{} 10 RANGE 0 {} INTEGER\n", n, n, n * 10);
  }
  return layout + fields;
}

/// A key menu of `count` printable keys from '!' on; the comma and the quotes part tokens.
std::string key_menu(int count) {
  std::string text = "4\n0\n";
  // '!' to '~' is 94 characters, and the three skipped ones leave 91, the most this can supply. A
  // skipped character does not use up the count. The number typed runs downwards, so with a count
  // of 24 '!' types "key 24".
  for (char key = '!'; count > 0 && key <= '~'; ++key) {
    if (key == ',' || key == '\'' || key == '"') continue;
    text += fmt::format("{} &type key {}\n", key, count--);
  }
  return text;
}

// Takes one menu through opening, checking, reading, storing and freeing. A refusal at any checked
// step throws, so a failed read cannot pass for a quick one.
void read_and_free(std::string_view file, ksl::MenuType type) {
  const MessageCapture capture;
  const auto id = ksl::MNOPEN(file);
  if (!id || ksl::MNVLID(*id, file, type) != 0)
    throw std::runtime_error(fmt::format("menu {} refused", file));
  int status = 0;
  ksl::MenuKind kind = ksl::MenuKind::key;
  switch (type) {
    case ksl::MenuType::key: status = static_cast<int>(ksl::KYREAD(*id)); break;
    case ksl::MenuType::form:
      kind = ksl::MenuKind::form;
      status = ksl::FMREAD(*id);
      // The rebuild runs only after a clean read, so the status of a failed read is kept for the
      // check below.
      if (status == 0) status = ksl::FMRBLD(ksl::DisplayClass::line);
      break;
    default:
      kind = ksl::MenuKind::pulldown;
      status = static_cast<int>(ksl::PDREAD(*id, type));
      ksl::MNCLOS(*id);
  }
  if (status != 0)
    throw std::runtime_error(fmt::format("menu {} refused: {}", file, capture.text()));
  ksl::MenuRegistry& registry = ksl::menu_registry(kind);
  // The record is given back as soon as it is stored, so 10000 rounds do not need 10000 records at
  // once.
  registry.free_record(registry.MNSTOR(file, "BENCH"));
}

// The suffix picks the size of the menus. The number of rounds stays the same, so the quarter cost
// comes from smaller menus and not from fewer reads.
Cost read_menus(std::string_view suffix) {
  return measure_here([&] {
    for (int n = 0; n < reads; ++n) {
      read_and_free(fmt::format("blocks{}.menu", suffix), ksl::MenuType::new_pulldown);
      read_and_free(fmt::format("form{}.menu", suffix), ksl::MenuType::form);
      read_and_free(fmt::format("keys{}.menu", suffix), ksl::MenuType::key);
    }
  });
}

// Adding up NF makes mawk split each line into fields, which is closer to parsing than merely
// reading lines.
Cost count_words(std::string_view name) {
  return measure({"mawk", "{n+=NF} END {print n}", std::string(name)});
}

// Puts the three menus end to end as often as read_menus reads them, so the yardstick goes through
// the same number of bytes.
void write_copies(std::string_view name, std::string_view suffix) {
  std::string one;
  for (const char* menu : {"blocks", "form", "keys"})
    one += test::read_file(fmt::format("{}{}.menu", menu, suffix));
  std::FILE* out = std::fopen(std::string(name).c_str(), "wb");
  for (int n = 0; n < reads; ++n)
    std::fwrite(one.data(), 1, one.size(), out);
  std::fclose(out);
}

void add_reading(Report& report) {
  test::write_file("blocks.menu", block_menu(19, 20));
  test::write_file("form.menu", form_menu(50));
  test::write_file("keys.menu", key_menu(91));
  // About a quarter of the full sizes: 100 items against 380, 12 form lines against 50 and 24 keys
  // against 91.
  test::write_file("blocks_q.menu", block_menu(5, 20));
  test::write_file("form_q.menu", form_menu(12));
  test::write_file("keys_q.menu", key_menu(24));
  write_copies("copies", "");
  const Cost whole = read_menus("");
  const Cost quarter = read_menus("_q");
  report.add({.job = "menus, 10000 reads of a block menu, a form and a key menu",
              .cost = whole,
              .yardstick = "mawk over the copies",
              .yardstick_cost = count_words("copies"),
              .most_ratio = 10,
              .quarter_cost = quarter});
}

constexpr int stored_forms = 500;
constexpr int starts = 2000;

void add_finding(Report& report) {
  const std::string form = form_menu(10);
  for (int n = 1; n <= stored_forms; ++n) {
    const std::string file = fmt::format("form{}.menu", n);
    test::write_file(file, form);
    int id = 0;
    if (ksl::SMGMNI(id, file, "BENCH", 7, false) != Status::ok) throw std::runtime_error("form");
    ksl::SMGMNE(id);
  }
  // The form started last is the one looked for, after 499 others.
  const std::string last = fmt::format("form{}.menu", stored_forms);
  const Cost found = measure_here([&] {
    for (int n = 0; n < starts; ++n) {
      int id = 0;
      if (ksl::SMGMNI(id, last, "BENCH", 7, false) != Status::ok) throw std::runtime_error("form");
      ksl::SMGMNE(id);
    }
  });
  const Cost stats = measure_here([&] {
    // 50 * 2000 makes 100000 stat calls against 2000 starts, so a ratio of 1 means that one start
    // costs as much as 50 calls.
    for (int n = 0; n < 50 * starts; ++n)
      if (!STATF(last)) throw std::runtime_error("stat");
  });
  report.add({.job = "menus, starting a stored form among 500",
              .cost = found,
              .yardstick = "50 stat calls of its file",
              .yardstick_cost = stats,
              .most_ratio = 1});
}

/// Stores `count` forms of the largest size in the form registry.
void store_forms(int count) {
  ksl::MenuRegistry& forms = ksl::menu_registry(ksl::MenuKind::form);
  // Counting starts at the registry's mark, so a later call with a larger count adds only what is
  // lacking, and a mark already at the count adds nothing.
  for (int n = forms.high_water_mark(); n < count; ++n)
    static_cast<void>(forms.MNSTOR(fmt::format("stored{}.menu", n), "BENCH"));
}

// The forms are stored before the clock starts. The block is closed and opened again between
// sending and receiving, and a failure of either ends the run.
Cost hand_over(int forms) {
  store_forms(forms);
  return measure_here([] {
    SSETFIL(std::filesystem::absolute("block"));
    SCREAT();
    ksl::SMGSND();
    if (SCLOSE() != Status::ok || SOPEN() != Status::ok) throw std::runtime_error("block");
    ksl::SMGRCV();
    static_cast<void>(SCLOSE());
  });
}

Cost write_and_read(std::size_t bytes) {
  const std::string data(bytes, 'x');
  return measure_here([&] {
    std::FILE* out = std::fopen("plain", "wb");
    std::fwrite(data.data(), 1, data.size(), out);
    std::fclose(out);
    std::string back(bytes, '\0');
    std::FILE* in = std::fopen("plain", "rb");
    if (std::fread(back.data(), 1, back.size(), in) != back.size())
      throw std::runtime_error("read");
    std::fclose(in);
  });
}

void add_hand_over(Report& report) {
  constexpr int forms = 200;
  // The quarter has to come first: store_forms only adds, so after the 200 forms there would be no
  // way back to 50.
  const Cost quarter = hand_over(forms / 4);
  const Cost whole = hand_over(forms);
  report.add({.job = "menus, sending and receiving 200 stored forms",
              .cost = whole,
              .yardstick = "fwrite and fread of the bytes",
              .yardstick_cost = write_and_read(std::size_t{forms} * 8651 * 4),
              .most_ratio = 3,
              .quarter_cost = quarter});
}

const Benchmark registered("menus", [](Report& report) {
  test::write_file("count.menu", "4\n0\na &s n = %n% + 1\nq &return\n");
  // A run that ends with any count but 100000 returns through &error, so lost or doubled keys do
  // not go unnoticed.
  const std::string check = fmt::format("&if %n% ne {} &then &return &error\n", keys);
  test::write_file("keys.ksl", "&s n 0\n&menu count.menu &key\n" + check);
  std::string statements = "&s n 0\n";
  for (int i = 0; i < keys; ++i)
    statements += "&s n = %n% + 1\n";
  test::write_file("file.ksl", statements + check);
  test::write_file("typed", std::string(keys, 'a') + "q");

  // The key menu lists its keys before every key it reads.
  const std::string zorexec = (test::program_directory() / "zorexec").string();
  // The path follows the script as an argument and arrives as $0, so it needs no quoting inside
  // the script. The shell is there for the redirections.
  const Cost piped = measure({"bash", "-c", "\"$0\" run keys < typed 2>/dev/null", zorexec});
  const Cost from_file = measure({"bash", "-c", "\"$0\" run file 2>/dev/null", zorexec});
  report.add({"menus, 100000 piped keys", piped, "the same statements from a file", from_file, 2});

  const test::MacroSession session;
  add_reading(report);
  add_hand_over(report);
  add_finding(report);
});

}  // namespace
}  // namespace zor::bench
