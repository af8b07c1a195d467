// Plays a CGM file onto a recording workstation and prints one line per workstation call, then
// the status of each operation of the control entry. The workstation answers as a page would:
// it keeps the colours it is told, paints no background, fills nothing itself.
//
//   cgmtrace FILE [--play 2,1] [--directory CELLS] [--fonts DIRECTORY] [--config NAME] [--reports]
//            [--trace] [--device-text SWITCHES [--decline-text | --decline-restricted]]
//            [--cell-array ANSWER]
//
// With --device-text the workstation draws text itself, with the text capability switches of the
// hexadecimal SWITCHES (bit 0 the first); --decline-text makes it refuse whole strings, plain and
// restricted, and --decline-restricted only restricted ones. With --cell-array the workstation
// has a cell-array operation, which prints each batch and gives ANSWER. The
// statuses the interpreter reports are printed with --reports; a play that stopped a picture at an
// error and then went on ends with "stopped STATUS", the worst of them, whether or not they are
// printed. The stroke fonts are those of the installation (or build tree) unless --fonts names
// another directory.
#include <charconv>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "cgm/control.h"
#include "cgm/core/context.h"
#include "cgm/core/input.h"

namespace {

using namespace zor::cgm;

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      out += fmt::format("\\x{:02X}", byte);
    } else {
      out.push_back(c);
    }
  }
  return out + "\"";
}

std::string value_text(const DescriptorValue& value) {
  if (const auto* integer = std::get_if<int>(&value)) return fmt::format("{}", *integer);
  if (const auto* real = std::get_if<double>(&value)) return fmt::format("{:.6g}", *real);
  return quoted(std::get<std::string>(value));
}

std::string values_text(std::span<const DescriptorValue> values) {
  std::string out;
  for (const auto& value : values)
    out += " " + value_text(value);
  return out;
}

/// The worst status the interpreter reported since `worst` was last cleared.
struct ReportedStatuses {
  const cgx_context* context = nullptr;
  Status worst = Status::ok;
};

WorkstationTable recording_table(bool reports, ReportedStatuses& reported) {
  WorkstationTable table;
  table.colour = [](Handle, int index, int mode, const Rgb& c) {
    fmt::print("14 colour {} mode {} ({:.6g}, {:.6g}, {:.6g})\n", index, mode, c.red, c.green,
               c.blue);
    return Status::ok;
  };
  table.picture_modes = [](Handle, int colour, int line, int edge, int marker) {
    fmt::print("16 modes {} {} {} {}\n", colour, line, edge, marker);
    return Status::ok;
  };
  table.clear = [](Handle, int type, const Rgb& c, const std::array<float, 4>&, bool at_begin,
                   int mode, Status& status) {
    fmt::print("19 clear type {} background ({:.6g}, {:.6g}, {:.6g}) at_begin {} mode {}\n", type,
               c.red, c.green, c.blue, at_begin ? 1 : 0, mode);
    status = Status::ok;
    return 0;
  };
  table.notice = [](Handle, int count, int what, int zero, int kind) {
    fmt::print("20 notice {} {} {} {}\n", count, what, zero, kind);
    return Status::ok;
  };
  table.fill = [](Handle, const EdgeRecord&, const FillRecord& fill, std::span<const Point> points,
                  Status& status) {
    std::string text;
    for (const auto& p : points)
      text += fmt::format(" ({:.6g}, {:.6g})", p.x, p.y);
    fmt::print("23 fill colour {} n {}{}\n", fill.colour_index, points.size(), text);
    status = Status::ok;
    return 0;
  };
  table.polyline = [](Handle, const LineRecord& line, std::span<const Point> points) {
    std::string text;
    for (const auto& p : points)
      text += fmt::format(" ({:.6g}, {:.6g})", p.x, p.y);
    fmt::print("25 polyline colour {} width {:.6g} n {}{}\n", line.colour_index, line.width,
               points.size(), text);
    return Status::ok;
  };
  table.metafile_values = [](Handle, int id, std::span<const DescriptorValue> values) {
    fmt::print("68 metafile {}{}\n", id, values_text(values));
    return Status::ok;
  };
  table.picture_values = [](Handle, int id, std::span<const DescriptorValue> values) {
    fmt::print("69 picture {}{}\n", id, values_text(values));
    return Status::ok;
  };
  table.names = [](Handle, int kind, std::string_view name) {
    fmt::print("70 name {} {}\n", kind, quoted(name));
    return Status::ok;
  };
  table.report = [reports, &reported](Handle, Status status, int element_class, int id, int offset,
                                      int count) {
    if (reports) {
      fmt::print("78 report {} class {} id {} offset {} element {}\n", static_cast<int>(status),
                 element_class, id, offset, count);
    }
    if (cgx_status_grade(*reported.context, status) >
        cgx_status_grade(*reported.context, reported.worst)) {
      reported.worst = status;
    }
  };
  return table;
}

