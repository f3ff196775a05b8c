/*
 * Turns an ordered JSON tree into compact text by walking it recursively. Objects and arrays are
 * rebuilt by hand, so keys keep their insertion order and no spaces appear. Strings use the
 * library's escaping and then have three characters escaped again. Floats go through
 * utils::JsonFloat, and the remaining scalars use the library's own dump.
 */
#include "corewrapper/json_write.h"

#include "utils/json_float.h"

namespace zarvok::corewrapper {

namespace {

using ojson = nlohmann::ordered_json;

void writeString(const std::string& s, std::string& out) {
    // The dump yields the quoted, escaped string, and replace substitutes invalid UTF-8 instead of
    // throwing. The library's escapes never contain <, > or &, so any of these left in the output
    // are literal characters, and replacing them byte by byte cannot split an escape sequence.
    const std::string quoted = ojson(s).dump(-1, ' ', false, ojson::error_handler_t::replace);
    for (char c : quoted) {
        switch (c) {
            case '<':
                out += "\\u003c";
                break;
            case '>':
                out += "\\u003e";
                break;
            case '&':
                out += "\\u0026";
                break;
            default:
                out += c;
        }
    }
}

void write(const ojson& j, std::string& out) {
    switch (j.type()) {
        case ojson::value_t::object: {
            out += '{';
            bool first = true;
            // items() on an ordered_json object runs in insertion order, which is why the written
            // key order follows the order in which fields were assigned.
            for (const auto& [key, value] : j.items()) {
                if (!first) out += ',';
                first = false;
                writeString(key, out);
                out += ':';
                write(value, out);
            }
            out += '}';
            return;
        }
        case ojson::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& value : j) {
                if (!first) out += ',';
                first = false;
                write(value, out);
            }
            out += ']';
            return;
        }
        case ojson::value_t::string:
            writeString(j.get_ref<const std::string&>(), out);
            return;
        case ojson::value_t::number_float:
            // Floats skip dump and are spelled by JsonFloat, so a whole-valued double is written
            // the way JsonFloat formats it rather than the way the library would.
            out += utils::JsonFloat(j.get<double>());
            return;
        default:  // null, booleans, integers
            out += j.dump();
            return;
    }
}

}  // namespace

std::string WriteJson(const nlohmann::ordered_json& j) {
    std::string out;
    write(j, out);
    return out;
}

}  // namespace zarvok::corewrapper
