/*
 * Serves WebSocket clients on one Boost.Asio io_context: the acceptor, a one-second timer that
 * calls Hub::Second, and every ConnOf run on the loop's thread, while AccountThread runs store
 * work on its own thread and posts each continuation back to the loop. Impl is the hub's Outbox
 * and reaches connections through conns, which a connection joins only after its handshakes. Each
 * connection writes its queued texts one at a time and closes once that queue drains. Stop posts
 * shutdown, which closes the acceptor and every registered connection and ends the loop 300 ms
 * later.
 */
#include "gameserver/net.h"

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
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "server/messages.h"

namespace zarvok::gameserver {

namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace ssl = net::ssl;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

// Account work on a thread of its own, one piece at a time (a store is used
// by one thread at a time), the continuations handed back to the hub's
// thread.
class AccountThread final : public AccountRunner {
public:
    AccountThread(Store& store, net::io_context& ioc, std::ostream& log) : store_(store), ioc_(ioc), log_(log) {
        thread_ = std::thread([this] { loop(); });
    }
    ~AccountThread() override { Stop(); }

    // Callable from any thread: the queue is guarded by mu_, and the loop is woken for each piece.
    void Run(Work work) override {
        {
            std::lock_guard lock(mu_);
            queue_.push_back(std::move(work));
        }
        cv_.notify_one();
    }

