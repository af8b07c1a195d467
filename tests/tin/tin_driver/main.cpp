// tin_driver [CALLS]: reads one call of the TIN library per line from the file CALLS or from
// standard input and prints what it answers, so that tests can drive the library as a program
// would. Words are separated by blanks.
//
//   open NAME [BATTERY] | openrw NAME [BATTERY] | new NAME | create NAME | settin H | endtin H | closetin H
//   save NAME | ldtopn NAME | ldtpin NAME | ldtend | ldtclr | ldtnam | zfactor F
//   putxy N X Y | putz N Z | putnodes T A B C | putedges T A B C | puthull R V | mask T 0|1
//   set CODE VALUE... | get CODE | xy N | z N | nodes T | edges T | hull R | indata T | capacity
//   neighbor T E | neighbortype T E | masked T E | turnend T E | turnstart T E | hullend T E
//   hullstart T E | queue T E | push T E | takefirst | takelast | load T E | fullload T E
//   battery CELLS | locate X Y | zat X Y | linestop X Y (the line cursor, stopped after a step)
//   linetolerances E1 E2 E3 (the line cursor's tolerances of the weights of nodes 1, 2 and 3)
//
// and the routines on the current TIN by their own names, arguments in their order:
//   TINVAL CODE | TINSET CODE VALUE... | TINPXY N X Y | TINPZ N Z | TINPTN T A B C | TINPTE T A B C
//   TINGTN T | TINGTE T | TINGXY N | TINZ N | TINADP X Y Z | TINADN N | TINLOC X Y | TINZAT X Y
//   TINZHT T X Y | TINOUT | TINEXE | TINLPL | TINMSS T | TINMSK T | TINHMK | TINHUL | TINBXY
//   TINGHL R | TINHBL | TINALN X1 Y1 Z1 X2 Y2 Z2 KIND S | TINALB A B KIND S | TINQED T E | TINOPT
//   TINCRL X1 Y1 X2 Y2 (then every crossing, taken with TINCRT) | TINCLN | TINCRP X Y | TINCLE
//   TINEDS V | TINEDC V | TINEDN V | TINEDL LIMIT V | TINNBR T E | TINNBM T E
//
// A call that ends the program ends the driver with its message and a status of 1, and so does
// SIGTERM or SIGINT, also while the driver waits for its calls.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/vkbase/messages.h"
#include "support/interrupt.h"
#include "tin/engine/location.h"
#include "tin/engine/neighbours.h"
#include "tin/handles/boundary_rings.h"
#include "tin/handles/current_tin.h"
#include "tin/handles/handle_table.h"
#include "tin/handles/loaded_tins.h"
#include "tin/records/records.h"
#include "zorlib/arguments/program.h"

namespace {

using namespace zor::tin;

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

template <class T>
T number(const std::string& word) {
  T value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc{} || end != word.data() + word.size()) {
    throw std::invalid_argument("not a number: " + word);
  }
  return value;
}

void print_status(std::string_view name, bool ok) {
  fmt::print("{} {}\n", name, ok ? "ok" : "failed");
}

void print_property(const PropertyValue& value) {
  std::visit(
      [](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          fmt::print("none\n");
        } else if constexpr (std::is_arithmetic_v<T>) {
          fmt::print("{}\n", v);
        } else {
          fmt::print("{}\n", fmt::join(v, " "));
        }
      },
      value);
}

PropertyValue property_of(Property code, const std::vector<std::string>& w) {
  switch (code) {
    case Property::extent:
      return std::array{number<double>(w[2]), number<double>(w[3]), number<double>(w[4]),
                        number<double>(w[5])};
    case Property::tolerance:
    case Property::second_real: return number<double>(w[2]);
    case Property::z_factor: return number<float>(w[2]);
    case Property::z_range: return std::array{number<float>(w[2]), number<float>(w[3])};
    default: return number<std::int32_t>(w[2]);
  }
}

std::array<std::int32_t, 3> three(const std::vector<std::string>& w) {
  return {number<std::int32_t>(w[2]), number<std::int32_t>(w[3]), number<std::int32_t>(w[4])};
}

