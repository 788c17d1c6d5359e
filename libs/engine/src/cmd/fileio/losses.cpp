#include "tarnolite/engine/cmd/fileio/losses.hpp"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/engine/doc_state.hpp"

namespace tarnolite_engine::cmd::fileio::load {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t SUMMARY_ITEMS = 3;

std::optional<fs::path> canonical(std::string_view path) {
    std::error_code ec;
    fs::path out = fs::canonical(fs::path(std::string(path)), ec);
    if (ec) return std::nullopt;
    return out;
}

bool same_file(std::string_view source, std::string_view target) {
    const auto a = canonical(source);
    const auto b = canonical(target);
    if (a && b) return *a == *b;
    return source == target;
}

}  // namespace

// The PostScript reader's own loss messages join this test when that reader
// is part of the program; until then only the PDF-part warning exists.
bool is_loss(std::string_view warning) { return warning == PDF_PART_ONLY; }

std::vector<std::string> losses_of(std::span<const std::string> warnings) {
    std::vector<std::string> out;
    for (const std::string& w : warnings) {
        if (is_loss(w)) out.push_back(w);
    }
    return out;
}

std::string losses_summary(std::span<const std::string> losses) {
    std::string out;
    for (std::size_t i = 0; i < losses.size() && i < SUMMARY_ITEMS; ++i) {
        if (i > 0) out += "; ";
        out += fmt::format("\u201C{}\u201D", losses[i]);
    }
    if (losses.size() > SUMMARY_ITEMS) out += fmt::format("; {} more", losses.size() - SUMMARY_ITEMS);
    return out;
}

std::optional<std::vector<std::string>> overwrite_losses(const DocState& doc, std::string_view target,
                                                         const nlohmann::json& params) {
    if (!doc.lossy_source || doc.import_warnings.empty()) return std::nullopt;
    if (params.is_object()) {
        const auto it = params.find("acknowledgeLoss");
        if (it != params.end() && it->is_boolean() && it->get<bool>()) return std::nullopt;
    }
    if (!same_file(*doc.lossy_source, target)) return std::nullopt;
    return doc.import_warnings;
}

EngineResult<void> check_not_lossy_overwrite(const DocState& doc, std::string_view target,
                                             const nlohmann::json& params, std::string_view command_id) {
    const auto losses = overwrite_losses(doc, target, params);
    if (!losses) return {};
    return std::unexpected(bad(
        command_id,
        fmt::format("{} is the file this document was read from, and reading it left things out ({}): writing over "
                    "it would lose them for good. Write another file instead, or pass acknowledgeLoss: true to "
                    "replace it anyway",
                    target, losses_summary(*losses))));
}

}  // namespace tarnolite_engine::cmd::fileio::load
