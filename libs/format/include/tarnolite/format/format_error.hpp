// The native format's one error type, shared by the reader and the writer.
// `message()` is the user's sentence; callers pass it on unchanged.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace tarnolite_format {

// The newest format version this build reads and writes.
inline constexpr std::uint32_t CURRENT_VERSION = 4;
// The oldest version the writer produces, and the first that may be compressed.
inline constexpr std::uint32_t OLDEST_VERSION = 1;
inline constexpr std::uint32_t FIRST_COMPRESSED_VERSION = 3;

class FormatError {
public:
    enum class Kind : std::uint8_t {
        NotNative,      // message: "not a Tarnolite file: {}"
        Newer,          // version: the file's, newer than CURRENT_VERSION
        BadImage,       // key: the image whose payload cannot be read
        BadVersion,     // version: a requested version the writer does not write
        CompressedOld,  // version: a requested version too old to compress
        TooLarge,       // a gzip member that unpacks to more than 512 MiB
        Encode,         // message: why the document could not be encoded
    };

    static FormatError not_native(std::string message) { return {Kind::NotNative, std::move(message), 0}; }
    static FormatError newer(std::uint32_t version) { return {Kind::Newer, {}, version}; }
    static FormatError bad_image(std::string key) { return {Kind::BadImage, std::move(key), 0}; }
    static FormatError bad_version(std::uint32_t version) { return {Kind::BadVersion, {}, version}; }
    static FormatError compressed_old(std::uint32_t version) { return {Kind::CompressedOld, {}, version}; }
    static FormatError too_large() { return {Kind::TooLarge, {}, 0}; }
    static FormatError encode(std::string message) { return {Kind::Encode, std::move(message), 0}; }

    Kind kind() const { return m_kind; }
    // The message of NotNative and Encode, the key of BadImage.
    const std::string& detail() const { return m_text; }
    // The version of Newer, BadVersion and CompressedOld.
    std::uint32_t version() const { return m_version; }

    std::string message() const;

    bool operator==(const FormatError&) const = default;

private:
    FormatError(Kind kind, std::string text, std::uint32_t version)
        : m_kind(kind), m_text(std::move(text)), m_version(version) {}

    Kind m_kind;
    std::string m_text;
    std::uint32_t m_version;
};

template <class T>
using FormatResult = std::expected<T, FormatError>;

}  // namespace tarnolite_format