using EdgeStep = EdgeRef (*)(TinEnvironment&, std::int32_t, int);
const std::map<std::string_view, EdgeStep> edge_steps{
    {"neighbor", TIN_Neighbor},    {"masked", TIN_NeighborMasked},
    {"turnend", TIN_TurnAboutEnd}, {"turnstart", TIN_TurnAboutStart},
    {"hullend", TIN_HullFromEnd},  {"hullstart", TIN_HullFromStart},
};

/// The value of `TINSET` for its code: four doubles, a double, a real or an integer.
TinValue set_value(std::int32_t code, const std::vector<std::string>& w) {
  switch (code) {
    case 6:
      return std::array{number<double>(w.at(2)), number<double>(w.at(3)), number<double>(w.at(4)),
                        number<double>(w.at(5))};
    case 7:
    case 8: return number<double>(w.at(2));
    case 9:
    case 10: return number<float>(w.at(2));
    default: return number<std::int32_t>(w.at(2));
  }
}

void print_value(const std::optional<TinValue>& value) {
  if (!value) return fmt::print("none\n");
  std::visit(
      [](const auto& v) {
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(v)>>) {
          fmt::print("{}\n", v);
        } else {
          fmt::print("{}\n", fmt::join(v, " "));
        }
      },
      *value);
}

/// The routines on the current TIN; false for a verb that is none of them.
/// The words of the call being made, for the routines' argument readers.
const std::vector<std::string>* words = nullptr;
std::int32_t arg(std::size_t i) { return number<std::int32_t>(words->at(i)); }
double real(std::size_t i) { return number<double>(words->at(i)); }
float single(std::size_t i) { return number<float>(words->at(i)); }
std::array<std::int32_t, 3> triple() { return {arg(2), arg(3), arg(4)}; }

