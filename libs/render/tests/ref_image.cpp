#include "ref_image.hpp"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tarnolite_render::testing {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::string data_path(std::string_view relative) {
    std::string path = TARNOLITE_RENDER_TEST_DIR;
    path += "/data/";
    path += relative;
    return path;
}

namespace {

std::string output_path(std::string_view name, std::string_view suffix) {
    std::string path = TARNOLITE_RENDER_OUTPUT_DIR;
    std::filesystem::create_directories(path);
    path += '/';
    path += name;
    path += suffix;
    return path;
}

std::string reference_path(std::string_view name) {
    std::string rel = "ref/";
    rel += name;
    rel += ".png";
    return data_path(rel);
}

}  // namespace

namespace {

bool write_png_to(std::FILE* f, const Image& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<std::uint8_t> row(std::size_t{image.width} * 4);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* src = image.pixels.data() + std::size_t{y} * image.width * 4;
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const unsigned a = src[x * 4 + 3];
            for (int k = 0; k < 3; ++k) {
                const unsigned c = src[x * 4 + k];
                row[x * 4 + k] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a));
            }
            row[x * 4 + 3] = static_cast<std::uint8_t>(a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png(const std::string& path, const Image& image) {
    File f(std::fopen(path.c_str(), "wb"));
    return f && write_png_to(f.get(), image);
}

std::vector<std::uint8_t> png_bytes(const Image& image) {
    std::vector<std::uint8_t> out;
    File f(std::tmpfile());
    if (!f || !write_png_to(f.get(), image)) return out;
    std::rewind(f.get());
    int c = 0;
    while ((c = std::fgetc(f.get())) != EOF) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

std::optional<Image> read_png(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Image image;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    image.pixels.resize(std::size_t{image.width} * image.height * 4);
    for (std::uint32_t y = 0; y < image.height; ++y) png_read_row(png, image.pixels.data() + std::size_t{y} * image.width * 4, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const unsigned a = image.pixels[i + 3];
        for (int k = 0; k < 3; ++k) image.pixels[i + k] = static_cast<std::uint8_t>((image.pixels[i + k] * a + 127) / 255);
    }
    return image;
}

::testing::AssertionResult matches_reference(std::string_view name, const Image& actual, Tolerance tolerance) {
    const std::string ref_path = reference_path(name);
    const char* update = std::getenv("TARNOLITE_UPDATE_REFS");
    if (update && std::string_view(update) == "1") {
        if (!write_png(ref_path, actual)) return ::testing::AssertionFailure() << "cannot write " << ref_path;
        return ::testing::AssertionSuccess() << "reference rewritten";
    }
    const auto expected = read_png(ref_path);
    const auto keep_actual = [&] {
        const std::string path = output_path(name, "-actual.png");
        write_png(path, actual);
        return path;
    };
    if (!expected) return ::testing::AssertionFailure() << "missing reference " << ref_path << "; actual in " << keep_actual();
    if (expected->width != actual.width || expected->height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << " differs from the reference's "
                                             << expected->width << "x" << expected->height << "; actual in " << keep_actual();
    std::size_t over = 0;
    int worst = 0;
    Image diff{actual.width, actual.height, std::vector<std::uint8_t>(actual.pixels.size(), 0)};
    for (std::size_t i = 0; i < actual.pixels.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(int(actual.pixels[i + k]) - int(expected->pixels[i + k])));
        worst = std::max(worst, d);
        if (d > tolerance.channel) ++over;
        // Differences in red over a faint copy of the expected image.
        const auto faint = static_cast<std::uint8_t>(expected->pixels[i + 1] / 4 + 191);
        diff.pixels[i] = d > tolerance.channel ? 255 : faint;
        diff.pixels[i + 1] = d > tolerance.channel ? 0 : faint;
        diff.pixels[i + 2] = d > tolerance.channel ? 0 : faint;
        diff.pixels[i + 3] = 255;
    }
    if (over <= tolerance.pixels) return ::testing::AssertionSuccess();
    const std::string actual_path = keep_actual();
    write_png(output_path(name, "-diff.png"), diff);
    return ::testing::AssertionFailure() << name << ": " << over << " pixels differ by more than " << tolerance.channel
                                         << " (largest difference " << worst << ", " << tolerance.pixels
                                         << " allowed); actual in " << actual_path;
}

}  // namespace tarnolite_render::testing
