/*
 * Swaps the sandbox's special folders and fixed machine identity into the OS services, and keeps
 * the ones they replace so the destructor can restore both.
 */
#include "support/OsSandbox.h"

namespace tarnwick::test {

OsSandbox::OsSandbox() : lockFolder_("TARNWICK_LOCK_DIR", Paths.MakeFolder("tmp"))
{
    Folders->Temp = Paths.MakeFolder("tmp") + "/";
    Folders->CommonAppData = Paths.MakeFolder("common") + "/";
    previousFolders_ = os::SetSpecialFolders(Folders);
    previousIdentity_ = os::SetMachineIdentity(Identity);
}

OsSandbox::~OsSandbox()
{
    os::SetSpecialFolders(previousFolders_);
    os::SetMachineIdentity(previousIdentity_);
}

} // namespace tarnwick::test
