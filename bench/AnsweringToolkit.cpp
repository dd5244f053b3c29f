/*
 * Stands in front of another toolkit: MessageBox answers by matching the start of the text, the
 * input box and save dialog are never shown and are only noted in the unexpected list, and Halt
 * ends the process instead of returning.
 */
#include "AnsweringToolkit.h"

#include <cstdio>
#include <cstdlib>

namespace tarnwick::bench {

TAnsweringToolkit::TAnsweringToolkit(std::shared_ptr<ui::IToolkit> inner, std::string expectedStart,
                                     ui::TModalResult answer)
    : inner_(std::move(inner)), expectedStart_(std::move(expectedStart)), answer_(answer)
{
}

ui::TModalResult TAnsweringToolkit::MessageBox(const ui::TMessageBoxRequest& request)
{
    if (request.Text.starts_with(expectedStart_)) {
        ++answered_;
        return answer_;
    }
    unexpected_.push_back(request.Text);
    const auto escape = ui::EscapeButtonOf(request.Buttons);
    // An unmatched box gets the answer its Escape button would give, or Cancel when its buttons
    // have none.
    return escape ? ui::ModalResultOf(*escape) : ui::mrCancel;
}

std::optional<std::string> TAnsweringToolkit::InputBox(std::string_view caption, std::string_view,
                                                       std::string_view)
{
    unexpected_.push_back("Input box: " + std::string(caption));
    return std::nullopt;
}

std::optional<std::string> TAnsweringToolkit::SaveFileDialog(const ui::TSaveDialogOptions& options)
{
    unexpected_.push_back("Save dialog: " + options.FileName);
    return std::nullopt;
}

void TAnsweringToolkit::Halt(int exitCode)
{
    std::fprintf(stderr, "The program ended itself (exit code %d)\n", exitCode);
    std::fflush(stderr);
    // Exit code 0 becomes 1, so a halt always reads as a failure; _Exit skips destructors and
    // atexit handlers.
    std::_Exit(exitCode == 0 ? 1 : exitCode);
}

} // namespace tarnwick::bench
