// Paragraph attributes (justification, indents and spacing, hyphenation, the
// line composer, tab stops, the followed style's name, the Japanese
// composition rules, direction and leading model) and tab stops. Plain
// values: copies are deep, equality compares every member (lengths by value,
// so a NaN never equals and 0 equals -0).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnolite_doc::text {

// JSON names: "Auto", "Left", "Center", "Right", "JustifyLeft",
// "JustifyCenter", "JustifyRight", "JustifyAll".
enum class Justify : std::uint8_t { Auto, Left, Center, Right, JustifyLeft, JustifyCenter, JustifyRight, JustifyAll };
// "singleLine", "everyLine".
enum class Composer : std::uint8_t { SingleLine, EveryLine };
// "leftToRight", "rightToLeft".
enum class ParaDirection : std::uint8_t { LeftToRight, RightToLeft };
// "romanBaseline", "emBoxTop".
enum class LeadingModel : std::uint8_t { RomanBaseline, EmBoxTop };
// "none", "lineEndHalf".
enum class Mojikumi : std::uint8_t { None, LineEndHalf };
// "none", "hard", "soft".
enum class Kinsoku : std::uint8_t { None, Hard, Soft };
// "none", "standard", "forced".
enum class Burasagari : std::uint8_t { None, Standard, Forced };

// "left", "center", "right", "decimal".
enum class TabAlign : std::uint8_t { Left, Center, Right, Decimal };

struct TabStop {
    // Points along the line.
    double position = 0.0;
    TabAlign align = TabAlign::Left;
    // Empty: no leader.
    std::string leader;
    // The character a decimal stop aligns on.
    char32_t align_on = U'.';

    bool operator==(const TabStop&) const = default;
};

struct ParaStyle {
    Justify justify = Justify::Left;
    // Points.
    double left_indent = 0.0;
    double right_indent = 0.0;
    double first_line_indent = 0.0;
    double space_before = 0.0;
    double space_after = 0.0;
    bool hyphenate = false;
    Composer composer = Composer::EveryLine;
    std::vector<TabStop> tabs;
    // The named paragraph style followed; absent when none.
    std::optional<std::string> style_name;
    Mojikumi mojikumi = Mojikumi::None;
    // Absent: from the paragraph's first strong character.
    std::optional<ParaDirection> direction;
    LeadingModel leading_model = LeadingModel::RomanBaseline;
    Burasagari burasagari = Burasagari::None;
    Kinsoku kinsoku = Kinsoku::Hard;

    bool operator==(const ParaStyle&) const = default;
};

}  // namespace tarnolite_doc::text
