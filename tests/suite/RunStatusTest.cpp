/*
 * Checks the three run-status variants, TRunStatus, TToolRunStatus and TSpecialToolRunStatus,
 * against a simulated suite made of a SQL server, master settings and share-folder locks. The
 * fixture builds a suite on which every check passes and registers the program's own file version.
 * Each test then breaks one thing. Check<T> runs one variant and packs its result, StatusMessage
 * and, for tool variants, UsersText into a TOutcome. That outcome is compared whole. The
 * parameterised cases run all three variants on the same state and also compare the SQL warning
 * dialogs that were shown.
 */
#include "suite/RunStatus.h"

#include "platform/core/Exceptions.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/os/CommandLine.h"
#include "platform/os/ExclusiveFile.h"
#include "platform/os/FileService.h"
#include "platform/os/LinuxFileService.h"
#include "platform/sql/sim/SimErrors.h"
#include "suite/AppInfo.h"
#include "suite/ToolRunStatus.h"
#include "support/platform/ScopedService.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

namespace tarnwick {
namespace {

using test::SimulatedSuite;
using test::TDialogKind;

constexpr const char* NotApplicable = "Unknown / Not Applicable";
constexpr const char* AppFilesMessage =
    "The application files do not support the version of the data installed, "
    "a workstation update may be needed.";
constexpr const char* UtilityMessage = "This utility does not support the version of the data installed.";
// This is the share folder derived from the data source SRV01, written with escaped backslashes.
constexpr const char* Share = "\\\\SRV01\\VexholmTaxationShareDir\\";

struct TOutcome {
    // The users text defaults to empty, so outcomes of TRunStatus, which has no UsersText, still
    // compare equal.
    TOutcome(int result, std::string message, std::string usersText = {})
        : Result(result), Message(std::move(message)), UsersText(std::move(usersText))
    {
    }
    int Result;
    std::string Message;
    std::string UsersText;
};

bool operator==(const TOutcome& a, const TOutcome& b)
{
    return a.Result == b.Result && a.Message == b.Message && a.UsersText == b.UsersText;
}

std::ostream& operator<<(std::ostream& out, const TOutcome& outcome)
{
    // Google Test prints failures through this. RunStatusResultName turns a result with no name
    // into its digits, as in 13 → "13".
    return out << RunStatusResultName(outcome.Result) << " \"" << outcome.Message << "\" users \""
               << outcome.UsersText << "\"";
}

// The demo's suite, on which every check passes, with this program registered at its version.
class RunStatusTest : public ::testing::Test {
public:
    // Each test, and each parameterised case, gets a freshly built suite.
    RunStatusTest() { MakeSuite(); }

