/*
 * Implements Link on Boost.Beast WebSockets, plain or TLS through the LinkOf template. Before
 * Start, Dial, ReadFirst and Close run the io_context on the caller's thread through runUntil,
 * each under a deadline. After Start, a network jthread runs the io_context, and socket work is
 * posted to it; Read blocks on mu_ and cv_ until a read handler or the thread's end reports back.
 * Write queues messages in outbox_ and writes them one at a time. startClose sends the close frame
 * only after that queue empties, and closeTimer_ bounds how long the close may take.
 */
#include "connection/link.h"

#include "connection/system_roots.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <type_traits>
#include <utility>

namespace zarvok::connection {
namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace ssl = net::ssl;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

using PlainStream = websocket::stream<beast::tcp_stream>;
using SecureStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

void logLine(const std::string& what) { std::cerr << "zarvok: connection: " << what << "\n"; }

// A duration in seconds as a decimal, e.g. 2500 ms gives "2.5 s".
std::string secondsText(std::chrono::milliseconds d) {
    std::ostringstream s;
    s << static_cast<double>(d.count()) / 1000.0 << " s";
    return s.str();
}

websocket::close_reason closeReason(int code, const std::string& reason) {
    websocket::close_reason r;
    r.code = static_cast<std::uint16_t>(code);
    r.reason = reason;
    return r;
}

bool isAddressLiteral(const std::string& host) {
    beast::error_code ec;
    net::ip::make_address(host, ec);
    return !ec;
}

// With trustedCertificatesPem set, the default and system roots are not loaded. A PEM that fails
// to parse is only logged, and the context is still returned.
ssl::context tlsContext(const ConnectSettings& settings) {
    ssl::context ctx(ssl::context::tls_client);
    if (settings.trustedCertificatesPem) {
        beast::error_code ec;
        ctx.add_certificate_authority(net::buffer(*settings.trustedCertificatesPem), ec);
        if (ec) logLine("the trusted certificates could not be read: " + ec.message());
    } else {
        ctx.set_default_verify_paths();
        AddSystemRoots(SSL_CTX_get_cert_store(ctx.native_handle()));
    }
    // The TLS handshake fails unless the server's certificate chain verifies against the loaded
    // roots.
    ctx.set_verify_mode(ssl::verify_peer);
    return ctx;
}

// The server's certificate must name the host we dialled: a DNS name (sent
// as SNI as well) or an IP address.
bool expectHost(SSL* tls, const std::string& host) {
    // An IP literal is matched against the certificate's IP addresses, and no SNI is sent for it.
    X509_VERIFY_PARAM* param = SSL_get0_param(tls);
    if (isAddressLiteral(host)) {
        return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    }
    // A name must match the certificate exactly or through a full-label wildcard.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set_tlsext_host_name(tls, host.c_str()) == 1 && SSL_set1_host(tls, host.c_str()) == 1;
}

template <typename Ws>
class LinkOf final : public Link {
    static constexpr bool kSecure = std::is_same_v<Ws, SecureStream>;

public:
    // tls_ is declared before ws_, so the TLS context exists before the stream that refers to it
    // and outlives it. read_message_max makes a larger incoming message end the read with an
    // error.
    explicit LinkOf(const ConnectSettings& settings) : settings_(settings), resolver_(ioc_), closeTimer_(ioc_) {
        if constexpr (kSecure) {
            tls_.emplace(tlsContext(settings));
            ws_.emplace(ioc_, *tls_);
        } else {
            ws_.emplace(ioc_);
        }
        ws_->read_message_max(kReadLimitBytes);
    }

    // Joins the network thread before any member it uses is destroyed.
    ~LinkOf() override { Shutdown(); }

    // The abort is posted so closing_ and the socket are touched only on the network thread.
    // Releasing the work guard lets run return once the queued handlers finish. After the join,
    // net_ is no longer joinable, so a second call, or a call on a link that never started, does
    // nothing.
    void Shutdown() override {
        if (net_.joinable()) {
            net::post(ioc_, [this] {
                closing_ = true;
                abortSocket();
                closeTimer_.cancel();
                work_.reset();
            });
            net_.join();
        }
    }

