// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/sharing_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace telvaro {

namespace {

bool isMulticast(const QString& text) {
    QHostAddress address;
    return address.setAddress(text.trimmed()) && address.isMulticast();
}

} // namespace

SharingDialog::SharingDialog(const DecodeSharing::Options& options, QWidget* parent)
    : QDialog(parent), m_on(new QCheckBox(QStringLiteral("&Share the decodes"), this)),
      m_address(new QLineEdit(this)), m_addressHint(new QLabel(this)), m_port(new QSpinBox(this)),
      m_ttl(new QSpinBox(this)), m_interfaces(new QListWidget(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(QStringLiteral("Sharing decodes"));
    auto* intro = new QLabel(
        QStringLiteral("Every decode MAP65 writes goes to the programs that speak WSJT-X's UDP "
                       "protocol: GridTracker, JTAlert, loggers. Point them at the same address "
                       "and port."),
        this);
    intro->setWordWrap(true);
    m_on->setObjectName(QStringLiteral("shareOn"));
    m_on->setChecked(options.on);
    m_address->setObjectName(QStringLiteral("shareServer"));
    m_address->setText(QString::fromStdString(options.server.address));
    m_address->setToolTip(QStringLiteral("127.0.0.1 for programs on this computer; a multicast "
                                         "group such as 239.255.0.1 for several at once"));
    m_addressHint->setObjectName(QStringLiteral("shareServerHint"));
    m_port->setObjectName(QStringLiteral("sharePort"));
    m_port->setRange(1, 65535);
    m_port->setValue(options.server.port);
    m_ttl->setObjectName(QStringLiteral("shareTtl"));
    m_ttl->setRange(1, 255);
    m_ttl->setValue(options.server.ttl);
    m_ttl->setToolTip(QStringLiteral("How many routers a multicast datagram may pass: 1 keeps it "
                                     "on this network"));
    m_interfaces->setObjectName(QStringLiteral("shareInterfaces"));
    m_interfaces->setToolTip(QStringLiteral("The networks a multicast datagram goes out on; none "
                                            "ticked: where the system routes the group"));
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!(interface.flags() & QNetworkInterface::CanMulticast)) {
            continue;
        }
        auto* item = new QListWidgetItem(interface.humanReadableName(), m_interfaces);
        item->setData(Qt::UserRole, interface.name());
        const bool chosen =
            std::find(options.server.interfaces.begin(), options.server.interfaces.end(),
                      interface.name().toStdString()) != options.server.interfaces.end();
        item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
    m_interfaces->setMaximumHeight(m_interfaces->sizeHintForRow(0) * 4 + 4);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Server &address:"), m_address);
    form->addRow(QString(), m_addressHint);
    form->addRow(QStringLiteral("&Port:"), m_port);
    form->addRow(QStringLiteral("Multicast &TTL:"), m_ttl);
    form->addRow(QStringLiteral("Multicast &interfaces:"), m_interfaces);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_on);
    layout->addLayout(form);
    layout->addWidget(m_buttons);

    connect(m_address, &QLineEdit::textChanged, this, &SharingDialog::addressEdited);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    addressEdited();
}

DecodeSharing::Options SharingDialog::options() const {
    DecodeSharing::Options options;
    options.on = m_on->isChecked();
    options.server.address = m_address->text().trimmed().toStdString();
    options.server.port = static_cast<std::uint16_t>(m_port->value());
    options.server.ttl = m_ttl->value();
    if (isMulticast(m_address->text())) {
        for (int row = 0; row < m_interfaces->count(); ++row) {
            const QListWidgetItem* item = m_interfaces->item(row);
            if (item->checkState() == Qt::Checked) {
                options.server.interfaces.push_back(
                    item->data(Qt::UserRole).toString().toStdString());
            }
        }
    }
    return options;
}

void SharingDialog::addressEdited() {
    QHostAddress address;
    const bool valid = address.setAddress(m_address->text().trimmed());
    const bool multicast = valid && address.isMulticast();
    m_addressHint->setText(!valid      ? QStringLiteral("Enter an IP address, such as 127.0.0.1")
                           : multicast ? QStringLiteral("A multicast group: every program that "
                                                        "joins it hears the decodes")
                                       : QStringLiteral("One program listens at this address"));
    m_ttl->setEnabled(multicast);
    m_interfaces->setEnabled(multicast);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(valid);
}

} // namespace telvaro
