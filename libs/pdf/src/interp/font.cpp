#include "interp/font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_CID_H

#include <cmath>

#include "filters.hpp"
#include "hashes.hpp"
#include "interp/cache.hpp"
#include "interp/glyph_names.hpp"
#include "tarnolite/pdf/encrypt.hpp"
#include "tarnolite/text/font_db.hpp"

namespace tarnolite_pdf::interp {

namespace {

using tarnolite_geom::ClosePath;
using tarnolite_geom::CurveTo;
using tarnolite_geom::LineTo;
using tarnolite_geom::MoveTo;
using tarnolite_geom::Point;
using tarnolite_geom::QuadTo;

// Font programs larger than this are not read.
constexpr std::size_t MAX_FONT_PROGRAM = 67'108'864;
// CMaps hold at most this many mappings.
constexpr std::size_t MAX_CMAP_ENTRIES = 1'000'000;

FT_Face ft(const std::shared_ptr<FtFace>& f) { return f ? static_cast<FT_Face>(f->face) : nullptr; }

struct Decomposer {
    BezPath* out;
    double scale;
    bool open = false;
    Point p(const FT_Vector* v) const { return {v->x * scale, v->y * scale}; }
};

int move_to(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    if (d->open) d->out->push_back(ClosePath{});
    d->out->push_back(MoveTo{d->p(to)});
    d->open = true;
    return 0;
}
int line_to(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->out->push_back(LineTo{d->p(to)});
    return 0;
}
int conic_to(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->out->push_back(QuadTo{d->p(c), d->p(to)});
    return 0;
}
int cubic_to(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->out->push_back(CurveTo{d->p(c1), d->p(c2), d->p(to)});
    return 0;
}

// The outline of a glyph of a FreeType face, 1000 units an em, y up.
std::optional<BezPath> ft_outline(FT_Face face, std::uint32_t gid) {
    if (!face || gid >= static_cast<std::uint32_t>(face->num_glyphs)) return std::nullopt;
    if (FT_Load_Glyph(face, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;
    BezPath path;
    const double upem = face->units_per_EM > 0 ? face->units_per_EM : 1000.0;
    Decomposer d{&path, 1000.0 / upem};
    FT_Outline_Funcs funcs{};
    funcs.move_to = move_to;
    funcs.line_to = line_to;
    funcs.conic_to = conic_to;
    funcs.cubic_to = cubic_to;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &d) != 0) return std::nullopt;
    if (d.open) path.push_back(ClosePath{});
    return path;
}

std::uint32_t be_code(std::string_view bytes, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

std::string utf16be_to_utf8(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        char32_t u = static_cast<char32_t>(static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1]));
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
            const char32_t lo = static_cast<char32_t>(static_cast<unsigned char>(s[i + 2]) << 8 | static_cast<unsigned char>(s[i + 3]));
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            } else {
                u = 0xFFFD;
            }
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        append_utf8(out, u);
    }
    return out;
}

std::uint32_t hex_code(const std::string& bytes) { return be_code(bytes, 0, static_cast<int>(std::min<std::size_t>(bytes.size(), 4))); }

std::shared_ptr<const std::vector<std::uint8_t>> program_bytes(Obj stream) {
    auto d = filters::decode_data(stream, MAX_FONT_PROGRAM);
    if (!d || d->empty()) return nullptr;
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*d));
}

void apply_encoding(Font& font, Obj enc, bool embedded_builtin) {
    const char* const* base = nullptr;
    Obj base_name = enc.isName() ? enc : pdfobj::key(enc, "BaseEncoding");
    if (const auto n = pdfobj::name(base_name)) {
        if (*n == "WinAnsiEncoding") base = WIN_ANSI_ENCODING;
        else if (*n == "MacRomanEncoding") base = MAC_ROMAN_ENCODING;
        else if (*n == "StandardEncoding") base = STANDARD_ENCODING;
    }
    if (!base && !embedded_builtin && !font.symbolic) base = STANDARD_ENCODING;
    if (base) {
        for (int c = 0; c < 256; ++c) {
            if (base[c]) font.names[static_cast<std::size_t>(c)] = base[c];
        }
    }
    Obj diffs = pdfobj::key(enc, "Differences");
    if (diffs.isArray()) {
        int code = 0;
        const int n = std::min(diffs.getArrayNItems(), 4096);
        for (int i = 0; i < n; ++i) {
            Obj item = diffs.getArrayItem(i);
            if (const auto c = pdfobj::integer(item)) {
                code = static_cast<int>(*c);
            } else if (const auto name = pdfobj::name(item)) {
                if (code >= 0 && code < 256) font.names[static_cast<std::size_t>(code)] = *name;
                ++code;
            }
        }
    }
}