std::string record_text(const TextRecord& r) {
  return fmt::format("font {} height {:.6g} align {} {}", quoted(r.font_name), r.height,
                     r.horizontal, r.vertical);
}

/// Which strings of more than one character the workstation refuses to draw.
enum class Declined { none, restricted, all };

// The text slots of a workstation that draws text: each call is printed with its record.
void add_device_text(WorkstationTable& table, unsigned switches, Declined declined) {
  table.text_capabilities = [switches](Handle, TextCapabilities& caps) {
    for (std::size_t k = 0; k < caps.switches.size(); ++k)
      caps.switches[k] = ((switches >> k) & 1U) != 0;
    return Status::ok;
  };
  const bool declines = declined == Declined::all;
  table.text = [declines](Handle, const TextRecord& r, Point at, std::string_view text, bool final,
                          Status& status) {
    fmt::print("27 text ({:.6g}, {:.6g}) {} final {} {}\n", at.x, at.y, quoted(text), final ? 1 : 0,
               record_text(r));
    status = Status::ok;
    return declines && text.size() > 1 ? 1 : 0;
  };
  table.append_text = [](Handle, const TextRecord& r, std::string_view text, bool final,
                         Status& status) {
    fmt::print("35 append {} final {} {}\n", quoted(text), final ? 1 : 0, record_text(r));
    status = Status::ok;
    return 0;
  };
  const bool declines_restricted = declined != Declined::none;
  table.restricted_text = [declines_restricted](Handle, const TextRecord& r, Point at, double width,
                                                double height, std::string_view text, bool final,
                                                Status& status) {
    fmt::print("37 restricted ({:.6g}, {:.6g}) box ({:.6g}, {:.6g}) {} final {} {}\n", at.x, at.y,
               width, height, quoted(text), final ? 1 : 0, record_text(r));
    status = Status::ok;
    return declines_restricted && text.size() > 1 ? 1 : 0;
  };
  table.text_attributes = [](Handle, const TextRecord& r) {
    fmt::print("60 text attributes mask {:#x} {}\n", r.mask, record_text(r));
    return Status::ok;
  };
  table.font_mapping = [](Handle, std::string_view name, float height, float width) {
    fmt::print("66 font {} factors {:.6g} {:.6g}\n", quoted(name), height, width);
    return Status::ok;
  };
}

// The workstation's cell-array operation: prints each batch and answers `answer` (1 leaves the
// painting to the interpreter).
void add_cell_array(WorkstationTable& table, int answer) {
  table.cell_array = [answer](Handle, const CellArrayBatch& batch, Status& status) {
    std::string text;
    for (std::size_t i = 0; i < 6; i += 2)
      text += fmt::format(" ({:.6g}, {:.6g})", batch.corners[i], batch.corners[i + 1]);
    text += " runs";
    for (const float value : batch.runs)
      text += fmt::format(" {:.6g}", value);
    fmt::print("21 cell_array {} x {} rows {} first {} aligned {} precision {}{}\n", batch.nx,
               batch.ny, batch.rows, int{batch.first}, int{batch.axis_aligned},
               batch.colour_precision, text);
    status = Status::ok;
    return answer;
  };
}

std::vector<int> numbers(std::string_view text) {
  std::vector<int> result;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const auto part = text.substr(0, comma);
    int value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    result.push_back(value);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return result;
}

