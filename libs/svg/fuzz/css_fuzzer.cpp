// Any bytes as a style sheet and as a style attribute, every element asked
// for a property.
#include <cstddef>
#include <cstdint>
#include <string>

#include "import/css.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string sheet(reinterpret_cast<const char*>(data), size);
    std::string escaped;
    for (char c : sheet) {
        if (c == '<') escaped += "&lt;";
        else if (c == '&') escaped += "&amp;";
        else if (c == '"') escaped += "&quot;";
        else escaped.push_back(c);
    }
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\"><style>" + escaped +
                             "</style><g class=\"a b\" id=\"x\"><g><rect style=\"" + escaped + "\" class=\"b\"/></g></g></svg>";
    auto doc = tarnolite_svg::xml::Document::parse(text);
    if (!doc) return 0;
    const tarnolite_svg::import::css::Styles styles(*doc);
    for (tarnolite_svg::xml::NodeId id = 0; id < doc->size(); ++id) {
        if (!doc->is_element(id)) continue;
        (void)styles.prop(id, "fill");
        (void)styles.own(id, "display");
    }
    return 0;
}
