// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sharing/decode_sharing.h"

namespace telvaro {

class Settings;
class StoredSettings;

/**
 * The options of sharing the decodes as config.ini keeps them. A value that
 * is out of range (a port of 0 or above 65535, a TTL outside 1 to 255) reads
 * as the default; the interfaces are a comma-separated list of names.
 */
DecodeSharing::Options readSharingOptions(const StoredSettings& settings);
/** False when a key could not be written. */
bool storeSharingOptions(const Settings& settings, const DecodeSharing::Options& options);

} // namespace telvaro
