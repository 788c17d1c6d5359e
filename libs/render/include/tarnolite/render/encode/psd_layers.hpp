// PSD layer records from a document: each top-level layer (or, with maximum
// editability, each object, layers becoming groups) rendered alone, cut to its
// visible pixels, with its name, opacity, blend mode and visibility.
#pragma once

#include <cstdint>
#include <vector>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/render/encode/psd.hpp"
#include "tarnolite/render/encode/region_export.hpp"

namespace tarnolite_render::encode::psd {

// The layer builder of one export.
class Parts {
public:
    // `document` is copied; its top-level layers are replaced for each part.
    // Parts render on transparency with the export's anti-aliasing.
    Parts(RegionRenderer render, const tarnolite_doc::Document& document, AntiAlias anti_alias, PsdOptions options,
          double origin_x, double origin_y, double scale, std::uint32_t width, std::uint32_t height);

    // Appends the records of one node: none, one, or a group's markers
    // around its children's records.
    void add(const tarnolite_doc::node::Node& node);
    // The node's pixels as one record ("norm", opacity 255, not hidden), or
    // an empty record when it draws nothing on the canvas.
    Record draw(const tarnolite_doc::node::Node& node);

    const std::vector<Record>& records() const { return m_records; }
    std::vector<Record> take_records() { return std::move(m_records); }

private:
    RegionRenderer m_render;
    tarnolite_doc::Document m_document;
    AntiAlias m_anti_alias;
    PsdOptions m_options;
    double m_origin_x;
    double m_origin_y;
    double m_scale;
    std::uint32_t m_width;
    std::uint32_t m_height;
    std::vector<Record> m_records;
};

// Whether the node's drawing may reach beyond its drawn bounds, so that the
// whole canvas must be rendered for it.
bool reaches_beyond(const tarnolite_doc::node::Node& node);

}  // namespace tarnolite_render::encode::psd
