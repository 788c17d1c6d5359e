#include "interp/shading.hpp"

#include <cmath>

#include "filters.hpp"
#include "interp/cache.hpp"

namespace tarnolite_pdf::interp {

namespace {

using tarnolite_geom::Point;

class BitReader {
public:
    explicit BitReader(const std::vector<std::uint8_t>& data) : m_data(data) {}
    bool read(int bits, std::uint32_t& out) {
        if (bits <= 0 || bits > 32) return false;
        if (m_pos + static_cast<std::uint64_t>(bits) > m_data.size() * 8ull) return false;
        std::uint64_t v = 0;
        for (int i = 0; i < bits; ++i, ++m_pos) v = v << 1 | ((m_data[m_pos / 8] >> (7 - m_pos % 8)) & 1u);
        out = static_cast<std::uint32_t>(v);
        return true;
    }
    void align() { m_pos = (m_pos + 7) / 8 * 8; }
    bool at_end() const { return m_pos + 8 > m_data.size() * 8ull; }

private:
    const std::vector<std::uint8_t>& m_data;
    std::uint64_t m_pos = 0;
};

struct MeshFormat {
    int bpc = 0;     // bits per coordinate
    int bpcomp = 0;  // bits per component
    int bpf = 0;     // bits per flag
    int ncomp = 0;   // values per vertex
    std::vector<float> decode;

