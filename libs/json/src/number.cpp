#include "tarnolite/json/number.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarnolite_json {

namespace {

// Shortest round-trip digits of a finite value: d1 d2 ... dn x 10^(exp - n + 1),
// that is d1.d2...dn e exp.
struct Digits {
    char digits[24];
    int count = 0;
    int exp = 0;
    bool negative = false;
};

template <class Float>
Digits shortest_digits(Float value) {
    char sci[40];
    const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    Digits d;
    const char* p = sci;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p != '.') d.digits[d.count++] = *p;
    }
    // p at 'e', then sign and at least two digits
    ++p;
    const bool exp_negative = *p == '-';
    ++p;
    int e = 0;
    for (; p < res.ptr; ++p) e = e * 10 + (*p - '0');
    d.exp = exp_negative ? -e : e;
    return d;
}

std::size_t layout_plain(const Digits& d, char* out) {
    char* o = out;
    if (d.negative) *o++ = '-';
    const int n = d.count;
    const int e = d.exp;
    if (e >= n - 1) {
        std::memcpy(o, d.digits, static_cast<std::size_t>(n));
        o += n;
        for (int i = 0; i < e - (n - 1); ++i) *o++ = '0';
        *o++ = '.';
        *o++ = '0';
    } else if (e >= 0) {
        std::memcpy(o, d.digits, static_cast<std::size_t>(e + 1));
        o += e + 1;
        *o++ = '.';
        std::memcpy(o, d.digits + e + 1, static_cast<std::size_t>(n - e - 1));
        o += n - e - 1;
    } else {
        *o++ = '0';
        *o++ = '.';
        for (int i = 0; i < -e - 1; ++i) *o++ = '0';
        std::memcpy(o, d.digits, static_cast<std::size_t>(n));
        o += n;
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t layout_exponent(const Digits& d, char* out) {
    char* o = out;
    if (d.negative) *o++ = '-';
    *o++ = d.digits[0];
    if (d.count > 1) {
        *o++ = '.';
        std::memcpy(o, d.digits + 1, static_cast<std::size_t>(d.count - 1));
        o += d.count - 1;
    }
    *o++ = 'e';
    *o++ = d.exp < 0 ? '-' : '+';
    const auto res = std::to_chars(o, o + 8, d.exp < 0 ? -d.exp : d.exp);
    return static_cast<std::size_t>(res.ptr - out);
}

template <class Float>
std::size_t format_float(Float value, char* buf, int plain_min_exp, int plain_max_exp) {
    if (!std::isfinite(value)) {
        std::memcpy(buf, "null", 4);
        return 4;
    }
    const Digits d = shortest_digits(value);
    if (value == 0 || (d.exp >= plain_min_exp && d.exp <= plain_max_exp)) return layout_plain(d, buf);
    return layout_exponent(d, buf);
}

}  // namespace

namespace {

constexpr double POW10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr std::uint64_t IPOW10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Values with few decimals (typed coordinates such as 12.25) skip the
// general shortest-digit search. For j = 1, 2, ... take the integer c nearest
// to |v|·10^j; the first c with c / 10^j == |v| (an exact test: both are
// exact doubles and the division rounds correctly, as reading the text
// would) gives the shortest digits. It is the only candidate at its level and
// none exists at a lower one as long as the value's ulp is far below the
// decimal step 10^-j, which the loop requires; otherwise it gives up.
bool format_short_decimal(double value, char* buf, std::size_t& length) {
    const double a = std::fabs(value);
    if (!(a >= 1e-5 && a < 1e9)) return false;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
    const auto biased = static_cast<std::int64_t>(bits >> 52);
    const double ulp = std::bit_cast<double>(static_cast<std::uint64_t>(biased - 52) << 52);
    for (int j = 1; j <= 9; ++j) {
        const double scaled_ulp = ulp * POW10[j];
        if (scaled_ulp >= 0.05) return false;
        const double m = a * POW10[j];
        if (m >= 0x1p52) return false;
        // Round to the nearest integer (m is not negative and below 2^52).
        const double c = (m + 0x1p52) - 0x1p52;
        if (std::fabs(m - c) > 2 * scaled_ulp) continue;
        if (c / POW10[j] != a) continue;
        const auto digits = static_cast<std::uint64_t>(c);
        char* o = buf;
        if (std::signbit(value)) *o++ = '-';
        o = std::to_chars(o, o + 24, digits / IPOW10[j]).ptr;
        *o++ = '.';
        std::uint64_t frac = digits % IPOW10[j];
        for (int i = j - 1; i >= 0; --i) {
            o[i] = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        length = static_cast<std::size_t>(o + j - buf);
        return true;
    }
    return false;
}

}  // namespace

std::size_t format_f64(double value, char* buf) {
    // Fast path for the many integral coordinates: exact below 2^53.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0 && value != 0) {
        const auto res = std::to_chars(buf, buf + NUMBER_BUFFER_SIZE, static_cast<std::int64_t>(value));
        char* o = res.ptr;
        if (o - buf - (value < 0 ? 1 : 0) <= 16) {
            o[0] = '.';
            o[1] = '0';
            return static_cast<std::size_t>(o + 2 - buf);
        }
    }
    std::size_t length = 0;
    if (format_short_decimal(value, buf, length)) return length;
    return format_float(value, buf, -5, 15);
}

std::size_t format_f32(float value, char* buf) { return format_float(value, buf, -6, 12); }

void append_f64(std::string& out, double value) {
    char buf[NUMBER_BUFFER_SIZE];
    out.append(buf, format_f64(value, buf));
}

void append_f32(std::string& out, float value) {
    char buf[NUMBER_BUFFER_SIZE];
    out.append(buf, format_f32(value, buf));
}

void append_i64(std::string& out, std::int64_t value) {
    char buf[NUMBER_BUFFER_SIZE];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

void append_u64(std::string& out, std::uint64_t value) {
    char buf[NUMBER_BUFFER_SIZE];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

std::string f64_text(double value) {
    char buf[NUMBER_BUFFER_SIZE];
    return std::string(buf, format_f64(value, buf));
}

std::string f32_text(float value) {
    char buf[NUMBER_BUFFER_SIZE];
    return std::string(buf, format_f32(value, buf));
}

std::string format_f64_plain(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const Digits d = shortest_digits(value);
    // 330 covers the longest plain form (the smallest subnormal).
    std::string out(400, '\0');
    out.resize(layout_plain(d, out.data()));
    return out;
}

float narrow_to_f32(double value) {
    // Halfway between FLT_MAX and 2^128 and beyond round to infinity; the
    // explicit test keeps the conversion defined for every input.
    constexpr double overflow = 0x1.ffffffp+127;
    if (value >= overflow) return std::numeric_limits<float>::infinity();
    if (value <= -overflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

}  // namespace tarnolite_json
