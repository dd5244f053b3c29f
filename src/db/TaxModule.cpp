/*
 * Owns the suite's connections as one process-wide module: MasterCon to TaxMaster, adoTaxCon to
 * the selected dataset and ReadOnlyCon to the read-only database. GetTaxModule builds the module
 * on its first call and runs Create, which points the connections at the server and selects the
 * default dataset. Connection events chain the rest of the work: MasterCon connecting loads the
 * dataset catalogue, adoTaxCon connecting records the default dataset and loads descriptions, and
 * adoTaxCon disconnecting saves them. ValidateDataset decides which datasets may be opened, either
 * strictly or despite problems in the state of their data.
 */
#include "db/TaxModule.h"

#include "app/TextHelpers.h"
#include "app/VersionCompare.h"
#include "db/BasicNameValueSettings.h"
#include "db/TaxDatabases.h"
#include "db/TaxLogins.h"
#include "db/WaitConnect.h"
#include "diag/CrashReportHandOff.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/Toolkit.h"
#include "suite/AppInfo.h"
#include "suite/SuiteEnvironment.h"
#include "suite/TaxSuiteStatus.h"

#include <array>

namespace tarnwick {

namespace {

// IsDatasetUsable compares reasons by their text, so these strings must be the same ones
// ValidateDataset returns.
constexpr std::string_view DatasetMismatch = "The data identification does not match the dataset name.";
constexpr std::string_view WrongVersion = "The version of the data is incorrect.";
constexpr std::string_view ConversionIncomplete = "The conversion has failed to complete.";
constexpr std::string_view BadTableStructure =
    "One or more table structures were previously marked as incorrect.";

// The reasons that concern only the state of the data: such a dataset can still be opened.
constexpr std::array<std::string_view, 4> DataStateReasons = {DatasetMismatch, WrongVersion,
                                                              ConversionIncomplete, BadTableStructure};

std::unique_ptr<TTaxModule>& Module()
{
    // A function-local static, so it exists from the first call, before any module has been made.
    static std::unique_ptr<TTaxModule> module;
    return module;
}

// Without a toolkit there is no application left to keep data for.
bool ApplicationTerminating()
{
    try {
        // Toolkit() reaching no toolkit shows up as EInvalidOperation and counts as terminating.
        return ui::Toolkit().Terminated();
    } catch (const EInvalidOperation&) {
        return true;
    }
}

} // namespace

TTaxModule::TTaxModule()
    : descriptions_(std::make_unique<TVexholmEDescriptions>()),
      connections_(std::make_unique<TTaxConnections>()), dataSets_(std::make_unique<TVexholmDataSets>())
{
    MasterCon.Name = "MasterCon";
    adoTaxCon.Name = "adoTaxCon";
    ReadOnlyCon.Name = "ReadOnlyCon";
    // MasterCon and adoTaxCon read uncommitted with OverrideIsolationDirective on; ReadOnlyCon
    // runs serializable, and WireEvents sets no isolation hooks for it.
    MasterCon.IsolationLevel = sql::TIsolationLevel::ReadUncommitted;
    adoTaxCon.IsolationLevel = sql::TIsolationLevel::ReadUncommitted;
    ReadOnlyCon.IsolationLevel = sql::TIsolationLevel::Serializable;
    MasterCon.OverrideIsolationDirective = true;
    adoTaxCon.OverrideIsolationDirective = true;
    ReadOnlyCon.OverrideIsolationDirective = false;
    // The hooks are set here, before Create gives any connection a string, so they are in place
    // for the first connect.
    WireEvents();
    connections_->RegisterConnection(MasterCon);
    connections_->RegisterConnection(adoTaxCon);
    connections_->RegisterConnection(ReadOnlyCon);
}

TTaxModule::~TTaxModule()
{
    // A destructor cannot raise: a failure of the last saves is recorded silently, and the
    // connections are closed whatever happened.
    try {
        // The saves are skipped when the application is terminating or has no toolkit.
        if (!ApplicationTerminating()) {
            // The catalogue is saved over MasterCon and the descriptions over adoTaxCon; each then
            // commits its own open transaction.
            dataSets_->Save(MasterCon);
            if (MasterCon.InTransaction()) MasterCon.CommitTrans();
            descriptions_->Save(adoTaxCon, connections_->UniqueIDs());
            if (adoTaxCon.InTransaction()) adoTaxCon.CommitTrans();
        }
    } catch (...) {
        ReportCurrentException(false);
    }
    // This is a separate try, so the connections close even when the saves raised.
    try {
        connections_->CloseAll();
    } catch (...) {
        ReportCurrentException(false);
    }
    // Every connection is closed now, so no handler reaches the lists released here.
    descriptions_.reset();
    dataSets_.reset();
    connections_.reset();
}

void TTaxModule::WireEvents()
{
    for (TVexholmADOConnection* connection : {&MasterCon, &adoTaxCon}) {
        // Every command text passes through AddIsolationDirective before it runs.
        connection->OnWillExecute = [connection](sql::TADOConnection&, std::string& commandText) {
            connection->AddIsolationDirective(commandText);
        };
        connection->OnConnectComplete = [connection](sql::TADOConnection&, sql::TEventStatus status,
                                                     const std::string&) {
            // Only a successful connect applies the directive.
            if (status == sql::TEventStatus::OK) connection->ApplyIsolationDirective();
        };
        connection->OnBeginTransComplete = [connection](sql::TADOConnection&, int, sql::TEventStatus,
                                                        const std::string&) {
            // The directive is applied again after every begin and every commit of a transaction.
            connection->ApplyIsolationDirective();
        };
        connection->OnCommitTransComplete = [connection](sql::TADOConnection&, sql::TEventStatus,
                                                         const std::string&) {
            connection->ApplyIsolationDirective();
        };
    }
    MasterCon.OnAfterConnect = [this](sql::TADOConnection&) { MasterConAfterConnect(); };
    MasterCon.OnDisconnect = [this](sql::TADOConnection&, sql::TEventStatus) { MasterConDisconnect(); };
    adoTaxCon.OnAfterConnect = [this](sql::TADOConnection&) { adoTaxConAfterConnect(); };
    adoTaxCon.OnBeforeDisconnect = [this](sql::TADOConnection&) { adoTaxConBeforeDisconnect(); };
}

void TTaxModule::Create()
{
    adoTaxCon.Close();
    const TTaxSuiteStatus* status = GetSuiteStatus();
    ServerName = status ? status->DataSource : std::string();
    // A missing suite status or an empty data source both mean "localhost".
    if (ServerName.empty()) ServerName = "localhost";
    MasterCon.SetConnectionString(ConnectionStringFor(TaxMasterDatabase, TaxSoftUser, TaxSoftPassword));
    ReadOnlyCon.SetConnectionString(ConnectionStringFor(TaxReadOnlyDatabase, TaxSoftUser, TaxSoftPassword));

    // An automation client gets no window at all.
    if (!os::StartedAsAutomationServer()) {
        TfrmWaitConnect test;
        // A failed test returns without selecting a dataset, which leaves CurrentDataNumber as it
        // was.
        if (!test.TestConnect(ServerName, TaxMasterDatabase, TaxSoftUser, TaxSoftPassword, false)) return;
    }
    // At start-up the default dataset must pass every check (strict).
    SelectDataset(GetDefaultDataset(), true);
}

// The query and scalar helpers use adoTaxCon, the selected dataset; only the Master ones use
// MasterCon.
std::unique_ptr<sql::TADOQuery> TTaxModule::NewQuery() { return adoTaxCon.NewQuery(); }

std::unique_ptr<sql::TADOQuery> TTaxModule::NewReadOnlyQuery() { return adoTaxCon.NewReadOnlyQuery(); }

int TTaxModule::GetScalarInteger(const std::string& sql, int defaultValue)
{
    return adoTaxCon.GetScalarInteger(sql, defaultValue);
}

std::string TTaxModule::GetScalarString(const std::string& sql) { return adoTaxCon.GetScalarString(sql); }

int TTaxModule::GetMasterScalarInteger(const std::string& sql, int defaultValue)
{
    return MasterCon.GetScalarInteger(sql, defaultValue);
}

bool TTaxModule::MasterHasRows(const std::string& sql) { return MasterCon.HasRows(sql); }

std::string TTaxModule::ConnectionStringFor(std::string_view database, std::string_view userId,
                                            std::string_view password) const
{
    // The strings are built with ServerName, so they follow the server chosen in Create.
    return TTaxConnections::MakeConnectionString(password, userId, database, ServerName);
}

std::string TTaxModule::ValidateDataset(int dataNumber)
{
    const std::string database = DatasetDatabaseName(dataNumber);
    // Each existence check returns its own message at once, so later checks run only for a dataset
    // that passed the earlier ones.
    if (!MasterHasRows(Format("SELECT DataNumber FROM KQ22 WHERE DataNumber=%d", {dataNumber})))
        return Format("Dataset %d does not exist in %s.", {dataNumber, DataSetsTable});
    if (!MasterHasRows(
            Format("SELECT Name FROM master.dbo.sysdatabases WHERE Name='TaxData%d'", {dataNumber})))
        return "Database " + database + " does not exist.";
    // A database without a single KQ01 row counts as having no data.
    if (!MasterHasRows(Format("SELECT TOP 1 ClientNumber FROM TaxData%d.dbo.KQ01", {dataNumber})))
        return "No data exists within this dataset.";

    // A separate connection to the dataset's own database, so adoTaxCon is left alone during
    // validation.
    TVexholmADOConnection connection;
    connection.SetConnectionString(ConnectionStringFor(database, TaxSoftUser, TaxSoftPassword));
    connection.IsolationLevel = sql::TIsolationLevel::ReadUncommitted;
    connection.ExecuteRecordset("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
    TDatasetBasicNameValueSettings settings(connection);

    // Every data-state check runs; the last one that finds a problem names it.
    std::string reason;
    // The stored number must equal IntToStr of the given one: "7" passes for dataset 7, while "07"
    // is a mismatch.
    if (settings.ValueExists("Dataset") && settings.GetValue("Dataset") != IntToStr(dataNumber))
        reason = DatasetMismatch;
    if (settings.ValueExists("Version") &&
        CompareVersions(GetAppFileVersion(), settings.GetValue("Version"), 3) != 0)
        reason = WrongVersion;
    if (settings.ValueExists("UpdateComplete") && !TextToBool(settings.GetValue("UpdateComplete")))
        reason = ConversionIncomplete;
    // With both a wrong version and a bad table structure, this last check sets the reason, so
    // BadTableStructure is returned.
    if (settings.ValueExists("TableStructureOK") && !TextToBool(settings.GetValue("TableStructureOK")))
        reason = BadTableStructure;
    return reason;
}

bool TTaxModule::IsDatasetValid(int dataNumber) { return ValidateDataset(dataNumber).empty(); }

bool TTaxModule::IsDatasetUsable(int dataNumber)
{
    // "No data exists within this dataset." is not a data-state reason, so such a dataset is
    // unusable; a wrong version still counts as usable.
    const std::string reason = ValidateDataset(dataNumber);
    if (reason.empty()) return true;
    for (std::string_view dataState : DataStateReasons)
        if (reason == dataState) return true;
    return false;
}

void TTaxModule::PointAtNothing() { dataSets_->OpenDatasetConnection(adoTaxCon, -1); }

bool TTaxModule::SelectDataset(int dataNumber, bool strict)
{
    // -1 clears everything, including the current number, the database name and the descriptions,
    // and counts as success.
    if (dataNumber == -1) {
        adoTaxCon.Close();
        adoTaxCon.SetConnectionString("");
        CurrentDataNumber = -1;
        CurrentDatabase.clear();
        descriptions_->Clear();
        return true;
    }
    if (!(strict ? IsDatasetValid(dataNumber) : IsDatasetUsable(dataNumber))) {
        // Failing validation leaves CurrentDataNumber and CurrentDatabase unchanged.
        PointAtNothing();
        return false;
    }
    // Set before opening, because adoTaxConAfterConnect stores CurrentDataNumber as the default
    // dataset when the connection opens.
    CurrentDataNumber = dataNumber;
    // The catalogue loads when MasterCon connects; a dataset added since then is read now.
    if (dataSets_->IndexOfDataNumber(dataNumber) < 0) dataSets_->Load(MasterCon);
    try {
        dataSets_->OpenDatasetConnection(adoTaxCon, dataNumber);
    } catch (...) {
        // The connection is closed and its string cleared before the error is rethrown, while
        // CurrentDataNumber already holds the new number.
        adoTaxCon.Close();
        adoTaxCon.SetConnectionString("");
        throw;
    }
    const int index = dataSets_->IndexOfDataNumber(dataNumber);
    // The name is empty when the number is still missing from the catalogue after the reload.
    CurrentDatabase = index >= 0 ? dataSets_->Items(index).DatabaseName() : std::string();
    // Opening may finish without a connection; then nothing is pointed at and the result is false.
    if (adoTaxCon.Connected()) return true;
    PointAtNothing();
    return false;
}

void TTaxModule::MasterConAfterConnect()
{
    MasterCon.ApplyIsolationDirective();
    // The catalogue is reloaded every time MasterCon connects.
    dataSets_->Load(MasterCon);
}

// The unique-ID source closes together with MasterCon.
void TTaxModule::MasterConDisconnect() { connections_->UniqueIDs().Close(); }

void TTaxModule::adoTaxConAfterConnect()
{
    adoTaxCon.ApplyIsolationDirective();
    // Each successful connect makes this dataset the default for the next start.
    SetDefaultDataset(CurrentDataNumber);
    descriptions_->Load(adoTaxCon);
}

void TTaxModule::adoTaxConBeforeDisconnect()
{
    // No descriptions are saved while the application is terminating.
    if (ApplicationTerminating()) return;
    descriptions_->Save(adoTaxCon, connections_->UniqueIDs());
    if (adoTaxCon.InTransaction()) adoTaxCon.CommitTrans();
}

TTaxModule& GetTaxModule()
{
    std::unique_ptr<TTaxModule>& module = Module();
    if (!module) {
        // Kept before its create step runs: a request from a message handled during the
        // connection test gets this same module, and a create step that fails leaves it
        // usable, as a failed connection test does.
        module = std::make_unique<TTaxModule>();
        module->Create();
    }
    return *module;
}

// Destroying the module runs its destructor's saves and closes every connection; the next
// GetTaxModule builds a new module.
void ReleaseTaxModule() { Module().reset(); }

void CloseModuleConnections(TTaxModule& module)
{
    module.MasterCon.Close();
    // Closing adoTaxCon fires adoTaxConBeforeDisconnect, which saves the descriptions first.
    module.adoTaxCon.Close();
    module.ReadOnlyCon.Close();
}

} // namespace tarnwick
