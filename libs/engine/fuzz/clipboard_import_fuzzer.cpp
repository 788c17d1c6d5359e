// Any data handed to the clipboard imports (images, text, SVG markup and
// the parameters around them) replaces the clipboard or is refused with a
// worded message: no crash, no hang, no unbounded allocation. The first byte
// chooses the command and how the rest is passed: as the data itself
// (base64-encoded where the command takes bytes) or as JSON parameters.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/format/base64.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr const char* COMMANDS[] = {"clipboard.importImage", "clipboard.importText",
                                               "clipboard.importSvg", "clipboard.importPdf", "clipboard.importEmf"};
    const std::uint8_t choice = data[0];
    const char* id = COMMANDS[(choice & 0x7F) % 5];
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    // Text parameters are JSON strings: invalid UTF-8 is replaced as a JSON
    // reader would have refused it.
    const auto as_string = [&] {
        const std::string raw(rest.begin(), rest.end());
        return nlohmann::json::parse(
            nlohmann::json(raw).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    };
    nlohmann::json params;
    if (choice & 0x80) {
        params = nlohmann::json::parse(rest.begin(), rest.end(), nullptr, false);
        if (params.is_discarded()) return 0;
    } else if (std::string_view(id) == "clipboard.importText") {
        params = {{"text", as_string()}};
    } else if (std::string_view(id) == "clipboard.importSvg" && (choice & 0x40)) {
        params = {{"svg", as_string()}};
    } else {
        params = {{"dataBase64", tarnolite_format::base64_encode(rest)}};
    }
    tarnolite_engine::Session session;
    session.add_document(tarnolite_doc::Document::create(300.0, 200.0), std::nullopt);
    if (session.execute(id, params)) (void)session.execute("edit.paste", nlohmann::json::object());
    return 0;
}
