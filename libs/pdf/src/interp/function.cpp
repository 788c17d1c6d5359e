#include "interp/function.hpp"

#include <cmath>
#include <limits>

#include "filters.hpp"
#include "hashes.hpp"
#include "tarnolite/pdf/encrypt.hpp"

namespace tarnolite_pdf::interp {

namespace {

constexpr std::size_t KEY_CAP = 65'536;

std::vector<float> floats(Obj o) {
    std::vector<float> out;
    if (const auto v = pdfobj::numbers(o)) {
        for (double d : *v) out.push_back(static_cast<float>(d));
    }
    return out;
}

float interpolate(float x, float x0, float x1, float y0, float y1) {
    if (x1 == x0) return y0;
    return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

class Sampled final : public Function {
public:
    std::vector<int> size;
    std::vector<float> encode;
    std::vector<float> decode;
    std::vector<float> samples;  // normalised 0..1

    bool eval(std::span<const float> in, std::vector<float>& out) const override {
        std::vector<float> x;
        clip_in(in, x);
        const int m = m_in;
        // The sample coordinate of each input, and the cell it falls in.
        std::vector<int> base(static_cast<std::size_t>(m));
        std::vector<float> frac(static_cast<std::size_t>(m));
        for (int i = 0; i < m; ++i) {
            const auto iu = static_cast<std::size_t>(i);
            float e = interpolate(x[iu], m_domain[2 * iu], m_domain[2 * iu + 1], encode[2 * iu], encode[2 * iu + 1]);
            e = std::clamp(e, 0.0f, static_cast<float>(size[iu] - 1));
            const int b = std::min(static_cast<int>(std::floor(e)), std::max(size[iu] - 2, 0));
            base[iu] = b;
            frac[iu] = size[iu] > 1 ? e - static_cast<float>(b) : 0.0f;
        }
        out.assign(static_cast<std::size_t>(m_out), 0.0f);
        const int corners = 1 << m;
        for (int corner = 0; corner < corners; ++corner) {
            float weight = 1.0f;
            std::size_t index = 0, stride = 1;
            for (int i = 0; i < m; ++i) {
                const auto iu = static_cast<std::size_t>(i);
                const bool up = (corner >> i) & 1;
                if (up && size[iu] == 1) {
                    weight = 0.0f;
                    break;
                }
                weight *= up ? frac[iu] : 1.0f - frac[iu];
                index += static_cast<std::size_t>(base[iu] + (up ? 1 : 0)) * stride;
                stride *= static_cast<std::size_t>(size[iu]);
            }
            if (weight == 0.0f) continue;
            for (int j = 0; j < m_out; ++j) {
                out[static_cast<std::size_t>(j)] += weight * samples[index * static_cast<std::size_t>(m_out) + static_cast<std::size_t>(j)];
            }
        }
        for (int j = 0; j < m_out; ++j) {
            const auto ju = static_cast<std::size_t>(j);
            out[ju] = decode[2 * ju] + out[ju] * (decode[2 * ju + 1] - decode[2 * ju]);
        }
        clip_out(out);
        return true;
    }
};

class Exponential final : public Function {
public:
    std::vector<float> c0;
    std::vector<float> c1;
    float n = 1.0f;

    bool eval(std::span<const float> in, std::vector<float>& out) const override {
        std::vector<float> x;
        clip_in(in, x);
        const float t = x[0];
        if (t < 0.0f && n != std::floor(n)) return false;
        if (t == 0.0f && n < 0.0f) return false;
        const float p = std::pow(t, n);
        out.resize(static_cast<std::size_t>(m_out));
        for (std::size_t j = 0; j < out.size(); ++j) out[j] = c0[j] + p * (c1[j] - c0[j]);
        clip_out(out);
        return true;
    }
};

class Stitching final : public Function {
public:
    std::vector<FunctionPtr> parts;
    std::vector<float> bounds;
    std::vector<float> encode;

    bool eval(std::span<const float> in, std::vector<float>& out) const override {
        std::vector<float> x;
        clip_in(in, x);
        const float t = x[0];
        std::size_t k = 0;
        while (k < bounds.size() && t >= bounds[k]) ++k;
        const float lo = k == 0 ? m_domain[0] : bounds[k - 1];
        const float hi = k == bounds.size() ? m_domain[1] : bounds[k];
        const float e = interpolate(t, lo, hi, encode[2 * k], encode[2 * k + 1]);
        const float arg[1] = {e};
        if (!parts[k]->eval(arg, out)) return false;
        out.resize(static_cast<std::size_t>(m_out), 0.0f);
        clip_out(out);
        return true;
    }
};

// An array of one-output functions.
class Joined final : public Function {
public:
    std::vector<FunctionPtr> parts;

    bool eval(std::span<const float> in, std::vector<float>& out) const override {
        out.clear();
        std::vector<float> one;
        for (const auto& f : parts) {
            if (!f->eval(in, one) || one.empty()) return false;
            out.push_back(one[0]);
        }
        return true;
    }

    void set(int in, int outs) {
        m_in = in;
        m_out = outs;
    }
};

// The PostScript calculator: a compiled program of operators and literal
// numbers with jumps for if and ifelse.
class Calculator final : public Function {
public:
    enum Op : std::uint8_t {
        Push, Abs, Add, Atan, Ceiling, Cos, Cvi, Cvr, Div, Exp, Floor, Idiv, Ln, Log, Mod, Mul, Neg, Round, Sin,
        Sqrt, Sub, Truncate, And, Or, Not, Xor, Bitshift, Eq, Ge, Gt, Le, Lt, Ne, True, False, Copy, Dup, Exch,
        Index, Pop, Roll, JumpIfFalse, Jump,
    };
    struct Instr {
        Op op;
        double value = 0;  // Push: the number; jumps: the target
    };
    std::vector<Instr> program;

    bool eval(std::span<const float> in, std::vector<float>& out) const override;
};

bool Calculator::eval(std::span<const float> in, std::vector<float>& out) const {
    std::vector<float> x;
    clip_in(in, x);
    std::vector<double> st(x.begin(), x.end());
    st.reserve(MAX_CALC_STACK + 2);
    std::size_t ops = 0;
    auto need = [&](std::size_t n) { return st.size() >= n; };
    auto pop = [&] {
        const double v = st.back();
        st.pop_back();
        return v;
    };
    for (std::size_t pc = 0; pc < program.size();) {
        if (++ops > MAX_CALC_OPS) return false;
        if (st.size() > MAX_CALC_STACK) return false;
        const Instr& ins = program[pc++];
        switch (ins.op) {
            case Push: st.push_back(ins.value); break;
            case True: st.push_back(1.0); break;
            case False: st.push_back(0.0); break;
            case Jump: pc = static_cast<std::size_t>(ins.value); break;
            case JumpIfFalse:
                if (!need(1)) return false;
                if (pop() == 0.0) pc = static_cast<std::size_t>(ins.value);
                break;
            case Abs: case Ceiling: case Cos: case Cvi: case Cvr: case Floor: case Ln: case Log:
            case Neg: case Round: case Sin: case Sqrt: case Truncate: case Not: {
                if (!need(1)) return false;
                double& v = st.back();
                switch (ins.op) {
                    case Abs: v = std::fabs(v); break;
                    case Ceiling: v = std::ceil(v); break;
                    case Cos: v = std::cos(v * M_PI / 180.0); break;
                    case Cvi: v = std::trunc(v); break;
                    case Cvr: break;
                    case Floor: v = std::floor(v); break;
                    case Ln: v = std::log(v); break;
                    case Log: v = std::log10(v); break;
                    case Neg: v = -v; break;
                    case Round: v = std::floor(v + 0.5); break;
                    case Sin: v = std::sin(v * M_PI / 180.0); break;
                    case Sqrt: v = std::sqrt(v); break;
                    case Truncate: v = std::trunc(v); break;
                    case Not: v = v == 0.0 ? 1.0 : (v == 1.0 ? 0.0 : static_cast<double>(~static_cast<std::int64_t>(v))); break;
                    default: break;
                }
                break;
            }
            case Add: case Atan: case Div: case Exp: case Idiv: case Mod: case Mul: case Sub: case And: case Or:
            case Xor: case Bitshift: case Eq: case Ge: case Gt: case Le: case Lt: case Ne: {
                if (!need(2)) return false;
                const double b = pop();
                double& a = st.back();
                const auto ia = static_cast<std::int64_t>(a), ib = static_cast<std::int64_t>(b);
                switch (ins.op) {
                    case Add: a = a + b; break;
                    case Atan: {
                        double d = std::atan2(a, b) * 180.0 / M_PI;
                        if (d < 0) d += 360.0;
                        a = d;
                        break;
                    }
                    case Div: a = b == 0.0 ? 0.0 : a / b; break;
                    case Exp: a = std::pow(a, b); break;
                    case Idiv: a = ib == 0 ? 0.0 : static_cast<double>(ia / ib); break;
                    case Mod: a = ib == 0 ? 0.0 : static_cast<double>(ia % ib); break;
                    case Mul: a = a * b; break;
                    case Sub: a = a - b; break;
                    case And: a = static_cast<double>(ia & ib); break;
                    case Or: a = static_cast<double>(ia | ib); break;
                    case Xor: a = static_cast<double>(ia ^ ib); break;
                    case Bitshift:
                        a = ib >= 0 ? static_cast<double>(ib < 63 ? ia << ib : 0)
                                    : static_cast<double>(-ib < 63 ? ia >> -ib : 0);
                        break;
                    case Eq: a = a == b; break;
                    case Ge: a = a >= b; break;
                    case Gt: a = a > b; break;
                    case Le: a = a <= b; break;
                    case Lt: a = a < b; break;
                    case Ne: a = a != b; break;
                    default: break;
                }
                break;
            }
            case Copy: {
                if (!need(1)) return false;
                const double n = pop();
                if (n < 0 || n > static_cast<double>(st.size()) || st.size() + static_cast<std::size_t>(n) > MAX_CALC_STACK) return false;
                const std::size_t count = static_cast<std::size_t>(n);
                const std::size_t from = st.size() - count;
                for (std::size_t i = 0; i < count; ++i) st.push_back(st[from + i]);
                break;
            }
            case Dup:
                if (!need(1)) return false;
                st.push_back(st.back());
                break;
            case Exch:
                if (!need(2)) return false;
                std::swap(st[st.size() - 1], st[st.size() - 2]);
                break;
            case Index: {
                if (!need(1)) return false;
                const double n = pop();
                if (n < 0 || n >= static_cast<double>(st.size())) return false;
                st.push_back(st[st.size() - 1 - static_cast<std::size_t>(n)]);
                break;
            }
            case Pop:
                if (!need(1)) return false;
                st.pop_back();
                break;
            case Roll: {
                if (!need(2)) return false;
                const double jd = pop();
                const double nd = pop();
                if (nd < 0 || nd > static_cast<double>(st.size())) return false;
                const auto n = static_cast<std::int64_t>(nd);
                if (n == 0) break;
                std::int64_t j = static_cast<std::int64_t>(jd) % n;
                if (j < 0) j += n;
                std::rotate(st.end() - n, st.end() - j, st.end());
                break;
            }
            default: return false;
        }
    }
    if (st.size() < static_cast<std::size_t>(m_out)) return false;
    out.resize(static_cast<std::size_t>(m_out));
    for (int j = 0; j < m_out; ++j) {
        const double v = st[st.size() - static_cast<std::size_t>(m_out) + static_cast<std::size_t>(j)];
        out[static_cast<std::size_t>(j)] = static_cast<float>(v);
    }
    clip_out(out);
    return true;
}

// Compiles a calculator program; none when malformed.
std::optional<std::vector<Calculator::Instr>> compile(std::span<const std::uint8_t> text) {
    using Instr = Calculator::Instr;
    static const std::pair<const char*, Calculator::Op> OPS[] = {
        {"abs", Calculator::Abs},   {"add", Calculator::Add},       {"atan", Calculator::Atan},
        {"ceiling", Calculator::Ceiling}, {"cos", Calculator::Cos}, {"cvi", Calculator::Cvi},
        {"cvr", Calculator::Cvr},   {"div", Calculator::Div},       {"exp", Calculator::Exp},
        {"floor", Calculator::Floor}, {"idiv", Calculator::Idiv},   {"ln", Calculator::Ln},
        {"log", Calculator::Log},   {"mod", Calculator::Mod},       {"mul", Calculator::Mul},
        {"neg", Calculator::Neg},   {"round", Calculator::Round},   {"sin", Calculator::Sin},
        {"sqrt", Calculator::Sqrt}, {"sub", Calculator::Sub},       {"truncate", Calculator::Truncate},
        {"and", Calculator::And},   {"or", Calculator::Or},         {"not", Calculator::Not},
        {"xor", Calculator::Xor},   {"bitshift", Calculator::Bitshift}, {"eq", Calculator::Eq},
        {"ge", Calculator::Ge},     {"gt", Calculator::Gt},         {"le", Calculator::Le},
        {"lt", Calculator::Lt},     {"ne", Calculator::Ne},         {"true", Calculator::True},
        {"false", Calculator::False}, {"copy", Calculator::Copy},   {"dup", Calculator::Dup},
        {"exch", Calculator::Exch}, {"index", Calculator::Index},   {"pop", Calculator::Pop},
        {"roll", Calculator::Roll},
    };
    encrypt::Lexer lex(text);
    auto first = lex.next();
    if (!first || first->kind != encrypt::TokenKind::BraceOpen) return std::nullopt;
    std::vector<Instr> program;
    // Procedures being read: where each started in `program`, and whether
    // the previous finished one is waiting for if/ifelse.
    std::vector<std::vector<Instr>> blocks(1);
    std::vector<std::vector<std::vector<Instr>>> finished(1);
    for (;;) {
        auto t = lex.next();
        if (!t) return std::nullopt;
        if (program.size() + blocks.back().size() > MAX_CALC_PROGRAM || blocks.size() > 64) return std::nullopt;
        auto& cur = blocks.back();
        switch (t->kind) {
            case encrypt::TokenKind::Integer:
            case encrypt::TokenKind::Real: {
                double v = 0;
                try {
                    v = std::stod(t->text);
                } catch (...) {
                    return std::nullopt;
                }
                cur.push_back({Calculator::Push, v});
                break;
            }
            case encrypt::TokenKind::BraceOpen:
                blocks.emplace_back();
                finished.emplace_back();
                break;
            case encrypt::TokenKind::BraceClose: {
                if (blocks.size() == 1) {
                    if (!finished.back().empty()) return std::nullopt;
                    return std::move(blocks.back());
                }
                std::vector<Instr> done = std::move(blocks.back());
                blocks.pop_back();
                if (!finished.back().empty()) return std::nullopt;
                finished.pop_back();
                finished.back().push_back(std::move(done));
                break;
            }
            case encrypt::TokenKind::Keyword: {
                auto& procs = finished.back();
                // Jump targets are relative to the block; they are rebased
                // when the block is appended to its parent.
                auto append = [&](std::vector<Instr>& into, const std::vector<Instr>& body) {
                    const std::size_t offset = into.size();
                    for (Instr ins : body) {
                        if (ins.op == Calculator::Jump || ins.op == Calculator::JumpIfFalse) ins.value += static_cast<double>(offset);
                        into.push_back(ins);
                    }
                };
                if (t->text == "if") {
                    if (procs.size() != 1) return std::nullopt;
                    const std::size_t jump = cur.size();
                    cur.push_back({Calculator::JumpIfFalse, 0});
                    append(cur, procs[0]);
                    cur[jump].value = static_cast<double>(cur.size());
                    procs.clear();
                } else if (t->text == "ifelse") {
                    if (procs.size() != 2) return std::nullopt;
                    const std::size_t jump = cur.size();
                    cur.push_back({Calculator::JumpIfFalse, 0});
                    append(cur, procs[0]);
                    const std::size_t skip = cur.size();
                    cur.push_back({Calculator::Jump, 0});
                    cur[jump].value = static_cast<double>(cur.size());
                    append(cur, procs[1]);
                    cur[skip].value = static_cast<double>(cur.size());
                    procs.clear();
                } else {
                    if (!procs.empty()) return std::nullopt;
                    bool known = false;
                    for (const auto& [name, op] : OPS) {
                        if (t->text == name) {
                            cur.push_back({op, 0});
                            known = true;
                            break;
                        }
                    }
                    if (!known) return std::nullopt;
                }
                break;
            }
            default: return std::nullopt;
        }
    }
}

bool serialize(Obj o, int depth, std::string& out) {
    if (out.size() > KEY_CAP || depth > 32) return false;
    if (o.isStream()) {
        if (!serialize(o.getDict(), depth + 1, out)) return false;
        const auto raw = filters::raw_bytes(o);
        const U128 h = raw ? digest_with_length(*raw) : U128{};
        out += fmt::format("stream:{:016x}{:016x}", h.hi, h.lo);
    } else if (o.isDictionary()) {
        out += "<<";
        for (const auto& k : o.getKeys()) {
            if (k == "/Length") continue;
            out += k;
            out += ' ';
            if (!serialize(o.getKey(k), depth + 1, out)) return false;
            out += ' ';
        }
        out += ">>";
    } else if (o.isArray()) {
        out += '[';
        const int n = o.getArrayNItems();
        for (int i = 0; i < n; ++i) {
            if (!serialize(o.getArrayItem(i), depth + 1, out)) return false;
            out += ' ';
        }
        out += ']';
    } else {
        out += o.unparse();
    }
    return out.size() <= KEY_CAP;
}

}  // namespace

void Function::clip_in(std::span<const float> in, std::vector<float>& x) const {
    x.assign(static_cast<std::size_t>(m_in), 0.0f);
    for (int i = 0; i < m_in; ++i) {
        const auto iu = static_cast<std::size_t>(i);
        float v = iu < in.size() ? in[iu] : 0.0f;
        if (std::isnan(v)) v = 0.0f;
        if (2 * iu + 1 < m_domain.size()) v = std::clamp(v, std::min(m_domain[2 * iu], m_domain[2 * iu + 1]), std::max(m_domain[2 * iu], m_domain[2 * iu + 1]));
        x[iu] = v;
    }
}

void Function::clip_out(std::vector<float>& out) const {
    for (std::size_t j = 0; j < out.size(); ++j) {
        if (2 * j + 1 < m_range.size()) {
            out[j] = std::clamp(out[j], std::min(m_range[2 * j], m_range[2 * j + 1]), std::max(m_range[2 * j], m_range[2 * j + 1]));
        }
    }
}

FunctionPtr parse_function(Obj o, int depth) {
    if (depth > MAX_FUNCTION_DEPTH) return nullptr;
    try {
        if (o.isArray()) {
            auto joined = std::make_shared<Joined>();
            const int n = o.getArrayNItems();
            if (n < 1 || n > 32) return nullptr;
            int inputs = 1;
            for (int i = 0; i < n; ++i) {
                auto f = parse_function(o.getArrayItem(i), depth + 1);
                if (!f) return nullptr;
                inputs = f->inputs();
                joined->parts.push_back(std::move(f));
            }
            joined->set(inputs, n);
            return joined;
        }
        if (!o.isDictionary() && !o.isStream()) return nullptr;
        const auto type = pdfobj::integer(pdfobj::key(o, "FunctionType"));
        if (!type) return nullptr;
        const std::vector<float> domain = floats(pdfobj::key(o, "Domain"));
        const std::vector<float> range = floats(pdfobj::key(o, "Range"));
        if (domain.size() < 2 || domain.size() % 2 != 0) return nullptr;
        const int m = static_cast<int>(domain.size() / 2);
        std::shared_ptr<Function> out;
        switch (*type) {
            case 0: {
                if (!o.isStream() || range.size() < 2 || m > MAX_SAMPLED_INPUTS) return nullptr;
                auto f = std::make_shared<Sampled>();
                const int n = static_cast<int>(range.size() / 2);
                const auto sizes = pdfobj::numbers(pdfobj::key(o, "Size"));
                if (!sizes || sizes->size() != static_cast<std::size_t>(m)) return nullptr;
                std::uint64_t total = 1;
                for (double s : *sizes) {
                    if (!(s >= 1 && s <= 65536)) return nullptr;
                    f->size.push_back(static_cast<int>(s));
                    total *= static_cast<std::uint64_t>(s);
                    if (total * static_cast<std::uint64_t>(n) > (filters::MAX_STREAM_BYTES / 4)) return nullptr;
                }
                const auto bps = pdfobj::integer(pdfobj::key(o, "BitsPerSample"));
                if (!bps || (*bps != 1 && *bps != 2 && *bps != 4 && *bps != 8 && *bps != 12 && *bps != 16 && *bps != 24 && *bps != 32)) {
                    return nullptr;
                }
                f->encode = floats(pdfobj::key(o, "Encode"));
                if (f->encode.size() != static_cast<std::size_t>(2 * m)) {
                    f->encode.clear();
                    for (int s : f->size) {
                        f->encode.push_back(0.0f);
                        f->encode.push_back(static_cast<float>(s - 1));
                    }
                }
                f->decode = floats(pdfobj::key(o, "Decode"));
                if (f->decode.size() != static_cast<std::size_t>(2 * n)) f->decode = std::vector<float>(range.begin(), range.begin() + 2 * n);
                const auto data = filters::decode_data(o);
                if (!data) return nullptr;
                const std::uint64_t count = total * static_cast<std::uint64_t>(n);
                const std::uint64_t bits = static_cast<std::uint64_t>(*bps);
                f->samples.resize(static_cast<std::size_t>(count), 0.0f);
                const double max = std::ldexp(1.0, static_cast<int>(bits)) - 1.0;
                std::uint64_t bitpos = 0;
                for (std::uint64_t i = 0; i < count; ++i) {
                    if ((bitpos + bits + 7) / 8 > data->size()) break;
                    std::uint64_t v = 0;
                    for (std::uint64_t k = 0; k < bits; ++k, ++bitpos) {
                        v = v << 1 | (((*data)[bitpos / 8] >> (7 - bitpos % 8)) & 1u);
                    }
                    f->samples[static_cast<std::size_t>(i)] = static_cast<float>(static_cast<double>(v) / max);
                }
                f->m_out = n;
                out = f;
                break;
            }
            case 2: {
                auto f = std::make_shared<Exponential>();
                f->c0 = floats(pdfobj::key(o, "C0"));
                f->c1 = floats(pdfobj::key(o, "C1"));
                if (f->c0.empty()) f->c0 = {0.0f};
                if (f->c1.empty()) f->c1 = {1.0f};
                if (f->c0.size() != f->c1.size()) return nullptr;
                const auto n = pdfobj::number(pdfobj::key(o, "N"));
                if (!n) return nullptr;
                f->n = static_cast<float>(*n);
                f->m_out = static_cast<int>(f->c0.size());
                out = f;
                break;
            }
            case 3: {
                if (m != 1) return nullptr;
                auto f = std::make_shared<Stitching>();
                Obj fns = pdfobj::key(o, "Functions");
                if (!fns.isArray()) return nullptr;
                const int k = fns.getArrayNItems();
                if (k < 1 || k > 1024) return nullptr;
                for (int i = 0; i < k; ++i) {
                    auto part = parse_function(fns.getArrayItem(i), depth + 1);
                    if (!part) return nullptr;
                    f->parts.push_back(std::move(part));
                }
                f->bounds = floats(pdfobj::key(o, "Bounds"));
                f->encode = floats(pdfobj::key(o, "Encode"));
                if (f->bounds.size() != static_cast<std::size_t>(k - 1) || f->encode.size() != static_cast<std::size_t>(2 * k)) {
                    return nullptr;
                }
                f->m_out = f->parts[0]->outputs();
                out = f;
                break;
            }
            case 4: {
                if (!o.isStream() || range.size() < 2) return nullptr;
                auto f = std::make_shared<Calculator>();
                const auto data = filters::decode_data(o, MAX_CALC_PROGRAM * 8);
                if (!data) return nullptr;
                auto program = compile(*data);
                if (!program) return nullptr;
                f->program = std::move(*program);
                f->m_out = static_cast<int>(range.size() / 2);
                out = f;
                break;
            }
            default: return nullptr;
        }
        out->m_in = m;
        out->m_domain = domain;
        out->m_range = range;
        return out;
    } catch (...) {
        return nullptr;
    }
}

std::optional<std::string> function_key(Obj o) {
    std::string out;
    try {
        if (!serialize(o, 0, out)) return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
    return out;
}

}  // namespace tarnolite_pdf::interp
