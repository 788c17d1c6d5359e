// The native encoding between the commands and the native writer: reading
// and checking the native options of a command's parameters, the compression
// preference, the preview picture, the whole encoding for export and save,
// and the colour profiles carried through a native file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/format/save_options.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine {
struct Prefs;
}

namespace tarnolite_engine::cmd::fileio::native {

// The writer's options (preview and PDF copy still empty) and whether the
// parameters ask for a preview and for a PDF copy.
struct NativeOptions {
    tarnolite_format::SaveOptions options;
    bool preview_wanted = false;
    bool pdf_wanted = false;
};

using ProfileMap = std::map<std::string, std::vector<std::uint8_t>>;

// Reads `version`, `preview`, `compress`, `includeLinked`, `embedProfiles`
// and `pdfCompatible` from the parameters (defaults when they are not an
// object with members). A value of the wrong type fails as InvalidParams of
// "document.export" with "{format label} options: {reader's message}"; a
// version outside 1 to 4, or compression below version 3, fails as
// InvalidParams of `command_id` with the writer's text.
// `format_label` is the registry record's label ("Tarnolite", "Tarnolite Template").
[[nodiscard]] EngineResult<NativeOptions> save_options(std::string_view command_id, std::string_view format_label,
                                                       const tarnolite_doc::Document& doc,
                                                       const nlohmann::json& params);

// The parameters with `compress` taken from the `useCompression` preference
// when it is absent or null and `version` is not an integer below 3.
nlohmann::json with_compression_pref(const Prefs& prefs, const nlohmann::json& params);

// A PNG of the first artboard (else of the drawn art) whose longer side is
// 256 pixels; none when there is nothing to show.
[[nodiscard]] EngineResult<std::optional<std::vector<std::uint8_t>>> preview_png(const tarnolite_doc::Document& doc);

// The bytes of the native file for these parameters: options, placed
// documents made whole where needed, preview, PDF copy, writer.
[[nodiscard]] EngineResult<std::vector<std::uint8_t>> encode(std::string_view format_label,
                                                             const tarnolite_doc::Document& doc,
                                                             const nlohmann::json& params);

// The ICC profiles, by name, that a saved document carries: those of its
// colour-profile names that came from files (neither built in nor unknown).
ProfileMap embedded_profiles(const tarnolite_doc::Document& doc);

// Registers the profiles an opened native file carries (the first eight by
// name, skipping names already known); one warning per profile refused.
std::vector<std::string> install_profiles(const ProfileMap& profiles);

}  // namespace tarnolite_engine::cmd::fileio::native
