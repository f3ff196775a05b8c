/*
 * Converts the three record types to and from JSON text. Encoding builds an ordered tree whose
 * keys follow field order, writes absent optionals as null, and hands the tree to WriteJson.
 * Decoding first parses within kRecordBounds, then reads the tree with small helpers that throw
 * the private Refused marker on a wrong type or an out-of-range number. decode turns that marker,
 * or any library exception, into an empty optional, so callers see only a whole record or nothing.
 * SameMeaning compares entries while treating absent and empty containers as equal.
 */
#include "corewrapper/messages.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "corewrapper/json_read.h"
#include "corewrapper/json_write.h"

namespace zarvok::corewrapper {

namespace {

using ojson = nlohmann::ordered_json;
using json = nlohmann::json;

// An absent list becomes JSON null, while a present but empty one becomes [], so the two spellings
// stay distinct in the written text.
template <typename T>
ojson listOrNull(const std::optional<std::vector<T>>& v) {
    if (!v) {
        return nullptr;
    }
    ojson a = ojson::array();
    for (const auto& x : *v) {
        a.push_back(x);
    }
    return a;
}

// value converts each map value to its JSON form, for example a PlayerFeelings enumerator to its
// integer.
template <typename V, typename F>
ojson mapOrNull(const std::optional<std::map<std::string, V>>& m, F&& value) {
    if (!m) {
        return nullptr;
    }
    ojson o = ojson::object();
    for (const auto& [k, v] : *m) {  // std::map: ascending keys
        o[k] = value(v);
    }
    return o;
}

ojson wrapperMsgJson(const WrapperMsg& m) {
    ojson j = ojson::object();
    // The order of these assignments fixes the key order in the written text, so reordering them
    // changes every encoded entry.
    j["T"] = static_cast<int>(m.T);
    j["SubmitedMove"] = listOrNull(m.SubmitedMove);
    j["Time"] = mapOrNull(m.Time, [](int64_t v) { return v; });
    j["Feel"] = mapOrNull(m.Feel, [](PlayerFeelings f) { return static_cast<int>(f); });
    j["Actions"] = mapOrNull(m.Actions, [](const std::string& s) { return s; });
    j["Killed"] = listOrNull(m.Killed);
    j["KillingReason"] = m.KillingReason;
    return j;
}

// --- Reading -------------------------------------------------------------------

struct Refused {};

// An explicit null counts the same as a missing key, so an optional field reads back as absent
// either way.
const json* field(const json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

// Only integer JSON numbers are accepted, so a float such as 1.0 is refused. Unsigned values above
// INT64_MAX are refused before the cast so that it cannot wrap. For example, 9223372036854775808
// throws Refused.
int64_t readInt(const json& v, int64_t lo, int64_t hi) {
    int64_t x = 0;
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        x = v.get<int64_t>();
    } else if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            throw Refused{};
        }
        x = static_cast<int64_t>(u);
    } else {
        throw Refused{};
    }
    // The range check applies to the signed value. For example, a T of 4 against the range 0..3
    // throws.
    if (x < lo || x > hi) {
        throw Refused{};
    }
    return x;
}

int64_t intField(const json& obj, const char* key, int64_t lo, int64_t hi) {
    const json* v = field(obj, key);
    // A missing or null key yields 0 rather than a refusal.
    return v ? readInt(*v, lo, hi) : 0;
}

std::string stringOf(const json& v) {
    if (!v.is_string()) {
        throw Refused{};
    }
    return v.get<std::string>();
}

std::string stringField(const json& obj, const char* key) {
    const json* v = field(obj, key);
    return v ? stringOf(*v) : std::string();
}

// One element that is not a string refuses the whole record, not just that element.
std::optional<std::vector<std::string>> stringList(const json& obj, const char* key) {
    const json* v = field(obj, key);
    if (!v) {
        return std::nullopt;
    }
    if (!v->is_array()) {
        throw Refused{};
    }
    std::vector<std::string> out;
    for (const auto& x : *v) {
        out.push_back(stringOf(x));
    }
    return out;
}

template <typename F>
auto objectField(const json& obj, const char* key, F&& read) -> std::optional<std::map<std::string, decltype(read(obj))>> {
    const json* v = field(obj, key);
    if (!v) {
        return std::nullopt;
    }
    if (!v->is_object()) {
        throw Refused{};
    }
    std::map<std::string, decltype(read(obj))> out;
    for (const auto& [k, x] : v->items()) {
        // Every value goes through read, so a single bad value refuses the record.
        out[k] = read(x);
    }
    return out;
}

constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

WrapperMsg readWrapperMsg(const json& j) {
    if (!j.is_object()) {
        throw Refused{};
    }
    WrapperMsg m;
    // The range 0..3 keeps the cast within the enumeration's accepted numbers, and a missing T
    // reads as 0.
    m.T = static_cast<WrapperMsgT>(intField(j, "T", 0, 3));
    m.SubmitedMove = stringList(j, "SubmitedMove");
    m.Time = objectField(j, "Time", [](const json& x) { return readInt(x, kInt64Min, kInt64Max); });
    m.Feel = objectField(j, "Feel", [](const json& x) { return static_cast<PlayerFeelings>(readInt(x, 0, 2)); });
    m.Actions = objectField(j, "Actions", [](const json& x) { return stringOf(x); });
    m.Killed = stringList(j, "Killed");
    m.KillingReason = stringField(j, "KillingReason");
    return m;
}

