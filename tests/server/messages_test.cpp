/*
 * Tests the line protocol between client and server. Both Encode functions write a message as one
 * JSON line holding every member. Both Decode functions return either the message or an error
 * naming the member at fault. String gives a readable form in which passwords are masked. The
 * fixture builders fill every kind of member, and the round trips check that decoding an encoded
 * line gives the same message and that encoding it again gives the same line. Other tests fix the
 * exact wire text, base64 for byte members, leniency toward missing, null and unknown members,
 * replacement of invalid UTF-8, and the limits on values, depth and length.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "server/base64.h"
#include "server/messages.h"
#include "server/requests.h"

namespace zarvok::server {

// Failures print the wire form, which shows every member.
void PrintTo(const ClientToServer& m, std::ostream* os) { *os << EncodeClientToServer(m); }
// Both overloads sit in the messages' own namespace, which is where gtest's argument-dependent
// lookup finds a PrintTo.
void PrintTo(const ServerToClient& m, std::ostream* os) { *os << EncodeServerToClient(m); }

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A recognisable password text: the masking and refusal tests search their output for it and for
// its base64 form.
constexpr const char* kSecret = "hunter2-Secret";

// Only the kind is set; every other member keeps its default, so each test sets just what it
// checks.
ServerToClient serverMsg(ServerToClientType t) {
    ServerToClient m;
    m.T = t;
    return m;
}

// The name holds a newline and angle brackets to exercise escaping. Eloes holds a non-ASCII key
// and a negative fraction, and the password member holds the password text so that masking can be
// checked.
User account() {
    User u;
    u.Name = "Ann\n<b>";
    u.Eloes = std::map<std::string, double>{{"elo1", 987.5}, {"elo0", 1000}, {"\xC3\xA9", -0.25}};
    u.Email = "ann@example.org";
    u.WasEmailValidated = true;
    u.EncryptedPassword = std::string(kSecret);
    return u;
}

// Messages with every kind of member filled, for round trips and dumps.
std::vector<ServerToClient> serverFixtures() {
    std::vector<ServerToClient> out;
    ServerToClient version = serverMsg(ServerToClientType::VersionT);
    version.Version = std::string(kProtocolVersion);
    out.push_back(version);
    ServerToClient general = serverMsg(ServerToClientType::GeneralResT);
    general.GeneralRes = {true, "name \"taken\" & gone"};
    out.push_back(general);
    ServerToClient login = serverMsg(ServerToClientType::LoginResT);
    login.LoginRes = {LoginResType::SuccessReconnected, "", account(), std::string("{\"Seed\":1}\n")};
    out.push_back(login);
    ServerToClient left = serverMsg(ServerToClientType::LeaveRoomResT);
    left.LeaveRoomRes = account();
    left.LeaveRoomRes.Eloes = std::map<std::string, double>{};  // empty, not absent
    out.push_back(left);
    ServerToClient lobby = serverMsg(ServerToClientType::LobbyMsgT);
    // Edge values: LobbyId 65535 is the largest accepted, since 65536 is refused further down.
    // There are also ratings that need exponent form and a negative zero, and the smallest 64-bit
    // Players value; the round trip checks that each survives.
    lobby.LobbyMsg = {65535, std::vector<std::string>{"a", "", "\xE2\x82\xAC"}, std::vector<double>{1e-7, 1e21, 1500, -0.0},
                      -9223372036854775807LL - 1};
    out.push_back(lobby);
    ServerToClient init = serverMsg(ServerToClientType::InitRoomMsgT);
    // The explicit length 10 keeps the leading NUL and the bytes after it, where the plain C
    // string would end at the NUL.
    init.InitRoomMsg = std::string("\x00\xFF\xFE binary", 10);
    out.push_back(init);
    ServerToClient game = serverMsg(ServerToClientType::GameMsgT);
    game.GameMsg = std::string();  // present and empty: "" on the wire, not null
    out.push_back(game);
    // Kinds without a payload, and the unknown kind 200, must round trip too.
    out.push_back(serverMsg(ServerToClientType::LobbyErrT));
    out.push_back(serverMsg(ServerToClientType::LeaveLobbyResT));
    out.push_back(serverMsg(static_cast<ServerToClientType>(200)));
    return out;
}

std::vector<ClientToServer> clientFixtures() {
    // One message from each request constructor, including a game action with no payload.
    corewrapper::WrapperArgs args;
    args.Seed = 42;
    args.Players = 2;
    args.Time = 300;
    return {
        NewRegisterReq("ann", kSecret, "ann@example.org"),
        NewLoginReq("ann<>", kSecret),
        NewForgotPassword("ann", "a&b@example.org"),
        NewChangeEmail("new@example.org"),
        NewChangePassword(kSecret),
        NewCreatePrivateLobbyReq(args),
        NewJoinPrivateLobbyReq(4711),
        NewLeaveLobbyReq(),
        NewLeaveRoomReq(),
        NewGameActionMsg(std::string(R"({"Turn":3,"T":1,"Feeling":0,"Buffer":"1 2"})")),
        NewGameActionMsg(std::nullopt),
    };
}

// --- Writing ---------------------------------------------------------------------

TEST(Writing, LeaveLobbyRequestIsTheExactLine) {
    // T 8, and every other member at its default: empty texts, objects with empty fields, null
    // optional members and a 0 lobby code. Members come in a fixed order, and the line ends in a
    // newline.
    EXPECT_EQ(EncodeClientToServer(NewLeaveLobbyReq()),
              R"({"T":8,"ForgotPassword":{"Name":"","Mail":""},"ChangeEmail":"","ChangePassword":"",)"
              R"("RegisterReq":{"Name":"","Password":"","Mail":""},"AnonLoginReq":"","LoginReq":{"Name":"","Password":""},)"
              R"("CreatePrivateLobbyReq":null,"JoinPrivateLobbyReq":0,"PublicLobbyReq":null,"GameActionMsg":null})"
              "\n");
}

TEST(Writing, JoinRequestCarriesTheCodeAsANumber) {
    const std::string line = EncodeClientToServer(NewJoinPrivateLobbyReq(4711));
    // rfind with start 0 is a starts-with test: T 6 must open the line.
    EXPECT_EQ(line.rfind(R"({"T":6,)", 0), 0u);
    EXPECT_THAT(line, HasSubstr(R"("JoinPrivateLobbyReq":4711,)"));
}

TEST(Writing, EmptyServerMessageWritesEveryMemberEmpty) {
    // A default message lists every member: unset optional ones (Eloes, EncryptedPassword,
    // InitRoomMsg, GameMsg, Names) appear as null, not left out.
    EXPECT_EQ(EncodeServerToClient(ServerToClient{}),
              R"({"T":0,"Version":"","GeneralRes":{"Ok":false,"Err":""},)"
              R"("LoginRes":{"T":0,"Error":"","You":{"Name":"","Eloes":null,"Email":"","WasEmailValidated":false,"EncryptedPassword":null},"InitRoomMsg":null},)"
              R"("LeaveRoomRes":{"Name":"","Eloes":null,"Email":"","WasEmailValidated":false,"EncryptedPassword":null},)"
              R"("InitRoomMsg":null,"GameMsg":null,"LobbyMsg":{"LobbyId":0,"Names":null,"Eloes":null,"Players":0}})"
              "\n");
}

TEST(Writing, ByteListsAreBase64AndTextsEscaped) {
    ServerToClient game = serverMsg(ServerToClientType::GameMsgT);
    game.GameMsg = std::string("{}\n");
    // The three bytes of "{}\n" encode to the four characters e30K.
    EXPECT_THAT(EncodeServerToClient(game), HasSubstr(R"("GameMsg":"e30K",)"));

    EXPECT_THAT(EncodeClientToServer(NewLoginReq("<a&b>", "")),
                HasSubstr(R"("LoginReq":{"Name":"\u003ca\u0026b\u003e","Password":""})"));
}

TEST(Writing, RatingsAreSortedByKindAndWrittenShortest) {
    ServerToClient left = serverMsg(ServerToClientType::LeaveRoomResT);
    left.LeaveRoomRes.Eloes = std::map<std::string, double>{{"elo1", 987.5}, {"elo0", 1000}};
    left.LobbyMsg.Eloes = std::vector<double>{1e-7, 0.1};
    const std::string line = EncodeServerToClient(left);
    // Map keys in sorted order, elo0 before elo1; numbers in shortest form: 1000 without a
    // fraction, 1e-7 in exponent form.
    EXPECT_THAT(line, HasSubstr(R"("Eloes":{"elo0":1000,"elo1":987.5})"));
    EXPECT_THAT(line, HasSubstr(R"("Eloes":[1e-7,0.1])"));
}

TEST(Writing, CreateRequestCarriesTheGameSettingsAsJson) {
    corewrapper::WrapperArgs args;
    args.Seed = 42;
    args.Players = 2;
    args.Time = 300;
    const ClientToServer m = NewCreatePrivateLobbyReq(args);
    EXPECT_EQ(m.T, ClientToServerType::CreatePrivateLobbyReqT);
    // The settings travel as JSON text, members in a fixed order, with unset fields written as 0.
    EXPECT_EQ(m.CreatePrivateLobbyReq,
              R"({"GameMode":0,"MapMode":0,"Seed":42,"Players":2,"TimeMode":0,"Time":300,"Increment":0})");
}

TEST(Base64, EncodesWithPaddingAndReadsWhatPeersWrite) {
    struct Case {
        std::string bytes, text;
    };
    // Three bytes make four characters; one or two trailing bytes are padded with "==" or "=".
    // Each case is also decoded back.
    const std::vector<Case> cases = {
        {"", ""},         {"f", "Zg=="},          {"fo", "Zm8="},
        {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},   {std::string("\x00\xFF\xFB", 3), "AP/7"},
        {"{}\n", "e30K"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text);
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
    }
    EXPECT_EQ(Base64Decode("Zm9v\r\nYg=="), "foob");  // line breaks are skipped
    // The second character of "Zh" carries low bits beyond the one decoded byte; they are dropped
    // rather than refused.
    EXPECT_EQ(Base64Decode("Zh=="), "f");             // unused low bits are ignored
    // Refused: missing or excess padding, padding in the middle or at the start, a space,
    // characters outside the standard alphabet, and a non-ASCII byte.
    for (const char* bad : {"Zg", "Zg=", "Zm9", "Z===", "Zg==Zg==", "=Zm9", "Zm 9", "Zm-_", "Zm9v\x80"}) {
        EXPECT_EQ(Base64Decode(bad), std::nullopt) << bad;
    }
}

// --- Reading ---------------------------------------------------------------------

TEST(Reading, VersionAloneIsACompleteMessage) {
    // Members not sent keep their defaults, so this line equals a default message with only
    // Version set.
    const auto r = DecodeServerToClient(R"({"T":0,"Version":"bannana"})");
    ASSERT_TRUE(r.msg) << r.error;
    EXPECT_EQ(r.error, "");
    ServerToClient expected;
    expected.Version = "bannana";
    EXPECT_EQ(*r.msg, expected);
}

TEST(Reading, MissingNullAndUnknownMembersAreLenient) {
    // Unknown members at any depth are skipped. Nulls read as defaults: an empty Version and
    // Error, 0 for the null rating, "" and 0 for the null list entries. T 2 is the login reply,
    // and LoginRes.T 1 reads as Success.
    const auto r = DecodeServerToClient(
        R"({"Extra":{"deep":[[[{"x":null}]]]},"T":2,"Version":null,)"
        R"("LoginRes":{"T":1,"You":{"Name":"ann","Eloes":{"elo0":1000,"elo1":null},"Color":"red"},"Error":null},)"
        R"("LobbyMsg":{"Names":["a",null],"Eloes":[null,2]},"GameMsg":null})"
        "\n");
    ASSERT_TRUE(r.msg) << r.error;
    ServerToClient expected = serverMsg(ServerToClientType::LoginResT);
    expected.LoginRes.T = LoginResType::Success;
    expected.LoginRes.You.Name = "ann";
    expected.LoginRes.You.Eloes = std::map<std::string, double>{{"elo0", 1000}, {"elo1", 0}};
    expected.LobbyMsg.Names = std::vector<std::string>{"a", ""};
    expected.LobbyMsg.Eloes = std::vector<double>{0, 2};
    EXPECT_EQ(*r.msg, expected);
}

TEST(Reading, UnknownKindsAreReadAndNamedByNumber) {
    // 255 is still in range, so the message decodes, and String names the unknown kind by its
    // number.
    const auto s = DecodeServerToClient(R"({"T":255})");
    ASSERT_TRUE(s.msg) << s.error;
    EXPECT_EQ(String(*s.msg), "not a supported type of ServerToClient message 255");
    const auto c = DecodeClientToServer(R"({"T":11})");
    ASSERT_TRUE(c.msg) << c.error;
    EXPECT_EQ(String(*c.msg), "not a supported type of ClientToServer message 11");
}

TEST(Reading, InvalidUtf8AndLoneSurrogatesReadAsReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string wire, read;
    };
    // Each bad byte, or each byte of a cut sequence, becomes one replacement character. A lone
    // surrogate escape becomes one replacement, and a high surrogate followed by a non-surrogate
    // escape gives one replacement and then that character. A valid surrogate pair joins into one
    // four-byte character.
    const std::vector<Case> cases = {
        {"a\xFF" "b", "a" + fffd + "b"},
        {"\xE2\x82" "A", fffd + fffd + "A"},             // cut sequence: one per byte
        {"\xC0\xAF", fffd + fffd},                       // overlong
        {"\xED\xA0\x80", fffd + fffd + fffd},            // an encoded surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd}, // above U+10FFFF
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},  // valid, kept
        {R"(\ud800)", fffd},
        {R"(x\udc00y)", "x" + fffd + "y"},
        {R"(\ud800\u0041)", fffd + "A"},
        {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
        {R"(\\ud800)", R"(\ud800)"},  // an escaped backslash, no escape
        {R"(\"\ud800)", "\"" + fffd},
    };
    for (const auto& c : cases) {
        // Each case goes into GeneralRes.Err, next to an unknown member whose key and value are
        // invalid bytes; that member is skipped and must not stop the read.
        const std::string wire = "{\"T\":1,\"GeneralRes\":{\"Err\":\"" + c.wire + "\"},\"K\xFF\":\"\xFF\"}";
        const auto r = DecodeServerToClient(wire);
        ASSERT_TRUE(r.msg) << c.wire << ": " << r.error;
        EXPECT_EQ(r.msg->GeneralRes.Err, c.read) << c.wire;
    }
}

TEST(Reading, WrongTypesAndValuesAreRefusedWithTheMember) {
    struct Case {
        std::string wire, error;
    };
    // Errors name the member by its dotted path. Byte positions count from 1: in the case with a
    // trailing object, the 7-byte object and a space put the stray '{' at byte 9. T must be an
    // integer from 0 to 255, LobbyId from 0 to 65535, and Players must fit a signed 64-bit
    // integer.
    const std::vector<Case> cases = {
        {R"({"T":"1"})", "member T is not an integer"},
        {R"({"T":1.0})", "member T is not an integer"},
        {R"({"T":256})", "member T is out of range"},
        {R"({"T":-1})", "member T is out of range"},
        {R"({"Version":5})", "member Version is not a text"},
        {R"({"GeneralRes":[]})", "member GeneralRes is not an object"},
        {R"({"GeneralRes":{"Ok":1}})", "member GeneralRes.Ok is not a boolean"},
        {R"({"LoginRes":{"You":{"Eloes":[1]}}})", "member LoginRes.You.Eloes is not an object"},
        {R"({"LoginRes":{"You":{"Eloes":{"elo0":"1000"}}}})", "member LoginRes.You.Eloes is not a number"},
        {R"({"LeaveRoomRes":{"EncryptedPassword":"c2VjcmV0"x}})", "not JSON (syntax error at byte 48)"},
        {R"({"LobbyMsg":{"LobbyId":65536}})", "member LobbyMsg.LobbyId is out of range"},
        {R"({"LobbyMsg":{"Names":"a"}})", "member LobbyMsg.Names is not a list"},
        {R"({"LobbyMsg":{"Names":[1]}})", "member LobbyMsg.Names is not a text"},
        {R"({"LobbyMsg":{"Eloes":[1e400]}})", "not JSON (number out of range at byte 27)"},
        {R"({"LobbyMsg":{"Players":9223372036854775808}})", "member LobbyMsg.Players is out of range"},
        {R"({"GameMsg":5})", "member GameMsg is not a text"},
        {R"({"GameMsg":"e30"})", "member GameMsg is not base64"},
        {R"([])", "not a JSON object"},
        {R"("T")", "not a JSON object"},
        {"", "not JSON (syntax error at byte 1)"},
        {R"({"T":0} {})", "not JSON (syntax error at byte 9)"},
    };
    for (const auto& c : cases) {
        const auto r = DecodeServerToClient(c.wire);
        EXPECT_FALSE(r.msg) << c.wire;
        EXPECT_EQ(r.error, c.error) << c.wire;
    }
    // The lobby code is refused when negative, on the client's side of the protocol as well.
    const auto c = DecodeClientToServer(R"({"T":6,"JoinPrivateLobbyReq":-5})");
    EXPECT_FALSE(c.msg);
    EXPECT_EQ(c.error, "member JoinPrivateLobbyReq is out of range");
}

TEST(Reading, RefusalsNeverQuoteTheText) {
    // The password text is not valid base64, so the read is refused, and the error must not
    // contain any of that text.
    const auto r = DecodeServerToClient(std::string(R"({"LoginRes":{"You":{"EncryptedPassword":")") + kSecret + "\"}}}");
    EXPECT_FALSE(r.msg);
    EXPECT_THAT(r.error, Not(HasSubstr("hunter")));
}

TEST(Reading, WhatAPeerCanMakeTheReaderHoldIsBounded) {
    std::string many = R"({"T":0,"X":[)";
    // One zero per allowed value plus a final zero, with the object and T on top, exceeds
    // kMaxMessageValues.
    for (std::size_t i = 0; i < kMaxMessageValues; i++) many += "0,";
    many += "0]}";
    const auto wide = DecodeServerToClient(many);
    EXPECT_FALSE(wide.msg);
    EXPECT_EQ(wide.error, "more than 100000 JSON values");

    // nested(d) puts d - 1 lists inside the outer object, d levels in all: kMaxMessageDepth passes
    // and one more level is refused.
    const auto nested = [](int depth) {
        return R"({"X":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    EXPECT_TRUE(DecodeServerToClient(nested(kMaxMessageDepth)).msg);
    const auto deep = DecodeServerToClient(nested(kMaxMessageDepth + 1));
    EXPECT_FALSE(deep.msg);
    EXPECT_EQ(deep.error, "JSON nested deeper than 64");

    // The text alone is kMaxMessageBytes long, so the whole line, with its member name and braces,
    // is over the limit.
    const std::string longText = "{\"Version\":\"" + std::string(kMaxMessageBytes, 'v') + "\"}";
    const auto tooLong = DecodeServerToClient(longText);
    EXPECT_FALSE(tooLong.msg);
    EXPECT_EQ(tooLong.error, "longer than " + std::to_string(kMaxMessageBytes) + " bytes");
}

// --- Round trips -----------------------------------------------------------------

template <typename Msg, typename Encode, typename Decode>
void expectRoundTrips(const std::vector<Msg>& msgs, Encode encode, Decode decode) {
    for (const Msg& m : msgs) {
        // Three checks per message: the line decodes, the result equals the original, and encoding
        // the result gives the same line again.
        const std::string line = encode(m);
        const auto back = decode(line);
        ASSERT_TRUE(back.msg) << line << back.error;
        EXPECT_EQ(*back.msg, m);
        EXPECT_EQ(encode(*back.msg), line);
    }
}

TEST(RoundTrip, EveryKindReadsBackEqualAndWritesTheSameLine) {
    expectRoundTrips(serverFixtures(), EncodeServerToClient, DecodeServerToClient);
    expectRoundTrips(clientFixtures(), EncodeClientToServer, DecodeClientToServer);
}

// --- Text forms ------------------------------------------------------------------

TEST(TextForms, FixedTextsAndDumps) {
    ServerToClient version = serverMsg(ServerToClientType::VersionT);
    version.Version = "bannana2";
    EXPECT_EQ(String(version), "Server version msg, version: bannana2");
    version.Version = "x\nfake line\n";
    EXPECT_EQ(String(version), R"(Server version msg, version: x\u000afake line\u000a)");
    EXPECT_EQ(String(serverMsg(ServerToClientType::LobbyErrT)), "PrivateLobbyErr");
    EXPECT_EQ(String(serverMsg(ServerToClientType::LeaveLobbyResT)), "LeaveLobbyRes");
    EXPECT_EQ(String(NewLeaveLobbyReq()), "LeaveLobbyReq");
    EXPECT_EQ(String(NewLeaveRoomReq()), "LeaveRoomReq");
    EXPECT_EQ(String(NewJoinPrivateLobbyReq(4711)), "JoinPrivateLobbyReq: 4711");
    EXPECT_EQ(String(NewGameActionMsg(std::nullopt)), "GameActionMsg: null");

    ServerToClient login = serverMsg(ServerToClientType::LoginResT);
    login.LoginRes = {LoginResType::Success, "", account(), std::nullopt};
    // Nested members are indented two spaces per level, and texts are quoted with escapes. Map
    // entries appear in key order, the password as asterisks, and the unset InitRoomMsg as null,
    // with no line break at the end.
    EXPECT_EQ(String(login),
              "LoginRes:\n"
              "  T: Success\n"
              "  Error: \"\"\n"
              "  You:\n"
              "    Name: \"Ann\\n<b>\"\n"
              "    Eloes:\n"
              "      \"elo0\": 1000\n"
              "      \"elo1\": 987.5\n"
              "      \"\xC3\xA9\": -0.25\n"
              "    Email: \"ann@example.org\"\n"
              "    WasEmailValidated: true\n"
              "    EncryptedPassword: ********\n"
              "  InitRoomMsg: null");
}

TEST(TextForms, PasswordsAreMaskedInEveryKindAndNoFormEndsWithALineBreak) {
    // Every password member filled, whatever the kind uses, under every kind.
    ClientToServer c;
    c.RegisterReq.Password = kSecret;
    c.LoginReq.Password = kSecret;
    c.ChangePassword = kSecret;
    ServerToClient s;
    s.LoginRes.You = account();
    s.LeaveRoomRes = account();
    const std::string encoded = Base64Encode(kSecret);
    // Every value of T from 0 to 255, known or not, in both directions. Each text form must hide
    // the password in plain and base64 form, be non-empty and not end in a line break.
    for (int t = 0; t <= 255; t++) {
        c.T = static_cast<ClientToServerType>(t);
        s.T = static_cast<ServerToClientType>(t);
        for (const std::string& text : {String(c), String(s)}) {
            EXPECT_THAT(text, Not(HasSubstr("hunter2"))) << t;
            EXPECT_THAT(text, Not(HasSubstr(encoded))) << t;
            EXPECT_FALSE(text.empty()) << t;
            EXPECT_NE(text.back(), '\n') << t;
        }
    }
    EXPECT_EQ(String(NewLoginReq("ann", kSecret)), "LoginReq:\n  Name: \"ann\"\n  Password: ********");
    EXPECT_EQ(String(NewChangePassword(kSecret)), "ChangePassword: ********");
}

}  // namespace
}  // namespace zarvok::server
