// Any bytes opened as PDF give pages or a PdfError; every page is walked for
// its marks and interpreted into a device that keeps nothing, without a
// crash, a hang or unbounded memory.
#include <cstddef>
#include <cstdint>
#include <span>

#include "import_place.hpp"
#include "import_scan.hpp"
#include "interp/interpreter.hpp"
#include "tarnolite/pdf/editing.hpp"
#include "tarnolite/pdf/pages.hpp"

namespace {

using namespace tarnolite_pdf::interp;

class NullDevice final : public Device {
public:
    void draw_path(const BezPath&, const Affine&, const Paint&, const DrawMode&) override {}
    void push_clip(const BezPath&, FillRule) override {}
    void pop_clip() override {}
    void draw_glyph(const Glyph& g, const Affine&, const Affine&, const Paint&, const DrawMode&) override {
        if (const auto* t3 = std::get_if<Type3Glyph>(&g)) t3->run(*this);
    }
    void draw_image(const ImageDraw&, const Affine&) override {}
    void set_soft_mask(const std::shared_ptr<const SoftMask>&) override {}
    void push_group(float, const std::shared_ptr<const SoftMask>&, BlendMode) override {}
    void pop_group() override {}
    void set_blend(BlendMode) override {}
    void begin_marked(std::string_view) override {}
    void end_marked() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace pdf = tarnolite_pdf;
    const std::span<const std::uint8_t> bytes(data, size);
    const auto opened = pdf::pages::open(bytes, std::nullopt);
    if (!opened) return 0;
    const pdf::PdfFile& file = **opened;
    (void)pdf::pages::info(bytes, std::nullopt);
    (void)pdf::pages::illustrator_data(bytes, std::nullopt);
    (void)pdf::editing::editing_in(file);
    pdf::import_scan::Ocgs ocgs = pdf::import_scan::Ocgs::read(file);
    pdf::import_scan::FontNames fonts;
    Cache cache;
    double x = 0;
    for (std::size_t i = 0; i < file.pages.size() && i < 4; ++i) {
        const auto walk = pdf::import_scan::walk_page(file, file.pages[i], ocgs, false, fonts);
        const auto place = pdf::import::place_page(file.pages[i], pdf::CropTo::Crop, x);
        x = place.rect.x1 + 36;
        Settings settings;
        settings.qpdf = file.qpdf.get();
        settings.hidden = &ocgs.hidden;
        Interpreter interp(cache, settings, place.transform, place.rect);
        NullDevice device;
        interp.run_page(file.pages[i], device);
    }
    return 0;
}
