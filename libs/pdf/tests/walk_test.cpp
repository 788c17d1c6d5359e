#include <gtest/gtest.h>

#include "import_scan.hpp"
#include "interp/interpreter.hpp"
#include "pdf_builder.hpp"

namespace tarnolite_pdf::import_scan {
namespace {

using test::bytes;
using test::pdf;
using test::stream;

// A one-page file: object 3 is the page, 4 its content; 5 is the group On,
// 6 the group Off (off in the default configuration); `extra` objects
// follow from 7.
std::string file(const std::string& content, const std::string& resources, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] /D << /OFF [6 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Resources << " + resources + " >> >>",
        stream("", content),
        "<< /Type /OCG /Name (On) >>",
        "<< /Type /OCG /Name (Off) >>",
    };
    objects.insert(objects.end(), extra.begin(), extra.end());
    return pdf(objects);
}

// Counts what the interpreter reports, to check that both line up.
class MarkCounter final : public interp::Device {
public:
    std::size_t begins = 0;
    void draw_path(const interp::BezPath&, const interp::Affine&, const interp::Paint&, const interp::DrawMode&) override {}
    void push_clip(const interp::BezPath&, interp::FillRule) override {}
    void pop_clip() override {}
    void draw_glyph(const interp::Glyph&, const interp::Affine&, const interp::Affine&, const interp::Paint&,
                    const interp::DrawMode&) override {}
    void draw_image(const interp::ImageDraw&, const interp::Affine&) override {}
    void set_soft_mask(const std::shared_ptr<const interp::SoftMask>&) override {}
    void push_group(float, const std::shared_ptr<const interp::SoftMask>&, interp::BlendMode) override {}
    void pop_group() override {}
    void set_blend(interp::BlendMode) override {}
    void begin_marked(std::string_view) override { ++begins; }
    void end_marked() override {}
};

struct Result {
    std::vector<Mark> marks;
    std::vector<FormGroup> form_groups;
    bool hidden_forms = false;
    bool truncated = false;
    std::size_t groups = 0;
    std::string last_group_name;
    std::size_t interpreter_marks = 0;
    FontNames fonts;
};

Result walk(const std::string& bytes_text, bool all_on = false) {
    Result r;
    const auto opened = pages::open(bytes(bytes_text), std::nullopt);
    EXPECT_TRUE(opened);
    if (!opened) return r;
    Ocgs ocgs = Ocgs::read(**opened);
    Walker w = walk_page(**opened, (*opened)->pages[0], ocgs, all_on, r.fonts);
    r.marks = w.marks;
    r.form_groups = w.form_groups;
    r.hidden_forms = w.hidden_forms;
    r.truncated = w.truncated;
    r.groups = ocgs.groups.size();
    r.last_group_name = ocgs.groups.empty() ? "" : ocgs.groups.back().name;
    interp::Cache cache;
    interp::Settings settings;
    settings.qpdf = (*opened)->qpdf.get();
    const IdSet none;
    settings.hidden = all_on ? &none : &ocgs.hidden;
    interp::Interpreter interpreter(cache, settings, interp::Affine::identity(), interp::Rect{0, 0, 100, 100});
    MarkCounter counter;
    interpreter.run_page((*opened)->pages[0], counter);
    r.interpreter_marks = counter.begins;
    return r;
}

std::uint64_t h(std::string_view tag) { return fnv1a64(tag); }

TEST(PageWalk, MarksGroupsAndHiddenForms) {
    const std::string props = "/Properties << /On 5 0 R /Off 6 0 R /Mem 7 0 R /New 8 0 R >> "
                              "/XObject << /Fm 9 0 R /Hid 10 0 R >>";
    const std::vector<std::string> extra = {
        "<< /Type /OCMD /OCGs [6 0 R 5 0 R] /P /AllOff >>",
        "<< /Name (Fresh) >>",
        stream("/Subtype /Form /BBox [0 0 1 1] /Group << /S /Transparency /I true /K 1 >>", "/Inner BMC EMC"),
        stream("/Subtype /Form /BBox [0 0 1 1] /OC 6 0 R", "/InHidden BMC EMC"),
    };
    struct Row {
        std::string name;
        std::string content;
        std::vector<Mark> marks;
        bool hidden_forms;
        std::size_t form_groups;
    };
    const std::vector<Row> rows = {
        {"BMC inside a hidden span: no group, form inside not walked",
         "/OC /Off BDC /Span BMC /Fm Do EMC EMC", {{h("OC"), 1}, {h("Span"), std::nullopt}}, false, 0},
        {"a visible form: walked in place with its group flags", "/OC /On BDC /Fm Do EMC",
         {{h("OC"), 0}, {h("Inner"), std::nullopt}}, false, 1},
        {"a form hidden by its own OC entry", "/Hid Do", {}, true, 0},
        {"a membership dictionary names its first group", "/Layer /Mem BDC EMC", {{h("Layer"), 1}}, false, 0},
        {"properties in place without an OC reference", "/OC << /Name (x) >> BDC EMC", {{h("OC"), std::nullopt}},
         false, 0},
        {"properties in place with an OC reference", "/X << /OC 5 0 R >> BDC EMC", {{h("X"), 0}}, false, 0},
        {"an unlisted group is registered", "/OC /New BDC EMC", {{h("OC"), 2}}, false, 0},
        {"EMC with nothing open is ignored", "EMC EMC /A BMC EMC", {{h("A"), std::nullopt}}, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = walk(file(row.content, props, extra));
        EXPECT_EQ(r.marks, row.marks);
        EXPECT_EQ(r.hidden_forms, row.hidden_forms);
        EXPECT_EQ(r.form_groups.size(), row.form_groups);
        EXPECT_EQ(r.interpreter_marks, r.marks.size());
        EXPECT_FALSE(r.truncated);
    }
    const Result fresh = walk(file("/OC /New BDC EMC", props, extra));
    EXPECT_EQ(fresh.groups, 3u);
    EXPECT_EQ(fresh.last_group_name, "Fresh");
    const Result flags = walk(file("/Fm Do", props, extra));
    ASSERT_EQ(flags.form_groups.size(), 1u);
    EXPECT_EQ(flags.form_groups[0], (FormGroup{true, false}));
    // With every group on, the hidden form is walked, and a membership
    // dictionary with the AllOff policy is off: the form inside its span is
    // not walked.
    const Result all_on = walk(file("/Hid Do /Layer /Mem BDC /Fm Do EMC", props, extra), true);
    EXPECT_FALSE(all_on.hidden_forms);
    EXPECT_EQ(all_on.marks.size(), 2u);
    EXPECT_EQ(all_on.marks[0].tag_hash, h("InHidden"));
    EXPECT_EQ(all_on.interpreter_marks, 2u);
}

TEST(PageWalk, SelfDrawingFormStopsAtTheDepthLimit) {
    const Result r = walk(file("/Me Do", "/XObject << /Me 7 0 R >>",
                               {stream("/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /Me 7 0 R >> >>",
                                       "/T BMC EMC /Me Do")}));
    EXPECT_EQ(r.marks.size(), static_cast<std::size_t>(MAX_WALK_DEPTH));
    EXPECT_EQ(r.interpreter_marks, r.marks.size());
}

TEST(PageWalk, FontNamesByFingerprint) {
    const Result r = walk(file("", "/Font << /F1 7 0 R /F2 7 0 R /F3 8 0 R /F4 9 0 R >>",
                               {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 >>",
                                "<< /Type /Font /Subtype /Type1 >>"}));
    EXPECT_EQ(r.fonts.size(), 2u);
    for (const auto& [key, name] : r.fonts) EXPECT_EQ(name, "Helvetica");
}

TEST(PageWalk, OperatorBudgetTruncates) {
    const auto opened = pages::open(bytes(file("/A BMC EMC 1 w 1 w 1 w /B BMC EMC", "")), std::nullopt);
    ASSERT_TRUE(opened);
    Ocgs ocgs = Ocgs::read(**opened);
    FontNames fonts;
    Walker w(ocgs, fonts, *(*opened)->qpdf);
    w.budget = 4;
    const std::string content = "/A BMC EMC 1 w 1 w 1 w /B BMC EMC";
    w.walk(bytes(content), {Obj::newNull()}, 0);
    EXPECT_TRUE(w.truncated);
    EXPECT_EQ(w.marks.size(), 1u);
}

}  // namespace
}  // namespace tarnolite_pdf::import_scan
