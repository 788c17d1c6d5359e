// The interpreter's resources for one import: colour spaces, functions, ICC
// profiles, fonts and shadings read once and shared by every page, and the
// FreeType library the fonts are read with. One cache belongs to one import
// on one thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "interp/color_space.hpp"
#include "interp/device.hpp"
#include "interp/font.hpp"
#include "interp/function.hpp"
#include "interp/shading.hpp"
#include "pdf_file.hpp"

namespace tarnolite_pdf::interp {

// What the interpreter reports: the sentence for an unreadable font and for
// an undecodable image.
inline constexpr std::string_view FONT_UNREADABLE = "a font could not be read; its text was skipped";
inline constexpr std::string_view IMAGE_UNDECODABLE = "an image could not be decoded and was skipped";

// A FreeType face over bytes it keeps alive.
struct FtFace {
    void* face = nullptr;  // FT_Face
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    // The FreeType library, kept alive by every face opened in it.
    std::shared_ptr<void> library;
    ~FtFace();
};

class Cache {
public:
    Cache();
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // The warning sink (the driver's); may be empty.
    std::function<void(std::string_view)> warn;
    void report(std::string_view sentence) {
        if (warn) warn(sentence);
    }

    // Opens a face of font program bytes; null when FreeType refuses them.
    std::shared_ptr<FtFace> open_face(std::shared_ptr<const std::vector<std::uint8_t>> bytes);

    ColorSpacePtr color_space(QPDFObjGen id) const;
    void store_color_space(QPDFObjGen id, ColorSpacePtr cs);
    FunctionPtr function(Obj o);
    std::shared_ptr<const tarnolite_color::cms::icc::IccProfile> icc_profile(Obj stream, int n);
    // Loads (once per fingerprint) and reports a font that cannot be read.
    FontPtr font(Obj dict);
    ShadingPtr shading(Obj o, Obj resources);

private:
    std::shared_ptr<void> m_ft;  // FT_Library
    std::map<QPDFObjGen, ColorSpacePtr> m_spaces;
    std::map<QPDFObjGen, FunctionPtr> m_functions;
    std::map<QPDFObjGen, std::shared_ptr<const tarnolite_color::cms::icc::IccProfile>> m_profiles;
    std::unordered_map<U128, FontPtr, U128Hash> m_fonts;
    std::map<QPDFObjGen, ShadingPtr> m_shadings;
};

}  // namespace tarnolite_pdf::interp
