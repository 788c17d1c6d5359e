// The file name extensions of every format the program knows, in one table:
// the format registry's rows take theirs from here, and so does the raster
// codec's guess from a file's content, so an extension is written once.
// Within a list the first is the usual one (the one exports write).
#pragma once

#include <array>
#include <string_view>

namespace tarnolite_engine::cmd::fileio::ext {

// Formats with a registry row.
inline constexpr std::array<std::string_view, 3> NATIVE{"tarnolite", "ombrelune", "galvinthorp"};
inline constexpr std::array<std::string_view, 1> SVG{"svg"};
inline constexpr std::array<std::string_view, 1> SVGZ{"svgz"};
inline constexpr std::array<std::string_view, 1> PDF{"pdf"};
inline constexpr std::array<std::string_view, 1> AI{"ai"};
inline constexpr std::array<std::string_view, 1> AIT{"ait"};
inline constexpr std::array<std::string_view, 1> PNG{"png"};
inline constexpr std::array<std::string_view, 2> JPG{"jpg", "jpeg"};
inline constexpr std::array<std::string_view, 1> GIF{"gif"};
inline constexpr std::array<std::string_view, 1> WEBP{"webp"};
inline constexpr std::array<std::string_view, 2> TIFF{"tif", "tiff"};
inline constexpr std::array<std::string_view, 1> BMP{"bmp"};
inline constexpr std::array<std::string_view, 1> TEMPLATE{"qztemplate"};
inline constexpr std::array<std::string_view, 1> TXT{"txt"};
inline constexpr std::array<std::string_view, 1> DXF{"dxf"};
inline constexpr std::array<std::string_view, 1> EPS{"eps"};
inline constexpr std::array<std::string_view, 1> EMF{"emf"};
inline constexpr std::array<std::string_view, 1> WMF{"wmf"};
inline constexpr std::array<std::string_view, 1> TGA{"tga"};
inline constexpr std::array<std::string_view, 1> PSD{"psd"};
inline constexpr std::array<std::string_view, 3> AFFINITY{"af", "afdesign", "afpub"};
inline constexpr std::array<std::string_view, 1> PSB{"psb"};

// Formats the raster codec recognises by content that have no registry row
// (opening them is refused by name).
inline constexpr std::array<std::string_view, 1> ICO{"ico"};
inline constexpr std::array<std::string_view, 1> QOI{"qoi"};
inline constexpr std::array<std::string_view, 1> HDR{"hdr"};
inline constexpr std::array<std::string_view, 1> EXR{"exr"};
inline constexpr std::array<std::string_view, 1> DDS{"dds"};
inline constexpr std::array<std::string_view, 1> FARBFELD{"ff"};
inline constexpr std::array<std::string_view, 4> PNM{"pbm", "pam", "ppm", "pgm"};
inline constexpr std::array<std::string_view, 1> AVIF{"avif"};

}  // namespace tarnolite_engine::cmd::fileio::ext
