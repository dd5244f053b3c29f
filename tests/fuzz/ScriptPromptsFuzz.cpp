// A script's prompt declaration; fewer than four parts raise the list's index error.
#include "FuzzSupport.h"
#include "app/ScriptPrompts.h"
#include "platform/core/Exceptions.h"

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        ParsePrompt(fuzz::AsText(data, size));
    } catch (const EListError&) {
    }
    return 0;
}
