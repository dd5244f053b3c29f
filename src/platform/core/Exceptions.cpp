/*
 * Helpers for errors. One throws the list index error. Two others rethrow a stored exception to
 * get its message or its class name, and both return an empty string for an empty pointer.
 */
#include "platform/core/Exceptions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace tarnwick {

void ThrowListIndexError(long long index)
{
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

std::string MessageOf(const std::exception_ptr& error)
{
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        // An exception not derived from std::exception has no message to read.
        return "Unknown error";
    }
}

std::string ClassNameOf(const std::exception_ptr& error)
{
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.ClassName();
    } catch (...) {
        // Errors of the C++ runtime and libraries go by their own type, "std::out_of_range".
        const std::type_info* type = abi::__cxa_current_exception_type();
        if (!type) return "Unknown";
        int status = 0;
        const std::unique_ptr<char, decltype(&std::free)> name(
            abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
        // Status 0 means demangling succeeded. Otherwise the raw type name is returned as it is.
        return status == 0 && name ? std::string(name.get()) : std::string(type->name());
    }
}

} // namespace tarnwick
