// The hash that tells whether an SVG changed after it was saved with its
// editing data: 64-bit FNV-1a over the text's bytes with white space made
// irrelevant where re-indenting or re-breaking lines would change it. Tab,
// line feed, carriage return and space are white space; runs at both ends
// are skipped; a run between two other bytes counts as one space, or as
// nothing after ">" or before "<".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace tarnolite_svg::exporter {

class EditingHash {
public:
    void feed(std::string_view text) {
        for (const char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == 9 || c == 10 || c == 13 || c == 32) {
                m_pending = m_started;
                continue;
            }
            if (m_pending && m_prev != '>' && c != '<') byte(32);
            m_pending = false;
            byte(c);
            m_prev = c;
            m_started = true;
        }
    }
    std::uint64_t value() const { return m_hash; }
    std::string hex() const { return fmt::format("{:016x}", m_hash); }

private:
    void byte(unsigned char c) {
        m_hash ^= c;
        m_hash *= 0x100000001B3ull;
    }
    std::uint64_t m_hash = 0xCBF29CE484222325ull;
    unsigned char m_prev = 0;
    bool m_started = false;
    bool m_pending = false;
};

}  // namespace tarnolite_svg::exporter
