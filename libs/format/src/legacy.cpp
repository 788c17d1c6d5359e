#include "tarnolite/format/legacy.hpp"

#include <nlohmann/json.hpp>

namespace tarnolite_format::legacy {

namespace {

bool is_pair(const nlohmann::json& v) { return v.is_array() && v.size() == 2; }

nlohmann::json point(const nlohmann::json& pair) {
    nlohmann::json p = nlohmann::json::object();
    p["x"] = pair[0];
    p["y"] = pair[1];
    return p;
}

nlohmann::json anchor_v1(const nlohmann::json& anchor) {
    nlohmann::json out = nlohmann::json::object();
    const nlohmann::json p = point(anchor["p"]);
    for (const char* handle : {"in", "out"}) {
        const auto it = anchor.find(handle);
        out[handle] = it != anchor.end() && is_pair(*it) ? point(*it) : p;
    }
    const auto kind = anchor.find("kind");
    out["kind"] = kind != anchor.end() ? *kind : nlohmann::json("Corner");
    out["p"] = p;
    return out;
}

}  // namespace

void anchors_to_v1(nlohmann::json& value) {
    if (value.is_array()) {
        for (auto& e : value) anchors_to_v1(e);
        return;
    }
    if (!value.is_object()) return;
    for (auto& [key, member] : value.items()) {
        if (key == "anchors" && member.is_array()) {
            for (auto& anchor : member) {
                if (!anchor.is_object()) continue;
                const auto p = anchor.find("p");
                if (p == anchor.end() || !is_pair(*p)) continue;
                anchor = anchor_v1(anchor);
            }
        } else {
            anchors_to_v1(member);
        }
    }
}

}  // namespace tarnolite_format::legacy
