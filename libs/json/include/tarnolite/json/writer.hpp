// The JSON writer: one interface, three sinks.
//
// A record's writer is written once against `Writer` and serves every output:
//
//   compact text   no whitespace at all                      {"a":[1.0,2.5],"b":{}}
//   pretty text    every member and element on its own line, two spaces per
//                  level, one space after the colon, empty containers as
//                  [] and {}, no final line break
//   in-memory      an nlohmann value; its objects keep their keys sorted, so
//                  text printed from it lists them in byte order
//
// Text sinks append to a caller's string and keep the order of the calls.
// Numbers follow number.hpp: 32-bit floats take their own shortest form in
// text and are widened to 64 bits in the in-memory value; a non-finite number
// becomes null. Strings are escaped as standard JSON (quote, backslash and
// control characters; \n \r \t \b \f, else \u00XX), other bytes pass as they
// are. In the in-memory sink a repeated key replaces the earlier member.
//
// Calls must nest properly: key() only directly inside an object and before
// each of its values; one root value per writer. The writer does not check.
//
// It keeps two tallies that callers consult to refuse output that no reader
// would take back: the deepest nesting of arrays and objects reached (the
// root container is level 1, as the parser counts) and the number of
// non-finite numbers written as null.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_json {

class Writer {
public:
    enum class Layout : std::uint8_t { Compact, Pretty };

    // A text sink appending to `out`.
    Writer(std::string& out, Layout layout);
    // An in-memory sink: the root value written replaces `out`.
    explicit Writer(nlohmann::json& out);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // A text writer for a run of values inside the innermost open container
    // of the text writer `outer`, written apart (on another thread, say) and
    // put back with join(). Its text is what `outer` would write for the same
    // calls there, less the separator before the run's first value; its
    // tallies go on from `outer`'s.
    Writer(std::string& out, const Writer& outer);
    // Appends the text of a part made with the constructor above (parts in
    // the order of their values) and takes over its tallies.
    void join(const Writer& part, std::string_view text);
    // Room for `bytes` more of text (a text sink only).
    void reserve_more(std::size_t bytes) { m_out->reserve(m_out->size() + bytes); }

    bool is_text() const { return m_value == nullptr; }
    Layout layout() const { return m_layout; }

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    void key(std::string_view name);

    void string(std::string_view v);
    void boolean(bool v);
    void null();
    void i64(std::int64_t v);
    void u64(std::uint64_t v);
    void f64(double v);
    void f32(float v);
    // A whole in-memory value (objects in their sorted key order).
    void value(const nlohmann::json& v);

    // Containers open now, and the most that were ever open at once.
    std::uint32_t depth() const;
    std::uint32_t max_depth() const { return m_max_depth; }
    // Numbers without a JSON form (NaN, infinities) written so far.
    std::uint64_t non_finite_count() const { return m_non_finite; }

private:
    struct ValueSink;

    void before_value();
    void newline();
    void close(char bracket);
    void opened(std::uint32_t depth) {
        if (depth > m_max_depth) m_max_depth = depth;
    }

    std::string* m_out = nullptr;
    std::unique_ptr<ValueSink> m_value;
    std::uint32_t m_depth = 0;
    std::uint32_t m_max_depth = 0;
    std::uint64_t m_non_finite = 0;
    Layout m_layout = Layout::Compact;
    bool m_first = true;       // nothing written yet in the innermost container
    bool m_after_key = false;  // a key was written; its value comes next
};

// Appends `v` as a JSON string (quotes included).
void append_json_string(std::string& out, std::string_view v);

// An in-memory value as text with our number rules; keys come out sorted.
std::string to_compact_text(const nlohmann::json& v);
std::string to_pretty_text(const nlohmann::json& v);

}  // namespace tarnolite_json
