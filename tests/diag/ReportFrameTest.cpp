/*
 * Checks the frame that TErrorLevelWriter puts around a report, read back through Lines(): a
 * header naming the program, start time, computer and user, and a footer naming the end time. The
 * clock is fixed and then moved, and a nameless machine identity shows which header lines are
 * dropped.
 */
#include "diag/ErrorLevelWriter.h"

#include "platform/core/DateTime.h"
#include "platform/os/CommandLine.h"
#include "platform/os/MachineIdentity.h"
#include "support/platform/OsSandbox.h"
#include "support/platform/ScopedService.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarnwick {
namespace {

const std::string Blanks(10, ' ');
const std::string Separator = Blanks + std::string(80, '-');

class ReportFrameTest : public ::testing::Test {
protected:
    ReportFrameTest() { os::SetCommandLineArgs({"/AUTOMATION"}); }

    test::SimulatedSuite suite{{.Datasets = 1}};
    std::shared_ptr<TFixedClock> clock =
        std::make_shared<TFixedClock>(EncodeDate(2025, 12, 8) + EncodeTime(9, 30, 15));
    test::TScopedService<&SetClock> fixedClock{clock};
    TErrorLevelWriter log{"", true, true};
};

TEST_F(ReportFrameTest, HeaderNamesTheProgramTimeMachineAndUserAndTheFooterTheEnd)
{
    log.WriteReportHeader();
    log.Log(0, "Running Script... ", 2);
    clock->Set(EncodeDate(2025, 12, 9));
    log.WriteReportFooter();

    // The header is a blank line, then separator-framed lines for program, start time and machine,
    // then a blank; the footer is a blank and the end time between separators. At midnight the end
    // time shows the date alone.
    EXPECT_EQ(log.Lines(),
              (TStringList{"", Separator, Blanks + "Taxation Utility 2025 R2  2025 R2 (28.1.16.9999)",
                           Separator, Blanks + "Report Generated on 08/12/2025 09:30:15", Separator,
                           Blanks + "Computer 'SRV01', Username: jbloggs", Separator, "",
                           "   INFO:  Running Script... ", "", Separator,
                           Blanks + "Report Finished on 09/12/2025", Separator}));
}

TEST_F(ReportFrameTest, WithoutNamesTheMachineLineAndItsSeparatorAreLeftOut)
{
    const auto identity = std::make_shared<test::FixedMachineIdentity>();
    identity->Computer = "";
    identity->User = "";
    const test::TScopedService<&os::SetMachineIdentity> nameless(identity);
    log.WriteReportHeader();
    // Seven lines instead of nine: the machine line and its separator are left out, so the blank
    // follows the time's separator at index 5.
    EXPECT_EQ(log.Lines().size(), 7u);
    EXPECT_EQ(log.Lines()[5], Separator);
    EXPECT_EQ(log.Lines()[6], "");

    // A user without a computer name still gets the user part.
    identity->User = "jbloggs";
    // Clear empties the lines so that the second header starts again at index 0.
    log.Clear();
    log.WriteReportHeader();
    EXPECT_EQ(log.Lines()[6], Blanks + ", Username: jbloggs");
}

} // namespace
} // namespace tarnwick
