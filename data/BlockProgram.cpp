/*
 * Turns a muParser byte code into a program that evaluates the expression over blocks of rows at
 * once, and runs it. CTranslator replays the byte code's stack symbolically: each pushed value
 * becomes a slot (variable column, constant or temporary array), and each operator or function
 * becomes an Op that reads slots and writes a fresh temporary, reusing freed temporaries.
 * FromByteCode moves the result into a CBlockProgram. A CBlockRunner fills one kBlockRows array
 * per constant once and reserves one per temporary; each Run points variable slots at the source
 * rows and applies the ops in order, so its count may not exceed kBlockRows.
 */
#include "BlockProgram.h"

#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace vexaplot {

namespace {

using Code = CBlockProgram::Code;
using Op = CBlockProgram::Op;
using Slot = CBlockProgram::Slot;
using SlotKind = CBlockProgram::SlotKind;

// The library's binary operators and the operations that do the same.
constexpr std::pair<mu::ECmdCode, Code> kBinary[] = {
    {mu::cmADD, Code::kAdd}, {mu::cmSUB, Code::kSub}, {mu::cmMUL, Code::kMul},
    {mu::cmDIV, Code::kDiv}, {mu::cmPOW, Code::kPow}, {mu::cmLE, Code::kLe},
    {mu::cmGE, Code::kGe},   {mu::cmNEQ, Code::kNe},  {mu::cmEQ, Code::kEq},
    {mu::cmLT, Code::kLt},   {mu::cmGT, Code::kGt},   {mu::cmLAND, Code::kAnd},
    {mu::cmLOR, Code::kOr}};

// Only the code is set; every other field keeps its default.
Op WithCode(Code code) {
  Op op;
  op.code = code;
  return op;
}

// Builds a program from the byte code, a stack machine, by following its stack symbolically: every
// value on it becomes a slot, every operation on it an operation on slots.
class CTranslator {
 public:
  // variables is the array the parser's variables live in; a variable token is accepted only when
  // its pointer lies inside it, and its offset becomes the source column index.
  CTranslator(const double* variables, std::size_t count)
      : m_variables(variables), m_count(count) {}

  // Whether the byte code translates; then the program's parts are the members below.
  bool Translate(const mu::ParserByteCode& code) {
    // An empty byte code gives no program.
    if (code.GetSize() == 0) return false;
    const mu::SToken* token = code.GetBase();
    for (std::size_t i = 0; i < code.GetSize() && token[i].Cmd != mu::cmEND; ++i) {
      if (!Step(token[i])) return false;
    }
    // A complete expression leaves exactly one value and no open if; anything else is refused.
    return m_stack.size() == 1 && m_frames.empty();
  }

  // Public so FromByteCode can move them out. m_stack holds slot indices, and m_scratch counts
  // distinct temporary arrays, which stays below the number of operations because freed arrays are
  // reused.
  std::vector<std::uint32_t> m_stack;
  std::vector<Op> m_ops;
  std::vector<Slot> m_slots;
  std::vector<double> m_constants;
  std::size_t m_scratch = 0;

 private:
  // Slots held aside between cmIF and cmENDIF; nested ifs stack further frames.
  struct Frame {
    std::uint32_t condition = 0;
    std::uint32_t then = 0;
  };

  bool Step(const mu::SToken& token) {
    for (const auto& [command, code] : kBinary) {
      if (token.Cmd == command) return Binary(code);
    }
    switch (token.Cmd) {
      case mu::cmVAL:
        // Each literal gets its own constant entry, even when the same value occurs twice.
        m_stack.push_back(Constant(token.Val.data2));
        return true;
      case mu::cmVAR:
        return PushVariable(token.Val.ptr);
      case mu::cmVARPOW2:
        return Power(token.Val.ptr, Code::kSquare);
      case mu::cmVARPOW3:
        return Power(token.Val.ptr, Code::kCube);
      case mu::cmVARPOW4:
        return Power(token.Val.ptr, Code::kFourth);
      // The token stands for variable * data + data2, so it becomes one kMulAdd on the variable.
      case mu::cmVARMUL: {
        if (!PushVariable(token.Val.ptr)) return false;
        Op op = WithCode(Code::kMulAdd);
        op.k1 = token.Val.data;
        op.k2 = token.Val.data2;
        return Emit(op, 1);
      }
      case mu::cmFUNC:
        return Function(token);
      // The condition leaves the stack here, so the then branch starts from the stack as it was
      // before the if.
      case mu::cmIF:
        if (m_stack.empty()) return false;
        m_frames.push_back({m_stack.back(), 0});
        m_stack.pop_back();
        return true;
      case mu::cmELSE:
        if (m_stack.empty() || m_frames.empty()) return false;
        m_frames.back().then = m_stack.back();
        m_stack.pop_back();
        return true;
      case mu::cmENDIF: {
        if (m_stack.empty() || m_frames.empty()) return false;
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        // The else value is on the stack; put the condition and the then value under it.
        const std::uint32_t otherwise = m_stack.back();
        // E.g. stack [x, else] becomes [x, cond, then, else]; kSelect then gets a = condition, b =
        // then, c = else.
        m_stack.back() = frame.condition;
        m_stack.push_back(frame.then);
        m_stack.push_back(otherwise);
        return Emit(WithCode(Code::kSelect), 3);
      }
      default:
        return false;
    }
  }

