#include "content_reader.hpp"

namespace tarnolite_pdf {

bool ContentReader::next(std::string& op, std::vector<encrypt::Object>& operands) {
    operands.clear();
    for (;;) {
        m_lex.skip_white();
        if (m_lex.pos() >= m_content.size()) return false;
        const std::size_t before = m_lex.pos();
        auto obj = m_lex.object();
        if (!obj) {
            // Skip what cannot be read, one token at a time.
            m_lex.set_pos(before);
            if (!m_lex.next()) return false;
            operands.clear();
            continue;
        }
        auto* kw = std::get_if<encrypt::Keyword>(&obj->value);
        if (!kw) {
            if (operands.size() >= MAX_OPERANDS) operands.erase(operands.begin());
            operands.push_back(std::move(*obj));
            continue;
        }
        op = std::move(kw->text);
        if (op == "BI") inline_image();
        return true;
    }
}

// The data ends at "EI" after white space and before white space, a
// delimiter or the end.
void ContentReader::inline_image() {
    image_dict.clear();
    image_data = {};
    for (;;) {
        auto key = m_lex.object();
        if (!key) return;
        if (const auto* kw = std::get_if<encrypt::Keyword>(&key->value)) {
            if (kw->text == "ID") break;
            return;
        }
        const auto* name = key->name();
        auto value = m_lex.object();
        if (!name || !value) return;
        if (image_dict.size() < 64) image_dict.emplace_back(name->text, std::move(*value));
    }
    // One white-space byte follows "ID".
    const std::size_t start = m_lex.pos() + 1;
    if (start > m_content.size()) {
        m_lex.set_pos(m_content.size());
        return;
    }
    std::size_t end = m_content.size();
    std::size_t after = m_content.size();
    for (std::size_t i = start; i + 2 <= m_content.size(); ++i) {
        if (m_content[i] == 'E' && m_content[i + 1] == 'I' && i > 0 && encrypt::is_white(m_content[i - 1]) &&
            (i + 2 == m_content.size() || encrypt::is_white(m_content[i + 2]) || encrypt::is_delimiter(m_content[i + 2]))) {
            end = i > start ? i - 1 : start;
            after = i + 2;
            break;
        }
    }
    image_data = m_content.subspan(start, end - start);
    m_lex.set_pos(after);
}

}  // namespace tarnolite_pdf
