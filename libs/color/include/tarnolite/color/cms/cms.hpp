// The colour-management engine of one set of colour settings, and the one
// engine active in the process.
//
// An engine is immutable once built and shared by reference counting: callers
// take a handle with `active()`, use it without locks and drop it. The two
// flags mirror the active engine so that the commonest conversions (sRGB
// working RGB, device CMYK) skip even the handle; `set_active` is their only
// writer. A reader may for a moment see the flags of new settings together
// with the previous engine.
#pragma once

#include <atomic>
#include <expected>
#include <memory>

#include "tarnolite/color/cms/cms_error.hpp"
#include "tarnolite/color/cms/cmyk_space.hpp"
#include "tarnolite/color/cms/color_settings.hpp"
#include "tarnolite/color/components.hpp"

namespace tarnolite_color {
class Color;
}

namespace tarnolite_color::cms {

template <class T>
using CmsResult = std::expected<T, CmsError>;

// Whether CMYK shows the paper as white (relative) or in its own tint
// (absolute, used when proofing paper).
enum class Colorimetry : bool { Relative, Absolute };

class Cms {
public:
    // Resolves the settings' names into working spaces; fails with
    // UnknownProfile for a name that is neither built in nor registered.
    [[nodiscard]] static CmsResult<Cms> create(const ColorSettings& settings);

    const ColorSettings& settings() const { return m_settings; }
    const CmykSpace& cmyk() const { return m_cmyk; }
    // None when the RGB working space is sRGB itself.
    const std::shared_ptr<const IccProfile>& rgb() const { return m_rgb; }

    // The sRGB a colour shows as, nominally 0..1.
    Rgb display_rgb(const Color& color) const;
    // CMYK (clamped to 0..1) to sRGB in the working CMYK space.
    Rgb cmyk_to_srgb(const Cmyk& cmyk, Colorimetry colorimetry) const;
    // D50 Lab of any colour; a Lab colour comes back unchanged.
    Lab lab(const Color& color) const;

private:
    friend std::shared_ptr<const Cms> active();
    Cms(CmykSpace cmyk, ColorSettings settings, std::shared_ptr<const IccProfile> rgb);

    CmykSpace m_cmyk;
    ColorSettings m_settings;
    std::shared_ptr<const IccProfile> m_rgb;
};

// A shared handle to the active engine; installs the default engine on first
// use (leaving the flags alone, which already match it). Never fails.
std::shared_ptr<const Cms> active();

// Builds an engine from the settings and makes it the active one. On failure
// nothing changes, the flags included.
[[nodiscard]] CmsResult<void> set_active(const ColorSettings& settings);

// True when the active RGB working space is sRGB. Relaxed loads and stores.
extern std::atomic<bool> RGB_IS_SRGB;
// True when the active CMYK working space is plain device CMYK.
extern std::atomic<bool> CMYK_IS_DEVICE;

}  // namespace tarnolite_color::cms
