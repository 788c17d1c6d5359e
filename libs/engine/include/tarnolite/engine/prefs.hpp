// The application preferences the session holds. The engine reads the undo
// limit of new documents and whether new art keeps the basic look; the full
// record with its JSON form arrives with the preference commands.
#pragma once

#include <cstdint>

namespace tarnolite_engine {

struct Prefs {
    // `historyStates`: undo steps kept per document.
    std::uint32_t history_states = 500;
    // `newArtBasic`: new art gets the basic appearance instead of the look of
    // the last selected object.
    bool new_art_basic = true;

    bool operator==(const Prefs&) const = default;
};

}  // namespace tarnolite_engine
