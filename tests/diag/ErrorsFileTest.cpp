/*
 * Checks the exceptions file that AppendToErrorsFile writes, reading it back as raw text. The
 * fixture fixes the clock, creates the log folder and sets the application title, which ends every
 * record. Append hands a message over as an EDatabaseError, and Read returns the file's text. The
 * tests cover day sections and running numbers, line breaks in messages, continuing an earlier
 * file, a count that is no number or cannot be raised, moving an oversized file aside, and a file
 * that cannot be written.
 */
#include "diag/ErrorsFile.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/os/FileService.h"
#include "suite/SuiteEnvironment.h"
#include "support/platform/ScopedService.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarnwick {
namespace {

// The share folder of the simulated suite; the first test checks that ErrorsFilePath resolves to
// Errors.txt inside it.
const std::string Logs = "\\\\SRV01\\VexholmTaxationShareDir\\Logs\\";
const std::string Errors = Logs + "Errors.txt";

// A record's value after its time, for an error with that message.
std::string Rest(const std::string& message)
{
    return ", 0, " + message +
           ", 0, Unidentified Table, Unidentified Dataset, 0, Unidentified User, Vexholm Taxation Utility, "
           "28.1.16.9999";
}

class ErrorsFileTest : public ::testing::Test {
protected:
    ErrorsFileTest()
    {
        // Creates the log folder up front, since the tests write, list and delete files in it
        // directly.
        os::Files().ForceDirectories(Logs);
        suite.Toolkit->SetApplicationTitle("Vexholm Taxation Utility");
    }

    static void Append(const std::string& message)
    {
        // The error is handed over as an exception_ptr without ever being thrown.
        AppendToErrorsFile(std::make_exception_ptr(EDatabaseError(message)));
    }
    static std::string Read(const std::string& path) { return os::Files().ReadText(path); }

