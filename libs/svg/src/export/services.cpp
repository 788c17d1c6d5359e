#include "tarnolite/svg/export_services.hpp"

namespace tarnolite_svg::exporter {

namespace {

Services& installed() {
    static Services s;
    return s;
}

}  // namespace

void install_services(Services services) { installed() = std::move(services); }

const Services& services() { return installed(); }

}  // namespace tarnolite_svg::exporter