// Every JSON value of a record costs memory long before the record can be
// judged; the longest serialized game a reader takes (20000 entries of at
// most about 40 values) holds under a million. Parsing stops at this many
// values, or at a nesting no record has.
constexpr JsonBounds kRecordBounds{2'000'000, 8};

// Any parse failure, including crossing the bounds, is reduced to Refused, and the error text is
// dropped.
json parseBounded(const std::string& bytes) {
    ParsedJson parsed = ParseBoundedJson(bytes, kRecordBounds);
    if (!parsed.error.empty()) {
        throw Refused{};
    }
    return std::move(parsed.value);
}

template <typename F>
auto decode(const std::string& bytes, F&& read) -> std::optional<decltype(read(json()))> {
    // Library type errors raised by get calls are caught as well, so decode never lets an
    // exception escape for bad input.
    try {
        const json j = parseBounded(bytes);
        return read(j);
    } catch (const Refused&) {
        return std::nullopt;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// The assignment order sets the key order of the message.
std::string EncodePlayerMsg(const PlayerMsg& m) {
    ojson j = ojson::object();
    j["Turn"] = m.Turn;
    j["T"] = static_cast<int>(m.T);
    j["Feeling"] = static_cast<int>(m.Feeling);
    j["Buffer"] = m.Buffer;
    return WriteJson(j);
}

std::string EncodeWrapperMsg(const WrapperMsg& m) { return WriteJson(wrapperMsgJson(m)); }

std::string EncodeSerializedGame(const SerializedGame& g) {
    ojson j = ojson::object();
    j["GameMode"] = g.GameMode;
    j["MapMode"] = g.MapMode;
    j["Seed"] = g.Seed;
    j["Names"] = g.Names;
    j["Eloes"] = g.Eloes;
    j["TimeMode"] = g.TimeMode;
    j["Time"] = g.Time;
    j["Increment"] = g.Increment;
    ojson history = ojson::array();
    for (const auto& m : g.History) {
        history.push_back(wrapperMsgJson(m));
    }
    j["History"] = std::move(history);
    return WriteJson(j);
}

std::optional<PlayerMsg> DecodePlayerMsg(const std::string& bytes) {
    return decode(bytes, [](const json& j) {
        if (!j.is_object()) {
            throw Refused{};
        }
        PlayerMsg m;
        m.Turn = intField(j, "Turn", kInt64Min, kInt64Max);
        m.T = static_cast<PlayerMsgType>(intField(j, "T", 0, 1));
        m.Feeling = static_cast<PlayerFeelings>(intField(j, "Feeling", 0, 2));
        m.Buffer = stringField(j, "Buffer");
        return m;
    });
}

std::optional<WrapperMsg> DecodeWrapperMsg(const std::string& bytes) {
    return decode(bytes, [](const json& j) { return readWrapperMsg(j); });
}

std::optional<SerializedGame> DecodeSerializedGame(const std::string& bytes) {
    return decode(bytes, [](const json& j) {
        if (!j.is_object()) {
            throw Refused{};
        }
        SerializedGame g;
        g.GameMode = intField(j, "GameMode", 0, 255);
        g.MapMode = intField(j, "MapMode", kInt64Min, kInt64Max);
        g.Seed = intField(j, "Seed", kInt64Min, kInt64Max);
        // A missing or null Names becomes an empty list instead of a refusal.
        g.Names = stringList(j, "Names").value_or(std::vector<std::string>{});
        if (const json* e = field(j, "Eloes")) {
            if (!e->is_array()) {
                throw Refused{};
            }
            // is_number admits both integers and floats, so a rating may be written either way.
            for (const auto& x : *e) {
                // A rating no participant can write back (an overflowing
                // literal) is no rating.
                if (!x.is_number() || !std::isfinite(x.get<double>())) {
                    throw Refused{};
                }
                g.Eloes.push_back(x.get<double>());
            }
        }
        g.TimeMode = intField(j, "TimeMode", 0, 255);
        g.Time = intField(j, "Time", kInt64Min, kInt64Max);
        g.Increment = intField(j, "Increment", kInt64Min, kInt64Max);
        if (const json* h = field(j, "History")) {
            if (!h->is_array()) {
                throw Refused{};
            }
            for (const auto& x : *h) {
                // Each history entry goes through the same reader as a single WrapperMsg, so one
                // bad entry refuses the whole game.
                g.History.push_back(readWrapperMsg(x));
            }
        }
        return g;
    });
}

namespace {

// value_or with a default-constructed T makes an absent optional compare equal to an empty one.
// For example, nullopt and an empty vector both become {}.
template <typename T>
bool sameOrBothEmpty(const std::optional<T>& a, const std::optional<T>& b) {
    const T none{};
    return a.value_or(none) == b.value_or(none);
}

}  // namespace

// T and KillingReason have no absent form, so they are compared directly.
bool SameMeaning(const WrapperMsg& a, const WrapperMsg& b) {
    return a.T == b.T && sameOrBothEmpty(a.SubmitedMove, b.SubmitedMove) && sameOrBothEmpty(a.Time, b.Time) &&
           sameOrBothEmpty(a.Feel, b.Feel) && sameOrBothEmpty(a.Actions, b.Actions) &&
           sameOrBothEmpty(a.Killed, b.Killed) && a.KillingReason == b.KillingReason;
}

}  // namespace zarvok::corewrapper
