// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errors.h"

#include <new>
#include <system_error>

namespace telvaro {

ErrorInfo currentError() {
    try {
        throw;
    } catch (const std::system_error& e) {
        return {e.code().value(), e.code().message()};
    } catch (const std::bad_alloc&) {
        return {static_cast<long long>(std::errc::not_enough_memory),
                std::make_error_code(std::errc::not_enough_memory).message()};
    } catch (const std::exception& e) {
        return {-1, e.what()};
    } catch (...) {
        return {-1, "Unknown error"};
    }
}

} // namespace telvaro