bool call_routine(const std::vector<std::string>& w) {
  words = &w;
  const std::string& verb = w[0];
  static const std::map<std::string_view, std::function<void()>> routines{
      {"TINVAL", [] { print_value(TINVAL(arg(1))); }},
      {"TINSET", [] { TINSET(set_value(arg(1), *words), arg(1)); }},
      {"TINPXY",
       [] {
         TINPXY({real(2), real(3)}, arg(1));
       }},
      {"TINPZ", [] { TINPZ(single(2), arg(1)); }},
      {"TINPTN", [] { TINPTN(triple(), arg(1)); }},
      {"TINPTE", [] { TINPTE(triple(), arg(1)); }},
      {"TINGTN", [] { fmt::print("{}\n", fmt::join(TINGTN(arg(1)), " ")); }},
      {"TINGTE", [] { fmt::print("{}\n", fmt::join(TINGTE(arg(1)), " ")); }},
      {"TINGXY", [] { fmt::print("{}\n", fmt::join(TINGXY(arg(1)), " ")); }},
      {"TINZ", [] { fmt::print("{}\n", TINZF(arg(1))); }},
      {"TINADP", [] { fmt::print("{}\n", TINADP(real(1), real(2), single(3))); }},
      {"TINADN", [] { fmt::print("{}\n", TINADN(arg(1))); }},
      {"TINLOC",
       [] {
         const Located at = TINLOC(real(1), real(2));
         fmt::print("{} {} {} {}\n", at.triangle, at.vertex, at.edge, at.exit);
       }},
      {"TINZAT", [] { fmt::print("{}\n", static_cast<double>(TINZAT(real(1), real(2)))); }},
      {"TINZHT", [] { fmt::print("{}\n", static_cast<double>(TINZHT(arg(1), real(2), real(3)))); }},
      {"TINOUT", [] { fmt::print("{}\n", TINOUT() ? 1 : 0); }},
      {"TINEXE", [] { fmt::print("{}\n", TINEXE()); }},
      {"TINLPL",
       [] {
         const LastPlace at = TINLPL();
         fmt::print("{} {} {}\n", at.triangle, at.vertex, fmt::join(at.z, " "));
       }},
      {"TINMSS", [] { static_cast<void>(TINMSS(arg(1))); }},
      {"TINMSK", [] { fmt::print("{}\n", TINMSK(arg(1)) ? 1 : 0); }},
      {"TINHMK", [] { fmt::print("{}\n", TINHMK() ? 1 : 0); }},
      {"TINHUL", [] { TINHUL(); }},
      {"TINBXY",
       [] {
         for (const NodePair& xy : TINBXY())
           fmt::print("{} {}\n", xy[0], xy[1]);
       }},
      {"TINGHL", [] { fmt::print("{}\n", TINGHL(arg(1))); }},
      {"TINHBL", [] { TINHBL(); }},
      {"TINALN",
       [] {
         const LineEnds ends =
             TINALN(real(1), real(2), single(3), real(4), real(5), single(6), arg(7), arg(8));
         fmt::print("{} {}\n", ends.start, ends.end);
       }},
      {"TINALB", [] { TINALB(arg(1), arg(2), arg(3), arg(4)); }},
      {"TINQED", [] { TINQED(arg(1), arg(2)); }},
      {"TINOPT", [] { fmt::print("{}\n", TINOPT()); }},
      {"TINCLN", [] { TINCLN(); }},
      {"TINCRP", [] { fmt::print("{}\n", TINCRP(real(1), real(2))); }},
      {"TINCLE", [] { static_cast<void>(TINCLE()); }},
      {"TINCRL",
       [] {
         fmt::print("{}\n", TINCRL(real(1), real(2), real(3), real(4)));
         while (const auto taken = TINCRT()) {
           fmt::print("{} {} {} {} {} {}\n", taken->data, taken->inside, taken->kind,
                      taken->point.x, taken->point.y, taken->point.z);
         }
       }},
      {"TINEDS",
       [] {
         const EdgeRef e = TINEDS(arg(1));
         fmt::print("{} {}\n", e.triangle, e.edge);
       }},
      {"TINEDC",
       [] {
         const EdgeCodeResult e = TINEDC(arg(1));
         fmt::print("{} {} {}\n", e.code, e.edge.triangle, e.edge.edge);
       }},
      {"TINEDN", [] { fmt::print("{}\n", TINEDN(arg(1))); }},
      {"TINEDL", [] { fmt::print("{}\n", TINEDL(arg(1), arg(2)) ? 1 : 0); }},
      {"TINNBR",
       [] {
         const EdgeRef e = TINNBR(arg(1), arg(2));
         fmt::print("{} {}\n", e.triangle, e.edge);
       }},
      {"TINNBM",
       [] {
         const EdgeRef e = TINNBM(arg(1), arg(2));
         fmt::print("{} {}\n", e.triangle, e.edge);
       }},
  };
  const auto routine = routines.find(verb);
  if (routine == routines.end()) return false;
  routine->second();
  return true;
}

