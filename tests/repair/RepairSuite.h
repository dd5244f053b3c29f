#pragma once

#include "db/TaxModule.h"
#include "diag/ErrorLevelWriter.h"
#include "platform/sql/sim/SimLog.h"
#include "platform/ui/UtilityWindow.h"
#include "support/platform/IgnoredWindowEvents.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarnwick::test {

// A suite whose two datasets are in order for the program, the database module of an
// automation client (so no connection test), and the message area and log the repairs
// write to. The statement log starts empty.
class RepairSuite : public ::testing::Test {
protected:
    RepairSuite();

    TTaxModule& Module() { return GetTaxModule(); }
    ScriptedToolkit& Toolkit() { return *suite.Toolkit; }
    TStringList Messages() const { return window->MessageLines(); }

    // A client of the dataset; its ClientNumber (the next one unless given).
    int AddClient(int dataset, const std::string& code, int number = 0);
    // A KQ07 row of the client with ReadyForProcessing set; its AutoNumber.
    int AddMemo(int dataset, int client, int period, const std::string& memo, int dataType = 169);
    std::string Memo(int dataset, int autoNumber);
    bool ReadyForProcessing(int dataset, int autoNumber);

    // The batches the server ran since the test began, in order.
    std::vector<std::string> Statements();
    // How many of them contain the text.
    int Count(const std::string& text);

    SimulatedSuite suite{{.Datasets = 2, .ClientData = false}};
    TErrorLevelWriter log{"", true, true};
    TIgnoredWindowEvents events;
    std::unique_ptr<ui::IUtilityWindow> window;
};

// The value of the first column of the first row, or nothing for no row or NULL.
std::optional<sql::TValue> ScalarValue(SimulatedSuite& suite, const std::string& database,
                                       const std::string& sql);

} // namespace tarnwick::test
