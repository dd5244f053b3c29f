/*
 * Shows the program's message boxes and returns the toolkit's modal result. Every helper escapes
 * the text's ampersands and hands a TMessageBoxRequest to the toolkit. ShowMessageBox is the
 * common path: it sets the default cursor while the box is up and adds a Help button when a help
 * context is given. The fixed-kind helpers go through it, except AskYesNoCancel, which builds its
 * request directly.
 */
#include "app/CommonDialogs.h"

#include "platform/ui/ScopedCursor.h"
#include "platform/ui/Toolkit.h"

namespace tarnwick {

using ui::TMsgDlgBtn;

// Doubles each lone '&' and copies an existing "&&" pair unchanged, so "a & b && c" becomes "a &&
// b && c": at the pair the first '&' is appended, then the second is taken by ++i and skipped
// over.
std::string EscapeAmpersands(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        escaped += text[i];
        if (text[i] != '&') continue;
        if (i + 1 < text.size() && text[i + 1] == '&')
            escaped += text[++i];
        else
            escaped += '&';
    }
    return escaped;
}

TModalResult ShowMessageBox(std::string_view text, TMsgDlgType kind, TMsgDlgButtons buttons, int helpContext)
{
    // Held for the whole call, so the box shows the default cursor even when a caller has the
    // hourglass up.
    const ui::TScopedCursor arrow(ui::TCursor::crDefault);

    ui::TMessageBoxRequest box;
    box.Text = EscapeAmpersands(text);
    box.Kind = kind;
    box.Buttons = buttons;
    // Help is added only for a nonzero context; the Info, Warning and Yes/No helpers pass 0.
    if (helpContext != 0) box.Buttons.Include(TMsgDlgBtn::mbHelp);
    box.HelpContext = helpContext;
    return ui::Toolkit().MessageBox(box);
}

TModalResult ShowErrorBox(std::string_view text, int helpContext)
{
    return ShowMessageBox(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, helpContext);
}

TModalResult ShowInfoBox(std::string_view text)
{
    return ShowMessageBox(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
}

TModalResult ShowWarningBox(std::string_view text)
{
    return ShowMessageBox(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, 0);
}

TModalResult AskYesNo(std::string_view text)
{
    return ShowMessageBox(text, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0);
}

TModalResult AskYesNoCancel(std::string_view text)
{
    // Built here rather than through ShowMessageBox, so the cursor is not changed and no help
    // button is possible.
    ui::TMessageBoxRequest box;
    box.Text = EscapeAmpersands(text);
    box.Kind = TMsgDlgType::mtConfirmation;
    box.Buttons = {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel};
    return ui::Toolkit().MessageBox(box);
}

} // namespace tarnwick