  bool PushVariable(const double* pointer) {
    // A pointer outside the bound array refuses translation rather than reading unknown memory.
    if (pointer < m_variables || pointer >= m_variables + m_count) return false;
    // Each use of a variable adds a new slot, so a repeated name gives several slots with the same
    // index.
    m_slots.push_back({SlotKind::kVariable, static_cast<std::uint32_t>(pointer - m_variables)});
    m_stack.push_back(static_cast<std::uint32_t>(m_slots.size() - 1));
    return true;
  }

  std::uint32_t Constant(double value) {
    m_constants.push_back(value);
    m_slots.push_back({SlotKind::kConstant, static_cast<std::uint32_t>(m_constants.size() - 1)});
    return static_cast<std::uint32_t>(m_slots.size() - 1);
  }

  bool Binary(Code code) { return Emit(WithCode(code), 2); }

  bool Power(const double* pointer, Code code) {
    return PushVariable(pointer) && Emit(WithCode(code), 1);
  }

  bool Function(const mu::SToken& token) {
    // Only plain callbacks without user data can be called later through a raw pointer; any other
    // callback refuses translation.
    if (token.Fun.cb._pUserData != nullptr || token.Fun.cb._pRawFun == nullptr) return false;
    const int argc = token.Fun.argc;
    Op op;
    op.fun = token.Fun.cb._pRawFun;
    if (argc >= 1 && argc <= 3) {
      constexpr Code kFixed[] = {Code::kFun1, Code::kFun2, Code::kFun3};
      op.code = kFixed[argc - 1];
      return Emit(op, static_cast<std::size_t>(argc));
    }
    if (argc >= 0) return false;  // none takes no value; more than 3 fixed ones are not ours
    // A negative argc means a variable number of arguments: -argc values on the stack, e.g. -4
    // takes the top four. They go into args because a, b and c hold only three.
    const auto count = static_cast<std::size_t>(-argc);
    if (m_stack.size() < count) return false;
    op.code = Code::kFunN;
    op.args.assign(m_stack.end() - static_cast<std::ptrdiff_t>(count), m_stack.end());
    return Emit(op, count);
  }

  // Takes the last count values of the stack as the operands of op (in order a, b, c) and leaves
  // its result there. The result gets an array before the operands' arrays are let go, so that
  // no operation writes where it reads.
  bool Emit(Op op, std::size_t count) {
    // Stack underflow refuses translation.
    if (m_stack.size() < count) return false;
    const auto first = m_stack.end() - static_cast<std::ptrdiff_t>(count);
    std::uint32_t* const operands[] = {&op.a, &op.b, &op.c};
    for (std::size_t i = 0; i < count && i < 3; ++i)
      *operands[i] = first[static_cast<std::ptrdiff_t>(i)];
    op.out = Temporary();
    // E.g. a * b + t: a * b writes array 0; the addition takes array 1 before array 0 is freed, so
    // a later operation can reuse 0 and m_scratch ends at 2.
    for (auto it = first; it != m_stack.end(); ++it) Release(*it);
    m_stack.erase(first, m_stack.end());
    m_stack.push_back(op.out);
    m_ops.push_back(std::move(op));
    return true;
  }

  // Reuses the most recently freed array first.
  std::uint32_t Temporary() {
    std::uint32_t array = 0;
    if (m_free.empty()) {
      array = static_cast<std::uint32_t>(m_scratch++);
    } else {
      array = m_free.back();
      m_free.pop_back();
    }
    m_slots.push_back({SlotKind::kTemporary, array});
    return static_cast<std::uint32_t>(m_slots.size() - 1);
  }

  void Release(std::uint32_t slot) {
    // Only temporaries return to the free list; variable and constant slots own no scratch array.
    if (m_slots[slot].kind == SlotKind::kTemporary) m_free.push_back(m_slots[slot].index);
  }

