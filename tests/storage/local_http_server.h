// A tiny HTTP server for tests: listens on 127.0.0.1 at an ephemeral port, answers
// each request from a table of documents (good, malformed, slow, trickled, redirected
// or never answered) and stops by itself when destroyed or after a time limit.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::test
{

// The acceptor thread accepts connections and starts one handler thread for each. serve() may run
// while those threads work, because the document table and the last request text are shared under
// a single mutex.
class LocalHttpServer
{
public:
    // A default Document answers 200 with an empty body, at once.
    struct Document
    {
        int status = 200;
        std::string body;
        int delayMs = 0;           // wait this long before answering
        bool neverAnswer = false;  // hold the connection open without a reply
        std::string location = {}; // sent as a Location header (with a 3xx status)
        int trickleMs = 0;         // send the body one byte at a time, this long apart
    };

    // Binding to port 0 lets the kernel pick a free port, which getsockname reads back. If bind or
    // listen fails, port() stays 0. The deadline is fixed before any of this runs.
    explicit LocalHttpServer(std::chrono::seconds lifetime = std::chrono::seconds(30))
        : deadline(std::chrono::steady_clock::now() + lifetime)
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
            ::listen(listener, 16) == 0)
        {
            socklen_t len = sizeof(addr);
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
            boundPort = ntohs(addr.sin_port);
        }
        acceptor = std::thread([this] { acceptLoop(); });
    }

    // Setting stopping makes the acceptor leave within one 50 ms poll. Handlers that are waiting
    // check shouldStop every 10 ms. The acceptor is joined first, so no thread is added to
    // handlers while they are being joined.
    ~LocalHttpServer()
    {
        stopping = true;
        acceptor.join();
        for (auto& t : handlers)
            t.join();
        ::close(listener);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const noexcept { return boundPort; }
    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(boundPort) + path;
    }

    // Replaces any document already at path. The match is against the exact request target, query
    // string included.
    void serve(const std::string& path, Document doc)
    {
        const std::lock_guard<std::mutex> guard(lock);
        documents[path] = std::move(doc);
    }

    // Counts every connection handled, including those whose request was incomplete or matched no
    // document.
    int requestCount() const noexcept { return requests.load(); }

    std::string lastRequest() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return lastRequestText;
    }

private:
    // The deadline stops the server after lifetime, even in a test that never gets as far as
    // destroying it.
    bool shouldStop() const { return stopping.load() || std::chrono::steady_clock::now() > deadline; }

    // Waits up to 50 ms for `fd` to become readable; false when it did not.
    static bool readable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 50) > 0;
    }

    // Polling with a timeout instead of blocking in accept lets the loop notice stopping or the
    // deadline.
    void acceptLoop()
    {
        while (!shouldStop())
        {
            if (!readable(listener))
                continue;
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0)
                continue;
            handlers.emplace_back([this, client] { handle(client); });
        }
    }

    // Reads only until the blank line that ends the headers; a request body is not waited for. If
    // the client closes early, reading ends with whatever arrived.
    void handle(int client)
    {
        std::string request;
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos && !shouldStop())
        {
            if (!readable(client))
                continue;
            const auto n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        ++requests;

        // Any path not served gets this 404.
        Document doc{404, "not found"};
        {
            const std::lock_guard<std::mutex> guard(lock);
            lastRequestText = request;
            const auto firstLine = request.substr(0, request.find("\r\n"));
            // For "GET /v.json HTTP/1.1", the path taken is "/v.json".
            const auto start = firstLine.find(' ') + 1;
            const auto path = firstLine.substr(start, firstLine.find(' ', start) - start);
            // The document is copied under the lock, so a serve() call after this point does not
            // change a reply already in progress.
            if (const auto it = documents.find(path); it != documents.end())
                doc = it->second;
        }

        // Waiting in 10 ms steps lets destruction or the deadline cut the delay short. A
        // neverAnswer document waits until one of them comes.
        const auto answerAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(doc.delayMs);
        while (!shouldStop() && (doc.neverAnswer || std::chrono::steady_clock::now() < answerAt))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));

        // This checks stopping, not shouldStop: after the deadline a delayed reply is still sent,
        // but never during destruction.
        if (!doc.neverAnswer && !stopping.load())
        {
            // Content-Length is the full body size even when the body is trickled, so a client
            // that reads up to the length waits for every byte.
            const std::string head =
                "HTTP/1.1 " + std::to_string(doc.status) +
                " X\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(doc.body.size()) +
                (doc.location.empty() ? "" : "\r\nLocation: " + doc.location) +
                "\r\nConnection: close\r\n\r\n";
            if (doc.trickleMs <= 0)
            {
                // MSG_NOSIGNAL stops a client that has already hung up from raising SIGPIPE in the
                // test process.
                const auto reply = head + doc.body;
                ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            else
            {
                ::send(client, head.data(), head.size(), MSG_NOSIGNAL);
                // Stops early once a byte fails to send or the server is told to stop.
                for (std::size_t i = 0; i < doc.body.size() && !shouldStop(); ++i)
                {
                    if (::send(client, doc.body.data() + i, 1, MSG_NOSIGNAL) != 1)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(doc.trickleMs));
                }
            }
        }
        ::close(client);
    }

    const std::chrono::steady_clock::time_point deadline;
    int listener = -1;
    int boundPort = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    mutable std::mutex lock;
    std::map<std::string, Document> documents;
    std::string lastRequestText;
    std::thread acceptor;
    std::vector<std::thread> handlers; // touched only by the acceptor thread and the destructor
};

} // namespace vantrel::test
