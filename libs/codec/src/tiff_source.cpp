#include "tiff_source.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fmt/format.h>

namespace tarnolite_codec::detail {

namespace {

thread_local std::string TIFF_LAST_ERROR;

void tiff_error(const char*, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    TIFF_LAST_ERROR = text;
}
void tiff_warning(const char*, const char*, va_list) {}

}  // namespace

TiffHandle open_tiff(TiffSource& source) {
    static std::once_flag quiet;
    // libtiff reports through process-wide handlers; ours keep the last
    // error text of the thread for the answer instead of printing it. They
    // are installed once and never changed, so decodes on several threads
    // do not race on them.
    std::call_once(quiet, [] {
        TIFFSetErrorHandler(tiff_error);
        TIFFSetWarningHandler(tiff_warning);
    });
    TIFF_LAST_ERROR.clear();
    TIFF* t = TIFFClientOpen(
        "image.tiff", "rm", &source,
        [](thandle_t h, void* buf, tmsize_t n) -> tmsize_t {
            auto* s = static_cast<TiffSource*>(h);
            if (s->pos >= s->bytes.size() || n <= 0) return 0;
            const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), s->bytes.size() - s->pos);
            std::memcpy(buf, s->bytes.data() + s->pos, take);
            s->pos += take;
            return static_cast<tmsize_t>(take);
        },
        [](thandle_t, void*, tmsize_t) -> tmsize_t { return 0; },
        [](thandle_t h, toff_t off, int whence) -> toff_t {
            auto* s = static_cast<TiffSource*>(h);
            toff_t base = 0;
            if (whence == SEEK_CUR) base = s->pos;
            if (whence == SEEK_END) base = s->bytes.size();
            s->pos = base + off;
            return s->pos;
        },
        [](thandle_t) -> int { return 0; },
        [](thandle_t h) -> toff_t { return static_cast<TiffSource*>(h)->bytes.size(); },
        [](thandle_t, void**, toff_t*) -> int { return 0; }, [](thandle_t, void*, toff_t) {});
    return TiffHandle(t);
}

std::string tiff_failure() {
    return fmt::format("TIFF: {}", TIFF_LAST_ERROR.empty() ? "cannot read the file" : TIFF_LAST_ERROR);
}

}  // namespace tarnolite_codec::detail