  const double* m_variables;
  std::size_t m_count;
  std::vector<Frame> m_frames;
  std::vector<std::uint32_t> m_free;
};

}  // namespace

std::optional<CBlockProgram> CBlockProgram::FromByteCode(const mu::ParserByteCode& code,
                                                         const double* variables,
                                                         std::size_t count) {
  CTranslator translator(variables, count);
  if (!translator.Translate(code)) return std::nullopt;
  CBlockProgram program;
  program.m_ops = std::move(translator.m_ops);
  program.m_slots = std::move(translator.m_slots);
  program.m_constants = std::move(translator.m_constants);
  program.m_scratch = translator.m_scratch;
  // The one slot left on the stack is the result.
  program.m_result = translator.m_stack.back();
  return program;
}

// When the expression is just one variable, with no operation, this returns that variable's index;
// otherwise it returns -1.
std::ptrdiff_t CBlockProgram::LoneVariable() const {
  const Slot& slot = m_slots[m_result];
  return m_ops.empty() && slot.kind == SlotKind::kVariable ? static_cast<std::ptrdiff_t>(slot.index)
                                                           : -1;
}

// Only these operations turn a NaN operand into a NaN result, and every one of the count variables
// must be read. A NaN in any column therefore reaches the result; with count 0 only the operation
// check counts.
bool CBlockProgram::CarriesGaps(std::size_t count) const {
  constexpr Code kArithmetic[] = {Code::kAdd,    Code::kSub,  Code::kMul,    Code::kDiv,
                                  Code::kSquare, Code::kCube, Code::kFourth, Code::kMulAdd};
  for (const Op& op : m_ops) {
    if (std::find(std::begin(kArithmetic), std::end(kArithmetic), op.code) == std::end(kArithmetic))
      return false;
  }
  std::vector<bool> read(count, false);
  for (const Slot& slot : m_slots) {
    if (slot.kind == SlotKind::kVariable && slot.index < count) read[slot.index] = true;
  }
  return std::find(read.begin(), read.end(), false) == read.end();
}

// Scratch layout: constants first, each repeated kBlockRows times, then the temporaries. E.g. 2
// constants and 3 temporaries take 5 kBlockRows doubles, with temporary 1 starting at 3
// kBlockRows. Variable slots stay null until Run.
CBlockRunner::CBlockRunner(const CBlockProgram& program, std::vector<const double*> sources)
    : m_program(program),
      m_sources(std::move(sources)),
      m_scratch((program.m_constants.size() + program.m_scratch) * CBlockProgram::kBlockRows),
      m_slots(program.m_slots.size(), nullptr) {
  constexpr std::size_t kRows = CBlockProgram::kBlockRows;
  for (std::size_t c = 0; c < program.m_constants.size(); ++c)
    std::fill_n(m_scratch.data() + c * kRows, kRows, program.m_constants[c]);
  double* const temporaries = m_scratch.data() + program.m_constants.size() * kRows;
  for (std::size_t s = 0; s < program.m_slots.size(); ++s) {
    const CBlockProgram::Slot& slot = program.m_slots[s];
    if (slot.kind == SlotKind::kConstant) m_slots[s] = m_scratch.data() + slot.index * kRows;
    if (slot.kind == SlotKind::kTemporary) m_slots[s] = temporaries + slot.index * kRows;
  }
}

// count must be at most kBlockRows, and each source must hold rows from .. from + count - 1.
void CBlockRunner::Run(std::size_t from, std::size_t count, double* out) {
  const std::vector<Slot>& slots = m_program.m_slots;
  for (std::size_t s = 0; s < slots.size(); ++s) {
    // Variables are only read: the operations write temporaries.
    if (slots[s].kind == SlotKind::kVariable)
      m_slots[s] = const_cast<double*>(m_sources[slots[s].index] + from);
  }
  const std::uint32_t result = m_program.m_result;
  // A computed result is redirected to out, so the last op writes straight into the caller's
  // buffer. It is restored afterwards so the next Run sees the constructor's layout; a result that
  // is a variable or constant is copied instead.
  double* const kept = m_slots[result];
  const bool computed = slots[result].kind == SlotKind::kTemporary;
  if (computed) m_slots[result] = out;
  // Order matters: each op reads slots written by earlier ops.
  for (const CBlockProgram::Op& op : m_program.m_ops) Apply(op, count);
  if (computed) {
    m_slots[result] = kept;
  } else {
    std::copy_n(m_slots[result], count, out);
  }
}

