/*
 * Implements the repair fixture over the simulated suite. Clients and memos are inserted by SQL
 * into the TaxData database of the given dataset, and values are read back with single-value
 * queries. Statements and Count read the server's statement log, which the constructor clears so
 * it holds only what a test runs.
 */
#include "RepairSuite.h"

#include "platform/core/Format.h"
#include "platform/os/CommandLine.h"
#include "platform/sql/ValueConversion.h"

namespace tarnwick::test {

RepairSuite::RepairSuite()
{
    // Calls MakeDatasetCurrent for datasets 1 and 2 before the module is built.
    for (int dataset : {1, 2}) suite.MakeDatasetCurrent(dataset);
    // The /AUTOMATION argument must be set before GetTaxModule builds the module.
    os::SetCommandLineArgs({"/AUTOMATION"});
    window = Toolkit().NewUtilityWindow(events);
    // Building the module here puts its startup statements before ClearLog, so tests never count
    // them.
    GetTaxModule();
    suite.Server().ClearLog();
}

int RepairSuite::AddClient(int dataset, const std::string& code, int number)
{
    const std::string database = Format("TaxData%d", {dataset});
    // Without a number, ClientNumber is left to the table. Reading it back by code assumes each
    // code appears once in the dataset.
    if (number > 0)
        suite.Server().Execute(database, Format("INSERT INTO KQ01 (ClientNumber, ClientCode) VALUES (%d, %s)",
                                                {number, QuotedStr(code)}));
    else
        suite.Server().Execute(database,
                               Format("INSERT INTO KQ01 (ClientCode) VALUES (%s)", {QuotedStr(code)}));
    return std::stoi(suite.Scalar(
        database, Format("SELECT ClientNumber FROM KQ01 WHERE ClientCode = %s", {QuotedStr(code)})));
}

int RepairSuite::AddMemo(int dataset, int client, int period, const std::string& memo, int dataType)
{
    const std::string database = Format("TaxData%d", {dataset});
    // The memo goes as a large-text parameter, so its quotes and line ends need no escaping in the
    // SQL; ReadyForProcessing starts at 1.
    suite.Server().Execute(
        database,
        Format("INSERT INTO KQ07 (ClientNumber, PeriodId, DataType, Memo1, ReadyForProcessing) "
               "VALUES (%d, %d, %d, ?, 1)",
               {client, period, dataType}),
        {{sql::TParamType::LargeText, memo}});
    // MAX(AutoNumber) is the row just inserted, as long as no other insert came in between.
    return std::stoi(suite.Scalar(database, "SELECT MAX(AutoNumber) FROM KQ07"));
}

std::string RepairSuite::Memo(int dataset, int autoNumber)
{
    const auto value = ScalarValue(suite, Format("TaxData%d", {dataset}),
                                   Format("SELECT Memo1 FROM KQ07 WHERE AutoNumber = %d", {autoNumber}));
    // A missing row or a NULL memo reads as an empty string.
    return value ? sql::ValueToString(*value) : std::string();
}

bool RepairSuite::ReadyForProcessing(int dataset, int autoNumber)
{
    // Only the text "True" counts as set.
    return suite.Scalar(Format("TaxData%d", {dataset}),
                        Format("SELECT ReadyForProcessing FROM KQ07 WHERE AutoNumber = %d", {autoNumber})) ==
           "True";
}

std::vector<std::string> RepairSuite::Statements()
{
    std::vector<std::string> statements;
    for (const auto& entry : suite.Server().Statements()) statements.push_back(entry.Text);
    return statements;
}

int RepairSuite::Count(const std::string& text)
{
    int count = 0;
    // The bool adds as 0 or 1.
    for (const auto& statement : Statements()) count += statement.find(text) != std::string::npos;
    return count;
}

std::optional<sql::TValue> ScalarValue(SimulatedSuite& suite, const std::string& database,
                                       const std::string& sql)
{
    const auto outcome = suite.Server().Execute(database, sql);
    // No result set and no row are both treated like NULL.
    if (outcome.Sets.empty() || outcome.Sets.front().Rows.empty()) return std::nullopt;
    const sql::TValue& value = outcome.Sets.front().Rows.front().front();
    if (sql::IsNull(value)) return std::nullopt;
    return value;
}

} // namespace tarnwick::test
