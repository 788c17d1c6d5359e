// The colour-management engine of one set of colour settings, and the one
// engine active in the process.
//
// An engine is immutable once built and shared by reference counting: callers
// take a handle with `active()`, use it without locks and drop it. The two
// flags mirror the active engine so that the commonest conversions (sRGB
// working RGB, device CMYK) skip even the handle; `set_active` is their only
// writer. A reader may for a moment see the flags of new settings together
// with the previous engine.
//
// Conversions never fail: an ICC step that yields nothing falls back to the
// plain formulas, so a partial profile degrades to approximate colours.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tarnolite/color/cms/cms_error.hpp"
#include "tarnolite/color/cms/cmyk_space.hpp"
#include "tarnolite/color/cms/color_settings.hpp"
#include "tarnolite/color/components.hpp"

namespace tarnolite_color {
class Color;
}

namespace tarnolite_color::cms {

// Whether CMYK shows the paper as white (relative) or in its own tint
// (absolute, used when proofing paper).
enum class Colorimetry : bool { Relative, Absolute };

// What a soft proof simulates.
struct ProofTarget {
    enum class Kind : std::uint8_t { WorkingCmyk, Cmyk, LegacyMacRgb, Srgb, MonitorRgb, Protanopia, Deuteranopia };
    Kind kind = Kind::WorkingCmyk;
    // The CMYK space's name for Kind::Cmyk.
    std::string name;

    static std::optional<ProofTarget> parse(std::string_view text);
    std::string id() const;
    // "WorkingCmyk", "Cmyk(\"name\")", ...: the form in cache keys.
    std::string display() const;
    bool operator==(const ProofTarget&) const = default;
};

struct ProofSetup {
    std::optional<std::vector<std::string>> plates;
    ProofTarget target;
    bool simulate_paper = false;
    Intent intent = Intent::RelativeColorimetric;
};

// 17^3 proofed sRGB colours over the sRGB cube, r outermost.
struct ProofLut {
    static constexpr std::size_t GRID = 17;
    static constexpr std::size_t ENTRIES = GRID * GRID * GRID;
    std::vector<std::array<float, 3>> entries = std::vector<std::array<float, 3>>(ENTRIES);

    std::array<float, 3> apply(const std::array<float, 3>& rgb) const;
    std::array<std::uint8_t, 3> apply8(std::uint8_t r, std::uint8_t g, std::uint8_t b) const;
};

// 17^4 four-value entries over the CMYK hypercube, c outermost; what the
// four values mean is the builder's.
struct CmykLut {
    static constexpr std::size_t GRID = 17;
    static constexpr std::size_t ENTRIES = GRID * GRID * GRID * GRID;
    std::vector<std::array<float, 4>> entries = std::vector<std::array<float, 4>>(ENTRIES);

    std::array<float, 4> apply(const std::array<float, 4>& cmyk) const;
    std::array<std::uint8_t, 4> apply8(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k) const;
};

// Colour-vision deficiency on sRGB through a 3x3 matrix in linear light.
Rgb simulate_cvd(const Rgb& srgb, const std::array<std::array<float, 3>, 3>& matrix);

class Cms {
public:
    // Resolves the settings' names into working spaces; fails with
    // UnknownProfile for a name that is neither built in nor registered.
    [[nodiscard]] static CmsResult<Cms> create(const ColorSettings& settings);

    const ColorSettings& settings() const { return m_settings; }
    const CmykSpace& cmyk() const { return m_cmyk; }
    // None when the RGB working space is sRGB itself.
    const std::shared_ptr<const IccProfile>& rgb() const { return m_rgb; }

    // The colour in the target model; a colour already there comes back as it is.
    Color convert(const Color& color, Model target, Intent intent) const;
    // The sRGB a colour shows as, nominally 0..1.
    Rgb display_rgb(const Color& color) const;
    // D50 Lab of any colour; a Lab colour comes back unchanged.
    Lab lab(const Color& color) const;
    Cmyk to_cmyk(const Color& color, Intent intent) const;
    Rgb rgb_to_srgb(const Rgb& rgb) const;
    Rgb srgb_to_rgb(const Rgb& srgb) const;
    Rgb cmyk_to_rgb(const Cmyk& cmyk, Intent intent) const;
    // CMYK (clamped to 0..1) to sRGB in the working CMYK space.
    Rgb cmyk_to_srgb(const Cmyk& cmyk, Colorimetry colorimetry) const;
    Lab cmyk_to_lab(const Cmyk& cmyk) const;
    Cmyk lab_to_cmyk(const Lab& lab, Intent intent) const;
    Cmyk srgb_to_cmyk(const Rgb& srgb, Intent intent) const;
    static Rgb cmyk_to_srgb_in(const CmykSpace& space, const Cmyk& cmyk, Colorimetry colorimetry);
    static Cmyk srgb_to_cmyk_in(const CmykSpace& space, const Rgb& srgb, Intent intent, bool bpc);
    // CIEDE2000 distance to the colour's printable version; 0 where that
    // does not apply (CMYK and grey colours, device CMYK).
    float gamut_error(const Color& color) const;

    Rgb proof_srgb(const Rgb& srgb, const ProofSetup& setup) const;
    Rgb proof_cmyk_to_srgb(const Cmyk& cmyk, const ProofSetup& setup) const;
    // Built once per distinct setup and kept (at most eight tables).
    std::shared_ptr<const ProofLut> proof_lut(const ProofSetup& setup) const;

private:
    friend std::shared_ptr<const Cms> active();
    Cms(CmykSpace cmyk, ColorSettings settings, std::shared_ptr<const IccProfile> rgb);
    Color neutral_gray(const Color& color) const;

    CmykSpace m_cmyk;
    ColorSettings m_settings;
    std::shared_ptr<const IccProfile> m_rgb;
};

// A shared handle to the active engine; installs the default engine on first
// use (leaving the flags alone, which already match it). Never fails.
std::shared_ptr<const Cms> active();
ColorSettings active_settings();

// Builds an engine from the settings and makes it the active one. On failure
// nothing changes, the flags included.
[[nodiscard]] CmsResult<void> set_active(const ColorSettings& settings);

// True when the active RGB working space is sRGB. Relaxed loads and stores.
extern std::atomic<bool> RGB_IS_SRGB;
// True when the active CMYK working space is plain device CMYK.
extern std::atomic<bool> CMYK_IS_DEVICE;

}  // namespace tarnolite_color::cms
