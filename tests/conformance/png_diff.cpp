// Compares two PNG files the way the SVG conformance runner scores them:
// both composited on white, a pixel differs when any channel differs by more
// than the threshold. Prints "width height differing" on one line; exits 2
// when a file cannot be read and 3 when the sizes differ.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool read(const char* path, std::vector<unsigned char>& rgba, unsigned& w, unsigned& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
    w = image.width;
    h = image.height;
    return true;
}

int on_white(int c, int a) { return (c * a + 255 * (255 - a) + 127) / 255; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: png_diff REFERENCE ACTUAL [THRESHOLD]\n");
        return 2;
    }
    const int threshold = argc > 3 ? std::atoi(argv[3]) : 51;
    std::vector<unsigned char> a, b;
    unsigned aw = 0, ah = 0, bw = 0, bh = 0;
    if (!read(argv[1], a, aw, ah) || !read(argv[2], b, bw, bh)) return 2;
    if (aw != bw || ah != bh) {
        std::printf("%u %u %u %u\n", aw, ah, bw, bh);
        return 3;
    }
    unsigned long differing = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            const int x = on_white(a[i + c], a[i + 3]);
            const int y = on_white(b[i + c], b[i + 3]);
            if (std::abs(x - y) > threshold) {
                ++differing;
                break;
            }
        }
    }
    std::printf("%u %u %lu\n", aw, ah, differing);
    return 0;
}
