#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace mu {
class ParserByteCode;
}

namespace vexaplot {

// An expression as the expression library compiled it, recast as a short list of operations on
// blocks of rows: each operation is one loop over arrays of up to kBlockRows values, so that an
// expression over long columns runs at the pace of the memory rather than of an interpreter that
// walks its byte code once per row. The values are those of the library's own evaluation, operation
// for operation (the same arithmetic in the same order, its functions called as it calls them).
class CBlockProgram {
 public:
  static constexpr std::size_t kBlockRows = 512;

  // The program of the library's byte code, whose variables are bound at variables[0 .. count)
  // (a double each, variable i at variables + i). Nothing where the byte code holds what a program
  // does not run (string functions, functions with data of their own, assignments ...): such an
  // expression is left to the library.
  static std::optional<CBlockProgram> FromByteCode(const mu::ParserByteCode& code,
                                                   const double* variables, std::size_t count);

  // The variable that is the whole expression (as "x" or "(x)"), or -1.
  std::ptrdiff_t LoneVariable() const;

  // Whether a gap (NaN) in any of the variables [0, count) makes the value a gap by the
  // arithmetic alone: every one of them is read and nothing but + - * / is done.
  bool CarriesGaps(std::size_t count) const;

  enum class Code : std::uint8_t {
    kAdd,
    kSub,
    kMul,
    kDiv,
    kPow,
    kLe,
    kGe,
    kNe,
    kEq,
    kLt,
    kGt,
    kAnd,
    kOr,
    kSquare,
    kCube,
    kFourth,  // of a variable, by multiplication
    kMulAdd,  // a * k1 + k2
    kFun1,
    kFun2,
    kFun3,   // a function of 1 to 3 values
    kFunN,   // a function of any number of values (args)
    kSelect  // a != 0 ? b : c, as the library's "a ? b : c" takes a
  };
  enum class SlotKind : std::uint8_t { kVariable, kConstant, kTemporary };
  // A value of the current block: a variable's rows, a constant, or an operation's result held in
  // a scratch array (arrays are reused once their value is consumed).
  struct Slot {
    SlotKind kind = SlotKind::kConstant;
    std::uint32_t index = 0;  // of the variable, the constant or the scratch array
  };
  struct Op {
    Code code = Code::kAdd;
    std::uint32_t out = 0;              // slot written
    std::uint32_t a = 0, b = 0, c = 0;  // slots read
    double k1 = 0, k2 = 0;
    void (*fun)() = nullptr;          // the library's function, its type by code
    std::vector<std::uint32_t> args;  // of kFunN
  };

 private:
  friend class CBlockRunner;
  std::vector<Op> m_ops;
  std::vector<Slot> m_slots;
  std::vector<double> m_constants;
  std::size_t m_scratch = 0;   // arrays for temporaries
  std::uint32_t m_result = 0;  // slot of the expression's value
};

// Runs a program block by block over whole columns; holds the scratch arrays (one runner per
// thread).
class CBlockRunner {
 public:
  // sources[i] holds the rows of variable i (as many as are asked for).
  CBlockRunner(const CBlockProgram& program, std::vector<const double*> sources);
  CBlockRunner(const CBlockRunner&) = delete;
  CBlockRunner& operator=(const CBlockRunner&) = delete;

  // Writes the value of rows [from, from + count) to out[0 .. count); count <= kBlockRows.
  // out must not be one of the sources.
  void Run(std::size_t from, std::size_t count, double* out);

 private:
  void Apply(const CBlockProgram::Op& op, std::size_t count);

  const CBlockProgram& m_program;
  std::vector<const double*> m_sources;
  std::vector<double> m_scratch;  // constants, then temporaries, kBlockRows each
  std::vector<double*> m_slots;   // where every slot's values lie for the current block
  std::vector<double> m_row;      // the arguments of a kFunN call
};

}  // namespace vexaplot
