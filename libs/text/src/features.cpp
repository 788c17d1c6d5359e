#include "tarnolite/text/features.hpp"

#include <array>

namespace tarnolite_text::features {

namespace {

struct Entry {
    std::string_view tag;
    bool OtFeatures::*member;
    bool fallback;
};

constexpr std::array<Entry, 9> SWITCHES{{
    {"liga", &OtFeatures::liga, true},
    {"calt", &OtFeatures::calt, true},
    {"dlig", &OtFeatures::dlig, false},
    {"smcp", &OtFeatures::smcp, false},
    {"frac", &OtFeatures::frac, false},
    {"onum", &OtFeatures::onum, false},
    {"tnum", &OtFeatures::tnum, false},
    {"ordn", &OtFeatures::ordn, false},
    {"swsh", &OtFeatures::swsh, false},
}};

}  // namespace

std::vector<std::string> OtFeatures::to_tags() const {
    std::vector<std::string> out;
    for (const Entry& e : SWITCHES) {
        const bool on = this->*e.member;
        if (on == e.fallback) continue;
        out.push_back(on ? std::string(e.tag) : "-" + std::string(e.tag));
    }
    return out;
}

bool OtFeatures::known_tag(std::string_view tag) {
    while (!tag.empty() && (tag.front() == '+' || tag.front() == '-')) tag.remove_prefix(1);
    for (const Entry& e : SWITCHES)
        if (e.tag == tag) return true;
    return false;
}

bool* OtFeatures::switch_for(std::string_view tag) {
    for (const Entry& e : SWITCHES)
        if (e.tag == tag) return &(this->*e.member);
    return nullptr;
}

}  // namespace tarnolite_text::features
