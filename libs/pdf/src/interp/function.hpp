// PDF functions: sampled (type 0), exponential (2), stitching (3) and
// PostScript calculator (4), and arrays of one-output functions taken
// together. Evaluation clips inputs to the domain and outputs to the range.
//
// Hostile functions are bounded: sampled tables by the stream cap and at
// most MAX_SAMPLED_INPUTS inputs, stitching by MAX_FUNCTION_DEPTH, calculator
// programs by MAX_CALC_STACK operands and MAX_CALC_OPS operations an
// evaluation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pdf_file.hpp"

namespace tarnolite_pdf::interp {

inline constexpr int MAX_FUNCTION_DEPTH = 16;
inline constexpr int MAX_SAMPLED_INPUTS = 8;
inline constexpr std::size_t MAX_CALC_STACK = 100;
inline constexpr std::size_t MAX_CALC_OPS = 100'000;
inline constexpr std::size_t MAX_CALC_PROGRAM = 65'536;

class Function {
public:
    virtual ~Function() = default;
    // Evaluates at `in` into `out` (resized to the output count); false when
    // the evaluation fails.
    virtual bool eval(std::span<const float> in, std::vector<float>& out) const = 0;
    int inputs() const { return m_in; }
    int outputs() const { return m_out; }

protected:
    int m_in = 1;
    int m_out = 1;
    std::vector<float> m_domain;
    std::vector<float> m_range;
    void clip_in(std::span<const float> in, std::vector<float>& x) const;
    void clip_out(std::vector<float>& out) const;
    friend std::shared_ptr<const Function> parse_function(Obj o, int depth);
};

using FunctionPtr = std::shared_ptr<const Function>;

// A function object, or an array of one-input one-output functions (taken
// as one function with an output each); none when it cannot be used.
FunctionPtr parse_function(Obj o, int depth = 0);

// The structural text of a function object (dictionaries by content,
// stream data by digest), at most 65,536 bytes; none past that.
std::optional<std::string> function_key(Obj o);

}  // namespace tarnolite_pdf::interp
