#include "tarnolite/color/cms/icc.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "cms/icc/lcms.hpp"
#include "tarnolite/base/text.hpp"

namespace tarnolite_color::cms::icc {
namespace {

void capture_error(cmsContext context, cmsUInt32Number, const char* text) {
    auto* owner = static_cast<EngineContext*>(cmsGetContextUserData(context));
    if (!owner) return;
    std::lock_guard guard(owner->lock);
    if (owner->first_error.empty() && text) owner->first_error = text;
}

std::string space_name(cmsColorSpaceSignature space) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<std::uint32_t>(space) >> shift) & 0xFF);
        text += c;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Strips NUL characters, then white space, from both ends.
std::string trimmed(std::string_view text) {
    using tarnolite_base::text::trim;
    return std::string(trim(trim(text, std::string_view("\0", 1))));
}

std::string utf8_of(const wchar_t* text, std::size_t length) {
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        auto cp = static_cast<std::uint32_t>(text[i]);
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string mlu_text(const cmsMLU* mlu, const char* language, const char* country) {
    const cmsUInt32Number size = cmsMLUgetWide(mlu, language, country, nullptr, 0);
    if (size < sizeof(wchar_t)) return {};
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, 0);
    cmsMLUgetWide(mlu, language, country, buffer.data(), size);
    std::size_t length = size / sizeof(wchar_t);
    // The engine counts the terminating NUL in the size it answers.
    if (length > 0 && buffer[length - 1] == 0) --length;
    return utf8_of(buffer.data(), length);
}

// The description: the English entry of a localised text, else its first
// entry; the older form gives its ASCII text, else its Unicode text (the
// engine reads both forms into one multilingual value).
std::string description(cmsHPROFILE profile) {
    const auto* mlu = static_cast<const cmsMLU*>(cmsReadTag(profile, cmsSigProfileDescriptionTag));
    if (!mlu) return {};
    const cmsUInt32Number count = cmsMLUtranslationsCount(mlu);
    for (cmsUInt32Number i = 0; i < count; ++i) {
        char language[3] = {0, 0, 0};
        char country[3] = {0, 0, 0};
        if (!cmsMLUtranslationsCodes(mlu, i, language, country)) continue;
        if (std::string_view(language, 2) == "en") return mlu_text(mlu, language, country);
    }
    if (count > 0) {
        char language[3] = {0, 0, 0};
        char country[3] = {0, 0, 0};
        if (cmsMLUtranslationsCodes(mlu, 0, language, country)) return mlu_text(mlu, language, country);
    }
    return mlu_text(mlu, cmsNoLanguage, cmsNoCountry);
}

std::shared_ptr<const Parsed> wrap(std::shared_ptr<EngineContext> context, cmsHPROFILE handle) {
    if (!handle) return nullptr;
    return std::make_shared<const Parsed>(std::move(context), handle);
}

// The engine's sRGB profile, made once: the other end of every sRGB transform.
const std::shared_ptr<const Parsed>& srgb_end() {
    static const std::shared_ptr<const Parsed> profile = [] {
        auto context = std::make_shared<EngineContext>();
        return wrap(context, cmsCreate_sRGBProfileTHR(context->context));
    }();
    return profile;
}

cmsToneCurve* srgb_curve(cmsContext context) {
    const cmsFloat64Number params[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(context, 4, params);
}

void set_text(cmsHPROFILE profile, cmsTagSignature tag, std::string_view text) {
    cmsMLU* mlu = cmsMLUalloc(cmsGetProfileContextID(profile), 1);
    // The engine takes wide text: decode the UTF-8 (names are ours or a
    // user's, already valid UTF-8).
    std::wstring wide;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (i + n > text.size()) n = text.size() - i;
        std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        wide += static_cast<wchar_t>(cp);
        i += n;
    }
    cmsMLUsetWide(mlu, "en", "US", wide.c_str());
    cmsWriteTag(profile, tag, mlu);
    cmsMLUfree(mlu);
}

