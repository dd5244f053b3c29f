/*
 * Redirects both registry roots to hive files in a temporary folder for the sandbox's lifetime;
 * the setters write through the process-wide store that the sandbox has replaced.
 */
#include "support/platform/RegistrySandbox.h"

namespace tarnwick::test {

// Members are built in declaration order, so folder_ exists before files_ names paths inside it
// and store_ swaps in the file store.
RegistrySandbox::RegistrySandbox()
    : files_{folder_ / "user/HKEY_CURRENT_USER.reg", folder_ / "machine/HKEY_LOCAL_MACHINE.reg"},
      store_(std::make_shared<os::TFileRegistryStore>(files_))
{
}

void RegistrySandbox::SetString(os::TRegistryRoot root, const std::string& key, const std::string& name,
                                const std::string& text)
{
    os::RegistryStore().WriteValue(root, key, name, os::TRegistryValue::String(text));
}

void RegistrySandbox::SetDWord(os::TRegistryRoot root, const std::string& key, const std::string& name,
                               std::uint32_t number)
{
    os::RegistryStore().WriteValue(root, key, name, os::TRegistryValue::DWord(number));
}

} // namespace tarnwick::test
