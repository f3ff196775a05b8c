/*
 * Turns a peer's JSON text into a ClientToServer or ServerToClient. decode checks the size, parses
 * the repaired copy when RepairJsonText returns one, stays within the value and depth bounds, and
 * requires an object. The read functions then walk each struct's members through a Record, which
 * fills only members that are present and not null. A Record throws Refusal at the first wrong
 * type, range or bad base64, and decode catches it and returns the reason in place of a message.
 */
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

#include "corewrapper/json_read.h"
#include "corewrapper/wrapper.h"
#include "server/base64.h"
#include "server/messages.h"
#include "server/text_repair.h"

namespace zarvok::server {

// A room's saved game, the largest message, must fit in base64.
static_assert(kMaxMessageBytes > (corewrapper::kMaxSerializedGameBytes + 2) / 3 * 4 + (1u << 20));

namespace {

using json = nlohmann::json;

// Why a message is refused; caught where the reading starts.
struct Refusal {
    // Built only from our member paths and fixed words, so it can be handed back as
    // Decoded::error.
    std::string why;
};

// One JSON object of a message being read. Its path ("LoginRes.You") names
// the member in a refusal; the reasons name only our own member names, never
// what the peer wrote.
class Record {
public:
    // Keeps a reference to the parsed value, so a Record must not outlive the tree it reads.
    Record(const json& j, std::string path) : j_(j), path_(std::move(path)) {}

    // A member that holds a value; missing and null members keep their empty
    // values, as in every peer's reader.
    const json* Member(const char* key) const {
        auto it = j_.find(key);
        return it == j_.end() || it->is_null() ? nullptr : &*it;
    }

    void Text(const char* key, std::string& out) const {
        if (const json* v = Member(key)) out = textOf(*v, key);
    }

    void Bool(const char* key, bool& out) const {
        if (const json* v = Member(key)) {
            if (!v->is_boolean()) refuse(key, "is not a boolean");
            out = v->get<bool>();
        }
    }

    template <typename Int>
    void Integer(const char* key, Int& out) const {
        if (const json* v = Member(key)) out = integerOf<Int>(*v, key);
    }

    template <typename Enum>
    void Enumeration(const char* key, Enum& out) const {
        // The range check uses the underlying type, not the named values, so 200 is accepted as an
        // unknown kind.
        if (const json* v = Member(key)) out = static_cast<Enum>(integerOf<std::underlying_type_t<Enum>>(*v, key));
    }

    void ByteList(const char* key, Bytes& out) const {
        if (const json* v = Member(key)) {
            // Only a text is decoded; refuse throws, so *decoded is reached only after decoding
            // succeeded.
            auto decoded = Base64Decode(textOf(*v, key));
            if (!decoded) refuse(key, "is not base64");
            out = std::move(*decoded);
        }
    }

    void Texts(const char* key, std::optional<std::vector<std::string>>& out) const {
        if (const json* v = Member(key)) {
            if (!v->is_array()) refuse(key, "is not a list");
            // The vector is created before any items are read, so a present empty list reads as
            // empty rather than absent; null items read as empty texts.
            out.emplace();
            for (const json& x : *v) out->push_back(x.is_null() ? std::string() : textOf(x, key));
        }
    }

    void Reals(const char* key, std::optional<std::vector<double>>& out) const {
        if (const json* v = Member(key)) {
            if (!v->is_array()) refuse(key, "is not a list");
            out.emplace();
            for (const json& x : *v) out->push_back(x.is_null() ? 0.0 : realOf(x, key));
        }
    }

    void RealMap(const char* key, std::optional<std::map<std::string, double>>& out) const {
        if (const json* v = Member(key)) {
            if (!v->is_object()) refuse(key, "is not an object");
            out.emplace();
            // A null rating reads as 0.0, and a rating of any other non-number type refuses the
            // whole message.
            for (const auto& [k, x] : v->items()) (*out)[k] = x.is_null() ? 0.0 : realOf(x, key);
        }
    }

