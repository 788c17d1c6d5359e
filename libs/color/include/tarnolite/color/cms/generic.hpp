// The built-in generic CMYK printing condition that stands in for a CMYK ICC
// profile: a Neugebauer model over measured solid inks and their overprints on
// a paper, with per-ink dot gain and a black overprint derived from densities.
// It answers what colour an ink combination prints as, in absolute D50 XYZ or
// in Lab relative to the paper. Immutable once built; any thread may use it.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tarnolite/color/cms/intent.hpp"
#include "tarnolite/color/cms/lab.hpp"
#include "tarnolite/color/components.hpp"

namespace tarnolite_color::cms::generic {

// A printing condition. The Lab values are absolute D50 measurements of the
// solid inks and their overprints on the paper.
struct GenericCmykParams {
    std::string name = "Tarnolite Generic CMYK (SWOP-like)";
    std::array<float, 4> dot_gain{0.20f, 0.20f, 0.20f, 0.22f};
    Lab paper{93.0f, -0.5f, 2.5f};
    Lab cyan{55.0f, -37.0f, -50.0f};
    Lab magenta{48.0f, 74.0f, -3.0f};
    Lab blue{24.0f, 22.0f, -46.0f};
    Lab yellow{89.0f, -5.0f, 93.0f};
    Lab green{50.0f, -65.0f, 27.0f};
    Lab red{47.0f, 68.0f, 48.0f};
    Lab cmy{24.0f, 1.0f, 0.0f};
    Lab black{19.0f, 0.5f, 0.5f};
    float total_ink_limit = 3.0f;
    float black_start = 0.1f;
    float black_max = 0.95f;
    float black_power = 1.25f;
};

// The gamut boundary: the largest chroma reached per lightness row (L 0..100
// in steps of 2) and hue column (steps of 5 degrees), and per hue the
// lightness of the most chromatic sample.
struct Gbd {
    static constexpr std::size_t ROWS = 51;
    static constexpr std::size_t COLUMNS = 72;
    std::vector<float> chroma;  // ROWS x COLUMNS, row-major
    std::vector<float> cusp_l;  // COLUMNS
};

class GenericCmyk {
public:
    explicit GenericCmyk(GenericCmykParams params);

    // The one process-wide instance built from the built-in parameters on first use.
    static std::shared_ptr<const GenericCmyk> shared();

    // Absolute D50 XYZ of the inks; components are clamped to 0..1 first.
    lab::Xyz to_xyz(const Cmyk& cmyk) const;
    // Lab relative to the paper: bare paper is (100, 0, 0).
    Lab to_lab_rel(const Cmyk& cmyk) const;

    // Brings a Lab colour into the printable gamut for an intent; the
    // result is relative to the paper, ready for `separate`.
    Lab gamut_map(const Lab& lab, Intent intent, bool bpc) const;
    // The inks that print a paper-relative Lab colour, each 0..1.
    Cmyk separate(const Lab& lab) const;
    // The boundary chroma at a lightness and hue (degrees), interpolated.
    float max_chroma(float l, float hue) const;
    // Built on first use, once.
    const Gbd& gbd() const;
    // Damped least squares over C, M, Y with black fixed.
    std::array<float, 3> solve_cmy(const Lab& target, float k, std::array<float, 3> guess) const;

    const GenericCmykParams& params() const { return m_params; }
    // Paper, cyan, magenta, blue, yellow, green, red, cmy: absolute XYZ without black.
    const std::array<lab::Xyz, 8>& primaries() const { return m_primaries; }
    // The same primaries with solid black printed over them.
    const std::array<lab::Xyz, 8>& primaries_k() const { return m_primaries_k; }
    const lab::Xyz& paper_xyz() const { return m_paper_xyz; }
    // The darkest printable black, relative to the paper and scaled to the D50
    // white (bare paper would be the white itself).
    const lab::Xyz& black_point() const { return m_black_point; }

private:
    GenericCmykParams m_params;
    std::array<lab::Xyz, 8> m_primaries{};
    std::array<lab::Xyz, 8> m_primaries_k{};
    lab::Xyz m_paper_xyz{};
    lab::Xyz m_black_point{1.0f, 1.0f, 1.0f};
    mutable std::once_flag m_gbd_once;
    mutable Gbd m_gbd;
};

}  // namespace tarnolite_color::cms::generic
