// A resolved CMYK working space: the built-in generic model, plain device
// CMYK, or a CMYK ICC profile.
#pragma once

#include <memory>
#include <variant>

namespace tarnolite_color::cms {

namespace generic {
class GenericCmyk;
}
namespace icc {
class IccProfile;
}
using icc::IccProfile;

struct CmykSpace {
    struct Generic {
        std::shared_ptr<const generic::GenericCmyk> model;
    };
    struct Device {};
    struct Icc {
        std::shared_ptr<const IccProfile> profile;
    };

    std::variant<Generic, Device, Icc> kind = Device{};

    const generic::GenericCmyk* generic() const {
        const auto* g = std::get_if<Generic>(&kind);
        return g ? g->model.get() : nullptr;
    }
    bool is_device() const { return std::holds_alternative<Device>(kind); }
    const IccProfile* icc() const {
        const auto* p = std::get_if<Icc>(&kind);
        return p ? p->profile.get() : nullptr;
    }
};

}  // namespace tarnolite_color::cms
