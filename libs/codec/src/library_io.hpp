// Feeding bytes in memory to the codec libraries, and catching their errors.
#pragma once

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include <gif_lib.h>
#include <jpeglib.h>

namespace tarnolite_codec::detail {

// libjpeg's error manager, leaving through a jump with the message kept:
// `error_exit` formats the message and jumps to `jump`, which the caller
// sets before any libjpeg call.
struct JpegFailure {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char text[JMSG_LENGTH_MAX] = {};
};

inline void jpeg_errors(jpeg_decompress_struct& info, JpegFailure& failure) {
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = [](j_common_ptr common) {
        auto* f = reinterpret_cast<JpegFailure*>(common->err);
        common->err->format_message(common, f->text);
        std::longjmp(f->jump, 1);
    };
    failure.manager.output_message = [](j_common_ptr) {};
}

// GIF bytes read from memory.
struct GifSource {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

inline int gif_read(GifFileType* g, GifByteType* out, int n) {
    auto* s = static_cast<GifSource*>(g->UserData);
    const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), s->bytes.size() - s->pos);
    std::memcpy(out, s->bytes.data() + s->pos, take);
    s->pos += take;
    return static_cast<int>(take);
}

}  // namespace tarnolite_codec::detail