    // One deadline covers all steps: with a 5 s dialTimeout and a resolve that takes 2 s, connect
    // and the handshakes share the remaining 3 s. Any failed step skips the ones after it.
    std::string Dial(const std::string& host, const std::string& port) override {
        const auto deadline = Clock::now() + settings_.dialTimeout;
        tcp::resolver::results_type endpoints;
        auto ec = runUntil(deadline, [&](auto finish) {
            // Capturing endpoints by reference holds up because runUntil drains every handler
            // before it returns.
            resolver_.async_resolve(host, port, [&endpoints, finish](beast::error_code e, tcp::resolver::results_type r) {
                endpoints = std::move(r);
                finish(e);
            });
        });
        if (!ec) {
            ec = runUntil(deadline, [&](auto finish) {
                beast::get_lowest_layer(*ws_).async_connect(
                    endpoints, [finish](beast::error_code e, const tcp::endpoint&) { finish(e); });
            });
        }
        if constexpr (kSecure) {
            // Must run before the TLS handshake, so that SNI is sent and verification checks the
            // name.
            if (!ec && !expectHost(ws_->next_layer().native_handle(), host)) {
                return "could not set up the check of the server's name";
            }
            if (!ec) {
                ec = runUntil(deadline, [&](auto finish) {
                    ws_->next_layer().async_handshake(ssl::stream_base::client,
                                                      [finish](beast::error_code e) { finish(e); });
                });
            }
        }
        if (!ec) {
            // An IPv6 literal is bracketed in the Host header: host "::1", port "9000" gives
            // "[::1]:9000"; "localhost" gives "localhost:9000".
            const std::string hostHeader = (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + port;
            ec = runUntil(deadline, [&](auto finish) {
                ws_->async_handshake(hostHeader, "/", [finish](beast::error_code e) { finish(e); });
            });
        }
        // Checked before ec, so a time-out is reported in seconds rather than as the generic
        // timed_out message.
        if (timedOut_) return "the server did not answer within " + secondsText(settings_.dialTimeout);
        return ec ? ec.message() : std::string();
    }

    std::string ReadFirst(std::string& text) override {
        beast::flat_buffer buffer;
        auto ec = runUntil(Clock::now() + settings_.versionTimeout, [&](auto finish) {
            ws_->async_read(buffer, [finish](beast::error_code e, std::size_t) { finish(e); });
        });
        if (timedOut_) return "the server did not send its version within " + secondsText(settings_.versionTimeout);
        if (ec) return ec.message();
        text = beast::buffers_to_string(buffer.data());
        return {};
    }

    // After Start the socket belongs to the network thread, so the abort is posted there; before
    // Start no other thread touches it.
    void Abort() override {
        if (started_) {
            net::post(ioc_, [this] { abortSocket(); });
        } else {
            abortSocket();
        }
    }

    // The work guard keeps run from returning while no operation is pending. restart clears the
    // stopped state left by runUntil. Setting down_ under the lock and notifying lets a blocked
    // Read return when the thread ends.
    void Start() override {
        started_ = true;
        work_.emplace(net::make_work_guard(ioc_));
        ioc_.restart();
        net_ = std::jthread([this] {
            ioc_.run();
            {
                std::lock_guard lock(mu_);
                down_ = true;
            }
            cv_.notify_all();
        });
    }

    // Blocks the caller. Only one Read may be in progress, because readDone_ and readText_ hold a
    // single result.
    bool Read(std::string& text, std::string& error) override {
        {
            std::lock_guard lock(mu_);
            if (down_) {
                error = "the connection has ended";
                return false;
            }
            // Cleared before posting, so a result left from the previous read cannot satisfy this
            // wait.
            readDone_ = false;
        }
        net::post(ioc_, [this] {
            ws_->async_read(readBuffer_, [this](beast::error_code ec, std::size_t) {
                std::string got = beast::buffers_to_string(readBuffer_.data());
                // The buffer is emptied so the next message does not append to this one.
                readBuffer_.consume(readBuffer_.size());
                {
                    std::lock_guard lock(mu_);
                    readError_ = ec;
                    readText_ = std::move(got);
                    readDone_ = true;
                }
                cv_.notify_all();
            });
        });
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return readDone_ || down_; });
        // The thread ended before the read handler ran.
        if (!readDone_) {
            error = "the connection has ended";
            return false;
        }
        if (readError_) {
            error = readError_.message();
            return false;
        }
        text = std::move(readText_);
        return true;
    }

    // Messages handed over after a close has begun are dropped. A write starts only when the queue
    // was empty; otherwise the running write chain picks the message up, so at most one
    // async_write is ever in flight.
    void Write(std::string text) override {
        net::post(ioc_, [this, text = std::move(text)]() mutable {
            if (closing_) return;
            outbox_.push_back(std::move(text));
            if (outbox_.size() == 1) writeNext();
        });
    }

    void Close(int code, const std::string& reason) override {
        // Before Start there is no network thread: the close runs here under closeTimeout, and the
        // socket is then aborted in any case.
        if (!started_) {
            if (ws_->is_open()) {
                auto ec = runUntil(Clock::now() + settings_.closeTimeout, [&](auto finish) {
                    ws_->async_close(closeReason(code, reason),
                                     [finish](beast::error_code e) { finish(e); });
                });
                if (ec) logLine("could not close the connection: " + ec.message());
            }
            abortSocket();
            return;
        }
        {
            std::lock_guard lock(mu_);
            if (down_) {
                logLine("could not close the connection: it has ended");
                return;
            }
        }
        // Shared, because the posted handler may run after this call has given up waiting and
        // returned.
        auto closed = std::make_shared<std::promise<void>>();
        auto done = closed->get_future();
        net::post(ioc_, [this, code, reason, closed] { startClose(code, reason, [closed] { closed->set_value(); }); });
        // The close timer ends every close in time; the margin only guards
        // against a network thread that is already gone.
        if (done.wait_for(settings_.closeTimeout + std::chrono::seconds(1)) != std::future_status::ready) {
            logLine("closing the connection did not finish");
        }
    }

