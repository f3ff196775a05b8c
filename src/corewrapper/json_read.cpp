/*
 * Parses JSON text into a tree while limiting how many values it holds and how deeply it nests.
 * BoundedTree sits between the SAX parser and the library's tree builder, counting each value
 * callback before forwarding it; a false return stops the parse, so the tree cannot grow past the
 * bounds. ParseBoundedJson reports the recorded reason, or a plain "not JSON", and leaves a null
 * value on failure.
 */
#include "corewrapper/json_read.h"

#include <type_traits>

namespace zarvok::corewrapper {

namespace {

using json = nlohmann::json;

// Builds the tree of a text while counting its values and depth; stops at
// the bounds, so memory is bounded by what the bounds allow.
class BoundedTree {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    // The builder is created with exceptions off, so syntax errors come back as a false return
    // instead of a throw.
    BoundedTree(json& out, const JsonBounds& bounds) : tree_(out, false), bounds_(bounds) {}

    bool null() { return count() && tree_.null(); }
    bool boolean(bool v) { return count() && tree_.boolean(v); }
    bool number_integer(number_integer_t v) { return count() && tree_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return count() && tree_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return count() && tree_.number_float(v, s); }
    bool string(string_t& v) { return count() && tree_.string(v); }
    bool binary(binary_t& v) { return count() && tree_.binary(v); }
    // Depth is checked before the count, so an over-deep container fails with the depth message.
    bool start_object(std::size_t n) { return deeper() && count() && tree_.start_object(n); }
    bool key(string_t& k) { return count() && tree_.key(k); }
    // Closing a container is never refused; it undoes the depth added by the matching start.
    bool end_object() { return --depth_, tree_.end_object(); }
    bool start_array(std::size_t n) { return deeper() && count() && tree_.start_array(n); }
    bool end_array() { return --depth_, tree_.end_array(); }
    template <typename E>
    bool parse_error(std::size_t pos, const std::string& token, const E& e) {
        // Keeps the first recorded reason, whichever callback set it.
        if (error_.empty()) {
            // Numbers too large for a double (1e400) are the parser's range errors.
            const char* what = std::is_same_v<E, nlohmann::detail::out_of_range> ? "number out of range" : "syntax error";
            error_ = "not JSON (" + std::string(what) + " at byte " + std::to_string(pos) + ")";
        }
        return tree_.parse_error(pos, token, e);
    }
    const std::string& Error() const { return error_; }

private:
    bool count() {
        if (++values_ <= bounds_.maxValues) return true;
        error_ = "more than " + std::to_string(bounds_.maxValues) + " JSON values";
        return false;
    }
    bool deeper() {
        if (++depth_ <= bounds_.maxDepth) return true;
        error_ = "JSON nested deeper than " + std::to_string(bounds_.maxDepth);
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<json> tree_;
    JsonBounds bounds_;
    std::size_t values_ = 0;
    int depth_ = 0;
    std::string error_;
};

}  // namespace

ParsedJson ParseBoundedJson(std::string_view text, const JsonBounds& bounds) {
    ParsedJson out;
    BoundedTree tree(out.value, bounds);
    const bool parsed = json::sax_parse(text.begin(), text.end(), &tree);
    // Either a failed parse or a recorded reason rejects the text; the value is reset so callers
    // never see a partial tree.
    if (!parsed || !tree.Error().empty()) {
        out.error = tree.Error().empty() ? std::string("not JSON") : tree.Error();
        out.value = nullptr;
    }
    return out;
}

}  // namespace zarvok::corewrapper
