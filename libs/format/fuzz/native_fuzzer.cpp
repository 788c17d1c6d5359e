// Any bytes given to the native readers give a document or an error: no
// crash, no hang, no unbounded allocation. A document that reads is written
// again and must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "tarnolite/format/reader.hpp"
#include "tarnolite/format/writer.hpp"

namespace {

// Small enough that hostile gzip members are refused quickly.
constexpr std::uint64_t FUZZ_UNPACK_LIMIT = 64 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)tarnolite_format::sniff(bytes);
    (void)tarnolite_format::preview(bytes);
    (void)tarnolite_format::pdf_content(bytes);
    auto loaded = tarnolite_format::load_file(bytes, FUZZ_UNPACK_LIMIT);
    if (!loaded) return 0;
    // What was read can be saved, and what is saved opens again.
    tarnolite_format::SaveOptions options;
    options.pretty = false;
    auto saved = tarnolite_format::save_with(loaded->document, options);
    if (saved && !tarnolite_format::load_file(*saved, FUZZ_UNPACK_LIMIT)) std::abort();
    return 0;
}