// A copy of a profile through its serialised form, in a context of its own.
std::shared_ptr<const Parsed> copy_of(const Parsed& parsed) {
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(parsed.handle(), nullptr, &size) || size == 0) return nullptr;
    std::vector<std::uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(parsed.handle(), bytes.data(), &size)) return nullptr;
    auto context = std::make_shared<EngineContext>();
    auto copy = wrap(context, cmsOpenProfileFromMemTHR(context->context, bytes.data(), size));
    if (copy) const_cast<Parsed&>(*copy).fixed_illuminant = parsed.fixed_illuminant;
    return copy;
}

// The target's linear-light copy: identity tone curves and no coding-independent code points.
std::shared_ptr<const Parsed> linear_copy(const Parsed& parsed) {
    auto copy = copy_of(parsed);
    if (!copy) return nullptr;
    cmsHPROFILE h = copy->handle();
    cmsToneCurve* identity = cmsBuildGamma(cmsGetProfileContextID(h), 1.0);
    if (!identity) return nullptr;
    const bool ok = cmsWriteTag(h, cmsSigRedTRCTag, identity) && cmsWriteTag(h, cmsSigGreenTRCTag, identity) &&
                    cmsWriteTag(h, cmsSigBlueTRCTag, identity);
    cmsFreeToneCurve(identity);
    if (!ok) return nullptr;
    if (cmsIsTag(h, static_cast<cmsTagSignature>(0x63696370))) {  // 'cicp'
        cmsWriteTag(h, static_cast<cmsTagSignature>(0x63696370), nullptr);
    }
    return copy;
}

Rgb clamped_rgb(const float* v) {
    return {std::clamp(v[0], 0.0f, 1.0f), std::clamp(v[1], 0.0f, 1.0f), std::clamp(v[2], 0.0f, 1.0f)};
}

std::array<float, 4> padded(std::span<const float> components, std::size_t channels) {
    std::array<float, 4> in{0.0f, 0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < channels && i < components.size(); ++i) in[i] = components[i];
    return in;
}

}  // namespace

EngineContext::EngineContext() {
    context = cmsCreateContext(nullptr, this);
    if (context) cmsSetLogErrorHandlerTHR(context, capture_error);
}

EngineContext::~EngineContext() {
    if (context) cmsDeleteContext(context);
}

std::string EngineContext::take_error() {
    std::lock_guard guard(lock);
    return std::exchange(first_error, std::string());
}

Parsed::~Parsed() {
    if (m_handle) cmsCloseProfile(m_handle);
}

Transform::~Transform() {
    if (m_handle) cmsDeleteTransform(m_handle);
}

cmsUInt32Number float_format(ProfileKind kind) {
    switch (kind) {
        case ProfileKind::Rgb: return TYPE_RGB_FLT;
        case ProfileKind::Cmyk: return TYPE_CMYK_FLT;
        case ProfileKind::Gray: return TYPE_GRAY_FLT;
    }
    return TYPE_RGB_FLT;
}

std::shared_ptr<const Transform> make_transform(const Parsed& from, ProfileKind from_kind, const Parsed& to,
                                                ProfileKind to_kind, Intent intent) {
    // One transform is shared by every render worker: the engine's one-pixel
    // cache would make it stateful, so it is off. Black-point compensation is
    // ours, never the engine's.
    const cmsContext context = from.context() ? from.context()->context : nullptr;
    cmsHTRANSFORM handle =
        cmsCreateTransformTHR(context, from.handle(), float_format(from_kind), to.handle(), float_format(to_kind),
                              static_cast<cmsUInt32Number>(intent), cmsFLAGS_NOCACHE);
    if (!handle) {
        if (from.context()) from.context()->take_error();
        return nullptr;
    }
    return std::make_shared<const Transform>(handle, channel_count(from_kind), channel_count(to_kind),
                                             from_kind == ProfileKind::Cmyk, to_kind == ProfileKind::Cmyk);
}

