#include "envelope.hpp"

#include "file_records.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_format {

namespace {

tarnolite_json::Writer::Layout layout(bool indent) {
    return indent ? tarnolite_json::Writer::Layout::Pretty : tarnolite_json::Writer::Layout::Compact;
}

}  // namespace

void Envelope::raw(std::string_view key, std::string_view value) {
    m_out.push_back(m_out.empty() ? '{' : ',');
    if (m_indent) append("\n  ");
    m_out.push_back('"');
    append(key);
    append("\":");
    if (!m_indent) {
        append(value);
        return;
    }
    m_out.push_back(' ');
    m_out.reserve(m_out.size() + value.size() + value.size() / 8);
    for (std::size_t start = 0;;) {
        const std::size_t nl = value.find('\n', start);
        if (nl == std::string_view::npos) {
            append(value.substr(start));
            break;
        }
        append(value.substr(start, nl + 1 - start));
        append("  ");
        start = nl + 1;
    }
}

void Envelope::field(std::string_view key, std::string_view text) {
    std::string value;
    tarnolite_json::append_json_string(value, text);
    raw(key, value);
}

// The small records hold only strings, integers and booleans, which every
// JSON writer can write: there is nothing here that could be refused.
FormatResult<void> Envelope::field(std::string_view key, const Image& image) {
    std::string value;
    tarnolite_json::Writer w(value, layout(m_indent));
    records::write_image(w, image);
    raw(key, value);
    return {};
}

FormatResult<void> Envelope::field(std::string_view key, const std::map<std::string, Image>& images) {
    std::string value;
    tarnolite_json::Writer w(value, layout(m_indent));
    records::write_image_map(w, images);
    raw(key, value);
    return {};
}

std::vector<std::uint8_t> Envelope::finish() {
    append(m_indent ? "\n}" : "}");
    return std::move(m_out);
}

}  // namespace tarnolite_format
