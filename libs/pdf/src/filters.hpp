// Stream decoding under our own limits: every stream that the import reads
// (page content, forms, patterns, fonts, functions, meshes, images, the AI
// private data and the embedded native document) is decoded here, never
// by the parser, so that one cap holds for all of them.
//
// The data filters (Flate and LZW with predictors, ASCIIHex, ASCII85,
// RunLength, the Identity crypt filter) are applied in order; an image codec
// (DCT, JPX, CCITT, JBIG2) ends the chain and is reported to the caller with
// the bytes it needs. Damaged data keeps what decoded before the damage, as
// viewers do; output past the cap fails the whole decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pdf_file.hpp"

namespace tarnolite_pdf::filters {

// No stream decodes to more than this.
inline constexpr std::size_t MAX_STREAM_BYTES = 268'435'456;

enum class Kind : std::uint8_t { Flate, Lzw, AsciiHex, Ascii85, RunLength, Dct, Jpx, Ccitt, Jbig2, Crypt, Unknown };

struct Filter {
    Kind kind = Kind::Unknown;
    // The filter's DecodeParms dictionary, or null.
    Obj params;
};

// Whether the filter is an image codec that ends a data chain.
bool is_image_codec(Kind k);
Kind kind_of(std::string_view name);

// The filters of a stream (or of an inline image's dictionary, whose short
// keys F and DP are read too), in order.
std::vector<Filter> filters_of(Obj dict);

struct Decoded {
    std::vector<std::uint8_t> bytes;
    // The image codec that remains to be applied to `bytes`, if any.
    std::optional<Filter> codec;
};

// Decodes `raw` through the data filters of `filters`. None when a filter
// is unknown, its data cannot be decoded at all, or the output passes
// `limit`.
std::optional<Decoded> decode_bytes(std::span<const std::uint8_t> raw, const std::vector<Filter>& filters,
                                    std::size_t limit = MAX_STREAM_BYTES);

// The stream's raw bytes (decrypted, still filtered); none when the parser
// cannot give them.
std::optional<std::vector<std::uint8_t>> raw_bytes(Obj stream);

// A stream decoded through its data filters.
std::optional<Decoded> decode(Obj stream, std::size_t limit = MAX_STREAM_BYTES);

// A stream that must decode fully through data filters (content, fonts,
// functions, meshes): none when an image codec remains.
std::optional<std::vector<std::uint8_t>> decode_data(Obj stream, std::size_t limit = MAX_STREAM_BYTES);

// Inflates a zlib (or raw deflate) stream, reading at most `limit` bytes of
// output; none when the data does not inflate at all or the output passes
// the limit.
std::optional<std::vector<std::uint8_t>> inflate(std::span<const std::uint8_t> in, std::size_t limit);

}  // namespace tarnolite_pdf::filters
