// The ICC bytes of every profile the colour settings accept, for exporters:
// a registered profile's own bytes, or a built-in profile made once. The
// CMYK tables are always sampled with the default settings, whatever is
// active, so a name always means the same bytes.

#include <cmath>
#include <mutex>

#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/cms/generic.hpp"
#include "tarnolite/color/cms/icc.hpp"
#include "tarnolite/color/cms/lab.hpp"
#include "tarnolite/color/cms/profiles.hpp"

namespace tarnolite_color::cms {
namespace {

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct BytesCache {
    std::mutex lock;
    std::vector<std::pair<std::string, Bytes>> entries;
};

BytesCache& bytes_cache() {
    static BytesCache c;
    return c;
}

std::uint16_t word(float v) {
    return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f));
}

CmsResult<std::vector<std::uint8_t>> build_cmyk(std::string_view name) {
    ColorSettings settings;
    settings.cmyk = std::string(name);
    auto engine = Cms::create(settings);
    if (!engine) return std::unexpected(engine.error());
    const generic::GenericCmyk* model = engine->cmyk().generic();

    icc::CmykSamples device_to_lab(6561 * 3);
    for (std::size_t j = 0; j < 6561; ++j) {
        const Cmyk v{static_cast<float>((j / 729) % 9) / 8.0f, static_cast<float>((j / 81) % 9) / 8.0f,
                     static_cast<float>((j / 9) % 9) / 8.0f, static_cast<float>(j % 9) / 8.0f};
        const Lab lab = model ? model->to_lab_rel(v) : lab::srgb_to_lab(engine->cmyk_to_srgb(v, Colorimetry::Relative));
        device_to_lab[j * 3] = word(lab.l / 100.0f);
        device_to_lab[j * 3 + 1] = word((lab.a + 128.0f) / 255.0f);
        device_to_lab[j * 3 + 2] = word((lab.b + 128.0f) / 255.0f);
    }
    icc::CmykSamples lab_to_device(4913 * 4);
    for (std::size_t k = 0; k < 4913; ++k) {
        const Lab lab{static_cast<float>((k / 289) % 17) * 100.0f / 16.0f,
                      static_cast<float>((k / 17) % 17) * 255.0f / 16.0f - 128.0f,
                      static_cast<float>(k % 17) * 255.0f / 16.0f - 128.0f};
        const Cmyk v = engine->lab_to_cmyk(lab, Intent::RelativeColorimetric);
        lab_to_device[k * 4] = word(v.c);
        lab_to_device[k * 4 + 1] = word(v.m);
        lab_to_device[k * 4 + 2] = word(v.y);
        lab_to_device[k * 4 + 3] = word(v.k);
    }
    auto parsed = icc::cmyk_profile(device_to_lab, lab_to_device);
    if (!parsed) return std::unexpected(CmsError{CmsError::Kind::InvalidIcc, "the CMYK profile could not be built"});
    auto named = icc::with_texts(*parsed, name);
    if (!named) return std::unexpected(CmsError{CmsError::Kind::InvalidIcc, "the CMYK profile could not be built"});
    return icc::encode(*named);
}

}  // namespace

CmsResult<Bytes> icc_bytes(std::string_view requested) {
    const std::string name(canonical_name(requested));
    if (auto p = registered(name)) {
        if (!p->bytes().empty()) return std::make_shared<const std::vector<std::uint8_t>>(p->bytes());
        auto encoded = icc::encode(*p->parsed());
        if (!encoded) return std::unexpected(encoded.error());
        return std::make_shared<const std::vector<std::uint8_t>>(std::move(*encoded));
    }
    BytesCache& c = bytes_cache();
    {
        std::lock_guard guard(c.lock);
        for (const auto& [n, bytes] : c.entries) {
            if (n == name) return bytes;
        }
    }
    CmsResult<std::vector<std::uint8_t>> built = std::unexpected(CmsError{CmsError::Kind::UnknownProfile, name});
    if (name == DEVICE_CMYK_PROFILE_NAME || name == GENERIC_CMYK_PROFILE_NAME) {
        built = build_cmyk(name);
    } else {
        std::shared_ptr<const icc::Parsed> parsed =
            name == GRAY_PROFILE_NAME ? icc::gray_srgb_curve() : icc::rgb_space(name);
        if (!parsed) return std::unexpected(CmsError{CmsError::Kind::UnknownProfile, name});
        auto named = icc::with_texts(*parsed, name);
        if (!named) return std::unexpected(CmsError{CmsError::Kind::InvalidIcc, "the profile could not be built"});
        built = icc::encode(*named);
    }
    if (!built) return std::unexpected(built.error());
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*built));
    std::lock_guard guard(c.lock);
    c.entries.emplace_back(name, bytes);
    return bytes;
}

}  // namespace tarnolite_color::cms
