// One ICC profile prepared for colour management: its kind, its name, the
// bytes it came from, and its conversions to and from sRGB and to the RGB of
// another profile. The ICC engine behind it is private to the colour
// library; nothing here exposes its types.
//
// A profile is immutable once built apart from its transform caches, which
// fill once per key under their own synchronisation; conversions run on
// shared transforms without locks, so render workers may use one profile at
// once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tarnolite/color/cms/cms_error.hpp"
#include "tarnolite/color/cms/intent.hpp"
#include "tarnolite/color/components.hpp"

namespace tarnolite_color::cms::icc {

// The largest profile accepted, in bytes.
inline constexpr std::size_t MAX_PROFILE_BYTES = 10'485'760;
// Largest colour lookup table (grid points to the inputs, times outputs).
inline constexpr std::uint64_t MAX_CLUT_ENTRIES = 10'000'000;
// Largest sampled tone curve.
inline constexpr std::uint32_t MAX_CURVE_ENTRIES = 32'767;

// A parsed profile as the ICC engine holds it (opaque).
class Parsed;
// A transform of the ICC engine between two pixel layouts (opaque); shared
// read-only by every thread.
class Transform;

// Runs `count` pixels through a transform. Channel counts follow the layouts
// the transform was built with; CMYK is 0..1 on both sides.
bool run(const Transform& transform, const float* in, float* out, std::size_t count);

// One profile-to-profile RGB conversion.
struct Direct {
    std::shared_ptr<const Transform> forward;
    // Present when `forward` lands in the target's linear-light copy.
    std::shared_ptr<const Transform> encode;
    // Luminance of the source's darkest colour in the target's linear RGB.
    float black = 0.0f;
};

class IccProfile {
public:
    // Checks the bytes before the engine sees them (sizes, tag table, table
    // sizes), parses them and reads the tags the conversions need, so a cut
    // profile fails here and not at first use.
    [[nodiscard]] static CmsResult<std::shared_ptr<IccProfile>> from_bytes(std::optional<std::string> name,
                                                                           std::span<const std::uint8_t> bytes);
    [[nodiscard]] static CmsResult<std::shared_ptr<IccProfile>> from_profile(std::optional<std::string> name,
                                                                             std::shared_ptr<const Parsed> parsed);
    ~IccProfile();
    IccProfile(const IccProfile&) = delete;
    IccProfile& operator=(const IccProfile&) = delete;

    const std::string& name() const { return m_name; }
    ProfileKind kind() const { return m_kind; }
    // The bytes the profile was given as; empty when built from a parsed profile.
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    const std::shared_ptr<const Parsed>& parsed() const { return m_parsed; }

    // Both relative-colorimetric transforms (to and from sRGB) can be built.
    bool usable() const;
    // Components cut or zero-padded to the kind's channel count; results clamped.
    std::optional<Rgb> to_srgb(std::span<const float> components, Intent intent) const;
    std::optional<std::vector<float>> from_srgb(const Rgb& srgb, Intent intent) const;
    std::optional<Rgb> to_rgb_of(const IccProfile& target, std::span<const float> components, Intent intent,
                                 bool bpc) const;

    // Whole 8-bit images from sRGB into the profile's space (channel count of
    // the kind), through a transform cached per intent; false when it cannot
    // be built.
    bool from_srgb8(const std::uint8_t* rgb, std::uint8_t* out, std::size_t count, Intent intent) const;

    // The cached transforms themselves, for callers that convert whole images.
    std::shared_ptr<const Transform> to_srgb_transform(Intent intent) const;
    std::shared_ptr<const Transform> from_srgb_transform(Intent intent) const;

private:
    IccProfile(std::string name, ProfileKind kind, std::shared_ptr<const Parsed> parsed);
    std::shared_ptr<const Direct> direct(const IccProfile& target, Intent intent, bool bpc) const;

    struct Caches;
    std::string m_name;
    ProfileKind m_kind = ProfileKind::Rgb;
    std::shared_ptr<const Parsed> m_parsed;
    std::vector<std::uint8_t> m_bytes;
    std::unique_ptr<Caches> m_caches;
};

// The ICC engine's own error names and the pre-scan's: the detail of an
// invalid profile.
[[nodiscard]] CmsResult<void> prescan(std::span<const std::uint8_t> bytes);

// The built-in RGB spaces as parsed profiles: "sRGB IEC61966-2.1",
// "Wide Gamut RGB (1998 primaries)", "Display P3", "ProPhoto RGB"; none for
// any other name (no alias resolution here).
std::shared_ptr<const Parsed> rgb_space(std::string_view name);
// The grey profile of gamma 2.2 with the sRGB tone curve in place of its own.
std::shared_ptr<const Parsed> gray_srgb_curve();

// A device-to-Lab sampler fills 9^4 entries of three 16-bit values (first
// input slowest); a Lab-to-device sampler fills 17^3 entries of four.
using CmykSamples = std::vector<std::uint16_t>;
// An output-class CMYK profile over Lab from the two tables, with identity
// curves around each table.
std::shared_ptr<const Parsed> cmyk_profile(const CmykSamples& device_to_lab, const CmykSamples& lab_to_device);
// Sets "desc" to the text and "cprt" to the fixed notice, as single-record
// en/US texts, on a copy of the profile.
std::shared_ptr<const Parsed> with_texts(const Parsed& parsed, std::string_view description);
// Serialised bytes with the creation date fixed at 2026-01-01 00:00:00.
[[nodiscard]] CmsResult<std::vector<std::uint8_t>> encode(const Parsed& parsed);

}  // namespace tarnolite_color::cms::icc