bool run(const Transform& transform, const float* in, float* out, std::size_t count) {
    if (!transform.handle()) return false;
    // The engine's float CMYK runs 0..100.
    constexpr std::size_t CHUNK = 1024;
    std::array<float, CHUNK * 4> scaled;
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = std::min(CHUNK, count - done);
        const float* source = in + done * transform.in_channels();
        if (transform.in_cmyk()) {
            for (std::size_t i = 0; i < n * 4; ++i) scaled[i] = source[i] * 100.0f;
            source = scaled.data();
        }
        float* target = out + done * transform.out_channels();
        cmsDoTransform(transform.handle(), source, target, static_cast<cmsUInt32Number>(n));
        if (transform.out_cmyk()) {
            for (std::size_t i = 0; i < n * 4; ++i) target[i] *= 0.01f;
        }
        done += n;
    }
    return true;
}

struct IccProfile::Caches {
    std::array<std::once_flag, 4> to_once;
    std::array<std::shared_ptr<const Transform>, 4> to;
    std::array<std::once_flag, 4> from8_once;
    std::array<cmsHTRANSFORM, 4> from8{};
    std::array<std::once_flag, 4> from_once;
    std::array<std::shared_ptr<const Transform>, 4> from;
    std::mutex direct_lock;
    std::vector<std::pair<std::tuple<std::string, int, bool>, std::shared_ptr<const Direct>>> direct;
};

IccProfile::IccProfile(std::string name, ProfileKind kind, std::shared_ptr<const Parsed> parsed)
    : m_name(std::move(name)), m_kind(kind), m_parsed(std::move(parsed)), m_caches(std::make_unique<Caches>()) {}

IccProfile::~IccProfile() {
    for (cmsHTRANSFORM t : m_caches->from8) {
        if (t) cmsDeleteTransform(t);
    }
}

bool IccProfile::from_srgb8(const std::uint8_t* rgb, std::uint8_t* out, std::size_t count, Intent intent) const {
    const auto i = static_cast<std::size_t>(intent) & 3;
    std::call_once(m_caches->from8_once[i], [&] {
        const cmsUInt32Number format = m_kind == ProfileKind::Cmyk ? TYPE_CMYK_8 : m_kind == ProfileKind::Gray ? TYPE_GRAY_8 : TYPE_RGB_8;
        m_caches->from8[i] = cmsCreateTransformTHR(m_parsed->context() ? m_parsed->context()->context : nullptr,
                                                   srgb_end()->handle(), TYPE_RGB_8, m_parsed->handle(), format,
                                                   static_cast<cmsUInt32Number>(intent), cmsFLAGS_NOCACHE);
    });
    cmsHTRANSFORM t = m_caches->from8[i];
    if (!t) return false;
    constexpr std::size_t CHUNK = 1 << 16;
    const std::size_t channels = channel_count(m_kind);
    for (std::size_t done = 0; done < count; done += CHUNK) {
        const std::size_t n = std::min(CHUNK, count - done);
        cmsDoTransform(t, rgb + done * 3, out + done * channels, static_cast<cmsUInt32Number>(n));
    }
    return true;
}