// The installed face that stands in for a font the file does not embed.
std::shared_ptr<const tarnolite_text::fontdb::FontFace> substitute(const std::string& base, std::int64_t flags,
                                                                   std::optional<std::uint32_t> weight, bool italic) {
    auto& db = tarnolite_text::fontdb::FontDb::global();
    std::string name = base;
    if (const auto plus = name.find('+'); plus == 6) name = name.substr(7);
    if (auto face = db.find_postscript(name)) return face;
    std::string lower;
    for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    const bool mono = (flags & 1) || lower.find("courier") != std::string::npos || lower.find("mono") != std::string::npos;
    const bool serif = !mono && ((flags & 2) || lower.find("times") != std::string::npos ||
                                 lower.find("serif") != std::string::npos || lower.find("roman") != std::string::npos ||
                                 lower.find("georgia") != std::string::npos || lower.find("garamond") != std::string::npos);
    const bool bold = (weight && *weight >= 600) || lower.find("bold") != std::string::npos || (flags & (1 << 18));
    const bool ital = italic || lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos;
    const std::string family = mono ? "JetBrains Mono" : serif ? "Source Serif 4" : "Source Sans 3";
    const std::string style = bold && ital ? "Bold Italic" : bold ? "Bold" : ital ? "Italic" : "Regular";
    if (auto face = db.face(family, style)) return face;
    return db.face(std::string(tarnolite_text::fontdb::DEFAULT_FAMILY), "Regular");
}

void read_widths(Font& font, Obj dict) {
    if (const auto fc = pdfobj::integer(pdfobj::key(dict, "FirstChar"))) font.first_char = static_cast<int>(*fc);
    Obj widths = pdfobj::key(dict, "Widths");
    if (widths.isArray()) {
        const int n = std::min(widths.getArrayNItems(), 65536);
        for (int i = 0; i < n; ++i) font.widths.push_back(static_cast<float>(pdfobj::number(widths.getArrayItem(i)).value_or(0)));
    }
    if (const auto mw = pdfobj::number(pdfobj::key(pdfobj::key(dict, "FontDescriptor"), "MissingWidth"))) {
        font.missing_width = static_cast<float>(*mw);
    }
}

void read_cid_widths(Font& font, Obj cid) {
    if (const auto dw = pdfobj::number(pdfobj::key(cid, "DW"))) font.default_width = static_cast<float>(*dw);
    Obj w = pdfobj::key(cid, "W");
    if (w.isArray()) {
        const int n = std::min(w.getArrayNItems(), 1 << 20);
        for (int i = 0; i < n;) {
            const auto first = pdfobj::integer(w.getArrayItem(i));
            if (!first || i + 1 >= n) break;
            Obj next = w.getArrayItem(i + 1);
            if (next.isArray()) {
                const int k = std::min(next.getArrayNItems(), 65536);
                for (int j = 0; j < k; ++j) {
                    const auto c = static_cast<std::uint32_t>(*first + j);
                    font.cid_widths.push_back({{c, c}, static_cast<float>(pdfobj::number(next.getArrayItem(j)).value_or(0))});
                }
                i += 2;
            } else {
                if (i + 2 >= n) break;
                const auto last = pdfobj::integer(next);
                const auto width = pdfobj::number(w.getArrayItem(i + 2));
                if (!last || !width) break;
                font.cid_widths.push_back({{static_cast<std::uint32_t>(*first), static_cast<std::uint32_t>(*last)}, static_cast<float>(*width)});
                i += 3;
            }
        }
    }
    if (const auto dw2 = pdfobj::numbers(pdfobj::key(cid, "DW2")); dw2 && dw2->size() == 2) {
        font.dw2_v = static_cast<float>((*dw2)[0]);
        font.dw2_w = static_cast<float>((*dw2)[1]);
    }
}

