// The page-content interpreter: reads content operators with their operands,
// keeps the graphics and text state, and paints into a Device in content
// order (see device.hpp for what a device may rely on).
//
// It never stops on damage: an operator with missing or wrong operands is
// skipped, an unreadable resource paints nothing (unreadable fonts and
// undecodable images are reported once through the cache's sink), and the
// work of one page is bounded by MAX_OPERATORS operators, MAX_FORM_DEPTH
// nested forms, MAX_STATE_DEPTH saved graphics states and MAX_CAPTURE_DEPTH
// nested captures (soft-mask groups, pattern cells, Type 3 glyphs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "content_reader.hpp"
#include "import_scan.hpp"
#include "interp/cache.hpp"
#include "interp/device.hpp"
#include "pdf_file.hpp"

namespace tarnolite_pdf::interp {

// Operators run for one page, captures included.
inline constexpr std::uint64_t MAX_OPERATORS = import_scan::MAX_WALK_OPERATORS;
// Forms inside forms.
inline constexpr int MAX_FORM_DEPTH = import_scan::MAX_WALK_DEPTH;
// Saved graphics states ("q" without "Q"); deeper saves are ignored with
// their restores.
inline constexpr std::size_t MAX_STATE_DEPTH = 4096;
// Content run on a device's behalf inside other content.
inline constexpr int MAX_CAPTURE_DEPTH = 8;
struct Settings {
    // The file's parser, for optional content written in place.
    QPDF* qpdf = nullptr;
    // The optional content groups that are off; null: every group is on.
    // Content hidden by optional content paints nothing, but its
    // marked-content spans are still reported; forms inside it are not run.
    const import_scan::IdSet* hidden = nullptr;
};

// Why a form XObject is not run. The page pre-scan skips forms under the
// same conditions, so that both count the same marked-content spans.
enum class FormSkip : std::uint8_t { None, Hidden, TooDeep, NoBBox, Undecodable };

// The reason to skip a form at nesting `depth` (the page's content is depth
// 0, a form it draws depth 1), met in visible content; `content` receives
// the decoded content when the form is run.
FormSkip form_skip(Obj form, int depth, const Settings& settings, std::vector<std::uint8_t>* content);

class Interpreter final : public ContentRunner {
public:
    // `page_transform` maps the page's user space into document space;
    // `page_rect` is the page's rectangle in document space (what a shading
    // painted with "sh" covers before clipping).
    Interpreter(Cache& cache, Settings settings, const Affine& page_transform, const Rect& page_rect);
    ~Interpreter() override;

    // Runs a page's content streams with its resources.
    void run_page(Obj page, Device& device);
    // Runs decoded content with the given resources from a fresh state
    // under `ctm`.
    void run_content(std::span<const std::uint8_t> content, Obj resources, const Affine& ctm, Device& device);

    // How many operators ran so far.
    std::uint64_t operators() const { return m_operators; }

    void run_soft_mask(const SoftMask& mask, Device& device) override;
    bool run_pattern(const TilingPattern& pattern, const std::optional<ColorPaint>& color, Device& device) override;

    struct Impl;

private:
    friend struct Impl;
    Cache& m_cache;
    Settings m_settings;
    Affine m_page_transform;
    Rect m_page_rect;
    std::uint64_t m_operators = 0;
    int m_capture_depth = 0;
};

}  // namespace tarnolite_pdf::interp
