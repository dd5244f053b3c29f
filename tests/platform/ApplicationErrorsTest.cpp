/*
 * Tests the top-level error path. CallGuarded catches whatever escapes a callable and passes it to
 * the installed handler, or, with no handler, shows it in an error box under the application
 * title. The remaining tests cover the standard box's full-stop rule, the class names reported for
 * exceptions, the title taken from the program file, and a handler that throws in its turn.
 */
#include "platform/ui/ApplicationErrors.h"

#include "platform/core/Exceptions.h"
#include "support/platform/ScopedService.h"
#include "support/platform/ScriptedToolkit.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>

namespace tarnwick::ui {
namespace {

TEST(ApplicationErrorsTest, GuardRoutesEscapingErrorsToTheHandler)
{
    std::vector<std::string> seen;
    // TScopedService installs the recording handler for this test's scope only.
    const test::TScopedService<&SetApplicationErrorHandler> handler(
        [&](std::exception_ptr error) { seen.push_back(ClassNameOf(error) + ": " + MessageOf(error)); });
    CallGuarded([] { throw EConvertError("'x' is not a valid integer value"); });
    CallGuarded([] { throw std::runtime_error("plain"); });
    // A callable that returns normally reaches no handler, which is why exactly two entries are
    // expected.
    CallGuarded([] {});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "EConvertError: 'x' is not a valid integer value");
    // Only the message is required in the std::runtime_error entry, leaving the form of its class
    // name open.
    EXPECT_NE(seen[1].find("plain"), std::string::npos);
}

TEST(ApplicationErrorsTest, WithoutAHandlerTheMessageShowsUnderTheApplicationTitle)
{
    // No handler is installed here, so the error goes to a box through the scripted toolkit.
    test::ScopedScriptedToolkit toolkit;
    toolkit->SetApplicationTitle("Vexholm Taxation Utility");
    CallGuarded([] { throw Exception("Tom & Jerry"); });
    ASSERT_EQ(toolkit->Boxes().size(), 1u);
    EXPECT_EQ(toolkit->Boxes()[0].Caption, "Vexholm Taxation Utility");
    EXPECT_EQ(toolkit->Boxes()[0].Kind, TMsgDlgType::mtError);
    // The full stop is not in the message itself; the box adds it.
    EXPECT_EQ(toolkit->Boxes()[0].Text, "Tom & Jerry.");
}

// From the cases: no full stop is added after '.', '!', ')' or a line break, nor to empty text,
// while a message ending in '?', '/', a letter or a byte above 127 gets one.
TEST(ApplicationErrorsTest, TheStandardBoxEndsAMessageWithAFullStopUnlessPunctuationEndsIt)
{
    test::ScopedScriptedToolkit toolkit;
    const struct {
        const char* Message;
        const char* Shown;
    } cases[] = {{"Disk full", "Disk full."}, {"Done.", "Done."}, {"Why?", "Why?."},
                 {"Stop!", "Stop!"},          {"(42)", "(42)"},   {"Line\r\n", "Line\r\n"},
                 {"caf\xe9", "caf\xe9."},     {"", ""},           {"a/", "a/."}};
    // ShowException is called directly, so no handler or guard is involved and every case produces
    // a box.
    for (const auto& c : cases) ShowException(std::make_exception_ptr(Exception(c.Message)));
    ASSERT_EQ(toolkit->Boxes().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(toolkit->Boxes()[i].Text, cases[i].Shown);
}

// The program's own error classes come out by their bare names, standard library types with their
// std:: prefix, and a thrown int as "int".
TEST(ApplicationErrorsTest, RuntimeErrorsGoByTheirOwnTypeNotAsTheSystemsOwn)
{
    EXPECT_EQ(ClassNameOf(std::make_exception_ptr(EConvertError("x"))), "EConvertError");
    EXPECT_EQ(ClassNameOf(std::make_exception_ptr(Exception("x"))), "Exception");
    EXPECT_EQ(ClassNameOf(std::make_exception_ptr(std::out_of_range("x"))), "std::out_of_range");
    EXPECT_EQ(ClassNameOf(std::make_exception_ptr(42)), "int");
}

// The title is the file name without its folders, whether they are split by '/' or '\', and
// without only its last extension, so ".old" survives. The letter case can change, as the cases
// show, and an empty file name gives an empty title.
TEST(ApplicationErrorsTest, TheTitleBeforeTheProgramSetsItsOwnComesFromTheProgramFile)
{
    const struct {
        const char* File;
        const char* Title;
    } cases[] = {{"/usr/bin/Tarnwick", "Tarnwick"},
                 {"C:\\Program Files\\Vexholm\\TARNWICK.EXE", "Tarnwick"},
                 {"\\\\SRV01\\Tools\\tAX uTILITY.exe", "tax utility"},
                 {"tarnwick.old.exe", "tarnwick.old"},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(DefaultApplicationTitle(c.File), c.Title) << c.File;
}

// The handler's own exception is caught inside CallGuarded and written to standard error with the
// original message quoted; the next guarded call still runs.
TEST(ApplicationErrorsTest, AFailingHandlerIsReportedOnStandardErrorAndTheProgramGoesOn)
{
    int calls = 0;
    const test::TScopedService<&SetApplicationErrorHandler> handler([&](std::exception_ptr) {
        ++calls;
        throw Exception("handler broke");
    });
    bool after = false;
    ::testing::internal::CaptureStderr();
    CallGuarded([] { throw Exception("first"); });
    CallGuarded([&] { after = true; });
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(after);
    EXPECT_EQ(written, "Error while handling \"first\": handler broke\n");
}

} // namespace
} // namespace tarnwick::ui
