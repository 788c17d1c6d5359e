#include "tarnolite/color/cms/cms.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <utility>

#include "tarnolite/color/cms/generic.hpp"
#include "tarnolite/color/cms/icc.hpp"
#include "tarnolite/color/cms/lab.hpp"
#include "tarnolite/color/cms/profiles.hpp"
#include "tarnolite/color/color.hpp"

namespace tarnolite_color::cms {

std::atomic<bool> RGB_IS_SRGB{true};
std::atomic<bool> CMYK_IS_DEVICE{false};

namespace {

Rgb device_cmyk_to_srgb(const Cmyk& v) {
    return {(1.0f - v.c) * (1.0f - v.k), (1.0f - v.m) * (1.0f - v.k), (1.0f - v.y) * (1.0f - v.k)};
}

Cmyk srgb_to_device_cmyk(const Rgb& v) {
    const float k = 1.0f - std::max({v.r, v.g, v.b});
    if (k >= 1.0f) return {0.0f, 0.0f, 0.0f, 1.0f};
    const float d = 1.0f - k;
    return {(1.0f - v.r - k) / d, (1.0f - v.g - k) / d, (1.0f - v.b - k) / d, k};
}

// A NaN component is carried; the conversions downstream decide what it gives.
Cmyk clamp_cmyk(const Cmyk& v) {
    return {std::clamp(v.c, 0.0f, 1.0f), std::clamp(v.m, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f),
            std::clamp(v.k, 0.0f, 1.0f)};
}

Rgb clamp_rgb(const Rgb& v) {
    return {std::clamp(v.r, 0.0f, 1.0f), std::clamp(v.g, 0.0f, 1.0f), std::clamp(v.b, 0.0f, 1.0f)};
}

CmsResult<std::shared_ptr<const IccProfile>> rgb_space(const std::string& name) {
    if (name == SRGB_PROFILE_NAME) return std::shared_ptr<const IccProfile>{};
    if (auto builtin = builtin_rgb_cache(name)) return builtin;
    if (auto p = registered(name)) {
        if (p->kind() != ProfileKind::Rgb) {
            return std::unexpected(CmsError{CmsError::Kind::Unsupported, p->name() + " is not an RGB profile"});
        }
        return p;
    }
    return std::unexpected(CmsError{CmsError::Kind::UnknownProfile, name});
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
    resolved.rgb = std::string(canonical_name(settings.rgb));
    resolved.cmyk = std::string(canonical_name(settings.cmyk));
    // The RGB name is resolved first, so with both names wrong its error wins.
    auto rgb = rgb_space(resolved.rgb);
    if (!rgb) return std::unexpected(std::move(rgb).error());
    auto cmyk = cmyk_space(resolved.cmyk);
    if (!cmyk) return std::unexpected(std::move(cmyk).error());
    return Cms(std::move(*cmyk), std::move(resolved), std::move(*rgb));
}

Rgb Cms::rgb_to_srgb(const Rgb& rgb) const {
    if (!m_rgb) return rgb;
    const float v[3] = {rgb.r, rgb.g, rgb.b};
    if (auto out = m_rgb->to_srgb(v, Intent::RelativeColorimetric)) return *out;
    return rgb;
}

Rgb Cms::srgb_to_rgb(const Rgb& srgb) const {
    if (!m_rgb) return srgb;
    if (auto out = m_rgb->from_srgb(srgb, Intent::RelativeColorimetric); out && out->size() >= 3) {
        return {(*out)[0], (*out)[1], (*out)[2]};
    }
    return srgb;
}

Rgb Cms::cmyk_to_srgb_in(const CmykSpace& space, const Cmyk& cmyk, Colorimetry colorimetry) {
    const Cmyk v = clamp_cmyk(cmyk);
    if (const generic::GenericCmyk* model = space.generic()) {
        const lab::Xyz xyz = model->to_xyz(v);
        if (colorimetry == Colorimetry::Absolute) return lab::xyz_to_srgb(xyz);
        // Media-relative: the paper maps to the D50 white.
        const lab::Xyz& paper = model->paper_xyz();
        return lab::xyz_to_srgb({xyz.x * lab::WHITE_X / paper.x, xyz.y / paper.y, xyz.z * lab::WHITE_Z / paper.z});
    }
    if (const IccProfile* profile = space.icc()) {
        const float in[4] = {v.c, v.m, v.y, v.k};
        const Intent intent =
            colorimetry == Colorimetry::Absolute ? Intent::AbsoluteColorimetric : Intent::RelativeColorimetric;
        if (auto out = profile->to_srgb(in, intent)) return *out;
    }
    return device_cmyk_to_srgb(v);
}

Rgb Cms::cmyk_to_srgb(const Cmyk& cmyk, Colorimetry colorimetry) const {
    if (colorimetry == Colorimetry::Relative) {
        if (const IccProfile* profile = m_cmyk.icc()) {
            if (auto target = builtin_rgb_cache(SRGB_PROFILE_NAME)) {
                const Cmyk v = clamp_cmyk(cmyk);
                const float in[4] = {v.c, v.m, v.y, v.k};
                if (auto out = profile->to_rgb_of(*target, in, Intent::RelativeColorimetric, m_settings.bpc)) return *out;
            }
        }
    }
    return cmyk_to_srgb_in(m_cmyk, cmyk, colorimetry);
}

Cmyk Cms::srgb_to_cmyk_in(const CmykSpace& space, const Rgb& srgb, Intent intent, bool bpc) {
    if (const generic::GenericCmyk* model = space.generic()) {
        return model->separate(model->gamut_map(lab::srgb_to_lab(srgb), intent, bpc));
    }
    if (const IccProfile* profile = space.icc()) {
        if (auto out = profile->from_srgb(srgb, intent); out && out->size() >= 4) {
            return {(*out)[0], (*out)[1], (*out)[2], (*out)[3]};
        }
    }
    return srgb_to_device_cmyk(srgb);
}

Cmyk Cms::srgb_to_cmyk(const Rgb& srgb, Intent intent) const {
    return srgb_to_cmyk_in(m_cmyk, srgb, intent, m_settings.bpc);
}

Rgb Cms::cmyk_to_rgb(const Cmyk& cmyk, Intent intent) const {
    const Cmyk v = clamp_cmyk(cmyk);
    if (const IccProfile* profile = m_cmyk.icc()) {
        std::shared_ptr<const IccProfile> target = m_rgb ? m_rgb : builtin_rgb_cache(SRGB_PROFILE_NAME);
        if (target) {
            const float in[4] = {v.c, v.m, v.y, v.k};
            if (auto out = profile->to_rgb_of(*target, in, intent, m_settings.bpc)) return *out;
        }
    }
    return srgb_to_rgb(cmyk_to_srgb(v, Colorimetry::Relative));
}

Rgb Cms::display_rgb(const Color& color) const {
    switch (color.model()) {
        case Model::Rgb: return rgb_to_srgb(*color.if_rgb());
        case Model::Cmyk: return cmyk_to_srgb(*color.if_cmyk(), Colorimetry::Relative);
        case Model::Gray: {
            const float v = 1.0f - std::clamp(color.if_gray()->k, 0.0f, 1.0f);
            return {v, v, v};
        }
        case Model::Lab: return lab::lab_to_srgb(*color.if_lab());
    }
    return {};
}

Lab Cms::cmyk_to_lab(const Cmyk& cmyk) const {
    if (const generic::GenericCmyk* model = m_cmyk.generic()) return model->to_lab_rel(clamp_cmyk(cmyk));
    return lab::srgb_to_lab(cmyk_to_srgb(cmyk, Colorimetry::Relative));
}

Lab Cms::lab(const Color& color) const {
    switch (color.model()) {
        case Model::Lab: return *color.if_lab();
        case Model::Cmyk: return cmyk_to_lab(*color.if_cmyk());
        case Model::Rgb:
        case Model::Gray: return lab::srgb_to_lab(display_rgb(color));
    }
    return {};
}

Cmyk Cms::lab_to_cmyk(const Lab& v, Intent intent) const {
    if (const generic::GenericCmyk* model = m_cmyk.generic()) {
        return model->separate(model->gamut_map(v, intent, m_settings.bpc));
    }
    return srgb_to_cmyk_in(m_cmyk, clamp_rgb(lab::lab_to_srgb(v)), intent, m_settings.bpc);
}

Cmyk Cms::to_cmyk(const Color& color, Intent intent) const {
    switch (color.model()) {
        case Model::Cmyk: return *color.if_cmyk();
        case Model::Gray: return {0.0f, 0.0f, 0.0f, color.if_gray()->k};
        case Model::Lab: return lab_to_cmyk(*color.if_lab(), intent);
        case Model::Rgb: return srgb_to_cmyk_in(m_cmyk, display_rgb(color), intent, m_settings.bpc);
    }
    return {};
}

Color Cms::neutral_gray(const Color& color) const {
    const float l = lab(color).l;
    const Rgb grey = lab::lab_to_srgb({l, 0.0f, 0.0f});
    return Color(Gray{std::clamp(1.0f - grey.g, 0.0f, 1.0f)});
}

Color Cms::convert(const Color& color, Model target, Intent intent) const {
    if (color.model() == target) return color;
    switch (target) {
        case Model::Rgb:
            if (const Cmyk* v = color.if_cmyk()) return Color(cmyk_to_rgb(*v, intent));
            return Color(srgb_to_rgb(display_rgb(color)));
        case Model::Cmyk: return Color(to_cmyk(color, intent));
        case Model::Gray: return neutral_gray(color);
        case Model::Lab: return Color(lab(color));
    }
    return color;
}

float Cms::gamut_error(const Color& color) const {
    if (color.model() == Model::Cmyk || color.model() == Model::Gray || m_cmyk.is_device()) return 0.0f;
    const Lab first = lab(color);
    Lab second;
    if (const generic::GenericCmyk* model = m_cmyk.generic()) {
        second = model->to_lab_rel(model->separate(first));
    } else {
        const Cmyk cmyk = to_cmyk(color, Intent::RelativeColorimetric);
        second = lab::srgb_to_lab(cmyk_to_srgb(cmyk, Colorimetry::Relative));
    }
    return lab::delta_e2000(first, second);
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
        slot.engine = std::make_shared<const Cms>(
            Cms(CmykSpace{CmykSpace::Generic{generic::GenericCmyk::shared()}}, ColorSettings{}, nullptr));
    }
    return slot.engine;
}

ColorSettings active_settings() { return active()->settings(); }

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
