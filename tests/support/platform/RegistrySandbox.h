#pragma once

#include "platform/os/FileRegistryStore.h"
#include "support/platform/ScopedService.h"
#include "support/platform/TempFolder.h"

#include <memory>
#include <string>

namespace tarnwick::test {

// Both registry roots as hive files in a temporary folder, put in place of the machine's
// for the test's lifetime. The files do not exist until something is written.
class RegistrySandbox {
public:
    RegistrySandbox();

    const os::TRegistryFiles& Files() const { return files_; }
    std::string UserFile() const { return files_.CurrentUser; }
    std::string MachineFile() const { return files_.LocalMachine; }

    void SetString(os::TRegistryRoot root, const std::string& key, const std::string& name,
                   const std::string& text);
    void SetDWord(os::TRegistryRoot root, const std::string& key, const std::string& name,
                  std::uint32_t number);

private:
    TempFolder folder_;
    os::TRegistryFiles files_;
    TScopedService<&os::SetRegistryStore> store_;
};

} // namespace tarnwick::test
