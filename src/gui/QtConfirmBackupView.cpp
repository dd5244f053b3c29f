/*
 * Builds the backup confirmation dialog once, in the constructor, and lets the presenter fill and
 * read it through the view interface before ShowModal runs it. Clicks on the accept box go to the
 * events object, while Yes, No and Cancel only end the dialog, and ShowModal turns the exec result
 * into a modal result. The message is kept twice: as given, for Message, and split into the
 * label's lines for display.
 */
#include "gui/QtConfirmBackupView.h"

#include "gui/QtText.h"
#include "gui/QtUtilityWindow.h"
#include "platform/ui/ApplicationErrors.h"

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnwick::gui {

namespace {

constexpr int MessageWidth = 400;

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The system's CR LF line breaks as the label's own.
QString DisplayedText(std::string_view text)
{
    QStringList lines;
    // Each line MessageAreaLinesOf yields becomes one line of the label, joined by '\n'.
    for (const auto& line : ui::MessageAreaLinesOf(text)) lines << ToQString(line);
    return lines.join(QLatin1Char('\n'));
}

class QtConfirmBackupView : public ui::IConfirmBackupView {
public:
    QtConfirmBackupView(ui::IConfirmBackupEvents& events, ui::IUtilityWindow& owner) : events_(events)
    {
        // WidgetOf yields nullptr for a window not drawn by Qt, so the dialog then has no parent
        // and ShowModal centres it on the screen.
        QWidget* parent = WidgetOf(owner);
        dialog_ = new QDialog(parent);
        dialog_->setObjectName(QStringLiteral("CustomConfirmBackupDialog"));
        dialog_->setWindowTitle(QStringLiteral("Confirm"));
        dialog_->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        dialog_->setFont(QFont(QStringLiteral("Tahoma"), 8));

        message_ = new QLabel(dialog_);
        message_->setObjectName(QStringLiteral("lbMessage"));
        // Plain text, so any markup characters in a message are shown as they are.
        message_->setTextFormat(Qt::PlainText);
        message_->setWordWrap(true);
        accept_ = new QCheckBox(dialog_);
        accept_->setObjectName(QStringLiteral("ckbAccept"));
        yes_ = NewButton(dialog_, "btnYes", "Yes");
        yes_->setDefault(true);
        no_ = NewButton(dialog_, "btnNo", "No");
        // No stays off until the presenter calls SetNoEnabled(true).
        no_->setEnabled(false);
        cancel_ = NewButton(dialog_, "btnCancel", "Cancel");

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(yes_);
        buttons->addWidget(no_);
        buttons->addWidget(cancel_);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(dialog_);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(message_);
        layout->addWidget(accept_);
        layout->addLayout(buttons);

        QWidget::setTabOrder(yes_, no_);
        QWidget::setTabOrder(no_, cancel_);
        QWidget::setTabOrder(cancel_, accept_);
        yes_->setFocus();

        // done() with mrYes or mrNo makes exec return that value, which ShowModal passes back
        // unchanged.
        QObject::connect(yes_, &QPushButton::clicked, dialog_, [this] { dialog_->done(ui::mrYes); });
        QObject::connect(no_, &QPushButton::clicked, dialog_, [this] { dialog_->done(ui::mrNo); });
        QObject::connect(cancel_, &QPushButton::clicked, dialog_, &QDialog::reject);
        // clicked fires only for the user's click or click(), not for setChecked, so only those
        // reach the presenter.
        QObject::connect(accept_, &QCheckBox::clicked,
                         [this] { ui::CallGuarded([this] { events_.ckbAcceptClick(); }); });
    }
    // When a parent deleted the dialog first, the QPointer reads null and the delete does nothing.
    ~QtConfirmBackupView() override { delete dialog_.data(); }
    QtConfirmBackupView(const QtConfirmBackupView&) = delete;
    QtConfirmBackupView& operator=(const QtConfirmBackupView&) = delete;

    // The text as given, with its own line breaks, not the label's converted text.
    std::string Message() const override { return messageText_; }
    void SetMessage(std::string_view text) override
    {
        messageText_ = text;
        message_->setText(DisplayedText(text));
    }
    std::string AcceptCaption() const override { return FromQString(accept_->text()); }
    void SetAcceptCaption(std::string_view caption) override { accept_->setText(ToQString(caption)); }
    bool AcceptChecked() const override { return accept_->isChecked(); }
    bool NoEnabled() const override { return no_->isEnabled(); }
    void SetNoEnabled(bool enabled) override { no_->setEnabled(enabled); }

    ui::TModalResult ShowModal() override
    {
        // The message wraps within the width of the accept box's line, and its label is as
        // tall as the wrapped text.
        const int width = std::max(MessageWidth, accept_->sizeHint().width());
        // Example: an accept box hinting 320 pixels gives a width of 400; one hinting 450 gives
        // 450.
        message_->setFixedSize(width, message_->heightForWidth(width));
        // adjustSize applies the new label size now, so rect() below is current when the dialog is
        // centred.
        dialog_->adjustSize();
        // A dialog with a parent is placed over it by Qt.
        if (!dialog_->parentWidget()) {
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                dialog_->move(screen->availableGeometry().center() - dialog_->rect().center());
        }
        const int result = dialog_->exec();
        // Cancel, Escape and the close box all reject, giving a result that is neither mrYes nor
        // mrNo, hence mrCancel.
        return result == ui::mrYes || result == ui::mrNo ? static_cast<ui::TModalResult>(result)
                                                         : ui::mrCancel;
    }

private:
    ui::IConfirmBackupEvents& events_;
    // Qt deletes it with a parent that goes first.
    QPointer<QDialog> dialog_;
    QLabel* message_ = nullptr;
    QCheckBox* accept_ = nullptr;
    QPushButton* yes_ = nullptr;
    QPushButton* no_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::string messageText_;
};

} // namespace

std::unique_ptr<ui::IConfirmBackupView> NewQtConfirmBackupView(ui::IConfirmBackupEvents& events,
                                                               ui::IUtilityWindow& owner)
{
    return std::make_unique<QtConfirmBackupView>(events, owner);
}

} // namespace tarnwick::gui
