#pragma once

#include "platform/datagram_sender.h"

#include <QString>

#include <cstdint>

namespace telvaro {

/**
 * Sends each report from a fresh UDP socket to the spot service. The host
 * name is resolved for every datagram, so a changed address is picked up
 * without a restart.
 */
class QtUdpSender : public DatagramSender {
public:
    QtUdpSender(QString host, std::uint16_t port) : m_host(std::move(host)), m_port(port) {}

    void close() override {}
    void send(const std::string& payload) override;

private:
    QString m_host;
    std::uint16_t m_port;
};

} // namespace telvaro
