/*
 * Points the fixed special folders at the sandbox's tmp and common folders, each ending in a
 * slash.
 */
#include "support/platform/OsSandbox.h"

namespace tarnwick::test {

OsSandbox::OsSandbox()
{
    Folders->Temp = Paths.MakeFolder("tmp") + "/";
    Folders->CommonAppData = Paths.MakeFolder("common") + "/";
}

} // namespace tarnwick::test
