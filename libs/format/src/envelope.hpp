// The envelope of a native file written member by member: the document text
// goes in as it stands, the small records are encoded here.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/format/file.hpp"
#include "tarnolite/format/format_error.hpp"

namespace tarnolite_format {

class Envelope {
public:
    explicit Envelope(bool indent) : m_indent(indent) {}

    // One member whose value is already JSON text; when indenting, every line
    // of the value after the first moves one level deeper.
    void raw(std::string_view key, std::string_view value);
    void field(std::string_view key, std::string_view text);
    [[nodiscard]] FormatResult<void> field(std::string_view key, const Image& image);
    [[nodiscard]] FormatResult<void> field(std::string_view key, const std::map<std::string, Image>& images);
    void reserve(std::size_t bytes) { m_out.reserve(bytes); }
    // Closes the object and hands over the bytes.
    std::vector<std::uint8_t> finish();

private:
    void append(std::string_view text) { m_out.insert(m_out.end(), text.begin(), text.end()); }

    std::vector<std::uint8_t> m_out;
    bool m_indent = false;
};

}  // namespace tarnolite_format