    float value(std::uint32_t raw, int bits, std::size_t pair) const {
        const double max = std::ldexp(1.0, bits) - 1.0;
        const double lo = decode[2 * pair], hi = decode[2 * pair + 1];
        return static_cast<float>(lo + raw * (hi - lo) / max);
    }
    bool point(BitReader& r, Point& p) const {
        std::uint32_t x = 0, y = 0;
        if (!r.read(bpc, x) || !r.read(bpc, y)) return false;
        p = {value(x, bpc, 0), value(y, bpc, 1)};
        return true;
    }
    bool color(BitReader& r, std::vector<float>& c) const {
        c.resize(static_cast<std::size_t>(ncomp));
        for (int i = 0; i < ncomp; ++i) {
            std::uint32_t v = 0;
            if (!r.read(bpcomp, v)) return false;
            c[static_cast<std::size_t>(i)] = value(v, bpcomp, 2 + static_cast<std::size_t>(i));
        }
        return true;
    }
};

bool valid_bits(std::optional<std::int64_t> v, std::initializer_list<int> allowed) {
    if (!v) return false;
    for (int a : allowed) {
        if (*v == a) return true;
    }
    return false;
}

void read_mesh(Shading& s, Obj o) {
    MeshFormat f;
    const auto bpc = pdfobj::integer(pdfobj::key(o, "BitsPerCoordinate"));
    const auto bpcomp = pdfobj::integer(pdfobj::key(o, "BitsPerComponent"));
    const auto bpf = pdfobj::integer(pdfobj::key(o, "BitsPerFlag"));
    if (!valid_bits(bpc, {1, 2, 4, 8, 12, 16, 24, 32}) || !valid_bits(bpcomp, {1, 2, 4, 8, 12, 16})) return;
    f.bpc = static_cast<int>(*bpc);
    f.bpcomp = static_cast<int>(*bpcomp);
    f.ncomp = s.function ? 1 : s.space->n;
    const auto decode = pdfobj::numbers(pdfobj::key(o, "Decode"));
    if (!decode || decode->size() < static_cast<std::size_t>(4 + 2 * f.ncomp)) return;
    for (double d : *decode) f.decode.push_back(static_cast<float>(d));
    if (s.type != 5) {
        if (!valid_bits(bpf, {2, 4, 8})) return;
        f.bpf = static_cast<int>(*bpf);
    }
    const auto data = filters::decode_data(o);
    if (!data) return;
    BitReader r(*data);
    auto full = [&] {
        if (s.items() > MAX_MESH_ITEMS) {
            s.too_many = true;
            return true;
        }
        return false;
    };
    if (s.type == 4) {
        std::vector<MeshVertex> last;
        auto vertex = [&](std::uint32_t& flag, MeshVertex& v) {
            return r.read(f.bpf, flag) && f.point(r, v.p) && f.color(r, v.values);
        };
        while (!r.at_end() && !full()) {
            std::uint32_t flag = 0;
            MeshVertex v;
            if (!vertex(flag, v)) break;
            if (flag == 0 || last.size() != 3) {
                // A fresh triangle: this vertex and the next two.
                MeshVertex b, c;
                std::uint32_t ignored = 0;
                if (!vertex(ignored, b) || !vertex(ignored, c)) break;
                last = {std::move(v), std::move(b), std::move(c)};
            } else if (flag == 1) {
                last = {last[1], last[2], std::move(v)};
            } else {
                last = {last[0], last[2], std::move(v)};
            }
            s.triangles.push_back({{last[0], last[1], last[2]}});
        }
    } else if (s.type == 5) {
        const auto per_row = pdfobj::integer(pdfobj::key(o, "VerticesPerRow"));
        if (!per_row || *per_row < 2 || *per_row > 65536) return;
        const auto cols = static_cast<std::size_t>(*per_row);
        std::vector<MeshVertex> prev, row;
        while (!full()) {
            row.clear();
            for (std::size_t i = 0; i < cols; ++i) {
                MeshVertex v;
                if (!f.point(r, v.p) || !f.color(r, v.values)) break;
                row.push_back(std::move(v));
            }
            if (row.size() != cols) break;
            if (!prev.empty()) {
                for (std::size_t i = 0; i + 1 < cols && !full(); ++i) {
                    s.triangles.push_back({{prev[i], prev[i + 1], row[i]}});
                    s.triangles.push_back({{prev[i + 1], row[i + 1], row[i]}});
                }
            }
            prev = std::move(row);
            row = {};
        }
    } else {
        const std::size_t total = s.type == 6 ? 12 : 16;
        while (!r.at_end() && !full()) {
            std::uint32_t flag = 0;
            if (!r.read(f.bpf, flag)) break;
            MeshPatch p;
            p.points.resize(total);
            std::size_t first_point = 0, first_color = 0;
            if (flag != 0) {
                if (s.patches.empty() || flag > 3) break;
                const MeshPatch& q = s.patches.back();
                static const std::size_t EDGE[4][4] = {{0, 0, 0, 0}, {3, 4, 5, 6}, {6, 7, 8, 9}, {9, 10, 11, 0}};
                for (std::size_t k = 0; k < 4; ++k) p.points[k] = q.points[EDGE[flag][k]];
                p.colors[0] = q.colors[flag];
                p.colors[1] = q.colors[(flag + 1) % 4];
                first_point = 4;
                first_color = 2;
            }
            bool ok = true;
            for (std::size_t k = first_point; k < total && ok; ++k) ok = f.point(r, p.points[k]);
            for (std::size_t k = first_color; k < 4 && ok; ++k) ok = f.color(r, p.colors[k]);
            if (!ok) break;
            s.patches.push_back(std::move(p));
            r.align();
        }
    }
}

}  // namespace

bool Shading::components(std::span<const float> values, std::vector<float>& out) const {
    if (function) return function->eval(values, out);
    out.assign(values.begin(), values.end());
    return true;
}

ShadingPtr parse_shading(Obj o, Obj resources, Cache& cache) {
    try {
        if (!o.isDictionary() && !o.isStream()) return nullptr;
        const auto type = pdfobj::integer(pdfobj::key(o, "ShadingType"));
        if (!type || *type < 1 || *type > 7) return nullptr;
        auto s = std::make_shared<Shading>();
        s->type = static_cast<int>(*type);
        s->space = parse_color_space(pdfobj::key(o, "ColorSpace"), resources, cache);
        if (!s->space || s->space->family == Family::Pattern) return nullptr;
        Obj fn = pdfobj::key(o, "Function");
        if (!fn.isNull()) {
            s->function = parse_function(fn);
            if (!s->function) return nullptr;
        }
        if (s->type == 2 || s->type == 3) {
            if (!s->function) return nullptr;
            const auto coords = pdfobj::numbers(pdfobj::key(o, "Coords"));
            const std::size_t want = s->type == 2 ? 4 : 6;
            if (!coords || coords->size() != want) return nullptr;
            for (std::size_t i = 0; i < want; ++i) s->coords[i] = static_cast<float>((*coords)[i]);
            if (const auto domain = pdfobj::numbers(pdfobj::key(o, "Domain")); domain && domain->size() == 2) {
                s->t0 = static_cast<float>((*domain)[0]);
                s->t1 = static_cast<float>((*domain)[1]);
            }
            Obj extend = pdfobj::key(o, "Extend");
            if (extend.isArray() && extend.getArrayNItems() == 2) {
                s->extend_start = pdfobj::boolean(extend.getArrayItem(0)).value_or(false);
                s->extend_end = pdfobj::boolean(extend.getArrayItem(1)).value_or(false);
            }
        } else if (s->is_mesh()) {
            if (!o.isStream()) return nullptr;
            read_mesh(*s, o);
        }
        return s;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace tarnolite_pdf::interp
