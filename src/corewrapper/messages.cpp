#include "corewrapper/messages.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace zarvok::corewrapper {

namespace {

using ojson = nlohmann::ordered_json;
using json = nlohmann::json;

// < > & inside strings are written as \u escapes, as the peers write them.
// Outside strings JSON never holds these characters, so a plain replacement
// over the whole text is exact.
std::string dumpEscaped(const ojson& j) {
    const std::string raw = j.dump(-1, ' ', false, ojson::error_handler_t::replace);
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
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
    return out;
}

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
    j["T"] = static_cast<int>(m.T);
    j["SubmitedMove"] = listOrNull(m.SubmitedMove);
    j["Time"] = mapOrNull(m.Time, [](int v) { return v; });
    j["Feel"] = mapOrNull(m.Feel, [](PlayerFeelings f) { return static_cast<int>(f); });
    j["Actions"] = mapOrNull(m.Actions, [](const std::string& s) { return s; });
    j["Killed"] = listOrNull(m.Killed);
    j["KillingReason"] = m.KillingReason;
    return j;
}

// --- Reading -------------------------------------------------------------------

struct Refused {};

const json* field(const json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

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
    if (x < lo || x > hi) {
        throw Refused{};
    }
    return x;
}

int64_t intField(const json& obj, const char* key, int64_t lo, int64_t hi) {
    const json* v = field(obj, key);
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
        out[k] = read(x);
    }
    return out;
}

constexpr int64_t kIntMin = std::numeric_limits<int>::min();
constexpr int64_t kIntMax = std::numeric_limits<int>::max();

WrapperMsg readWrapperMsg(const json& j) {
    if (!j.is_object()) {
        throw Refused{};
    }
    WrapperMsg m;
    m.T = static_cast<WrapperMsgT>(intField(j, "T", 0, 3));
    m.SubmitedMove = stringList(j, "SubmitedMove");
    m.Time = objectField(j, "Time", [](const json& x) { return static_cast<int>(readInt(x, kIntMin, kIntMax)); });
    m.Feel = objectField(j, "Feel", [](const json& x) { return static_cast<PlayerFeelings>(readInt(x, 0, 2)); });
    m.Actions = objectField(j, "Actions", [](const json& x) { return stringOf(x); });
    m.Killed = stringList(j, "Killed");
    m.KillingReason = stringField(j, "KillingReason");
    return m;
}

template <typename F>
auto decode(const std::string& bytes, F&& read) -> std::optional<decltype(read(json()))> {
    try {
        const json j = json::parse(bytes);
        return read(j);
    } catch (const Refused&) {
        return std::nullopt;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::string EncodePlayerMsg(const PlayerMsg& m) {
    ojson j = ojson::object();
    j["Turn"] = m.Turn;
    j["T"] = static_cast<int>(m.T);
    j["Feeling"] = static_cast<int>(m.Feeling);
    j["Buffer"] = m.Buffer;
    return dumpEscaped(j);
}

std::string EncodeWrapperMsg(const WrapperMsg& m) { return dumpEscaped(wrapperMsgJson(m)); }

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
    return dumpEscaped(j);
}

std::optional<PlayerMsg> DecodePlayerMsg(const std::string& bytes) {
    return decode(bytes, [](const json& j) {
        if (!j.is_object()) {
            throw Refused{};
        }
        PlayerMsg m;
        m.Turn = static_cast<int>(intField(j, "Turn", kIntMin, kIntMax));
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
        g.MapMode = intField(j, "MapMode", kIntMin, kIntMax);
        g.Seed = intField(j, "Seed", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
        g.Names = stringList(j, "Names").value_or(std::vector<std::string>{});
        if (const json* e = field(j, "Eloes")) {
            if (!e->is_array()) {
                throw Refused{};
            }
            for (const auto& x : *e) {
                if (!x.is_number()) {
                    throw Refused{};
                }
                g.Eloes.push_back(x.get<double>());
            }
        }
        g.TimeMode = intField(j, "TimeMode", 0, 255);
        g.Time = intField(j, "Time", kIntMin, kIntMax);
        g.Increment = intField(j, "Increment", kIntMin, kIntMax);
        if (const json* h = field(j, "History")) {
            if (!h->is_array()) {
                throw Refused{};
            }
            for (const auto& x : *h) {
                g.History.push_back(readWrapperMsg(x));
            }
        }
        return g;
    });
}

}  // namespace zarvok::corewrapper