void call(const std::vector<std::string>& w) {
  if (w[0].starts_with("TIN") && call_routine(w)) return;
  const std::string& verb = w[0];
  const auto arg = [&](std::size_t i) { return number<std::int32_t>(w.at(i)); };
  std::int32_t handle = 0;
  const auto opened = [&](std::int32_t status) {
    if (status == 0) return fmt::print("handle {}\n", handle);
    fmt::print("status {}\n", status);
  };
  if (verb == "open") return opened(OpenTin(w.at(1), handle, w.size() > 2 ? arg(2) : 0));
  if (verb == "openrw") return opened(OpenTinRW(w.at(1), handle, w.size() > 2 ? arg(2) : 0));
  if (verb == "new") return opened(NewTin(w.at(1), handle, 0));
  if (verb == "create") return opened(CreateTin(w.at(1), handle, 0));
  if (verb == "settin") return SetTin(arg(1));
  if (verb == "endtin") return EndTin(arg(1));
  if (verb == "closetin") return CloseTin(arg(1));
  if (verb == "save") return fmt::print("status {}\n", SaveCurTin(w.at(1)));
  if (verb == "ldtopn") return fmt::print("status {}\n", LDTOPN(w.at(1)));
  if (verb == "ldtpin") return fmt::print("status {}\n", LDTPIN(w.at(1)));
  if (verb == "ldtend") return fmt::print("status {}\n", LDTEND());
  if (verb == "ldtclr") return LDTCLR();
  if (verb == "ldtnam") return fmt::print("{}\n", LDTNAM());
  if (verb == "slots") return fmt::print("{}\n", loaded_tin_count());
  if (verb == "zfactor") return TINZFC(number<float>(w.at(1)));
  if (verb == "capacity") return fmt::print("{}\n", handle_capacity());

  TinEnvironment& tin = current_tin();
  if (verb == "putxy") {
    NodePair xy{number<double>(w.at(2)), number<double>(w.at(3))};
    return print_status(verb, TIN_PutNodeXY(tin, arg(1), xy) == ChannelStatus::ok);
  }
  if (verb == "putz") {
    return print_status(verb,
                        TIN_PutNodeZ(tin, arg(1), number<float>(w.at(2))) == ChannelStatus::ok);
  }
  if (verb == "putnodes") {
    return print_status(verb, TIN_PutTriangleNodes(tin, arg(1), three(w)) == ChannelStatus::ok);
  }
  if (verb == "putedges") {
    return print_status(verb, TIN_PutTriangleEdges(tin, arg(1), three(w)) == ChannelStatus::ok);
  }
  if (verb == "puthull")
    return print_status(verb, TIN_PutHull(tin, arg(1), arg(2)) == ChannelStatus::ok);
  if (verb == "mask")
    return print_status(verb, TIN_SetMask(tin, arg(1), arg(2) != 0) == ChannelStatus::ok);
  if (verb == "set") {
    const auto code = static_cast<Property>(arg(1));
    return TIN_SetProperty(tin, code, property_of(code, w));
  }
  if (verb == "get") return print_property(TIN_GetProperty(tin, static_cast<Property>(arg(1))));
  if (verb == "xy") {
    NodePair xy{};
    if (TIN_GetNodeXY(tin, arg(1), xy) != ChannelStatus::ok) return print_status(verb, false);
    return fmt::print("{} {}\n", xy[0], xy[1]);
  }
  if (verb == "z") {
    float z = 0;
    if (TIN_GetNodeZ(tin, arg(1), z) != ChannelStatus::ok) return print_status(verb, false);
    return fmt::print("{}\n", z);
  }
  if (verb == "nodes" || verb == "edges") {
    std::array<std::int32_t, 3> values{};
    const auto status = verb == "nodes" ? TIN_GetTriangleNodes(tin, arg(1), values)
                                        : TIN_GetTriangleEdges(tin, arg(1), values);
    if (status != ChannelStatus::ok) return print_status(verb, false);
    return fmt::print("{}\n", fmt::join(values, " "));
  }
  if (verb == "hull") {
    std::int32_t value = 0;
    if (TIN_GetHull(tin, arg(1), value) != ChannelStatus::ok) return print_status(verb, false);
    return fmt::print("{}\n", value);
  }
  if (verb == "indata") return fmt::print("{}\n", TIN_InDataArea(tin, arg(1)) ? 1 : 0);
  if (const auto step = edge_steps.find(verb); step != edge_steps.end()) {
    const EdgeRef found = step->second(tin, arg(1), arg(2));
    return fmt::print("{} {}\n", found.triangle, found.edge);
  }
  if (verb == "neighbortype") {
    EdgeKind kind{};
    const EdgeRef found = TIN_NeighborType(tin, arg(1), arg(2), kind);
    return fmt::print("{} {} kind {}\n", found.triangle, found.edge, static_cast<int>(kind));
  }
  if (verb == "battery") return SetTinBattery(arg(1));
  if (verb == "locate" || verb == "zat") {
    TinCursor& at = TIN_Locate(tin, {number<double>(w.at(1)), number<double>(w.at(2))});
    if (verb == "zat") return fmt::print("{}\n", TIN_CursorZ(at));
    return fmt::print("triangle {} vertex {} edge {} exit {} outside {} at {}\n", at.current,
                      at.vertex_hit, at.edge_hit, at.exit_edge, at.outside ? 1 : 0,
                      fmt::join(at.position, " "));
  }
  if (verb == "linestop") {
    TIN_SetLineHooks(tin, {.pre_move = {}, .edge = stop_hook, .post_move = {}});
    const TinCursor& at =
        TIN_MoveLineCursor(tin, {0, 0}, {number<double>(w.at(1)), number<double>(w.at(2))});
    static_cast<void>(TIN_TakeLineHooks(tin));
    return fmt::print("triangle {} request {} at {}\n", at.current, at.start_request,
                      fmt::join(at.position, " "));
  }
  if (verb == "linetolerances") {
    if (!tin.line_cursor) tin.line_cursor = TIN_NewCursor(tin);
    for (std::size_t node = 0; node < 3; ++node)
      tin.line_cursor->tolerance.at(node) = number<double>(w.at(node + 1));
    return;
  }
  if (verb == "queue") return static_cast<void>(TIN_QueueEdge(tin, {arg(1), arg(2)}));
  if (verb == "push") return static_cast<void>(TIN_PushEdgeFront(tin, {arg(1), arg(2)}));
  if (verb == "takefirst" || verb == "takelast") {
    const auto taken = verb == "takefirst" ? TIN_TakeFirstEdge(tin) : TIN_TakeLastEdge(tin);
    if (!taken) return fmt::print("none\n");
    return fmt::print("{} {}\n", taken->t, taken->edge);
  }
  if (verb == "load" || verb == "fullload") {
    EdgeCursor& cursor = TIN_QueueEdge(tin, {arg(1), arg(2)});
    const int status =
        TIN_LoadEdgeCursor(&cursor, verb == "load" ? CursorLoad::main : CursorLoad::full);
    fmt::print("status {} n {} hard {} hard_kind {} points {} b {} c {}\n", status, cursor.n,
               cursor.hard ? 1 : 0, cursor.flag_word & 1U, fmt::join(cursor.point_nodes, " "),
               cursor.b.triangle, cursor.c.triangle);
    return static_cast<void>(TIN_TakeLastEdge(tin));
  }
  throw std::invalid_argument("unknown call: " + verb);
}

}  // namespace