    // Does not wait, so it may be called from the thread that reads the link.
    void CloseLater(int code, const std::string& reason) override {
        net::post(ioc_, [this, code, reason] { startClose(code, reason, [] {}); });
    }

private:
    // Runs one operation on this thread until it completes or the deadline
    // passes; then the connection is closed and the operation drains.
    template <typename StartOp>
    beast::error_code runUntil(Clock::time_point deadline, StartOp start) {
        // On time-out, the resolver is cancelled and the socket aborted so the pending handler
        // completes with an error. The second run then drains it, so no handler touches the
        // caller's locals after return.
        std::optional<beast::error_code> result;
        start([&result](beast::error_code ec) { result = ec; });
        ioc_.restart();
        ioc_.run_until(deadline);
        if (!result) {
            timedOut_ = true;
            resolver_.cancel();
            abortSocket();
            ioc_.restart();
            ioc_.run();
            return net::error::timed_out;
        }
        return *result;
    }

    // Errors are ignored, and the is_open check makes repeated aborts harmless.
    void abortSocket() {
        beast::error_code ignored;
        auto& socket = beast::get_lowest_layer(*ws_).socket();
        if (socket.is_open()) {
            socket.shutdown(tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        }
    }

    // On the network thread from here on.

    void writeNext() {
        // Sends every message as a text frame.
        ws_->text(true);
        // The buffer points into outbox_.front(); a deque keeps existing elements in place on
        // push_back, so the bytes stay valid until pop_front.
        ws_->async_write(net::buffer(outbox_.front()), [this](beast::error_code ec, std::size_t) {
            if (ec) {
                // A failed write discards the rest of the queue and, unless a close is under way,
                // starts one.
                outbox_.clear();
                if (!closing_) {
                    logLine("could not send a message: " + ec.message());
                    startClose(kNormalClosure, std::string(kGoneReason), [] {});
                }
                return;
            }
            outbox_.pop_front();
            if (!outbox_.empty()) {
                writeNext();
            } else if (afterWrites_) {
                // Cleared before the call, so the pending close runs only once.
                std::exchange(afterWrites_, nullptr)();
            }
        });
    }

    // The close frame follows every message already handed to Write. A
    // server that never answers it is cut off after the close time-out.
    void startClose(int code, std::string reason, std::function<void()> done) {
        // A second close does not send another frame; its done runs at once, so a waiting Close
        // returns.
        if (closing_) {
            done();
            return;
        }
        closing_ = true;
        auto close = [this, code, reason = std::move(reason), done = std::move(done)] {
            closeTimer_.expires_after(settings_.closeTimeout);
            // Cancelling the timer completes the wait with an error, so only a real expiry aborts
            // the socket.
            closeTimer_.async_wait([this](beast::error_code ec) {
                if (!ec) abortSocket();
            });
            ws_->async_close(closeReason(code, reason),
                             [this, done](beast::error_code ec) {
                                 if (ec) logLine("could not close the connection: " + ec.message());
                                 closeTimer_.cancel();
                                 abortSocket();
                                 done();
                             });
        };
        // Messages still queued are written before the close frame goes out.
        if (outbox_.empty()) {
            close();
        } else {
            afterWrites_ = std::move(close);
        }
    }

    const ConnectSettings settings_;
    net::io_context ioc_;
    std::optional<ssl::context> tls_;
    std::optional<Ws> ws_;
    tcp::resolver resolver_;
    net::steady_timer closeTimer_;
    // Set by runUntil and never cleared; Dial and ReadFirst read it to name a time-out.
    bool timedOut_ = false;
    // Selects between the caller-thread paths and the posted paths in Abort and Close.
    bool started_ = false;

    // The network thread's own.
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work_;
    // The front element is the message currently being written.
    std::deque<std::string> outbox_;
    std::function<void()> afterWrites_;
    bool closing_ = false;
    beast::flat_buffer readBuffer_;

    // Handed from the network thread to the reader.
    std::mutex mu_;
    std::condition_variable cv_;
    bool down_ = false;
    bool readDone_ = false;
    beast::error_code readError_;
    std::string readText_;

    std::jthread net_;  // last: stops before the members it uses go
};

}  // namespace

std::unique_ptr<Link> NewLink(bool secure, const ConnectSettings& settings) {
    if (secure) return std::make_unique<LinkOf<SecureStream>>(settings);
    return std::make_unique<LinkOf<PlainStream>>(settings);
}

}  // namespace zarvok::connection
