// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports/datagram_sender.h"
#include "ports/dialogs.h"
#include "ports/message_channel.h"
#include "ports/random_source.h"
#include "ports/shell.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace telvaro::test {

/** Dialogs whose answers a test scripts ahead; every question is recorded. */
class ScriptedDialogs : public Dialogs {
public:
    void showMessage(const std::string& text) override { messages.push_back(text); }
    bool askYesNo(const std::string& text) override {
        questions.push_back(text);
        return yes;
    }
    std::optional<std::string> chooseOpenFile(const OpenFileRequest& request) override {
        fileRequests.push_back(request);
        return chosenFile;
    }
    std::optional<std::string> chooseSaveFile(const SaveFileRequest& request) override {
        saveRequests.push_back(request);
        return chosenSaveFile;
    }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<OpenFileRequest> fileRequests;
    bool yes = true;
    std::optional<std::string> chosenFile;
    std::vector<SaveFileRequest> saveRequests;
    std::optional<std::string> chosenSaveFile;
};

class RecordingShell : public Shell {
public:
    void openUrl(const std::string& url) override { urls.push_back(url); }
    void openFolder(const std::string& path) override { folders.push_back(path); }

    std::vector<std::string> urls;
    std::vector<std::string> folders;
};

/**
 * The errors RecordingSender raises, numbered and named as Linux's C library
 * does on every system, so that tests read the same everywhere: Windows' C
 * library has no name for an unreachable host.
 */
class SenderErrors : public std::error_category {
public:
    static constexpr int kNoRouteToHost = 113;

    const char* name() const noexcept override { return "sender"; }
    std::string message(int code) const override {
        switch (code) {
        case kNoRouteToHost:
            return "No route to host";
        default:
            return "Unknown error " + std::to_string(code);
        }
    }
};

inline const SenderErrors& senderErrors() {
    static const SenderErrors category;
    return category;
}

/**
 * Keeps what would have been sent; fails on demand, as an unreachable host
 * does: every send while failSend is set, or the sends whose payload failsOn
 * picks. Each send, sent or failed, takes one of roomLeft, as a socket kept
 * open for a while after it does.
 */
class RecordingSender : public DatagramSender {
public:
    void send(const std::string& payload) override {
        if (roomLeft != kNoLimit) {
            --roomLeft;
        }
        if (failSend || (failsOn && failsOn(payload))) {
            throw std::system_error(SenderErrors::kNoRouteToHost, senderErrors());
        }
        sent.push_back(payload);
    }
    std::size_t room() const override { return roomLeft; }
    /** The network answers, after the send, that the payload's datagram did not arrive. */
    void refuse(const std::string& payload) const { refused(payload, refusedByNetwork()); }
    /** Room for count more sends, told as a sender tells it, from an event of its own. */
    void makeRoom(std::size_t count) {
        roomLeft = count;
        roomAgain();
    }

    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    std::vector<std::string> sent;
    bool failSend = false;
    std::function<bool(const std::string& payload)> failsOn;
    std::size_t roomLeft = kNoLimit;
};

/**
 * A channel to a server that a test plays: keeps what is sent while it is
 * open, delivers what the test has the server send, and fails on demand.
 */
class RecordingChannel : public MessageChannel {
public:
    void open(const Server& server, std::size_t maxDatagram) override {
        if (failOpen) {
            throw std::system_error(std::make_error_code(std::errc::address_not_available));
        }
        opened = server;
        openedMax = maxDatagram;
    }
    void close() override { opened.reset(); }
    void send(const std::string& datagram) override {
        if (!opened) {
            throw std::logic_error("sent on a closed channel");
        }
        if (failSend) {
            throw std::system_error(SenderErrors::kNoRouteToHost, senderErrors());
        }
        sent.push_back(datagram);
    }
    /** A datagram from the server. */
    void deliver(const std::string& datagram) const { received(datagram); }
    /** The server's host says no one listens. */
    void refuse() const { refused("Connection refused"); }

    std::optional<Server> opened;
    std::size_t openedMax = 0;
    std::vector<std::string> sent;
    bool failOpen = false;
    bool failSend = false;
};

/** Draws the scripted values in turn (then 0.5), and records each seed. */
class ScriptedRandom : public RandomSource {
public:
    void reseed(std::uint64_t seed) override { seeds.push_back(seed); }
    double next() override {
        if (values.empty()) {
            return 0.5;
        }
        const double r = values.front();
        values.pop_front();
        return r;
    }

    std::deque<double> values;
    std::vector<std::uint64_t> seeds;
};

} // namespace telvaro::test
