/*
 * Registers a gtest global environment that makes one QApplication before any test and holds the
 * Qt toolkit in a TScopedService over ui::SetToolkit, destroying both after the last test.
 */
#include "gui/QtToolkit.h"
#include "support/platform/ScopedService.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <optional>

namespace {

// One QApplication and the Qt toolkit for the whole test program.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Static because a QApplication needs its argc and argv to stay valid for its whole life.
        static int argc = 1;
        static char name[] = "gui_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        toolkit_.emplace(std::make_shared<tarnwick::gui::TQtToolkit>());
    }
    void TearDown() override
    {
        // The toolkit's holder goes before the QApplication it was made under.
        toolkit_.reset();
        app_.reset();
    }

private:
    std::unique_ptr<QApplication> app_;
    std::optional<tarnwick::test::TScopedService<&tarnwick::ui::SetToolkit>> toolkit_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
