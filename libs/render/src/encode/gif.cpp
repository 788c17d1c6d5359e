#include "tarnolite/render/encode/gif.hpp"

#include <gif_lib.h>

#include <algorithm>

#include <fmt/format.h>

namespace tarnolite_render::encode::gif {
namespace {

int write_to_vector(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    try {
        out->insert(out->end(), data, data + length);
    } catch (...) {
        return 0;
    }
    return length;
}

std::string gif_failure(int code) {
    const char* text = GifErrorString(code);
    return fmt::format("GIF encoding failed: {}", text != nullptr ? text : "unknown error");
}

}  // namespace

std::vector<std::uint8_t> interlace(std::span<const std::uint8_t> indexes, std::uint32_t width) {
    std::vector<std::uint8_t> out;
    out.reserve(indexes.size());
    const std::size_t w = std::max<std::uint32_t>(width, 1);
    const std::size_t rows = (indexes.size() + w - 1) / w;
    constexpr std::size_t PASSES[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto& pass : PASSES)
        for (std::size_t r = pass[0]; r < rows; r += pass[1]) {
            const std::size_t begin = r * w;
            const std::size_t end = std::min(indexes.size(), begin + w);
            out.insert(out.end(), indexes.begin() + static_cast<std::ptrdiff_t>(begin),
                       indexes.begin() + static_cast<std::ptrdiff_t>(end));
        }
    return out;
}

EncodeResult<Bytes> encode(const quantize::PaletteImage& image, bool interlaced) {
    if (image.width > 65535 || image.height > 65535)
        return encode_failure(fmt::format(
            "{} × {} pixels is too large for GIF (at most 65535 pixels a side): lower the resolution", image.width,
            image.height));
    if (image.width == 0 || image.height == 0 || image.indexes.size() != std::size_t{image.width} * image.height ||
        image.palette.empty() || image.palette.size() > 256)
        return encode_failure("GIF encoding failed: the palette image is malformed");

    // giflib masks the index bytes in place, so it always gets a copy.
    std::vector<GifByteType> pixels =
        interlaced ? interlace(image.indexes, image.width) : std::vector<GifByteType>(image.indexes);

    // The colour table of a GIF has a power-of-two size; entries beyond the
    // palette are black and never used.
    int bits = 1;
    while ((std::size_t{1} << bits) < image.palette.size()) ++bits;
    std::vector<GifColorType> colors(std::size_t{1} << bits, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < image.palette.size(); ++i)
        colors[i] = GifColorType{image.palette[i][0], image.palette[i][1], image.palette[i][2]};

    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write_to_vector, &error);
    if (gif == nullptr) return encode_failure(gif_failure(error));
    const auto fail = [&](int code) {
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
        return encode_failure(gif_failure(code));
    };
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
    if (map == nullptr) return fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    const int screen = EGifPutScreenDesc(gif, static_cast<int>(image.width), static_cast<int>(image.height), 8, 0, map);
    GifFreeMapObject(map);
    if (screen == GIF_ERROR) return fail(gif->Error);

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = 0;
    control.TransparentColor = image.transparent ? *image.transparent : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t extension_length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension_length), extension) == GIF_ERROR)
        return fail(gif->Error);
    if (EGifPutImageDesc(gif, 0, 0, static_cast<int>(image.width), static_cast<int>(image.height), interlaced,
                         nullptr) == GIF_ERROR)
        return fail(gif->Error);
    for (std::size_t row = 0; row < image.height; ++row)
        if (EGifPutLine(gif, pixels.data() + row * image.width, static_cast<int>(image.width)) == GIF_ERROR)
            return fail(gif->Error);
    if (EGifCloseFile(gif, &error) == GIF_ERROR) return encode_failure(gif_failure(error));
    return out;
}

}  // namespace tarnolite_render::encode::gif
