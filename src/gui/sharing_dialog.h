// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sharing/decode_sharing.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace telvaro {

/**
 * The options of sharing the decodes over the WSJT-X UDP message protocol:
 * on or off, the server's address (a host's, or a multicast group's) and
 * port, and for a group the TTL and the network interfaces, as WSJT-X
 * offers them. OK takes only a numeric address.
 */
class SharingDialog : public QDialog {
    Q_OBJECT

public:
    explicit SharingDialog(const DecodeSharing::Options& options, QWidget* parent = nullptr);

    /** The options as the dialog shows them now. */
    DecodeSharing::Options options() const;

private:
    /** What the address box holds decides what else may be set, and whether OK may be pressed. */
    void addressEdited();

    QCheckBox* m_on;
    QLineEdit* m_address;
    QLabel* m_addressHint;
    QSpinBox* m_port;
    QSpinBox* m_ttl;
    QListWidget* m_interfaces;
    QDialogButtonBox* m_buttons;
};

} // namespace telvaro