    void MakeSuite()
    {
        sandbox::TSandboxOptions options;
        options.Datasets = 1;
        options.ClientData = false;
        // emplace replaces any suite built before.
        suite.emplace(options);
        // A connection test's waits end as soon as the server's answer arrives.
        suite->Toolkit->OnSleep([](int) {
            // Instead of really sleeping, each sleep runs posted work, polling every 2 ms for up
            // to 1000 tries (about 2 s) until some work has run.
            for (int i = 0; i < 1000 && RunPostedWork() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
        // Registering the program's own version is what lets the version step pass on the
        // untouched suite.
        Register(GetAppFileVersion());
    }

    void Master(const std::string& name, const std::string& value)
    {
        suite->SetSetting("TaxMaster", "MasterSettings", name, value);
    }
    void RemoveMaster(const std::string& name)
    {
        // Deleting the row differs from writing an empty value. A missing DataBeta later reads as
        // '' in the conversion error.
        suite->Server().Execute("TaxMaster", "DELETE FROM MasterSettings WHERE Name=" + QuotedStr(name));
    }
    void Register(const std::string& version)
    {
        // Deletes every row before inserting, so exactly one registered version remains.
        suite->Server().Execute("TaxMaster", "DELETE FROM ApplicationVersions\r\n"
                                             "INSERT INTO ApplicationVersions (FileName, FileVersion) VALUES "
                                             "('Tarnwick', " +
                                                 QuotedStr(version) + ")");
    }
    void WriteLock(const std::string& name, const std::string& text)
    {
        // This goes through os::Files(), so a file service swapped in by a test also sees the lock
        // file.
        os::Files().WriteText(std::string(Share) + "Locks\\" + name, text);
    }
    // The program file again, with "OriginalFilename" in its version information.
    void UseProgramNamed(const std::string& original)
    {
        test::TProgramVersion version;
        version.OriginalFilename = original;
        suite->UseProgram(version);
    }

    template <typename TStatus> TOutcome Check()
    {
        TStatus status(GetAppFileVersion());
        const int result = status.Check();
        std::string users;
        // UsersText is read only for types derived from TToolRunStatus. The special variant's
        // expected users texts therefore rely on it deriving from that class.
        if constexpr (std::is_base_of_v<TToolRunStatus, TStatus>) users = status.UsersText;
        return {result, status.StatusMessage, users};
    }

    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> texts;
        // Dialogs are kept over the suite's life in the order shown, so a test sees its warnings
        // accumulate.
        for (const auto& dialog : suite->Toolkit->Dialogs())
            if (dialog.Dialog == TDialogKind::SQLWarning) texts.push_back(dialog.Text);
        return texts;
    }

    // This is optional so that MakeSuite can rebuild the suite in place.
    std::optional<SimulatedSuite> suite;
};

// One state of the suite, and the verdict of each variant on it.
struct TVerdictCase {
    const char* Name;
    // May be null for the untouched suite, and the test checks for that before calling it.
    std::function<void(RunStatusTest&)> Arrange;
    TOutcome Run;
    TOutcome Tool;
    TOutcome Special;
};

std::function<void(RunStatusTest&)> Setting(const char* name, const char* value)
{
    // The pointers are copied into the lambda. Callers pass string literals, which outlive the
    // case table.
    return [=](RunStatusTest& t) { t.Master(name, value); };
}

const std::string Incorrect =
    "This application is of an incorrect version.\r\nFound 28.1.16.9999 but expected ";
const std::string NoShare =
    "The data files are not accessible.  Please ensure this workstation has full access to "
    "the master data directory.";
const std::string NotAccessible =
    "SRV01:TaxMaster - SQL data server is not accessible\r\n\r\n('abc' is not a valid boolean value)";
// Built from the simulator's own cannot-open text, so the expectation follows the simulator's
// wording.
const std::string NoTaxMaster =
    "Unknown / Not Applicable - SRV01:TaxMaster\r\n\r\n" + sql::sim::CannotOpenDatabaseText("TaxMaster");

// In each row the outcomes are in the order Run, Tool, Special. For data-version and beta
// problems, the special variant keeps the message but returns the same result as the untouched
// suite. A failed restore or an unreadable flag leaves it reporting nothing at all.
const TVerdictCase VerdictCases[] = {
    {"EverythingInOrder", nullptr, {10, NotApplicable}, {10, NotApplicable}, {10, NotApplicable}},
    {"DataOfAnEarlierRelease",
     Setting("Version", "28.0.11"),
     {4, AppFilesMessage},
     {4, UtilityMessage},
     {10, UtilityMessage}},
    {"BetaDataUnderAReleasedProgram",
     Setting("DataBeta", "True"),
     {4, AppFilesMessage},
     {4, UtilityMessage},
     {10, UtilityMessage}},
    {"LastUpdateIncomplete",
     Setting("UpdateComplete", "0"),
     {3, NotApplicable},
     {3, NotApplicable},
     {3, NotApplicable}},
    {"RestoreFailed",
     [](RunStatusTest& t) {
         t.RemoveMaster("TableStructureOK");
         t.Master("RestoreOK", "0");
     },
     {4, "Restore from a backup failed to complete."},
     {4, "Restore from a backup failed to complete."},
     {10, NotApplicable}},
    {"FlagThatIsNoBoolean",
     Setting("TableStructureOK", "abc"),
     {11, NotAccessible},
     {11, NotAccessible},
     {10, NotApplicable}},
    // The repair tool does not test TaxMaster; its flags unreadable, the update counts as incomplete.
    {"TaxMasterCannotBeOpened",
     [](RunStatusTest& t) { t.suite->Server().DropDatabase("TaxMaster"); },
     {11, NoTaxMaster},
     {11, NoTaxMaster},
     {3, NotApplicable}},
    {"NoShareFolder",
     [](RunStatusTest& t) { std::filesystem::remove_all(t.suite->Sandbox().UncRoot() / "SRV01"); },
     {5, NoShare},
     {5, NoShare},
     {5, NoShare}},
    {"InstallationInProgress",
     [](RunStatusTest& t) { t.WriteLock("Install.use", ""); },
     {6, NotApplicable},
     {6, NotApplicable},
     {6, NotApplicable}},
    {"TaxReadOnlyMissing",
     [](RunStatusTest& t) { t.suite->Server().DropDatabase("TaxReadOnly"); },
     {4, "The TaxReadOnly database is missing."},
     {4, "The TaxReadOnly database is missing."},
     {10, "The TaxReadOnly database is missing."}},
    {"TaxSecuritiesMissing",
     [](RunStatusTest& t) { t.suite->Server().DropDatabase("TaxSecurities"); },
     {4, "The TaxSecurities database is missing."},
     {4, "The TaxSecurities database is missing."},
     {10, "The TaxSecurities database is missing."}},
    {"TaxReadOnlyOfAnotherVersion",
     Setting("TaxReadOnlyVersion", "2025.2.0"),
     {4, "The TaxReadOnly database is not of the expected version."},
     {4, "The TaxReadOnly database is not of the expected version."},
     {10, "The TaxReadOnly database is not of the expected version."}},
    {"TaxSecuritiesOfAnotherDate",
     Setting("SecuritiesLastUpdated", "2025-11-27"),
     {4, "The TaxSecurities database is not of the expected version."},
     {4, "The TaxSecurities database is not of the expected version."},
     {10, "The TaxSecurities database is not of the expected version."}},
    {"ProgramRegisteredAtAnotherVersion",
     [](RunStatusTest& t) { t.Register("28.1.16.99"); },
     {5, Incorrect + "28.1.16.99 for Tarnwick"},
     {5, Incorrect + "28.1.16.99 for Tarnwick"},
     {5, Incorrect + "28.1.16.99 for Tarnwick"}},
    // All six parts of the registered version are compared.
    {"ProgramRegisteredWithAFurtherPart",
     [](RunStatusTest& t) { t.Register("28.1.16.9999.1"); },
     {5, Incorrect + "28.1.16.9999.1 for Tarnwick"},
     {5, Incorrect + "28.1.16.9999.1 for Tarnwick"},
     {5, Incorrect + "28.1.16.9999.1 for Tarnwick"}},
};

// std::function is not printable, so Google Test shows a case by its name instead of dumping its
// bytes.
void PrintTo(const TVerdictCase& c, std::ostream* out) { *out << c.Name; }

// Inheriting the fixture means each parameter runs on its own freshly built suite.
class RunStatusVerdicts : public RunStatusTest, public ::testing::WithParamInterface<TVerdictCase> {};

TEST_P(RunStatusVerdicts, OfEachVariant)
{
    const TVerdictCase& c = GetParam();
    if (c.Arrange) c.Arrange(*this);
    EXPECT_EQ(Check<TRunStatus>(), c.Run);
    EXPECT_EQ(Check<TToolRunStatus>(), c.Tool);
    EXPECT_EQ(Check<TSpecialToolRunStatus>(), c.Special);
    // A server that cannot be used is shown at once in the connection-failure window, and
    // nothing else is.
    std::vector<std::string> shown;
    // The list is built in the same order as the three checks above. Warnings() returns dialogs in
    // the order they were shown, so order matters.
    for (const TOutcome* outcome : {&c.Run, &c.Tool, &c.Special})
        if (outcome->Result == arSQLFailLogin || outcome->Result == arIgnore)
            shown.push_back(outcome->Message);
    EXPECT_EQ(Warnings(), shown);
}

// Case names become test names, so they must stay valid identifiers with no blanks.
INSTANTIATE_TEST_SUITE_P(SuiteStates, RunStatusVerdicts, ::testing::ValuesIn(VerdictCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RunStatusTest, ConnectionFailuresAreShownAtOnceAndBecomeVerdicts)
{
    const std::string paused =
        "Failed to connect to server - SRV01:master\r\n\r\n" + sql::sim::ServerPausedText();
    const std::string refused =
        "Failed to connect to server - SRV01:master\r\n\r\nLogin failed for user 'TaxSoft'.";
    suite->Server().SetState(sql::sim::TServerState::Paused);
    // A paused server gives arIgnore for the run check, and its text is shown as a warning at
    // once.
    EXPECT_EQ(Check<TRunStatus>(), TOutcome(arIgnore, paused));
    EXPECT_EQ(Warnings(), std::vector<std::string>{paused});

    suite->Server().SetState(sql::sim::TServerState::Running);
    suite->Server().RefuseLogin("TaxSoft");
    // With the login refused, the tool check gets arSQLFailLogin, and the warning adds to the
    // paused one.
    EXPECT_EQ(Check<TToolRunStatus>(), TOutcome(arSQLFailLogin, refused));
    EXPECT_EQ(Warnings(), (std::vector<std::string>{paused, refused}));

    // A server that never answers: the test gives up when its countdown has run out.
    const std::string silent =
        "Failed to connect to server - SRV01:master\r\n\r\nTimeout - 'SRV01' may not be "
        "accessible or the SQL instance is not running.";
    suite->Server().SetState(sql::sim::TServerState::Silent);
    // With an empty hook, no posted work runs and each sleep returns at once. The countdown
    // therefore runs out without real waiting.
    suite->Toolkit->OnSleep([](int) {});
    EXPECT_EQ(Check<TRunStatus>(), TOutcome(arIgnore, silent));
    EXPECT_EQ(Warnings(), (std::vector<std::string>{paused, refused, silent}));
}

TEST_F(RunStatusTest, AnErrorWhileTestingTheServerIsHandedOnQuietly)
{
    Master("TableStructureOK", "abc");
    // Earlier reports are cleared, so only this check's conversion error is compared.
    suite->Reported.clear();
    EXPECT_EQ(Check<TRunStatus>().Result, arIgnore);
    EXPECT_EQ(suite->Reported, TStringList{"'abc' is not a valid boolean value"});
}

TEST_F(RunStatusTest, AnotherToolIsReportedByTheToolCheckBeforeTheServerIsTried)
{
    // The exclusive handle is kept in a variable for the whole test, so the tool lock stays held.
    const auto held = os::FileLocks().CreateExclusive(std::string(Share) + "Locks\\Tool.use");
    WriteLock("Tool.det", "Utility: Other Tool\r\nUser: asmith\r\nMachine: WS07\r\n");
    const std::string message =
        "The following utility is in use: \r\n\r\nUtility: Other Tool\r\nUser: asmith\r\nMachine: WS07\r\n";
    EXPECT_EQ(Check<TRunStatus>(), TOutcome(arToolInUse, message));
    suite->Server().SetState(sql::sim::TServerState::Stopped);
    EXPECT_EQ(Check<TToolRunStatus>(), TOutcome(arToolInUse, message));
    // With the server stopped, the run check reports the login failure while the tool check still
    // reports the lock. The run check therefore tries the server before the tool lock, and the
    // tool check does the opposite.
    EXPECT_EQ(Check<TRunStatus>().Result, arSQLFailLogin);
}

TEST_F(RunStatusTest, TheSuitesOwnProgramsNeedNoRegisteredVersion)
{
    suite->Server().Execute("TaxMaster", "DELETE FROM ApplicationVersions");
    // The program's original filename is given in capitals. With no version rows at all, this
    // program still runs.
    UseProgramNamed("TARNWICK.exe");
    EXPECT_EQ(Check<TRunStatus>(), TOutcome(arRun, NotApplicable));
    UseProgramNamed("Other.exe");
    // Any other program fails, and with no registered row the expected version is empty, hence the
    // double blank before "for".
    EXPECT_EQ(Check<TRunStatus>(),
              TOutcome(arFail,
                       "This application is of an incorrect version.\r\nFound 28.1.16.9999 but expected  for "
                       "Tarnwick"));
}

// The real file service, refusing to delete the access test's file.
class KeptTestFile : public os::TLinuxFileService {
public:
    bool DeleteFile(std::string_view path) override
    {
        // Returns false for the access test's file without deleting it. Every other path goes to
        // the Linux file service.
        return !path.ends_with("filetest.tst") && os::TLinuxFileService::DeleteFile(path);
    }
};

TEST_F(RunStatusTest, AShareFolderWithoutFullAccess)
{
    // The service is replaced only for this test's scope, so the share check's delete test fails
    // with an empty reason.
    const test::TScopedService<&os::SetFiles> files(std::make_shared<KeptTestFile>());
    EXPECT_EQ(Check<TRunStatus>(),
              TOutcome(arShareAccess,
                       "The application does not have full access to the share folder [No delete "
                       "acccess]\r\nReason: "));
}

TEST_F(RunStatusTest, UnreadableFlagsEscapeExceptDataBetaForTheRepairTool)
{
    // A missing UpdateComplete row cannot be converted, and the error escapes both the run check
    // and the repair check.
    RemoveMaster("UpdateComplete");
    EXPECT_THROW(Check<TRunStatus>(), EConvertError);
    EXPECT_THROW(Check<TSpecialToolRunStatus>(), EConvertError);

    Master("UpdateComplete", "True");
    RemoveMaster("DataBeta");
    EXPECT_THROW(Check<TRunStatus>(), EConvertError);
    EXPECT_THROW(Check<TToolRunStatus>(), EConvertError);
    suite->Reported.clear();
    // Only the special variant survives a missing DataBeta. It reports the empty-value conversion
    // error and goes on to allow the run.
    EXPECT_EQ(Check<TSpecialToolRunStatus>(), TOutcome(arRun, NotApplicable));
    EXPECT_EQ(suite->Reported, TStringList{"'' is not a valid boolean value"});
}

TEST_F(RunStatusTest, UsersAndClientDeskConnectionsStopTheToolsBeforeAVersionProblem)
{
    Master("Version", "28.0.11");
    suite->Server().Execute("TaxMaster",
                            "INSERT INTO AppsInUse (Computer, Handle, User, Application) VALUES ('PC1', 4, "
                            "'jbloggs', 'Vexholm Taxation')");
    // Holding the row lock on computer PC1, handle 4, is what makes the AppsInUse row count as a
    // user who is present.
    suite->Server().HoldAppsInUseLock("PC1", 4);
    const std::string users = "* jbloggs using Vexholm Taxation on PC1\r\n";
    // The run check ignores users and reports only the version problem.
    EXPECT_EQ(Check<TRunStatus>(), TOutcome(arCheckData, AppFilesMessage));
    // The message of the version step stays.
    EXPECT_EQ(Check<TToolRunStatus>(), TOutcome(arSuiteInUse, AppFilesMessage, users));
    EXPECT_EQ(Check<TSpecialToolRunStatus>(), TOutcome(arSuiteInUse, AppFilesMessage, users));

    Master("Version", "28.1.16");
    // The AppsInUse row is left in place, but with its lock released it no longer counts. The
    // direct connection from WS1 then decides the tool verdicts, and each such connection is
    // listed as "* <workstation>".
    suite->Server().ReleaseRowLocks();
    suite->Server().AddDirectConnection({"KLT Taxation Direct Connection", "WS1", "TaxData1"});
    EXPECT_EQ(Check<TToolRunStatus>(), TOutcome(arKltAccessingTax, NotApplicable, "* WS1\r\n"));
    EXPECT_EQ(Check<TSpecialToolRunStatus>(), TOutcome(arKltAccessingTax, NotApplicable, "* WS1\r\n"));
}

TEST_F(RunStatusTest, TheRepairToolAsksWhenTheUsersCannotBeListed)
{
    // Every statement that reads from AppsInUse fails, so the users cannot be listed.
    suite->Server().FailStatement("FROM AppsInUse", "Invalid object name 'AppsInUse'.");
    const std::string question =
        "Unable to determine if users are in  Vexholm Taxation.\r\n\r\nInvalid object name "
        "'AppsInUse'.\r\n\r\nChoose Yes to allow this tool to start, or No to exit.";
    suite->Reported.clear();
    // Yes: the check goes on as if nobody were in the suite.
    suite->Toolkit->Answer(ui::mrYes);
    EXPECT_EQ(Check<TSpecialToolRunStatus>(), TOutcome(arRun, NotApplicable));
    suite->Toolkit->Answer(ui::mrNo);
    // Answering No stops the tool, and the query error becomes the users text.
    EXPECT_EQ(Check<TSpecialToolRunStatus>(),
              TOutcome(arSuiteInUse, NotApplicable, "Invalid object name 'AppsInUse'.\r\n"));
    const auto boxes = suite->Toolkit->Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Text, question);
    EXPECT_EQ(boxes[0].Kind, ui::TMsgDlgType::mtConfirmation);
    // Both checks pass the same error on to be reported, once each.
    EXPECT_EQ(suite->Reported, TStringList(2, "Invalid object name 'AppsInUse'."));
    // The ordinary tool check does not ask; the same error escapes it as an exception.
    EXPECT_THROW(Check<TToolRunStatus>(), EOleException);
}

TEST_F(RunStatusTest, AnAutomationClientsCheckTestsNoConnection)
{
    os::SetCommandLineArgs({"/AUTOMATION"});
    EXPECT_EQ(Check<TRunStatus>(), TOutcome(arRun, NotApplicable));
    // A null WaitConnect shows that no connection wait was started at all.
    EXPECT_EQ(suite->Toolkit->WaitConnect(), nullptr);
}

TEST(RunStatusResultTest, NamesAreTheProgramsText)
{
    EXPECT_EQ(RunStatusResultName(arUnknown), "arUnknown");
    EXPECT_EQ(RunStatusResultName(arIgnore), "arIgnore");
    EXPECT_EQ(RunStatusResultName(arShareAccess), "arShareAccess");
    // A value with no name is printed as its number.
    EXPECT_EQ(RunStatusResultName(13), "13");
}

} // namespace
} // namespace tarnwick
