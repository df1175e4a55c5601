// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace telvaro::test {

/**
 * A DNS server on 127.0.0.1 port 53 that reads every query and answers as
 * the test says: not yet, holding the query as a resolver does that never
 * answers; "no such name"; or 127.0.0.1 for every name. Queries are read and
 * answered through the Qt event loop of the thread that made it.
 */
class LoopbackDnsServer {
public:
    enum class Answer { None, NoSuchName, Loopback };

    /** Throws std::runtime_error with the socket's error when port 53 cannot be had. */
    LoopbackDnsServer();

    /** Answers from now on, and the queries held unanswered so far, so. */
    void answerWith(Answer answer);
    /** Queries read so far. */
    int queries() const { return m_queries; }

private:
    void readQueries();
    void reply(const QNetworkDatagram& query);

    QUdpSocket m_socket;
    QList<QNetworkDatagram> m_held;
    Answer m_answer = Answer::None;
    int m_queries = 0;
};

} // namespace telvaro::test
