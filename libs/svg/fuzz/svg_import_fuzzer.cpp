// Any bytes through the whole SVG import, with an in-memory file reader that
// answers every linked file with the same small bytes: a document or an
// error, never a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tarnolite/svg/import.hpp"
#include "tarnolite/svg/text_of.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    auto text = tarnolite_svg::text_of(bytes, 16u * 1024 * 1024);
    if (!text) return 0;
    tarnolite_svg::import::LinkContext context;
    context.base = "/fuzz";
    context.reader = [](std::string_view path)
        -> std::optional<std::pair<std::vector<std::uint8_t>, tarnolite_doc::links::LinkInfo>> {
        tarnolite_doc::links::LinkInfo link;
        link.path = std::string(path);
        const std::string_view svg = R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="1" height="1"/></svg>)";
        return std::make_pair(std::vector<std::uint8_t>(svg.begin(), svg.end()), link);
    };
    (void)tarnolite_svg::import::import(text->view(), context);
    return 0;
}
