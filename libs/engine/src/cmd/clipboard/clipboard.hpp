// The clipboard command group and the rules by which a clipboard's resources
// meet a document's: swatch conflicts and the answers to them, candidate and
// free names, and the import that merges a clipboard's resources into the
// document it is pasted into.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cmd/clipboard/resources.hpp"
#include "tarnolite/engine/cmd/clipboard.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine::cmd {
class Command;
}

namespace tarnolite_engine::cmd::clipboard {

// What the clipboard's own objects use, looked up in its own resources.
resources::Used used(const Clipboard& clipboard);

// The clipboard's global or spot base colours that the objects use and
// that the document gives another colour under the same name, in clipboard
// order: (clipboard swatch, document swatch).
std::vector<std::pair<const tarnolite_color::swatch::Swatch*, const tarnolite_color::swatch::Swatch*>> conflicts(
    const Clipboard& clipboard, const tarnolite_doc::Document& doc, const resources::Used& used);

// A text object, or a group with members that are all type only.
bool type_only(const tarnolite_doc::node::Node& node);
// Markup that opens as SVG (after byte-order marks and white space) and
// holds an svg element.
bool looks_like_svg(std::string_view text);

// The exchange commands (exchange.cpp).
[[nodiscard]] EngineResult<nlohmann::json> flavours(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> export_text(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> export_png(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> export_svg(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> export_pdf(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> import_image(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> import_text(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> import_svg(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> import_pdf(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> import_emf(const Command& command, const nlohmann::json& params);

// `clipboard.conflicts`
[[nodiscard]] EngineResult<nlohmann::json> conflicts_command(const Command& command, const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::clipboard

namespace tarnolite_engine::cmd::clipboard::resources {

enum class SwatchChoice : std::uint8_t { Merge, Add };

// The answers to swatch conflicts of one paste, from `swatchConflict`.
struct SwatchChoices {
    std::map<std::string, SwatchChoice> per_name;
    SwatchChoice default_choice = SwatchChoice::Merge;

    // "merge" | "add" | {name: "merge"|"add"}; missing or null merges all.
    [[nodiscard]] static EngineResult<SwatchChoices> parse(std::string_view command, const nlohmann::json& params);
    SwatchChoice choice_for(const std::string& name) const;
};

// Where one resource went.
struct Placed {
    enum class Kind : std::uint8_t { Existing, ExistingAs, Added, AddedAs };
    Kind kind = Kind::Existing;
    std::string name;  // for ExistingAs and AddedAs
};

struct Imported {
    nlohmann::json renamed = nlohmann::json::array();
    Relink relink;
    std::uint64_t added = 0;
    std::uint64_t merged = 0;

    void placed(Res kind, const std::string& name, const Placed& outcome);
};

// The names equal to `wanted`, then those that are `wanted`, one space and
// ASCII digits, each group in the given order.
std::vector<std::string> existing(const std::vector<std::string>& names, std::string_view wanted);
// Reuses an equal swatch of the name or a numbered variant, else appends a
// copy to the loose swatches under a free name.
Placed add_swatch(tarnolite_doc::Document& doc, const tarnolite_color::swatch::Swatch& swatch, bool same_document);
// Whether two art lists are equal once the clipboard's is relinked (and the
// document's relinked with nothing, which normalises both alike).
bool same_art(const Relink& relink, const tarnolite_doc::node::ChildList& document_art,
              const tarnolite_doc::node::ChildList& clipboard_art);

// Merges the clipboard's used resources into the document.
Imported import_into(const Clipboard& clipboard, tarnolite_doc::Document& doc, const SwatchChoices& choices,
                     bool same_document);

}  // namespace tarnolite_engine::cmd::clipboard::resources
