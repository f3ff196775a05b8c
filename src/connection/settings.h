#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace zarvok::connection {

// How a connection to the game server is opened. The defaults are what the
// program uses; tests shorten the waits and bring their own certificate
// authority.
struct ConnectSettings {
    // Name resolution, TCP, TLS and the WebSocket handshake together. The
    // tick waits for the dial, so a silent server must not hold it long.
    std::chrono::milliseconds dialTimeout{5000};
    // The wait for the server's first message, its version.
    std::chrono::milliseconds versionTimeout{5000};
    // How long closing waits for the server's answer to our close frame.
    std::chrono::milliseconds closeTimeout{2000};
    // The certificates (PEM) that a wss:// server's chain must lead to. When
    // absent, the system's trust store.
    std::optional<std::string> trustedCertificatesPem;
};

// The largest message read from the server. A player who rejoins a running
// game receives its saved game in one message, far more than the usual
// 32 KB of a WebSocket client. Six computer players on an XL map (One City,
// "AI:1", seeds 31, 45 and 54, still running after 1000 steps) make saved
// games of 289 to 337 KB, 385 to 450 KB in base64; a step's entry stays
// under 400 bytes. Even orders moving along every edge of an XL map (254
// edges) at every step would stay under 9 MB in base64 for 1000 steps. The
// bound stays below what the message reader accepts
// (server::kMaxMessageBytes).
inline constexpr std::size_t kReadLimitBytes = 16u << 20;

}  // namespace zarvok::connection
