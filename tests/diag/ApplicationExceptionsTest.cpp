/*
 * Tests how escaping errors are sorted and handled once ConfigureCrashReports has connected a
 * TGlobalExceptionHandler to the application's error hook. Each test sends an error through
 * ui::CallGuarded or HandleApplicationException. It then checks three records: the message boxes
 * the simulated toolkit recorded, the ErrorRecordCount in Logs\Errors.txt, and the number of
 * records in the crash report engine's file. Further tests cover the user-exception name check,
 * how lost connections are recognised, the engine settings and locale that start-up puts in place,
 * and the fixed unexpected-error text.
 */
#include "diag/ApplicationExceptions.h"

#include "diag/CrashReportEngine.h"
#include "diag/CrashReportHandOff.h"
#include "diag/CrashReportSetup.h"
#include "platform/core/BoolText.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/os/FileService.h"
#include "platform/os/ProfileFile.h"
#include "platform/ui/ApplicationErrors.h"
#include "support/platform/ScopedService.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tarnwick {
namespace {

using test::TDialogKind;
using ui::TMsgDlgType;

// The log folder in the simulated suite, which ConfigureCrashReports is expected to give the
// engine as its LogFolder.
const std::string Logs = "\\\\SRV01\\VexholmTaxationShareDir\\Logs\\";
constexpr auto FirstOption = TExceptionDialogOption::edoShowExceptionDialog;
// The "\n\r\n\r" order is part of the expected text and is compared byte for byte.
const std::string UnexpectedErrorText =
    "An unexpected error has occurred.  Please note the exact circumstances which led to the error and "
    "contact "
    "Vexholm Customer Services on 0100 000 0000 with the details.\n\r\n\rIt is recommended that you save all "
    "data and exit this application now.";

// The program's suite with its log folder; the program file is ".../Tarnwick", so the title
// before the program sets its own is "Tarnwick".
class ApplicationExceptionsTest : public ::testing::Test {
protected:
    // The Logs folder must exist before anything writes Errors.txt or the engine's report file
    // into it.
    ApplicationExceptionsTest() { os::Files().ForceDirectories(Logs); }

    // Start-up as the program does it, then the program's own title.
    void Configure()
    {
        // The returned handler keeps the application error hook connected only while it is held,
        // so it is stored in the fixture.
        handler = ConfigureCrashReports();
        suite.Toolkit->SetApplicationTitle("Vexholm Taxation Utility");
    }

    // An error escaping an event handler of the window.
    static void Escape(const std::exception_ptr& error)
    {
        // CallGuarded catches what the callable throws and passes it to the application error
        // handler, the same way as an error leaving a window event.
        ui::CallGuarded([&] { std::rethrow_exception(error); });
    }

    static long long ErrorsFileRecords()
    {
        // Reads ErrorRecordCount from section Main of Errors.txt, giving 0 when the file or key is
        // missing.
        return os::TProfileFile(Logs + "Errors.txt").ReadInteger("Main", "ErrorRecordCount", 0);
    }
    // How many errors the engine has recorded in its report file.
    static std::size_t EngineRecords()
    {
        const std::string path = CrashReportEngine().ReportFilePath();
        if (!os::Files().FileExists(path)) return 0;
        std::size_t count = 0;
        // Each engine record holds one line starting with "  Computer: ", so counting those lines
        // counts records.
        for (const auto& line : os::Files().ReadLines(path)) count += line.starts_with("  Computer: ");
        return count;
    }
    std::vector<test::TRecordedDialog> Boxes() const { return suite.Toolkit->Boxes(); }