void facts_from_descriptor(FontFacts& facts, Obj desc) {
    if (!desc.isDictionary()) return;
    facts.has_font_data = true;
    if (const auto w = pdfobj::number(pdfobj::key(desc, "FontWeight")); w && *w > 0) {
        facts.weight = static_cast<std::uint32_t>(*w);
    }
    const auto flags = pdfobj::integer(pdfobj::key(desc, "Flags")).value_or(0);
    facts.italic = (flags & 64) != 0;
    if (!facts.weight && (flags & (1 << 18))) facts.weight = 700;
}

}  // namespace

FtFace::~FtFace() {
    if (face) FT_Done_Face(static_cast<FT_Face>(face));
}

Font::~Font() = default;

std::optional<CMap> parse_cmap(std::span<const std::uint8_t> data) {
    CMap out;
    encrypt::Lexer lex(data);
    std::vector<encrypt::Token> operands;
    std::size_t entries = 0;
    auto count_ok = [&] { return ++entries <= MAX_CMAP_ENTRIES; };
    for (;;) {
        auto t = lex.next();
        if (!t) break;
        if (t->kind != encrypt::TokenKind::Keyword) {
            operands.push_back(std::move(*t));
            if (operands.size() > 64) operands.erase(operands.begin());
            continue;
        }
        const std::string& op = t->text;
        if (op == "begincodespacerange") {
            for (;;) {
                auto a = lex.next();
                if (!a || a->kind != encrypt::TokenKind::HexString) break;
                auto b = lex.next();
                if (!b || b->kind != encrypt::TokenKind::HexString) break;
                const int n = static_cast<int>(std::clamp<std::size_t>(a->text.size(), 1, 4));
                out.codespace.push_back({hex_code(a->text), hex_code(b->text), n});
            }
        } else if (op == "beginbfchar") {
            for (;;) {
                auto a = lex.next();
                if (!a || a->kind != encrypt::TokenKind::HexString) break;
                auto b = lex.next();
                if (!b) break;
                if (!count_ok()) return out;
                if (b->kind == encrypt::TokenKind::HexString) {
                    out.text[hex_code(a->text)] = utf16be_to_utf8(b->text);
                } else if (b->kind == encrypt::TokenKind::Name) {
                    if (auto text = glyph_name_text(b->text)) out.text[hex_code(a->text)] = *text;
                }
            }
        } else if (op == "beginbfrange") {
            for (;;) {
                auto a = lex.next();
                if (!a || a->kind != encrypt::TokenKind::HexString) break;
                auto b = lex.next();
                if (!b || b->kind != encrypt::TokenKind::HexString) break;
                const std::uint32_t lo = hex_code(a->text), hi = hex_code(b->text);
                auto c = lex.next();
                if (!c) break;
                if (c->kind == encrypt::TokenKind::HexString) {
                    std::string dst = c->text;
                    for (std::uint64_t code = lo; code <= hi && code - lo < 65536; ++code) {
                        if (!count_ok()) return out;
                        out.text[static_cast<std::uint32_t>(code)] = utf16be_to_utf8(dst);
                        // The last byte counts up.
                        if (!dst.empty()) dst.back() = static_cast<char>(static_cast<unsigned char>(dst.back()) + 1);
                    }
                } else if (c->kind == encrypt::TokenKind::ArrayOpen) {
                    std::uint32_t code = lo;
                    for (;;) {
                        auto d = lex.next();
                        if (!d || d->kind != encrypt::TokenKind::HexString) break;
                        if (!count_ok()) return out;
                        if (code <= hi) out.text[code++] = utf16be_to_utf8(d->text);
                    }
                } else {
                    break;
                }
            }
        } else if (op == "begincidrange") {
            for (;;) {
                auto a = lex.next();
                if (!a || a->kind != encrypt::TokenKind::HexString) break;
                auto b = lex.next();
                if (!b || b->kind != encrypt::TokenKind::HexString) break;
                auto c = lex.next();
                if (!c || c->kind != encrypt::TokenKind::Integer) break;
                if (!count_ok()) return out;
                const auto cid = encrypt::integer(c->text).value_or(0);
                out.cid_ranges[hex_code(a->text)] = {hex_code(b->text), static_cast<std::uint32_t>(std::max<std::int64_t>(cid, 0))};
            }
        } else if (op == "begincidchar") {
            for (;;) {
                auto a = lex.next();
                if (!a || a->kind != encrypt::TokenKind::HexString) break;
                auto c = lex.next();
                if (!c || c->kind != encrypt::TokenKind::Integer) break;
                if (!count_ok()) return out;
                const std::uint32_t code = hex_code(a->text);
                out.cid_ranges[code] = {code, static_cast<std::uint32_t>(std::max<std::int64_t>(encrypt::integer(c->text).value_or(0), 0))};
            }
        } else if (op == "def" && operands.size() >= 2 && operands[operands.size() - 2].kind == encrypt::TokenKind::Name &&
                   operands[operands.size() - 2].text == "WMode") {
            out.vertical = operands.back().text == "1";
        }
        operands.clear();
    }
    return out;
}