namespace {

// Rows at a time in the loops below: a count known to the compiler, which makes vector code of
// them without a cost model that weighs an unknown count.
constexpr std::size_t kLane = 8;

// __restrict promises that o overlaps no input, which Emit's order of allocation keeps for
// temporaries. E.g. n = 20 runs two lanes of 8, then 4 in the tail loop.
template <class F>
void Map1(std::size_t n, double* __restrict o, const double* __restrict a, F f) {
  std::size_t i = 0;
  for (; i + kLane <= n; i += kLane) {
    for (std::size_t k = i; k < i + kLane; ++k) o[k] = f(a[k]);
  }
  for (; i < n; ++i) o[i] = f(a[i]);
}

template <class F>
void Map2(std::size_t n, double* __restrict o, const double* __restrict a,
          const double* __restrict b, F f) {
  std::size_t i = 0;
  for (; i + kLane <= n; i += kLane) {
    for (std::size_t k = i; k < i + kLane; ++k) o[k] = f(a[k], b[k]);
  }
  for (; i < n; ++i) o[i] = f(a[i], b[i]);
}

// Comparisons and logic store 1.0 for true and 0.0 for false.
double Truth(bool b) { return b ? 1.0 : 0.0; }

}  // namespace

void CBlockRunner::Apply(const CBlockProgram::Op& op, std::size_t n) {
  double* const o = m_slots[op.out];
  const double* const a = m_slots[op.a];
  const double* const b = m_slots[op.b];
  const double* const c = m_slots[op.c];
  switch (op.code) {
    case Code::kAdd:
      return Map2(n, o, a, b, [](double x, double y) { return x + y; });
    case Code::kSub:
      return Map2(n, o, a, b, [](double x, double y) { return x - y; });
    case Code::kMul:
      return Map2(n, o, a, b, [](double x, double y) { return x * y; });
    case Code::kDiv:
      return Map2(n, o, a, b, [](double x, double y) { return x / y; });
    case Code::kPow:
      return Map2(n, o, a, b, [](double x, double y) { return std::pow(x, y); });
    case Code::kLe:
      return Map2(n, o, a, b, [](double x, double y) { return Truth(x <= y); });
    case Code::kGe:
      return Map2(n, o, a, b, [](double x, double y) { return Truth(x >= y); });
    case Code::kNe:
      return Map2(n, o, a, b, [](double x, double y) { return Truth(x != y); });
    case Code::kEq:
      return Map2(n, o, a, b, [](double x, double y) { return Truth(x == y); });
    case Code::kLt:
      return Map2(n, o, a, b, [](double x, double y) { return Truth(x < y); });
    case Code::kGt:
      return Map2(n, o, a, b, [](double x, double y) { return Truth(x > y); });
    // A value is true when it is not 0 (a gap too), as in the library.
    case Code::kAnd:
      return Map2(n, o, a, b, [](double x, double y) { return Truth(x != 0 && y != 0); });
    case Code::kOr:
      return Map2(n, o, a, b, [](double x, double y) { return Truth(x != 0 || y != 0); });
    case Code::kSquare:
      return Map1(n, o, a, [](double x) { return x * x; });
    case Code::kCube:
      return Map1(n, o, a, [](double x) { return x * x * x; });
    case Code::kFourth:
      return Map1(n, o, a, [](double x) { return x * x * x * x; });
    case Code::kMulAdd: {
      const double k1 = op.k1, k2 = op.k2;
      return Map1(n, o, a, [k1, k2](double x) { return x * k1 + k2; });
    }
    case Code::kFun1:
      // The function pointer is cast back to the signature chosen by its argument count at
      // translation.
      return Map1(n, o, a, reinterpret_cast<mu::fun_type1>(op.fun));
    case Code::kFun2:
      return Map2(n, o, a, b, reinterpret_cast<mu::fun_type2>(op.fun));
    case Code::kFun3: {
      const auto f = reinterpret_cast<mu::fun_type3>(op.fun);
      for (std::size_t i = 0; i < n; ++i) o[i] = f(a[i], b[i], c[i]);
      return;
    }
    case Code::kFunN: {
      const auto f = reinterpret_cast<mu::multfun_type>(op.fun);
      // m_row is reused across rows and calls; for row i it gathers argument k's value at row i
      // before each call.
      m_row.resize(op.args.size());
      for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < op.args.size(); ++k) m_row[k] = m_slots[op.args[k]][i];
        o[i] = f(m_row.data(), static_cast<int>(op.args.size()));
      }
      return;
    }
    case Code::kSelect:
      // a is the condition: 0 picks the else value c, and any other value, NaN included, picks the
      // then value b.
      for (std::size_t i = 0; i < n; ++i) o[i] = a[i] == 0.0 ? c[i] : b[i];
      return;
  }
}

}  // namespace vexaplot
