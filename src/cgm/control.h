// The control entry of the CGM interpreter. A caller creates a context, hands it a workstation,
// opens a metafile, plays pictures or lists them, and releases the context again; each step is
// one operation of `cgmtrn` with its own typed arguments, answering a status.
//
//   auto context = cgmtrn(CreateArguments{stderr});
//   cgmtrn(*context, WorkstationArguments{"4.18", table, block, {1}});
//   cgmtrn(*context, OpenArguments{stream, Encoding::binary, 80});
//   cgmtrn(*context, PlayArguments{{0}});
//   cgmtrn(*context, ReleaseFontNames{});  cgmtrn_release(std::move(context));
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cgm/core/context.h"

namespace zor::cgm {

/// The operation codes of the control entry.
enum class Operation {
  create = 0,
  open = 1,
  workstation = 2,
  play = 3,
  release_font_names = 4,
  directory = 5,
  release = 6,
};

/// Operation 0.
struct CreateArguments {
  std::FILE* message_stream = stderr;
};
struct Created {
  Status status = Status::ok;
  std::unique_ptr<cgx_context> context;
};
[[nodiscard]] Created cgmtrn(const CreateArguments& arguments);

/// Operation 1: `encoding` outside 1 to 3 leaves the encoding unset. The stream stays the
/// caller's.
struct OpenArguments {
  std::FILE* stream = nullptr;
  int encoding = 0;
  int chunk_length = 80;
};
[[nodiscard]] Status cgmtrn(cgx_context& context, const OpenArguments& arguments);

/// Operation 2: at most six workstation values are taken.
struct WorkstationArguments {
  std::string version;
  WorkstationTable table;
  Handle handle = nullptr;
  std::vector<int> values;
};
[[nodiscard]] Status cgmtrn(cgx_context& context, const WorkstationArguments& arguments);

/// Operation 3: picture numbers, 0 meaning this picture and every one after it.
struct PlayArguments {
  std::vector<int> pictures;
};
[[nodiscard]] Status cgmtrn(cgx_context& context, const PlayArguments& arguments);

/// Operation 4.
struct ReleaseFontNames {};
[[nodiscard]] Status cgmtrn(cgx_context& context, const ReleaseFontNames& arguments);

/// Operation 5: lists the following pictures with their names, as many as `cells` cells hold
/// (three for the answer, then per picture its number, its name's length and one per character).
struct DirectoryArguments {
  bool from_first = false;
  int cells = 0;
};
struct DirectoryEntry {
  int number = 0;
  std::string name;
};
struct Directory {
  Status status = Status::ok;
  int more = 1;  // 1 more pictures may follow, 2 the end of the metafile was reached
  std::vector<DirectoryEntry> entries;
};
[[nodiscard]] Directory cgmtrn(cgx_context& context, const DirectoryArguments& arguments);

/// Operation 6: releases the stroke fonts and the context; the stream stays open.
void cgmtrn_release(std::unique_ptr<cgx_context> context);

}  // namespace zor::cgm
