/*
 * Holds the toolkit in place as a shared pointer in a function-local static. Toolkit raises until
 * SetToolkit has put one there, and SetToolkit swaps in the new toolkit and returns the old.
 */
#include "platform/ui/Toolkit.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"

namespace tarnwick::ui {

namespace {
std::shared_ptr<IToolkit>& Current()
{
    static std::shared_ptr<IToolkit> toolkit;
    return toolkit;
}
} // namespace

std::string DefaultApplicationTitle(std::string_view programFile)
{
    const std::size_t slash = programFile.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? programFile : programFile.substr(slash + 1);
    // With no dot the whole name stays, while ".profile" leaves an empty name and so an empty
    // title.
    name = name.substr(0, name.rfind('.'));
    // The first character is kept as it is, so "C:\apps\TARNWICK.EXE" gives "Tarnwick".
    return name.empty() ? std::string() : std::string(1, name[0]) + LowerCase(name.substr(1));
}

IToolkit& Toolkit()
{
    if (!Current()) throw EInvalidOperation("No toolkit has been put in place");
    return *Current();
}

std::shared_ptr<IToolkit> SetToolkit(std::shared_ptr<IToolkit> toolkit)
{
    Current().swap(toolkit);
    return toolkit;
}

} // namespace tarnwick::ui
