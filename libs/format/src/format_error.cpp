#include "tarnolite/format/format_error.hpp"

#include <fmt/format.h>

namespace tarnolite_format {

std::string FormatError::message() const {
    switch (m_kind) {
        case Kind::NotNative: return fmt::format("not a Tarnolite file: {}", m_text);
        case Kind::Newer:
            return fmt::format("file version {} is newer than this Tarnolite supports ({})", m_version, CURRENT_VERSION);
        case Kind::BadImage: return fmt::format("invalid image data for `{}`", m_text);
        case Kind::BadVersion:
            return fmt::format("can't save version {}: Tarnolite writes versions {} to {}", m_version, OLDEST_VERSION,
                               CURRENT_VERSION);
        case Kind::CompressedOld:
            return fmt::format("version {} files can't be compressed: only version {} and later open compressed files",
                               m_version, FIRST_COMPRESSED_VERSION);
        case Kind::TooLarge: return fmt::format("the compressed file unpacks to more than {} MB", 512);
        case Kind::Encode: return fmt::format("can't encode the document: {}", m_text);
    }
    return m_text;
}

}  // namespace tarnolite_format
