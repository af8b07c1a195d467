/*
 * Runs TrueType bytecode: tt_exec decides whether a program has to run at all, tt_run walks its
 * bytes, and step sends each opcode to a handler through a table built at compile time. The
 * handlers work together through one Execution: the operand stack, the position, the zone and
 * reference pointers and the loop count. Calls nest tt_run, which puts the caller's position back
 * afterwards. A glyph program can only call functions that a font or control value program defined
 * before it. An error at any depth travels as a Fault, which tt_exec turns into its return code.
 */
#include "fonts/truetype/interpreter.h"

#include <algorithm>

#include "fonts/truetype/execution.h"

namespace zor::fonts {

namespace interpreter {

namespace {

using Handler = void (Execution::*)(std::uint8_t);

/// The family that runs each opcode.
constexpr std::array<Handler, 256> make_dispatch() {
  std::array<Handler, 256> table{};
  // Opcodes with no set call below, such as 0x7B and 0x8F to 0xAF, keep this handler, so step can
  // call through the table without testing for an empty entry.
  table.fill(&Execution::undefined);
  const auto set = [&](int from, int to, Handler handler) {
    // The counter is an int because a std::uint8_t would wrap from 0xFF to 0 and never pass the
    // end of the last range.
    for (int op = from; op <= to; ++op)
      table[static_cast<std::size_t>(op)] = handler;
  };
  set(0x00, 0x0E, &Execution::vectors);
  set(0x0F, 0x0F, &Execution::point_moves);  // ISECT
  set(0x10, 0x17, &Execution::settings);     // reference points, zone pointers, SLOOP
  set(0x18, 0x19, &Execution::rounding_state);
  set(0x1A, 0x1A, &Execution::settings);  // SMD
  set(0x1B, 0x1C, &Execution::flow);      // ELSE, JMPR
  set(0x1D, 0x1F, &Execution::settings);  // SCVTCI, SSWCI, SSW
  set(0x20, 0x26, &Execution::stack_ops);
  set(0x27, 0x27, &Execution::point_moves);  // ALIGNPTS
  set(0x28, 0x28, &Execution::measures);     // the glyph's original advance
  set(0x29, 0x29, &Execution::untouch_and_flip);
  set(0x2A, 0x2D, &Execution::flow);           // LOOPCALL, CALL, FDEF, ENDF
  set(0x2E, 0x2F, &Execution::point_moves);    // MDAP
  set(0x30, 0x31, &Execution::interpolation);  // IUP
  set(0x32, 0x38, &Execution::shifts);         // SHP, SHC, SHZ, SHPIX
  set(0x39, 0x39, &Execution::interpolation);  // IP
  set(0x3A, 0x3C, &Execution::point_moves);    // MSIRP, ALIGNRP
  set(0x3D, 0x3D, &Execution::rounding_state);
  set(0x3E, 0x3F, &Execution::point_moves);  // MIAP
  set(0x40, 0x41, &Execution::pushes);
  set(0x42, 0x45, &Execution::storage);   // WS, RS, WCVTP, RCVT
  set(0x46, 0x4A, &Execution::measures);  // GC, SCFS, MD
  set(0x4B, 0x4C, &Execution::measures);  // MPPEM, MPS
  set(0x4D, 0x4F, &Execution::settings);  // FLIPON, FLIPOFF, DEBUG
  set(0x50, 0x55, &Execution::arithmetic);
  set(0x56, 0x57, &Execution::arithmetic);  // ODD, EVEN
  set(0x58, 0x59, &Execution::flow);        // IF, EIF
  set(0x5A, 0x5C, &Execution::arithmetic);
  set(0x5D, 0x5D, &Execution::deltas);
  set(0x5E, 0x5F, &Execution::settings);  // SDB, SDS
  set(0x60, 0x6F, &Execution::arithmetic);
  set(0x70, 0x70, &Execution::storage);  // WCVTF
  set(0x71, 0x75, &Execution::deltas);
  set(0x76, 0x77, &Execution::rounding_state);
  set(0x78, 0x79, &Execution::flow);  // JROT, JROF
  set(0x7A, 0x7A, &Execution::rounding_state);
  set(0x7C, 0x7D, &Execution::rounding_state);
  set(0x7E, 0x7F, &Execution::settings);  // SANGW, AA
  set(0x80, 0x82, &Execution::untouch_and_flip);
  set(0x85, 0x85, &Execution::settings);    // SCANCTRL
  set(0x86, 0x87, &Execution::vectors);     // SDPVTL
  set(0x88, 0x88, &Execution::settings);    // GETINFO
  set(0x89, 0x89, &Execution::flow);        // IDEF
  set(0x8A, 0x8A, &Execution::stack_ops);   // ROLL
  set(0x8B, 0x8C, &Execution::arithmetic);  // MAX, MIN
  set(0x8D, 0x8E, &Execution::settings);    // SCANTYPE, INSTCTRL
  set(0xB0, 0xBF, &Execution::pushes);
  set(0xC0, 0xFF, &Execution::point_moves);  // MDRP, MIRP
  return table;
}

constexpr std::array<Handler, 256> dispatch = make_dispatch();

}  // namespace

Execution::Execution(const std::array<ZoneView, 2>& zones, GlobalState& state)
    : zones_(zones), gs_(state), params_(state.current) {}

// The bound is end_, not the size of the program, so an operand that runs past the end of a called
// function's body fails even if more bytes follow it.
std::uint8_t Execution::byte_at(std::size_t at) const {
  if (at >= end_) fail();
  return static_cast<std::uint8_t>(program_[at]);
}

std::int32_t Execution::pop() {
  if (sp_ == 0) fail();
  return gs_.stack[--sp_];
}

void Execution::push(std::int32_t value) {
  if (sp_ >= gs_.stack.size()) fail();
  gs_.stack[sp_++] = value;
}

ZoneView& Execution::zone(int pointer) { return zones_[static_cast<std::size_t>(zp_[pointer])]; }

// Turns a number local to the zone view into an index into the zone's arrays: with first_point
// 100, number 5 gives 105. Handlers pass popped numbers straight in and rely on this check.
std::size_t Execution::point(int pointer, std::int32_t number) {
  const ZoneView& view = zone(pointer);
  if (number < 0 || number >= view.point_count) fail();
  return static_cast<std::size_t>(view.first_point) + static_cast<std::size_t>(number);
}

// Runs the bytes [begin, end) and then restores the caller's position, which is how a call
// returns. The operand stack, zone pointers and loop count are not saved, so they carry over into
// and out of functions. A Fault skips the restore, and tt_exec then abandons the run.
void Execution::tt_run(std::string_view program, ProgramKind kind, std::size_t begin,
                       std::size_t end) {
  const auto saved_program = program_;
  const auto saved_kind = kind_;
  const auto saved_ip = ip_, saved_end = end_;
  program_ = program, kind_ = kind, ip_ = begin, end_ = end;
  while (ip_ < end_)
    step();
  program_ = saved_program, kind_ = saved_kind, ip_ = saved_ip, end_ = saved_end;
}

void Execution::step() {
  // The count is not reset for a call, so a program and the functions it calls share one limit.
  if (++executed_ > instruction_limit) fail();
  // Advancing before the dispatch leaves ip_ on the byte after the opcode: the push handlers find
  // their data there, and jumps subtract one to allow for it.
  opcode_ = byte_at(ip_++);
  (this->*dispatch[opcode_])(opcode_);
}

// Looks up an opcode supplied by IDEF. A definition for a built-in opcode is stored by define but
// not used, because the table leads to the built-in handler.
void Execution::undefined(std::uint8_t op) {
  const bool definable = op == 0x83 || op == 0x84 || (op >= 0x8F && op <= 0xAF);
  if (!definable) fail();
  const auto used = gs_.instructions.begin() +
                    std::min<std::ptrdiff_t>(gs_.instruction_count,
                                             static_cast<std::ptrdiff_t>(gs_.instructions.size()));
  const auto found = std::find_if(gs_.instructions.begin(), used,
                                  [op](const Definition& d) { return d.opcode == op; });
  if (found == used) fail();
  call(*found);
}

// Flow.

void Execution::skip_instruction(std::uint8_t op) {
  // ip_ is already past the opcode, at the count byte for 0x40 and 0x41: a count of 3 skips 4
  // bytes for byte pushes and 7 for word pushes. Without this step, pushed data equal to 0x59 or
  // 0x2D would be taken for EIF or ENDF.
  if (op == 0x40) {
    ip_ += 1 + byte_at(ip_);
  } else if (op == 0x41) {
    ip_ += 1 + 2 * std::size_t{byte_at(ip_)};
  } else if (op >= 0xB0 && op <= 0xB7) {
    ip_ += op - 0xB0 + 1;
  } else if (op >= 0xB8 && op <= 0xBF) {
    ip_ += 2 * std::size_t(op - 0xB8 + 1);
  }
}

// Moves ip_ past the matching EIF, or past the matching ELSE if to_else is set and one comes
// first. An inner IF raises the nesting, so its ELSE is ignored and its EIF only lowers the level.
// A block without an EIF runs into end_ and fails in byte_at.
void Execution::skip(bool to_else) {
  int nesting = 0;
  for (;;) {
    const std::uint8_t op = byte_at(ip_++);
    if (op == 0x58) {
      ++nesting;
    } else if (op == 0x59) {
      if (nesting-- == 0) return;
    } else if (op == 0x1B && nesting == 0 && to_else) {
      return;
    } else {
      skip_instruction(op);
    }
  }
}

void Execution::call(const Definition& definition) {
  if (++depth_ > call_depth_limit) fail();
  const auto kind = static_cast<ProgramKind>(definition.kind);
  const std::string_view program =
      kind == ProgramKind::font ? gs_.font_program : gs_.control_value_program;
  const auto begin = static_cast<std::size_t>(definition.offset);
  const auto length = static_cast<std::size_t>(definition.length);
  // A negative offset or length has become a huge unsigned number and fails here. Comparing the
  // length with the room left after begin avoids an overflow in begin + length.
  if (definition.kind > 1 || begin > program.size() || length > program.size() - begin) fail();
  tt_run(program, kind, begin, begin + length);
  --depth_;
}

void Execution::define(std::uint8_t op) {
  // Definitions made by a glyph program would outlive the glyph's bytes: TrueType forbids them.
  if (kind_ == ProgramKind::glyph) fail();
  const std::int32_t number = pop();
  const std::size_t body = ip_;
  for (;;) {
    const std::uint8_t next = byte_at(ip_++);
    if (next == 0x2D) break;
    if (next == 0x2C || next == 0x89) fail();
    skip_instruction(next);
  }
  // ip_ is one past ENDF, so the length leaves ENDF out: a body at 10 with ENDF at 14 has length
  // 4. A call therefore ends by reaching end_, and flow treats an executed ENDF as an error.
  Definition definition{static_cast<std::int32_t>(body), static_cast<std::int32_t>(ip_ - 1 - body),
                        static_cast<std::uint8_t>(kind_), 0};
  if (op == 0x2C) {
    if (number < 0 || static_cast<std::size_t>(number) >= gs_.functions.size()) fail();
    gs_.functions[static_cast<std::size_t>(number)] = definition;
    return;
  }
  if (number < 0 || number > 0xFF) fail();
  definition.opcode = static_cast<std::uint8_t>(number);
  const auto used = static_cast<std::size_t>(gs_.instruction_count);
  // Redefining an opcode replaces its entry, so the search in undefined has one match to find and
  // no further slot is used up.
  for (std::size_t i = 0; i < used && i < gs_.instructions.size(); ++i) {
    if (gs_.instructions[i].opcode == definition.opcode) {
      gs_.instructions[i] = definition;
      return;
    }
  }
  if (used >= gs_.instructions.size()) fail();
  gs_.instructions[used] = definition;
  gs_.instruction_count += 1;
}

void Execution::flow(std::uint8_t op) {
  switch (op) {
    case 0x58:  // IF
      if (pop() == 0) skip(true);
      return;
    case 0x59: return;               // EIF
    case 0x1B: skip(false); return;  // ELSE reached by execution
    case 0x1C:
    case 0x78:
    case 0x79: {  // JMPR, JROT, JROF
      bool jump = true;
      if (op != 0x1C) {
        const std::int32_t condition = pop();
        jump = (condition != 0) == (op == 0x78);
      }
      // The offset is popped even when the jump is not taken, so the stack has the same depth
      // either way.
      const std::int32_t offset = pop();
      if (!jump) return;
      // Offsets count from the jump opcode itself, which ip_ has already passed: an opcode at 20
      // with offset 5 gives 21 + 5 - 1 = 25. A target equal to end_ is allowed and ends the
      // program or function.
      const std::int64_t target = static_cast<std::int64_t>(ip_) + offset - 1;
      if (target < 0 || target > static_cast<std::int64_t>(end_)) fail();
      ip_ = static_cast<std::size_t>(target);
      return;
    }
    case 0x2A:
    case 0x2B: {  // LOOPCALL, CALL
      const std::int32_t number = pop();
      const std::int32_t count = op == 0x2A ? pop() : 1;
      if (number < 0 || static_cast<std::size_t>(number) >= gs_.functions.size()) fail();
      const Definition definition = gs_.functions[static_cast<std::size_t>(number)];
      if (definition.kind == 0xFF) fail();
      for (std::int32_t i = 0; i < count; ++i)
        call(definition);
      return;
    }
    case 0x2C:
    case 0x89: define(op); return;
    default: fail();  // ENDF outside a definition
  }
}

// Stack and storage.

void Execution::pushes(std::uint8_t op) {
  if (op == 0x40 || op == 0x41) {
    const std::size_t count = byte_at(ip_++);
    for (std::size_t i = 0; i < count; ++i) {
      if (op == 0x40) {
        push(byte_at(ip_++));
      } else {
        const auto high = byte_at(ip_), low = byte_at(ip_ + 1);
        ip_ += 2;
        push(static_cast<std::int16_t>(high << 8 | low));
      }
    }
    return;
  }
  const bool words = op >= 0xB8;
  // The low three bits hold the count less one in both ranges: 0xB3 pushes 4 bytes and 0xBA pushes
  // 3 words. Words are signed, so the bytes FF FE push -2.
  const std::size_t count = (op & 7u) + 1;
  for (std::size_t i = 0; i < count; ++i) {
    if (!words) {
      push(byte_at(ip_++));
    } else {
      const auto high = byte_at(ip_), low = byte_at(ip_ + 1);
      ip_ += 2;
      push(static_cast<std::int16_t>(high << 8 | low));
    }
  }
}

void Execution::stack_ops(std::uint8_t op) {
  switch (op) {
    case 0x20: {  // DUP
      const std::int32_t top = pop();
      push(top);
      push(top);
      return;
    }
    case 0x21: static_cast<void>(pop()); return;
    case 0x22: sp_ = 0; return;
    case 0x23: {  // SWAP
      const std::int32_t a = pop(), b = pop();
      push(a);
      push(b);
      return;
    }
    case 0x24: push(static_cast<std::int32_t>(sp_)); return;
    case 0x25:
    case 0x26: {  // CINDEX, MINDEX
      const std::int32_t k = pop();
      if (k < 1 || static_cast<std::size_t>(k) > sp_) fail();
      const std::size_t at = sp_ - static_cast<std::size_t>(k);
      const std::int32_t value = gs_.stack[at];
      // MINDEX closes the gap it leaves: 10 20 30 with k = 3 becomes 20 30 10, while CINDEX gives
      // 10 20 30 10.
      if (op == 0x26) {
        std::copy(gs_.stack.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                  gs_.stack.begin() + static_cast<std::ptrdiff_t>(sp_),
                  gs_.stack.begin() + static_cast<std::ptrdiff_t>(at));
        --sp_;
      }
      push(value);
      return;
    }
    case 0x8A: {  // ROLL: the third element comes to the top
      const std::int32_t a = pop(), b = pop(), c = pop();
      push(b);
      push(a);
      push(c);
      return;
    }
    default: fail();
  }
}

void Execution::storage(std::uint8_t op) {
  const auto checked = [this](std::int32_t index, std::size_t size) {
    if (index < 0 || static_cast<std::size_t>(index) >= size) fail();
    return static_cast<std::size_t>(index);
  };
  switch (op) {
    case 0x42: {  // WS
      const std::int32_t value = pop();
      gs_.storage[checked(pop(), gs_.storage.size())] = value;
      return;
    }
    case 0x43: push(gs_.storage[checked(pop(), gs_.storage.size())]); return;
    case 0x44: {  // WCVTP
      const std::int32_t value = pop();
      const std::int32_t index = pop();
      gs_.cvt[checked(index, gs_.cvt.size())] = value;
      // Control values are stretched when read, so the stored value is adjusted until
      // control_value returns what the program wrote. With a stretch of one half, 64 reads back as
      // 32 and is stored as 64 * 64 / 32 = 128.
      if (scaled_reads_) {
        const F26 read_back = control_value(index);
        if (read_back != value) {
          gs_.cvt[static_cast<std::size_t>(index)] = fix_mul(value, fix_div(value, read_back));
        }
      }
      return;
    }
    case 0x45: push(control_value(pop())); return;
    case 0x70: {  // WCVTF
      const std::int32_t value = pop();
      gs_.cvt[checked(pop(), gs_.cvt.size())] = gs_.scaling(value);
      return;
    }
    default: fail();
  }
}

void Execution::arithmetic(std::uint8_t op) {
  if (op == 0x5C) return push(pop() == 0 ? 1 : 0);
  if (op == 0x56 || op == 0x57) {  // ODD, EVEN: rounded to the grid whatever the state
    const std::int32_t v = pop();
    const std::int64_t rounded =
        v >= 0 ? (std::int64_t{v} + 32) & -64 : -((32 - std::int64_t{v}) & -64);
    // In 26.6 the bit worth 64 is the lowest bit of the whole pixels: 40 rounds to 64 and is odd,
    // 31 rounds to 0 and is even.
    const bool odd = (wrap32(rounded) & 64) != 0;
    return push((op == 0x56) == odd ? 1 : 0);
  }
  if (op >= 0x64 && op <= 0x67) {
    const std::int32_t v = pop();
    switch (op) {
      case 0x64: return push(v < 0 ? wrap32(-std::int64_t{v}) : v);
      case 0x65: return push(wrap32(-std::int64_t{v}));
      case 0x66: return push(v & -64);
      default: return push(wrap32((std::int64_t{v} + 63) & -64));
    }
  }
  if (op >= 0x68 && op <= 0x6F) {
    const std::int32_t v = pop();
    const F26 compensation = gs_.compensation[op & 3u];
    return push(op < 0x6C ? round(v, compensation) : round_off(v, compensation));
  }
  // The top of the stack is the right-hand operand, so 0x61 subtracts the top from the value below
  // it.
  const std::int32_t b = pop(), a = pop();
  switch (op) {
    case 0x50: return push(a < b);
    case 0x51: return push(a <= b);
    case 0x52: return push(a > b);
    case 0x53: return push(a >= b);
    case 0x54: return push(a == b);
    case 0x55: return push(a != b);
    case 0x5A: return push(a != 0 && b != 0);
    case 0x5B: return push(a != 0 || b != 0);
    case 0x60: return push(wrap_add(a, b));
    case 0x61: return push(wrap_sub(a, b));
    case 0x62: return push(f26_div(a, b));
    case 0x63: return push(f26_mul(a, b));
    case 0x8B: return push(std::max(a, b));
    case 0x8C: return push(std::min(a, b));
    default: fail();
  }
}

void Execution::settings(std::uint8_t op) {
  switch (op) {
    case 0x10:
    case 0x11:
    case 0x12: rp_[op - 0x10u] = pop(); return;
    case 0x13:
    case 0x14:
    case 0x15:
    case 0x16: {
      const std::int32_t zone = pop();
      if (zone != 0 && zone != 1) fail();
      if (op == 0x16) {
        zp_ = {zone, zone, zone};
      } else {
        zp_[op - 0x13u] = zone;
      }
      return;
    }
    // loop_ holds the number of repeats less one, and the looping handlers count from 0 to loop_
    // inclusive before setting it back to 0. A popped 3 is stored as 2 and gives three passes; a
    // popped 0 gives none.
    case 0x17: loop_ = wrap_sub(pop(), 1); return;
    case 0x1A: params_.minimum_distance = pop(); return;
    case 0x1D: params_.cvt_cut_in = pop(); return;
    case 0x1E: params_.single_width_cut_in = pop(); return;
    case 0x1F: {
      const std::int32_t units = pop();
      // The font units are kept beside the scaled width because tt_exec works the width out again
      // from them before a later run.
      params_.single_width_units = units;
      params_.single_width = gs_.scaling(units);
      return;
    }
    case 0x4D: params_.auto_flip = true; return;
    case 0x4E: params_.auto_flip = false; return;
    case 0x4F:
    case 0x7F: static_cast<void>(pop()); return;  // DEBUG, AA
    case 0x5E: params_.delta_base = pop(); return;
    case 0x5F: params_.delta_shift = pop(); return;
    case 0x7E: params_.angle_weight = pop(); return;
    case 0x85: params_.scan_control = (params_.scan_control & ~0xFFFF) | (pop() & 0xFFFF); return;
    case 0x8D:
      // The upper half of scan_control belongs to this opcode and the lower half to 0x85, so each
      // masks out its own half and keeps the other's.
      params_.scan_control = (params_.scan_control & 0xFFFF) | (pop() >= 2 ? 0x20000 : 0x10000);
      return;
    case 0x8E: {  // INSTCTRL, only while the control value program runs
      const std::int32_t selector = pop();
      const std::int32_t value = pop();
      // Tested after both pops, so an ignored INSTCTRL still takes its two operands off the stack.
      if (!gs_.in_control_program) return;
      if (selector == 1) {
        params_.instruct_control = (params_.instruct_control & ~1) | (value & 1);
      } else if (selector == 2) {
        params_.instruct_control = (params_.instruct_control & ~2) | (value & 2);
      }
      return;
    }
    case 0x88: {  // GETINFO
      const std::int32_t selector = pop();
      std::int32_t answer = 0;
      if (selector & 1) answer |= 1;
      if ((selector & 2) && (gs_.rotation & 1)) answer |= 0x100;
      if ((selector & 4) && (gs_.rotation & 2)) answer |= 0x200;
      return push(answer);
    }
    default: fail();
  }
}

}  // namespace interpreter

void tt_defaults(ParameterBlock& block) { block = ParameterBlock{}; }

ScalerCode tt_exec(const std::array<ZoneView, 2>& zones, std::string_view program,
                   GlobalState& state) {
  interpreter::Execution run(zones, state);
  if (state.kind != ProgramKind::font) {
    // A font program runs at any size; the others are skipped at tiny sizes, which returns ok and
    // leaves the points as they were.
    if (state.ppem < 2) return ScalerCode::ok;
    if (!state.identity) {
      run.scaled_reads_ = true;
      if (fix_mul(state.ppem_fixed, state.stretch_x) <= fixed_one ||
          fix_mul(state.ppem_fixed, state.stretch_y) <= fixed_one) {
        return ScalerCode::ok;
      }
    }
    // Brings the single width into line with the current scale, since the stored one may have been
    // computed under another.
    if (!state.in_control_program && state.current.single_width_units != 0) {
      state.current.single_width = state.scaling(state.current.single_width_units);
    }
  }
  // This follows the early returns, so a size that is skipped reports ok even with no table. The
  // null test has to come first, before the entry is read.
  if (state.angles == nullptr || state.angles->vectors[1][1] != 0x2D413CCD) {
    return ScalerCode::not_initialised;
  }
  try {
    run.tt_run(program, state.kind, 0, program.size());
  } catch (const interpreter::Fault& fault) {
    return fault.code;
  }
  return ScalerCode::ok;
}

}  // namespace zor::fonts
