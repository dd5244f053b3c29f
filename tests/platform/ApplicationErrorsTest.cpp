#include "platform/ui/ApplicationErrors.h"

#include "platform/core/Exceptions.h"
#include "support/platform/ScopedService.h"
#include "support/platform/ScriptedToolkit.h"

#include <gtest/gtest.h>

namespace tarnwick::ui {
namespace {

TEST(ApplicationErrorsTest, GuardRoutesEscapingErrorsToTheHandler)
{
    std::vector<std::string> seen;
    const test::TScopedService<&SetApplicationErrorHandler> handler(
        [&](std::exception_ptr error) { seen.push_back(ClassNameOf(error) + ": " + MessageOf(error)); });
    CallGuarded([] { throw EConvertError("'x' is not a valid integer value"); });
    CallGuarded([] { throw std::runtime_error("plain"); });
    CallGuarded([] {});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "EConvertError: 'x' is not a valid integer value");
    EXPECT_NE(seen[1].find("plain"), std::string::npos);
}

TEST(ApplicationErrorsTest, WithoutAHandlerTheMessageShowsUnderTheApplicationTitle)
{
    test::ScopedScriptedToolkit toolkit;
    toolkit->SetApplicationTitle("Vexholm Taxation Utility");
    CallGuarded([] { throw Exception("Tom & Jerry"); });
    ASSERT_EQ(toolkit->Boxes().size(), 1u);
    EXPECT_EQ(toolkit->Boxes()[0].Caption, "Vexholm Taxation Utility");
    EXPECT_EQ(toolkit->Boxes()[0].Kind, TMsgDlgType::mtError);
    EXPECT_EQ(toolkit->Boxes()[0].Text, "Tom & Jerry");
}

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
