#include "import/text/layout.hpp"

#include <unicode/ubidi.h>
#include <unicode/ustring.h>

#include <vector>

namespace tarnolite_svg::import::text {

TextLayout layout(const tarnolite_doc::text::TextObject&) { return {}; }

bool paragraph_is_rtl(std::string_view paragraph) {
    if (paragraph.empty()) return false;
    std::vector<UChar> units(paragraph.size() + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, paragraph.data(),
                         static_cast<int32_t>(paragraph.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return false;
    return ubidi_getBaseDirection(units.data(), length) == UBIDI_RTL;
}

}  // namespace tarnolite_svg::import::text
