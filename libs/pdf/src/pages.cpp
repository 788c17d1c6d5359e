#include "tarnolite/pdf/pages.hpp"

#include <fmt/format.h>

#include <qpdf/QPDFExc.hh>

#include "filters.hpp"
#include "pdf_file.hpp"
#include "tarnolite/pdf/encrypt.hpp"
#include "tarnolite/pdf/lab_spot.hpp"

namespace tarnolite_pdf::pages {

namespace {

using encrypt::Lexer;
using encrypt::Object;

constexpr float TINY = 1.0f / 4096.0f;
constexpr float A4_WIDTH = 595.2756f;
constexpr float A4_HEIGHT = 841.8898f;

enum class LoadFailure : std::uint8_t { Password, Other };

struct Loaded {
    PdfFilePtr file;
    LoadFailure failure = LoadFailure::Other;
    std::string reason;
};

Loaded load(Bytes bytes, const std::string& password) {
    Loaded out;
    auto file = std::make_shared<PdfFile>();
    file->bytes = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    file->qpdf = std::make_shared<QPDF>();
    try {
        file->qpdf->setSuppressWarnings(true);
        file->qpdf->setAttemptRecovery(true);
        file->qpdf->processMemoryFile("PDF", reinterpret_cast<const char*>(file->bytes->data()), file->bytes->size(),
                                      password.c_str());
        file->pages = file->qpdf->getAllPages();
        out.file = std::move(file);
    } catch (const QPDFExc& e) {
        out.failure = e.getErrorCode() == qpdf_e_password ? LoadFailure::Password : LoadFailure::Other;
        out.reason = e.getMessageDetail().empty() ? e.what() : e.getMessageDetail();
    } catch (const std::exception& e) {
        out.reason = e.what();
    }
    return out;
}

// The dictionary of the last cross-reference section: the trailer after
// "xref", or a cross-reference stream's dictionary.
std::optional<Object> last_trailer(Bytes bytes) {
    const auto at = lab_spot::rfind(bytes, "startxref");
    if (!at) return std::nullopt;
    Lexer lex(bytes, *at + 9);
    const auto token = lex.next();
    if (!token || token->kind != encrypt::TokenKind::Integer) return std::nullopt;
    const auto offset = encrypt::integer(token->text);
    if (!offset || *offset < 0 || static_cast<std::uint64_t>(*offset) > bytes.size()) return std::nullopt;
    const auto pos = static_cast<std::size_t>(*offset);
    if (lab_spot::find(bytes, "xref", pos) == pos) {
        const auto trailer = lab_spot::find(bytes, "trailer", pos);
        if (!trailer) return std::nullopt;
        Lexer t(bytes, *trailer + 7);
        auto dict = t.object();
        if (!dict || !dict->dict()) return std::nullopt;
        return dict;
    }
    Lexer h(bytes, pos);
    if (!h.header().ok) return std::nullopt;
    auto dict = h.object();
    if (!dict || !dict->dict()) return std::nullopt;
    return dict;
}

// The indirect object "num gen obj" written last in the file, found by its
// header text at the start or after white space.
std::optional<Object> last_object(Bytes bytes, const encrypt::Ref& ref) {
    const std::string head = fmt::format("{} {} obj", ref.num, ref.gen);
    const std::string_view hay(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t end = hay.size();
    while (end > 0) {
        const auto at = hay.rfind(head, end - 1);
        if (at == std::string_view::npos) return std::nullopt;
        if (at == 0 || encrypt::is_white(static_cast<std::uint8_t>(hay[at - 1]))) {
            Lexer lex(bytes, at + head.size());
            auto obj = lex.object();
            if (obj) return obj;
            return std::nullopt;
        }
        if (at == 0) break;
        end = at;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> user_from_owner(Bytes bytes, const std::string& owner) {
    const auto trailer = last_trailer(bytes);
    if (!trailer) return std::nullopt;
    const Object* enc = trailer->get("Encrypt");
    if (!enc) return std::nullopt;
    std::optional<Object> resolved;
    if (const auto* r = enc->ref()) {
        resolved = last_object(bytes, *r);
        if (!resolved) return std::nullopt;
        enc = &*resolved;
    }
    if (!enc->dict()) return std::nullopt;
    const Object* r = enc->get("R");
    if (!r || !r->integer()) return std::nullopt;
    const std::int64_t revision = *r->integer();
    if (revision < 2 || revision > 4) return std::nullopt;
    std::size_t length = 5;
    if (revision != 2) {
        const Object* l = enc->get("Length");
        if (l && l->integer()) {
            const std::int64_t bytes_len = *l->integer() / 8;
            if (bytes_len < 0) return std::nullopt;
            length = static_cast<std::size_t>(std::clamp<std::int64_t>(bytes_len, 5, 16));
        }
    }
    const std::vector<std::uint8_t> key = encrypt::owner_key(owner, static_cast<int>(revision), length);
    const Object* o = enc->get("O");
    if (!o || !o->string() || o->string()->bytes.size() < 32) return std::nullopt;
    const auto* obytes = reinterpret_cast<const std::uint8_t*>(o->string()->bytes.data());
    std::vector<std::uint8_t> data(obytes, obytes + 32);
    if (revision == 2) {
        data = encrypt::rc4(key, data);
    } else {
        for (int i = 19; i >= 0; --i) {
            std::vector<std::uint8_t> k = key;
            for (auto& b : k) b = static_cast<std::uint8_t>(b ^ i);
            data = encrypt::rc4(k, data);
        }
    }
    // The shortest prefix after which the rest equals the pad's beginning.
    std::size_t user_len = 32;
    for (std::size_t n = 0; n <= 32; ++n) {
        if (std::equal(data.begin() + static_cast<std::ptrdiff_t>(n), data.end(), encrypt::PASSWORD_PAD)) {
            user_len = n;
            break;
        }
    }
    return std::string(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(user_len));
}

namespace {

bool has_private_walk(Obj dict, int depth) {
    if (depth > 3 || !dict.isDictionary()) return false;
    for (const auto& key : dict.getKeys()) {
        // Keys come with their "/".
        if (key.size() >= 14 && std::string_view(key).substr(1, 13) == "AIPrivateData") return true;
        Obj value = dict.getKey(key);
        if (value.isDictionary() && has_private_walk(value, depth + 1)) return true;
    }
    return false;
}

}  // namespace

bool is_postscript(Bytes bytes) {
    if (bytes.size() < 4) return false;
    return (bytes[0] == '%' && bytes[1] == '!' && bytes[2] == 'P' && bytes[3] == 'S') ||
           (bytes[0] == 0xC5 && bytes[1] == 0xD0 && bytes[2] == 0xD3 && bytes[3] == 0xC6);
}

PdfResult<PdfFilePtr> open(Bytes bytes, const std::optional<std::string>& password) {
    if (is_postscript(bytes)) return std::unexpected(PdfError::postscript());
    const bool given = password && !password->empty();
    Loaded first = load(bytes, given ? *password : std::string());
    if (first.file) return first.file;
    if (first.failure != LoadFailure::Password) return std::unexpected(PdfError::unreadable(first.reason));
    if (!given) return std::unexpected(PdfError::needs_password());
    const auto user = user_from_owner(bytes, *password);
    if (!user || !pdfobj::is_valid_utf8(*user)) return std::unexpected(PdfError::wrong_password());
    Loaded second = load(bytes, *user);
    if (second.file) return second.file;
    if (second.failure != LoadFailure::Password) return std::unexpected(PdfError::unreadable(second.reason));
    return std::unexpected(PdfError::wrong_password());
}

std::size_t page_count(const PdfFile& file) { return file.pages.size(); }

Box normalised(const std::array<double, 4>& r) {
    return {std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])};
}

Box intersect(const Box& a, const Box& b) {
    const double x0 = std::max(a[0], b[0]);
    const double y0 = std::max(a[1], b[1]);
    return {x0, y0, std::max(std::min(a[2], b[2]), x0), std::max(std::min(a[3], b[3]), y0)};
}

PageBoxes boxes_of(Obj page) {
    PageBoxes b;
    try {
        if (const auto m = pdfobj::rect(pdfobj::inherited(page, "MediaBox"))) b.media = normalised(*m);
        b.crop = b.media;
        if (const auto c = pdfobj::rect(pdfobj::inherited(page, "CropBox"))) b.crop = normalised(*c);
    } catch (...) {
    }
    return b;
}

int rotation_of(Obj page) {
    try {
        const auto r = pdfobj::integer(pdfobj::inherited(page, "Rotate"));
        if (!r || *r % 90 != 0) return 0;
        return static_cast<int>(((*r % 360) + 360) % 360);
    } catch (...) {
        return 0;
    }
}

std::pair<float, float> page_size(const PageBoxes& b, int rotation) {
    const Box v = intersect(b.media, b.crop);
    const auto width = static_cast<float>(v[2] - v[0]);
    float w = A4_WIDTH, h = A4_HEIGHT;
    if (std::fabs(width) > TINY) {
        const auto height = static_cast<float>(v[3] - v[1]);
        if (height > TINY) {
            w = std::max(width, 1.0f);
            h = std::max(height, 1.0f);
        }
    }
    if (rotation == 90 || rotation == 270) std::swap(w, h);
    return {w, h};
}

Box chosen_box(Obj page, const PageBoxes& b, CropTo which) {
    const Box visible = intersect(b.media, b.crop);
    auto positive = [](const Box& r) { return (r[2] - r[0]) * (r[3] - r[1]) > 0.0; };
    const char* key = nullptr;
    switch (which) {
        case CropTo::Crop:
        case CropTo::Bounding: return visible;
        case CropTo::Media: return positive(b.media) ? b.media : visible;
        case CropTo::Art: key = "ArtBox"; break;
        case CropTo::Trim: key = "TrimBox"; break;
        case CropTo::Bleed: key = "BleedBox"; break;
    }
    try {
        if (const auto r = pdfobj::rect(pdfobj::key(page, key))) {
            const Box inside = intersect(normalised(*r), b.media);
            if (positive(inside)) return inside;
        }
    } catch (...) {
    }
    return visible;
}

PdfResult<PdfInfo> info(Bytes bytes, const std::optional<std::string>& password) {
    auto file = open(bytes, password);
    if (!file) return std::unexpected(std::move(file).error());
    PdfInfo out;
    for (Obj page : (*file)->pages) {
        PageInfo p;
        const PageBoxes b = boxes_of(page);
        const int rotation = rotation_of(page);
        const auto [w, h] = page_size(b, rotation);
        p.size = {w, h};
        p.rotation = static_cast<std::int16_t>(rotation);
        for (CropTo which : {CropTo::Art, CropTo::Crop, CropTo::Trim, CropTo::Bleed, CropTo::Media}) {
            p.boxes.emplace_back(which, chosen_box(page, b, which));
        }
        out.pages.push_back(std::move(p));
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> illustrator_data(Bytes bytes, const std::optional<std::string>& password) {
    auto file = open(bytes, password);
    if (!file || (*file)->pages.empty()) return std::nullopt;
    try {
        Obj page = (*file)->pages.front();
        Obj priv = pdfobj::key(pdfobj::key(pdfobj::key(page, "PieceInfo"), "Illustrator"), "Private");
        if (!priv.isDictionary()) return std::nullopt;
        std::vector<std::uint8_t> out;
        for (int n = 1; n <= 100'000; ++n) {
            Obj piece = pdfobj::key(priv, fmt::format("AIPrivateData{}", n));
            if (!piece.isStream()) break;
            if (pdfobj::key(piece, "DecodeParms").isDictionary()) return std::nullopt;
            const auto filters = filters::filters_of(piece);
            const auto raw = filters::raw_bytes(piece);
            if (!raw) return std::nullopt;
            const std::size_t room = MAX_PRIVATE_DATA - out.size();
            if (filters.empty()) {
                if (raw->size() > room) return std::nullopt;
                out.insert(out.end(), raw->begin(), raw->end());
            } else if (filters.size() == 1) {
                // Reading one byte more than the room tells a piece that
                // does not fit.
                auto inflated = filters::inflate(*raw, room + 1);
                if (!inflated || inflated->size() > room) return std::nullopt;
                out.insert(out.end(), inflated->begin(), inflated->end());
            } else {
                return std::nullopt;
            }
        }
        if (out.empty()) return std::nullopt;
        return out;
    } catch (...) {
        return std::nullopt;
    }
}

bool has_private_data(Obj page) {
    try {
        Obj info = pdfobj::key(page, "PieceInfo");
        if (!info.isDictionary()) return false;
        return has_private_walk(info, 0);
    } catch (...) {
        return false;
    }
}

}  // namespace tarnolite_pdf::pages