CmsResult<std::shared_ptr<IccProfile>> IccProfile::from_bytes(std::optional<std::string> name,
                                                              std::span<const std::uint8_t> bytes) {
    if (auto checked = prescan(bytes); !checked) return std::unexpected(checked.error());
    auto context = std::make_shared<EngineContext>();
    if (!context->context) return std::unexpected(CmsError{CmsError::Kind::InvalidIcc, "out of memory"});
    cmsHPROFILE handle =
        cmsOpenProfileFromMemTHR(context->context, bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    if (!handle) {
        std::string error = context->take_error();
        if (error.empty()) error = "the profile could not be parsed";
        return std::unexpected(CmsError{CmsError::Kind::InvalidIcc, std::move(error)});
    }
    auto parsed = wrap(context, handle);
    // Reads the tags the conversions use now, so a profile cut inside its
    // tag data fails here rather than at its first conversion.
    static constexpr cmsTagSignature EAGER[] = {
        cmsSigProfileDescriptionTag, cmsSigMediaWhitePointTag, cmsSigRedColorantTag, cmsSigGreenColorantTag,
        cmsSigBlueColorantTag, cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag, cmsSigGrayTRCTag,
        cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag, cmsSigBToA0Tag, cmsSigBToA1Tag, cmsSigBToA2Tag,
    };
    for (const cmsTagSignature tag : EAGER) {
        if (!cmsIsTag(handle, tag)) continue;
        if (!cmsReadTag(handle, tag)) {
            std::string error = context->take_error();
            if (error.empty()) error = "a tag could not be read";
            return std::unexpected(CmsError{CmsError::Kind::InvalidIcc, std::move(error)});
        }
    }
    auto profile = from_profile(std::move(name), std::move(parsed));
    if (!profile) return profile;
    (*profile)->m_bytes.assign(bytes.begin(), bytes.end());
    return profile;
}

CmsResult<std::shared_ptr<IccProfile>> IccProfile::from_profile(std::optional<std::string> name,
                                                                std::shared_ptr<const Parsed> parsed) {
    if (!parsed || !parsed->handle()) return std::unexpected(CmsError{CmsError::Kind::InvalidIcc, "no profile"});
    const cmsColorSpaceSignature space = cmsGetColorSpace(parsed->handle());
    ProfileKind kind;
    if (space == cmsSigRgbData) {
        kind = ProfileKind::Rgb;
    } else if (space == cmsSigCmykData) {
        kind = ProfileKind::Cmyk;
    } else if (space == cmsSigGrayData) {
        kind = ProfileKind::Gray;
    } else {
        return std::unexpected(CmsError{CmsError::Kind::Unsupported,
                                        "profile colour space " + space_name(space) + " is not RGB, CMYK or Gray"});
    }
    std::string chosen;
    if (name) {
        chosen = *name;
    } else {
        chosen = trimmed(description(parsed->handle()));
        if (chosen.empty()) chosen = "Untitled " + std::string(profile_kind_name(kind)) + " profile";
    }
    return std::shared_ptr<IccProfile>(new IccProfile(std::move(chosen), kind, std::move(parsed)));
}

std::shared_ptr<const Transform> IccProfile::to_srgb_transform(Intent intent) const {
    const auto i = static_cast<std::size_t>(intent) & 3;
    std::call_once(m_caches->to_once[i], [&] {
        m_caches->to[i] = make_transform(*m_parsed, m_kind, *srgb_end(), ProfileKind::Rgb, intent);
    });
    return m_caches->to[i];
}

std::shared_ptr<const Transform> IccProfile::from_srgb_transform(Intent intent) const {
    const auto i = static_cast<std::size_t>(intent) & 3;
    std::call_once(m_caches->from_once[i], [&] {
        m_caches->from[i] = make_transform(*srgb_end(), ProfileKind::Rgb, *m_parsed, m_kind, intent);
    });
    return m_caches->from[i];
}

bool IccProfile::usable() const {
    return to_srgb_transform(Intent::RelativeColorimetric) && from_srgb_transform(Intent::RelativeColorimetric);
}

std::optional<Rgb> IccProfile::to_srgb(std::span<const float> components, Intent intent) const {
    const auto transform = to_srgb_transform(intent);
    if (!transform) return std::nullopt;
    const std::array<float, 4> in = padded(components, channel_count(m_kind));
    float out[3] = {0.0f, 0.0f, 0.0f};
    if (!run(*transform, in.data(), out, 1)) return std::nullopt;
    return clamped_rgb(out);
}

std::optional<std::vector<float>> IccProfile::from_srgb(const Rgb& srgb, Intent intent) const {
    const auto transform = from_srgb_transform(intent);
    if (!transform) return std::nullopt;
    const float in[3] = {srgb.r, srgb.g, srgb.b};
    float out[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!run(*transform, in, out, 1)) return std::nullopt;
    std::vector<float> result(channel_count(m_kind));
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = std::clamp(out[i], 0.0f, 1.0f);
    return result;
}

std::shared_ptr<const Direct> IccProfile::direct(const IccProfile& target, Intent intent, bool bpc) const {
    const auto key = std::make_tuple(target.m_name, static_cast<int>(intent), bpc);
    std::lock_guard guard(m_caches->direct_lock);
    for (const auto& [k, value] : m_caches->direct) {
        if (k == key) return value;
    }
    std::shared_ptr<const Direct> built;
    const cmsHPROFILE t = target.m_parsed->handle();
    const bool curves = cmsIsTag(t, cmsSigRedTRCTag) && cmsIsTag(t, cmsSigGreenTRCTag) && cmsIsTag(t, cmsSigBlueTRCTag);
    if (curves) {
        auto linear = linear_copy(*target.m_parsed);
        std::shared_ptr<const Transform> forward, encode;
        if (linear) {
            forward = make_transform(*m_parsed, m_kind, *linear, ProfileKind::Rgb, intent);
            encode = make_transform(*linear, ProfileKind::Rgb, *target.m_parsed, ProfileKind::Rgb,
                                    Intent::RelativeColorimetric);
        }
        if (forward && encode) {
            auto value = std::make_shared<Direct>();
            value->forward = forward;
            value->encode = encode;
            bool ok = true;
            if (bpc && m_kind == ProfileKind::Cmyk) {
                ok = false;
                if (auto dark = from_srgb({0.0f, 0.0f, 0.0f}, Intent::RelativeColorimetric)) {
                    float linear_rgb[3] = {0.0f, 0.0f, 0.0f};
                    const std::array<float, 4> in = padded(*dark, 4);
                    if (run(*forward, in.data(), linear_rgb, 1)) {
                        const auto* r = static_cast<const cmsCIEXYZ*>(cmsReadTag(t, cmsSigRedColorantTag));
                        const auto* g = static_cast<const cmsCIEXYZ*>(cmsReadTag(t, cmsSigGreenColorantTag));
                        const auto* b = static_cast<const cmsCIEXYZ*>(cmsReadTag(t, cmsSigBlueColorantTag));
                        const float yr = r ? static_cast<float>(r->Y) : 0.0f;
                        const float yg = g ? static_cast<float>(g->Y) : 0.0f;
                        const float yb = b ? static_cast<float>(b->Y) : 0.0f;
                        const float y = yr * linear_rgb[0] + yg * linear_rgb[1] + yb * linear_rgb[2];
                        value->black = std::clamp(y, 0.0f, 0.5f);
                        ok = true;
                    }
                }
            }
            if (ok) built = std::move(value);
        }
    } else if (auto forward = make_transform(*m_parsed, m_kind, *target.m_parsed, ProfileKind::Rgb, intent)) {
        auto value = std::make_shared<Direct>();
        value->forward = std::move(forward);
        built = std::move(value);
    }
    m_caches->direct.emplace_back(key, built);
    return built;
}

std::optional<Rgb> IccProfile::to_rgb_of(const IccProfile& target, std::span<const float> components, Intent intent,
                                         bool bpc) const {
    if (target.m_kind != ProfileKind::Rgb) return std::nullopt;
    const bool effective = bpc && intent != Intent::AbsoluteColorimetric;
    const auto value = direct(target, intent, effective);
    if (!value) return std::nullopt;
    const std::array<float, 4> in = padded(components, channel_count(m_kind));
    float out[3] = {0.0f, 0.0f, 0.0f};
    if (!run(*value->forward, in.data(), out, 1)) return std::nullopt;
    if (!value->encode) return clamped_rgb(out);
    if (value->black > 0.0f) {
        for (float& v : out) v = (v - value->black) / (1.0f - value->black);
    }
    const Rgb mid = clamped_rgb(out);
    const float linear[3] = {mid.r, mid.g, mid.b};
    float encoded[3] = {0.0f, 0.0f, 0.0f};
    if (!run(*value->encode, linear, encoded, 1)) return std::nullopt;
    return clamped_rgb(encoded);
}

std::shared_ptr<const Parsed> rgb_space(std::string_view name) {
    struct RgbSpace {
        std::string_view name;
        cmsCIExyY white;
        cmsCIExyYTRIPLE primaries;
        double gamma;  // 0: the sRGB tone curve
    };
    // Published chromaticities; Adobe-1998 gamma is 563/256.
    static const RgbSpace RGB_SPACES[] = {
        {"Wide Gamut RGB (1998 primaries)", {0.3127, 0.3290, 1.0}, {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}}, 563.0 / 256.0},
        {"Display P3", {0.3127, 0.3290, 1.0}, {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}}, 0.0},
        {"ProPhoto RGB", {0.3457, 0.3585, 1.0}, {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}}, 1.8},
    };
    if (name == "sRGB IEC61966-2.1") {
        auto context = std::make_shared<EngineContext>();
        return wrap(context, cmsCreate_sRGBProfileTHR(context->context));
    }
    for (const RgbSpace& known : RGB_SPACES) {
        if (known.name != name) continue;
        auto context = std::make_shared<EngineContext>();
        cmsToneCurve* curve = known.gamma > 0.0 ? cmsBuildGamma(context->context, known.gamma) : srgb_curve(context->context);
        if (!curve) return nullptr;
        cmsToneCurve* curves[3] = {curve, curve, curve};
        cmsHPROFILE h = cmsCreateRGBProfileTHR(context->context, &known.white, &known.primaries, curves);
        cmsFreeToneCurve(curve);
        return wrap(context, h);
    }
    return nullptr;
}

