#pragma once

#include <QUdpSocket>

namespace telvaro::test {

/**
 * A DNS server on 127.0.0.1 port 53 that reads every query and answers as
 * the test says: not at all, as a resolver does that never answers; "no such
 * name"; or 127.0.0.1 for every name. Queries are read and answered through
 * the Qt event loop of the thread that made it.
 */
class LoopbackDnsServer {
public:
    enum class Answer { None, NoSuchName, Loopback };

    /** Throws std::runtime_error with the socket's error when port 53 cannot be had. */
    LoopbackDnsServer();

    void answerWith(Answer answer) { m_answer = answer; }
    /** Queries read so far. */
    int queries() const { return m_queries; }

private:
    void readQueries();

    QUdpSocket m_socket;
    Answer m_answer = Answer::None;
    int m_queries = 0;
};

} // namespace telvaro::test