void Font::decode(std::string_view bytes, std::vector<Code>& out) const {
    out.clear();
    if (kind != Kind::Cid) {
        for (char c : bytes) out.push_back({static_cast<unsigned char>(c), 1});
        return;
    }
    if (!encoding) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) out.push_back({be_code(bytes, i, 2), 2});
        return;
    }
    std::size_t i = 0;
    while (i < bytes.size()) {
        int taken = 0;
        for (int n = 1; n <= 4 && taken == 0; ++n) {
            if (i + static_cast<std::size_t>(n) > bytes.size()) break;
            const std::uint32_t code = be_code(bytes, i, n);
            for (const auto& r : encoding->codespace) {
                if (r.bytes == n && code >= r.lo && code <= r.hi) {
                    taken = n;
                    break;
                }
            }
        }
        if (taken == 0) taken = encoding->codespace.empty() ? 2 : 1;
        if (i + static_cast<std::size_t>(taken) > bytes.size()) break;
        out.push_back({be_code(bytes, i, taken), taken});
        i += static_cast<std::size_t>(taken);
    }
}

namespace {

std::uint32_t cid_of(const Font& font, std::uint32_t code) {
    if (!font.encoding) return code;
    const auto& ranges = font.encoding->cid_ranges;
    auto it = ranges.upper_bound(code);
    if (it == ranges.begin()) return 0;
    --it;
    if (code >= it->first && code <= it->second.first) return it->second.second + (code - it->first);
    return 0;
}

}  // namespace