void print_status(std::string_view operation, Status status) {
  fmt::print("{} {}\n", operation, static_cast<int>(status));
}

// The command line's options after the file name.
struct Options {
  std::vector<int> pictures{0};
  int directory_cells = 0;
  std::optional<std::string> fonts;
  std::optional<std::string> config;
  bool reports = false;
  bool trace = false;
  std::optional<unsigned> text_switches;
  Declined declined = Declined::none;
  std::optional<int> cell_answer;
};

Options options_of(std::span<char*> words) {
  Options o;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view option = words[i];
    const bool has_value = i + 1 < words.size();
    if (option == "--play" && has_value) {
      o.pictures = numbers(words[++i]);
    } else if (option == "--directory" && has_value) {
      o.directory_cells = numbers(words[++i]).front();
    } else if (option == "--fonts" && has_value) {
      o.fonts = words[++i];
    } else if (option == "--config" && has_value) {
      o.config = words[++i];
    } else if (option == "--reports") {
      o.reports = true;
    } else if (option == "--trace") {
      o.trace = true;
    } else if (option == "--device-text" && has_value) {
      const std::string_view value = words[++i];
      unsigned switches = 0;
      std::from_chars(value.data(), value.data() + value.size(), switches, 16);
      o.text_switches = switches;
    } else if (option == "--decline-text") {
      o.declined = Declined::all;
    } else if (option == "--decline-restricted") {
      o.declined = Declined::restricted;
    } else if (option == "--cell-array" && has_value) {
      o.cell_answer = numbers(words[++i]).front();
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(
        "usage: cgmtrace FILE [--play N,...] [--directory CELLS] [--fonts DIR] "
        "[--config NAME] [--reports] [--trace] [--device-text SWITCHES [--decline-text | "
        "--decline-restricted]] [--cell-array ANSWER]\n",
        stderr);
    return 2;
  }
  const std::string path = argv[1];
  const Options options = options_of(std::span(argv, static_cast<std::size_t>(argc)).subspan(2));
  const auto& [pictures, directory_cells, fonts, config, reports, trace, text_switches, declined,
               cell_answer] = options;
  auto created = cgmtrn(CreateArguments{stderr});
  print_status("create", created.status);
  if (!created.context) return 1;
  auto& context = *created.context;
  if (fonts) context.font_directory = *fonts;
  context.font_config_name = config;
  if (trace) context.trace_level = 1;
  int block = 0;
  ReportedStatuses reported{&context};
  auto table = recording_table(reports, reported);
  if (text_switches) add_device_text(table, *text_switches, declined);
  if (cell_answer) add_cell_array(table, *cell_answer);
  print_status("workstation",
               cgmtrn(context, WorkstationArguments{"4.18", std::move(table), &block, {1}}));
  const auto detected = cgm_detect_encoding(context, path, nullptr);
  print_status(fmt::format("detect {}", static_cast<int>(detected.encoding)), detected.status);
  if (detected.status != Status::ok) {
    cgmtrn_release(std::move(created.context));
    return 0;
  }
  print_status("open", cgmtrn(context, OpenArguments{detected.stream,
                                                     static_cast<int>(detected.encoding), 80}));
  if (directory_cells > 0) {
    const auto directory = cgmtrn(context, DirectoryArguments{true, directory_cells});
    for (const auto& entry : directory.entries)
      fmt::print("picture {} {}\n", entry.number, quoted(entry.name));
    print_status(fmt::format("directory {}", directory.more), directory.status);
  } else {
    reported.worst = Status::ok;
    const Status played = cgmtrn(context, PlayArguments{pictures});
    print_status("play", played);
    // The loop's pause clears a picture's error so that the next picture is played; what the
    // picture lost still shows.
    if (played == Status::ok && cgx_status_grade(context, reported.worst) >= 2)
      print_status("stopped", reported.worst);
  }
  print_status("release_font_names", cgmtrn(context, ReleaseFontNames{}));
  std::fclose(detected.stream);
  cgmtrn_release(std::move(created.context));
  return 0;
}
