#include "utils/json_float.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace zarvok::utils {

namespace {

// The shortest round-trip digits in exponent form, e.g. "-1.25e+03".
std::string shortestScientific(double v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    (void)ec;  // 64 bytes hold every double
    return std::string(buf, end);
}

// d.ddd e±XX -> plain digits: the digits moved by the exponent, padded with
// zeros on either side.
std::string plainFrom(std::string_view sci) {
    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e)) {
        if (c != '.') digits += c;
    }
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    const int n = static_cast<int>(digits.size());
    if (exponent >= n - 1) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent - (n - 1)), '0');
    } else if (exponent >= 0) {
        out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

}  // namespace

std::string JsonFloat(double v) {
    if (!std::isfinite(v)) {
        return "null";
    }
    if (v == 0) {
        return std::signbit(v) ? "-0" : "0";
    }
    const std::string sci = shortestScientific(v);
    const double a = std::fabs(v);
    if (a >= 1e-6 && a < 1e21) {
        return plainFrom(sci);
    }
    // e-07 -> e-7; positive exponents keep their two digits (e+21).
    const std::size_t n = sci.size();
    if (n >= 4 && sci[n - 4] == 'e' && sci[n - 3] == '-' && sci[n - 2] == '0') {
        return sci.substr(0, n - 2) + sci[n - 1];
    }
    return sci;
}

}  // namespace zarvok::utils
