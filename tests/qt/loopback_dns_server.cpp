// SPDX-License-Identifier: GPL-3.0-or-later
#include "loopback_dns_server.h"

#include <stdexcept>
#include <utility>

namespace telvaro::test {
namespace {

constexpr quint16 kTypeA = 1;
constexpr char kNoSuchName = 3;
constexpr int kHeaderSize = 12;

/** The response to a query of one question, or nothing for a query that is not one. */
QByteArray response(const QByteArray& query, LoopbackDnsServer::Answer answer) {
    qsizetype end = kHeaderSize;
    while (end < query.size() && query[end] != 0) {
        end += 1 + static_cast<unsigned char>(query[end]);
    }
    end += 1 + 4; // the root label, the type and the class
    if (end > query.size()) {
        return {};
    }
    const auto type = static_cast<quint16>(static_cast<unsigned char>(query[end - 4]) << 8 |
                                           static_cast<unsigned char>(query[end - 3]));
    const bool withAddress = answer == LoopbackDnsServer::Answer::Loopback && type == kTypeA;

    // The query's header and question, as a response without authority or additional records.
    QByteArray response = query.left(end);
    response[2] = static_cast<char>(0x80 | (query[2] & 0x01)); // a response; recursion as asked
    response[3] = static_cast<char>(
        0x80 | (answer == LoopbackDnsServer::Answer::NoSuchName ? kNoSuchName : 0));
    const char counts[] = {0, 1, 0, static_cast<char>(withAddress), 0, 0, 0, 0};
    response.replace(4, sizeof counts, counts, sizeof counts);
    if (withAddress) {
        // The name by a pointer to the question's, type A, class IN, 60 s, 127.0.0.1.
        const char record[] = {'\xC0', 0x0C, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 127, 0, 0, 1};
        response.append(record, sizeof record);
    }
    return response;
}

} // namespace

LoopbackDnsServer::LoopbackDnsServer() {
    if (!m_socket.bind(QHostAddress::LocalHost, 53)) {
        throw std::runtime_error("DNS server on 127.0.0.1 port 53: " +
                                 m_socket.errorString().toStdString());
    }
    QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] { readQueries(); });
}

void LoopbackDnsServer::answerWith(Answer answer) {
    m_answer = answer;
    if (m_answer != Answer::None) {
        for (const QNetworkDatagram& query : std::exchange(m_held, {})) {
            reply(query);
        }
    }
}

void LoopbackDnsServer::readQueries() {
    while (m_socket.hasPendingDatagrams()) {
        QNetworkDatagram query = m_socket.receiveDatagram();
        ++m_queries;
        if (m_answer == Answer::None) {
            m_held.push_back(std::move(query));
        } else {
            reply(query);
        }
    }
}

void LoopbackDnsServer::reply(const QNetworkDatagram& query) {
    const QByteArray answer = response(query.data(), m_answer);
    if (!answer.isEmpty()) {
        m_socket.writeDatagram(query.makeReply(answer));
    }
}

} // namespace telvaro::test
