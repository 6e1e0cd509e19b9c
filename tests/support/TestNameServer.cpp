// The test name server: one UDP socket on its own Asio thread, and just enough of the DNS
// message format (RFC 1035) to answer one question with A records.
#include "support/TestNameServer.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/udp.hpp>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Engine::Testing {

namespace asio = boost::asio;
using udp = asio::ip::udp;

namespace {

// Answers DNS queries on one loopback UDP socket from a background thread. Each datagram is
// copied, counted and, when answering, turned into a reply before the next receive is started. The
// test thread adds names and reads the count while that thread runs, so both are guarded by one
// mutex. The mode is fixed before the thread starts and is read without the lock.
constexpr std::uint16_t TYPE_A = 1;
constexpr std::uint16_t CLASS_IN = 1;
constexpr std::uint8_t RCODE_NAME_ERROR = 3;

// Big-endian, as DNS sends it: bytes 0x01 0x02 give 258. The caller must have checked that `at +
// 1` is inside the message.
std::uint16_t Read16(const std::vector<std::uint8_t>& m, std::size_t at) {
    return static_cast<std::uint16_t>(m[at] << 8 | m[at + 1]);
}

void Put16(std::vector<std::uint8_t>& m, std::uint16_t v) {
    m.push_back(static_cast<std::uint8_t>(v >> 8));
    m.push_back(static_cast<std::uint8_t>(v));
}

struct Question {
    std::string name;  // lower case, without the final dot
    std::uint16_t type = 0;
    std::size_t end = 0;  // where the question ends in the query
};

// The first question of a query, or none when the message is not one.
std::optional<Question> ReadQuestion(const std::vector<std::uint8_t>& query) {
    // The header takes 12 bytes; the top bit of byte 2 marks a response, and bytes 4 and 5 hold
    // the question count.
    if (query.size() < 12 || (query[2] & 0x80) || Read16(query, 4) < 1) return std::nullopt;
    Question question;
    std::size_t at = 12;
    while (at < query.size() && query[at] != 0) {
        const std::size_t length = query[at++];
        // A label has at most 63 bytes. The limit also turns away compression pointers, whose
        // first byte is 0xC0 or more.
        if (length > 63 || at + length > query.size()) return std::nullopt;
        if (!question.name.empty()) question.name += '.';
        for (std::size_t i = 0; i < length; ++i) {
            const char c = static_cast<char>(query[at + i]);
            question.name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        at += length;
    }
    // `at` is now on the closing zero byte, which two bytes of type and two of class must follow.
    // For "a.b" the zero is at 16 and the question ends at 21.
    if (at + 5 > query.size()) return std::nullopt;
    question.type = Read16(query, at + 1);
    question.end = at + 5;
    return question;
}

}  // namespace

struct TestNameServer::State {
    Mode mode = Mode::Answering;
    // Declared before the socket, which is constructed from it.
    asio::io_context io;
    udp::socket socket{io};
    std::array<std::uint8_t, 1500> buffer{};
    udp::endpoint from;
    mutable std::mutex mutex;
    mutable std::condition_variable queried;
    std::map<std::string, asio::ip::address_v4> names;
    int queries = 0;
    std::thread thread;

    void Receive() {
        socket.async_receive_from(
            asio::buffer(buffer), from, [this](boost::system::error_code ec, std::size_t n) {
                if (ec) return;
                std::vector<std::uint8_t> query(buffer.begin(),
                                                buffer.begin() + static_cast<std::ptrdiff_t>(n));
                {
                    // The lock ends with this block, because Answer takes the same non-recursive
                    // mutex.
                    std::lock_guard lock(mutex);
                    ++queries;
                }
                queried.notify_all();
                if (mode == Mode::Answering) {
                    const std::vector<std::uint8_t> answer = Answer(query);
                    // An empty answer means the datagram was no readable query. The reply must go
                    // out before the next Receive, which lets `from` be overwritten.
                    if (!answer.empty()) socket.send_to(asio::buffer(answer), from, 0, ec);
                }
                Receive();
            });
    }

    // The response: the query's header and question, then an A record when the name is
    // known, no records for other types of a known name, a name error otherwise.
    std::vector<std::uint8_t> Answer(const std::vector<std::uint8_t>& query) {
        const std::optional<Question> question = ReadQuestion(query);
        if (!question) return {};
        std::optional<asio::ip::address_v4> address;
        bool known;
        {
            std::lock_guard lock(mutex);
            const auto it = names.find(question->name);
            known = it != names.end();
            if (known) address = it->second;
        }
        // A known name asked for another type gets a success code and no records, which a client
        // can tell from a name that does not exist.
        const bool withRecord = known && question->type == TYPE_A;
        std::vector<std::uint8_t> m(query.begin(), query.begin() + 2);  // the id
        m.push_back(
            static_cast<std::uint8_t>(0x84 | (query[2] & 0x01)));  // response, authoritative, RD
        m.push_back(static_cast<std::uint8_t>(0x80 | (known ? 0 : RCODE_NAME_ERROR)));  // RA
        Put16(m, 1);
        Put16(m, withRecord ? 1 : 0);
        Put16(m, 0);
        Put16(m, 0);
        // Copies the first question only, so whatever followed it in the query is left out and the
        // zero counts above stay true.
        m.insert(m.end(), query.begin() + 12,
                 query.begin() + static_cast<std::ptrdiff_t>(question->end));
        if (withRecord) {
            // The two top bits mark a pointer; the rest is offset 12, where the question's name
            // begins.
            Put16(m, 0xC00C);  // the name, pointing at the question's
            Put16(m, TYPE_A);
            Put16(m, CLASS_IN);
            Put16(m, 0);
            Put16(m, 60);  // TTL
            Put16(m, 4);
            for (std::uint8_t byte : address->to_bytes()) m.push_back(byte);
        }
        return m;
    }
};

TestNameServer::TestNameServer(Mode mode) : state(std::make_unique<State>()) {
    state->mode = mode;
    state->socket.open(udp::v4());
    state->socket.bind({asio::ip::make_address_v4("127.0.0.1"), 0});
    // Queued before the thread starts, since run() returns at once when it has no work.
    state->Receive();
    state->thread = std::thread([s = state.get()] { s->io.run(); });
}

TestNameServer::~TestNameServer() {
    // Stopping makes run() return, and the join keeps State alive until the thread has left it.
    state->io.stop();
    state->thread.join();
}

void TestNameServer::Add(const std::string& name, const std::string& ipv4) {
    std::string lower = name;
    // Lowered the same way as in ReadQuestion, so the map lookup ignores letter case.
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    std::lock_guard lock(state->mutex);
    state->names[lower] = asio::ip::make_address_v4(ipv4);
}

std::string TestNameServer::Address() const {
    return "127.0.0.1:" + std::to_string(state->socket.local_endpoint().port());
}

int TestNameServer::GetQueryCount() const {
    std::lock_guard lock(state->mutex);
    return state->queries;
}

bool TestNameServer::WaitForQuery(std::chrono::milliseconds limit) const {
    std::unique_lock lock(state->mutex);
    // The predicate is checked before waiting, so a query that came before the call counts too.
    return state->queried.wait_for(lock, limit, [&] { return state->queries > 0; });
}

}  // namespace Engine::Testing