    // A nested record: read by `read` when present, else left empty.
    template <typename T, typename F>
    void Nested(const char* key, T& out, F&& read) const {
        if (const json* v = Member(key)) {
            if (!v->is_object()) refuse(key, "is not an object");
            // The nested Record extends the path, so a refusal deep inside names, for example,
            // member LoginRes.You.Name.
            read(Record(*v, pathOf(key)), out);
        }
    }

private:
    std::string pathOf(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

    [[noreturn]] void refuse(const char* key, const char* what) const {
        // For example, the reason can read "member LobbyMsg.LobbyId is out of range".
        throw Refusal{"member " + pathOf(key) + " " + what};
    }

    std::string textOf(const json& v, const char* key) const {
        if (!v.is_string()) refuse(key, "is not a text");
        return v.get<std::string>();
    }

    // Integers only in integer spelling, as peers read them: 3, not 3.0.
    template <typename Int>
    Int integerOf(const json& v, const char* key) const {
        if (!v.is_number_integer()) refuse(key, "is not an integer");
        using Limits = std::numeric_limits<Int>;
        bool fits = false;
        // nlohmann stores non-negative integers as unsigned and negative ones as signed, so each
        // branch compares within 64 bits. For uint16_t, 70000 fails the maximum check and -1 fails
        // the minimum check.
        if (v.is_number_unsigned()) {
            fits = v.get<uint64_t>() <= static_cast<uint64_t>(Limits::max());
        } else {
            const int64_t x = v.get<int64_t>();
            fits = x >= static_cast<int64_t>(Limits::min()) &&
                   (x < 0 || static_cast<uint64_t>(x) <= static_cast<uint64_t>(Limits::max()));
        }
        if (!fits) refuse(key, "is out of range");
        return v.is_number_unsigned() ? static_cast<Int>(v.get<uint64_t>()) : static_cast<Int>(v.get<int64_t>());
    }

    // Any number; one too large for a double (1e400) never gets here, the
    // parser refuses it. The parser reads -0 as a signed integer zero (0 is
    // unsigned); peers read it as the negative zero they wrote.
    double realOf(const json& v, const char* key) const {
        if (!v.is_number()) refuse(key, "is not a number");
        if (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() == 0) return -0.0;
        return v.get<double>();
    }

    const json& j_;
    std::string path_;
};

void readForgotPassword(const Record& r, ForgotPassword& m) {
    r.Text("Name", m.Name);
    r.Text("Mail", m.Mail);
}

void readRegisterReq(const Record& r, RegisterReq& m) {
    r.Text("Name", m.Name);
    r.Text("Password", m.Password);
    r.Text("Mail", m.Mail);
}

void readLoginReq(const Record& r, LoginReq& m) {
    r.Text("Name", m.Name);
    r.Text("Password", m.Password);
}

// Members are read in declaration order, so a refusal names the first bad member in that order.
void readClientToServer(const Record& r, ClientToServer& m) {
    r.Enumeration("T", m.T);
    r.Nested("ForgotPassword", m.ForgotPassword, readForgotPassword);
    r.Text("ChangeEmail", m.ChangeEmail);
    r.Text("ChangePassword", m.ChangePassword);
    r.Nested("RegisterReq", m.RegisterReq, readRegisterReq);
    r.Text("AnonLoginReq", m.AnonLoginReq);
    r.Nested("LoginReq", m.LoginReq, readLoginReq);
    r.ByteList("CreatePrivateLobbyReq", m.CreatePrivateLobbyReq);
    r.Integer("JoinPrivateLobbyReq", m.JoinPrivateLobbyReq);
    r.ByteList("PublicLobbyReq", m.PublicLobbyReq);
    r.ByteList("GameActionMsg", m.GameActionMsg);
}

void readGeneralRes(const Record& r, GeneralRes& m) {
    r.Bool("Ok", m.Ok);
    r.Text("Err", m.Err);
}

void readUser(const Record& r, User& m) {
    r.Text("Name", m.Name);
    r.RealMap("Eloes", m.Eloes);
    r.Text("Email", m.Email);
    r.Bool("WasEmailValidated", m.WasEmailValidated);
    r.ByteList("EncryptedPassword", m.EncryptedPassword);
}

void readLoginRes(const Record& r, LoginRes& m) {
    r.Enumeration("T", m.T);
    r.Text("Error", m.Error);
    r.Nested("You", m.You, readUser);
    r.ByteList("InitRoomMsg", m.InitRoomMsg);
}

void readLobbyMsg(const Record& r, LobbyMsg& m) {
    r.Integer("LobbyId", m.LobbyId);
    r.Texts("Names", m.Names);
    r.Reals("Eloes", m.Eloes);
    r.Integer("Players", m.Players);
}

void readServerToClient(const Record& r, ServerToClient& m) {
    r.Enumeration("T", m.T);
    r.Text("Version", m.Version);
    r.Nested("GeneralRes", m.GeneralRes, readGeneralRes);
    r.Nested("LoginRes", m.LoginRes, readLoginRes);
    r.Nested("LeaveRoomRes", m.LeaveRoomRes, readUser);
    r.ByteList("InitRoomMsg", m.InitRoomMsg);
    r.ByteList("GameMsg", m.GameMsg);
    r.Nested("LobbyMsg", m.LobbyMsg, readLobbyMsg);
}

constexpr corewrapper::JsonBounds kMessageBounds{kMaxMessageValues, kMaxMessageDepth};

template <typename Msg, typename F>
Decoded<Msg> decode(std::string_view text, F&& read) {
    // The size is checked before any copy or parse, and the reason quotes only the bound.
    if (text.size() > kMaxMessageBytes) {
        return {std::nullopt, "longer than " + std::to_string(kMaxMessageBytes) + " bytes"};
    }
    corewrapper::ParsedJson parsed;
    // When RepairJsonText returns a copy, that copy is parsed; when it returns none, the caller's
    // text is parsed directly.
    if (std::optional<std::string> repaired = RepairJsonText(text)) {
        parsed = corewrapper::ParseBoundedJson(*repaired, kMessageBounds);
    } else {
        parsed = corewrapper::ParseBoundedJson(text, kMessageBounds);
    }
    if (!parsed.error.empty()) {
        return {std::nullopt, std::move(parsed.error)};
    }
    // A bare array, number or text parses but is not a message.
    if (!parsed.value.is_object()) {
        return {std::nullopt, "not a JSON object"};
    }
    try {
        // Msg starts with its default values, so members the text omits keep them; a thrown
        // Refusal discards the partly filled message.
        Msg m;
        read(Record(parsed.value, ""), m);
        return {std::move(m), ""};
    } catch (const Refusal& r) {
        return {std::nullopt, r.why};
    }
}

}  // namespace

Decoded<ClientToServer> DecodeClientToServer(std::string_view text) {
    return decode<ClientToServer>(text, readClientToServer);
}

Decoded<ServerToClient> DecodeServerToClient(std::string_view text) {
    return decode<ServerToClient>(text, readServerToClient);
}

}  // namespace zarvok::server
