// Any bytes as a calculator function's program parse or are refused, and
// evaluate within the stack and operation limits, never crashing or
// hanging.
#include <cstddef>
#include <cstdint>
#include <string>

#include "interp/function.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnolite_pdf;
    QPDF qpdf;
    qpdf.emptyPDF();
    Obj stream = Obj::newStream(&qpdf, std::string(reinterpret_cast<const char*>(data), size));
    stream.getDict().replaceKey("/FunctionType", Obj::newInteger(4));
    stream.getDict().replaceKey("/Domain", Obj::parse("[0 1 0 1]"));
    stream.getDict().replaceKey("/Range", Obj::parse("[0 1 0 1 0 1]"));
    const auto f = interp::parse_function(stream);
    if (!f) return 0;
    std::vector<float> out;
    for (float x : {0.0f, 0.25f, 1.0f}) {
        const float in[2] = {x, 1.0f - x};
        (void)f->eval(in, out);
    }
    return 0;
}
