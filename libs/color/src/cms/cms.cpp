#include "tarnolite/color/cms/cms.hpp"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <utility>

#include "tarnolite/color/cms/generic.hpp"
#include "tarnolite/color/cms/lab.hpp"
#include "tarnolite/color/color.hpp"

namespace tarnolite_color::cms {

std::atomic<bool> RGB_IS_SRGB{true};
std::atomic<bool> CMYK_IS_DEVICE{false};

namespace {

constexpr std::string_view ADOBE_RGB_ALIAS = "Adobe RGB (1998) compatible";
constexpr std::string_view WIDE_GAMUT_RGB_NAME = "Wide Gamut RGB (1998 primaries)";

// The one alias of the profile names; names are otherwise compared byte for byte.
std::string canonical_name(const std::string& name) {
    if (name == ADOBE_RGB_ALIAS) return std::string(WIDE_GAMUT_RGB_NAME);
    return name;
}

// The RGB working profile of a name; none for sRGB itself. Wide-gamut RGB
// spaces and registered profiles are ICC profiles, which this build does not
// realise yet, so every other name is unknown.
CmsResult<std::shared_ptr<const IccProfile>> rgb_space(const std::string& name) {
    if (name == SRGB_PROFILE_NAME) return std::shared_ptr<const IccProfile>{};
    return std::unexpected(CmsError{CmsError::Kind::UnknownProfile, name});
}

CmsResult<CmykSpace> cmyk_space(const std::string& name) {
    if (name == DEVICE_CMYK_PROFILE_NAME) return CmykSpace{CmykSpace::Device{}};
    if (name == GENERIC_CMYK_PROFILE_NAME) {
        return CmykSpace{CmykSpace::Generic{generic::GenericCmyk::shared()}};
    }
    return std::unexpected(CmsError{CmsError::Kind::UnknownProfile, name});
}

Rgb device_cmyk_to_srgb(const Cmyk& v) {
    return {(1.0f - v.c) * (1.0f - v.k), (1.0f - v.m) * (1.0f - v.k), (1.0f - v.y) * (1.0f - v.k)};
}

// A NaN component is carried; the conversions downstream decide what it gives.
Cmyk clamp_cmyk(const Cmyk& v) {
    return {std::clamp(v.c, 0.0f, 1.0f), std::clamp(v.m, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f),
            std::clamp(v.k, 0.0f, 1.0f)};
}

struct ActiveSlot {
    std::shared_mutex lock;
    std::shared_ptr<const Cms> engine;
};

ActiveSlot& active_slot() {
    static ActiveSlot slot;
    return slot;
}

}  // namespace

std::string CmsError::message() const {
    std::string_view prefix;
    switch (kind) {
        case Kind::UnknownProfile: prefix = "unknown colour profile: "; break;
        case Kind::InvalidIcc: prefix = "invalid ICC profile: "; break;
        case Kind::Unsupported: prefix = "unsupported: "; break;
        case Kind::CannotRead: prefix = "cannot read profile: "; break;
    }
    std::string text(prefix);
    text += detail;
    return text;
}

Cms::Cms(CmykSpace cmyk, ColorSettings settings, std::shared_ptr<const IccProfile> rgb)
    : m_cmyk(std::move(cmyk)), m_settings(std::move(settings)), m_rgb(std::move(rgb)) {}

CmsResult<Cms> Cms::create(const ColorSettings& settings) {
    ColorSettings resolved = settings;
    resolved.rgb = canonical_name(settings.rgb);
    resolved.cmyk = canonical_name(settings.cmyk);
    // The RGB name is resolved first, so with both names wrong its error wins.
    auto rgb = rgb_space(resolved.rgb);
    if (!rgb) return std::unexpected(std::move(rgb).error());
    auto cmyk = cmyk_space(resolved.cmyk);
    if (!cmyk) return std::unexpected(std::move(cmyk).error());
    return Cms(std::move(*cmyk), std::move(resolved), std::move(*rgb));
}

Rgb Cms::display_rgb(const Color& color) const {
    switch (color.model()) {
        case Model::Rgb:
            // Through the RGB working profile when there is one; a profile
            // that yields nothing leaves the values as they are.
            return *color.if_rgb();
        case Model::Cmyk:
            return cmyk_to_srgb(*color.if_cmyk(), Colorimetry::Relative);
        case Model::Gray: {
            const float v = 1.0f - std::clamp(color.if_gray()->k, 0.0f, 1.0f);
            return {v, v, v};
        }
        case Model::Lab:
            return lab::lab_to_srgb(*color.if_lab());
    }
    return {};
}

Rgb Cms::cmyk_to_srgb(const Cmyk& cmyk, Colorimetry colorimetry) const {
    const Cmyk v = clamp_cmyk(cmyk);
    if (const generic::GenericCmyk* model = m_cmyk.generic()) {
        const lab::Xyz xyz = model->to_xyz(v);
        if (colorimetry == Colorimetry::Absolute) return lab::xyz_to_srgb(xyz);
        // Media-relative: the paper maps to the D50 white.
        const lab::Xyz& paper = model->paper_xyz();
        return lab::xyz_to_srgb({xyz.x * lab::WHITE_X / paper.x, xyz.y / paper.y,
                                 xyz.z * lab::WHITE_Z / paper.z});
    }
    // Device CMYK, and an ICC space whose transform yields nothing.
    return device_cmyk_to_srgb(v);
}

Lab Cms::lab(const Color& color) const {
    switch (color.model()) {
        case Model::Lab:
            return *color.if_lab();
        case Model::Cmyk: {
            const Cmyk& v = *color.if_cmyk();
            if (const generic::GenericCmyk* model = m_cmyk.generic()) {
                return model->to_lab_rel(clamp_cmyk(v));
            }
            return lab::srgb_to_lab(cmyk_to_srgb(v, Colorimetry::Relative));
        }
        case Model::Rgb:
        case Model::Gray:
            return lab::srgb_to_lab(display_rgb(color));
    }
    return {};
}

std::shared_ptr<const Cms> active() {
    ActiveSlot& slot = active_slot();
    {
        std::shared_lock read(slot.lock);
        if (slot.engine) return slot.engine;
    }
    std::unique_lock write(slot.lock);
    if (!slot.engine) {
        // Put together directly: the default names always resolve, and the
        // flags already hold the values that match this engine.
        slot.engine = std::make_shared<const Cms>(Cms(
            CmykSpace{CmykSpace::Generic{generic::GenericCmyk::shared()}}, ColorSettings{}, nullptr));
    }
    return slot.engine;
}

CmsResult<void> set_active(const ColorSettings& settings) {
    auto built = Cms::create(settings);
    if (!built) return std::unexpected(std::move(built).error());
    auto engine = std::make_shared<const Cms>(std::move(*built));
    RGB_IS_SRGB.store(engine->rgb() == nullptr, std::memory_order_relaxed);
    CMYK_IS_DEVICE.store(engine->cmyk().is_device(), std::memory_order_relaxed);
    ActiveSlot& slot = active_slot();
    std::shared_ptr<const Cms> previous;
    {
        std::unique_lock write(slot.lock);
        previous = std::exchange(slot.engine, std::move(engine));
    }
    // The previous engine, if this was its last holder, is released outside the lock.
    return {};
}

}  // namespace tarnolite_color::cms
