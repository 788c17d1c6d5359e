// Soft proofing: what artwork looks like on a press, an old display or to an
// eye missing one kind of cone, as a mapping of sRGB colours sampled into a
// table once per setup.

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include <fmt/format.h>

#include "cms/proof_cache.hpp"
#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/cms/profiles.hpp"

namespace tarnolite_color::cms {
namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

// Full-severity simulation matrices for linear-light sRGB.
constexpr Matrix PROTANOPIA{{{0.152286f, 1.052583f, -0.204868f},
                             {0.114503f, 0.786281f, 0.099216f},
                             {-0.003882f, -0.048116f, 1.051998f}}};
constexpr Matrix DEUTERANOPIA{{{0.367322f, 0.860646f, -0.227968f},
                               {0.280085f, 0.672501f, 0.047413f},
                               {-0.011820f, 0.042940f, 0.968881f}}};

float decode(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }
float encode(float v) { return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 0.41666666f) - 0.055f; }

struct ProofCache {
    std::mutex lock;
    std::deque<std::pair<std::string, std::shared_ptr<const ProofLut>>> tables;
};

ProofCache& proof_cache() {
    static ProofCache c;
    return c;
}

constexpr std::size_t PROOF_CACHE_SIZE = 8;

}  // namespace

void clear_proof_cache() {
    ProofCache& c = proof_cache();
    std::lock_guard guard(c.lock);
    c.tables.clear();
}

std::optional<ProofTarget> ProofTarget::parse(std::string_view text) {
    using K = Kind;
    if (text.starts_with("cmyk:")) return ProofTarget{K::Cmyk, std::string(text.substr(5))};
    if (text == "workingCmyk" || text == "cmyk") return ProofTarget{K::WorkingCmyk, {}};
    if (text == "legacyMacRgb" || text == "macRgb") return ProofTarget{K::LegacyMacRgb, {}};
    if (text == "srgb" || text == "sRGB") return ProofTarget{K::Srgb, {}};
    if (text == "monitorRgb" || text == "monitor") return ProofTarget{K::MonitorRgb, {}};
    if (text == "protanopia") return ProofTarget{K::Protanopia, {}};
    if (text == "deuteranopia") return ProofTarget{K::Deuteranopia, {}};
    return std::nullopt;
}

std::string ProofTarget::id() const {
    switch (kind) {
        case Kind::WorkingCmyk: return "workingCmyk";
        case Kind::Cmyk: return "cmyk:" + name;
        case Kind::LegacyMacRgb: return "legacyMacRgb";
        case Kind::Srgb: return "srgb";
        case Kind::MonitorRgb: return "monitorRgb";
        case Kind::Protanopia: return "protanopia";
        case Kind::Deuteranopia: return "deuteranopia";
    }
    return "workingCmyk";
}

std::string ProofTarget::display() const {
    switch (kind) {
        case Kind::WorkingCmyk: return "WorkingCmyk";
        case Kind::Cmyk: return fmt::format("Cmyk(\"{}\")", name);
        case Kind::LegacyMacRgb: return "LegacyMacRgb";
        case Kind::Srgb: return "Srgb";
        case Kind::MonitorRgb: return "MonitorRgb";
        case Kind::Protanopia: return "Protanopia";
        case Kind::Deuteranopia: return "Deuteranopia";
    }
    return "WorkingCmyk";
}

Rgb simulate_cvd(const Rgb& srgb, const Matrix& m) {
    const float in[3] = {decode(srgb.r), decode(srgb.g), decode(srgb.b)};
    float out[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const float v = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
        out[i] = encode(std::clamp(v, 0.0f, 1.0f));
    }
    return {out[0], out[1], out[2]};
}

Rgb Cms::proof_srgb(const Rgb& srgb, const ProofSetup& setup) const {
    const Rgb v{std::clamp(srgb.r, 0.0f, 1.0f), std::clamp(srgb.g, 0.0f, 1.0f), std::clamp(srgb.b, 0.0f, 1.0f)};
    const Colorimetry colorimetry = setup.simulate_paper ? Colorimetry::Absolute : Colorimetry::Relative;
    using K = ProofTarget::Kind;
    switch (setup.target.kind) {
        case K::WorkingCmyk:
            return cmyk_to_srgb(srgb_to_cmyk_in(m_cmyk, v, setup.intent, m_settings.bpc), colorimetry);
        case K::Cmyk: {
            auto space = cmyk_space(setup.target.name);
            if (!space) return v;
            return cmyk_to_srgb_in(*space, srgb_to_cmyk_in(*space, v, setup.intent, m_settings.bpc), colorimetry);
        }
        case K::LegacyMacRgb: {
            const auto mac = [](float c) {
                const float l = std::pow(c, 1.8f);
                return l <= 0.0031308f ? 12.92f * l : 1.055f * std::pow(l, 0.41666666f) - 0.055f;
            };
            return {mac(v.r), mac(v.g), mac(v.b)};
        }
        case K::Srgb:
        case K::MonitorRgb: return v;
        case K::Protanopia: return simulate_cvd(v, PROTANOPIA);
        case K::Deuteranopia: return simulate_cvd(v, DEUTERANOPIA);
    }
    return v;
}

Rgb Cms::proof_cmyk_to_srgb(const Cmyk& cmyk, const ProofSetup& setup) const {
    const Colorimetry colorimetry = setup.simulate_paper ? Colorimetry::Absolute : Colorimetry::Relative;
    if (setup.target.kind == ProofTarget::Kind::Cmyk) {
        if (auto space = cmyk_space(setup.target.name)) return cmyk_to_srgb_in(*space, cmyk, colorimetry);
    }
    return cmyk_to_srgb(cmyk, colorimetry);
}

std::shared_ptr<const ProofLut> Cms::proof_lut(const ProofSetup& setup) const {
    const std::string key =
        fmt::format("ColorSettings {{ rgb: \"{}\", cmyk: \"{}\", intent: {}, bpc: {} }}|{}|{}|{}", m_settings.rgb,
                    m_settings.cmyk, intent_name(m_settings.intent), m_settings.bpc, setup.target.display(),
                    intent_name(setup.intent), setup.simulate_paper);
    ProofCache& c = proof_cache();
    std::lock_guard guard(c.lock);
    for (const auto& [k, table] : c.tables) {
        if (k == key) return table;
    }
    auto table = std::make_shared<ProofLut>();
    std::size_t at = 0;
    for (std::size_t r = 0; r < ProofLut::GRID; ++r) {
        for (std::size_t g = 0; g < ProofLut::GRID; ++g) {
            for (std::size_t b = 0; b < ProofLut::GRID; ++b) {
                const Rgb out = proof_srgb({r / 16.0f, g / 16.0f, b / 16.0f}, setup);
                table->entries[at++] = {out.r, out.g, out.b};
            }
        }
    }
    if (c.tables.size() >= PROOF_CACHE_SIZE) c.tables.pop_front();
    c.tables.emplace_back(key, table);
    return table;
}

}  // namespace tarnolite_color::cms
