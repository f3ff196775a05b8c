/*
 * Formats values for the tool's JSON output: numbers through utils::JsonFloat, strings quoted and
 * escaped byte by byte.
 */
#include "cli/json_out.h"

#include <cstdio>

#include "utils/json_float.h"

namespace zarvok::cli {

std::string JsonNumber(double v) { return utils::JsonFloat(v); }

std::string JsonString(std::string_view s) {
    std::string out = "\"";
    // Bytes are read unsigned, so those from 0x80 upward compare as large and pass through
    // unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '<':
            case '>':
            case '&':
            default:
                if (c < 0x20 || c == '<' || c == '>' || c == '&') {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace zarvok::cli
