// The records of a native file's envelope as the readers see them: the full
// record (`File`), the light one that only looks for the preview and the PDF
// copy (`Head`), one stored payload (`Image`) and what a read reports beside
// the document (`FileInfo`).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "tarnolite/doc/document.hpp"

namespace tarnolite_format {

// The marker between the envelope and the blob tail: line feed, zero byte,
// "QZBLOBS", zero byte.
inline constexpr char BLOB_MARKER[10] = {'\n', '\0', 'Q', 'Z', 'B', 'L', 'O', 'B', 'S', '\0'};
// Payloads of this size or more go to the blob tail (version 4 only).
inline constexpr std::size_t BLOB_THRESHOLD = 8192;

inline constexpr const char* GENERATOR = "Tarnolite 0.8.0";
// The format word of versions 3 and 4, of 1 and 2, and an older one only read.
inline constexpr const char* FORMAT_WORD = "tarnolite";
inline constexpr const char* LEGACY_FORMAT_WORD = "ombrelune";
inline constexpr const char* OLD_FORMAT_WORD = "galvinthorp";

// One stored payload: base64 in `data`, or the tail range [offset, length]
// in `blob`, which wins when both are given.
struct Image {
    std::string mime;
    std::string data;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> blob;
    // The payload is only the reduced proxy of a linked image.
    bool proxy = false;

    bool operator==(const Image&) const = default;
};

struct File {
    std::string format;
    std::uint32_t version = 0;
    tarnolite_doc::Document document;
    std::map<std::string, Image> images;
    std::map<std::string, Image> profiles;
};

struct Head {
    std::optional<Image> preview;
    std::optional<Image> pdf;

    bool operator==(const Head&) const = default;
};

struct FileInfo {
    std::uint32_t version = 0;
    // The format word is one of the older ones ("ombrelune", "galvinthorp").
    bool legacy_word = false;

    bool operator==(const FileInfo&) const = default;
};

}  // namespace tarnolite_format
