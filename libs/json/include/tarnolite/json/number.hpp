// JSON number text.
//
// Writing: a 64-bit float takes the shortest decimal digits that read back to
// the same value. Magnitudes from 1e-5 up to but not including 1e16 are
// written in plain notation, an integral value with ".0" ("100.0", "-0.0");
// others in exponent notation: the first digit, a point and the other digits
// when there are any, "e", the exponent's sign (always) and its digits
// ("1e+16", "1.5e-7"). A 32-bit float takes its own shortest digits the same
// way with plain notation from 1e-6 up to but not including 1e13. A value that
// is not finite has no number form and is written as null. Integers are
// written as plain integers.
//
// Reading: the parser gives a fraction as the correctly rounded nearest
// 64-bit value; `narrow_to_f32` rounds such a value to the nearest 32-bit one
// (infinite beyond the 32-bit range).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnolite_json {

// Room for any number this header writes.
inline constexpr std::size_t NUMBER_BUFFER_SIZE = 32;

// Write into `buf` (at least NUMBER_BUFFER_SIZE bytes) and return the length.
std::size_t format_f64(double value, char* buf);
std::size_t format_f32(float value, char* buf);

void append_f64(std::string& out, double value);
void append_f32(std::string& out, float value);
void append_i64(std::string& out, std::int64_t value);
void append_u64(std::string& out, std::uint64_t value);

std::string f64_text(double value);
std::string f32_text(float value);

// Shortest digits in plain notation whatever the magnitude, ".0" added to an
// integral value: how error messages quote a float ("floating point `1e-7`"
// reads "floating point `0.0000001`").
std::string format_f64_plain(double value);

// The nearest 32-bit float; values beyond its range become infinite.
float narrow_to_f32(double value);

}  // namespace tarnolite_json