    test::SimulatedSuite suite{{.Datasets = 1}};
    // Every record takes its time and day from this clock, starting at 8 Dec 2025 09:30:15; tests
    // move it with clock->Set to reach another time or day.
    std::shared_ptr<TFixedClock> clock =
        std::make_shared<TFixedClock>(EncodeDate(2025, 12, 8) + EncodeTime(9, 30, 15));
    test::TScopedService<&SetClock> fixedClock{clock};
};

TEST_F(ErrorsFileTest, RecordsOfADayShareItsSectionAndTheNumberingRunsOnAcrossDays)
{
    EXPECT_EQ(ErrorsFilePath(), Errors);
    Append("Invalid object name 'KQ99'.");
    // Same day, later time: the second record joins the 08/12/2025 section.
    clock->Set(EncodeDate(2025, 12, 8) + EncodeTime(17, 5, 0));
    Append("Timeout expired");
    // Midnight of the next day opens a new section, yet the numbering goes on at 3 and the time
    // reads 00:00:00.
    clock->Set(EncodeDate(2025, 12, 9));
    Append("Deadlock");

    EXPECT_EQ(Read(Errors), "[Main]\r\nErrorRecordCount=3\r\n"
                            "[ErrorLog 08/12/2025]\r\n"
                            "Error[1]=09:30:15" +
                                Rest("Invalid object name 'KQ99'.") +
                                "\r\n"
                                "Error[2]=17:05:00" +
                                Rest("Timeout expired") +
                                "\r\n"
                                "[ErrorLog 09/12/2025]\r\n"
                                "Error[3]=00:00:00" +
                                Rest("Deadlock") + "\r\n");
    // A successful append shows no dialog.
    EXPECT_TRUE(suite.Toolkit->Dialogs().empty());
}

TEST_F(ErrorsFileTest, LineBreaksOfAMessageAreWrittenAsSingleBlanks)
{
    Append("Line 1\r\nLine 2\nLine 3\rLine 4\r\n\r\nMasterCon: SELECT 1");
    EXPECT_EQ(Read(Errors), "[Main]\r\nErrorRecordCount=1\r\n[ErrorLog 08/12/2025]\r\n"
                            "Error[1]=09:30:15" +
                                Rest("Line 1 Line 2 Line 3 Line 4  MasterCon: SELECT 1") + "\r\n");
}

TEST_F(ErrorsFileTest, AnEarlierFileIsContinuedAndKeptAsItWas)
{
    // Today's section comes first and an older day's follows it; the count stands at 41.
    const std::string earlier =
        "[Main]\r\nErrorRecordCount=41\r\n[ErrorLog 08/12/2025]\r\nError[41]=earlier\r\n"
        "[ErrorLog 07/12/2025]\r\nError[40]=older\r\n";
    os::Files().WriteText(Errors, earlier);
    Append("next");
    // The count goes from 41 to 42, the record lands at the end of the existing 08/12/2025 section
    // rather than in a new one, and the older section keeps its place after it.
    EXPECT_EQ(Read(Errors), "[Main]\r\nErrorRecordCount=42\r\n[ErrorLog 08/12/2025]\r\nError[41]=earlier\r\n"
                            "Error[42]=09:30:15" +
                                Rest("next") +
                                "\r\n"
                                "[ErrorLog 07/12/2025]\r\nError[40]=older\r\n");
}

TEST_F(ErrorsFileTest, ACountThatIsNoNumberOrCannotGoUpStartsTheNumberingAgain)
{
    // "x" is no number and the next text is one past the largest long long, so both restart at 1;
    // the largest long long cannot go up and restarts too, while one below it rises to that
    // maximum.
    const struct {
        const char* Count;
        const char* Next;
    } cases[] = {{"x", "1"},
                 {"9223372036854775808", "1"},
                 {"9223372036854775807", "1"},
                 {"9223372036854775806", "9223372036854775807"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Count);
        // Each case rewrites the file with only the Main section, so the result holds just the new
        // count and the new day's section.
        os::Files().WriteText(Errors, "[Main]\r\nErrorRecordCount=" + std::string(c.Count) + "\r\n");
        Append("next");
        EXPECT_EQ(Read(Errors), "[Main]\r\nErrorRecordCount=" + std::string(c.Next) +
                                    "\r\n[ErrorLog 08/12/2025]\r\nError[" + c.Next + "]=09:30:15" +
                                    Rest("next") + "\r\n");
    }
    // Restarting the numbering is no failure, so no dialog appears.
    EXPECT_TRUE(suite.Toolkit->Dialogs().empty());
}

TEST_F(ErrorsFileTest, AFileAboveTheLimitIsMovedAsideToTheFirstFreeNumber)
{
    const struct {
        std::size_t Size;
        int Earlier;       // Errors1.txt ... ErrorsN.txt exist already
        const char* Aside; // empty: not moved
    } cases[] = {{60000, 0, ""}, {60001, 0, "Errors1.txt"}, {60001, 2, "Errors3.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Size);
        // Empties the log folder, since aside files left by a previous case would change which
        // number is free.
        for (const auto& entry : os::Files().ListFolder(Logs)) os::Files().DeleteFile(Logs + entry.Name);
        for (int n = 1; n <= c.Earlier; ++n)
            os::Files().WriteText(Logs + Format("Errors%d.txt", {n}), "earlier");
        const std::string head = "[Main]\r\nErrorRecordCount=7\r\n";
        // Sized so that head plus filler is exactly Size bytes: the 28-byte head, then ';', Size
        // minus 31 x's and CR LF; for 60000 that is 28 + 1 + 59969 + 2.
        const std::string filler = ";" + std::string(c.Size - head.size() - 3, 'x') + "\r\n";
        os::Files().WriteText(Errors, head + filler);
        ASSERT_EQ(os::Files().FileSize(Errors), static_cast<long long>(c.Size));

        Append("after");

        const std::string record = "[ErrorLog 08/12/2025]\r\nError[%d]=09:30:15" + Rest("after") + "\r\n";
        // At 60000 bytes the file is continued and at 60001 it is moved aside, so only a file
        // larger than 60000 bytes passes the limit.
        if (std::string(c.Aside).empty()) {
            // Continued: count 7 becomes 8, the new section follows the filler, and the folder
            // still holds only Errors.txt.
            EXPECT_EQ(Read(Errors), "[Main]\r\nErrorRecordCount=8\r\n" + filler + Format(record, {8}));
            EXPECT_EQ(os::Files().ListFolder(Logs).size(), 1u);
            continue;
        }
        // The aside file keeps the old contents byte for byte, and a fresh Errors.txt starts again
        // at 1; with Errors1 and Errors2 taken, the aside name is Errors3.txt.
        EXPECT_EQ(Read(Logs + c.Aside), head + filler);
        EXPECT_EQ(Read(Errors), "[Main]\r\nErrorRecordCount=1\r\n" + Format(record, {1}));
        // Files that already carry a number are not overwritten.
        for (int n = 1; n <= c.Earlier; ++n) EXPECT_EQ(Read(Logs + Format("Errors%d.txt", {n})), "earlier");
    }
}

TEST_F(ErrorsFileTest, AFileThatCannotBeWrittenIsReportedAndTheFailureGoesNoFurther)
{
    os::Files().WriteText(Errors, "[Main]\r\nErrorRecordCount=3\r\n");
    // Read-only makes every write to the file fail, the append's included.
    ASSERT_TRUE(os::Files().SetReadOnly(Errors, true));

    std::string failure;
    // Writes to the same file directly to capture the EInOutError message, which the expected box
    // text must include.
    try {
        os::Files().WriteText(Errors, "");
    } catch (const EInOutError& e) {
        failure = e.Message();
    }
    ASSERT_FALSE(failure.empty());

    // The failure goes no further: the append returns normally and reports through a single error
    // box instead.
    EXPECT_NO_THROW(Append("lost"));

    ASSERT_EQ(suite.Toolkit->Boxes().size(), 1u);
    const test::TRecordedDialog box = suite.Toolkit->Boxes()[0];
    EXPECT_EQ(box.Kind, ui::TMsgDlgType::mtError);
    EXPECT_EQ(box.Text, "Unable to create or append to exceptions file:\r\n\r\n" + Errors +
                            "\r\n\r\nPlease check that Vexholm Taxation was installed correctly.\r\n\r\n" +
                            failure + "\r\n\r\nPlease contact Vexholm Customer Services on 0100 000 0000. ");
    // The file stays as it was, with the count still at 3.
    EXPECT_EQ(Read(Errors), "[Main]\r\nErrorRecordCount=3\r\n");
}

} // namespace
} // namespace tarnwick