    // Runs twice in practice (the destructor calls it again); the second call finds the thread no
    // longer joinable and only sets the flag.
    void Stop() {
        {
            std::lock_guard lock(mu_);
            stopping_ = true;
        }
        cv_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

private:
    void loop() {
        for (;;) {
            Work work;
            {
                std::unique_lock lock(mu_);
                cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                // Returns only when stopping and the queue is empty, so work queued before Stop
                // still runs.
                if (queue_.empty()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            std::function<void()> then;
            try {
                // Runs without the lock, so Run never waits for the store.
                then = work(store_);
            } catch (const std::exception& e) {
                // A fault of the account code must not take the server down.
                then = [this, what = std::string(e.what())] { log_ << "zarvok-server: account work failed: " << what << "\n"; };
            }
            if (then) net::post(ioc_, std::move(then));
        }
    }

    Store& store_;
    net::io_context& ioc_;
    std::ostream& log_;
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<Work> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

class Conn {
public:
    virtual ~Conn() = default;
    virtual void Send(std::string text) = 0;
    virtual void Close(websocket::close_code code, const std::string& why) = 0;
};

}  // namespace

// Members are built in declaration order: ioc before the acceptor, account thread and timer that
// use it, store before accounts that holds *store, and accounts before hub that holds it.
struct GameServer::Impl final : Outbox {
    Impl(ServerSettings s, std::unique_ptr<Store> st, HubSettings h, std::ostream& l)
        : settings(std::move(s)),
          store(std::move(st)),
          log(l),
          acceptor(ioc),
          accounts(*store, ioc, log),
          hub(accounts, *this, std::move(h), log),
          clock(ioc) {}

    void Send(SessionId to, const server::ServerToClient& m) override {
        if (const auto it = conns.find(to); it != conns.end()) it->second->Send(server::EncodeServerToClient(m));
    }

    void Close(SessionId who, const std::string& why) override {
        const auto it = conns.find(who);
        if (it == conns.end()) return;
        // Erased before closing so later Sends to this id are skipped; this copy keeps the
        // connection alive through Close.
        const std::shared_ptr<Conn> conn = it->second;
        conns.erase(it);
        conn->Close(websocket::close_code::policy_error, why);
    }

    // The connection has ended (or been refused): the hub forgets it.
    void gone(SessionId id) {
        conns.erase(id);
        hub.Disconnected(id);
    }

    void accept();
    void tick();
    void shutdown();

    ServerSettings settings;
    std::unique_ptr<Store> store;
    std::ostream& log;
    net::io_context ioc;
    tcp::acceptor acceptor;
    std::optional<ssl::context> tls;
    AccountThread accounts;
    Hub hub;
    std::map<SessionId, std::shared_ptr<Conn>> conns;
    SessionId nextId = 1;
    unsigned short port = 0;
    net::steady_timer clock;
    // An absolute deadline advanced by whole seconds, so a late tick does not shift the ones after
    // it.
    std::chrono::steady_clock::time_point nextSecond;
    std::vector<std::thread> threads;
    bool stopping = false;
};

namespace {

// Ws is the plain or TLS WebSocket stream; every handler holds a shared_ptr, so the connection
// lives while an operation is pending or while conns holds it.
template <typename Ws>
class ConnOf final : public Conn, public std::enable_shared_from_this<ConnOf<Ws>> {
public:
    ConnOf(GameServer::Impl& impl, Ws ws) : impl_(impl), ws_(std::move(ws)) {}

    // The handshakes, then the conversation.
    void Begin() {
        websocket::stream_base::timeout t{};
        t.handshake_timeout = impl_.settings.handshakeTimeout;
        // With keep-alive pings, Beast pings a quiet peer at half the idle time and ends the read
        // when nothing comes back within it.
        t.idle_timeout = std::chrono::seconds(60);
        t.keep_alive_pings = true;
        ws_.set_option(t);
        ws_.read_message_max(impl_.settings.readLimit);
        if constexpr (kSecure) {
            // The WebSocket timeouts do not cover the TLS handshake, so the TCP stream's own
            // deadline does, cleared once TLS is up.
            beast::get_lowest_layer(ws_).expires_after(impl_.settings.handshakeTimeout);
            ws_.next_layer().async_handshake(ssl::stream_base::server,
                                             [self = this->shared_from_this()](beast::error_code ec) {
                                                 // Returning drops the last shared_ptr: a connection
                                                 // that never reached conns is destroyed without the
                                                 // hub hearing of it.
                                                 if (ec) return;  // not a TLS client, or too slow
                                                 beast::get_lowest_layer(self->ws_).expires_never();
                                                 self->acceptWebSocket();
                                             });
        } else {
            acceptWebSocket();
        }
    }

    void Send(std::string text) override {
        if (closing_) return;
        // backlog_ counts the bytes queued, including those being written, and shrinks as each
        // write completes.
        backlog_ += text.size();
        if (backlog_ > impl_.settings.writeBacklogLimit) {
            impl_.log << "zarvok-server: connection " << id_ << " dropped: it does not read what it is sent\n";
            // The hub may be in the middle of sending to many: it hears of it
            // once it is done.
            net::post(impl_.ioc, [&impl = impl_, id = id_] { impl.gone(id); });
            Close(websocket::close_code::policy_error, "too slow");
            return;
        }
        // A WebSocket stream allows one write at a time; the rest wait in out_ and writeNext
        // continues from each completion.
        out_.push_back(std::move(text));
        if (!writing_) writeNext();
    }

    void Close(websocket::close_code code, const std::string& why) override {
        if (closing_) return;
        closing_ = true;
        reason_ = websocket::close_reason(code, why);
        // A pending write finishes first; writeNext then calls closeNow once the queue is drained.
        if (!writing_) closeNow();
    }

private:
    static constexpr bool kSecure = !std::is_same_v<Ws, websocket::stream<beast::tcp_stream>>;

    void acceptWebSocket() {
        ws_.async_accept([self = this->shared_from_this()](beast::error_code ec) {
            if (ec || self->impl_.stopping) return;
            // Ids are given only now, so connections whose handshakes fail never reach the hub.
            self->id_ = self->impl_.nextId++;
            self->impl_.conns[self->id_] = self;
            self->impl_.hub.Connected(self->id_);
            server::ServerToClient version;
            version.T = server::ServerToClientType::VersionT;
            version.Version = std::string(server::kProtocolVersion);
            // Queued before the first read, so the version is the first message a client gets.
            self->Send(server::EncodeServerToClient(version));
            self->read();
        });
    }

    void read() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                if (ec == websocket::error::message_too_big) {
                    self->impl_.log << "zarvok-server: connection " << self->id_ << " closed: a message over the limit\n";
                }
                // Any read failure, a peer's close, a timeout or a reset, ends here.
                return self->impl_.gone(self->id_);
            }
            const std::string text = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            if (self->closing_) return self->read();  // until the peer answers the close
            auto decoded = server::DecodeClientToServer(text);
            if (!decoded.msg) {
                self->impl_.log << "zarvok-server: connection " << self->id_ << " closed: " << decoded.error << "\n";
                // The hub forgets the session at once, before the close handshake, and reading
                // goes on so the peer's answer to the close is read.
                self->impl_.conns.erase(self->id_);
                self->impl_.hub.Disconnected(self->id_);
                self->Close(websocket::close_code::bad_payload, "failed to unmarshal JSON");
                return self->read();
            }
            self->impl_.hub.Received(self->id_, *decoded.msg);
            self->read();
        });
    }

    void writeNext() {
        writing_ = true;
        ws_.text(true);
        ws_.async_write(net::buffer(out_.front()), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            // out_.front() is still the message just written: push_back on a deque keeps
            // references to existing elements valid, so Sends during the write do not move it.
            self->backlog_ -= self->out_.front().size();
            self->out_.pop_front();
            self->writing_ = false;
            if (ec) {
                self->out_.clear();
                self->closing_ = true;
                // On a failed write the socket is closed outright; the pending read then fails and
                // reports gone.
                beast::get_lowest_layer(self->ws_).close();
                return;
            }
            if (!self->out_.empty()) return self->writeNext();
            if (self->closing_) self->closeNow();
        });
    }

    void closeNow() {
        out_.clear();
        ws_.async_close(reason_, [self = this->shared_from_this()](beast::error_code) {});
    }