std::shared_ptr<const Parsed> gray_srgb_curve() {
    auto context = std::make_shared<EngineContext>();
    cmsToneCurve* gamma = cmsBuildGamma(context->context, 2.2);
    if (!gamma) return nullptr;
    cmsHPROFILE h = cmsCreateGrayProfileTHR(context->context, cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    if (!h) return nullptr;
    cmsToneCurve* curve = srgb_curve(context->context);
    const bool ok = curve && cmsWriteTag(h, cmsSigGrayTRCTag, curve);
    if (curve) cmsFreeToneCurve(curve);
    if (!ok) {
        cmsCloseProfile(h);
        return nullptr;
    }
    return wrap(context, h);
}

std::shared_ptr<const Parsed> cmyk_profile(const CmykSamples& device_to_lab, const CmykSamples& lab_to_device) {
    if (device_to_lab.size() != 6561 * 3 || lab_to_device.size() != 4913 * 4) return nullptr;
    auto context = std::make_shared<EngineContext>();
    cmsContext ctx = context->context;
    cmsHPROFILE h = cmsCreateProfilePlaceholder(ctx);
    if (!h) return nullptr;
    auto parsed = std::make_shared<Parsed>(context, h);
    parsed->fixed_illuminant = true;
    cmsSetProfileVersion(h, 4.4);
    cmsSetDeviceClass(h, cmsSigOutputClass);
    cmsSetColorSpace(h, cmsSigCmykData);
    cmsSetPCS(h, cmsSigLabData);
    cmsSetHeaderRenderingIntent(h, INTENT_RELATIVE_COLORIMETRIC);
    const cmsCIEXYZ white{0.9639062, 1.0, 0.8247461};
    if (!cmsWriteTag(h, cmsSigMediaWhitePointTag, &white)) return nullptr;

    const auto identity_curves = [&](cmsUInt32Number n) -> cmsStage* {
        const cmsFloat64Number gamma[1] = {1.0};
        std::vector<cmsToneCurve*> curves(n);
        for (auto& c : curves) c = cmsBuildParametricToneCurve(ctx, 1, gamma);
        cmsStage* stage = cmsStageAllocToneCurves(ctx, n, curves.data());
        for (auto* c : curves) cmsFreeToneCurve(c);
        return stage;
    };
    const auto table = [&](cmsUInt32Number grid, cmsUInt32Number in, cmsUInt32Number out,
                           const CmykSamples& samples) -> cmsPipeline* {
        cmsPipeline* pipe = cmsPipelineAlloc(ctx, in, out);
        if (!pipe) return nullptr;
        cmsStage* a = identity_curves(in);
        cmsStage* clut = cmsStageAllocCLut16bit(ctx, grid, in, out, samples.data());
        cmsStage* b = identity_curves(out);
        if (!a || !clut || !b || !cmsPipelineInsertStage(pipe, cmsAT_END, a) ||
            !cmsPipelineInsertStage(pipe, cmsAT_END, clut) || !cmsPipelineInsertStage(pipe, cmsAT_END, b)) {
            cmsPipelineFree(pipe);
            return nullptr;
        }
        return pipe;
    };
    cmsPipeline* a2b = table(9, 4, 3, device_to_lab);
    cmsPipeline* b2a = table(17, 3, 4, lab_to_device);
    const bool ok = a2b && b2a && cmsWriteTag(h, cmsSigAToB0Tag, a2b) && cmsLinkTag(h, cmsSigAToB1Tag, cmsSigAToB0Tag) &&
                    cmsWriteTag(h, cmsSigBToA0Tag, b2a) && cmsLinkTag(h, cmsSigBToA1Tag, cmsSigBToA0Tag);
    if (a2b) cmsPipelineFree(a2b);
    if (b2a) cmsPipelineFree(b2a);
    if (!ok) return nullptr;
    return parsed;
}

std::shared_ptr<const Parsed> with_texts(const Parsed& parsed, std::string_view text) {
    auto copy = copy_of(parsed);
    if (!copy) return nullptr;
    set_text(copy->handle(), cmsSigProfileDescriptionTag, text);
    set_text(copy->handle(), cmsSigCopyrightTag, "No copyright, use freely");
    return copy;
}

CmsResult<std::vector<std::uint8_t>> encode(const Parsed& parsed) {
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(parsed.handle(), nullptr, &size) || size == 0) {
        std::string error = parsed.context() ? parsed.context()->take_error() : std::string();
        return std::unexpected(CmsError{CmsError::Kind::InvalidIcc, error.empty() ? "the profile could not be written" : error});
    }
    std::vector<std::uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(parsed.handle(), bytes.data(), &size)) {
        std::string error = parsed.context() ? parsed.context()->take_error() : std::string();
        return std::unexpected(CmsError{CmsError::Kind::InvalidIcc, error.empty() ? "the profile could not be written" : error});
    }
    bytes.resize(size);
    // Equal inputs give equal bytes: a fixed creation date.
    static constexpr std::uint8_t DATE[12] = {0x07, 0xEA, 0x00, 0x01, 0x00, 0x01, 0, 0, 0, 0, 0, 0};
    if (bytes.size() >= 36) std::memcpy(bytes.data() + 24, DATE, sizeof DATE);
    if (parsed.fixed_illuminant && bytes.size() >= 80) {
        const double white[3] = {0.9639062, 1.0, 0.8247461};
        for (int i = 0; i < 3; ++i) {
            const auto v = static_cast<std::int32_t>(std::lround(white[i] * 65536.0));
            const auto u = static_cast<std::uint32_t>(v);
            bytes[68 + 4 * i] = static_cast<std::uint8_t>(u >> 24);
            bytes[69 + 4 * i] = static_cast<std::uint8_t>(u >> 16);
            bytes[70 + 4 * i] = static_cast<std::uint8_t>(u >> 8);
            bytes[71 + 4 * i] = static_cast<std::uint8_t>(u);
        }
    }
    return bytes;
}

}  // namespace tarnolite_color::cms::icc
