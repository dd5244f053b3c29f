#pragma once

#include "app/UpgradeForm.h"
#include "platform/os/Resource.h"
#include "platform/sql/sim/SimServer.h"
#include "support/platform/ScopedService.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarnwick::test {

// The utility window on a simulated suite (server SRV01, three datasets), with the scripted
// toolkit in place of the screen and the script the test chooses in place of the built-in one.
// The program is named as the build names it, which exempts it from the registered versions.
class FormOnSuite : public ::testing::Test {
protected:
    explicit FormOnSuite(sandbox::TSandboxOptions options = {}) : suite(std::move(options))
    {
        suite.UseProgram({.OriginalFilename = "Tarnwick.exe"});
    }

    // The program carries this script instead of the built-in one.
    void UseScript(const TStringList& lines)
    {
        auto resources = std::make_shared<os::TMemoryResources>();
        resources->Entries["SQLSCRIPT"] = LinesText(lines);
        os::SetRawResources(resources);
    }

    // Makes the window and shows it, which loads and scans the script.
    std::unique_ptr<TUpgradeForm> ShowForm()
    {
        auto form = std::make_unique<TUpgradeForm>();
        form->Window().Show();
        return form;
    }

    sql::sim::TSimServer& Server() { return suite.Server(); }

    // The batches a login sent since the log was last cleared, in order.
    TStringList SentBy(const std::string& login)
    {
        TStringList sent;
        for (const auto& entry : Server().Statements())
            if (entry.Login == login) sent.push_back(entry.Text);
        return sent;
    }

    SimulatedSuite suite;
    ScopedScriptedToolkit& toolkit = suite.Toolkit;
    TScopedService<&os::SetRawResources> resources{nullptr};
};

} // namespace tarnwick::test