    GameServer::Impl& impl_;
    Ws ws_;
    SessionId id_ = 0;
    beast::flat_buffer buffer_;
    std::deque<std::string> out_;
    std::size_t backlog_ = 0;
    bool writing_ = false;
    bool closing_ = false;
    websocket::close_reason reason_;
};

}  // namespace

void GameServer::Impl::accept() {
    // Each completion starts the next accept, so a failed accept is skipped and listening goes on;
    // after shutdown the chain ends.
    acceptor.async_accept(ioc, [this](beast::error_code ec, tcp::socket socket) {
        if (stopping) return;
        if (!ec) {
            socket.set_option(tcp::no_delay(true));
            if (tls) {
                using Ws = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
                std::make_shared<ConnOf<Ws>>(*this, Ws(beast::tcp_stream(std::move(socket)), *tls))->Begin();
            } else {
                using Ws = websocket::stream<beast::tcp_stream>;
                std::make_shared<ConnOf<Ws>>(*this, Ws(beast::tcp_stream(std::move(socket))))->Begin();
            }
        }
        accept();
    });
}

void GameServer::Impl::tick() {
    clock.expires_at(nextSecond);
    // A deadline already past fires at once: after a 2.5 s stall the missed seconds are called
    // back to back until nextSecond is ahead of now again.
    clock.async_wait([this](beast::error_code ec) {
        if (ec || stopping) return;
        hub.Second();
        nextSecond += std::chrono::seconds(1);
        tick();
    });
}

void GameServer::Impl::shutdown() {
    if (stopping) return;
    stopping = true;
    beast::error_code ignored;
    acceptor.close(ignored);
    clock.cancel();
    // Iterates over a copy so the loop does not depend on conns while connections close.
    for (const auto& [id, conn] : std::map(conns)) conn->Close(websocket::close_code::going_away, "server shutting down");
    // The hub is not told of these sessions; Sends after this reach nobody.
    conns.clear();
    // A moment for the closing handshakes, then the loop ends.
    clock.expires_after(std::chrono::milliseconds(300));
    clock.async_wait([this](beast::error_code) { ioc.stop(); });
}

GameServer::GameServer(ServerSettings settings, std::unique_ptr<Store> store, HubSettings hub, std::ostream& log)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(store), std::move(hub), log)) {
    Impl& i = *impl_;
    if (!i.settings.certificateFile.empty() || !i.settings.keyFile.empty()) {
        if (i.settings.certificateFile.empty() || i.settings.keyFile.empty()) {
            throw std::runtime_error("TLS needs both a certificate and a key");
        }
        i.tls.emplace(ssl::context::tls_server);
        i.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                           ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        beast::error_code ec;
        i.tls->use_certificate_chain_file(i.settings.certificateFile, ec);
        if (ec) throw std::runtime_error("cannot use the certificate " + i.settings.certificateFile + ": " + ec.message());
        i.tls->use_private_key_file(i.settings.keyFile, ssl::context::pem, ec);
        if (ec) throw std::runtime_error("cannot use the key " + i.settings.keyFile + ": " + ec.message());
    }
    beast::error_code ec;
    // A literal IP address is needed: a host name such as localhost throws here.
    const auto address = net::ip::make_address(i.settings.address, ec);
    if (ec) throw std::runtime_error("not an address: " + i.settings.address);
    const tcp::endpoint endpoint(address, i.settings.port);
    i.acceptor.open(endpoint.protocol(), ec);
    // Each step runs only after the one before succeeded, so ec holds the first failure.
    if (!ec) i.acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) i.acceptor.bind(endpoint, ec);
    if (!ec) i.acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        throw std::runtime_error("cannot listen on " + i.settings.address + ":" + std::to_string(i.settings.port) + ": " +
                                 ec.message());
    }
    // Read back from the socket, so port 0 reports the port the system chose.
    i.port = i.acceptor.local_endpoint().port();
    i.accept();
    i.nextSecond = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    i.tick();
}

GameServer::~GameServer() {
    Stop();
    // Stop only posts the shutdown; threads from Start run it, end with the loop and are joined
    // before the account thread stops.
    for (auto& t : impl_->threads) t.join();
    impl_->accounts.Stop();
}

unsigned short GameServer::Port() const { return impl_->port; }

void GameServer::Start() {
    impl_->threads.emplace_back([this] { impl_->ioc.run(); });
}

void GameServer::Run() { impl_->ioc.run(); }

void GameServer::Stop() {
    // Posted, so shutdown runs on the loop's thread and Stop can be called from another one.
    net::post(impl_->ioc, [this] { impl_->shutdown(); });
}

void GameServer::Inspect(const std::function<void(const Hub&)>& fn) {
    std::promise<void> done;
    // Capturing by reference holds because this thread waits for done before returning.
    net::post(impl_->ioc, [&] {
        fn(impl_->hub);
        done.set_value();
    });
    done.get_future().wait();
}

}  // namespace zarvok::gameserver