/// The lines of a descriptor, read as they come: a signal that arrives while it waits for them
/// stops the driver, where a stream would wait on.
class CallLines {
 public:
  explicit CallLines(int descriptor) : descriptor_(descriptor) {}

  /// The next line without its newline; false at the end of the input.
  bool next(std::string& line) {
    for (;;) {
      if (const auto end = held_.find('\n', from_); end != std::string::npos) {
        line.assign(held_, from_, end - from_);
        from_ = end + 1;
        return true;
      }
      held_.erase(0, from_);
      from_ = 0;
      std::array<char, 4096> block{};
      const auto count = ::read(descriptor_, block.data(), block.size());
      if (count > 0) {
        held_.append(block.data(), static_cast<std::size_t>(count));
      } else if (count < 0 && errno == EINTR) {
        zor::poll_interrupt();
      } else if (count < 0) {
        throw std::invalid_argument("the calls cannot be read");
      } else if (held_.empty()) {
        return false;
      } else {
        line = std::exchange(held_, {});
        return true;
      }
    }
  }

 private:
  int descriptor_;
  std::string held_;
  std::size_t from_ = 0;
};

int main(int argc, char** argv) {
  zor::catch_signals();
  zor::AENTER();
  zor::MESIAM("TIN");
  LDTINI();
  // The calls come from the file named, or else from standard input.
  const int descriptor = argc > 1 ? ::open(argv[1], O_RDONLY | O_CLOEXEC) : STDIN_FILENO;
  CallLines calls(descriptor);
  const auto code = zor::run_to_end([&] {
    if (descriptor < 0) throw std::invalid_argument("cannot read the calls");
    for (std::string line; calls.next(line);) {
      const auto words = words_of(line);
      if (words.empty() || words[0].starts_with('#')) continue;
      call(words);
      std::cout.flush();
    }
    EndTin(0);
  });
  return code == zor::ExitCode::normal ? 0 : 1;
}