float Font::width(std::uint32_t code) const {
    if (kind == Kind::Cid) {
        const std::uint32_t cid = cid_of(*this, code);
        for (auto it = cid_widths.rbegin(); it != cid_widths.rend(); ++it) {
            if (cid >= it->first.first && cid <= it->first.second) return it->second;
        }
        return default_width;
    }
    const int index = static_cast<int>(code) - first_char;
    if (index >= 0 && static_cast<std::size_t>(index) < widths.size()) {
        const float w = widths[static_cast<std::size_t>(index)];
        return kind == Kind::Type3 ? static_cast<float>(w * font_matrix.a * 1000.0) : w;
    }
    if (kind == Kind::Type3) return 0.0f;
    if (widths.empty()) {
        // No widths in the file (the standard fonts): the glyph's own advance.
        if (installed) {
            const std::uint32_t gid = glyph_index(code);
            if (gid != 0) return static_cast<float>(installed->advance(gid) * 1000.0 / installed->units_per_em);
        } else if (FT_Face f = ft(face)) {
            const std::uint32_t gid = glyph_index(code);
            if (gid != 0 && FT_Load_Glyph(f, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
                return static_cast<float>(f->glyph->metrics.horiAdvance * 1000.0 / (f->units_per_EM > 0 ? f->units_per_EM : 1000));
            }
        }
    }
    return missing_width;
}

std::pair<float, std::pair<float, float>> Font::vertical_metrics(std::uint32_t code) const {
    const float w = width(code);
    return {dw2_w, {w / 2.0f, dw2_v}};
}

std::uint32_t Font::glyph_index(std::uint32_t code) const {
    if (kind == Kind::Cid) {
        const std::uint32_t cid = cid_of(*this, code);
        if (!cid_to_glyph.empty()) {
            const auto it = cid_to_glyph.find(cid);
            return it == cid_to_glyph.end() ? 0 : it->second;
        }
        if (!cid_identity) return cid < cid_to_gid.size() ? cid_to_gid[cid] : 0;
        return cid;
    }
    const std::string& name = code < 256 ? names[code] : std::string();
    if (installed) {
        std::optional<std::string> text = name.empty() ? std::nullopt : glyph_name_text(name);
        char32_t c = static_cast<char32_t>(code);
        if (text && !text->empty()) {
            // The first character of the name's text.
            const auto* s = reinterpret_cast<const unsigned char*>(text->data());
            if (s[0] < 0x80) c = s[0];
            else if ((s[0] & 0xE0) == 0xC0 && text->size() >= 2) c = static_cast<char32_t>((s[0] & 0x1F) << 6 | (s[1] & 0x3F));
            else if ((s[0] & 0xF0) == 0xE0 && text->size() >= 3) c = static_cast<char32_t>((s[0] & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
        }
        return installed->glyph_for(c);
    }
    FT_Face f = ft(face);
    if (!f) return 0;
    if (!truetype) {
        if (!name.empty() && FT_HAS_GLYPH_NAMES(f)) {
            const FT_UInt g = FT_Get_Name_Index(f, const_cast<char*>(name.c_str()));
            if (g != 0) return g;
        }
        for (FT_Encoding e : {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_STANDARD, FT_ENCODING_ADOBE_EXPERT}) {
            if (FT_Select_Charmap(f, e) == 0) {
                if (const FT_UInt g = FT_Get_Char_Index(f, code)) return g;
            }
        }
        if (!name.empty()) {
            if (const auto text = glyph_name_text(name); text && FT_Select_Charmap(f, FT_ENCODING_UNICODE) == 0) {
                const auto* s = reinterpret_cast<const unsigned char*>(text->data());
                if (s[0] < 0x80) {
                    if (const FT_UInt g = FT_Get_Char_Index(f, s[0])) return g;
                }
            }
        }
        return 0;
    }
    // TrueType: the platform tables in the order viewers use them.
    auto charmap = [&](int platform, int encoding) {
        for (int i = 0; i < f->num_charmaps; ++i) {
            if (f->charmaps[i]->platform_id == platform && f->charmaps[i]->encoding_id == encoding) {
                return FT_Set_Charmap(f, f->charmaps[i]) == 0;
            }
        }
        return false;
    };
    if (!symbolic && !name.empty() && charmap(3, 1)) {
        if (const auto text = glyph_name_text(name)) {
            char32_t c = 0;
            const auto* s = reinterpret_cast<const unsigned char*>(text->data());
            if (s[0] < 0x80) c = s[0];
            else if ((s[0] & 0xE0) == 0xC0 && text->size() >= 2) c = static_cast<char32_t>((s[0] & 0x1F) << 6 | (s[1] & 0x3F));
            else if ((s[0] & 0xF0) == 0xE0 && text->size() >= 3) c = static_cast<char32_t>((s[0] & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
            if (c != 0) {
                if (const FT_UInt g = FT_Get_Char_Index(f, c)) return g;
            }
        }
    }
    if (charmap(3, 0)) {
        for (std::uint32_t base : {0xF000u, 0xF100u, 0xF200u, 0u}) {
            if (const FT_UInt g = FT_Get_Char_Index(f, base + code)) return g;
        }
    }
    if (!name.empty() && FT_HAS_GLYPH_NAMES(f)) {
        if (const FT_UInt g = FT_Get_Name_Index(f, const_cast<char*>(name.c_str()))) return g;
    }
    if (charmap(1, 0)) {
        if (const FT_UInt g = FT_Get_Char_Index(f, code)) return g;
    }
    if (charmap(3, 1)) {
        if (const FT_UInt g = FT_Get_Char_Index(f, code)) return g;
    }
    return 0;
}

const Font::GlyphData* Font::glyph(std::uint32_t code) const {
    if (kind == Kind::Type3) return nullptr;
    if (const auto it = m_glyphs.find(code); it != m_glyphs.end()) return it->second.get();
    auto data = std::make_unique<GlyphData>();
    const std::uint32_t gid = glyph_index(code);
    data->glyph_id = gid;
    if (installed) {
        if (gid != 0) {
            const auto outline = tarnolite_text::fontdb::FontDb::global().outline(*installed, gid);
            if (outline) {
                const double k = 1000.0 / installed->units_per_em;
                data->outline = *outline;
                tarnolite_geom::transform(data->outline, Affine{k, 0, 0, -k, 0, 0});
            }
        }
    } else if (FT_Face f = ft(face)) {
        if (gid != 0 || kind == Kind::Cid) {
            if (auto outline = ft_outline(f, gid)) data->outline = std::move(*outline);
        }
    }
    const GlyphData* out = data.get();
    m_glyphs.emplace(code, std::move(data));
    return out;
}

std::optional<std::string> Font::text(std::uint32_t code) const {
    if (to_unicode) {
        if (const auto it = to_unicode->text.find(code); it != to_unicode->text.end()) return it->second;
    }
    if (kind != Kind::Cid && code < 256 && !names[code].empty()) return glyph_name_text(names[code]);
    return std::nullopt;
}

Obj Font::procedure(std::uint32_t code) const {
    if (kind != Kind::Type3 || code >= 256 || names[code].empty()) return Obj::newNull();
    Obj proc = pdfobj::key(char_procs, names[code]);
    return proc.isStream() ? proc : Obj::newNull();
}

U128 font_fingerprint(Obj dict) {
    try {
        return digest_with_length(dict.unparseResolved());
    } catch (...) {
        return {};
    }
}

FontPtr load_font(Obj dict, Cache& cache) {
    if (!dict.isDictionary()) return nullptr;
    auto font = std::make_shared<Font>();
    auto facts = std::make_shared<FontFacts>();
    facts->fingerprint = font_fingerprint(dict);
    const auto subtype = pdfobj::name(pdfobj::key(dict, "Subtype")).value_or("Type1");
    if (const auto base = pdfobj::name(pdfobj::key(dict, "BaseFont"))) facts->name = pdfobj::valid_utf8(*base);
    if (Obj tu = pdfobj::key(dict, "ToUnicode"); tu.isStream()) {
        if (auto data = filters::decode_data(tu, MAX_FONT_PROGRAM)) font->to_unicode = parse_cmap(*data);
    }
    font->facts = facts;

    if (subtype == "Type3") {
        font->kind = Font::Kind::Type3;
        if (const auto m = pdfobj::numbers(pdfobj::key(dict, "FontMatrix")); m && m->size() == 6) {
            font->font_matrix = Affine{(*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]};
        }
        font->char_procs = pdfobj::key(dict, "CharProcs");
        font->resources = pdfobj::key(dict, "Resources");
        if (!facts->name) {
            if (const auto n = pdfobj::name(pdfobj::key(dict, "Name"))) facts->name = pdfobj::valid_utf8(*n);
        }
        facts_from_descriptor(*facts, pdfobj::key(dict, "FontDescriptor"));
        apply_encoding(*font, pdfobj::key(dict, "Encoding"), true);
        read_widths(*font, dict);
        return font;
    }

    Obj descriptor;
    Obj cid_font;
    if (subtype == "Type0") {
        font->kind = Font::Kind::Cid;
        Obj descendants = pdfobj::key(dict, "DescendantFonts");
        cid_font = descendants.isArray() && descendants.getArrayNItems() > 0 ? descendants.getArrayItem(0) : descendants;
        if (!cid_font.isDictionary()) return nullptr;
        Obj enc = pdfobj::key(dict, "Encoding");
        if (const auto n = pdfobj::name(enc)) {
            if (*n == "Identity-V") font->vertical = true;
            else if (*n != "Identity-H") return nullptr;  // predefined CMaps are not carried
        } else if (enc.isStream()) {
            auto data = filters::decode_data(enc, MAX_FONT_PROGRAM);
            if (!data) return nullptr;
            font->encoding = parse_cmap(*data);
            if (!font->encoding) return nullptr;
            font->vertical = font->encoding->vertical;
        } else {
            return nullptr;
        }
        descriptor = pdfobj::key(cid_font, "FontDescriptor");
        read_cid_widths(*font, cid_font);
        Obj map = pdfobj::key(cid_font, "CIDToGIDMap");
        if (map.isStream()) {
            if (auto data = filters::decode_data(map, 131072 * 2)) {
                font->cid_identity = false;
                for (std::size_t i = 0; i + 1 < data->size(); i += 2) {
                    font->cid_to_gid.push_back(static_cast<std::uint16_t>((*data)[i] << 8 | (*data)[i + 1]));
                }
            }
        }
    } else {
        font->kind = Font::Kind::Simple;
        descriptor = pdfobj::key(dict, "FontDescriptor");
        read_widths(*font, dict);
    }
    facts_from_descriptor(*facts, descriptor);
    const std::int64_t flags = pdfobj::integer(pdfobj::key(descriptor, "Flags")).value_or(0);
    font->symbolic = (flags & 4) != 0;

    // The embedded program.
    Obj program;
    bool bare_cff = false;
    for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
        Obj p = pdfobj::key(descriptor, key);
        if (!p.isStream()) continue;
        program = p;
        if (std::string_view(key) == "FontFile2") font->truetype = true;
        if (std::string_view(key) == "FontFile3") {
            const auto sub = pdfobj::name(pdfobj::key(p, "Subtype")).value_or("");
            bare_cff = sub == "Type1C" || sub == "CIDFontType0C";
        }
        break;
    }
    if (subtype == "TrueType" || pdfobj::is_name(pdfobj::key(cid_font, "Subtype"), "CIDFontType2")) font->truetype = true;
    if (program.isStream()) {
        auto bytes = program_bytes(program);
        if (bytes) {
            facts->program = bytes;
            facts->bare_cff = bare_cff;
            font->face = cache.open_face(bytes);
            if (FT_Face f = ft(font->face)) {
                // An OpenType wrapper around CFF outlines is not TrueType.
                if (font->truetype && !FT_IS_SFNT(f)) font->truetype = false;
                if (font->kind == Font::Kind::Cid && FT_IS_CID_KEYED(f)) {
                    for (FT_Long g = 0; g < std::min<FT_Long>(f->num_glyphs, 65536); ++g) {
                        FT_UInt cid = 0;
                        if (FT_Get_CID_From_Glyph_Index(f, static_cast<FT_UInt>(g), &cid) == 0) {
                            font->cid_to_glyph.emplace(cid, static_cast<std::uint32_t>(g));
                        }
                    }
                }
            }
        }
        if (!font->face) return nullptr;
    }
    if (font->kind == Font::Kind::Simple) {
        apply_encoding(*font, pdfobj::key(dict, "Encoding"), font->face && !font->truetype);
        if (!font->face) {
            font->installed = substitute(facts->name.value_or(""), flags, facts->weight, facts->italic);
            if (!font->installed) return nullptr;
        }
    } else if (!font->face) {
        // A composite font without its program: nothing maps its CIDs to
        // glyphs here.
        return nullptr;
    }
    return font;
}

}  // namespace tarnolite_pdf::interp