    test::SimulatedSuite suite{{.Datasets = 1}};
    // Puts in an empty application error handler for the length of each test, so errors raised
    // before Configure reach no earlier handler.
    test::TScopedService<&ui::SetApplicationErrorHandler> defaultHandler{{}};
    std::unique_ptr<TGlobalExceptionHandler> handler;
};

TEST_F(ApplicationExceptionsTest, OnlyThreeClassNamesAreUserExceptions)
{
    // The match is exact and case-sensitive: "exception" and a name with a trailing space are
    // rejected, as are the database, abort and standard library names.
    for (const char* name : {"Exception", "EAccountingPeriodError", "EConvertError"})
        EXPECT_TRUE(IsUserException(name)) << name;
    for (const char* name :
         {"exception", "EConvertError ", "EDatabaseError", "EAbort", "std::runtime_error", ""})
        EXPECT_FALSE(IsUserException(name)) << name;
}

TEST_F(ApplicationExceptionsTest, ADatabaseErrorIsProcessedTwiceRecordedOnceAndShownInTheStandardBox)
{
    // With the engine's own dialog off, the standard error box is the only thing the user sees.
    CrashReportEngine().SetDialogOption(FirstOption, false);
    // Each hand-over, with whether it came in the silent form.
    std::vector<std::pair<std::string, bool>> handedOver;
    // The notify hook records each time the engine is handed the error, and whether Reporting()
    // was set (the silent form) at that moment.
    CrashReportEngine().SetOnNotify([&](const std::exception_ptr& error, bool&) {
        handedOver.emplace_back(MessageOf(error), Reporting());
    });

    HandleApplicationException(std::make_exception_ptr(EDatabaseError("Timeout expired")));

    const std::pair<std::string, bool> dialogForm{"Timeout expired", false};
    // The database error reaches the engine twice, both times in the dialog form, but Errors.txt
    // gets only one record.
    EXPECT_EQ(handedOver, (std::vector{dialogForm, dialogForm}));
    EXPECT_EQ(ErrorsFileRecords(), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Kind, TMsgDlgType::mtError);
    // No title has been set without Configure, so the caption is the program file's name.
    EXPECT_EQ(Boxes()[0].Caption, "Tarnwick");
    // A full stop is added to the message in the box.
    EXPECT_EQ(Boxes()[0].Text, "Timeout expired.");
}

// What reaches the person and the files for each kind of error escaping a handler of the
// started program, whose engine shows no dialog of its own.
TEST_F(ApplicationExceptionsTest, EscapingErrorsAreTakenByTheEngineAndWhatItLeavesIsHandled)
{
    Configure();
    // Each case gives the expected box caption and text and how much each record count should
    // rise, measured against the counts taken just before the error escapes.
    const struct {
        const char* Name;
        std::exception_ptr Error;
        const char* Caption; // empty: no box
        std::string Text;
        long long ErrorsFileRecords;
        std::size_t EngineRecords;
    } cases[] = {
        {"database error", std::make_exception_ptr(EDatabaseError("Timeout expired")),
         "Vexholm Taxation Utility", "Timeout expired.", 1, 3},
        {"conversion error", std::make_exception_ptr(EConvertError("'x' is not a valid integer value")), "",
         "", 0, 1},
        {"plain exception", std::make_exception_ptr(Exception("Nothing to do")), "", "", 0, 1},
        {"client error", std::make_exception_ptr(EOleException("Invalid object name 'KQ99'.")),
         "Vexholm Taxation Utility", "Invalid object name 'KQ99'.", 0, 2},
        {"file error", std::make_exception_ptr(EInOutError("Access denied")), "Vexholm Taxation Utility",
         "Access denied.", 0, 2},
        {"runtime fault", std::make_exception_ptr(std::out_of_range("vector::_M_range_check")), "Error",
         UnexpectedErrorText, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::size_t boxes = Boxes().size();
        const long long records = ErrorsFileRecords();
        const std::size_t engine = EngineRecords();

        Escape(c.Error);

        EXPECT_EQ(ErrorsFileRecords() - records, c.ErrorsFileRecords);
        EXPECT_EQ(EngineRecords() - engine, c.EngineRecords);
        // An empty Caption means no box is expected, and the box count must stay the same.
        if (std::string(c.Caption).empty()) {
            EXPECT_EQ(Boxes().size(), boxes);
            continue;
        }
        ASSERT_EQ(Boxes().size(), boxes + 1);
        EXPECT_EQ(Boxes().back().Kind, TMsgDlgType::mtError);
        EXPECT_EQ(Boxes().back().Caption, c.Caption);
        EXPECT_EQ(Boxes().back().Text, c.Text);
    }
    // None of these errors ends the program; only a recognised lost connection does.
    EXPECT_FALSE(suite.Toolkit->Terminated());
}

TEST_F(ApplicationExceptionsTest, WithTheEnginesDialogOnUserMessagesShowPlainlyAndFaultsAsAnErrorReport)
{
    Configure();
    CrashReportEngine().SetDialogOption(FirstOption, true);

    Escape(std::make_exception_ptr(EConvertError("'x' is not a valid integer value")));
    ASSERT_EQ(Boxes().size(), 1u);
    // With the engine's dialog on, a conversion error is shown plainly with its message unchanged
    // and no full stop, and it leaves no engine record.
    EXPECT_EQ(Boxes()[0].Caption, "Error");
    EXPECT_EQ(Boxes()[0].Text, "'x' is not a valid integer value");
    EXPECT_EQ(EngineRecords(), 0u);

    Escape(std::make_exception_ptr(EDatabaseError("Timeout expired")));
    ASSERT_EQ(Boxes().size(), 2u);
    // The report caption still reads "Tarnwick", not the title set after start-up.
    EXPECT_EQ(Boxes()[1].Caption, "An error has occurred in Tarnwick");
    EXPECT_EQ(Boxes()[1].Text,
              "ERROR REPORT\r\n\r\nDetails of this error have been logged.\r\n\r\n"
              "This will aid future identification and rectification of the fault.\r\n\r\n"
              "The following error has been encountered :\r\n\r\nEDatabaseError : Timeout expired");
    EXPECT_EQ(EngineRecords(), 1u);
    // The database error is recorded by the engine here, and nothing is written to Errors.txt.
    EXPECT_EQ(ErrorsFileRecords(), 0);
}

// The engine cannot keep its record (its report file is read-only): the error is still
// recorded in Errors.txt and shown, and a lost connection still ends the program.
TEST_F(ApplicationExceptionsTest, AnEngineThatCannotWriteItsReportStillLeavesTheErrorHandled)
{
    Configure();
    const std::string reportFile = CrashReportEngine().ReportFilePath();
    // An empty read-only report file makes every write by the engine fail.
    os::Files().WriteText(reportFile, "");
    ASSERT_TRUE(os::Files().SetReadOnly(reportFile, true));

    Escape(std::make_exception_ptr(EDatabaseError("Timeout expired")));
    EXPECT_EQ(ErrorsFileRecords(), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Text, "Timeout expired.");

    // This message is a lost connection: the SQL warning dialog follows the earlier box, and the
    // program is terminated.
    Escape(std::make_exception_ptr(EOleException("Connection failure: Read from the server failed")));
    ASSERT_EQ(suite.Toolkit->Dialogs().size(), 2u);
    EXPECT_EQ(suite.Toolkit->Dialogs()[1].Dialog, TDialogKind::SQLWarning);
    EXPECT_TRUE(suite.Toolkit->Terminated());
    // The engine's failed writes left the read-only report file empty.
    EXPECT_EQ(os::Files().ReadText(reportFile), "");
}

TEST_F(ApplicationExceptionsTest, ASilentHandOffFromAWindowHandlerStaysQuiet)
{
    Configure();
    ui::CallGuarded([] {
        try {
            throw EDatabaseError("Timeout expired");
        } catch (...) {
            // Passing false asks for the silent hand-over, which shows nothing and adds one engine
            // record, even from inside a guarded window handler.
            ReportCurrentException(false);
        }
    });
    EXPECT_TRUE(suite.Toolkit->Dialogs().empty());
    EXPECT_EQ(ErrorsFileRecords(), 0);
    EXPECT_EQ(EngineRecords(), 1u);
}

TEST_F(ApplicationExceptionsTest, WithoutTheEngineErrorsAreShownAndDatabaseErrorsStillRecorded)
{
    // The engine is switched off before start-up, so ConfigureCrashReports shows the disabled
    // message.
    CrashReportEngine().SetActive(false);
    Configure();
    // A second call to ConfigureCrashReports must not show the disabled message again.
    const auto again = ConfigureCrashReports();
    ASSERT_EQ(Boxes().size(), 1u) << "the disabled message shows once per run";
    EXPECT_EQ(Boxes()[0].Kind, TMsgDlgType::mtCustom);
    EXPECT_EQ(Boxes()[0].Caption, "Tarnwick");
    EXPECT_EQ(Boxes()[0].Text, "Logging of errors within Tarnwick is disabled.");

    Escape(std::make_exception_ptr(EConvertError("'x' is not a valid integer value")));
    Escape(std::make_exception_ptr(EDatabaseError("Timeout expired")));

    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[1].Caption, "Vexholm Taxation Utility");
    // Without the engine, a conversion error is shown under the program title with a full stop
    // added.
    EXPECT_EQ(Boxes()[1].Text, "'x' is not a valid integer value.");
    EXPECT_EQ(Boxes()[2].Text, "Timeout expired.");
    // Without the engine, only the database error adds to Errors.txt.
    EXPECT_EQ(ErrorsFileRecords(), 1);
}

TEST_F(ApplicationExceptionsTest, LostConnectionsAreRecognisedByTheirMessage)
{
    const struct {
        const char* Message;
        bool Recognised;
    } cases[] = {
        {"Connection failure: Read from the server failed", true},
        {"Connection failure", true},
        {"General network error. Check your network documentation.\r\n\r\nMasterCon: SELECT 1", true},
        {"[DBNETLIB]General network error.", true},
        {"Cannot open database: Connection failure", false},
        {" Connection failure", false},
        {"Invalid object name 'KQ99'.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        // A new scripted toolkit for each case means Terminated and Dialogs start empty each time.
        test::ScopedScriptedToolkit toolkit;
        suite.Reported.clear();

        // HandleConnectionFailure returns whether it recognised the message. On a match it shows
        // the SQL warning with the message, reports the message to the suite once, and terminates
        // the program.
        EXPECT_EQ(HandleConnectionFailure(std::make_exception_ptr(EOleException(c.Message))), c.Recognised);

        EXPECT_EQ(toolkit->Terminated(), c.Recognised);
        if (!c.Recognised) {
            EXPECT_TRUE(toolkit->Dialogs().empty());
            EXPECT_TRUE(suite.Reported.empty());
            continue;
        }
        ASSERT_EQ(toolkit->Dialogs().size(), 1u);
        EXPECT_EQ(toolkit->Dialogs()[0].Dialog, TDialogKind::SQLWarning);
        EXPECT_EQ(toolkit->Dialogs()[0].Text, c.Message);
        EXPECT_EQ(suite.Reported, TStringList{c.Message});
    }
}

TEST_F(ApplicationExceptionsTest, StartUpSetsTheEngineUpConnectsTheHandlerAndFixesTheLocale)
{
    // These settings are made on purpose before start-up, so the test can show that
    // ConfigureCrashReports overrides them.
    CrashReportEngine().SetEmailSendMode(TEmailSendMode::esmSMTPServer);
    CrashReportEngine().SetDialogOption(TExceptionDialogOption::edoShowDetailsButton, true);
    FormatSettings().ShortDateFormat = "yyyy-mm-dd";
    FormatSettings().DateSeparator = '-';
    std::vector<std::string> before;
    // This handler is kept from being called while the configured handler lives, and it becomes
    // active again once that handler is released.
    const test::TScopedService<&ui::SetApplicationErrorHandler> earlier(
        [&](std::exception_ptr error) { before.push_back(MessageOf(error)); });

    handler = ConfigureCrashReports();

    const TCrashReportEngine& engine = CrashReportEngine();
    EXPECT_TRUE(suite.Toolkit->Dialogs().empty());
    // Start-up sets the engine to send no email and turns off all three dialog options listed,
    // whatever they were before.
    EXPECT_EQ(engine.EmailSendMode(), TEmailSendMode::esmNoSend);
    for (const auto option : {FirstOption, TExceptionDialogOption::edoShowDetailsButton,
                              TExceptionDialogOption::edoSendErrorReportChecked})
        EXPECT_FALSE(engine.DialogOption(option));
    EXPECT_EQ(engine.LogFolder(), Logs);
    // DialogText indexes pick single texts of the engine's dialog; 18 is built from the engine's
    // email addresses and 21 is its support URL.
    EXPECT_EQ(engine.DialogText(2), "An error has occurred in Tarnwick");
    EXPECT_EQ(engine.DialogText(14), "&Continue");
    EXPECT_EQ(engine.DialogText(18), "&Email errors to " + engine.EmailAddresses());
    EXPECT_EQ(engine.DialogText(19), "&Include a screenshot image");
    EXPECT_EQ(engine.DialogText(21), engine.SupportURL());

    const TFormatSettings& locale = FormatSettings();
    // Start-up replaces the yyyy-mm-dd format set earlier with dd/mm/yyyy.
    EXPECT_EQ(DateToStr(EncodeDate(2025, 12, 8)), "08/12/2025");
    EXPECT_EQ(locale.CurrencyString, "\xA3");
    EXPECT_EQ(locale.CurrencyFormat, 0);
    EXPECT_EQ(locale.NegCurrFormat, 1);
    EXPECT_EQ(locale.CurrencyDecimals, 2);
    // StrToBool accepts these words without regard to case, their one-letter forms, and numbers
    // other than zero such as -1 and 2.5.
    for (const char* text : {"T", "true", "y", "Yes", "o", "ON", "-1", "1", "2.5"})
        EXPECT_TRUE(StrToBool(text)) << text;
    for (const char* text : {"", "f", "False", "n", "no", "Off", "0"}) EXPECT_FALSE(StrToBool(text)) << text;
    // Text that is neither a known word nor a number throws EConvertError.
    EXPECT_THROW(StrToBool("maybe"), EConvertError);

    // Connected while the handler object lives; the earlier handler is back once it goes.
    Escape(std::make_exception_ptr(EConvertError("while configured")));
    EXPECT_TRUE(before.empty());
    // The escaped error went to the configured handler, which wrote one engine record.
    EXPECT_EQ(EngineRecords(), 1u);
    // Releasing the handler disconnects it, so the next error goes to the earlier handler and the
    // engine records nothing more.
    handler.reset();
    Escape(std::make_exception_ptr(EConvertError("after")));
    EXPECT_EQ(before, (std::vector<std::string>{"after"}));
    EXPECT_EQ(EngineRecords(), 1u);
}

TEST_F(ApplicationExceptionsTest, TheUnexpectedErrorBoxAsksForTheCircumstances)
{
    // ShowUnexpectedError shows an mtError box with the fixed text and takes no error argument.
    ShowUnexpectedError();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Kind, TMsgDlgType::mtError);
    EXPECT_EQ(Boxes()[0].Text, UnexpectedErrorText);
}

} // namespace
} // namespace tarnwick
