#include "cmd/fileio/load.hpp"

#include <array>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/fileio/extensions.hpp"
#include "cmd/fileio/file_stem.hpp"
#include "cmd/fileio/utf8_text.hpp"
#include "tarnolite/base/bytes.hpp"
#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/codec/psd.hpp"
#include "tarnolite/codec/sniff.hpp"
#include "tarnolite/engine/cmd/fileio/files.hpp"
#include "tarnolite/engine/cmd/fileio/losses.hpp"
#include "tarnolite/engine/cmd/fileio/native.hpp"
#include "tarnolite/engine/cmd/fileio/pdfimport.hpp"
#include "tarnolite/engine/cmd/fileio/raster_import.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/engine/cmd/fileio/svgimport.hpp"
#include "tarnolite/engine/cmd/fileio/unsupported.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/format/base64.hpp"
#include "tarnolite/format/reader.hpp"

namespace tarnolite_engine::cmd::fileio::load {

namespace {

using nlohmann::json;
using Bytes = std::span<const std::uint8_t>;

// How much of the start of a file the text tests (SVG, DXF) look at.
constexpr std::size_t TEXT_PROBE = 4096;

using tarnolite_base::starts_with;

std::uint32_t u32le(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t u16le(Bytes b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::string_view text_of(Bytes bytes, std::size_t limit) {
    return {reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), limit)};
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

// An ASCII DXF drawing opens with group-code/value line pairs, comments
// (code 999) aside, the first being code 0 with the value SECTION.
bool looks_like_dxf(Bytes bytes) {
    std::string_view text = text_of(bytes, TEXT_PROBE);
    auto next_line = [&]() -> std::optional<std::string_view> {
        if (text.empty()) return std::nullopt;
        const auto nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        return trimmed(line);
    };
    for (;;) {
        const auto code = next_line();
        const auto value = next_line();
        if (!code || !value) return false;
        if (*code == "999") continue;
        return *code == "0" && *value == "SECTION";
    }
}

// SVG text: an "<svg" tag near the start.
bool looks_like_svg(std::string_view text) { return text.find("<svg") != std::string_view::npos; }

bool id_is(const Format* f, std::string_view id) { return f != nullptr && f->id == id; }

const Format& registered(std::string_view id) {
    const Format* f = format_by_id(id);
    TARNOLITE_CHECK(f != nullptr);
    return *f;
}

EngineError cannot_open_yet(const Format& f) {
    return EngineError::message_text(fmt::format("{} files can't be opened yet", f.label));
}

// Linked files are resolved against their saved paths once the link
// commands are part of the program; until then nothing is reported missing,
// modified or updated.
json resolve_links(tarnolite_doc::Document&, const std::optional<std::string>&, bool) {
    return {{"missingLinks", json::array()}, {"modifiedLinks", json::array()}, {"updatedLinks", json::array()}};
}

}  // namespace

// ---- command file input

EngineResult<Source> source(const json& params, std::string_view command_id) {
    if (params.is_object()) {
        if (const auto path = params.find("path"); path != params.end() && path->is_string()) {
            const std::string& given = path->get_ref<const std::string&>();
            auto bytes = read_file(given);
            if (!bytes) return std::unexpected(std::move(bytes).error());
            return Source{std::move(*bytes), given, given};
        }
        if (const auto data = params.find("dataBase64"); data != params.end() && data->is_string()) {
            auto bytes = tarnolite_format::base64_decode(data->get_ref<const std::string&>());
            if (!bytes) return std::unexpected(bad(command_id, "bad base64"));
            const auto name = params.find("name");
            std::string shown = name != params.end() && name->is_string() ? name->get<std::string>() : "Untitled";
            return Source{std::move(*bytes), std::move(shown), std::nullopt};
        }
    }
    return std::unexpected(bad(command_id, "give path, or name and dataBase64"));
}

std::string file_name(std::string_view name) {
    if (const auto last = fileio::file_name(name)) return valid_utf8(*last);
    return valid_utf8(name);
}

// ---- detection

std::optional<ImageCodecFormat> guess_image_format(Bytes b) {
    const std::optional<std::string_view> name = tarnolite_codec::sniff_image_format(b);
    if (!name) return std::nullopt;
    static constexpr std::pair<std::string_view, std::span<const std::string_view>> EXTENSIONS[]{
        {"png", ext::PNG},   {"jpeg", ext::JPG},    {"gif", ext::GIF}, {"webp", ext::WEBP},
        {"tiff", ext::TIFF}, {"bmp", ext::BMP},     {"ico", ext::ICO}, {"qoi", ext::QOI},
        {"hdr", ext::HDR},   {"openexr", ext::EXR}, {"dds", ext::DDS}, {"farbfeld", ext::FARBFELD},
        {"pnm", ext::PNM},   {"avif", ext::AVIF},
    };
    for (const auto& [codec_name, extensions] : EXTENSIONS) {
        if (codec_name == *name) return ImageCodecFormat{codec_name, extensions};
    }
    return std::nullopt;
}

const Format* image_format(const ImageCodecFormat& codec_format) {
    for (std::string_view ext : codec_format.extensions) {
        const Format* f = format(ext);
        if (!f) continue;
        return f->read && f->raster ? f : nullptr;
    }
    return nullptr;
}

const Format* detect(std::string_view name, Bytes bytes) {
    // 1. The extension's record serves the tests below and the last step.
    const Format* by_ext = nullptr;
    if (const auto ext = extension(name); ext && !ext->empty()) {
        const Format* f = format(*ext);
        if (f && f->read) by_ext = f;
    }
    const bool ai_name = id_is(by_ext, "ai") || id_is(by_ext, "ait");

    // 2. Affinity.
    if (starts_with(bytes, {0x00, 0xFF, 0x4B, 0x41})) return &registered("affinity");
    // 3. Native, plain or gzip: a template by its extension.
    if (tarnolite_format::sniff(bytes)) return id_is(by_ext, "template") ? by_ext : &registered("tarnolite");
    // 4. Any other gzip stream.
    if (starts_with(bytes, {0x1F, 0x8B})) return &registered("svgz");
    // 5. Signatures of four bytes or more, and the metafiles.
    bool skip_wmf = false;
    if (bytes.size() >= 4) {
        if (starts_with(bytes, "%!PS") || starts_with(bytes, {0xC5, 0xD0, 0xD3, 0xC6})) {
            return ai_name ? by_ext : &registered("eps");
        }
        if (starts_with(bytes, "%PDF")) return ai_name ? by_ext : &registered("pdf");
        if (looks_like_dxf(bytes)) return &registered("dxf");
        if (u32le(bytes, 0) == 1 && bytes.size() >= 44) {
            if (starts_with(bytes.subspan(40), " EMF")) return &registered("emf");
            skip_wmf = true;
        }
        if (!skip_wmf) {
            if (u32le(bytes, 0) == 0x9AC6CDD7u) return &registered("wmf");
            const std::uint16_t kind = u16le(bytes, 0);
            if ((kind == 1 || kind == 2) && u16le(bytes, 2) == 9 && bytes.size() >= 6) {
                const std::uint16_t version = u16le(bytes, 4);
                if (version == 0x0100 || version == 0x0300) return &registered("wmf");
            }
        }
    } else if (looks_like_dxf(bytes)) {
        // 6.
        return &registered("dxf");
    }
    // 7. Layered raster documents.
    if (tarnolite_codec::psd::is_psd(bytes)) return &registered(tarnolite_codec::psd::is_psb(bytes) ? "psb" : "psd");
    // 8. What the raster codec recognises.
    if (const auto guessed = guess_image_format(bytes)) {
        if (const Format* f = image_format(*guessed)) return f;
    }
    // 9. SVG text.
    if (looks_like_svg(valid_utf8(text_of(bytes, TEXT_PROBE)))) return &registered("svg");
    // 10.
    return by_ext;
}

// ---- reading

EngineResult<NativeRead> native_file(Bytes bytes) {
    auto read = tarnolite_format::load_file(bytes);
    if (!read) return std::unexpected(EngineError::message_text(read.error().message()));
    NativeRead out{std::move(read->document), {read->version, read->legacy_word}, std::move(read->warnings)};
    const std::vector<std::string> installed = native::install_profiles(read->profiles);
    out.warnings.insert(out.warnings.end(), installed.begin(), installed.end());
    return out;
}

EngineResult<Loaded> load_with(std::string_view name, Bytes bytes, const pdfimport::LoadOptions& options) {
    const Format* detected = detect(name, bytes);
    if (!detected) {
        const auto ext = extension(name);
        if (const dxf::Unsupported* refused = ext ? dxf::unsupported(*ext) : nullptr) {
            return std::unexpected(
                EngineError::message_text(fmt::format("can't open `{}`: {}", file_name(name), refused->hint)));
        }
        return std::unexpected(EngineError::message_text(
            fmt::format("can't open `{}`: not a format Tarnolite reads (see document.formats)", name)));
    }
    const Format& f = *detected;
    const std::string shown = file_name(name);

    Loaded loaded{tarnolite_doc::Document(), {}, &f, false, false, false};
    const bool postscript = starts_with(bytes, "%!PS") || starts_with(bytes, {0xC5, 0xD0, 0xD3, 0xC6});
    if (f.id == "eps" || postscript) {
        // The PostScript reader is not part of the program yet.
        return std::unexpected(cannot_open_yet(f));
    }
    if (f.id == "tarnolite" || f.id == "template") {
        auto read = native_file(bytes);
        if (!read) return std::unexpected(std::move(read).error());
        loaded.document = std::move(read->document);
        loaded.warnings = std::move(read->warnings);
        const auto ext = extension(name);
        loaded.converted = read->info.version < tarnolite_format::CURRENT_VERSION || read->info.legacy_word ||
                           (ext && (*ext == "galvinthorp" || *ext == "ombrelune"));
    } else if (f.id == "svg" || f.id == "svgz") {
        const svgimport::NativeReader native = [](Bytes data)
            -> EngineResult<std::pair<tarnolite_doc::Document, std::vector<std::string>>> {
            auto read = native_file(data);
            if (!read) return std::unexpected(std::move(read).error());
            return std::pair{std::move(read->document), std::move(read->warnings)};
        };
        auto read = svgimport::import(name, bytes, native);
        if (!read) return std::unexpected(std::move(read).error());
        loaded.document = std::move(read->document);
        loaded.warnings = std::move(read->warnings);
        loaded.restored = read->restored;
    } else if (f.raster) {
        auto doc = raster_doc(shown, bytes);
        if (!doc) return std::unexpected(std::move(doc).error());
        loaded.document = std::move(*doc);
    } else {
        // PDF, AI, DXF, the metafiles and Affinity files: their readers
        // are not part of the program yet.
        return std::unexpected(cannot_open_yet(f));
    }

    // Finishing. Threaded text keeps the flow it was stored with until text
    // layout is part of the program.
    if (options.color_mode && *options.color_mode != loaded.document.color_mode) {
        return std::unexpected(EngineError::message_text(
            "opening in another colour mode isn't available yet: open the file without colorMode"));
    }
    const bool own_title = (f.id == "tarnolite" || f.id == "template") && !loaded.document.title.empty();
    if (!own_title) loaded.document.title = shown;
    return loaded;
}

// ---- opening

json open_loaded(Session& session, Loaded loaded, const std::optional<std::string>& path,
                 const pdfimport::LoadOptions& options, AsTemplate as_template) {
    const Format& f = *loaded.format;
    std::vector<std::string> losses = losses_of(loaded.warnings);
    std::optional<std::string> imported_from = path && !losses.empty() ? path : std::nullopt;

    const bool update_links = session.prefs.update_links == "automatically";
    json links = resolve_links(loaded.document, path, update_links);

    const bool untitled =
        as_template == AsTemplate::Yes || loaded.document.template_ || f.id == "template" || f.id == "ait";
    if (untitled) {
        loaded.document.template_ = false;
        ++session.untitled_counter;
        loaded.document.title = fmt::format("Untitled-{}", session.untitled_counter);
    }

    const bool pdf_as_is = f.id == "pdf" && !options.pages && options.crop_to == pdfimport::CropTo::Crop &&
                           !options.password && options.layers;
    const bool keep_path = path && !untitled &&
                           (f.id == "tarnolite" || f.id == "svg" || f.id == "svgz" || pdf_as_is ||
                            (f.id == "ai" && loaded.restored));
    const bool converted = session.prefs.append_converted && loaded.converted && keep_path;

    const std::size_t index = session.add_document(std::move(loaded.document), keep_path ? path : std::nullopt);
    DocState& state = session.documents[index];
    if (keep_path) state.format = std::string(f.id);
    state.converted = converted;
    state.lossy_source = std::move(imported_from);
    state.import_warnings = std::move(losses);

    json answer = {
        {"index", index},
        {"title", state.title()},
        {"format", f.id},
        {"warnings", loaded.warnings},
        {"restored", loaded.restored},
    };
    merge(answer, links);
    return answer;
}

EngineResult<json> open_bytes_with(Session& session, std::string_view name, Bytes bytes,
                                   const std::optional<std::string>& path, const json& params) {
    auto options = pdfimport::LoadOptions::from_params("document.open", params);
    if (!options) return std::unexpected(std::move(options).error());
    auto loaded = load_with(name, bytes, *options);
    if (!loaded) return std::unexpected(std::move(loaded).error());
    return open_loaded(session, std::move(*loaded), path, *options, AsTemplate::No);
}

EngineResult<json> open_template(Session& session, std::string_view name, Bytes bytes,
                                 const std::optional<std::string>& path) {
    const pdfimport::LoadOptions options;
    auto loaded = load_with(name, bytes, options);
    if (!loaded) return std::unexpected(std::move(loaded).error());
    if (loaded->preview_only) {
        return std::unexpected(EngineError::message_text(
            "only this Affinity file's embedded preview could be read: use File \u203A Open to see it with its "
            "warning, or export SVG or PDF from Affinity first"));
    }
    return open_loaded(session, std::move(*loaded), path, options, AsTemplate::Yes);
}

EngineResult<json> open(const Command& command, const json& params) {
    auto src = source(params, command.id());
    if (!src) return std::unexpected(std::move(src).error());
    return open_bytes_with(command.session(), src->name, src->bytes, src->path, params);
}

EngineResult<json> new_from_template(const Command& command, const json& params) {
    auto src = source(params, command.id());
    if (!src) return std::unexpected(std::move(src).error());
    return open_template(command.session(), src->name, src->bytes, src->path);
}

}  // namespace tarnolite_engine::cmd::fileio::load
