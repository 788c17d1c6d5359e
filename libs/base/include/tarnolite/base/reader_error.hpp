// What a reader of outside bytes answers when it cannot give a value.
//
// Every file reader (raster decoders, layered raster documents, declared
// resolutions, and the colour-profile, palette, font, SVG and PDF readers)
// fails with a ReaderError:
//
//   - a kind that callers may branch on (try another reader when the bytes are
//     not this format, refuse in words when a limit is passed, ...);
//   - the byte offset at which reading stopped, when the reader knows it
//     (a ByteCursor fills it in on its own); counted from the start of the
//     bytes the caller handed to the reader;
//   - the user's sentence. `message()` is that sentence exactly: the kind and
//     the offset never change what a user reads. They are there for callers,
//     for tests and for logs.
//
// A library's readers answer `ReadResult<T>` and propagate with TARNOLITE_TRY;
// a component above words the failure in its own error type from `message()`.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>

namespace tarnolite_base {

enum class ReadErrorKind : std::uint8_t {
    // The bytes are not of the format asked for at all.
    NotThisFormat,
    // The data ends inside a structure it declares.
    Truncated,
    // A value or structure the format does not allow (a damaged header, a
    // length that cannot be, an empty image).
    Malformed,
    // Allowed by the format but not read here (a compression, a bit depth,
    // a colour mode).
    Unsupported,
    // Past one of the reader's named limits (pixels, memory, counts of
    // frames, scans or chunks).
    TooLarge,
};

class ReaderError {
public:
    ReaderError(ReadErrorKind kind, std::string sentence, std::optional<std::uint64_t> offset = std::nullopt)
        : m_kind(kind), m_offset(offset), m_sentence(std::move(sentence)) {}

    ReadErrorKind kind() const { return m_kind; }
    // Where reading stopped, from the start of the reader's input; none when
    // the failure belongs to no one place (a limit on the whole image, a
    // third-party decoder that does not say).
    std::optional<std::uint64_t> offset() const { return m_offset; }
    // The user's sentence, exactly as it is shown.
    const std::string& message() const { return m_sentence; }

    bool operator==(const ReaderError&) const = default;

private:
    ReadErrorKind m_kind;
    std::optional<std::uint64_t> m_offset;
    std::string m_sentence;
};

template <class T>
using ReadResult = std::expected<T, ReaderError>;

inline std::unexpected<ReaderError> read_failure(ReadErrorKind kind, std::string sentence,
                                                 std::optional<std::uint64_t> offset = std::nullopt) {
    return std::unexpected(ReaderError(kind, std::move(sentence), offset));
}

}  // namespace tarnolite_base
