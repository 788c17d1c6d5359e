// Native documents exported as SVG in every styling mode and both profiles:
// whatever the document holds, the output parses as XML.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "tarnolite/format/reader.hpp"
#include "tarnolite/svg/export.hpp"
#include "tarnolite/svg/xml.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto read = tarnolite_format::load_file(std::span<const std::uint8_t>(data, size));
    if (!read) return 0;
    for (const auto styling : {tarnolite_svg::Styling::Presentation, tarnolite_svg::Styling::Style,
                               tarnolite_svg::Styling::Entities, tarnolite_svg::Styling::Css}) {
        for (const auto profile : {tarnolite_svg::Profile::Svg11, tarnolite_svg::Profile::Tiny12}) {
            tarnolite_svg::ExportOptions options;
            options.styling = styling;
            options.profile = profile;
            options.hidden_layers = true;
            const std::string text = tarnolite_svg::export_text(read->document, options);
            if (!tarnolite_svg::xml::Document::parse(text)) std::abort();
        }
    }
    return 0;
}
